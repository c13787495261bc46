/*
 * Exercises the GLES 2.0 device's colour and depth render surfaces by binding them, drawing or
 * clearing, and comparing queried GL state, pixels read back, console text or counted GL calls
 * with what is expected. The fixture's helpers record the surfaces they create, and teardown
 * destroys them through the device. GL queries here look at whichever framebuffer is bound, so
 * each check depends on the SetRenderTarget or BindScreen call before it. Some tests also
 * overwrite flags in the global gGraphicsCaps, and do so before the device calls those flags
 * influence.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
    const float kRed[4] = {1, 0, 0, 1};
    const float kGreen[4] = {0, 1, 0, 1};

    GLint BoundFramebuffer()
    {
        GLint binding = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
        return binding;
    }

    // GL ES 2.0 raises an error if the name is asked for while nothing is attached, so the type is
    // queried first. An empty attachment point gives 0.
    GLint AttachmentName(GLenum attachment)
    {
        GLint type = GL_NONE, name = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                                  &name);
        return name;
    }

    // Samples the single pixel (3, 3) of the bound target, which is enough because the callers
    // fill the whole surface with one colour. The expected colours have alpha 255, so a capture
    // that leaves the zeroed bytes untouched cannot pass.
    Pixel ReadBack(GfxDevice& device)
    {
        uint8_t p[4] = {0, 0, 0, 0};
        device.CaptureScreenshot(3, 3, 1, 1, p);
        return Pixel{p[0], p[1], p[2], p[3]};
    }
}

class RenderSurfaceTest : public GLES20DeviceTest
{
protected:
    // Iterates by reference because destroying a surface also nulls the handle passed in. The base
    // teardown comes last, as the loop still needs the device.
    void TearDown() override
    {
        for (RenderSurfaceHandle& s : m_Surfaces)
            Device().DestroyRenderSurface(s);
        GLES20DeviceTest::TearDown();
    }
    // Makes a 64x64 surface, and passes texture ID 0 when no texture is wanted. The handle is
    // recorded even if creation gave null, so a test that needs the surface has to check it.
    RenderSurfaceHandle Color(int format, bool texture = true, uint32_t flags = 0)
    {
        RenderSurfaceHandle s = Device().CreateRenderColorSurface(texture ? GfxDevice::CreateTextureID() : 0, 64, 64, 1,
                                                                  kTexDim2D, format, flags);
        m_Surfaces.push_back(s);
        return s;
    }
    RenderSurfaceHandle Depth(int format, bool texture = false)
    {
        RenderSurfaceHandle s =
            Device().CreateRenderDepthSurface(texture ? GfxDevice::CreateTextureID() : 0, 64, 64, 1, format, 0);
        m_Surfaces.push_back(s);
        return s;
    }
    // One null colour handle with a null depth handle selects the device's default framebuffer,
    // which is m_Screen's unless SetDefaultFramebuffer named another.
    void BindScreen()
    {
        RenderSurfaceHandle none = nullptr;
        Device().SetRenderTargets(1, &none, nullptr, 0, 0);
    }
    std::vector<RenderSurfaceHandle> m_Surfaces;
};

TEST_F(RenderSurfaceTest, ARenderTargetClearedRedReadsBackRed)
{
    const int formats[] = {kRTFormatARGB32, kRTFormatRGB565, kRTFormatARGB4444};
    for (int format : formats)
    {
        RenderSurfaceHandle color = Color(format);
        ASSERT_NE(nullptr, color) << format;
        RenderSurfaceHandle depth = Depth(kDepthFormat24);
        Device().SetRenderTarget(color, depth, 0, 0);
        EXPECT_NE(GLint(m_Screen->framebuffer), BoundFramebuffer());
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER)) << format;
        Device().Clear(kGfxClearAll, kRed, 1.0f, 0);
        // Exact comparison works for the low-precision formats too: full red is the top code of
        // its channel (31 of 31, or 15 of 15) and expands to 255, and RGB565, having no alpha,
        // reads back as opaque.
        EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadBack(Device())) << format;
        EXPECT_EQ(format, Device().GetDefaultRTFormat());
        BindScreen();
        EXPECT_EQ(GLint(m_Screen->framebuffer), BoundFramebuffer());
        // The screen's own format: 8 bits a channel.
        EXPECT_EQ(kRTFormatARGB32, Device().GetDefaultRTFormat());
    }
    // GL holds an error until it is queried, so this one check covers the passes for all three
    // formats.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(RenderSurfaceTest, BindingTheSameTargetsTwiceChangesNothing)
{
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = Depth(kDepthFormat16);
    Device().SetRenderTarget(color, depth, 0, 0);
    // The first bind is a real change, so the statistics are reset and the call counter is created
    // only after it.
    Device().ResetFrameStats();
    GLCallCounter counter;
    Device().SetRenderTarget(color, depth, 0, 0);
    EXPECT_EQ(0, counter.Calls());
    EXPECT_EQ(0, Device().GetFrameStats().renderTargetChanges);
    // Leaving for the screen must count as one change, which also shows that the zero above did
    // not come from a statistic that never moves.
    BindScreen();
    EXPECT_EQ(1, Device().GetFrameStats().renderTargetChanges);
}

TEST_F(RenderSurfaceTest, DestroyingABoundTargetWarnsAndReturnsToTheScreen)
{
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = Depth(kDepthFormat24);
    Device().SetRenderTarget(color, depth, 0, 0);
    ConsoleCapture console;
    // Passes the list's own element, not the local copy, so the null is written where TearDown
    // will look. The local `color` keeps its old value and must not be used from here on.
    Device().DestroyRenderSurface(m_Surfaces[0]);
    EXPECT_EQ(nullptr, m_Surfaces[0]);
    EXPECT_TRUE(console.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(GLint(m_Screen->framebuffer), BoundFramebuffer());
    EXPECT_EQ(nullptr, Device().GetActiveRenderColorSurface(0));
    EXPECT_EQ(nullptr, Device().GetActiveRenderDepthSurface());
    Device().Clear(kGfxClearColor, kGreen, 1.0f, 0);
    EXPECT_EQ((Pixel{0, 255, 0, 255}), ReadPixel(0, 0));
}

TEST_F(RenderSurfaceTest, UnsupportedFormatsGiveNoSurface)
{
    for (int format : {8, 10, 17, -1})
        EXPECT_EQ(nullptr, Device().CreateRenderColorSurface(GfxDevice::CreateTextureID(), 8, 8, 1, kTexDim2D, format, 0))
            << format;
    // Switched off only after the loop, so the refusals above are not caused by this flag.
    gGraphicsCaps.hasRenderToTexture = false;
    EXPECT_EQ(nullptr, Device().CreateRenderColorSurface(GfxDevice::CreateTextureID(), 8, 8, 1, kTexDim2D, 0, 0));
    EXPECT_EQ(nullptr, Device().CreateRenderDepthSurface(0, 8, 8, 1, kDepthFormat16, 0));
}

TEST_F(RenderSurfaceTest, DiscardedTargetsAreDiscardedOnLeavingAndClearedOnReturnWhenTheGPUClears)
{
    gGraphicsCaps.clearsRenderTargetsOnBind = true;
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = Depth(kDepthFormat24);
    Device().SetRenderTarget(color, depth, 0, 0);
    Device().Clear(kGfxClearColor, kRed, 1.0f, 0);
    Device().DiscardContents(color);
    EXPECT_EQ(gGraphicsCaps.hasDiscardFramebuffer, color->shouldDiscard);
    // Marking the contents as discarded touches only the flags; the discard itself is counted when
    // the target is left, and the clear happens when it is bound again.
    EXPECT_TRUE(color->shouldClear);

    GLCallCounter counter;
    BindScreen();
    EXPECT_EQ(1, counter.Calls("DiscardFramebufferEXT"));
    Device().SetRenderTarget(color, depth, 0, 0);
    // The red from before is gone: binding cleared the surface to opaque black, and used up the
    // flag so that a later bind does not clear again.
    EXPECT_EQ((Pixel{0, 0, 0, 255}), ReadBack(Device()));
    EXPECT_FALSE(color->shouldClear);
}

TEST_F(RenderSurfaceTest, PackedDepthTexturesAttachStencilOnlyWhenRenderTargetsMayHaveIt)
{
    ASSERT_TRUE(gGraphicsCaps.hasPackedDepthStencil);
    for (bool stencil : {false, true})
    {
        gGraphicsCaps.hasRenderTargetStencil = stencil;
        RenderSurfaceHandle color = Color(kRTFormatARGB32);
        RenderSurfaceHandle depth = Depth(kDepthFormat24, true);
        // The surface has stencil in both passes, so the difference in attachments below comes
        // from hasRenderTargetStencil alone.
        ASSERT_TRUE(depth->hasStencil);
        Device().SetRenderTarget(color, depth, 0, 0);
        const GLint texture = GLint(GfxDevice::GetNativeTexture(depth->textureID));
        EXPECT_EQ(texture, AttachmentName(GL_DEPTH_ATTACHMENT));
        EXPECT_EQ(stencil ? texture : 0, AttachmentName(GL_STENCIL_ATTACHMENT)) << stencil;
        BindScreen();
    }
}

TEST_F(RenderSurfaceTest, DepthOnlyColourSurfacesMaskColour)
{
    RenderSurfaceHandle color = Color(kRTFormatDepth, false);
    ASSERT_NE(nullptr, color);
    RenderSurfaceHandle depth = Depth(kDepthFormat16, true);
    Device().SetRenderTarget(color, depth, 0, 0);
    GLCallCounter counter;
    Device().Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ(0, counter.Calls("ClearColor"));
    Device().SetBlendState(Device().CreateBlendState(GfxBlendState()), 0.0f);
    // Starts as all ones so that a query that wrote nothing would fail the checks. The default
    // blend state on its own must not turn colour writes back on while this surface is bound.
    GLboolean mask[4] = {1, 1, 1, 1};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(GL_FALSE, mask[0]);
    EXPECT_EQ(GL_FALSE, mask[3]);
    BindScreen();
}

TEST_F(RenderSurfaceTest, MipChainsWarnAndGrabsCopyTheScreen)
{
    // The warning is issued during creation, so the capture has to exist before the surface does.
    ConsoleCapture console;
    RenderSurfaceHandle color = Color(kRTFormatARGB32, true, kSurfaceCreateMipmap);
    EXPECT_TRUE(console.Contains("WARNING: Render target created with mip-map chain - potential performance penalty!\n"));

    Device().Clear(kGfxClearColor, kGreen, 1.0f, 0);
    // No target has been bound yet, so the green clear went to the screen. The 64x64 grab covers
    // the whole surface, including the pixel ReadBack samples.
    Device().GrabIntoRenderTexture(color, nullptr, 0, 0, 64, 64);
    RenderSurfaceHandle depth = Depth(kDepthFormat16);
    Device().SetRenderTarget(color, depth, 0, 0);
    EXPECT_EQ((Pixel{0, 255, 0, 255}), ReadBack(Device()));
    BindScreen();
}

TEST_F(RenderSurfaceTest, ResolvingChecksItsSurfaces)
{
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = Depth(kDepthFormat16);
    ConsoleCapture console;
    Device().ResolveColorSurface(color, depth);
    EXPECT_TRUE(console.Contains("RenderTexture: Resolving non-color surfaces."));
    // Two colour surfaces get past the type check that stopped the first call and reach the next
    // message.
    Device().ResolveColorSurface(color, color);
    EXPECT_TRUE(console.Contains("RenderTexture: Resolving NULL buffers."));
}

TEST_F(RenderSurfaceTest, ShellSurfacesWrapTheShellsObjectsAndKeepTheirIdentifier)
{
    GLuint colorRB = 0, depthRB = 0;
    glGenRenderbuffers(1, &colorRB);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRB);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 64, 64);
    glGenRenderbuffers(1, &depthRB);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRB);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 64, 64);

    RenderSurfaceBase* color = CreateShellColorSurfaceGLES2(nullptr, 0, colorRB, 64, 64, false);
    RenderSurfaceBase* depth = CreateShellDepthSurfaceGLES2(nullptr, 0, depthRB, 64, 64, true);
    const int id = color->textureID;
    EXPECT_NE(0, id);
    // The recorded format follows the last argument, not the storage: the renderbuffer is RGBA8,
    // yet false gives RGB565. Likewise true gives a 24-bit depth format over 16-bit storage.
    EXPECT_EQ(kRTFormatRGB565, static_cast<RenderColorSurfaceGLES20*>(color)->format);
    EXPECT_EQ(kDepthFormat24, static_cast<RenderDepthSurfaceGLES20*>(depth)->depthFormat);
    // Passing an existing surface updates it in place: the pointer and textureID stay the same
    // while the format changes to ARGB32.
    EXPECT_EQ(color, CreateShellColorSurfaceGLES2(color, 0, colorRB, 64, 64, true));
    EXPECT_EQ(id, color->textureID);
    EXPECT_EQ(kRTFormatARGB32, static_cast<RenderColorSurfaceGLES20*>(color)->format);

    Device().SetRenderTarget(color, depth, 0, 0);
    EXPECT_EQ(GLint(colorRB), AttachmentName(GL_COLOR_ATTACHMENT0));
    Device().Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadBack(Device()));
    // The surfaces are unbound before they are destroyed. They are not in m_Surfaces, so the test
    // has to destroy them itself.
    BindScreen();
    DestroyShellSurfaceGLES2(color);
    DestroyShellSurfaceGLES2(depth);
    // The shell's objects are its own: still there.
    EXPECT_TRUE(glIsRenderbuffer(colorRB));
    glDeleteRenderbuffers(1, &colorRB);
    glDeleteRenderbuffers(1, &depthRB);
}

TEST_F(RenderSurfaceTest, TheShellNamesTheDefaultFramebuffer)
{
    TestFramebuffer other(32, 32);
    // Starts from the screen's binding, so finding `other` bound later must come from
    // SetDefaultFramebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Screen->framebuffer);
    Device().SetDefaultFramebuffer(other.framebuffer);
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = Depth(kDepthFormat16);
    Device().SetRenderTarget(color, depth, 0, 0);
    BindScreen();
    EXPECT_EQ(GLint(other.framebuffer), BoundFramebuffer());
    // Points the device back at the screen before `other` goes out of scope, since teardown still
    // uses the device.
    Device().SetDefaultFramebuffer(m_Screen->framebuffer);
}
