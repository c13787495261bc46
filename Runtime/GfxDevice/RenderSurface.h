#pragma once

#include <cstdint>

// The head every render surface shares; the devices add their own fields behind it. The
// render textures and the shell's display hold surfaces through this type.
struct RenderSurfaceBase
{
    int textureID = 0;  // the engine's texture identifier; 0 without a texture
    int width = 0;
    int height = 0;
    int samples = 1;
    uint32_t flags = 0;
    bool colorSurface = false;
    bool hasStencil = false;
    bool shouldDiscard = false;
    bool shouldClear = false;
    uint32_t renderBuffer = 0;  // GL name, 0 when none
};

typedef RenderSurfaceBase* RenderSurfaceHandle;

enum RenderSurfaceFlags
{
    kSurfaceCreateMipmap = 2,
    kSurfaceCreateSRGB = 4,
    kSurfaceCreateShadowmap = 8
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2
};
