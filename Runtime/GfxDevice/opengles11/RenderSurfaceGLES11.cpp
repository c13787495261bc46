/*
 * Creates and destroys ES 1.1 render surfaces and switches drawing between them and the screen. A
 * surface is a record with either an engine texture ID or a renderbuffer behind it; a switch
 * attaches a colour and depth pair to the framebuffer object the caller passes in, or detaches
 * them and binds the screen's framebuffer again. The bound pair and the screen's framebuffer name
 * are file-level state shared by all the functions. The record of the pair holds plain pointers,
 * so a surface has to leave it before its record is deleted. Texture binds go through the device
 * to keep its cache true.
 */
#include "Runtime/GfxDevice/opengles11/RenderSurfaceGLES11.h"

#include <GLES/glext.h>

#include <limits>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles11/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Null surfaces with face -1 stand for the screen, which is also the starting state. Asking
    // for the screen on a fresh record is therefore no change.
    struct CurrentTargets
    {
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        int face = -1;
    };
    CurrentTargets gTargets;
    // -1 means not known yet. Zero cannot serve for that, because 0 is a real framebuffer name,
    // the window system's own.
    GLint gDefaultFramebuffer = -1;

    // Passed as the mip bias for binds that only prepare, fill or copy a texture and do not set it
    // up for drawing.
    const float kInfinity = std::numeric_limits<float>::infinity();


    // Links an engine texture ID to a GL name. An ID that already has a name keeps it, so a
    // surface made again over the same ID does not leak a second name; ID 0 means no texture.
    void EnsureTextureName(int textureID)
    {
        if (textureID == 0 || GfxDevice::GetNativeTexture(textureID) != 0)
            return;
        GLuint name = 0;
        gGL11.GenTextures(1, &name);
        GfxDevice::RegisterNativeTexture(textureID, name);
    }

    struct ColorFormatGL
    {
        GLenum format;
        GLenum type;
    };

    // The one format value serves as both internal format and pixel format, since ES 1.1 wants the
    // two to match. Formats without a packed 16-bit type of their own get 8-bit RGBA; depth-only
    // ones do not come here, as the creator returns before.
    ColorFormatGL TextureFormatFor(int format)
    {
        switch (format)
        {
        case kRTFormatRGB565: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        case kRTFormatARGB4444: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        case kRTFormatARGB1555: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        default: return {GL_RGBA, GL_UNSIGNED_BYTE};
        }
    }

    // The null test matters: with the screen bound both slots are null, and a null surface would
    // otherwise count as bound.
    bool IsBound(const RenderSurfaceBase* surface)
    {
        return surface != nullptr && (gTargets.color == surface || gTargets.depth == surface);
    }

}

GLuint GetDefaultFramebufferGLES11()
{
    // Without framebuffer objects the binding query below does not exist, and the window's
    // framebuffer 0 is the only one.
    if (!gGraphicsCaps.hasRenderToTexture)
        return 0;
    if (gDefaultFramebuffer >= 0)
        return GLuint(gDefaultFramebuffer);
    // Empties the queue of earlier errors, so that the check after the query speaks for the query
    // alone.
    while (gGL11.GetError() != GL_NO_ERROR)
    {
    }
    GLint binding = 0;
    gGL11.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &binding);
    // A failed query caches nothing, so the next call asks GL again.
    if (gGL11.GetError() != GL_NO_ERROR)
        return gDefaultFramebuffer >= 0 ? GLuint(gDefaultFramebuffer) : 0;
    gDefaultFramebuffer = binding;
    return GLuint(binding);
}

void SetDefaultFramebufferGLES11(GLuint framebuffer)
{
    gDefaultFramebuffer = GLint(framebuffer);
}

void ForgetDefaultFramebufferGLES11()
{
    gDefaultFramebuffer = -1;
}

RenderSurfaceBase* CreateRenderColorSurfaceGLES11(GfxDeviceGLES& device, int textureID, int width, int height, int dim,
                                                  int format, uint32_t flags)
{
    // The range test comes first because format indexes the support table. Null tells the caller
    // that the surface cannot be made.
    if (!gGraphicsCaps.hasRenderToTexture || format < 0 || format >= kRTFormatTableSize ||
        !gGraphicsCaps.supportsRenderTextureFormat[format])
        return nullptr;
    RenderColorSurfaceGLES11* surface = new RenderColorSurfaceGLES11();
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = true;
    surface->format = format;
    surface->dim = dim;
    surface->flags = flags;
    EnsureTextureName(textureID);
    // Depth-only formats, surfaces without a texture and, below, dimensions other than 2D come
    // back as a record with no colour image allocated.
    if (IsDepthOnlyFormatGLES(format) || textureID == 0)
        return surface;
    if (dim != kTexDim2D)
        return surface;
    device.SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, kInfinity);
    // GL's default minification filter reads mipmaps, and a texture with only level 0 would then
    // be incomplete. Clamping matters too, as limited support for sizes that are not powers of two
    // excludes repeat wrapping.
    gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const ColorFormatGL gl = TextureFormatFor(format);
    // The null pointer allocates the level without filling it; its contents are undefined until
    // something draws or copies into it.
    gGL11.TexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), width, height, 0, gl.format, gl.type, nullptr);
    // Allocates the lower levels now. Their contents are rebuilt from level 0 when
    // SetRenderTargetsGLES11 switches away from the surface.
    if (flags & kSurfaceCreateMipmap)
        gGL11.GenerateMipmapOES(GL_TEXTURE_2D);
    return surface;
}

RenderSurfaceBase* CreateRenderDepthSurfaceGLES11(GfxDeviceGLES&, int textureID, int width, int height,
                                                  int depthFormat)
{
    if (!gGraphicsCaps.hasRenderToTexture)
        return nullptr;
    RenderDepthSurfaceGLES11* surface = new RenderDepthSurfaceGLES11();
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = false;
    surface->depthFormat = depthFormat;
    EnsureTextureName(textureID);
    // A renderbuffer is made only when no texture is to hold the depth and a depth format was
    // asked for.
    if (textureID == 0 && depthFormat != kDepthFormatNone)
    {
        gGL11.GenRenderbuffersOES(1, &surface->renderBuffer);
        gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderBuffer);
        // 24-bit depth is an extension, so a request for it falls back to 16 bits without an
        // error. The record still carries the depthFormat that was asked for, not the one
        // obtained.
        const GLenum storage = depthFormat == kDepthFormat24 && gGraphicsCaps.es1HasDepth24
                                   ? GLenum(GL_DEPTH_COMPONENT24_OES)
                                   : GLenum(GL_DEPTH_COMPONENT16_OES);
        gGL11.RenderbufferStorageOES(GL_RENDERBUFFER_OES, storage, width, height);
    }
    return surface;
}

void DestroyRenderSurfaceGLES11(GfxDeviceGLES& device, RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    if (surface->textureID != 0)
        device.DeleteTexture(surface->textureID);
    // The switch has to come before the record is deleted: the targets point at it, and
    // SetRenderTargetsGLES11 still reads the flags and texture ID of the colour surface it leaves.
    if (IsBound(surface))
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        RenderSurfaceHandle none = nullptr;
        device.SetRenderTargets(1, &none, nullptr, 0, -1);
    }
    if (surface->renderBuffer != 0)
        gGL11.DeleteRenderbuffersOES(1, &surface->renderBuffer);
    DeleteSurfaceRecordGLES(surface);
    // The handle is a reference, so the caller's own variable is cleared; other copies of it
    // dangle.
    surface = nullptr;
}

bool SetRenderTargetsGLES11(GfxDeviceGLES& device, RenderSurfaceHandle color, RenderSurfaceHandle depth, int face,
                            GLuint framebuffer)
{
    // A repeated request ends here without any GL call and does not count as a target change in
    // the frame statistics.
    if (color == gTargets.color && depth == gTargets.depth && face == gTargets.face)
        return false;
    if (!gGraphicsCaps.hasRenderToTexture)
        return false;
    // Must run before any bind below. On first use it takes whatever is bound as the screen, and
    // after the bind that would be the render texture framebuffer.
    const GLuint defaultFramebuffer = GetDefaultFramebufferGLES11();
    device.GetFrameStats().renderTargetChanges++;

    // Off-screen drawing needs both surfaces; if either is null, the screen's framebuffer is
    // bound.
    if (color != nullptr && depth != nullptr)
    {
        gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        const RenderColorSurfaceGLES11* c = static_cast<const RenderColorSurfaceGLES11*>(color);
        // A depth-only colour surface counts as having no texture, so its renderbuffer is attached
        // instead. A renderbuffer name of 0 leaves the colour attachment empty.
        const GLuint texture = IsDepthOnlyFormatGLES(c->format) ? 0 : GfxDevice::GetNativeTexture(color->textureID);
        if (texture != 0)
            gGL11.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
        else
            gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                             color->renderBuffer);
        const GLuint depthTexture = GfxDevice::GetNativeTexture(depth->textureID);
        if (depthTexture != 0)
            gGL11.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_TEXTURE_2D, depthTexture, 0);
        else
            gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                             depth->renderBuffer);
    }
    else
    {
        // Asks GL what is bound instead of trusting the record, so that the screen's own
        // framebuffer never has its attachments removed. Detaching keeps the shared framebuffer
        // object from holding on to surfaces that may be destroyed while the screen is in use.
        GLint current = 0;
        gGL11.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &current);
        if (GLuint(current) != defaultFramebuffer)
        {
            GLint type = 0;
            gGL11.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                                         GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
            if (type == GL_RENDERBUFFER_OES)
                gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
            else
                gGL11.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
            gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
        }
        gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, defaultFramebuffer);
    }

    // The record still names the surface being left, which is why it is updated only afterwards.
    // Drawing into level 0 is finished, so the smaller levels can be made from it: a 256x256
    // surface gets 128, 64 and so on down to 1.
    RenderSurfaceBase* previous = gTargets.color;
    if (previous != nullptr && (previous->flags & kSurfaceCreateMipmap) && previous->textureID != 0)
    {
        device.SetTexture(kShaderFragment, 0, 0, previous->textureID, kTexDim2D, kInfinity);
        gGL11.GenerateMipmapOES(GL_TEXTURE_2D);
    }
    gTargets.color = color;
    gTargets.depth = depth;
    gTargets.face = face;
    return true;
}

void GrabIntoRenderTextureGLES11(GfxDeviceGLES& device, RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y,
                                 int width, int height, GLuint)
{
    // Without a multisampled display (this platform's contexts have none) the grab is a copy
    // from the bound framebuffer into the colour texture.
    if (color == nullptr || color->textureID == 0)
        return;
    device.SetTexture(kShaderFragment, 0, 0, color->textureID, kTexDim2D, kInfinity);
    gGL11.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Copies the rectangle at x, y of the framebuffer to the corner 0, 0 of level 0. The call
    // replaces part of an existing image and allocates nothing, so the texture must already be at
    // least width by height.
    gGL11.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

RenderSurfaceHandle GetActiveColorSurfaceGLES11()
{
    return gTargets.color;
}

RenderSurfaceHandle GetActiveDepthSurfaceGLES11()
{
    return gTargets.depth;
}

int GetDefaultFramebufferColorFormatGLES11()
{
    if (const RenderSurfaceBase* color = gTargets.color)
        return static_cast<const RenderColorSurfaceGLES11*>(color)->format;
    // With no colour surface recorded the screen is the target, and GL reports the channel sizes
    // of the bound framebuffer, for example 5, 6, 5 and 0 for a 16-bit display without alpha.
    GLint r = 0, g = 0, b = 0, a = 0;
    gGL11.GetIntegerv(GL_RED_BITS, &r);
    gGL11.GetIntegerv(GL_GREEN_BITS, &g);
    gGL11.GetIntegerv(GL_BLUE_BITS, &b);
    gGL11.GetIntegerv(GL_ALPHA_BITS, &a);
    return ColorFormatFromChannelBitsGLES(r, g, b, a);
}

bool ActiveTargetHoldsColorGLES11()
{
    const RenderSurfaceBase* color = gTargets.color;
    return color == nullptr || !IsDepthOnlyFormatGLES(static_cast<const RenderColorSurfaceGLES11*>(color)->format);
}

void ResetRenderTargetsGLES11()
{
    // Clears the bookkeeping only. No GL call is made, so the framebuffer binding stays as it is
    // and no current context is needed.
    gTargets = CurrentTargets();
    gDefaultFramebuffer = -1;
}

RenderSurfaceBase* CreateShellColorSurfaceGLES11(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                                 int width, int height, bool use32Bit)
{
    return MakeShellColorSurfaceGLES(existing, texture, renderBuffer, width, height, use32Bit);
}

RenderSurfaceBase* CreateShellDepthSurfaceGLES11(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                                 int width, int height, bool use24Bit)
{
    return MakeShellDepthSurfaceGLES(existing, texture, renderBuffer, width, height, use24Bit);
}

void DestroyShellSurfaceGLES11(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The slots are cleared directly, without a switch of targets, so that neither keeps a pointer
    // to the deleted record.
    if (gTargets.color == surface)
        gTargets.color = nullptr;
    if (gTargets.depth == surface)
        gTargets.depth = nullptr;
    // Deletes through the concrete type, so colorSurface must agree with the type the record was
    // made as.
    if (surface->colorSurface)
        delete static_cast<RenderColorSurfaceGLES11*>(surface);
    else
        delete static_cast<RenderDepthSurfaceGLES11*>(surface);
}
