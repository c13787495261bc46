/*
 * Checks the shell's start-up helpers: version flags, console routing, the two frame-interval
 * rules, render size and module registration. Most tests walk a table of inputs and expected
 * results. Much of the state involved is process-wide, so the tests that change the version flags
 * or the frame rate set them again before they end. The start of the environment runs in a forked
 * child, where descriptor 1 can be replaced without touching the output of the test run itself.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

#include "Classes/RegisterManagedModules.h"
#include "Classes/MotionSensors.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/VireoAppController.h"
#include "Classes/VireoView.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The flags are cumulative: in each row a flag for a later system implies all the earlier
    // ones.
    struct VersionCase
    {
        const char* version;
        bool ios43, ios50, ios60, ios70;
    };

    TEST(ShellEnvironment, VersionFlagsCompareNumerically)
    {
        const VersionCase cases[] = {
            {"4.2.1", false, false, false, false},
            {"4.3", true, false, false, false},
            {"4.3.1", true, false, false, false},
            {"5.0", true, true, false, false},
            {"6.1.3", true, true, true, false},
            {"7.0", true, true, true, true},
            {"10.0", true, true, true, true},  // text order would put it before "4.3"
            {"", false, false, false, false},
        };
        for (const VersionCase& c : cases)
        {
            SetSystemVersionFlags(c.version);
            EXPECT_EQ(c.ios43, ios43OrLater) << c.version;
            EXPECT_EQ(c.ios50, ios50OrLater) << c.version;
            EXPECT_EQ(c.ios60, ios60OrLater) << c.version;
            EXPECT_EQ(c.ios70, ios70OrLater) << c.version;
        }
        // The flags are globals that outlive the test. Without this, later tests in the process
        // would start from the empty version of the last row, which clears all four.
        SetSystemVersionFlags("7.0");
    }

    // In a child whose standard output is the given descriptor: the environment's start, one
    // engine console line; the exit status says whether the console sink was installed.
    int StartEnvironmentInChild(int output)
    {
        // Nothing of the parent's buffered output may reach the child's.
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0)
        {
            dup2(output, 1);
            initShellEnvironment();
            PrintConsole("engine line\n");
            // _exit does not flush stdio, so text still in the buffer would be lost without this
            // call.
            std::fflush(stdout);
            // _exit also skips the exit handlers and static destructors inherited from the parent.
            // The codes 10 and 20 differ from 0 and from the -1 the parent returns for a child
            // that did not exit normally.
            _exit(IsShellConsoleSinkInstalled() ? 10 : 20);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TEST(ShellEnvironment, ConsoleSinkOnlyWhenStandardOutputIsNotAFile)
    {
        ScopedTestFolder folder;
        const std::string path = folder.Path() + "/out.txt";
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(file, 0);
        EXPECT_EQ(20, StartEnvironmentInChild(file)) << "a redirected run keeps its console in the file";
        close(file);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // The child prints only "engine line" with its line end; the newline ahead of it is
        // expected from the start-up or the printer, here and on the pipe.
        EXPECT_EQ("\nengine line\n", text.str());

        int pipeEnds[2];
        ASSERT_EQ(0, pipe(pipeEnds));
        EXPECT_EQ(10, StartEnvironmentInChild(pipeEnds[1])) << "a pipe cannot tell its position";
        // With the child gone and this end closed, a read from an empty pipe returns 0, so a
        // silent child fails the check instead of blocking the test.
        close(pipeEnds[1]);
        // Zero filling and a read limit one below the size keep the text terminated for the string
        // comparison.
        char received[64] = {};
        EXPECT_GT(read(pipeEnds[0], received, sizeof(received) - 1), 0);
        EXPECT_STREQ("\nengine line\n", received) << "the console printer still writes standard output";
        close(pipeEnds[0]);
    }

    // Positive rates give 60 divided by the rate, brought down to a whole number but at least 1:
    // 25 gives 2.4 and so 2, 45 gives 1.33 and so 1, 120 gives 0.5 and is raised to 1. Zero and
    // negative rates give 2, the same as a rate of 30.
    TEST(ShellEnvironment, StartupFrameIntervalFollowsTheTargetFrameRate)
    {
        // rate set by a script -> display-link frame interval at start (60 Hz refreshes).
        const int cases[][2] = {{-1, 2}, {0, 2}, {-30, 2}, {20, 3}, {25, 2}, {30, 2}, {45, 1}, {60, 1}, {120, 1}};
        const int saved = GetTargetFrameRate();
        for (const auto& c : cases)
        {
            SetTargetFrameRate(c[0]);
            EXPECT_EQ(c[1], StartupFrameInterval()) << "rate " << c[0];
        }
        SetTargetFrameRate(saved);
    }

    // The rate is an argument here, so there is no global to save and restore.
    TEST(ShellEnvironment, ScriptFrameRateGivesItsOwnInterval)
    {
        // Unlike the start-up rule, an unset or non-positive rate means 60 frames per second.
        const int cases[][2] = {{-1, 1}, {0, 1}, {1, 60}, {20, 3}, {25, 2}, {30, 2}, {45, 1}, {60, 1}, {120, 1}};
        for (const auto& c : cases)
            EXPECT_EQ(c[1], DisplayLinkFrameInterval(c[0])) << "rate " << c[0];
    }

    // Targets 3 and 4 scale the screen by generation: 3 uses 0.6, 0.5 and 0.75 for generations 8,
    // 7 and 9, and 4 uses 0.8, 0.75 and 1. Targets 0, -1 and 12 leave the screen size as it is.
    TEST(ShellEnvironment, RenderSizeForTargetResolution)
    {
        struct Case
        {
            int targetResolution, generation;
            int w, h;
        };
        // Screen 640 x 960 pixels; generation 8 is "iPhone3,", 7 "iPad1,1", 9 any other.
        const Case cases[] = {
            {5, 9, 320, 480}, {6, 9, 640, 960}, {7, 9, 768, 1024},
            {3, 8, 384, 576}, {3, 7, 320, 480}, {3, 9, 480, 720},
            {4, 8, 512, 768}, {4, 7, 480, 720}, {4, 9, 640, 960},
            {0, 8, 640, 960}, {-1, 9, 640, 960}, {12, 7, 640, 960},
        };
        for (const Case& c : cases)
        {
            int w = 0, h = 0;
            ChooseRenderSize(c.targetResolution, c.generation, 640.0f, 960.0f, &w, &h);
            EXPECT_EQ(c.w, w) << c.targetResolution << " on generation " << c.generation;
            EXPECT_EQ(c.h, h) << c.targetResolution << " on generation " << c.generation;
        }
        // Odd sizes truncate.
        int w = 0, h = 0;
        // Three quarters of 1023 is 767.25 and of 767 is 575.25; both lose their fraction.
        ChooseRenderSize(3, 9, 1023.0f, 767.0f, &w, &h);
        EXPECT_EQ(767, w);
        EXPECT_EQ(575, h);
    }

    TEST(ShellEnvironment, ManagedModulesAreRegisteredInFileNameOrderWithDirectCallsOff)
    {
        // Both switches are turned on first, so that finding them off below proves the
        // registration did it.
        SetGyroscopeEnabled(true);
        SetScriptingDirectCallsEnabled(true);
        const void* marker = registerManagedModules();
        EXPECT_NE(nullptr, marker);
        EXPECT_FALSE(IsGyroscopeEnabled());
        EXPECT_FALSE(GetScriptingDirectCallsEnabled());

        const char* const* modules = GetRegisteredManagedModules();
        ASSERT_NE(nullptr, modules);
        EXPECT_STREQ("VireoEngine", modules[10]);
        EXPECT_STREQ("mscorlib", modules[kManagedModuleCount - 1]);
        for (int i = 1; i < kManagedModuleCount; ++i)
        {
            // The extension takes part in the order: "A-B.dll" sorts before "A.dll" because '-' is
            // below '.', although bare "A" sorts before "A-B". The strict comparison also fails on
            // a duplicate name.
            const std::string before = std::string(modules[i - 1]) + ".dll";
            const std::string after = std::string(modules[i]) + ".dll";
            EXPECT_LT(before, after) << "byte order of the file names";
        }
    }
}
