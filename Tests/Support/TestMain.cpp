// Test entry: records the main thread, sets up its memory and runs the registered
// initialisers before any test, as the player's pre-initialisation does.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // No test reads or writes the user's real home: HOME and the XDG folders point at a fresh
    // folder of this process, which the programs that tests start inherit. Tests that need
    // other folders set their own.
    std::string RedirectHome()
    {
        std::string folder = testing::TempDir() + "vireo-home-XXXXXX";
        if (mkdtemp(&folder[0]) == nullptr)
            return std::string();
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
        return folder;
    }
}

int main(int argc, char** argv)
{
    const std::string home = RedirectHome();
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (!home.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
