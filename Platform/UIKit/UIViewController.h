#pragma once

#include "Platform/UIKit/UIDevice.h"

class UIView;

// Manages one view and answers rotation questions. The view is not owned.
class UIViewController
{
public:
    UIViewController() = default;
    virtual ~UIViewController() = default;

    UIView* view() const { return m_View; }
    void setView(UIView* view) { m_View = view; }
    bool wantsFullScreenLayout() const { return m_WantsFullScreenLayout; }
    void setWantsFullScreenLayout(bool v) { m_WantsFullScreenLayout = v; }

    // The orientation the interface shows: the application's status-bar orientation.
    UIInterfaceOrientation interfaceOrientation() const;

    // Rotation questions (system defaults: portrait only before 6.0; from 6.0 every
    // orientation but upside down, autorotating).
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation);
    virtual unsigned supportedInterfaceOrientations();
    virtual bool shouldAutorotate();

    // Around a rotation of the interface.
    virtual void willRotateToInterfaceOrientation(int orientation, double duration);
    virtual void didRotateFromInterfaceOrientation(int fromOrientation);

    // Rotates the key window's root controller to the device orientation when the
    // controller allows it (system 6.0 and later ask shouldAutorotate and the mask, older
    // ones shouldAutorotateToInterfaceOrientation); the rotation sets the status-bar
    // orientation between will- and didRotate. Answers whether it rotated.
    static bool attemptRotationToDeviceOrientation();

private:
    UIView* m_View = nullptr;
    bool m_WantsFullScreenLayout = false;
};

// Whether the system version is at least the given one (numeric comparison); the rotation
// questions follow the rules of the system version.
bool SystemVersionAtLeast(const char* version);
