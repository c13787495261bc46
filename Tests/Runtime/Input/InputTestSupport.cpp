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
#include "Tests/Support/TypeTreeLines.h"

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

std::vector<std::string> FlattenTypeTree(Object& object)
{
    return TypeTreeLines(object);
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
