#pragma once

#include <GLES/gl.h>

#include "Runtime/GfxDevice/RenderSurfaceGLESCore.h"

class GfxDeviceGLES;

using RenderColorSurfaceGLES11 = RenderColorSurfaceGLES;
using RenderDepthSurfaceGLES11 = RenderDepthSurfaceGLES;

// Render surfaces and targets of the ES 1.1 device: one colour and one depth surface at a time,
// attached to the device's one framebuffer object on every switch. The current targets are one
// set per process.
RenderSurfaceBase* CreateRenderColorSurfaceGLES11(GfxDeviceGLES& device, int textureID, int width, int height, int dim,
                                                  int format, uint32_t flags);
RenderSurfaceBase* CreateRenderDepthSurfaceGLES11(GfxDeviceGLES& device, int textureID, int width, int height,
                                                  int depthFormat);
void DestroyRenderSurfaceGLES11(GfxDeviceGLES& device, RenderSurfaceHandle& surface);
// True when the targets changed.
bool SetRenderTargetsGLES11(GfxDeviceGLES& device, RenderSurfaceHandle color, RenderSurfaceHandle depth, int face,
                            GLuint framebuffer);
void GrabIntoRenderTextureGLES11(GfxDeviceGLES& device, RenderSurfaceHandle color, RenderSurfaceHandle depth, int x,
                                 int y, int width, int height, GLuint framebuffer);
RenderSurfaceHandle GetActiveColorSurfaceGLES11();
RenderSurfaceHandle GetActiveDepthSurfaceGLES11();
// The framebuffer that stands for the screen: read from the binding at the first need and kept
// (0 without render to texture; the cached name when the query fails).
GLuint GetDefaultFramebufferGLES11();
// The shell names the framebuffer that stands for the screen when it binds a display's.
void SetDefaultFramebufferGLES11(GLuint framebuffer);
// Forgets the cached default framebuffer (a new context).
void ForgetDefaultFramebufferGLES11();
// The bound colour surface's format, else the default framebuffer's by its channel sizes.
int GetDefaultFramebufferColorFormatGLES11();
// False only while a depth-only colour surface (format 1 or 3) is bound.
bool ActiveTargetHoldsColorGLES11();
// Back to the default framebuffer with no targets (the device is going away).
void ResetRenderTargetsGLES11();

// Surfaces over the shell's own GL objects: no storage is made, destroying frees only the
// record, and a re-made surface keeps its texture identifier.
RenderSurfaceBase* CreateShellColorSurfaceGLES11(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                                 int width, int height, bool use32Bit);
RenderSurfaceBase* CreateShellDepthSurfaceGLES11(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                                 int width, int height, bool use24Bit);
void DestroyShellSurfaceGLES11(RenderSurfaceBase* surface);
