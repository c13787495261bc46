// The application controller and the engine view, driven in-process on the UIKit stand-in
// (offscreen video) against a recording engine. Each test launches the application and
// terminates it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "Classes/Notifications.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/UI/ViewControllers.h"
#include "Classes/Vireo/DisplayManager.h"
#include "Classes/VireoAppController.h"
#include "Classes/VireoView.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/UIKit/CADisplayLink.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

namespace
{
    std::vector<std::string> gCalls;
    int gRequestedOrientation = 1;
    int gTargetRate = 20;
    int gSamples = 0;
    int gScreenW = 0;
    int gScreenH = 0;
    // The frame presents, as the graphics device does inside a frame.
    bool gPresentInFrame = false;

    void Record(const std::string& call) { gCalls.push_back(call); }

    const ShellEngine kRecordingEngine = {
        [](const char*) { Record("StartEngine"); },
        []() { Record("LoadFirstLevelAndMarkReady"); },
        []() {
            Record("RunPlayerFrame");
            if (gPresentInFrame)
                PresentMainDisplay();
            return 0;
        },
        []() { Record("UpdateSensorsAndTouches"); return 0; },
        [](bool pause) { Record(pause ? "PausePlayer 1" : "PausePlayer 0"); },
        []() { Record("ShutdownPlayer"); },
        [](float) { Record("SetScreenScale"); },
        [](int orientation) { Record("SetScreenOrientation " + std::to_string(orientation)); },
        []() { return gRequestedOrientation; },
        []() { return gTargetRate; },
        []() { Record("FinishRendering"); },
        []() { return gSamples; },
        [](int* w, int* h) {
            *w = gScreenW;
            *h = gScreenH;
        },
        []() { return false; },
        []() { return false; },
    };

    // Advances on every read, so the tick's 1 ms slices end without waiting for real time.
    double gClock = 100.0;

    std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    SDL_Event WindowEvent(Uint8 which)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        return event;
    }

    // Runs a test's body in a fresh process of its own (a death-test child that relaunches the
    // application): the graphics device, once up, stays up for the rest of a process.
    template<class Body>
    void InFreshProcess(Body body)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                body();
                std::exit(::testing::Test::HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }

    class AppController : public ::testing::Test
    {
    protected:
        // Every test launches an application of its own and terminates it: the controller,
        // the display manager and the keyboard are process-wide.
        void SetUp() override
        {
            gCalls.clear();
            gRequestedOrientation = 1;
            gTargetRate = 20;
            gSamples = 0;
            gScreenW = gScreenH = 0;
            gPresentInFrame = false;
            gClock = 100.0;
            m_Home.reset(new ScopedTestFolder());
            m_HomeVariable.reset(new ScopedEnvironment("HOME", m_Home->Path().c_str()));
            m_DataVariable.reset(new ScopedEnvironment("XDG_DATA_HOME", m_Home->Path().c_str()));
            m_Driver.reset(new ScopedEnvironment("SDL_VIDEODRIVER", "offscreen"));
            RunLoop::Main().SetClock([]() { return gClock += 0.01; });
            SetShellEngine(&kRecordingEngine);
            SetSystemVersionFlags("7.0");

            m_Notification.alertBody = "launched by";
            UIApplicationLaunchOptions options;
            options[UIApplicationLaunchOptionsLocalNotificationKey] = &m_Notification;
            s_Controller = new VireoAppController();
            s_Application = UIApplication::Create(s_Controller);
            testing::internal::CaptureStdout();
            const bool launched = s_Application->Launch(options);
            m_LaunchCalls = gCalls;
            gCalls.clear();
            // The engine starts on the next turn of the run loop.
            RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 0.0, true);
            m_LaunchOutput = testing::internal::GetCapturedStdout();
            m_StartCalls = gCalls;
            gCalls.clear();
            ASSERT_TRUE(launched);
        }

        void TearDown() override
        {
            // The application terminates as it does when its window closes (a second close,
            // after a test that terminated it, does nothing).
            testing::internal::CaptureStdout();
            s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
            testing::internal::GetCapturedStdout();
            UIApplication::Destroy();
            delete s_Controller;
            s_Controller = nullptr;
            s_Application = nullptr;
            DisplayManager::Destroy();
            SetShellEngine(nullptr);
            RunLoop::Main().SetClock(nullptr);
            SetSystemVersionFlags("7.0");
            m_Driver.reset();
            m_DataVariable.reset();
            m_HomeVariable.reset();
            m_Home.reset();
        }

        // What the engine's start does for the main surface once the graphics device exists:
        // the recording engine makes no context of its own.
        static bool BringUpGLSurface()
        {
            DisplayConnection* display = GetMainDisplay();
            if (display->surface.context == nullptr)
            {
                display->surface.layer = appVireoView()->eaglLayer();
                display->surface.context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
            }
            if (display->surface.context == nullptr)
                return false;
            EAGLContext::setCurrentContext(display->surface.context);
            OnGfxDeviceCreated(0, 0);
            return IsGLESReady() && display->surface.systemFB != 0;
        }

        static VireoAppController* s_Controller;
        static UIApplication* s_Application;
        std::vector<std::string> m_LaunchCalls;
        std::vector<std::string> m_StartCalls;
        std::string m_LaunchOutput;
        LocalNotification m_Notification;
        std::unique_ptr<ScopedTestFolder> m_Home;
        std::unique_ptr<ScopedEnvironment> m_HomeVariable;
        std::unique_ptr<ScopedEnvironment> m_DataVariable;
        std::unique_ptr<ScopedEnvironment> m_Driver;
    };

    VireoAppController* AppController::s_Controller = nullptr;
    UIApplication* AppController::s_Application = nullptr;

    TEST_F(AppController, LaunchBuildsTheHierarchyAndStartsTheEngineOnTheNextTurn)
    {
        // Launch itself touches no engine state: the start waits for the run loop.
        EXPECT_TRUE(m_LaunchCalls.empty());
        // The lifecycle lines (a relaunch in the same process also reports its keyboard).
        std::vector<std::string> lines;
        for (const std::string& line : Lines(m_LaunchOutput))
            if (line.compare(0, 3, "-> ") == 0)
                lines.push_back(line);
        EXPECT_EQ((std::vector<std::string>{"-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()"}), lines);

        // The notification in the launch options reached the engine.
        ASSERT_FALSE(GetReceivedLocalNotifications().empty());
        EXPECT_EQ("launched by", GetReceivedLocalNotifications().back().alertBody);

        VireoView* view = appVireoView();
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(view, s_Controller->rootView());
        EXPECT_EQ(view, GetMainDisplay()->view);
        EXPECT_TRUE(view->isMultipleTouchEnabled());
        EXPECT_TRUE(view->isExclusiveTouch());
        EXPECT_EQ(18, view->autoresizingMask());
        EXPECT_EQ(view->window(), mainDisplayWindow());
        EXPECT_TRUE(mainDisplayWindow()->isKeyWindow());
        EXPECT_EQ(appRootViewController(), mainDisplayWindow()->rootViewController());
        VireoViewControllerBase* root = dynamic_cast<VireoDefaultViewController*>(appRootViewController());
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(view, root->vireoView());
        EXPECT_TRUE(UIView::areAnimationsEnabled());

        EXPECT_TRUE(IsEngineStarted());
        ASSERT_NE(nullptr, GetDisplayLink());
        EXPECT_EQ(3, GetDisplayLink()->frameInterval()) << "target rate 20";
        EXPECT_FALSE(GetDisplayLink()->isPaused());
    }

    TEST_F(AppController, EngineStartSequence)
    {
        // The splash's orientation is announced before the first level loads, the root
        // controller's after it; the first frame comes last. The first start of a process:
        // the engine, once started, counts as started through later launches.
        InFreshProcess([this]() {
            const std::vector<std::string> expected = {
                "StartEngine", "SetScreenOrientation 1", "SetScreenOrientation 1", "SetScreenScale",
                "LoadFirstLevelAndMarkReady", "SetScreenOrientation 1", "FinishRendering", "SetScreenOrientation 1",
                "RunPlayerFrame",
            };
            EXPECT_EQ(expected, m_StartCalls);
        });
    }

    TEST_F(AppController, TickRunsSensorsThenOneFrameAndPausedTicksRunNothing)
    {
        s_Controller->repaintDisplayLink();
        EXPECT_EQ((std::vector<std::string>{"UpdateSensorsAndTouches", "RunPlayerFrame"}), gCalls);
        EXPECT_FALSE(GetDisplayLink()->isPaused());

        testing::internal::CaptureStdout();
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(IsAppPaused());
        gCalls.clear();
        s_Controller->repaintDisplayLink();
        s_Controller->repaintDisplayLink();
        EXPECT_TRUE(gCalls.empty()) << gCalls.front();
        // The link is resumed after the events are drained, paused or not.
        EXPECT_FALSE(GetDisplayLink()->isPaused());

        testing::internal::CaptureStdout();
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(IsAppPaused());
    }

    TEST_F(AppController, LifecycleLinesAndPausingFollowTheWindowEvents)
    {
        testing::internal::CaptureStdout();
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        SDL_Event lowMemory;
        SDL_zero(lowMemory);
        lowMemory.type = SDL_APP_LOWMEMORY;
        s_Application->HandleEvent(lowMemory);
        // Becoming active without resigning first does not resume the player.
        s_Controller->applicationDidBecomeActive(*s_Application);
        const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());

        const std::vector<std::string> expected = {
            "-> applicationWillResignActive()",
            "-> applicationDidBecomeActive()",
            "-> applicationWillResignActive()",
            "-> applicationDidEnterBackground()",
            "-> applicationWillEnterForeground()",
            "-> applicationDidBecomeActive()",
            "WARNING -> applicationDidReceiveMemoryWarning()",
            "-> applicationDidBecomeActive()",
        };
        EXPECT_EQ(expected, lines);
        EXPECT_EQ((std::vector<std::string>{"PausePlayer 1", "PausePlayer 0", "PausePlayer 1", "PausePlayer 0"}), gCalls);
    }

    TEST_F(AppController, OrientationRequests)
    {
        ASSERT_EQ(1, currentContentOrientation());

        // A forced orientation equal to the current one is dropped without a rotation.
        requestForcedOrientation(1);
        checkOrientationRequest();
        EXPECT_EQ(0, GetPendingForcedOrientation());
        EXPECT_TRUE(gCalls.empty());

        // A forced orientation wins over the engine's request for that tick.
        gRequestedOrientation = 3;
        requestForcedOrientation(2);
        checkOrientationRequest();
        EXPECT_EQ(2, currentContentOrientation());
        EXPECT_EQ(2, s_Application->statusBarOrientation());
        EXPECT_EQ(2, appVireoView()->contentOrientation());

        // The next tick follows the engine's request; upside down to landscape changes the size.
        gCalls.clear();
        checkOrientationRequest();
        EXPECT_EQ(3, currentContentOrientation());
        EXPECT_EQ(3, s_Application->statusBarOrientation());
        EXPECT_EQ((std::vector<std::string>{"FinishRendering", "SetScreenOrientation 3", "RunPlayerFrame"}), gCalls)
            << "the rotated frame is drawn at once";

        // Automatic rotation: the view controllers rotate; before 5.0 no attempt is made, but
        // the changed flag is cleared either way.
        gRequestedOrientation = 5;
        SetSystemVersionFlags("4.3");
        markAutorotationChanged();
        gCalls.clear();
        checkOrientationRequest();
        EXPECT_FALSE(IsAutorotationChanged());
        EXPECT_EQ(3, currentContentOrientation());
        EXPECT_TRUE(gCalls.empty());

        SetSystemVersionFlags("7.0");
        gRequestedOrientation = 1;
        checkOrientationRequest();
        EXPECT_EQ(1, currentContentOrientation());
    }

    TEST_F(AppController, HalfTurnRebuildsNothingAndLayoutOnlyFlagsRealSizeChanges)
    {
        VireoView* view = appVireoView();
        ASSERT_EQ(1, currentContentOrientation());
        // Portrait to upside down keeps the size: no rebuild, no extra frame.
        applyOrientation(2);
        EXPECT_EQ((std::vector<std::string>{"FinishRendering", "SetScreenOrientation 2"}), gCalls);
        applyOrientation(1);

        view->layoutSubviews();
        EXPECT_FALSE(view->needsSurfaceRecreation());
        const CGRect bounds = view->bounds();
        view->setBounds(CGRectMake(0, 0, bounds.size.width + 10, bounds.size.height));
        view->layoutSubviews();
        EXPECT_TRUE(view->needsSurfaceRecreation());
        EXPECT_EQ(bounds.size.width + 10, view->surfaceSize().width);
        // Before the graphics device exists a rebuild only clears the request.
        EXPECT_FALSE(IsGLESReady());
        view->recreateGLESSurface();
        EXPECT_FALSE(view->needsSurfaceRecreation());
        view->setBounds(bounds);
        view->layoutSubviews();
        view->recreateGLESSurface();
    }

    TEST_F(AppController, ScriptFrameRateChangesTheDisplayLinkInterval)
    {
        const int cases[][2] = {{30, 2}, {0, 1}, {20, 3}, {-1, 1}, {60, 1}};
        for (const auto& c : cases)
        {
            SetDisplayLinkFrameRate(c[0]);
            EXPECT_EQ(c[1], GetDisplayLink()->frameInterval()) << "rate " << c[0];
        }
    }

    TEST_F(AppController, MouseTouchesReachTheEngineThroughTheView)
    {
        InitTouchSlots();
        UIWindow* window = mainDisplayWindow();
        ASSERT_NE(nullptr, window->sdlWindow());
        SDL_Event down;
        SDL_zero(down);
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.windowID = SDL_GetWindowID(window->sdlWindow());
        down.button.button = SDL_BUTTON_LEFT;
        down.button.clicks = 1;
        down.button.x = 10;
        down.button.y = 20;
        s_Application->HandleEvent(down);
        EXPECT_EQ(1u, GetActiveTouchCount());

        SDL_Event up = down;
        up.type = SDL_MOUSEBUTTONUP;
        s_Application->HandleEvent(up);
        EXPECT_TRUE(s_Application->activeTouches().empty());
        ResetTouchSlots();
    }

    TEST_F(AppController, PresentsAreDroppedWhileInactiveAndDuringASurfaceRebuild)
    {
        InFreshProcess([]() {
            DisplayConnection* display = GetMainDisplay();
            VireoView* view = appVireoView();
            gPresentInFrame = true;
            ASSERT_TRUE(BringUpGLSurface());
            ASSERT_TRUE(IsGLESReady());
            ASSERT_NE(0u, display->surface.systemFB);
            EXPECT_TRUE(display->surface.allowScreenshot);
            CAEAGLLayer* layer = display->surface.layer;
            ASSERT_NE(nullptr, layer);
            // The rebuild drew a frame into the new surface, which is not shown.
            EXPECT_EQ(0u, layer->presentCount());
            EXPECT_EQ((std::vector<std::string>{"RunPlayerFrame", "FinishRendering"}), gCalls);

            PresentMainDisplay();
            EXPECT_EQ(1u, layer->presentCount());
            s_Controller->repaintDisplayLink();
            EXPECT_EQ(2u, layer->presentCount()) << "the tick's frame presents";

            testing::internal::CaptureStdout();
            s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
            PresentMainDisplay();
            s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(2u, layer->presentCount()) << "inactive";

            view->recreateGLESSurface();
            EXPECT_EQ(2u, layer->presentCount()) << "during a rebuild";
            EXPECT_FALSE(IsPresentSuppressed());
            gPresentInFrame = false;
        });
    }

    TEST_F(AppController, SampleCountRebuildsOnlyWithMultisampledFramebuffers)
    {
        InFreshProcess([]() {
            DisplayConnection* display = GetMainDisplay();
            ASSERT_TRUE(IsGLESReady() || BringUpGLSurface());
            gCalls.clear();
            const bool discard = IsGLDiscardSupported();
            const bool multisample = IsGLMultisampleSupported();
            const bool packed = IsGLPackedDepthStencilSupported();
            // The screen manager's size is the render size the surface was made for.
            gScreenW = int(display->surface.targetW);
            gScreenH = int(display->surface.targetH);

            appVireoView()->recreateGLESSurfaceIfNeeded();
            EXPECT_TRUE(gCalls.empty()) << "the surface matches the settings";

            gSamples = 4;
            SetGLExtensionFlagsForTests(discard, false, packed);
            appVireoView()->recreateGLESSurfaceIfNeeded();
            EXPECT_TRUE(gCalls.empty()) << "no multisampled framebuffers: the sample count does not matter";

            SetGLExtensionFlagsForTests(discard, true, packed);
            appVireoView()->recreateGLESSurfaceIfNeeded();
            EXPECT_EQ((std::vector<std::string>{"RunPlayerFrame", "FinishRendering"}), gCalls);

            // A different render size rebuilds too.
            gCalls.clear();
            gScreenW /= 2;
            appVireoView()->recreateGLESSurfaceIfNeeded();
            EXPECT_EQ(uint32_t(gScreenW), display->surface.targetW);
            EXPECT_EQ((std::vector<std::string>{"RunPlayerFrame", "FinishRendering"}), gCalls);

            gSamples = 0;
            gScreenW = gScreenH = 0;
            SetGLExtensionFlagsForTests(discard, multisample, packed);
            appVireoView()->recreateGLESSurface();
        });
    }

    TEST_F(AppController, TerminationShutsThePlayerDown)
    {
        testing::internal::CaptureStdout();
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
        s_Application->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
        EXPECT_EQ((std::vector<std::string>{"-> applicationWillTerminate()"}), Lines(testing::internal::GetCapturedStdout()));
        EXPECT_EQ((std::vector<std::string>{"ShutdownPlayer"}), gCalls);
        // A tick after the shut-down runs no frame on the cleaned-up player.
        gCalls.clear();
        s_Controller->repaintDisplayLink();
        EXPECT_TRUE(gCalls.empty());
    }
}
