/*
 * Gives the player plain functions over the current graphics device and the shell's surfaces.
 * InitializeGfxDevice sets the hooks, has the device made through the shell and applies the colour
 * space; after that the frame functions pass straight on to the device. Each of those checks for a
 * device first, so they can be called before one exists. The surface functions go to the shell's
 * own routines and consult no device here.
 */
#include "Runtime/PlayerLoop/GfxDeviceEntryPoints.h"

#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles11/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles11/RenderSurfaceGLES11.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/Utilities/ShellServices.h"

namespace
{
    // The devices' present: the shell presents the main display.
    void PresentFrameFromDevice()
    {
        GetShellServices().presentMainDisplay();
    }
}

GfxDevice* CreateGLES11Device()
{
    // The device is told about the host through this plain struct, so the system is questioned
    // here and not in the device's creation call. CreateGLES20Device fills in the same three
    // facts.
    GfxHostInfo host;
    host.physicalMemoryMB = GetPhysicalMemoryMB();
    host.deviceGeneration = detectDeviceGeneration();
    host.systemVersion43To50 = IsSystemVersionInRange("4.3", "5.0");
    return CreateGLES11GfxDevice(host);
}

GfxDevice* CreateGLES20Device()
{
    GfxHostInfo host;
    host.physicalMemoryMB = GetPhysicalMemoryMB();
    host.deviceGeneration = detectDeviceGeneration();
    host.systemVersion43To50 = IsSystemVersionInRange("4.3", "5.0");
    return CreateGLES20GfxDevice(host);
}

bool InitializeGfxDevice()
{
    // A device that already exists is kept, with its hooks and colour space left as they are.
    if (HasGfxDevice())
        return true;
    // Set ahead of the creation, so the hook is there from the new device's first present.
    GfxDevice::SetPresentHook(&PresentFrameFromDevice);
    // The caps are read each time the query is asked, not when it is installed, so the answer
    // follows whatever they hold by then.
    SetColorSpaceChoiceQuery([] { return gGraphicsCaps.hasSRGBReadWrite; });
    // The result is held back until the colour space has been applied. Player settings that are
    // not loaded yet are no failure: the active colour space is then left alone.
    const bool made = InitializeGfxDeviceWith(&CreateGfxDeviceForShell, GetPhysicalMemoryMB());
    // Without sRGB support the settings' colour space gives way to gamma (0).
    if (PlayerSettings* settings = GetPlayerSettingsIfLoaded())
        SetActiveColorSpace(settings->GetDesiredColorSpace());
    return made;
}

bool IsGfxDevice() { return HasGfxDevice(); }

// A constant, the same with or without a device.
bool GfxDevicePresentsWithinFrame() { return true; }

void GfxDeviceResetFrameStats()
{
    if (HasGfxDevice())
        GetGfxDevice().ResetFrameStats();
}

void GfxDeviceBeginFrameStats()
{
    if (HasGfxDevice())
        GetGfxDevice().BeginFrameStats();
}

// Without a device the answer is false and the device is never fetched, as the && stops at its
// left side.
bool GfxDeviceIsInsideFrame() { return HasGfxDevice() && GetGfxDevice().IsInsideFrame(); }

void GfxDeviceBeginFrame()
{
    if (HasGfxDevice())
        GetGfxDevice().BeginFrame();
}

void GfxDeviceEndFrame()
{
    if (HasGfxDevice())
        GetGfxDevice().EndFrame();
}

void GfxDevicePresentFrame()
{
    if (HasGfxDevice())
        GetGfxDevice().PresentFrame();
}

// Without a device this and the next function answer true, so a caller that polls them finds no
// invalid state to deal with.
bool GfxDeviceIsValidState() { return !HasGfxDevice() || GetGfxDevice().IsValidState(); }
bool GfxDeviceHandleInvalidState() { return !HasGfxDevice() || GetGfxDevice().HandleInvalidState(); }

void GfxDeviceFinishRendering()
{
    if (HasGfxDevice())
        GetGfxDevice().FinishRendering();
}

void GfxDeviceInvalidateState()
{
    if (HasGfxDevice())
        GetGfxDevice().InvalidateState();
}

// The colour forms pass a 32-bit flag and the depth forms a 24-bit one; both are plain bools in
// the same position, so swapping a colour call for a depth call would still compile.
RenderSurfaceBase* CreateRenderColorSurfaceGLES11(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use32Bit)
{
    return CreateShellColorSurfaceGLES11(surface, texture, renderBuffer, width, height, use32Bit);
}
RenderSurfaceBase* CreateRenderColorSurfaceGLES20(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use32Bit)
{
    return CreateShellColorSurfaceGLES2(surface, texture, renderBuffer, width, height, use32Bit);
}
RenderSurfaceBase* CreateRenderDepthSurfaceGLES11(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use24Bit)
{
    return CreateShellDepthSurfaceGLES11(surface, texture, renderBuffer, width, height, use24Bit);
}
RenderSurfaceBase* CreateRenderDepthSurfaceGLES20(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use24Bit)
{
    return CreateShellDepthSurfaceGLES2(surface, texture, renderBuffer, width, height, use24Bit);
}
// Colour and depth surfaces of one API end in the same shell function; what must match is the API
// that created the surface.
void DestroyRenderColorSurfaceGLES11(RenderSurfaceBase* surface) { DestroyShellSurfaceGLES11(surface); }
void DestroyRenderColorSurfaceGLES20(RenderSurfaceBase* surface) { DestroyShellSurfaceGLES2(surface); }
void DestroyRenderDepthSurfaceGLES11(RenderSurfaceBase* surface) { DestroyShellSurfaceGLES11(surface); }
void DestroyRenderDepthSurfaceGLES20(RenderSurfaceBase* surface) { DestroyShellSurfaceGLES2(surface); }
