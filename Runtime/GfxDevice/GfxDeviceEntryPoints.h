#pragma once

// What the player and the shell border use of the graphics device.
//
// Not built yet: the graphics device issue replaces this pair of files. Until then a device
// is a record of its API and of whether a frame is open; it draws nothing, answers as both
// OpenGL ES devices do (presents within the frame, always in a valid state) and hands its
// present to the shell like they do.

class GfxDevice;
struct RenderSurfaceBase;

GfxDevice* CreateGLES11Device();
GfxDevice* CreateGLES20Device();

// Creates the device with the given creator (the player's CreateGfxDeviceForShell) and makes it current; true
// when a device exists.
bool InitializeGfxDevice(GfxDevice* (*createDevice)());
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

// Engine surfaces over GL objects the shell owns, per device API; null when not supported.
RenderSurfaceBase* CreateRenderColorSurfaceGLES11(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use32Bit);
RenderSurfaceBase* CreateRenderColorSurfaceGLES20(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use32Bit);
RenderSurfaceBase* CreateRenderDepthSurfaceGLES11(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use24Bit);
RenderSurfaceBase* CreateRenderDepthSurfaceGLES20(RenderSurfaceBase* surface, unsigned texture, unsigned renderBuffer, int width, int height, bool use24Bit);
void DestroyRenderColorSurfaceGLES11(RenderSurfaceBase* surface);
void DestroyRenderColorSurfaceGLES20(RenderSurfaceBase* surface);
void DestroyRenderDepthSurfaceGLES11(RenderSurfaceBase* surface);
void DestroyRenderDepthSurfaceGLES20(RenderSurfaceBase* surface);
