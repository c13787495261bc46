/*
 * Checks that the shell's display surface and the ES 2.0 graphics device agree on framebuffers,
 * textures and renderbuffers. Each test puts a device over a test surface's context, recreates the
 * surface at chosen sizes and compares the GL names the shell holds with those the device reports.
 * The render size settles the main framebuffer: 16 by 16 on a 32 by 32 screen gives a separate
 * target, while 0 leaves the system framebuffer.
 */
#include <gtest/gtest.h>

#include "Classes/Vireo/GlesHelper.h"
#include "Classes/Vireo/LowerResBlitTexture.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Classes/Vireo/GlesTestSupport.h"

namespace
{
    void Quiet(int, const char*, va_list) {}

    // The ES 2.0 device over a test surface's context, global while it lives.
    struct DeviceOnSurface
    {
        // Member order matters: scope makes the context current and saved copies the capabilities
        // before the device is created. The context is still current while the destructor body
        // deletes the device, because members are destroyed after it.
        explicit DeviceOnSurface(TestSurface& t) : scope(t.surface.context), saved(gGraphicsCaps)
        {
            SetConsoleLogSink(&Quiet);
            device = CreateGLES20GfxDevice(GfxHostInfo());
            SetConsoleLogSink(nullptr);
            SetGfxDevice(device);
        }
        ~DeviceOnSurface()
        {
            // The global pointer is cleared before the object it points to is deleted.
            SetGfxDevice(nullptr);
            delete device;
            gGraphicsCaps = saved;
        }
        ScopedCurrentContext scope;
        GfxCaps saved;
        GfxDeviceGLES20* device;
    };

    GLint BoundFramebuffer()
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }
}

// The shell names the framebuffer it binds; the device returns there from render textures.
TEST(ShellDeviceSeam, TheDeviceReturnsToTheFramebufferTheShellBoundLast)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 32, 32);
    t.Recreate(32, 32, true, false, 0, 16, 16);
    DeviceOnSurface d(t);
    ASSERT_NE(0u, t.surface.targetFB);
    bindMainFramebuffer(t.surface);
    EXPECT_EQ(GLuint(t.surface.targetFB), d.device->CaptureDefaultFramebuffer());

    RenderSurfaceHandle color =
        d.device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), 8, 8, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = d.device->CreateRenderDepthSurface(0, 8, 8, 1, kDepthFormat16, 0);
    d.device->SetRenderTarget(color, depth, 0, 0);
    EXPECT_NE(GLint(t.surface.targetFB), BoundFramebuffer());
    RenderSurfaceHandle none = nullptr;
    // A null colour handle means the default framebuffer, which here is the shell's targetFB and
    // not GL's framebuffer 0.
    d.device->SetRenderTargets(1, &none, nullptr, 0, 0);
    EXPECT_EQ(GLint(t.surface.targetFB), BoundFramebuffer());
    d.device->DestroyRenderSurface(color);
    d.device->DestroyRenderSurface(depth);

    // Without a reduced render size the system framebuffer becomes the main one, and the device
    // has to take up the new name instead of keeping the old.
    t.Recreate(32, 32, true, false, 0, 0, 0);
    bindMainFramebuffer(t.surface);
    EXPECT_EQ(GLuint(t.surface.systemFB), d.device->CaptureDefaultFramebuffer());
}

// The display's engine surfaces wrap the shell's objects, and the blit texture is one of the
// device's textures.
TEST(ShellDeviceSeam, DisplaySurfacesAndTheBlitTextureAreTheDevicesOwn)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 32, 32);
    DeviceOnSurface d(t);
    // Here the device exists before the recreation, whose engine surfaces are checked right below.
    t.Recreate(32, 32, true, true, 0, 16, 16);
    ASSERT_NE(nullptr, t.surface.vireoColorBuffer);
    ASSERT_NE(nullptr, t.surface.vireoDepthBuffer);
    EXPECT_EQ(t.surface.targetColorRT, GfxDevice::GetNativeTexture(t.surface.vireoColorBuffer->textureID));
    EXPECT_EQ(t.surface.depthRB, t.surface.vireoDepthBuffer->renderBuffer);
    EXPECT_EQ(16, t.surface.vireoColorBuffer->width);

    bindMainFramebuffer(t.surface);
    const float green[4] = {0, 1, 0, 1};
    d.device->Clear(kGfxClearColor, green, 1.0f, 0);
    FinishFrameForPresent(t.surface, t.surface.context);
    ASSERT_NE(nullptr, GetLowerResBlitTexture());
    // The blit texture is looked up by its engine ID and leads to the very texture the frame was
    // drawn into, so no copy lies between them.
    EXPECT_EQ(t.surface.targetColorRT, GfxDevice::GetNativeTexture(GetLowerResBlitTexture()->GetTextureID()));
    ASSERT_TRUE(t.Present());
    EXPECT_TRUE(Near(RGBA{0, 255, 0, 255}, LayerPixel(t.layer, 16, 16), 1));
}
