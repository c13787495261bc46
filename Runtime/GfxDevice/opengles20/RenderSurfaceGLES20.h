#pragma once

#include <GLES2/gl2.h>

#include "Runtime/GfxDevice/RenderSurfaceGLESCore.h"

class GfxDeviceGLES20;

using RenderColorSurfaceGLES20 = RenderColorSurfaceGLES;
using RenderDepthSurfaceGLES20 = RenderDepthSurfaceGLES;

// Render surfaces and the targets of the ES 2.0 device. The current targets are one set per
// process; a pair of colour and depth surface is bound through a cached framebuffer.
RenderSurfaceBase* CreateRenderColorSurfaceGLES2(GfxDeviceGLES20& device, int textureID, int width, int height,
                                                 int samples, int dim, int format, uint32_t flags);
RenderSurfaceBase* CreateRenderDepthSurfaceGLES2(GfxDeviceGLES20& device, int textureID, int width, int height,
                                                 int samples, int depthFormat, uint32_t flags);
void DestroyRenderSurfaceGLES2(GfxDeviceGLES20& device, RenderSurfaceHandle& surface);
// True when the targets changed.
bool SetRenderTargetsGLES2(GfxDeviceGLES20& device, int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                           int face);
void ResolveColorSurfaceGLES2(RenderSurfaceHandle source, RenderSurfaceHandle destination, GLuint drawFramebuffer,
                              GLuint readFramebuffer);
void DiscardContentsGLES2(RenderSurfaceHandle surface);
void GrabIntoRenderTextureGLES2(GfxDeviceGLES20& device, RenderSurfaceHandle color, RenderSurfaceHandle depth, int x,
                                int y, int width, int height);
RenderSurfaceHandle GetActiveColorSurfaceGLES2(int index);
RenderSurfaceHandle GetActiveDepthSurfaceGLES2();
// The first bound colour surface's format, else the default framebuffer's by its channel sizes.
int GetCurrentFramebufferColorFormatGLES2();
// False only while a depth-only colour surface (format 1 or 3) is bound.
bool ActiveTargetHoldsColorGLES2();
// Forgets the framebuffer cache and the current targets (after a context loss; the GL objects
// are gone with the context).
void ClearFBCacheGLES2();
// Back to no targets: the default framebuffer (the device is going away).
void ResetRenderTargetsGLES2();
// The framebuffer of a surface pair, made on first use.
GLuint GetFramebufferForSurfacesGLES2(RenderSurfaceHandle color, RenderSurfaceHandle depth);

// Surfaces over the shell's own GL objects: no storage is made and destroying frees only the
// record. A surface that is re-made keeps its texture identifier.
RenderSurfaceBase* CreateShellColorSurfaceGLES2(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                                int width, int height, bool use32Bit);
RenderSurfaceBase* CreateShellDepthSurfaceGLES2(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                                int width, int height, bool use24Bit);
void DestroyShellSurfaceGLES2(RenderSurfaceBase* surface);
