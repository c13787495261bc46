/*
 * Connects the engine to its on-screen view: UIKit touches become engine touch records, and the
 * main surface is rebuilt when its size or format no longer fits what the engine asks for.
 * CreateMainGLContext comes first; OnGfxDeviceCreated then marks GLES as ready, and before that a
 * rebuild leaves the display alone. A changed view size is only noted in _recreateView, for
 * didRotate or the check made at each engine tick to act on. Rebuilding runs an engine frame
 * itself, with presenting switched off for its duration.
 */
#include "Classes/VireoView.h"

#include <GLES2/gl2.h>
#include <vector>
#include "Classes/ShellEngine.h"
#include "Classes/VireoAppController.h"
#include "Classes/Vireo/DisplayManager.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/UIKit/CADisplayLink.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"

namespace
{
    bool gGLESReady = false;
    // True only while recreateGLESSurface draws its own frame; PresentMainDisplay then does
    // nothing.
    bool gSuppressPresent = false;

    // One event's touches as the engine reads them; the views' sizes live beside them for
    // the length of the call.
    class EngineTouches
    {
    public:
        // The sizes are all stored before the second loop takes their addresses, since a growing
        // vector could move them. A copy of this object would still point into the original's
        // m_Views.
        explicit EngineTouches(const UITouchSet& touches)
        {
            m_Views.reserve(touches.size());
            m_Touches.reserve(touches.size());
            for (const UITouch* touch : touches)
            {
                const UIView* view = touch->view;
                // A touch without a view keeps a size of 0 x 0.
                SystemTouchView size = {0.0f, 0.0f};
                if (view != nullptr)
                {
                    size.boundsWidth = view->bounds().size.width;
                    size.boundsHeight = view->bounds().size.height;
                }
                m_Views.push_back(size);
            }
            for (size_t i = 0; i < touches.size(); ++i)
            {
                const UITouch* touch = touches[i];
                SystemTouch engineTouch;
                // The touch object's address serves as its identity, so events that carry the same
                // object carry the same identity.
                engineTouch.identity = touch;
                engineTouch.phase = int(touch->phase);
                engineTouch.timestamp = touch->timestamp;
                engineTouch.tapCount = touch->tapCount;
                engineTouch.view = &m_Views[i];
                const CGPoint location = touch->locationInView(touch->view);
                const CGPoint previous = touch->previousLocationInView(touch->view);
                engineTouch.location = Vector2f(location.x, location.y);
                engineTouch.previousLocation = Vector2f(previous.x, previous.y);
                m_Touches.push_back(engineTouch);
            }
        }

        // The set only points into this object and must not be used after it is gone. No touches
        // give a null pointer and a count of 0.
        SystemTouchSet Set() const
        {
            SystemTouchSet set = {m_Touches.empty() ? nullptr : m_Touches.data(), m_Touches.size()};
            return set;
        }

    private:
        std::vector<SystemTouchView> m_Views;
        std::vector<SystemTouch> m_Touches;
    };
}

bool IsGLESReady()
{
    return gGLESReady;
}

bool IsPresentSuppressed()
{
    return gSuppressPresent;
}

int DisplayLinkFrameInterval(int targetFrameRate)
{
    // Rates below 1 count as 60, and the result is kept at 1 or more: 0 gives 1, 30 gives 2, and
    // 120 gives 0.5, cut to 0 and raised to 1.
    const int rate = targetFrameRate < 1 ? 60 : targetFrameRate;
    const int interval = int(60.0 / rate);
    return interval < 1 ? 1 : interval;
}

void ChooseRenderSize(int targetResolution, int deviceGeneration, float screenW, float screenH,
                      int* renderW, int* renderH)
{
    // Machine identifiers "iPhone3," and "iPad1,1" have scales of their own.
    const int kGenerationPhone4 = 8;
    const int kGenerationPad1 = 7;
    float scale = 1.0f;
    switch (targetResolution)
    {
        // Cases 5, 6 and 7 are fixed sizes that ignore the screen; 3 and 4 scale it by device, and
        // other values keep it as it is.
        case 5:
            *renderW = 320;
            *renderH = 480;
            return;
        case 6:
            *renderW = 640;
            *renderH = 960;
            return;
        case 7:
            *renderW = 768;
            *renderH = 1024;
            return;
        case 3:
            // Generation 8 with a 640 x 960 screen renders at 384 x 576; generation 7 with 768 x
            // 1024 renders at 384 x 512.
            scale = deviceGeneration == kGenerationPhone4 ? 0.6f : deviceGeneration == kGenerationPad1 ? 0.5f : 0.75f;
            break;
        case 4:
            scale = deviceGeneration == kGenerationPhone4 ? 0.8f : deviceGeneration == kGenerationPad1 ? 0.75f : 1.0f;
            break;
        default:
            break;
    }
    *renderW = int(screenW * scale);
    *renderH = int(screenH * scale);
}

VireoView::VireoView(const CGRect& frame) : GLView(frame)
{
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    // Starting from the frame's size means that a first layout with the same size asks for no
    // rebuild.
    _surfaceSize = frame.size;
}

void VireoView::layoutSubviews()
{
    const CGSize size = bounds().size;
    if (size.width != _surfaceSize.width || size.height != _surfaceSize.height)
    {
        _surfaceSize = size;
        // Only noted here, since layout may run in the middle of a rotation; the surface is
        // rebuilt later.
        _recreateView = true;
    }
}

void VireoView::willRotateTo(int orientation)
{
    _curOrientation = orientation;
    GetShellEngine().setScreenOrientation(orientation);
}

void VireoView::didRotate()
{
    if (_recreateView)
    {
        recreateGLESSurface();
        // The rotated frame is drawn at once.
        GetShellEngine().runPlayerFrame();
    }
}

namespace
{
    struct SurfaceRequest
    {
        int width;
        int height;
        int samples;
        bool use32bitColor;
        bool use24bitDepth;
    };

    // Reads the engine's wishes afresh at each call, so a changed resolution, sample count or
    // buffer depth shows up at the next check.
    SurfaceRequest CurrentSurfaceRequest()
    {
        const ShellEngine& engine = GetShellEngine();
        SurfaceRequest request;
        engine.getScreenSizeForSurface(&request.width, &request.height);
        request.samples = engine.mainMSAASampleCount();
        request.use32bitColor = engine.getUse32BitDisplayBuffer();
        request.use24bitDepth = engine.getUse24BitDepthBuffer();
        return request;
    }
}

void VireoView::recreateGLESSurfaceIfNeeded()
{
    DisplayConnection* display = GetMainDisplay();
    if (display == nullptr)
        return;
    const SurfaceRequest request = CurrentSurfaceRequest();
    const VireoRenderingSurface& surface = display->surface;
    // Without multisampled framebuffers the sample count cannot change the surface.
    const bool samplesMatch = !IsGLMultisampleSupported() || surface.msaaSamples == request.samples;
    const bool matches = surface.use32bitColor == request.use32bitColor && surface.use24bitDepth == request.use24bitDepth &&
                         int(surface.targetW) == request.width && int(surface.targetH) == request.height && samplesMatch;
    // A noted size change forces the rebuild even when the surface already matches the request.
    if (!matches || _recreateView)
        recreateGLESSurface();
}

void VireoView::recreateGLESSurface()
{
    DisplayConnection* display = GetMainDisplay();
    if (gGLESReady && display != nullptr)
    {
        const SurfaceRequest request = CurrentSurfaceRequest();
        display->recreateSurface(request.use32bitColor, request.use24bitDepth, request.samples, request.width, request.height);
        // During startup the surface is made without a frame, because the engine has no level to
        // draw yet.
        if (IsEngineStarted())
        {
            // A frame goes into the new surface at once; the next tick presents.
            gSuppressPresent = true;
            bindMainFramebuffer(display->surface);
            GetShellEngine().runPlayerFrame();
            // Rendering is finished while presenting is still suppressed, so the flag covers the
            // whole frame.
            GetShellEngine().finishRenderingForShell();
            gSuppressPresent = false;
        }
    }
    // Cleared even if nothing was rebuilt. A size change noted before GLES is ready is not lost,
    // because OnGfxDeviceCreated rebuilds without looking at the flag.
    _recreateView = false;
}

void VireoView::touchesBegan(const UITouchSet& touches, const UIEvent& event)
{
    // Both temporaries live until the call returns, which keeps the pointers in their sets valid
    // for its whole length.
    TouchesBegan(EngineTouches(touches).Set(), EngineTouches(event.allTouches()).Set());
}

void VireoView::touchesMoved(const UITouchSet& touches, const UIEvent& event)
{
    TouchesMoved(EngineTouches(touches).Set(), EngineTouches(event.allTouches()).Set());
}

void VireoView::touchesEnded(const UITouchSet& touches, const UIEvent& event)
{
    TouchesEnded(EngineTouches(touches).Set(), EngineTouches(event.allTouches()).Set());
}

void VireoView::touchesCancelled(const UITouchSet& touches, const UIEvent& event)
{
    TouchesCancelled(EngineTouches(touches).Set(), EngineTouches(event.allTouches()).Set());
}

// ---- The engine's calls into the shell ----

void PresentMainDisplay()
{
    DisplayConnection* display = GetMainDisplay();
    // The engine's frame may ask to present at any time; the request is dropped while presenting
    // is suppressed, the application is inactive or no display exists.
    if (gSuppressPresent || IsAppPaused() || display == nullptr)
        return;
    display->present();
}

bool CreateMainGLContext(void** window, int* renderWidth, int* renderHeight, int* api)
{
    DisplayConnection* display = GetMainDisplay();
    *window = nullptr;
    *renderWidth = 0;
    *renderHeight = 0;
    *api = 0;
    if (display == nullptr)
        return false;

    ChooseRenderSize(GetTargetResolution(), GetDeviceGeneration(), display->screenSize.width, display->screenSize.height,
                     renderWidth, renderHeight);
    // The context has to be created before it is read from the surface below.
    display->createContext(nullptr);
    *window = mainDisplayWindow();
    // Without a context the API is 0 and no graphics device is made.
    EAGLContext* context = display->surface.context;
    *api = context != nullptr ? int(context->API()) : 0;
    EAGLContext::setCurrentContext(context);
    return true;
}

bool OnGfxDeviceCreated(int, int)
{
    ProbeGLExtensions();
    // Must be set before the rebuild that follows, which would otherwise skip the display.
    gGLESReady = true;
    if (VireoView* view = appVireoView())
        view->recreateGLESSurface();
    DisplayConnection* display = GetMainDisplay();
    if (display == nullptr)
        return true;
    display->surface.allowScreenshot = true;
    bindMainFramebuffer(display->surface);
    // The rebuild may have changed the target size, so the viewport is set from the surface as it
    // is now.
    GLESCHK(glViewport(0, 0, GLsizei(display->surface.targetW), GLsizei(display->surface.targetH)));
    return true;
}

void SetDisplayLinkFrameRate(int rate)
{
    // Before the link exists the rate is ignored here; startVireo asks the engine for the rate
    // when it creates the link.
    if (CADisplayLink* link = GetDisplayLink())
        link->setFrameInterval(DisplayLinkFrameInterval(rate));
}
