#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "PlatformDependent/iOSPlayer/ScreenManagerIPhone.h"
#include "Runtime/Math/Rect.h"
#include "Tests/PlatformDependent/iOSPlayer/TouchTestSupport.h"

namespace
{
    bool gNpotRenderTextures = true;
    std::vector<Rectf> gWindowRects;
    int gAutorotationChanges = 0;

    const char kRefused[] = "NPOT RTs are not supported: ignoring SetResolution\n";

    class ScreenManagerIPhoneTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gNpotRenderTextures = true;
            gWindowRects.clear();
            gAutorotationChanges = 0;
            ScreenManagerServices services = {
                [] { return gNpotRenderTextures; },
                nullptr,
                [](const Rectf& r) { gWindowRects.push_back(r); },
                [] { ++gAutorotationChanges; }};
            SetScreenManagerServices(services);
            screen.SetNativeScreenSize(640, 960);
        }
        void TearDown() override { SetScreenManagerServices(ScreenManagerServices{nullptr, nullptr, nullptr, nullptr}); }

        ScreenManagerIPhone screen;
    };
}

TEST_F(ScreenManagerIPhoneTest, OrientationChangesReorientTheSize)
{
    struct Case
    {
        int from;
        int to;
        int orientation; // afterwards
        int width, height;
        bool windowRectSet;
    };
    const Case cases[] = {
        {kPortrait, kLandscapeLeft, kLandscapeLeft, 960, 640, true},
        {kPortrait, kLandscapeRight, kLandscapeRight, 960, 640, true},
        {kPortrait, kPortraitUpsideDown, kPortraitUpsideDown, 640, 960, true},
        {kLandscapeLeft, kPortrait, kPortrait, 640, 960, true},
        {kLandscapeLeft, kLandscapeRight, kLandscapeRight, 960, 640, true},
        // Automatic rotation and unknown are stored but name no side: the size stays.
        {kPortrait, kAutoRotation, kAutoRotation, 640, 960, true},
        {kLandscapeLeft, kAutoRotation, kAutoRotation, 960, 640, true},
        {kPortrait, kScreenOrientationUnknown, kScreenOrientationUnknown, 640, 960, true},
        // The same orientation and codes that name none change nothing.
        {kPortrait, kPortrait, kPortrait, 640, 960, false},
        {kLandscapeLeft, kLandscapeLeft, kLandscapeLeft, 960, 640, false},
        {kPortrait, 6, kPortrait, 640, 960, false},
        {kPortrait, -1, kPortrait, 640, 960, false},
    };
    for (const bool npot : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to << " npot " << npot);
            ScreenManagerIPhone s;
            s.SetNativeScreenSize(640, 960);
            s.SetScreenOrientation(c.from);
            gNpotRenderTextures = npot;
            gWindowRects.clear();
            ReportCapture console;
            s.SetScreenOrientation(c.to);
            EXPECT_EQ(c.orientation, s.GetScreenOrientation());
            EXPECT_EQ(c.width, s.GetWidth());
            EXPECT_EQ(c.height, s.GetHeight());
            EXPECT_TRUE(console.ConsoleLines().empty()) << "the native surface on its side is always accepted";
            ASSERT_EQ(c.windowRectSet ? 1u : 0u, gWindowRects.size());
            if (c.windowRectSet)
            {
                EXPECT_EQ(Rectf(0, 0, float(c.width), float(c.height)), gWindowRects[0]);
            }
            gNpotRenderTextures = true;
        }
    }
}

TEST_F(ScreenManagerIPhoneTest, ResolutionRules)
{
    struct Case
    {
        bool npot;
        int orientation;
        int width, height;
        bool accepted;
        int resultWidth, resultHeight;
    };
    const Case cases[] = {
        // Smaller sizes need render targets of any size.
        {false, kPortrait, 480, 320, false, 640, 960},
        {false, kPortrait, 640, 960, true, 640, 960},
        {false, kLandscapeLeft, 960, 640, true, 960, 640},
        {false, kPortrait, 960, 640, true, 640, 960},
        {true, kPortrait, 480, 320, true, 320, 480},
        {true, kPortraitUpsideDown, 320, 480, true, 320, 480},
        {true, kLandscapeLeft, 320, 480, true, 480, 320},
        {true, kLandscapeRight, 480, 320, true, 480, 320},
        // Automatic: accepted, but the size stays as it was.
        {true, kAutoRotation, 480, 320, true, 640, 960},
        {false, kAutoRotation, 480, 320, false, 640, 960},
        {true, kScreenOrientationUnknown, 100, 200, true, 640, 960},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.npot << " " << c.orientation << " " << c.width << "x" << c.height);
        ScreenManagerIPhone s;
        s.SetNativeScreenSize(640, 960);
        s.SetScreenOrientation(c.orientation);
        s.SetScreenSize(640, 960);
        gNpotRenderTextures = c.npot;
        gWindowRects.clear();
        ReportCapture console;
        EXPECT_EQ(c.accepted, s.SetResolution(c.width, c.height, false, 30));
        EXPECT_EQ(c.resultWidth, s.GetWidth());
        EXPECT_EQ(c.resultHeight, s.GetHeight());
        EXPECT_FALSE(s.IsFullScreen()) << "the flag is not the device's to change";
        if (c.accepted)
        {
            EXPECT_TRUE(console.ConsoleLines().empty());
            ASSERT_EQ(1u, gWindowRects.size());
            EXPECT_EQ(Rectf(0, 0, float(c.resultWidth), float(c.resultHeight)), gWindowRects[0]);
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{kRefused}), console.ConsoleLines());
            EXPECT_TRUE(gWindowRects.empty());
        }
    }
}

TEST_F(ScreenManagerIPhoneTest, RequestsWaitForTheFrameAndRotationsReuseThem)
{
    screen.RequestResolution(320, 480, true, -1);
    EXPECT_EQ(640, screen.GetWidth());
    screen.Update();
    EXPECT_EQ(320, screen.GetWidth());
    EXPECT_EQ(480, screen.GetHeight());

    // A rotation with a request pending turns the requested size.
    screen.RequestResolution(200, 300, true, -1);
    screen.SetScreenOrientation(kLandscapeRight);
    EXPECT_EQ(300, screen.GetWidth());
    EXPECT_EQ(200, screen.GetHeight());

    // Refused while pending on a device without such render targets: the orientation turns,
    // the size stays.
    ScreenManagerIPhone plain;
    plain.SetNativeScreenSize(640, 960);
    gNpotRenderTextures = false;
    ReportCapture console;
    plain.RequestResolution(320, 480, true, -1);
    plain.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(kLandscapeLeft, plain.GetScreenOrientation());
    EXPECT_EQ(640, plain.GetWidth());
    EXPECT_EQ(960, plain.GetHeight());
    EXPECT_EQ((std::vector<std::string>{kRefused}), console.ConsoleLines());
}

TEST_F(ScreenManagerIPhoneTest, DeviceAnswers)
{
    EXPECT_EQ(640, screen.GetNativeWidth());
    EXPECT_EQ(960, screen.GetNativeHeight());
    const Resolution r = screen.GetCurrentResolution();
    EXPECT_EQ(640, r.width);
    EXPECT_EQ(960, r.height);
    EXPECT_EQ(60, r.refreshRate);
    EXPECT_EQ(GetDeviceDPI(), screen.GetDPI());

    const bool wasEnabled = IsIdleTimerEnabled();
    screen.SetSleepTimeout(-1);
    EXPECT_FALSE(IsIdleTimerEnabled());
    EXPECT_EQ(-1, screen.GetSleepTimeout());
    for (int timeout : {0, 30, -2})
    {
        screen.SetSleepTimeout(timeout);
        EXPECT_TRUE(IsIdleTimerEnabled());
        EXPECT_EQ(15, screen.GetSleepTimeout());
    }
    SetIdleTimerEnabled(wasEnabled);
}

TEST_F(ScreenManagerIPhoneTest, PlayerSettingsBecomeTheRequestedOrientationAndAutorotationBits)
{
    const int defaults[][2] = {{0, kPortrait}, {1, kPortraitUpsideDown}, {2, kLandscapeRight}, {3, kLandscapeLeft},
                               {4, kAutoRotation}, {5, 0}, {-1, 0}, {100, 0}};
    for (const auto& d : defaults)
        EXPECT_EQ(d[1], RequestedOrientationForDefaultOrientation(d[0])) << d[0];

    struct Case
    {
        bool portrait, upsideDown, landscapeRight, landscapeLeft;
        int bits;
    };
    const Case cases[] = {
        {true, false, false, false, 1},
        {false, true, false, false, 2},
        {false, false, true, false, 8},
        {false, false, false, true, 4},
        {true, true, true, true, 15},
        {false, false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        ScreenManagerIPhone s;
        gAutorotationChanges = 0;
        SetAllowedAutorotations(s, c.portrait, c.upsideDown, c.landscapeRight, c.landscapeLeft);
        EXPECT_EQ(c.bits, s.GetAllowedOrientations());
        EXPECT_EQ(4, gAutorotationChanges);
        EXPECT_EQ(c.landscapeLeft, s.IsOrientationAllowed(AutorotationBitForOrientation(kLandscapeLeft)));
        EXPECT_EQ(c.landscapeRight, s.IsOrientationAllowed(AutorotationBitForOrientation(kLandscapeRight)));
    }
}
