/*
 * Passes interface rotations on to the engine view and to notification observers, and gives the
 * game and movie controllers their rotation answers. The answers come from one macro expanded for
 * both classes: each class has its own RotationMethods flags, and until these are set the base
 * class answers. Once they are set, the requested orientation and the allowed bits decide, through
 * the rules in OrientationSupport. The movie controller sets its flags in Initialize, which
 * therefore has to run before its answers follow the game.
 */
#include "Classes/UI/ViewControllers.h"

#include "Classes/VireoAppController.h"
#include "Classes/VireoView.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Platform/UIKit/NSNotificationCenter.h"
#include "Platform/UIKit/UIView.h"

const char* const kVireoViewWillRotate = "kVireoViewWillRotate";
const char* const kVireoViewDidRotate = "kVireoViewDidRotate";

void VireoViewControllerBase::willRotateToInterfaceOrientation(int orientation, double)
{
    // The animation switch is global to UIView. It is off during the rotation unless the system's
    // autorotation is in use, and didRotateFromInterfaceOrientation must turn it on again or later
    // animations would stay disabled.
    UIView::setAnimationsEnabled(GetUseOSAutorotation());
    // The engine view learns of the coming orientation before the observers do, so an observer
    // that queries the view finds it already informed.
    if (_vireoView)
        _vireoView->willRotateTo(ConvertInterfaceOrientation(orientation));
    NSNotificationCenter::defaultCenter().postNotificationName(kVireoViewWillRotate, this);
}

void VireoViewControllerBase::didRotateFromInterfaceOrientation(int)
{
    // Here the order is reversed: observers run first, then the layout, and the engine view comes
    // last so that its didRotate sees the subviews already laid out.
    NSNotificationCenter::defaultCenter().postNotificationName(kVireoViewDidRotate, this);
    if (view())
        view()->layoutSubviews();
    if (_vireoView)
        _vireoView->didRotate();
    UIView::setAnimationsEnabled(true);
}

// Without the added methods a class answers as the system's controller does.
#define VIREO_ROTATION_ANSWERS(Class, Base)                                                        \
    bool Class::shouldAutorotateToInterfaceOrientation(int orientation)                          \
    {                                                                                            \
        if (!ClassRotationMethods().shouldAutorotateToAdded)                                     \
            return Base::shouldAutorotateToInterfaceOrientation(orientation);                    \
        return RotationShouldAutorotateTo(orientation, GetRequestedOrientation(), IsOrientationAllowed); \
    }                                                                                            \
    unsigned Class::supportedInterfaceOrientations()                                             \
    {                                                                                            \
        if (!ClassRotationMethods().added)                                                       \
            return Base::supportedInterfaceOrientations();                                       \
        return RotationSupportedOrientations(GetRequestedOrientation(), IsOrientationAllowed);   \
    }                                                                                            \
    bool Class::shouldAutorotate()                                                               \
    {                                                                                            \
        if (!ClassRotationMethods().added)                                                       \
            return Base::shouldAutorotate();                                                     \
        return RotationShouldAutorotate(GetRequestedOrientation());                              \
    }                                                                                            \
    RotationMethods& Class::ClassRotationMethods()                                               \
    {                                                                                            \
        static RotationMethods methods;                                                          \
        return methods;                                                                          \
    }

// The second argument is the class that answers while the flags are unset. The flags are a static
// inside each expansion's ClassRotationMethods, so adding the methods to one controller class
// leaves the other unchanged.
VIREO_ROTATION_ANSWERS(VireoDefaultViewController, VireoViewControllerBase)
VIREO_ROTATION_ANSWERS(VireoVideoViewController, UIViewController)

void VireoVideoViewController::Initialize()
{
    // The guard makes repeated calls harmless to flags that are already set.
    if (!ClassRotationMethods().added)
        AddRotationMethods(ClassRotationMethods());
}

void VireoVideoViewController::didRotateFromInterfaceOrientation(int)
{
    // The callback's argument is the orientation being left, so the new one is read from the
    // controller itself.
    requestForcedOrientation(ConvertInterfaceOrientation(interfaceOrientation()));
}

void VireoVideoViewController::viewDidDisappear(bool)
{
    PausePlayer(false);
}
