/*
 * Drives the banner and interstitial delegates and the rotation observer against a pretend shell,
 * using FakeAdSource to play the ad network. The fixture installs an AdShellContext whose
 * callbacks read and write the current test's Shell through gShell, so a test changes the
 * orientation or screen height by setting a field and reads back the recorded pause calls. SetUp
 * must run before any ad event, and each test leaves its banners detached from the engine view,
 * which TearDown deletes.
 */
#include <gtest/gtest.h>

#include <vector>
#include "Classes/AdvertisingDelegates.h"
#include "Platform/UIKit/UIView.h"

namespace
{
    struct Shell
    {
        UIView* engineView = nullptr;
        // The argument of each pausePlayer call in order: true pauses, false resumes.
        std::vector<bool> pauses;
        // 1 and 2 are the portrait orientations, 3 and 4 the landscape ones.
        int orientation = 1;
        int heightPixels = 960;
        float scale = 2.0f;
    };
    // The context's callbacks capture nothing, so they find the running test's shell through this
    // pointer.
    Shell* gShell = nullptr;

    class AdvertisingTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_EngineView = new UIView(CGRectMake(0, 0, 320, 480));
            m_Shell.engineView = m_EngineView;
            gShell = &m_Shell;
            AdShellContext context;
            context.engineView = [] { return gShell->engineView; };
            context.pausePlayer = [](bool pause) { gShell->pauses.push_back(pause); };
            context.screenOrientation = [] { return gShell->orientation; };
            context.screenHeightPixels = [] { return gShell->heightPixels; };
            context.screenScale = [] { return gShell->scale; };
            // A shown status bar: 20 points high across the top in portrait.
            context.statusBarFrame = [] {
                // The bar's frame does not turn with the screen: in landscape its thickness is the
                // width. Taking the height there would put a top banner at y 480 instead of 20.
                return gShell->orientation >= 3 ? CGRectMake(0, 0, 20, 480) : CGRectMake(0, 0, 320, 20);
            };
            SetAdShellContext(&context);
        }
        void TearDown() override
        {
            // The context goes first, so that no callback can run with gShell already null or the
            // engine view deleted.
            SetAdShellContext(nullptr);
            gShell = nullptr;
            delete m_EngineView;
        }

        Shell m_Shell;
        UIView* m_EngineView = nullptr;
    };
}

TEST_F(AdvertisingTest, BannerLayoutForEachOrientation)
{
    struct Case
    {
        int layout;
        bool follows;
        int orientation;
        int heightPixels; // in that orientation
        float expectedX, expectedY, expectedWidth, expectedHeight;
    };
    // A bottom banner's y is the screen height in points minus the banner's height: 960 / 2 - 50 =
    // 430 in portrait. With the portrait size kept in landscape it is 320 - 50 = 270. At 961
    // pixels, a division without truncation would give 430.5.
    const Case cases[] = {
        // 640 x 960 pixels at scale 2: landscape height 640 / 2 = 320, minus the landscape 32.
        {kADBannerLayoutBottom, true, 3, 640, 0, 288, 480, 32},
        {kADBannerLayoutBottom, true, 4, 640, 0, 288, 480, 32},
        {kADBannerLayoutBottom, true, 1, 960, 0, 430, 320, 50},
        {kADBannerLayoutBottom, true, 2, 960, 0, 430, 320, 50},
        // Odd pixels truncate: 961 / 2 = 480.
        {kADBannerLayoutBottom, true, 1, 961, 0, 430, 320, 50},
        // Without following, the portrait size stays in landscape.
        {kADBannerLayoutBottom, false, 3, 640, 0, 270, 320, 50},
        // Under the status bar: its height in portrait, its width in landscape.
        {kADBannerLayoutTop, true, 1, 960, 0, 20, 320, 50},
        {kADBannerLayoutTop, true, 4, 640, 0, 20, 480, 32},
        // In place: the frame is left as it was.
        {kADBannerLayoutInPlace, false, 3, 640, 7, 9, 320, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " orientation " << c.orientation << " height " << c.heightPixels);
        ADBannerView banner;
        // An origin that no computed layout yields, so the in-place case shows that the frame was
        // not touched.
        banner.setFrame(CGRectMake(7, 9, 320, 50));
        iPhoneADBannerView record;
        record.view = &banner;
        record.sizeFollowsOrientation = c.follows;
        record.layout = c.layout;
        ADBannerViewObserver observer(&record);

        // The shell still has the old orientation here and gets the new values between the two
        // calls, as in a real rotation. The layout must therefore use what the shell answers in
        // orientationDidChange.
        observer.orientationWillChange();
        EXPECT_TRUE(banner.isHidden());
        m_Shell.orientation = c.orientation;
        m_Shell.heightPixels = c.heightPixels;
        observer.orientationDidChange();

        CGRect frame = banner.frame();
        EXPECT_FLOAT_EQ(frame.origin.x, c.expectedX);
        EXPECT_FLOAT_EQ(frame.origin.y, c.expectedY);
        EXPECT_FLOAT_EQ(frame.size.width, c.expectedWidth);
        EXPECT_FLOAT_EQ(frame.size.height, c.expectedHeight);
        EXPECT_FALSE(banner.isHidden());
    }
}

// The banner is hidden before the rotation begins, so the observer has to bring back the earlier
// state and not simply show the banner at the end.
TEST_F(AdvertisingTest, HiddenBannerStaysHiddenAfterRotation)
{
    ADBannerView banner;
    banner.setHidden(true);
    iPhoneADBannerView record;
    record.view = &banner;
    record.layout = kADBannerLayoutBottom;
    ADBannerViewObserver observer(&record);
    observer.orientationWillChange();
    observer.orientationDidChange();
    EXPECT_TRUE(banner.isHidden());
}

TEST_F(AdvertisingTest, BannerLoadsOnceIntoTheEngineViewAndKeepsTheLastError)
{
    iPhoneADBannerViewDelegate delegate;
    ADBannerView banner;
    banner.setDelegate(&delegate);
    EXPECT_EQ(delegate.error(), nullptr);

    FakeAdSource::FailAd(banner, {7, "No ad", ""});
    ASSERT_NE(delegate.error(), nullptr);
    EXPECT_EQ(delegate.error()->code, 7);
    EXPECT_EQ(delegate.error()->description, "No ad");
    EXPECT_EQ(delegate.error()->reason, "");
    // A second failure replaces the stored error, and the delivery further down clears it.
    FakeAdSource::FailAd(banner, {3, "Throttled", "Too many requests"});
    ASSERT_NE(delegate.error(), nullptr);
    EXPECT_EQ(delegate.error()->code, 3);
    EXPECT_EQ(delegate.error()->reason, "Too many requests");
    // Failures alone do not put the banner into a view; the first delivered ad does.
    EXPECT_EQ(banner.superview(), nullptr);

    FakeAdSource::DeliverAd(banner);
    EXPECT_EQ(delegate.error(), nullptr);
    EXPECT_EQ(banner.superview(), m_EngineView);
    ASSERT_EQ(m_EngineView->subviews().size(), 1u);

    // A new ad for a banner already in a view: not added again, not moved.
    UIView other(CGRectMake(0, 0, 10, 10));
    // Adding the banner to another view takes it out of the engine view, which is why that one is
    // expected to be empty below.
    other.addSubview(&banner);
    FakeAdSource::DeliverAd(banner);
    EXPECT_EQ(banner.superview(), &other);
    EXPECT_TRUE(m_EngineView->subviews().empty());
    // Detached by hand because the banner and the other view are locals that are destroyed one
    // after the other.
    banner.removeFromSuperview();
}

TEST_F(AdvertisingTest, BannerActionPausesOnlyInsideTheApplication)
{
    iPhoneADBannerViewDelegate delegate;
    ADBannerView banner;
    banner.setDelegate(&delegate);
    FakeAdSource::DeliverAd(banner);

    // The second argument tells whether the tap leaves the application. With false the player
    // pauses until the action finishes; with true no pause is recorded.
    EXPECT_TRUE(FakeAdSource::TapAd(banner, false));
    EXPECT_EQ(m_Shell.pauses, std::vector<bool>({true}));
    FakeAdSource::FinishAction(banner);
    EXPECT_EQ(m_Shell.pauses, std::vector<bool>({true, false}));

    // Cleared so that the check below sees only calls made by the second tap.
    m_Shell.pauses.clear();
    EXPECT_TRUE(FakeAdSource::TapAd(banner, true));
    EXPECT_TRUE(m_Shell.pauses.empty());
    // The banner dies at the end of this test, before TearDown deletes the engine view that holds
    // it.
    banner.removeFromSuperview();
}

// Unlike a banner, a tap that stays inside the application records no pause, and finishing the
// action records no resume. The single false comes from the unload, although no pause came before
// it.
TEST_F(AdvertisingTest, InterstitialNeverPausesAndResumesOnUnload)
{
    iPhoneADInterstitialAdDelegate delegate;
    ADInterstitialAd ad;
    ad.setDelegate(&delegate);

    FakeAdSource::FailAd(ad, {5, "Unavailable", "No inventory"});
    ASSERT_NE(delegate.error(), nullptr);
    EXPECT_EQ(delegate.error()->description, "Unavailable");
    FakeAdSource::DeliverAd(ad);
    EXPECT_EQ(delegate.error(), nullptr);

    EXPECT_TRUE(FakeAdSource::TapAd(ad, false));
    FakeAdSource::FinishAction(ad);
    EXPECT_TRUE(m_Shell.pauses.empty());
    FakeAdSource::UnloadAd(ad);
    EXPECT_EQ(m_Shell.pauses, std::vector<bool>({false}));
}
