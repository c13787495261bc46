#include "Tests/Runtime/Input/InputTestSupport.h"

#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

void EnsureInputTestModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    // The first registration of a class ID stays in force.
    TimeManager::RegisterClass();
    InputManager::RegisterClass();
    RegisterAllClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
    InputManager::InitializeClass();
}

double FakeClock::s_Now = 0.0;

FakeClock::FakeClock(double start)
{
    s_Now = start;
    TimeManager::SetClock(&FakeClock::Now);
}

FakeClock::~FakeClock()
{
    TimeManager::SetClock(nullptr);
}

namespace
{
    void Flatten(const TypeTree& node, int depth, std::vector<std::string>& out)
    {
        std::string line = std::string(size_t(depth) * 2, ' ') + node.m_Name + " " + node.m_Type + " " +
                           std::to_string(node.m_ByteSize) + FormatString(" 0x%x", unsigned(node.m_MetaFlag));
        if (node.m_Version != 1)
            line += " v" + std::to_string(node.m_Version);
        out.push_back(line);
        for (const TypeTree& child : node.m_Children)
            Flatten(child, depth + 1, out);
    }
}

std::vector<std::string> FlattenTypeTree(Object& object)
{
    TypeTree tree;
    const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
    TypeTreeTransfer transfer(tree, 0, &object, record != nullptr ? int(record->size) : 0);
    object.TransferTypeTree(transfer);
    std::vector<std::string> out;
    Flatten(tree, 0, out);
    return out;
}

std::vector<UInt8> WriteObjectBytes(Object& object)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

bool ReadObjectBytes(Object& object, const std::vector<UInt8>& bytes)
{
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    object.TransferRead(transfer);
    return transfer.GetCachedReader().End() == bytes.size();
}
