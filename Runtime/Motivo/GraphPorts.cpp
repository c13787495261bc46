/*
 * Hashes names to CRC-32 identifiers with zlib and keeps a table that pairs each known port name
 * with its identifier. The table is filled once from a fixed list, after which a lookup by index
 * costs an array read instead of a hash.
 */
#include "Runtime/Motivo/GraphPorts.h"

#include <cstring>
#include <zlib.h>

namespace motivo
{
namespace
{
    // Position in this list is the port index: the kGraphPort constants count on GravityWeight
    // standing at 43, PositionX at 92 and ScaleZ at 101. Inserting or moving a name shifts those
    // after it, and a list shorter than kGraphPortCount would leave null pointers for strlen to
    // read.
    const char* const kPortNames[kGraphPortCount] = {
        "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value",
        "MinMin", "MinMax", "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE",
        "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE",
        "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX",
        "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed",
        "StateExitTime", "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset",
        "TransitionStartTime", "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet",
        "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource",
        "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ",
        "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ",
        "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX",
        "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW",
        "ScaleX", "ScaleY", "ScaleZ"
    };

    struct PortTable
    {
        GraphPortName entries[kGraphPortCount];
        PortTable()
        {
            // Also zeroes any padding between the two fields, which the loop does not assign.
            std::memset(entries, 0, sizeof(entries));
            for (int i = 0; i < kGraphPortCount; ++i)
            {
                entries[i].m_ID = NameToID(kPortNames[i]);
                entries[i].m_Name = kPortNames[i];
            }
        }
    };
}

// The hash is case-sensitive and leaves out the terminating zero. name must not be null.
uint32_t NameToID(const char* name)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name))));
}

const GraphPortName* GetGraphPortTable()
{
    // The one-time initialisation of a function-local static lets exactly one worker build it.
    static const PortTable table;
    return table.entries;
}

uint32_t GetGraphPortID(int index)
{
    // No range check: an index outside the table reads past it.
    return GetGraphPortTable()[index].m_ID;
}
}
