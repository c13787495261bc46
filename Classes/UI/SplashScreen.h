#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIViewController.h"

class UIWindow;

// The launch image covering the window until the engine's first frame.
class SplashScreen : public UIImageView
{
public:
    explicit SplashScreen(const CGRect& frame);

    void unloadImage();
    // Loads the launch image for the orientation code; a missing file shows no image.
    void updateOrientation(int code);
    int splashImageOrient() const { return m_SplashImageOrient; }

    static SplashScreen* Instance();

private:
    int m_SplashImageOrient = 0;
};

// What the information list says about the supported orientations.
struct SplashOrientationFlags
{
    bool multipleOrientations = false;
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
};
SplashOrientationFlags SplashOrientationFlagsFromList(const std::vector<std::string>& supportedOrientations);
const SplashOrientationFlags& GetSplashOrientationFlags();

// The launch image's resource name (type png) for the device kind, the orientation code and
// the main screen's height in points and scale.
std::string SplashImageName(bool iPad, int code, const SplashOrientationFlags& flags, float screenHeightPoints,
                            float screenScale);

// The window's root controller while the splash shows.
class SplashScreenController : public UIViewController
{
public:
    void create(UIWindow* window);

    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;
    bool shouldAutorotate() override;
    unsigned supportedInterfaceOrientations() override;
    // Only below system 6.0 (added by ShowSplashScreen); the system default otherwise.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    static SplashScreenController* Instance();
};

// iPad: the device answers the user-interface idiom and it is not phone.
bool IsPadInterface();

void ShowSplashScreen(UIWindow* window);
void HideSplashScreen();
