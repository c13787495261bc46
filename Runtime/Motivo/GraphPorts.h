#pragma once

#include <cstdint>

// The port names the runtime's evaluation knows, each identified by the CRC-32 of its name,
// so that code names a known port by its index instead of hashing text every frame.
namespace motivo
{
    struct GraphPortName
    {
        uint32_t m_ID;
        const char* m_Name;
    };

    enum
    {
        kGraphPortCount = 102,
        kGraphPortGravityWeight = 43,
        kGraphPortPositionX = 92,
        kGraphPortScaleZ = 101
    };

    // Built on the first call (from any thread), then only read.
    const GraphPortName* GetGraphPortTable();
    // index is one of 0 to 101.
    uint32_t GetGraphPortID(int index);
    // CRC-32 (ISO-HDLC) of a name's bytes: the identifier of parameters, curves and nodes.
    uint32_t NameToID(const char* name);
}
