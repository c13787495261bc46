#pragma once

// What the player and the shell border use of the graphics device: plain functions over
// GetGfxDevice(), so their callers need not see the device's headers.

class GfxDevice;
struct RenderSurfaceBase;

// The device of the context's API. ES 2.0 is the real device; ES 1.1 has no device of its own
// yet and gets the null form, which draws nothing.
GfxDevice* CreateGLES11Device();
GfxDevice* CreateGLES20Device();

// Creates the device through the shell (CreateGfxDeviceForShell) and makes it current; true
// when a device exists.
bool InitializeGfxDevice();
bool IsGfxDevice();

// The current device's frame operations; without a device they do nothing and answer as the
// OpenGL ES devices would.
bool GfxDevicePresentsWithinFrame();
void GfxDeviceResetFrameStats();
void GfxDeviceBeginFrameStats();
bool GfxDeviceIsInsideFrame();
void GfxDeviceBeginFrame();
void GfxDeviceEndFrame();
void GfxDevicePresentFrame();
bool GfxDeviceIsValidState();
bool GfxDeviceHandleInvalidState();
void GfxDeviceFinishRendering();
void GfxDeviceInvalidateState();

// Whole-word match in the GL extension string.
bool HasGLExtension(const char* name);

// Engine surfaces over GL objects the shell owns, per device API; null when not supported (the
// OpenGL ES 1.1 forms, until that device exists).
RenderSurfaceBase* CreateRenderColorSurfaceGLES11(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use32Bit);
RenderSurfaceBase* CreateRenderColorSurfaceGLES20(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use32Bit);
RenderSurfaceBase* CreateRenderDepthSurfaceGLES11(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use24Bit);
RenderSurfaceBase* CreateRenderDepthSurfaceGLES20(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use24Bit);
void DestroyRenderColorSurfaceGLES11(RenderSurfaceBase* surface);
void DestroyRenderColorSurfaceGLES20(RenderSurfaceBase* surface);
void DestroyRenderDepthSurfaceGLES11(RenderSurfaceBase* surface);
void DestroyRenderDepthSurfaceGLES20(RenderSurfaceBase* surface);
