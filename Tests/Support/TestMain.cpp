// Test entry: records the main thread, sets up its memory and runs the registered
// initialisers before any test, as the player's pre-initialisation does.
#include <gtest/gtest.h>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    return result;
}
