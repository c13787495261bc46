/*
 * Drives a ScreenManager through a subclass that records the calls reaching its virtual
 * operations, so the tests can tell a queued request from an applied one. Requests wait in the
 * manager until Update turns them into a SetResolutionImmediate call, and the tests count those
 * calls before and after. The fixture installs service callbacks that read and bump two
 * namespace-level variables, which stand in for the device and the shell. The last test leaves the
 * recorder aside and checks the global instance's life from creation to release.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Rect.h"
#include "PlatformDependent/iOSPlayer/ScreenManagerIPhone.h"

namespace
{
    // The service lambdas capture nothing, so what they read and write has to live outside the
    // fixture. Both values outlast a test, which is why SetUp resets them.
    bool gDeviceSupportsFullscreen = false;
    int gAutorotationChanges = 0;

    // Records what the base class calls on its own virtual operations.
    class RecordingScreen : public ScreenManager
    {
    public:
        struct Call
        {
            int width, height;
            bool fullscreen;
            int refreshRate;
        };

        // Besides recording, this stores the size and the flag, so the manager's state matches the
        // last applied call. The full-screen tests need that: whether a request changes anything
        // is judged against the stored flag.
        bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
        {
            calls.push_back(Call{width, height, fullscreen, refreshRate});
            SetWidthAndHeight(width, height);
            m_IsFullscreen = fullscreen;
            return true;
        }
        void SetShowCursor(bool show) override { showCursorCalls.push_back(show); }
        bool GetShowCursor() const override { return showCursor; }
        void SetLockCursor(bool lock) override { lockCursorCalls.push_back(lock); }
        // Forwards to the base after recording; without that, GetScreenOrientation would not
        // return the value just set.
        void SetCurrentOrientation(int orientation) override
        {
            orientationCalls.push_back(orientation);
            ScreenManager::SetCurrentOrientation(orientation);
        }

        std::vector<Call> calls;
        std::vector<bool> showCursorCalls;
        std::vector<bool> lockCursorCalls;
        std::vector<int> orientationCalls;
        // The answer GetShowCursor gives. SetShowCursor does not update it, so a test sets it by
        // hand to play the wanted cursor state.
        bool showCursor = true;
    };

    class ScreenManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gDeviceSupportsFullscreen = false;
            gAutorotationChanges = 0;
            // Only the second and fourth services are supplied: the full-screen query and the
            // autorotation notice. The query reads its variable at call time, so a test can change
            // the device's answer midway.
            ScreenManagerServices services = {
                nullptr,
                [] { return gDeviceSupportsFullscreen; },
                nullptr,
                [] { ++gAutorotationChanges; }};
            SetScreenManagerServices(services);
        }
        void TearDown() override { SetScreenManagerServices(ScreenManagerServices{nullptr, nullptr, nullptr, nullptr}); }

        RecordingScreen screen;
    };
}

TEST_F(ScreenManagerTest, StartsWithNoRequestsPortraitAndNoSize)
{
    // A plain ScreenManager, not the fixture's recorder, because the recorder overrides several of
    // the answers checked here.
    ScreenManager base;
    EXPECT_EQ(-1, base.GetRequestedWidth());
    EXPECT_EQ(-1, base.GetRequestedHeight());
    EXPECT_EQ(0, base.GetWidth());
    EXPECT_EQ(0, base.GetHeight());
    EXPECT_FALSE(base.IsFullScreen());
    EXPECT_FALSE(base.GetCursorInWindow());
    EXPECT_TRUE(base.GetAllowCursorLock());
    EXPECT_EQ(0, base.GetAllowedOrientations());
    EXPECT_EQ(kPortrait, base.GetCurrentOrientation());
    EXPECT_EQ(kScreenOrientationUnknown, base.GetRequestedOrientation());

    // What the base answers on its own.
    EXPECT_FALSE(base.SetResolutionImmediate(320, 480, true, 60));
    // The refused 320 x 480 call left the size at 0; it takes SetWidthAndHeight to change it.
    EXPECT_EQ(0, base.GetWidth());
    base.SetWidthAndHeight(320, 480);
    const Resolution r = base.GetCurrentResolution();
    EXPECT_EQ(320, r.width);
    EXPECT_EQ(480, r.height);
    EXPECT_EQ(0, r.refreshRate);
    EXPECT_TRUE(base.GetShowCursor());
    EXPECT_FALSE(base.GetLockCursor());
    EXPECT_EQ(-1, base.GetSleepTimeout());
    EXPECT_EQ(0.0f, base.GetDPI());
    base.SetCurrentOrientation(kLandscapeRight);
    EXPECT_EQ(kLandscapeRight, base.GetCurrentOrientation());
}

TEST_F(ScreenManagerTest, UpdateAppliesOnlyTheLastCompleteRequestOnce)
{
    // The second request replaces the first as a whole: the refresh rate reaching the call is -1,
    // not the earlier 30.
    screen.RequestResolution(640, 480, false, 30);
    screen.RequestResolution(800, 600, true, -1);
    EXPECT_TRUE(screen.calls.empty()) << "nothing happens before the end of the frame";
    screen.Update();
    ASSERT_EQ(1u, screen.calls.size());
    EXPECT_EQ(800, screen.calls[0].width);
    EXPECT_EQ(600, screen.calls[0].height);
    EXPECT_TRUE(screen.calls[0].fullscreen);
    EXPECT_EQ(-1, screen.calls[0].refreshRate);
    // A side of -1 means nothing is pending, which is why the next Update adds no call.
    EXPECT_EQ(-1, screen.GetRequestedWidth());
    EXPECT_EQ(-1, screen.GetRequestedHeight());
    screen.Update();
    EXPECT_EQ(1u, screen.calls.size());

    // A request with one side missing waits for the other side.
    screen.RequestResolution(-1, 600, false, 0);
    screen.Update();
    screen.Update();
    EXPECT_EQ(1u, screen.calls.size());
    EXPECT_EQ(600, screen.GetRequestedHeight());
    // Requests are not merged. The 600 left over from before is overwritten by -1 here, so 1024 x
    // 600 never forms and the call count stays at 1.
    screen.RequestResolution(1024, -1, false, 0);
    screen.Update();
    EXPECT_EQ(1u, screen.calls.size());
}

TEST_F(ScreenManagerTest, FullScreenSwitchesAreAppliedOnlyWhenTheyChangeSomething)
{
    // The first three fields are the starting state and the request; expectedFlag is compared only
    // when expectCall is true.
    struct Case
    {
        bool deviceSupportsFullscreen;
        bool isFullscreen;
        bool request;
        bool expectCall;
        bool expectedFlag;
    };
    // In the last row the screen is full screen but the device no longer supports it: the request
    // for true is taken as false, which differs from the current true, so one call with false
    // follows. In the row before it, the same false equals the current state and no call is made.
    const Case cases[] = {
        {true, false, true, true, true},
        {true, true, false, true, false},
        {true, true, true, false, false},
        {true, false, false, false, false},
        // A device that cannot run full screen takes every request as windowed.
        {false, false, true, false, false},
        {false, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        RecordingScreen s;
        s.SetWidthAndHeight(320, 480);
        if (c.isFullscreen)
        {
            // Support is switched on while the starting state is set up, whatever the row says,
            // and the setup's own calls are cleared so that only the request is counted.
            gDeviceSupportsFullscreen = true;
            s.SetIsFullScreenImmediate(true);
            s.calls.clear();
        }
        gDeviceSupportsFullscreen = c.deviceSupportsFullscreen;
        s.RequestSetFullscreen(c.request);
        s.Update();
        SCOPED_TRACE(testing::Message() << "supports " << c.deviceSupportsFullscreen << " is " << c.isFullscreen << " request " << c.request);
        ASSERT_EQ(c.expectCall ? 1u : 0u, s.calls.size());
        if (c.expectCall)
        {
            // A full-screen switch carries the current size, 320 x 480, and a refresh rate of 0.
            EXPECT_EQ(320, s.calls[0].width);
            EXPECT_EQ(480, s.calls[0].height);
            EXPECT_EQ(c.expectedFlag, s.calls[0].fullscreen);
            EXPECT_EQ(0, s.calls[0].refreshRate);
        }
        s.Update();
        EXPECT_EQ(c.expectCall ? 1u : 0u, s.calls.size()) << "the switch is cleared once applied";
    }
}

TEST_F(ScreenManagerTest, AllowedOrientationBitsAndTheShellFlag)
{
    struct Case
    {
        int bit;
        bool enabled;
        int expected;
    };
    // The steps run in order on one screen, so each expected value is the mask built up so far: 15
    // without bit 4 leaves 1 | 2 | 8. The repeated row clears a bit that is already clear; the
    // mask stays, but the shell is still notified.
    const Case steps[] = {
        {kAutorotateToPortrait, true, 1},
        {kAutorotateToLandscapeLeft, true, 1 | 4},
        {kAutorotateToLandscapeRight, true, 1 | 4 | 8},
        {kAutorotateToPortraitUpsideDown, true, 15},
        {kAutorotateToLandscapeLeft, false, 1 | 2 | 8},
        {kAutorotateToLandscapeLeft, false, 1 | 2 | 8},
        {kAutorotateToPortrait, false, 2 | 8},
    };
    int changes = 0;
    for (const Case& step : steps)
    {
        screen.SetAllowedOrientation(step.bit, step.enabled);
        EXPECT_EQ(step.expected, screen.GetAllowedOrientations());
        EXPECT_EQ(++changes, gAutorotationChanges) << "every call asks the shell to re-evaluate";
    }
    EXPECT_TRUE(screen.IsOrientationAllowed(8));
    EXPECT_FALSE(screen.IsOrientationAllowed(4));

    // Relies on the orientation constants being consecutive: value 3 gives 1 << 2 = 4.
    for (int orientation = kPortrait; orientation <= kLandscapeRight; ++orientation)
        EXPECT_EQ(1 << (orientation - 1), AutorotationBitForOrientation(orientation));
}

TEST_F(ScreenManagerTest, CursorStateIsReappliedAndUnlockedWhenLockingIsForbidden)
{
    screen.SetCursorInWindow(true);
    screen.showCursor = false;
    screen.SetCursorInWindow(true);
    screen.SetCursorInWindow(false);
    // The first entry comes from the default true, the other two from the hand-set false: entering
    // and leaving the window both reapply what GetShowCursor answers. The extra parentheses keep
    // the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<bool>{true, false, false}), screen.showCursorCalls);
    EXPECT_FALSE(screen.GetCursorInWindow());

    screen.SetAllowCursorLock(true);
    EXPECT_TRUE(screen.lockCursorCalls.empty());
    // Forbidding the lock also releases it, through one SetLockCursor(false); allowing it above
    // touched nothing.
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_EQ((std::vector<bool>{false}), screen.lockCursorCalls);
}

TEST_F(ScreenManagerTest, ShellNamesReachTheSameOperations)
{
    // Each shell name is checked by its effect on the recorder or the getters, so a name wired to
    // the wrong operation would fail here.
    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ((std::vector<int>{kLandscapeLeft}), screen.orientationCalls);
    EXPECT_EQ(kLandscapeLeft, screen.GetScreenOrientation());
    EXPECT_TRUE(screen.SetResolution(100, 200, false, 60));
    ASSERT_EQ(1u, screen.calls.size());
    screen.SetScreenSize(7, 9);
    EXPECT_EQ(7, screen.GetWidth());
    EXPECT_EQ(9, screen.GetHeight());
    screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
}

TEST_F(ScreenManagerTest, TheSingletonIsThePlatformScreenManager)
{
    // Releasing first gives a known empty start, whatever ran before in this process.
    ReleaseScreenManager();
    EXPECT_EQ(nullptr, GetScreenManager());
    InitScreenManager(CreatePlatformScreenManager());
    ASSERT_NE(nullptr, GetScreenManager());
    // The base class answers 0 here, so 60 proves that the platform's subclass was created.
    EXPECT_EQ(60, GetScreenManager()->GetCurrentResolution().refreshRate) << "the device's form answers 60 Hz";
    ReleaseScreenManager();
    EXPECT_EQ(nullptr, GetScreenManager());
}
