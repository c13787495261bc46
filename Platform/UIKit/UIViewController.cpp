#include "Platform/UIKit/UIViewController.h"

#include "Platform/UIKit/DeviceFacts.h"
#include "Platform/UIKit/NumericCompare.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"

bool SystemVersionAtLeast(const char* version)
{
    return CompareStringsNumerically(UIDevice::currentDevice().systemVersion().c_str(), version) >= 0;
}

UIInterfaceOrientation UIViewController::interfaceOrientation() const
{
    UIApplication* app = UIApplication::sharedApplication();
    const int o = app ? app->statusBarOrientation() : 1;
    return (o >= 1 && o <= 4) ? (UIInterfaceOrientation)o : UIInterfaceOrientationPortrait;
}

bool UIViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return orientation == UIInterfaceOrientationPortrait;
}

unsigned UIViewController::supportedInterfaceOrientations()
{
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

bool UIViewController::attemptRotationToDeviceOrientation()
{
    UIApplication* app = UIApplication::sharedApplication();
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* controller = window ? window->rootViewController() : nullptr;
    const int target = UIDevice::currentDevice().orientation();
    if (!app || !controller || target < 1 || target > 4 || target == app->statusBarOrientation())
        return false;

    bool allowed;
    if (SystemVersionAtLeast("6.0"))
    {
        const unsigned appMask = app->delegate() ? app->delegate()->supportedInterfaceOrientationsForWindow(*app, window)
                                                 : (unsigned)UIInterfaceOrientationMaskAll;
        allowed = controller->shouldAutorotate() &&
                  (controller->supportedInterfaceOrientations() & appMask & (1u << target)) != 0;
    }
    else
        allowed = controller->shouldAutorotateToInterfaceOrientation(target);
    if (!allowed)
        return false;

    const int from = app->statusBarOrientation();
    controller->willRotateToInterfaceOrientation(target, 0.3);
    app->setStatusBarOrientation(target);
    // The system turns the root view to the new orientation inside the window.
    if (UIView* view = controller->view())
    {
        static const float kAngles[5] = {0.0f, 0.0f, 3.1415927f, 1.5707964f, -1.5707964f};
        const CGRect wb = window->bounds();
        const bool landscape = target == UIInterfaceOrientationLandscapeRight || target == UIInterfaceOrientationLandscapeLeft;
        view->setTransform(CGAffineTransformMakeRotation(kAngles[target]));
        view->setBounds(landscape ? CGRectMake(0, 0, wb.size.height, wb.size.width) : CGRectMake(0, 0, wb.size.width, wb.size.height));
        view->setCenter(CGPointMake(wb.size.width * 0.5f, wb.size.height * 0.5f));
        view->layoutIfNeeded();
    }
    controller->didRotateFromInterfaceOrientation(from);
    return true;
}
