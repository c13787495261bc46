/*
 * Decides whether the interface may turn to the device's orientation, and turns the root view when
 * it may. The default answers come first; AllowsRotationTo puts them together according to the
 * system version, and attemptRotationToDeviceOrientation uses it to pick a target. The turn itself
 * runs in a fixed order: willRotate, status bar orientation, view geometry and layout, didRotate.
 * A controller gets both calls or neither.
 */
#include "Platform/UIKit/UIViewController.h"

#include "Platform/UIKit/DeviceFacts.h"
#include "Platform/UIKit/NumericCompare.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"

bool SystemVersionAtLeast(const char* version)
{
    // Compared as numbers, because as plain text "10.0" would sort before "6.0".
    return CompareStringsNumerically(UIDevice::currentDevice().systemVersion().c_str(), version) >= 0;
}

UIInterfaceOrientation UIViewController::interfaceOrientation() const
{
    UIApplication* app = UIApplication::sharedApplication();
    // Without an application, or with a value outside 1 to 4, the answer is portrait.
    const int o = app ? app->statusBarOrientation() : 1;
    return (o >= 1 && o <= 4) ? (UIInterfaceOrientation)o : UIInterfaceOrientationPortrait;
}

bool UIViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return orientation == UIInterfaceOrientationPortrait;
}

unsigned UIViewController::supportedInterfaceOrientations()
{
    // 30 without bit 2 (value 4) leaves 26: portrait and both landscapes.
    return UIInterfaceOrientationMaskAll & ~UIInterfaceOrientationMaskPortraitUpsideDown;
}

bool UIViewController::shouldAutorotate()
{
    return true;
}

void UIViewController::willRotateToInterfaceOrientation(int, double)
{
}

void UIViewController::didRotateFromInterfaceOrientation(int)
{
}

namespace
{
    // Whether the controller lets the interface turn to the orientation (1 to 4).
    bool AllowsRotationTo(UIApplication& app, UIWindow* window, UIViewController& controller, int orientation)
    {
        if (SystemVersionAtLeast("6.0"))
        {
            // From 6.0 on, the application and the controller must both allow the orientation;
            // without a delegate the controller's mask alone decides.
            const unsigned appMask = app.delegate() ? app.delegate()->supportedInterfaceOrientationsForWindow(app, window)
                                                    : (unsigned)UIInterfaceOrientationMaskAll;
            // Orientation 3 tests bit 1 << 3, which is 8.
            return controller.shouldAutorotate() &&
                   (controller.supportedInterfaceOrientations() & appMask & (1u << orientation)) != 0;
        }
        // Older systems ask about one orientation at a time, and the application's mask plays no
        // part.
        return controller.shouldAutorotateToInterfaceOrientation(orientation);
    }
}

bool UIViewController::attemptRotationToDeviceOrientation()
{
    UIApplication* app = UIApplication::sharedApplication();
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* controller = window ? window->rootViewController() : nullptr;
    if (!app || !controller)
        return false;
    const int device = UIDevice::currentDevice().orientation();
    const int current = app->statusBarOrientation();
    // The device's orientation when the controller allows it. Otherwise the interface stays,
    // unless the controller no longer allows the orientation it shows: then it turns to the
    // first one the controller allows, in the system's order.
    int target = 0;
    // Unknown (0), face up (5) and face down (6) name no interface orientation, so they leave the
    // interface alone if its current one is still allowed.
    if (device >= 1 && device <= 4 && AllowsRotationTo(*app, window, *controller, device))
        target = device;
    else if (!AllowsRotationTo(*app, window, *controller, current))
        for (int o = 1; o <= 4 && target == 0; ++o)
            target = AllowsRotationTo(*app, window, *controller, o) ? o : 0;
    // Zero means that nothing else is allowed or that the current orientation may stay.
    if (target == 0 || target == current)
        return false;

    // Read before setStatusBarOrientation, since didRotate has to be given the old orientation.
    const int from = app->statusBarOrientation();
    controller->willRotateToInterfaceOrientation(target, 0.3);
    app->setStatusBarOrientation(target);
    // The system turns the root view to the new orientation inside the window.
    if (UIView* view = controller->view())
    {
        // Indexed by interface orientation in radians: upside down is a half turn, 3 and 4 are
        // opposite quarter turns, and entry 0 is a filler.
        static const float kAngles[5] = {0.0f, 0.0f, 3.1415927f, 1.5707964f, -1.5707964f};
        const CGRect wb = window->bounds();
        // A landscape window shows a landscape interface as it is.
        const bool turned = InterfaceTurnsAQuarter(target, wb.size);
        const bool landscape = target == UIInterfaceOrientationLandscapeRight || target == UIInterfaceOrientationLandscapeLeft;
        view->setTransform(CGAffineTransformMakeRotation(landscape && !turned ? 0.0f : kAngles[target]));
        // In a 320 x 480 window, orientation 3 gives bounds of 480 x 320; turned a quarter about
        // the window's center, they cover it exactly.
        view->setBounds(turned ? CGRectMake(0, 0, wb.size.height, wb.size.width) : CGRectMake(0, 0, wb.size.width, wb.size.height));
        view->setCenter(CGPointMake(wb.size.width * 0.5f, wb.size.height * 0.5f));
        // Laid out before didRotate, so the controller finds its views at their new sizes there.
        view->layoutIfNeeded();
    }
    controller->didRotateFromInterfaceOrientation(from);
    return true;
}
