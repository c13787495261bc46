#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Classes/Vireo/GlesHelper.h"
#include "Platform/EAGL/CAEAGLLayer.h"
#include "Platform/EAGL/EAGLContext.h"

// One screen's surface over a headless layer, with its own context of the given API; the
// extension flags are those Mesa offers the context. Torn down with the surface.
class TestSurface
{
public:
    TestSurface(EAGLRenderingAPI api, float width, float height);
    ~TestSurface();

    // Resizes the layer to the screen size and recreates.
    SurfaceRebuild Recreate(float screenW, float screenH, bool use32bitColor, bool use24bitDepth, int msaaSamples,
                            int renderW, int renderH);
    // Binds the screen renderbuffer and presents it to the layer.
    bool Present();

    VireoRenderingSurface surface;
    CAEAGLLayer layer;
};

// Clears the bound framebuffer's quadrants: top left red, top right green, bottom left blue,
// bottom right white.
void PaintQuadrants(int width, int height);

typedef std::array<int, 4> RGBA;
RGBA LayerPixel(const CAEAGLLayer& layer, int x, int yFromTop);
// Reads pixel (x, y from the bottom) of a framebuffer in the current context.
RGBA FramebufferPixel(GLuint framebuffer, int x, int y);
GLint AttachmentName(GLuint framebuffer, GLenum attachment);
GLint RenderbufferParameter(GLuint renderbuffer, GLenum parameter);

// Within tolerance in every channel.
bool Near(const RGBA& a, const RGBA& b, int tolerance);
