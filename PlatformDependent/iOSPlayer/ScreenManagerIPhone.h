#pragma once

#include "Runtime/Graphics/ScreenManager.h"

// The screen of the device: the size of the main GL surface, which a smaller resolution
// request renders below (the shell scales the off-screen target up), the sleep timeout as the
// system idle timer, and the device's dots per inch.
class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone();

    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override;
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    float GetDPI() const override;
    void SetCurrentOrientation(int orientation) override;

    // The shell reports the main surface's size when the graphics device is created.
    void SetNativeScreenSize(int width, int height);
    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }

private:
    int m_NativeWidth;
    int m_NativeHeight;
};

// The requested orientation for the player settings' default orientation:
// 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left, 4 auto-rotation;
// any other value gives 0 (none).
int RequestedOrientationForDefaultOrientation(int defaultOrientation);

// Sets the allowed auto-rotation bits from the player settings' four flags, in their order.
void SetAllowedAutorotations(ScreenManager& screen, bool portrait, bool portraitUpsideDown,
                             bool landscapeRight, bool landscapeLeft);

// The platform's screen manager, for InitScreenManager.
ScreenManager* CreatePlatformScreenManager();
