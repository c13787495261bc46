/*
 * Turns the engine's orientation codes into bits, view transforms and view bounds, and answers a
 * controller's rotation questions from a requested code and a callback. InterfaceTurnsAQuarter is
 * consulted for both the transform and the bounds, so a view that is turned a quarter also gets
 * its width and height swapped. No state is kept here; AddRotationMethods writes only to the
 * struct it is given.
 */
#include "Classes/UI/OrientationSupport.h"

#include "Classes/ShellEnvironment.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"

int ConvertInterfaceOrientation(int interfaceOrientation, int* orientationBit)
{
    const int code = (interfaceOrientation >= 1 && interfaceOrientation <= 4) ? interfaceOrientation : 1;
    if (orientationBit)
        *orientationBit = 1 << (code - 1);
    return code;
}

int ClampOrientation(int code)
{
    return (code >= 1 && code <= 4) ? code : 1;
}

CGAffineTransform TransformForOrientation(int code)
{
    // A landscape screen shows a landscape interface as it is.
    if ((code == 3 || code == 4) && !InterfaceTurnsAQuarter(code, UIScreen::mainScreen()->bounds().size))
        return CGAffineTransformIdentity();
    switch (code)
    {
    case 2: return CGAffineTransformMakeRotation(3.1415927f);
    case 3: return CGAffineTransformMakeRotation(1.5707964f);
    case 4: return CGAffineTransformMakeRotation(-1.5707964f);
    default: return CGAffineTransformIdentity();
    }
}

CGRect BoundsForOrientation(int code)
{
    CGRect b = UIScreen::mainScreen()->bounds();
    if (InterfaceTurnsAQuarter(code, b.size))
        b = CGRectMake(b.origin.y, b.origin.x, b.size.height, b.size.width);
    return b;
}

void ApplyOrientationToView(UIView* view, int code)
{
    if (!view)
        return;
    view->setTransform(TransformForOrientation(code));
    // Bounds are in the view's own coordinates, so the transform set above does not distort them.
    // On a 320 x 568 screen code 3 gives a quarter turn and bounds of 568 x 320.
    view->setBounds(BoundsForOrientation(code));
}

bool RotationShouldAutorotateTo(int interfaceOrientation, int requested, OrientationAllowedFunction allowed)
{
    int bit = 0;
    const int code = ConvertInterfaceOrientation(interfaceOrientation, &bit);
    // Automatic rotation leaves the answer to the allowed bits, while a fixed request accepts its
    // own code alone. An orientation outside 1 to 4 has already become portrait, so 0 matches a
    // request of 1.
    if (requested == kOrientationAutoRotation)
        return allowed(bit);
    return code == requested;
}

unsigned RotationSupportedOrientations(int requested, OrientationAllowedFunction allowed)
{
    if (requested == kOrientationAutoRotation)
    {
        // The system's mask uses 1 << orientation and the engine's bit is 1 << (code - 1), so each
        // allowed bit is doubled: bit 4, code 3, adds 8.
        unsigned mask = 0;
        if (allowed(1)) mask += 2;
        if (allowed(2)) mask += 4;
        if (allowed(4)) mask += 8;
        if (allowed(8)) mask += 16;
        return mask;
    }
    if (requested >= 1 && requested <= 4)
        return 1u << requested;
    // Any other request falls back to portrait, 1 << 1.
    return 2;
}

bool RotationShouldAutorotate(int requested)
{
    return requested == kOrientationAutoRotation;
}

void AddRotationMethods(RotationMethods& classMethods)
{
    classMethods.added = true;
    classMethods.shouldAutorotateToAdded = !ios60OrLater;
}
