#pragma once

#include <string>

// Device orientations as the system numbers them (1 to 4 equal the interface orientations).
enum UIDeviceOrientation
{
    UIDeviceOrientationUnknown = 0,
    UIDeviceOrientationPortrait = 1,
    UIDeviceOrientationPortraitUpsideDown = 2,
    UIDeviceOrientationLandscapeLeft = 3,
    UIDeviceOrientationLandscapeRight = 4,
    UIDeviceOrientationFaceUp = 5,
    UIDeviceOrientationFaceDown = 6
};

enum UIUserInterfaceIdiom
{
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1
};

// The device the application runs on. The system version comes from DeviceFacts; the idiom
// is pad when the hardware model begins with "iPad", else phone, unless set.
class UIDevice
{
public:
    static UIDevice& currentDevice();

    std::string systemVersion() const;

    // Whether the device answers the user-interface idiom (systems before 3.2 do not); true.
    bool respondsToUserInterfaceIdiom() const { return m_AnswersIdiom; }
    UIUserInterfaceIdiom userInterfaceIdiom() const;

    UIDeviceOrientation orientation() const { return m_Orientation; }
    // The physical orientation changed (the desktop has none: tests and key bindings set it).
    void SetOrientation(UIDeviceOrientation orientation) { m_Orientation = orientation; }

    bool isGeneratingDeviceOrientationNotifications() const { return m_GeneratingOrientation; }
    void beginGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = true; }
    void endGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = false; }

    // Tests: a fixed idiom (and whether the device answers it at all); ClearIdiom goes back
    // to the model's.
    void SetUserInterfaceIdiom(UIUserInterfaceIdiom idiom, bool answers = true);
    void ClearUserInterfaceIdiom();

private:
    UIDeviceOrientation m_Orientation = UIDeviceOrientationPortrait;
    bool m_GeneratingOrientation = false;
    bool m_AnswersIdiom = true;
    bool m_IdiomSet = false;
    UIUserInterfaceIdiom m_Idiom = UIUserInterfaceIdiomPhone;
};

// Interface orientations as the system numbers them: 1 portrait, 2 portrait upside down,
// 3 landscape right, 4 landscape left. The engine's screen orientations use the same numbers
// (its 3 "landscape left" is this 3).
enum UIInterfaceOrientation
{
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4
};

// Masks answered by supportedInterfaceOrientations: bit (1 << orientation).
enum UIInterfaceOrientationMask
{
    UIInterfaceOrientationMaskPortrait = 1 << UIInterfaceOrientationPortrait,
    UIInterfaceOrientationMaskPortraitUpsideDown = 1 << UIInterfaceOrientationPortraitUpsideDown,
    UIInterfaceOrientationMaskLandscapeRight = 1 << UIInterfaceOrientationLandscapeRight,
    UIInterfaceOrientationMaskLandscapeLeft = 1 << UIInterfaceOrientationLandscapeLeft,
    UIInterfaceOrientationMaskAll = 30
};
