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
        "HTTPS://EXAMPLE.ORG/",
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

TEST_F(SystemURLTest, OnlyWebAddressesReachTheOpener)
{
    struct Case
    {
        const char* url;
        const char* report;
    };
    const Case cases[] = {
        {"", "Cannot open an empty URL"},
        {nullptr, "Cannot open an empty URL"},
        // An option of the opener, files, scripts and other applications' schemes.
        {"-n", "Only http and https URLs are opened, not -n"},
        {"file:///etc/passwd", "Only http and https URLs are opened, not file:///etc/passwd"},
        {"javascript:alert(1)", "Only http and https URLs are opened, not javascript:alert(1)"},
        {"ftp://example.org/", "Only http and https URLs are opened, not ftp://example.org/"},
        {"vireo-game://level/2", "Only http and https URLs are opened, not vireo-game://level/2"},
        {" http://example.org/", "Only http and https URLs are opened, not  http://example.org/"},
        {"https://", "Only http and https URLs are opened, not https://"},
        {"http:example.org", "Only http and https URLs are opened, not http:example.org"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url != nullptr ? c.url : "(null)");
        EXPECT_FALSE(IsOpenableSystemURL(c.url));
        ReportCapture capture;
        EXPECT_EQ(SpawnSystemURLOpener(c.url), -1);
        EXPECT_FALSE(OpenSystemURL(c.url));
        EXPECT_EQ(capture.Count(c.report), 2);
        EXPECT_EQ(capture.Count(), 2u);
        EXPECT_EQ(Recorded(), "") << "the opener never started";
    }
    EXPECT_TRUE(IsOpenableSystemURL("http://example.org"));
    EXPECT_TRUE(IsOpenableSystemURL("Https://example.org/x"));
}

TEST_F(SystemURLTest, AHeadlessRunRecordsTheURLAndStartsNothing)
{
    // The test process has no video up: it runs as a headless player does.
    ReportCapture capture;
    EXPECT_TRUE(OpenSystemURL("https://player:secret@example.org/tween?x=1"));
    EXPECT_EQ(capture.Count("OpenURL recorded headless, no browser started: https://example.org/tween?x=1"), 1);
    EXPECT_EQ(capture.CountContaining("secret"), 0);
    usleep(100 * 1000);
    EXPECT_EQ(Recorded(), "") << "the opener never started";
}

TEST_F(SystemURLTest, AnOpenerThatCannotStartIsReported)
{
    ReportCapture capture;
    SetSystemURLOpener("no-such-opener-program");
    EXPECT_EQ(SpawnSystemURLOpener("http://example.org/"), -1);
    EXPECT_EQ(capture.Count("Cannot start no-such-opener-program to open a URL: No such file or directory"), 1);
}
