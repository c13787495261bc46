/*
 * Checks the hardware report from its parts to its delivery: the escaping of form values, the
 * removal of the driver's text, the finished form body, and the single POST to a loopback server.
 * The form tests need no connection. The last test sends a real request, which it moves along by
 * calling PollURLConnections, and it uses the stored key StatsDone to see whether a report has
 * been started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include "PlatformDependent/iOSPlayer/HardwareStatsEntryPoints.h"
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace
{
    HardwareStatsValues Sample()
    {
        HardwareStatsValues v;
        v.os = "iPhone OS 6.1";
        v.cpu = "ARMv7";
        v.gfxname = "PowerVR SGX 535";
        v.gfxvendor = "Imagination Technologies";
        v.gfxversion = "OpenGL ES 2.0";
        v.gfxdriver = "IMGSGX535-63.24";
        v.cpucount = 1;
        v.ram = 512;
        // The fraction is dropped, not rounded: the form says vram=256.
        v.vram = 256.7f;
        v.screenWidth = 640;
        v.screenHeight = 960;
        v.flags = 0;
        v.appId = "com.example.td";
        v.uuid = "0123abcd";
        v.model = "iPhone3,1";
        v.vireo = "1.6.0";
        v.build = "0.0.0";
        return v;
    }
    const char kSecret[] = "0123456789abcdefghijklmnopqr";
}

TEST(HardwareStats, EscapingFollowsItsTable)
{
    EXPECT_EQ("a+b", EscapeFormValue("a b"));
    EXPECT_EQ("%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b", EscapeFormValue("@&;:<>=?\"'/\\!#%+"));
    // The two UTF-8 bytes of one letter are escaped one by one, in lowercase hex.
    EXPECT_EQ("%0a%7f%c3%a9~-_.,()*$", EscapeFormValue("\n\x7f\xc3\xa9~-_.,()*$"));
}

TEST(HardwareStats, DriverTextLeavesTheVersionOnlyFromPositionTwo)
{
    // The driver's text starts at position 14 and goes together with the space before it, so no
    // blank is left at the end.
    EXPECT_EQ("OpenGL ES 2.0", RemoveDriverText("OpenGL ES 2.0 IMGSGX535-63.24", "IMGSGX535-63.24"));
    EXPECT_EQ("OpenGL ES 2.0", RemoveDriverText("OpenGL ES 2.0", "Mesa 22.3.6"));
    // Found at position 0, the text stays.
    EXPECT_EQ("XOpenGL", RemoveDriverText("XOpenGL", "X"));
}

TEST(HardwareStats, FormBodyInItsFixedOrder)
{
    // md5("0123456789abcdefghijklmnopqr0123abcdiPhone OS 6.1ARMv7PowerVR SGX 535Imagination TechnologiesOpenGL ES 2.0")
    EXPECT_EQ("os=iPhone+OS+6.1&cpu=ARMv7&gfxname=PowerVR+SGX+535&gfxvendor=Imagination+Technologies"
              "&gfxversion=OpenGL+ES+2.0&gfxdriver=IMGSGX535-63.24&cpucount=1&ram=512&vram=256"
              "&screen=640+x+960&platform=8&flags=0&hash=e2cacb1d4917cbbfd7a50fb41ba1c3d5"
              "&appId=com.example.td&uuid=0123abcd&model=iPhone3,1&vireo=1.6.0&build=0.0.0",
              BuildHardwareStatsForm(Sample(), kSecret));
}

TEST(HardwareStats, PostsOnceAndOnlyWhenEnabledAndConfigured)
{
    InstallURLConnectionDownloads();
    LoopbackHttpServer server;
    LoopbackHttpServer::Response ok;
    ok.body = "thanks";
    server.Route("/HWStats.cgi", ok);
    HardwareStatsConfiguration configuration{server.Url("/HWStats.cgi"), kSecret};
    // A key left by an earlier run would make every start below return false.
    PlayerPrefs::DeleteKey("StatsDone");

    EXPECT_FALSE(StartHardwareStatsReport(true, false, Sample(), configuration));
    EXPECT_FALSE(PlayerPrefs::HasKey("StatsDone"));
    EXPECT_FALSE(StartHardwareStatsReport(false, true, Sample(), configuration));
    EXPECT_FALSE(StartHardwareStatsReport(true, true, Sample(), HardwareStatsConfiguration{configuration.url, ""}));
    EXPECT_FALSE(PlayerPrefs::HasKey("StatsDone"));

    ASSERT_TRUE(StartHardwareStatsReport(true, true, Sample(), configuration));
    // The key is set at the start, before any poll, so the next call is refused while the first
    // request is still on its way.
    EXPECT_EQ("yes", PlayerPrefs::GetString("StatsDone"));
    EXPECT_FALSE(StartHardwareStatsReport(true, true, Sample(), configuration));

    // The deadline keeps a lost request from hanging the test; the count check below then fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.Requests().empty() && std::chrono::steady_clock::now() < deadline)
        PollURLConnections();
    ReleaseHardwareStatsRequest();
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("/HWStats.cgi", requests[0].path);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].headers.at("content-type"));
    EXPECT_EQ(BuildHardwareStatsForm(Sample(), kSecret), requests[0].body);
    PlayerPrefs::DeleteKey("StatsDone");
}
