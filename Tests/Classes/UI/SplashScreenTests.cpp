/*
 * Checks how the launch image is chosen and shown, and how the activity indicator comes and goes.
 * The first two tests call the naming and list functions directly, with no window; the fixture
 * tests fill a temporary bundle folder, point the main bundle at it and drive the show and hide
 * calls. The splash, its controller and the indicator are reached through global Instance
 * accessors, and the idiom, screen scale and bundle path are process-wide as well, so TearDown
 * puts them back for later tests. Idiom, images and information list have to be in place before
 * ShowSplashScreen, which picks the image from them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/ShellEnvironment.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/ScreenScale.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

TEST(SplashImageTest, NameForDeviceOrientationAndScreen)
{
    SplashOrientationFlags portraitOnly, landscapeOnly, both, none;
    portraitOnly.portrait = true;
    landscapeOnly.landscapeLeft = true;
    // One flag from each family, so the orientation code has to decide: with this set, code 4
    // gives the landscape name and code 2 the portrait one.
    both.portraitUpsideDown = both.landscapeRight = true;
    struct Case
    {
        bool iPad;
        // The interface orientation number. It gives way to the flags when they allow one family
        // alone: code 3 with portraitOnly still yields Default-Portrait@2x.
        int code;
        const SplashOrientationFlags* flags;
        // The height is matched before scaling, so a phone of height 568 gets -568h at scale 1 and
        // at scale 2 alike; the @2x suffix is added last.
        float height, scale;
        const char* name;
    };
    // With no direction flag set, an iPad falls back to the landscape name, even for code 1.
    const Case cases[] = {
        {false, 1, &portraitOnly, 480, 1, "Default"},
        {false, 3, &landscapeOnly, 480, 2, "Default@2x"}, // phones have no orientation images
        {false, 1, &portraitOnly, 568, 2, "Default-568h@2x"},
        {false, 1, &portraitOnly, 568, 1, "Default-568h"},
        {true, 1, &landscapeOnly, 1024, 1, "Default-Landscape"},
        {true, 3, &portraitOnly, 1024, 2, "Default-Portrait@2x"},
        {true, 4, &both, 1024, 1, "Default-Landscape"},
        {true, 2, &both, 1024, 2, "Default-Portrait@2x"},
        {true, 1, &none, 1024, 1, "Default-Landscape"},
        {true, 1, &portraitOnly, 568, 1, "Default-Portrait"}, // the 568 rule is for phones
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, SplashImageName(c.iPad, c.code, *c.flags, c.height, c.scale)) << c.name;
}

TEST(SplashImageTest, FlagsFromTheSupportedOrientationsList)
{
    // The entries are not in field order, and the unknown one sets no direction and does not
    // disturb its neighbours. Two known entries make multipleOrientations true; the one-entry list
    // below leaves it false.
    const SplashOrientationFlags f = SplashOrientationFlagsFromList(
        {"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationPortraitUpsideDown", "Bogus"});
    EXPECT_TRUE(f.multipleOrientations);
    EXPECT_FALSE(f.portrait);
    EXPECT_TRUE(f.portraitUpsideDown);
    EXPECT_TRUE(f.landscapeRight);
    EXPECT_FALSE(f.landscapeLeft);
    EXPECT_FALSE(SplashOrientationFlagsFromList({"UIInterfaceOrientationPortrait"}).multipleOrientations);
}

namespace
{
// A bundle folder with launch images (PNG headers are all the splash reads) and an
// information list; the main bundle points at it for the test.
class SplashFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer;
        // afterwards the same string holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "vireo-splash-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
        folder = pattern;
        oldBundle = GetMainBundlePath();
        SetMainBundlePath(folder);
        SetSystemVersionFlags("7.0");
    }
    void TearDown() override
    {
        // The window is a member and outlives TearDown, so both can still be taken off it here.
        // This also covers tests that end with a splash showing, as the iPad one does.
        HideActivityIndicator();
        HideSplashScreen();
        SetMainBundlePath(oldBundle);
        // Reloaded after the path is back, so that the list is read from the restored bundle and
        // not from the temporary folder.
        NSBundle::mainBundle().ReloadInfo();
        UIDevice::currentDevice().ClearUserInterfaceIdiom();
        SetMainScreenScale(1.0f);
        std::filesystem::remove_all(folder);
    }
    void Png(const std::string& name, unsigned w, unsigned h)
    {
        // Width and height go in high byte first, with their upper 16 bits fixed at zero: 1024 is
        // written as 0, 0, 4, 0. Sizes must therefore stay below 65536.
        const unsigned char head[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, (unsigned char)(w >> 8), (unsigned char)w,
                                        0, 0, (unsigned char)(h >> 8), (unsigned char)h};
        std::ofstream(folder + "/" + name + ".png", std::ios::binary).write((const char*)head, sizeof(head));
    }
    void Info(const std::string& text)
    {
        std::ofstream(folder + "/Info.txt") << text;
        // The stream above was a temporary and has already closed the file, so the reload sees the
        // whole text.
        NSBundle::mainBundle().ReloadInfo();
    }

    std::string folder, oldBundle;
    UIWindow window{CGRectMake(0, 0, 320, 480)};
};
} // namespace

TEST_F(SplashFixture, PhoneSplashCoversTheWindowUntilHidden)
{
    UIDevice::currentDevice().SetUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
    Png("Default", 320, 480);
    Info("UISupportedInterfaceOrientations = UIInterfaceOrientationPortrait\n");

    ShowSplashScreen(&window);
    SplashScreen* splash = SplashScreen::Instance();
    SplashScreenController* controller = SplashScreenController::Instance();
    ASSERT_NE(nullptr, splash);
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(splash, window.subviews().back());
    EXPECT_EQ(controller, window.rootViewController());
    EXPECT_EQ(splash, controller->view());
    ASSERT_NE(nullptr, splash->image());
    EXPECT_EQ(folder + "/Default.png", splash->image()->path());
    EXPECT_EQ(480.0f, splash->image()->size().height);
    EXPECT_EQ(1, splash->splashImageOrient());
    // One supported orientation: the splash never autorotates.
    EXPECT_FALSE(controller->shouldAutorotate());
    // The mask has one bit for each orientation number: portrait is 1, and 1 << 1 is 2.
    EXPECT_EQ(2u, controller->supportedInterfaceOrientations());

    // A missing image leaves the splash empty.
    SetMainScreenScale(2.0f);
    // At scale 2 the name becomes Default@2x, for which no file was written. The image loaded
    // earlier is dropped, not kept.
    splash->updateOrientation(1);
    EXPECT_EQ(nullptr, splash->image());

    // Hiding undoes the view and the root controller together, and the local splash and controller
    // pointers must not be used after it.
    HideSplashScreen();
    EXPECT_EQ(nullptr, SplashScreen::Instance());
    EXPECT_EQ(nullptr, SplashScreenController::Instance());
    EXPECT_TRUE(window.subviews().empty());
    EXPECT_EQ(nullptr, window.rootViewController());
}

TEST_F(SplashFixture, PadSplashFollowsTheOrientationAndTheSupportedList)
{
    UIDevice::currentDevice().SetUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    Png("Default-Landscape", 1024, 768);
    Png("Default-Portrait", 768, 1024);
    Info("UISupportedInterfaceOrientations = UIInterfaceOrientationLandscapeLeft, UIInterfaceOrientationLandscapeRight\n");

    ShowSplashScreen(&window); // the interface is portrait, but only landscape is supported
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(nullptr, splash->image());
    EXPECT_EQ(folder + "/Default-Landscape.png", splash->image()->path());
    EXPECT_EQ(int(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight), splash->autoresizingMask());
    EXPECT_TRUE(SplashScreenController::Instance()->shouldAutorotate());
    // The landscape orientations are numbers 3 and 4, so the mask is 1 << 3 plus 1 << 4.
    EXPECT_EQ(8u + 16u, SplashScreenController::Instance()->supportedInterfaceOrientations());

    Info("UISupportedInterfaceOrientations = UIInterfaceOrientationPortrait\n");
    ShowSplashScreen(&window);
    // Fetched again because the second show replaced the splash the old pointer referred to.
    splash = SplashScreen::Instance();
    // Orientation 3 is a landscape, but the list now allows portrait alone: the portrait image
    // stays, while splashImageOrient still records the 3 that was asked for.
    SplashScreenController::Instance()->willRotateToInterfaceOrientation(3, 0.3);
    EXPECT_EQ(folder + "/Default-Portrait.png", splash->image()->path());
    EXPECT_EQ(3, splash->splashImageOrient());
    EXPECT_EQ(1u, window.subviews().size()); // the second splash replaced the first
}

TEST_F(SplashFixture, ActivityIndicatorShowsOnceCentredAndOnlyForAStyle)
{
    // A local is destroyed before TearDown runs, so the test has to take the indicator off this
    // view itself.
    UIView parent(CGRectMake(0, 0, 320, 480));
    // A negative style means that no indicator is wanted, and nothing is created.
    ShowActivityIndicator(&parent, -1);
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());

    ShowActivityIndicator(&parent, 0);
    ActivityIndicator* first = ActivityIndicator::Instance();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->isAnimating());
    EXPECT_EQ(&parent, first->superview());
    EXPECT_EQ(160.0f, first->center().x);
    EXPECT_EQ(240.0f, first->center().y);

    // While an indicator exists a further show is ignored, its style included: the instance stays
    // the same and keeps style 0.
    ShowActivityIndicator(&parent, 2);
    EXPECT_EQ(first, ActivityIndicator::Instance());
    EXPECT_EQ(0, ActivityIndicator::Instance()->activityIndicatorViewStyle());

    HideActivityIndicator();
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());
    EXPECT_TRUE(parent.subviews().empty());
    HideActivityIndicator(); // nothing left to hide
}
