/*
 * Starts the engine's object model for the tests and adds three test classes to it. The start-up
 * runs on the first call in a process, and later calls return at once.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <gtest/gtest.h>
#include <cstdlib>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// Counts over the whole process, so a test compares it with a value read beforehand.
int TestObject::s_Destructed = 0;

IMPLEMENT_CLASS(TestObject)
IMPLEMENT_OBJECT_SERIALIZE(TestObject)
IMPLEMENT_CLASS(TestManager)
IMPLEMENT_CLASS(TestLevelManager)

template<class TransferFunction>
void TestObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Other);
    TRANSFER(m_Tagged);
}

void UseFreshProcessDeathTests()
{
    // The child inherits the environment, so its flag says threadsafe from the start and the
    // test environments can tell that they run in a death-test child.
    setenv("GTEST_DEATH_TEST_STYLE", "threadsafe", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

void EnsureObjectModel()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work begins, so a nested call returns instead of starting over.
    done = true;
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    RegisterClassCallbacks(ClassID_TestObject, &TestObject::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID_TestManager, &TestManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID_TestLevelManager, &TestLevelManager::RegisterClass, nullptr, nullptr, nullptr);
    // The test classes' callbacks must be in place before this pass, which registers them along
    // with the engine's classes.
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
}
