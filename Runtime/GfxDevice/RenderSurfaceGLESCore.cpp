/*
 * Fills and frees the engine's records for render surfaces laid over the shell's GL objects, and
 * sorts out their formats. The Make functions create a record or refill an existing one through
 * FillShellSurface, then set the format. DeleteSurfaceRecordGLES later relies on the colorSurface
 * flag set there.
 */
#include "Runtime/GfxDevice/RenderSurfaceGLESCore.h"

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
    // The shell's GL objects under an engine surface: its texture ID names the shell's texture.
    void FillShellSurface(RenderSurfaceBase& surface, unsigned int texture, unsigned int renderBuffer, int width,
                          int height, bool colorSurface)
    {
        // A record being refilled keeps its identifier, so holders of that ID reach the new
        // texture once it is registered below.
        if (surface.textureID == 0)
            surface.textureID = GfxDevice::CreateTextureID();
        // Texture 0 means there is none, so a mapping left from an earlier fill is removed.
        if (texture != 0)
            GfxDevice::RegisterNativeTexture(surface.textureID, texture);
        else
            GfxDevice::UnregisterNativeTexture(surface.textureID);
        surface.renderBuffer = renderBuffer;
        surface.width = width;
        surface.height = height;
        surface.samples = 1;
        surface.colorSurface = colorSurface;
    }
}

bool IsDepthOnlyFormatGLES(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

int ColorFormatFromChannelBitsGLES(int r, int g, int b, int a)
{
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return kRTFormatARGB4444;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return kRTFormatRGB565;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return kRTFormatARGB1555;
    // Any other layout, such as 8, 8, 8, 0, falls back to ARGB32.
    return kRTFormatARGB32;
}

RenderSurfaceBase* MakeShellColorSurfaceGLES(RenderSurfaceBase* existing, unsigned int texture,
                                             unsigned int renderBuffer, int width, int height, bool use32Bit)
{
    // The cast is unchecked: existing must be a colour surface, or null to get a new record.
    RenderColorSurfaceGLES* surface =
        existing != nullptr ? static_cast<RenderColorSurfaceGLES*>(existing) : new RenderColorSurfaceGLES();
    FillShellSurface(*surface, texture, renderBuffer, width, height, true);
    surface->format = use32Bit ? kRTFormatARGB32 : kRTFormatRGB565;
    surface->dim = kTexDim2D;
    return surface;
}

RenderSurfaceBase* MakeShellDepthSurfaceGLES(RenderSurfaceBase* existing, unsigned int texture,
                                             unsigned int renderBuffer, int width, int height, bool use24Bit)
{
    RenderDepthSurfaceGLES* surface =
        existing != nullptr ? static_cast<RenderDepthSurfaceGLES*>(existing) : new RenderDepthSurfaceGLES();
    FillShellSurface(*surface, texture, renderBuffer, width, height, false);
    surface->depthFormat = use24Bit ? kDepthFormat24 : kDepthFormat16;
    return surface;
}

void DeleteSurfaceRecordGLES(RenderSurfaceBase* surface)
{
    // RenderSurfaceBase has no virtual destructor, so the record must be deleted as its real type,
    // which the flag tells. The texture registration is left as it is.
    if (surface->colorSurface)
        delete static_cast<RenderColorSurfaceGLES*>(surface);
    else
        delete static_cast<RenderDepthSurfaceGLES*>(surface);
}
