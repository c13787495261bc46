/*
 * Checks the display manager's bookkeeping, from registering the main screen to preparing,
 * presenting and removing external ones. Tests start the manager with Initialize, or with
 * StartWithMainContext when another display must share the main GL context, and then connect
 * simulated screens. What the engine is told is seen through a callback that stores the lists it
 * receives, and error messages through a report capture. The manager is one global instance, so
 * TearDown destroys it once the screens are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Vireo/DisplayManager.h"
#include "Classes/VireoView.h"
#include "Platform/EAGL/CAEAGLLayer.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/UIKit/NSNotificationCenter.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
// One entry for each call, holding the whole list passed: the size counts the updates and the last
// entry is the newest state. It outlives a test, which is why SetUp clears it.
std::vector<std::vector<UIScreen*>> s_DisplayLists;

void RecordDisplayList(const std::vector<UIScreen*>& screens)
{
    s_DisplayLists.push_back(screens);
}

// The manager over the main screen (its engine view made here instead of by the
// application delegate) and any simulated external screens the test connects. The main
// display gets an OpenGL ES 2.0 context so other displays can share it, as after start-up.
class DisplayManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_DisplayLists.clear();
        SetRecreateDisplaysInScripts(&RecordDisplayList);
        SetMainDisplayViewFactory([] { return new VireoView(UIScreen::mainScreen()->bounds()); });
    }
    void TearDown() override
    {
        // The screens go first, while the manager is still there to handle their disconnection.
        for (UIScreen* s : connected)
            UIScreen::DisconnectExternalScreen(s);
        DisplayManager::Destroy();
        UIScreen::SetMainScreenListed(true);
        SetMainDisplayViewFactory(nullptr);
        SetRecreateDisplaysInScripts(nullptr);
    }

    DisplayConnection* StartWithMainContext()
    {
        DisplayManager::Initialize();
        DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
        main->createView(true, false);
        main->surface.context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
        EXPECT_NE(nullptr, main->surface.context);
        return main;
    }
    UIScreen* Connect(float w, float h)
    {
        connected.push_back(UIScreen::ConnectExternalScreen(w, h));
        return connected.back();
    }
    void Disconnect(UIScreen* s)
    {
        // Removed from the list first, so that TearDown does not disconnect the same screen again.
        // The screen must come from Connect, since erasing the end iterator is undefined.
        connected.erase(std::find(connected.begin(), connected.end(), s));
        UIScreen::DisconnectExternalScreen(s);
    }

    std::vector<UIScreen*> connected;
    ReportCapture reports;
};
} // namespace

TEST_F(DisplayManagerTest, StartUpRegistersTheMainScreenEvenWhenTheSystemListsNone)
{
    UIScreen::SetMainScreenListed(false);
    DisplayManager::Initialize();
    DisplayManager* manager = DisplayManager::Instance();
    EXPECT_EQ(1u, manager->displayCount());
    ASSERT_NE(nullptr, manager->mainDisplay());
    EXPECT_EQ(UIScreen::mainScreen(), manager->mainDisplay()->screen);
    // Addresses are compared, so the accessors must hand out the manager's own surface and not a
    // copy of it.
    EXPECT_EQ(&manager->mainDisplay()->surface, GetMainRenderingSurface());
    EXPECT_EQ(GetMainRenderingSurface(), GetMainDisplaySurface());

    // init: the mode size until a view measures it, no request yet.
    EXPECT_EQ(320.0f, manager->mainDisplay()->screenSize.width);
    EXPECT_EQ(-1.0f, manager->mainDisplay()->requestedRenderingSize.width);
    EXPECT_FALSE(manager->mainDisplay()->needRecreateSurface);
}

TEST_F(DisplayManagerTest, SecondInitializeReportsAndKeepsTheInstance)
{
    DisplayManager::Initialize();
    DisplayManager* first = DisplayManager::Instance();
    DisplayManager::Initialize();
    EXPECT_EQ(first, DisplayManager::Instance());
    EXPECT_EQ((std::vector<std::string>{"[DisplayManager Initialize] called after creating handler"}), reports.Messages());
}

TEST_F(DisplayManagerTest, MainViewMustBeAnEngineView)
{
    // Replaces the factory from SetUp and has to come before createView, which calls it.
    SetMainDisplayViewFactory([] { return new UIView(UIScreen::mainScreen()->bounds()); });
    DisplayManager::Initialize();
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    main->createView(true, true);
    // The wrong view type is reported but not refused: the view still goes into the window, and
    // the window still becomes key.
    EXPECT_EQ((std::vector<std::string>{"You MUST use VireoView subclass as vireo view"}), reports.Messages());
    ASSERT_NE(nullptr, main->window);
    EXPECT_EQ(main->view, main->window->subviews().at(0));
    EXPECT_TRUE(main->window->isKeyWindow());
    EXPECT_EQ(main, main->createView(true)); // once made, kept
}

TEST_F(DisplayManagerTest, ConnectingAndDisconnectingUpdatesTheEngineListAfterTheManager)
{
    DisplayManager::Initialize();
    DisplayManager* manager = DisplayManager::Instance();
    UIScreen* tv = Connect(1280, 720);
    // The connection is handled before Connect returns, so the count is already right without
    // running any loop.
    EXPECT_EQ(2u, manager->displayCount());
    EXPECT_TRUE(IsDisplayAvailable(tv));
    // Exactly one list so far, which also shows that Initialize sends none of its own.
    ASSERT_EQ(1u, s_DisplayLists.size());
    EXPECT_EQ((std::vector<UIScreen*>{UIScreen::mainScreen(), tv}), s_DisplayLists[0]);

    // Never prepared: no surface, so no camera detach; the connection still goes.
    EXPECT_EQ(0u, manager->display(tv)->surface.systemFB);
    Disconnect(tv);
    EXPECT_EQ(1u, manager->displayCount());
    EXPECT_FALSE(IsDisplayAvailable(tv));
    ASSERT_EQ(2u, s_DisplayLists.size());
    EXPECT_EQ((std::vector<UIScreen*>{UIScreen::mainScreen()}), s_DisplayLists[1]);

    // A disconnect for a screen without a connection only updates the list.
    NSNotification stray;
    stray.name = UIScreenDidDisconnectNotification;
    // An address no connection has. The handler can do no more than compare it, as there is no
    // object behind it.
    stray.object = reinterpret_cast<UIScreen*>(0x10);
    manager->screenDidDisconnect(stray);
    EXPECT_EQ(3u, s_DisplayLists.size());
}

TEST_F(DisplayManagerTest, ExternalDisplayIsPreparedOnFirstQueryAndTakesARequestedResolutionAfterPresent)
{
    StartWithMainContext();
    UIScreen* tv = Connect(1280, 720);
    DisplayConnection* display = DisplayManager::Instance()->display(tv);
    EXPECT_EQ(nullptr, display->view);

    int w = 0, h = 0;
    // Asking for the size is what creates the view, the context and the framebuffer; until then
    // the connection has no view.
    GetDisplaySystemSize(tv, &w, &h);
    EXPECT_EQ(1280, w);
    EXPECT_EQ(720, h);
    ASSERT_NE(nullptr, dynamic_cast<GLView*>(display->view));
    ASSERT_NE(nullptr, display->surface.context);
    EXPECT_NE(0u, display->surface.systemFB);
    EXPECT_EQ(1280u, display->surface.targetW);
    EXPECT_EQ(nullptr, display->window->sdlWindow()); // a simulated screen shows nothing on the desktop
    const uint32_t fb = display->surface.systemFB;
    GetDisplaySystemSize(tv, &w, &h);
    EXPECT_EQ(fb, display->surface.systemFB); // prepared once

    // The request just marks the surface, so a frame already being drawn keeps its target.
    SetDisplayRenderingResolution(tv, 640, 480);
    EXPECT_TRUE(display->needRecreateSurface);
    EXPECT_EQ(1280u, display->surface.targetW); // not before the present

    // The finished frame goes out first and the surface is rebuilt after it. So the layer still
    // reports 1280 while targetW is already 640, and systemW stays at the screen's 1280.
    DisplayManager::Instance()->presentAllButMain();
    EXPECT_EQ(1u, display->surface.layer->presentCount());
    EXPECT_EQ(1280, display->surface.layer->presentedWidth());
    EXPECT_FALSE(display->needRecreateSurface);
    EXPECT_EQ(640u, display->surface.targetW);
    EXPECT_EQ(480u, display->surface.targetH);
    EXPECT_EQ(1280u, display->surface.systemW);
    EXPECT_EQ(640.0f, display->requestedRenderingSize.width);
    EXPECT_EQ(480.0f, display->requestedRenderingSize.height);

    Disconnect(tv);
    EXPECT_EQ(1u, DisplayManager::Instance()->displayCount());
}

TEST_F(DisplayManagerTest, PresentAllButMainLeavesTheMainDisplayAlone)
{
    DisplayConnection* main = StartWithMainContext();
    CAEAGLLayer layer;
    layer.setBounds(320, 480);
    main->surface.layer = &layer;
    main->recreateSurface(true, false);
    // Proves that the main surface could be presented, so the zero count below comes from skipping
    // it and not from a missing framebuffer.
    ASSERT_NE(0u, main->surface.systemFB);

    DisplayManager::Instance()->presentAllButMain();
    EXPECT_EQ(0u, layer.presentCount());
    DisplayManager::Instance()->presentAll();
    EXPECT_EQ(1u, layer.presentCount());
    DisplayManager::Destroy(); // tears the surface down while the layer still exists
}

TEST_F(DisplayManagerTest, DisplayWithoutAContextPresentsNothingAndMainRequestsGoToTheScreenManager)
{
    // Plain Initialize gives the main display no context, so the external one has none to share
    // and stays without.
    DisplayManager::Initialize();
    UIScreen* tv = Connect(800, 600);
    DisplayConnection* display = DisplayManager::Instance()->display(tv);
    display->createView(true, false);
    display->present(); // no context: nothing happens
    EXPECT_EQ(nullptr, display->surface.context);

    testing::internal::CaptureStdout();
    // For the main screen the request goes to the screen manager, seen here by the line it prints,
    // and the connection is not marked for rebuilding.
    SetDisplayRenderingResolution(UIScreen::mainScreen(), 800, 600);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Requesting Resolution: 800x600\n"));
    EXPECT_FALSE(DisplayManager::Instance()->mainDisplay()->needRecreateSurface);
}
