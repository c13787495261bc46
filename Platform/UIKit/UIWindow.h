#pragma once

#include <cstdint>

#include "Platform/UIKit/UIView.h"

struct SDL_Window;
class UIScreen;
class UIViewController;

// The root of a view hierarchy on one screen. A window on the main screen opens the desktop
// window (SDL, the screen's size in pixels) when it is first made key and visible, while the
// application's video is up; windows on simulated screens have no desktop window (their GL
// surfaces are off-screen). The desktop window shows the interface as the player holds the
// device: in a landscape interface orientation on a screen no wider than high (a device's) it
// is the screen turned on its side (width and height swapped), and its positions are turned
// back into the window's portrait points; a screen wider than high (--screen-size W H with
// W > H) is already landscape, so its desktop window is W x H and nothing turns
// (InterfaceTurnsAQuarter). The desktop window is placed on its display when it opens and when
// it turns: centred in the display's usable area, or, where it is larger than that area, with
// its top left corner at the area's (it keeps its size).
class UIWindow : public UIView
{
public:
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    UIScreen* screen() const { return m_Screen; }
    void setScreen(UIScreen* screen) { m_Screen = screen; }

    // Not owned.
    UIViewController* rootViewController() const { return m_RootViewController; }
    void setRootViewController(UIViewController* controller);

    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static UIWindow* keyWindow();

    // The desktop window, or null (no video, not yet shown, or not the main screen).
    SDL_Window* sdlWindow() const { return m_SDLWindow; }
    // False when the desktop window is on no display anyone sees (the headless video
    // drivers): nothing need be drawn into it.
    bool isOnVisibleDisplay() const;
    // Flags every desktop window is created with besides SDL_WINDOW_SHOWN; none unless set
    // (presented frames are copied into the window's surface, so no GL window is needed).
    static void SetDesktopWindowFlags(uint32_t flags);
    static uint32_t GetDesktopWindowFlags();

    // The window showing in the desktop window of that SDL window ID; null when none.
    static UIWindow* WindowForDesktopWindowID(uint32_t windowID);

    // Window points for a desktop-window position in pixels: divided by the screen scale and
    // turned by the interface orientation.
    CGPoint pointForDesktopPosition(float x, float y) const;
    // The desktop window's size in pixels for the current interface orientation: the window's
    // bounds times the screen scale, swapped where the orientation turns the interface a quarter.
    void desktopSize(int& width, int& height) const;
    // Gives every open desktop window the size of the current interface orientation (the
    // application calls it when the orientation changes).
    static void TurnDesktopWindows();

private:
    void OpenDesktopWindow();

    UIScreen* m_Screen = nullptr;
    UIViewController* m_RootViewController = nullptr;
    SDL_Window* m_SDLWindow = nullptr;
};
