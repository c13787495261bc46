// Not built yet: see the header.
#include "Runtime/GfxDevice/GfxDeviceEntryPoints.h"

#include "Runtime/Utilities/ShellServices.h"

class GfxDevice
{
public:
    explicit GfxDevice(int api_) : api(api_), insideFrame(false) {}
    int api;
    bool insideFrame;
};

namespace
{
    GfxDevice* gDevice = nullptr;
}

GfxDevice* CreateGLES11Device() { return new GfxDevice(1); }
GfxDevice* CreateGLES20Device() { return new GfxDevice(2); }

bool InitializeGfxDevice(GfxDevice* (*createDevice)())
{
    if (gDevice == nullptr)
        gDevice = createDevice != nullptr ? createDevice() : nullptr;
    return gDevice != nullptr;
}

bool IsGfxDevice() { return gDevice != nullptr; }

bool GfxDevicePresentsWithinFrame() { return true; }
void GfxDeviceResetFrameStats() {}
void GfxDeviceBeginFrameStats() {}
bool GfxDeviceIsInsideFrame() { return gDevice != nullptr && gDevice->insideFrame; }

void GfxDeviceBeginFrame()
{
    if (gDevice != nullptr)
        gDevice->insideFrame = true;
}

void GfxDeviceEndFrame()
{
    if (gDevice != nullptr)
        gDevice->insideFrame = false;
}

void GfxDevicePresentFrame()
{
    if (gDevice != nullptr)
        GetShellServices().presentMainDisplay();
}

bool GfxDeviceIsValidState() { return true; }
bool GfxDeviceHandleInvalidState() { return true; }
void GfxDeviceFinishRendering() {}
void GfxDeviceInvalidateState() {}

bool HasGLExtension(const char*) { return false; }

RenderSurfaceBase* CreateRenderColorSurfaceGLES11(RenderSurfaceBase*, unsigned, unsigned, int, int, bool) { return nullptr; }
RenderSurfaceBase* CreateRenderColorSurfaceGLES20(RenderSurfaceBase*, unsigned, unsigned, int, int, bool) { return nullptr; }
RenderSurfaceBase* CreateRenderDepthSurfaceGLES11(RenderSurfaceBase*, unsigned, unsigned, int, int, bool) { return nullptr; }
RenderSurfaceBase* CreateRenderDepthSurfaceGLES20(RenderSurfaceBase*, unsigned, unsigned, int, int, bool) { return nullptr; }
void DestroyRenderColorSurfaceGLES11(RenderSurfaceBase*) {}
void DestroyRenderColorSurfaceGLES20(RenderSurfaceBase*) {}
void DestroyRenderDepthSurfaceGLES11(RenderSurfaceBase*) {}
void DestroyRenderDepthSurfaceGLES20(RenderSurfaceBase*) {}
