#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Classes/ShellEngine.h"
#include "Classes/WebViewController.h"
#include "Platform/UIKit/UIApplication.h"
#include "PlatformDependent/iOSPlayer/SystemURL.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    std::vector<bool> gPauses;

    struct QuietDelegate : UIApplicationDelegate
    {
        bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override { return true; }
    };

    class WebViewControllerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gPauses.clear();
            m_Engine = GetShellEngine();
            m_Engine.pausePlayer = [](bool pause) { gPauses.push_back(pause); };
            SetShellEngine(&m_Engine);
            SetSystemURLOpener("no-such-opener-program");
        }
        void TearDown() override
        {
            SetSystemURLOpener("");
            SetShellEngine(nullptr);
        }
        ShellEngine m_Engine;
    };
}

// The opener's own argument handling is checked in the platform layer's tests; here a page
// that cannot be opened is reported, not hidden. The test process runs headless, as a player
// without a visible display: a web page is recorded, not handed to a browser.
TEST_F(WebViewControllerTest, LoadHandsThePageToTheOpenerAndCloseResumes)
{
    ReportCapture capture;
    WebViewController controller;
    EXPECT_FALSE(controller.load("file:///etc/help"));
    EXPECT_EQ(controller.url(), "file:///etc/help");
    EXPECT_EQ(capture.Count("Only http and https URLs are opened, not file:///etc/help"), 1);
    EXPECT_EQ(controller.html(), "<html><center><font size=+5 color='red'>An error occurred:<br>"
                                 "The page file:///etc/help could not be opened.</font></center></html>");

    EXPECT_TRUE(controller.load("http://example.org/help"));
    EXPECT_EQ(capture.Count("OpenURL recorded headless, no browser started: http://example.org/help"), 1);
    EXPECT_EQ(controller.html(), ""); // a page that opens replaces the error page
    EXPECT_TRUE(gPauses.empty());
    controller.action();
    EXPECT_EQ(gPauses, std::vector<bool>({false}));
}

// Showing the page shows the status bar; Close hides it, also when it was shown before.
TEST_F(WebViewControllerTest, LoadShowsTheStatusBarAndCloseHidesIt)
{
    QuietDelegate delegate;
    UIApplication& application = *UIApplication::Create(&delegate);
    SetSystemURLOpener("true");
    WebViewController controller;
    for (bool hiddenBefore : {true, false})
    {
        application.setStatusBarHidden(hiddenBefore);
        EXPECT_TRUE(controller.load("http://example.org/help"));
        EXPECT_FALSE(application.isStatusBarHidden()) << hiddenBefore;
        controller.action();
        EXPECT_TRUE(application.isStatusBarHidden()) << hiddenBefore;
    }
    UIApplication::Destroy();
}
