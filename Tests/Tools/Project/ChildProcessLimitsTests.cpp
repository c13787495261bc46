// The limits a test puts on the programs it starts: processor time and time without work, not
// the machine's wall clock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"

namespace
{
    double Since(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    TEST(ChildProcessLimits, AProgramIsStoppedByItsOwnWorkAndNotByTheTimeItWaitsForTheMachine)
    {
        ScopedTestFolder folder;
        const std::string out = folder.Path() + "/out.txt";
        struct Case
        {
            const char* what;
            const char* script;
            ProgramLimits limits;
            int status;
            double atMostSeconds;
        };
        const Case cases[] = {
            // A busy loop over its processor cap is killed soon after it.
            {"busy", "while :; do :; done", {0.5, 60.0, 60.0}, -1, 30.0},
            // A program that waits for ever does no work: killed after its idle stretch.
            {"stuck", "exec sleep 100", {60.0, 1.5, 60.0}, -1, 30.0},
            // Waiting a while, then working a little, is within both limits.
            {"slow", "sleep 1.2; i=0; while [ $i -lt 2000 ]; do i=$((i+1)); done; exit 3", {30.0, 5.0, 60.0}, 3, 30.0},
        };
        for (const Case& c : cases)
        {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(c.status, RunProgram({"sh", "-c", c.script}, {}, out, "", c.limits)) << c.what;
            EXPECT_LT(Since(start), c.atMostSeconds) << c.what;
        }
    }

    TEST(ChildProcessLimits, ProcessorSecondsCountsTheProgramsOwnWork)
    {
        ScopedTestFolder folder;
        const pid_t busy = StartProgram({"sh", "-c", "while :; do :; done"}, {}, folder.Path() + "/busy.txt");
        const pid_t idle = StartProgram({"sleep", "30"}, {}, folder.Path() + "/idle.txt");
        ASSERT_GT(busy, 0);
        ASSERT_GT(idle, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const double busySeconds = ProcessorSeconds(busy), idleSeconds = ProcessorSeconds(idle);
        kill(busy, SIGKILL);
        kill(idle, SIGKILL);
        waitpid(busy, nullptr, 0);
        waitpid(idle, nullptr, 0);
        EXPECT_GT(busySeconds, 0.1);
        EXPECT_LT(idleSeconds, 0.1);
        EXPECT_LT(ProcessorSeconds(busy), 0.0) << "a process that is gone has no reading";
    }
}
