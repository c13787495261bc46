#pragma once

#include "Runtime/GfxDevice/RenderSurface.h"

// The render surface records both GL ES devices keep, and what they do alike with them; each
// device's own file binds, attaches and grabs through its context's table.
struct RenderColorSurfaceGLES : RenderSurfaceBase
{
    int format = 0;
    int dim = 2;
};

struct RenderDepthSurfaceGLES : RenderSurfaceBase
{
    int depthFormat = 0;
};

// The depth and shadow-map colour formats hold no colour.
bool IsDepthOnlyFormatGLES(int format);

// The render texture format of a framebuffer by its channel sizes (ARGB32 unless one of the
// 16-bit layouts).
int ColorFormatFromChannelBitsGLES(int red, int green, int blue, int alpha);

// Surfaces over the shell's own GL objects: no storage is made and a re-made surface keeps its
// texture identifier.
RenderSurfaceBase* MakeShellColorSurfaceGLES(RenderSurfaceBase* existing, unsigned int texture,
                                             unsigned int renderBuffer, int width, int height, bool use32Bit);
RenderSurfaceBase* MakeShellDepthSurfaceGLES(RenderSurfaceBase* existing, unsigned int texture,
                                             unsigned int renderBuffer, int width, int height, bool use24Bit);
// Frees the record of a colour or depth surface.
void DeleteSurfaceRecordGLES(RenderSurfaceBase* surface);
