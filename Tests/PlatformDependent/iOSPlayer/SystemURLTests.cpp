#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include "PlatformDependent/iOSPlayer/SystemURL.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // A stand-in opener that writes its argument count and its first argument to a file.
    class SystemURLTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Script = ::testing::TempDir() + "recording-opener-" + std::to_string(getpid());
            m_Output = m_Script + ".out";
            std::ofstream script(m_Script);
            script << "#!/bin/sh\nprintf '%s\\n' \"$#\" > \"$0.out\"\nprintf '%s' \"$1\" >> \"$0.out\"\n";
            script.close();
            ASSERT_EQ(chmod(m_Script.c_str(), 0700), 0);
            SetSystemURLOpener(m_Script);
        }
        void TearDown() override
        {
            SetSystemURLOpener("");
            std::remove(m_Script.c_str());
            std::remove(m_Output.c_str());
        }

        std::string Recorded()
        {
            std::ifstream in(m_Output);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }

        std::string m_Script;
        std::string m_Output;
    };
}

TEST_F(SystemURLTest, OpenerGetsExactlyTheURLAsOneArgument)
{
    const char* urls[] = {
        "http://example.org/page",
        // Nothing here may reach a shell: spaces, quotes, substitutions, separators.
        "http://example.org/a b?q='x\"y'&r=$(touch pwned);ls|cat`id`",
        "-n",
    };
    for (const char* url : urls)
    {
        SCOPED_TRACE(url);
        pid_t pid = SpawnSystemURLOpener(url);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(Recorded(), std::string("1\n") + url);
    }
}

TEST_F(SystemURLTest, FailuresAreReported)
{
    ReportCapture capture;
    EXPECT_FALSE(OpenSystemURL(""));
    EXPECT_FALSE(OpenSystemURL(nullptr));
    EXPECT_EQ(capture.Count("Cannot open an empty URL"), 2);

    SetSystemURLOpener("no-such-opener-program");
    EXPECT_FALSE(OpenSystemURL("http://example.org/"));
    EXPECT_EQ(capture.Count("Cannot start no-such-opener-program to open a URL: No such file or directory"), 1);
}
