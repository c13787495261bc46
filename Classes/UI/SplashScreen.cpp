/*
 * Shows the launch image in a window and takes it down again, with one view and one controller
 * held in file-level pointers. ShowSplashScreen makes the controller, whose create reads the
 * supported orientations, builds the view and loads the image that fits the device and
 * orientation. While the splash shows, the controller's rotation answers come from those same
 * flags. An iPad swaps the image before a rotation, whereas a phone keeps its image and has its
 * view put back to portrait afterwards. HideSplashScreen removes the view first and the controller
 * after it.
 */
#include "Classes/UI/SplashScreen.h"

#include <algorithm>

#include "Classes/ShellEnvironment.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

namespace
{
SplashScreen* s_Splash = nullptr;
SplashScreenController* s_Controller = nullptr;
SplashOrientationFlags s_Flags;
// Switches on the controller's own answer in shouldAutorotateToInterfaceOrientation. Hiding the
// splash does not clear it.
bool s_SplashRotationAdded = false;
} // namespace

bool IsPadInterface()
{
    // The idiom is read only after the device says it answers the question; one that does not
    // counts as a phone.
    UIDevice& device = UIDevice::currentDevice();
    return device.respondsToUserInterfaceIdiom() && device.userInterfaceIdiom() != UIUserInterfaceIdiomPhone;
}

SplashOrientationFlags SplashOrientationFlagsFromList(const std::vector<std::string>& list)
{
    auto has = [&](const char* name) { return std::find(list.begin(), list.end(), name) != list.end(); };
    SplashOrientationFlags flags;
    // This counts list entries, not recognised names, so two landscape entries are enough to set
    // it.
    flags.multipleOrientations = list.size() > 1;
    flags.portrait = has("UIInterfaceOrientationPortrait");
    flags.portraitUpsideDown = has("UIInterfaceOrientationPortraitUpsideDown");
    flags.landscapeRight = has("UIInterfaceOrientationLandscapeRight");
    flags.landscapeLeft = has("UIInterfaceOrientationLandscapeLeft");
    return flags;
}

const SplashOrientationFlags& GetSplashOrientationFlags()
{
    return s_Flags;
}

std::string SplashImageName(bool iPad, int code, const SplashOrientationFlags& flags, float screenHeightPoints,
                            float screenScale)
{
    const char* orientSuffix = "";
    if (iPad)
    {
        const bool portraitSupported = flags.portrait || flags.portraitUpsideDown;
        const bool landscapeSupported = flags.landscapeRight || flags.landscapeLeft;
        const bool landscapeCode = code == 3 || code == 4;
        // Portrait is chosen when it is supported, unless the code is landscape and landscape is
        // supported too. A portrait-only list with code 3 gives "-Portrait", and with both kinds
        // supported code 3 gives "-Landscape". An empty list also ends at "-Landscape".
        orientSuffix = portraitSupported && (!landscapeCode || !landscapeSupported) ? "-Portrait" : "-Landscape";
    }
    else if (screenHeightPoints == 568.0f)
        orientSuffix = "-568h";
    const char* scaleSuffix = screenScale > 1.0f ? "@2x" : "";
    // The orientation or height part comes before the scale part: a phone 568 points high at scale
    // 2 gives "Default-568h@2x".
    return std::string("Default") + orientSuffix + scaleSuffix;
}

SplashScreen::SplashScreen(const CGRect& frame) : UIImageView(frame)
{
}

SplashScreen* SplashScreen::Instance()
{
    return s_Splash;
}

void SplashScreen::unloadImage()
{
    setImage(nullptr);
}

void SplashScreen::updateOrientation(int code)
{
    UIScreen* screen = UIScreen::mainScreen();
    const std::string name =
        SplashImageName(IsPadInterface(), code, s_Flags, screen->bounds().size.height, screen->scale());
    const std::string path = NSBundle::mainBundle().pathForResource(name, "png");
    // Dropping the old image first means this view does not hold two full-screen images while the
    // new one loads.
    unloadImage();
    setImage(UIImage::imageWithContentsOfFile(path));
    m_SplashImageOrient = code;
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_Controller;
}

void SplashScreenController::create(UIWindow* window)
{
    // The flags must be filled before updateOrientation runs below, because the image name depends
    // on them.
    s_Flags = SplashOrientationFlagsFromList(NSBundle::mainBundle().infoList("UISupportedInterfaceOrientations"));

    UIScreen* screen = UIScreen::mainScreen();
    delete s_Splash;
    s_Splash = new SplashScreen(screen->bounds());
    s_Splash->setContentScaleFactor(screen->scale());
    const bool iPad = IsPadInterface();
    if (iPad)
    {
        s_Splash->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        s_Splash->setAutoresizesSubviews(true);
    }

    setView(s_Splash);
    setWantsFullScreenLayout(true);
    if (window)
    {
        window->addSubview(s_Splash);
        window->setRootViewController(this);
        window->bringSubviewToFront(s_Splash);
    }

    const int code = ConvertInterfaceOrientation(interfaceOrientation());
    s_Splash->updateOrientation(code);
    // Code 1 gives the identity transform and the unswapped screen bounds, so on a phone the view
    // stays portrait whatever the interface orientation is. An iPad view is turned to match the
    // image just chosen.
    ApplyOrientationToView(s_Splash, iPad ? code : 1);
}

void SplashScreenController::willRotateToInterfaceOrientation(int orientation, double)
{
    // Only an iPad has separate portrait and landscape images, so a phone has nothing to reload
    // here.
    if (IsPadInterface() && s_Splash)
        s_Splash->updateOrientation(ConvertInterfaceOrientation(orientation));
}

void SplashScreenController::didRotateFromInterfaceOrientation(int)
{
    // The rotation may have altered the view's transform and bounds, so the phone's portrait
    // layout is applied again once it is over.
    if (!IsPadInterface() && s_Splash)
        ApplyOrientationToView(s_Splash, 1);
}

bool SplashScreenController::shouldAutorotate()
{
    return s_Flags.multipleOrientations;
}

unsigned SplashScreenController::supportedInterfaceOrientations()
{
    // Bits are 1 << the system's interface orientation. The system numbers landscape right 3 and
    // landscape left 4, hence 8 and 16, although the engine's codes name 3 and 4 the other way
    // round.
    unsigned mask = 0;
    if (s_Flags.portrait) mask += 2;
    if (s_Flags.portraitUpsideDown) mask += 4;
    if (s_Flags.landscapeRight) mask += 8;
    if (s_Flags.landscapeLeft) mask += 16;
    return mask;
}

bool SplashScreenController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    if (!s_SplashRotationAdded)
        return UIViewController::shouldAutorotateToInterfaceOrientation(orientation);
    switch (orientation)
    {
    case 1: return s_Flags.portrait;
    case 2: return s_Flags.portraitUpsideDown;
    case 3: return s_Flags.landscapeRight;
    case 4: return s_Flags.landscapeLeft;
    default: return false;
    }
}

void ShowSplashScreen(UIWindow* window)
{
    if (!s_SplashRotationAdded && !ios60OrLater)
        s_SplashRotationAdded = true;
    delete s_Controller;
    s_Controller = new SplashScreenController();
    s_Controller->create(window);
}

void HideSplashScreen()
{
    // The window has to be fetched before removeFromSuperview, since a detached view no longer has
    // one and the root controller check below needs it.
    UIWindow* window = s_Splash ? s_Splash->window() : nullptr;
    if (s_Splash)
    {
        s_Splash->removeFromSuperview();
        s_Splash->unloadImage();
        delete s_Splash;
        s_Splash = nullptr;
    }
    if (s_Controller)
    {
        // The window must not keep a controller that is gone.
        if (window && window->rootViewController() == s_Controller)
            window->setRootViewController(nullptr);
        delete s_Controller;
        s_Controller = nullptr;
    }
}
