#pragma once

#include "Classes/Vireo/GlesHelper.h"
#include "Platform/UIKit/UIView.h"

// The view the engine draws in on the main screen. It hands its touches to the engine,
// notices size changes and rotations, and rebuilds the main display's GL surface when the
// size, the colour or depth format or the multisampling of the engine's settings no longer
// match it. Main thread only.
class VireoView : public GLView
{
public:
    explicit VireoView(const CGRect& frame);

    // A bounds size different from the one the surface was made for asks for a rebuild.
    void layoutSubviews() override;
    // Orientation 1 to 4; the screen manager hears of it at once.
    void willRotateTo(int orientation);
    // A rotation that changed the size rebuilds the surface and draws the rotated frame.
    void didRotate();
    int contentOrientation() const { return _curOrientation; }

    // Rebuilds the surface when the engine's settings or the size no longer match it.
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();

    bool needsSurfaceRecreation() const { return _recreateView; }
    CGSize surfaceSize() const { return _surfaceSize; }

    // Straight to the engine; no touch is passed on to a superview.
    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override;

private:
    CGSize _surfaceSize;
    int _curOrientation = 0;
    bool _recreateView = false;
};

// Shell flags of the main display's surface. glesReady: set once the graphics device exists;
// suppressPresent: set while a rebuilt surface gets its first frame, which is never shown.
bool IsGLESReady();
bool IsPresentSuppressed();

// The display link's frame interval for a script's target frame rate: 60 / rate truncated,
// where a rate below 1 counts as 60, and never below 1.
int DisplayLinkFrameInterval(int targetFrameRate);

// The render size for a target-resolution setting, a device generation and the main screen's
// size in pixels.
void ChooseRenderSize(int targetResolution, int deviceGeneration, float screenW, float screenH,
                      int* renderW, int* renderH);

// The shell's graphics services for the engine (Classes/ShellServicesInstall.h).
void PresentMainDisplay();
// Creates the main GL context and chooses the render size; answers the window, the render
// size and the GL API (1 or 2).
bool CreateMainGLContext(void** window, int* renderWidth, int* renderHeight, int* api);
// Right after the graphics device exists; the size is not used.
bool OnGfxDeviceCreated(int width, int height);
void SetDisplayLinkFrameRate(int rate);
