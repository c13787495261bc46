/*
 * Gives the GL tests a rendering surface over a headless layer, together with helpers that paint a
 * known pattern and read pixels or object parameters back. A test builds a TestSurface, calls
 * Recreate to make the GL objects, draws, and may call Present before reading the layer. The
 * readback helpers work in whichever context is current and put the earlier binding back, so they
 * can be called in the middle of a test.
 */
#include "Tests/Classes/Vireo/GlesTestSupport.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

TestSurface::TestSurface(EAGLRenderingAPI api, float width, float height) : surface(), layer()
{
    std::memset(&surface, 0, sizeof(surface));
    layer.setBounds(width, height);
    // The surface points at this object's own member, so a copied TestSurface would still point at
    // the first one's layer.
    surface.layer = &layer;
    surface.context = EAGLContext::Create(api);
    EXPECT_NE(nullptr, surface.context);
    ScopedCurrentContext scope(surface.context);
    ProbeGLExtensions();
}

TestSurface::~TestSurface()
{
    // The destructor body runs before members are destroyed, so the layer the surface points to
    // still exists here.
    DestroyRenderingSurface(surface);
    // The flags live outside this object; clearing them keeps one test's probe from reaching the
    // next.
    SetGLExtensionFlagsForTests(false, false, false);
}

SurfaceRebuild TestSurface::Recreate(float screenW, float screenH, bool use32bitColor, bool use24bitDepth,
                                     int msaaSamples, int renderW, int renderH)
{
    layer.setBounds(screenW, screenH);
    return RecreateSurfaceObjects(surface, screenW, screenH, use32bitColor, use24bitDepth, msaaSamples, renderW,
                                  renderH);
}

bool TestSurface::Present()
{
    ScopedCurrentContext scope(surface.context);
    // presentRenderbuffer takes a target, not a name, so this binding chooses what is shown.
    glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRB);
    return surface.context->presentRenderbuffer(GL_RENDERBUFFER);
}

void PaintQuadrants(int width, int height)
{
    // Halves round down: at 5x5 each quadrant is 2x2, and the last row and column stay uncleared.
    const int hw = width / 2, hh = height / 2;
    struct Quadrant
    {
        int x, y;
        float r, g, b;
    };
    const Quadrant quadrants[] = {
        {0, hh, 1, 0, 0}, {hw, hh, 0, 1, 0}, {0, 0, 0, 0, 1}, {hw, 0, 1, 1, 1}};
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    for (const Quadrant& q : quadrants)
    {
        glScissor(q.x, q.y, hw, hh);
        glClearColor(q.r, q.g, q.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

RGBA LayerPixel(const CAEAGLLayer& layer, int x, int yFromTop)
{
    // Rows run from the top, four bytes a pixel: in a layer 32 wide, (3, 2) starts at byte (2 * 32
    // + 3) * 4 = 268.
    const uint8_t* p = &layer.presentedPixels()[(size_t(yFromTop) * size_t(layer.presentedWidth()) + size_t(x)) * 4];
    return RGBA{p[0], p[1], p[2], p[3]};
}

RGBA FramebufferPixel(GLuint framebuffer, int x, int y)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    uint8_t p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return RGBA{p[0], p[1], p[2], p[3]};
}

GLint AttachmentName(GLuint framebuffer, GLenum attachment)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    GLint name = 0;
    // GLES 2 raises an error when an empty attachment is asked for its name, so the type is asked
    // first and 0 means nothing attached.
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return name;
}

GLint RenderbufferParameter(GLuint renderbuffer, GLenum parameter)
{
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GLint value = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, parameter, &value);
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previous));
    return value;
}

bool Near(const RGBA& a, const RGBA& b, int tolerance)
{
    // The limit is inclusive: 250 against 253 passes with tolerance 3 and fails with 2.
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}
