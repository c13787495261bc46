/*
 * Checks the orientation helpers, the rotation methods added to the default view controller, and
 * the passing of rotation events to the engine view. Three numberings meet here: interface
 * orientations 1 to 4, the allowed bit 1 << (orientation - 1), and the supported mask bit 1 <<
 * orientation. The allowed bits, the version flags and the controller's method table are shared
 * state, which the tests set before each check that depends on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/ShellEnvironment.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/ViewControllers.h"
#include "Classes/VireoView.h"
#include "Platform/UIKit/NSNotificationCenter.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"

namespace
{
// Allowed is handed over as a function that receives only the bit, so the row's allowed set has to
// reach it through this variable.
unsigned s_AllowedBits = 0;
bool Allowed(int bit)
{
    return (s_AllowedBits & unsigned(bit)) != 0;
}
} // namespace

TEST(OrientationTest, ConversionClampTransformAndBounds)
{
    // Inputs outside 1 to 4, here 0, 5 and -1, come out as portrait in each of the results.
    struct Case
    {
        int in, code, bit, clamped;
        float a, b; // rotation of the transform: cos, sin
        float boundsW;
    };
    // Main screen 320 x 480 points.
    const Case cases[] = {
        {0, 1, 1, 1, 1, 0, 320},  {1, 1, 1, 1, 1, 0, 320},  {2, 2, 2, 2, -1, 0, 320},
        {3, 3, 4, 3, 0, 1, 480},  {4, 4, 8, 4, 0, -1, 480}, {5, 1, 1, 1, 1, 0, 320},
        {-1, 1, 1, 1, 1, 0, 320},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        int bit = 0;
        EXPECT_EQ(c.code, ConvertInterfaceOrientation(c.in, &bit));
        EXPECT_EQ(c.bit, bit);
        EXPECT_EQ(c.clamped, ClampOrientation(c.in));
        const CGAffineTransform t = TransformForOrientation(c.in);
        // The sine and cosine of a quarter turn are not exact in floating point, hence the
        // tolerance.
        EXPECT_NEAR(c.a, t.a, 1e-6f);
        EXPECT_NEAR(c.b, t.b, 1e-6f);
        EXPECT_EQ(c.boundsW, BoundsForOrientation(c.in).size.width);
        // The two sides add up to 320 + 480 = 800, so the height is whichever side the width is
        // not.
        EXPECT_EQ(800.0f - c.boundsW, BoundsForOrientation(c.in).size.height);
    }

    UIView view(CGRectMake(0, 0, 320, 480));
    ApplyOrientationToView(&view, 4);
    EXPECT_EQ(480.0f, view.bounds().size.width);
    // The content is laid out 480 wide, but turned by a quarter it takes up 320 across in its
    // parent.
    EXPECT_EQ(320.0f, view.frame().size.width); // still covers the portrait screen
}

TEST(OrientationTest, RotationAnswersFollowTheRequestedOrientationAndAllowedBits)
{
    struct Case
    {
        int requested;
        unsigned allowedBits;
        unsigned mask;
        bool autorotate;
        std::vector<int> rotatesTo; // interface orientations 1..4 answered YES
    };
    // A fixed request from 1 to 4 ignores the allowed bits; only 5 consults them. Allowed 1 | 8
    // means orientations 1 and 4, which gives the mask 2 + 16 = 18. With nothing allowed, 5 still
    // autorotates but has no orientation to turn to.
    const Case cases[] = {
        {3, 15, 8, false, {3}},           // landscape left fixed, whatever is allowed
        {5, 1 | 8, 18, true, {1, 4}},     // automatic with portrait and landscape right
        {5, 15, 30, true, {1, 2, 3, 4}},
        {5, 0, 0, true, {}},
        {1, 0, 2, false, {1}},
        {2, 0, 4, false, {2}},
        {4, 0, 16, false, {4}},
        {0, 15, 2, false, {}},            // outside 1..5
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        s_AllowedBits = c.allowedBits;
        EXPECT_EQ(c.mask, RotationSupportedOrientations(c.requested, Allowed));
        EXPECT_EQ(c.autorotate, RotationShouldAutorotate(c.requested));
        std::vector<int> yes;
        for (int o = 1; o <= 4; ++o)
            if (RotationShouldAutorotateTo(o, c.requested, Allowed))
                yes.push_back(o);
        EXPECT_EQ(c.rotatesTo, yes);
    }
    // An unknown interface orientation is asked as portrait.
    s_AllowedBits = 1;
    // Orientation 9 counts as portrait: allowed under the automatic request, but refused below
    // where 3 is fixed.
    EXPECT_TRUE(RotationShouldAutorotateTo(9, 5, Allowed));
    EXPECT_FALSE(RotationShouldAutorotateTo(9, 3, Allowed));
}

TEST(OrientationTest, AddedRotationMethodsReplaceTheSystemAnswers)
{
    RotationMethods& methods = VireoDefaultViewController::ClassRotationMethods();
    // The table belongs to the class, so a change reaches all its controllers, and it is put back
    // at the end. The empty table set next makes the controller give the base class's answers.
    const RotationMethods saved = methods;
    methods = RotationMethods();
    VireoDefaultViewController controller;
    EXPECT_EQ(UIViewController().supportedInterfaceOrientations(), controller.supportedInterfaceOrientations());
    EXPECT_TRUE(controller.shouldAutorotate());

    SetSystemVersionFlags("5.1");
    AddRotationMethods(methods);
    EXPECT_TRUE(methods.shouldAutorotateToAdded);
    SetSystemVersionFlags("7.0");
    // Runs on the table already filled for 5.1, so it must clear the older method's flag and not
    // merely leave it unset. The version also ends at 7.0 for the tests that follow.
    AddRotationMethods(methods);
    EXPECT_FALSE(methods.shouldAutorotateToAdded); // the system no longer asks it
    // No screen manager here: nothing requested, so portrait only and no autorotation.
    EXPECT_EQ(2u, controller.supportedInterfaceOrientations());
    EXPECT_FALSE(controller.shouldAutorotate());
    methods = saved;
}

TEST(ViewControllerTest, RotationReachesTheEngineViewBetweenTheNotifications)
{
    std::vector<std::string> seen;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    VireoDefaultViewController controller;
    // The observers write to a local list through a reference, so they are removed below before
    // that list goes away.
    const int a = center.addObserver(kVireoViewWillRotate, &controller, [&](const NSNotification&) {
        seen.push_back("will");
    });
    const int b = center.addObserver(kVireoViewDidRotate, &controller, [&](const NSNotification&) {
        seen.push_back("did");
        EXPECT_FALSE(UIView::areAnimationsEnabled()); // turned back on after the engine view
    });

    VireoView view(UIScreen::mainScreen()->bounds());
    controller.setView(&view);
    controller.assignVireoView(&view);
    // Turned off by hand so that the check after the rotation can show the controller turning them
    // on again.
    UIView::setAnimationsEnabled(false);
    controller.willRotateToInterfaceOrientation(7, 0.3); // unknown: portrait
    EXPECT_EQ(1, view.contentOrientation());
    controller.willRotateToInterfaceOrientation(3, 0.3);
    EXPECT_EQ(3, view.contentOrientation());
    controller.didRotateFromInterfaceOrientation(1);
    EXPECT_TRUE(UIView::areAnimationsEnabled());
    // Two will-rotate calls and one did-rotate give one notification each.
    EXPECT_EQ((std::vector<std::string>{"will", "will", "did"}), seen);

    center.removeObserver(a);
    center.removeObserver(b);
}
