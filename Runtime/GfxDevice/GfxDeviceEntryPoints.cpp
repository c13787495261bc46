/*
 * Puts free functions in front of the current graphics device so that callers need not hold or
 * check it themselves. InitializeGfxDevice installs the present hook and then creates the device;
 * after that the frame functions forward to it. Each forwarding call tests HasGfxDevice first, so
 * it may come before creation and then does nothing or returns a fixed answer.
 */
#include "Runtime/GfxDevice/GfxDeviceEntryPoints.h"

#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "PlatformDependent/iOSPlayer/LibEntryPoint.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"

// Gives a new device that draws nothing, as does the ES 2.0 creator below.
GfxDevice* CreateGLES11Device()
{
    return CreateNullGfxDevice();
}

GfxDevice* CreateGLES20Device()
{
    return CreateNullGfxDevice();
}

bool InitializeGfxDevice()
{
    // A second call keeps the existing device and leaves its hook alone.
    if (HasGfxDevice())
        return true;
    // Set before creation, so the hook is already in place when the new device first presents.
    GfxDevice::SetPresentHook(&PresentFrameFromDevice);
    return InitializeGfxDeviceWith(&CreateGfxDeviceForShell, GetPhysicalMemoryMB());
}

bool IsGfxDevice() { return HasGfxDevice(); }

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

// The short circuit keeps GetGfxDevice from being reached without a device; the answer is then
// false.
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

// No device counts as a valid state, so a caller polling this sees nothing to recover.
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

// The creators return null whatever they are given, so the destroy functions below have nothing to
// release.
RenderSurfaceBase* CreateRenderColorSurfaceGLES11(RenderSurfaceBase*, unsigned, unsigned, int, int, bool) { return nullptr; }
RenderSurfaceBase* CreateRenderColorSurfaceGLES20(RenderSurfaceBase*, unsigned, unsigned, int, int, bool) { return nullptr; }
RenderSurfaceBase* CreateRenderDepthSurfaceGLES11(RenderSurfaceBase*, unsigned, unsigned, int, int, bool) { return nullptr; }
RenderSurfaceBase* CreateRenderDepthSurfaceGLES20(RenderSurfaceBase*, unsigned, unsigned, int, int, bool) { return nullptr; }
void DestroyRenderColorSurfaceGLES11(RenderSurfaceBase*) {}
void DestroyRenderColorSurfaceGLES20(RenderSurfaceBase*) {}
void DestroyRenderDepthSurfaceGLES11(RenderSurfaceBase*) {}
void DestroyRenderDepthSurfaceGLES20(RenderSurfaceBase*) {}
