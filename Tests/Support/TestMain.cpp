// Test entry: records the main thread and sets up its memory before any test runs, as the
// player's pre-initialisation does, and tears it down afterwards.
#include <gtest/gtest.h>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadId.h"

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    return result;
}
