/*
 * Builds the object model once per process for the input tests and lets them drive the time
 * manager from a static clock, so test time moves only when a test advances it.
 */
#include "Tests/Runtime/Input/InputTestSupport.h"

#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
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
    // The value is static because SetClock is given a plain function, so each new FakeClock
    // restarts the same shared time.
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

