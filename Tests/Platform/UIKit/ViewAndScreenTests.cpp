/*
 * Exercises a C++ layer with UIKit's interface: screen notifications, view geometry and hit
 * testing, the bundle's information list, and interface rotation. The rotation tests build a
 * window with a root view, change what a controller allows or set the turn by hand, and then read
 * the result from the status bar orientation, the view's bounds and the window's desktop mapping.
 * The notification center, screen list, bundle path and device orientation are shared by the whole
 * process, so a test that changes them puts them back. The application object is created before
 * the windows and destroyed at the end of its test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

TEST(ScreenTest, ExternalScreensAreAnnouncedWhileListed)
{
    // Filled by both observers, so the comparison at the end checks order and count together: one
    // connect, then one disconnect.
    std::vector<std::string> seen;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    UIScreen* announced = nullptr;
    const int a = center.addObserver(UIScreenDidConnectNotification, nullptr, [&](const NSNotification& n) {
        announced = (UIScreen*)n.object;
        seen.push_back("connect");
        EXPECT_EQ(2u, UIScreen::screens().size()); // listed before the observers hear of it
    });
    const int b = center.addObserver(UIScreenDidDisconnectNotification, nullptr, [&](const NSNotification& n) {
        // The disconnect must carry the same object as the connect did, so that an observer can
        // match it to what it set up earlier.
        EXPECT_EQ(announced, n.object);
        seen.push_back("disconnect");
    });

    // Observers run inside this call: the next line reads the captured pointer with no event loop
    // step in between.
    UIScreen* tv = UIScreen::ConnectExternalScreen(1280, 720);
    EXPECT_EQ(tv, announced);
    CGSize mode;
    ASSERT_TRUE(tv->currentModeSize(mode));
    EXPECT_EQ(1280.0f, mode.width);
    EXPECT_EQ(720.0f, mode.height);
    EXPECT_EQ(UIScreen::mainScreen(), UIScreen::screens()[0]);

    UIScreen::DisconnectExternalScreen(tv);
    EXPECT_EQ(1u, UIScreen::screens().size());
    // The callbacks hold references to this function's locals, so both are removed before those
    // locals go out of scope.
    center.removeObserver(a);
    center.removeObserver(b);
    EXPECT_EQ((std::vector<std::string>{"connect", "disconnect"}), seen);

    UIScreen* modeless = UIScreen::ConnectExternalScreen(800, 600, 1.0f, false);
    EXPECT_FALSE(modeless->currentModeSize(mode));
    // The variable still held 1280 from the first screen, so this shows that a failed query clears
    // the size and does not leave the old one.
    EXPECT_EQ(0.0f, mode.width);
    UIScreen::DisconnectExternalScreen(modeless);

    // The main screen's listing is shared state: it is switched back on below, since other code
    // expects it at index 0.
    UIScreen::SetMainScreenListed(false);
    EXPECT_TRUE(UIScreen::screens().empty());
    UIScreen::SetMainScreenListed(true);
}

TEST(ViewTest, HitTestingSkipsHiddenAndNonInteractingViewsAndGeometryFollowsTheTransform)
{
    UIWindow window(CGRectMake(0, 0, 320, 480));
    // The views are locals passed by address and are destroyed in reverse order, so a child such
    // as corner goes before its parent back, and back before the window.
    UIView back(CGRectMake(0, 0, 320, 480));
    UIView hidden(CGRectMake(0, 0, 320, 480));
    UIView inert(CGRectMake(0, 0, 320, 480));
    UIView corner(CGRectMake(300, 460, 20, 20));
    hidden.setHidden(true);
    inert.setUserInteractionEnabled(false);
    window.addSubview(&back);
    back.addSubview(&corner);
    // Added after back, these two lie in front of it and cover the whole window. A hit test that
    // failed to skip them would return one of them below where back is expected.
    window.addSubview(&hidden);
    window.addSubview(&inert);
    EXPECT_EQ(nullptr, window.hitTest(CGPointMake(10, 10))); // a window shows once made visible
    window.setHidden(false);

    EXPECT_EQ(&back, window.hitTest(CGPointMake(10, 10)));
    // The point lies within corner's 300 to 320 by 460 to 480, so the search goes from the window
    // through back to the deepest view that holds it.
    EXPECT_EQ(&corner, window.hitTest(CGPointMake(310, 470)));
    // With x at 400 the point is outside the 320 wide window, so not even the window itself is the
    // answer.
    EXPECT_EQ(nullptr, window.hitTest(CGPointMake(400, 10)));
    EXPECT_EQ(&window, corner.window());

    // A landscape turn of the root view: its frame still covers the window.
    back.setTransform(CGAffineTransformMakeRotation(-1.5707964f));
    // Bounds are in the view's own, unturned coordinates, and changing them keeps the center at
    // (160, 240). The quarter turn swaps 480x320 into 320x480 around that center, so the frame
    // starts at 160 - 160 = 0 and 240 - 240 = 0.
    back.setBounds(CGRectMake(0, 0, 480, 320));
    const CGRect f = back.frame();
    EXPECT_EQ(0.0f, f.origin.x);
    EXPECT_EQ(0.0f, f.origin.y);
    EXPECT_EQ(320.0f, f.size.width);
    EXPECT_EQ(480.0f, f.size.height);
    // The way out applies the rotation and the way back its inverse. The angle is a rounded
    // quarter turn, so the result is compared with a tolerance.
    const CGPoint p = back.convertPointFromWindow(back.convertPointToWindow(CGPointMake(12, 34)));
    EXPECT_NEAR(12.0f, p.x, 1e-3f);
    EXPECT_NEAR(34.0f, p.y, 1e-3f);

    {
        UIView gone(CGRectMake(0, 0, 1, 1));
        back.addSubview(&gone);
    }
    EXPECT_EQ(1u, back.subviews().size()); // a deleted view leaves its superview
}

TEST(BundleTest, InformationListFromTheBundleFileWithDefaults)
{
    ScopedTestFolder bundle;
    const std::string oldBundle = GetMainBundlePath();
    SetMainBundlePath(bundle.Path());
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // ReloadInfo reads it.
    std::ofstream(bundle.Path() + "/Info.txt")
        << "# launch settings\n"
           "UISupportedInterfaceOrientations = UIInterfaceOrientationLandscapeRight, UIInterfaceOrientationLandscapeLeft\n"
           "Vireo_LoadingActivityIndicatorStyle = 2\n";
    std::ofstream(bundle.Path() + "/Default.png") << "x";
    NSBundle& b = NSBundle::mainBundle();
    b.ReloadInfo();

    // The value is split at the commas, the blank after a comma is dropped and the order of the
    // file is kept: Right stays ahead of Left.
    EXPECT_EQ((std::vector<std::string>{"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"}),
              b.infoList("UISupportedInterfaceOrientations"));
    EXPECT_EQ(2, b.infoIntValue("Vireo_LoadingActivityIndicatorStyle", -1));
    // The key is not in the file, yet the answer is true and not the false passed in: a built-in
    // default comes before the caller's fallback.
    EXPECT_TRUE(b.infoBoolValue("UIStatusBarHidden", false)); // default
    EXPECT_EQ(bundle.Path() + "/Default.png", b.pathForResource("Default", "png"));
    EXPECT_EQ("", b.pathForResource("Default@2x", "png"));

    SetMainBundlePath(bundle.Path() + "/missing");
    b.ReloadInfo();
    EXPECT_EQ((std::vector<std::string>{"UIInterfaceOrientationPortrait"}), b.infoList("UISupportedInterfaceOrientations"));
    // This key has no built-in default, so the caller's -1 comes back. A 2 here would mean that
    // the values of the previous folder had survived the reload.
    EXPECT_EQ(-1, b.infoIntValue("Vireo_LoadingActivityIndicatorStyle", -1));

    b.SetInfoText("UIStatusBarHidden = NO\nVireo_LoadingActivityIndicatorStyle = gray\n");
    EXPECT_FALSE(b.infoBoolValue("UIStatusBarHidden", true));
    // The fallback serves an absent key only. This key is present but holds no number, so it reads
    // as 0 and not -1.
    EXPECT_EQ(0, b.infoIntValue("Vireo_LoadingActivityIndicatorStyle", -1)); // intValue of text
    // The path goes back first and the reload follows, so that the shared bundle again holds the
    // values of its former folder.
    SetMainBundlePath(oldBundle);
    b.ReloadInfo();
}

namespace
{
// A controller whose answers the tests change between attempts through mask and autorotate, while
// it records the rotation callbacks.
struct Controller : UIViewController
{
    unsigned mask = UIInterfaceOrientationMaskAll;
    bool autorotate = true;
    // The orientation turned to is stored as it is and the one left behind is negated, so {3, -1}
    // reads as: about to turn to 3, then turned away from 1.
    std::vector<int> calls;
    unsigned supportedInterfaceOrientations() override { return mask; }
    bool shouldAutorotate() override { return autorotate; }
    void willRotateToInterfaceOrientation(int o, double) override { calls.push_back(o); }
    void didRotateFromInterfaceOrientation(int from) override { calls.push_back(-from); }
};
struct Delegate : UIApplicationDelegate
{
    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override { return false; }
};
} // namespace

TEST(RotationTest, AttemptRotatesTheRootControllerOnlyWhenItAllowsTheDeviceOrientation)
{
    Delegate delegate;
    UIApplication* app = UIApplication::Create(&delegate);
    UIWindow window(CGRectMake(0, 0, 320, 480));
    UIView root(CGRectMake(0, 0, 320, 480));
    Controller controller;
    controller.setView(&root);
    window.addSubview(&root);
    // The rotation attempt is a static call without a controller argument, so the controller has
    // to be the root of a visible window beforehand.
    window.setRootViewController(&controller);
    window.makeKeyAndVisible();

    // Device and interface name the landscape sides in opposite ways: a device turned landscape
    // left goes with the interface orientation landscape right, which is 3.
    UIDevice::currentDevice().SetOrientation(UIDeviceOrientationLandscapeLeft);
    controller.autorotate = false;
    EXPECT_FALSE(UIViewController::attemptRotationToDeviceOrientation());
    controller.autorotate = true;
    // Now rotation is allowed but the device's side is not. The interface is portrait, which the
    // mask still permits, so it stays.
    controller.mask = UIInterfaceOrientationMaskPortrait;
    EXPECT_FALSE(UIViewController::attemptRotationToDeviceOrientation());
    EXPECT_TRUE(controller.calls.empty());

    controller.mask = UIInterfaceOrientationMaskAll;
    EXPECT_TRUE(UIViewController::attemptRotationToDeviceOrientation());
    EXPECT_EQ((std::vector<int>{3, -1}), controller.calls);
    EXPECT_EQ(3, app->statusBarOrientation());
    EXPECT_EQ(UIInterfaceOrientationLandscapeRight, controller.interfaceOrientation());
    // The bounds take the landscape width of 480 while the frame, seen from the upright window,
    // keeps 320.
    EXPECT_EQ(480.0f, root.bounds().size.width);
    EXPECT_EQ(320.0f, root.frame().size.width);
    EXPECT_FALSE(UIViewController::attemptRotationToDeviceOrientation()); // already there

    // The device outlives the application object, and the next test requires it to be portrait at
    // its start.
    UIDevice::currentDevice().SetOrientation(UIDeviceOrientationPortrait);
    UIApplication::Destroy();
}

TEST(RotationTest, AnInterfaceItsControllerNoLongerAllowsTurnsToTheFirstAllowedOrientation)
{
    Delegate delegate;
    UIApplication* app = UIApplication::Create(&delegate);
    UIWindow window(CGRectMake(0, 0, 320, 480));
    UIView root(CGRectMake(0, 0, 320, 480));
    Controller controller;
    controller.setView(&root);
    window.addSubview(&root);
    window.setRootViewController(&controller);
    window.makeKeyAndVisible();
    ASSERT_EQ(UIDeviceOrientationPortrait, UIDevice::currentDevice().orientation());

    // The device stays portrait; the controller allows only the two landscape orientations.
    controller.mask = UIInterfaceOrientationMaskLandscapeRight | UIInterfaceOrientationMaskLandscapeLeft;
    // Neither the device's orientation nor the current one, both 1, is in the mask, so the choice
    // falls to the first allowed one: 3 before 4.
    EXPECT_TRUE(UIViewController::attemptRotationToDeviceOrientation());
    EXPECT_EQ(3, app->statusBarOrientation());
    EXPECT_EQ(480.0f, root.bounds().size.width);
    // An allowed interface stays, though the device is elsewhere.
    EXPECT_FALSE(UIViewController::attemptRotationToDeviceOrientation());
    controller.mask = UIInterfaceOrientationMaskLandscapeLeft;
    EXPECT_TRUE(UIViewController::attemptRotationToDeviceOrientation());
    EXPECT_EQ(4, app->statusBarOrientation());
    // The device's orientation wins once it is allowed.
    controller.mask = UIInterfaceOrientationMaskAll;
    // The interface is at 4, which the full mask allows, but the device's 1 is allowed as well and
    // takes precedence.
    EXPECT_TRUE(UIViewController::attemptRotationToDeviceOrientation());
    EXPECT_EQ(1, app->statusBarOrientation());
    EXPECT_EQ(320.0f, root.bounds().size.width);
    UIApplication::Destroy();
}

// The desktop shows the interface upright: a desktop position is the root view's own point,
// which the window holds where the view's rotation puts it.
TEST(RotationTest, DesktopPositionsTurnBackIntoTheWindowAsTheRootViewDoes)
{
    Delegate delegate;
    UIApplication* app = UIApplication::Create(&delegate);
    UIWindow window(CGRectMake(0, 0, 320, 480));
    UIView root(CGRectMake(0, 0, 320, 480));
    window.addSubview(&root);
    // Indexed by orientation, so entry 0 is only a filler; 1 is upright, 2 a half turn, and 3 and
    // 4 are opposite quarter turns.
    static const float kAngles[5] = {0.0f, 0.0f, 3.1415927f, 1.5707964f, -1.5707964f};
    // Desktop sizes and positions are in pixels and views are in points, so the expected values
    // are multiplied by the scale instead of assuming 1.
    const float scale = UIScreen::mainScreen()->scale();
    for (int o = 1; o <= 4; ++o)
    {
        const bool landscape = o >= 3;
        root.setTransform(CGAffineTransformMakeRotation(kAngles[o]));
        root.setBounds(landscape ? CGRectMake(0, 0, 480, 320) : CGRectMake(0, 0, 320, 480));
        app->setStatusBarOrientation(o);
        int width = 0, height = 0;
        window.desktopSize(width, height);
        EXPECT_EQ(int(std::lround((landscape ? 480 : 320) * scale)), width) << o;
        EXPECT_EQ(int(std::lround((landscape ? 320 : 480) * scale)), height) << o;
        for (const CGPoint& p : {CGPointMake(0, 0), CGPointMake(100, 20), CGPointMake(300, 10)})
        {
            // For orientation 3 and the point (100, 20), the offset from the bounds center (240,
            // 160) is (-140, -140). The quarter turn makes it (140, -140), and around the window's
            // center (160, 240) that gives (300, 100).
            const CGPoint expected = root.convertPointToWindow(p);
            const CGPoint got = window.pointForDesktopPosition(p.x * scale, p.y * scale);
            EXPECT_NEAR(expected.x, got.x, 1e-3f) << "orientation " << o << " at " << p.x << "," << p.y;
            EXPECT_NEAR(expected.y, got.y, 1e-3f) << "orientation " << o << " at " << p.x << "," << p.y;
        }
    }
    UIApplication::Destroy();
}

// A window wider than high (--screen-size W H with W > H) is already landscape: a landscape
// interface stands in it as it is, so the desktop window keeps the window's size and its
// positions are the window's points; the half turn of a portrait one still turns them.
TEST(RotationTest, ALandscapeWindowShowsALandscapeInterfaceAsItIs)
{
    EXPECT_TRUE(InterfaceTurnsAQuarter(3, CGSizeMake(320, 480)));
    // A square window counts as not wider than high, so a landscape interface still turns in it.
    EXPECT_TRUE(InterfaceTurnsAQuarter(4, CGSizeMake(480, 480)));
    EXPECT_FALSE(InterfaceTurnsAQuarter(3, CGSizeMake(480, 320)));
    EXPECT_FALSE(InterfaceTurnsAQuarter(4, CGSizeMake(480, 320)));
    EXPECT_FALSE(InterfaceTurnsAQuarter(1, CGSizeMake(320, 480)));
    EXPECT_FALSE(InterfaceTurnsAQuarter(2, CGSizeMake(320, 480)));

    Delegate delegate;
    UIApplication* app = UIApplication::Create(&delegate);
    UIWindow window(CGRectMake(0, 0, 480, 320));
    UIView root(CGRectMake(0, 0, 480, 320));
    Controller controller;
    controller.setView(&root);
    window.addSubview(&root);
    window.setRootViewController(&controller);
    window.makeKeyAndVisible();
    const float scale = UIScreen::mainScreen()->scale();
    // The device is portrait, so the mask alone drives the turns: both sides allowed gives 3, and
    // the second pass has to narrow it to the left side, because an allowed 3 would stay.
    controller.mask = UIInterfaceOrientationMaskLandscapeRight | UIInterfaceOrientationMaskLandscapeLeft;
    for (int o : {3, 4})
    {
        if (o == 4)
            controller.mask = UIInterfaceOrientationMaskLandscapeLeft;
        EXPECT_TRUE(UIViewController::attemptRotationToDeviceOrientation()) << o;
        EXPECT_EQ(o, app->statusBarOrientation());
        EXPECT_EQ(480.0f, root.bounds().size.width) << o;
        // In the upright window above, the frame was 320 wide here. In this one the view is not
        // turned, so bounds and frame agree.
        EXPECT_EQ(480.0f, root.frame().size.width) << o;
        int width = 0, height = 0;
        window.desktopSize(width, height);
        EXPECT_EQ(int(std::lround(480 * scale)), width) << o;
        EXPECT_EQ(int(std::lround(320 * scale)), height) << o;
        for (const CGPoint& p : {CGPointMake(0, 0), CGPointMake(100, 20), CGPointMake(470, 310)})
        {
            const CGPoint expected = root.convertPointToWindow(p);
            const CGPoint got = window.pointForDesktopPosition(p.x * scale, p.y * scale);
            EXPECT_NEAR(p.x, expected.x, 1e-3f) << o;
            EXPECT_NEAR(expected.x, got.x, 1e-3f) << "orientation " << o << " at " << p.x << "," << p.y;
            EXPECT_NEAR(expected.y, got.y, 1e-3f) << "orientation " << o << " at " << p.x << "," << p.y;
        }
    }
    // Only the status bar orientation is set and the root view is left alone, so the half turn
    // seen here comes from the window's own mapping: x = 480 - 100 = 380.
    app->setStatusBarOrientation(2);
    EXPECT_NEAR(480.0f - 100.0f, window.pointForDesktopPosition(100 * scale, 20 * scale).x, 1e-3f);
    app->setStatusBarOrientation(1);
    UIApplication::Destroy();
}
