#pragma once

#include <vector>

#include "Platform/UIKit/UIGeometry.h"

// A screen the application can show windows on. The main screen is the desktop window the
// application opens (or the offscreen one when there is no display); its size in points is
// set by the application before its window is made (320 x 480 unless set) and its scale is
// GetMainScreenScale. External screens are simulated: connecting one posts
// UIScreenDidConnectNotification with the screen as object, disconnecting posts
// UIScreenDidDisconnectNotification and then destroys the screen. Main thread only.
class UIScreen
{
public:
    static UIScreen* mainScreen();
    // Every connected screen, the main screen first (unless SetMainScreenListed(false)).
    static std::vector<UIScreen*> screens();

    CGRect bounds() const; // points, origin 0
    float scale() const;
    // The current mode's size in pixels; false (and 0 x 0) when the screen has no mode.
    bool currentModeSize(CGSize& size) const;

    // Configuration of the main screen.
    static void SetMainScreenSize(float widthPoints, float heightPoints);
    // Whether the main screen is in screens(); true unless set (a system may list nothing).
    static void SetMainScreenListed(bool listed);

    // Simulated external screens: pixel size, scale 1 unless given; a screen without a mode
    // answers no mode size.
    static UIScreen* ConnectExternalScreen(float widthPixels, float heightPixels, float scale = 1.0f,
                                           bool hasMode = true);
    static void DisconnectExternalScreen(UIScreen* screen);

private:
    UIScreen(bool isMain, CGSize points, float scale, bool hasMode);
    ~UIScreen() = default;

    bool m_IsMain;
    CGSize m_Points;
    float m_Scale;
    bool m_HasMode;
};

// Whether an interface in the orientation (1 to 4) shows turned a quarter on a screen (or a
// window over it) of the size: a landscape interface on one no wider than high, as on every
// device's screen in its portrait size, gets the screen's width and height swapped. A screen
// wider than high (the player's --screen-size W H with W > H) is already landscape: there the
// landscape interfaces stand as the screen is, as a portrait one does on any screen.
bool InterfaceTurnsAQuarter(int orientation, CGSize screenSize);
