/*
 * Creates, binds, resolves and destroys off-screen colour and depth targets for OpenGL ES 2.0. A
 * surface record reaches its storage through a texture ID or a renderbuffer name.
 * SetRenderTargetsGLES2 looks up a framebuffer for the first colour and the depth surface,
 * attaches the storage and notes the choice in gTargets, which the queries and the destroy
 * functions read. Discard and clear requests wait as flags on the record: the discard happens when
 * the targets are left, the clear when they are next entered. gTargets borrows its pointers, so a
 * record must leave it before being freed.
 */
#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

#ifndef GL_RED_EXT
// Fallbacks for extension tokens that the GL headers may lack, with the values the extensions
// define.
#define GL_RED_EXT 0x1903
#endif
#ifndef GL_RG_EXT
#define GL_RG_EXT 0x8227
#endif
#ifndef GL_SRGB_ALPHA_EXT
#define GL_SRGB_ALPHA_EXT 0x8C42
#endif
#ifndef GL_DEPTH_COMPONENT16_NONLINEAR_NV
#define GL_DEPTH_COMPONENT16_NONLINEAR_NV 0x8E2C
#endif
#ifndef GL_TEXTURE_COMPARE_MODE_EXT
#define GL_TEXTURE_COMPARE_MODE_EXT 0x884C
#endif
#ifndef GL_TEXTURE_COMPARE_FUNC_EXT
#define GL_TEXTURE_COMPARE_FUNC_EXT 0x884D
#endif
#ifndef GL_COMPARE_REF_TO_TEXTURE_EXT
#define GL_COMPARE_REF_TO_TEXTURE_EXT 0x884E
#endif
#ifndef GL_READ_FRAMEBUFFER_APPLE
#define GL_READ_FRAMEBUFFER_APPLE 0x8CA8
#endif
#ifndef GL_DRAW_FRAMEBUFFER_APPLE
#define GL_DRAW_FRAMEBUFFER_APPLE 0x8CA9
#endif

namespace
{
    const int kMaxColorTargets = 4;

    // The defaults stand for the default framebuffer: one colour slot holding null, no depth, face
    // -1. DestroyRenderSurfaceGLES2 asks for the same combination to get back to it.
    struct CurrentTargets
    {
        int count = 1;
        RenderSurfaceBase* colors[kMaxColorTargets] = {nullptr, nullptr, nullptr, nullptr};
        RenderSurfaceBase* depth = nullptr;
        int face = -1;
    };
    CurrentTargets gTargets;

    typedef std::pair<uint32_t, uint32_t> FramebufferKey;
    // Caches framebuffer names, not attachments: SetRenderTargetsGLES2 writes the attachments in
    // use again on each switch to an off-screen target.
    std::map<FramebufferKey, GLuint> gFramebuffers;

    uint32_t SurfaceKey(const RenderSurfaceBase* surface)
    {
        if (surface == nullptr)
            return 0;
        return surface->textureID != 0 ? uint32_t(surface->textureID) : surface->renderBuffer;
    }

    struct ColorFormatGL
    {
        GLenum internalFormat;
        GLenum format;
        GLenum type;
    };

    // ES 2.0 wants the internal format to equal the pixel format, so both match in each row and
    // the type sets the precision. sRGB affects ARGB32 alone; a format without a row gives zeros.
    ColorFormatGL TextureFormatFor(int format, bool sRGB)
    {
        switch (format)
        {
        case kRTFormatARGB32:
            return sRGB ? ColorFormatGL{GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE}
                        : ColorFormatGL{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
        case kRTFormatARGBHalf: return {GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES};
        case kRTFormatRGB565: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        case kRTFormatARGB4444: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        case kRTFormatARGB1555: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        case kRTFormatARGBFloat: return {GL_RGBA, GL_RGBA, GL_FLOAT};
        case kRTFormatRGFloat: return {GL_RG_EXT, GL_RG_EXT, GL_FLOAT};
        case kRTFormatRGHalf: return {GL_RG_EXT, GL_RG_EXT, GL_HALF_FLOAT_OES};
        case kRTFormatRFloat: return {GL_RED_EXT, GL_RED_EXT, GL_FLOAT};
        case kRTFormatRHalf: return {GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES};
        case kRTFormatR8: return {GL_RED_EXT, GL_RED_EXT, GL_UNSIGNED_BYTE};
        default: return {0, 0, 0};
        }
    }

    GLenum RenderbufferFormatFor(int format)
    {
        if (format == kRTFormatARGB32)
            return GL_RGBA8_OES;
        if (format == kRTFormatRGB565)
            return GL_RGB565;
        return 0;
    }


    // textureID is an engine number that maps to a GL name. A registered ID keeps its name, so new
    // storage replaces the old on the same texture. ID 0 means no texture.
    void EnsureTextureName(int textureID)
    {
        if (textureID == 0 || GfxDevice::GetNativeTexture(textureID) != 0)
            return;
        GLuint name = 0;
        gGL.GenTextures(1, &name);
        GfxDevice::RegisterNativeTexture(textureID, name);
    }

    int ClampSamples(int samples)
    {
        return std::min(samples, gGraphicsCaps.maxSamples);
    }

    const float kInfinity = std::numeric_limits<float>::infinity();
}

// The key holds the first colour surface and the depth; further colour surfaces are attached by
// the caller. A new name has no attachments yet.
GLuint GetFramebufferForSurfacesGLES2(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    const FramebufferKey key(SurfaceKey(color), SurfaceKey(depth));
    auto found = gFramebuffers.find(key);
    if (found != gFramebuffers.end())
        return found->second;
    GLuint framebuffer = 0;
    gGL.GenFramebuffers(1, &framebuffer);
    gFramebuffers[key] = framebuffer;
    return framebuffer;
}

// Returns null when the format cannot be rendered to; the range test comes first to keep the table
// index valid. For a 2D surface, a texture ID leads to texture storage and ID 0 to a renderbuffer.
RenderSurfaceBase* CreateRenderColorSurfaceGLES2(GfxDeviceGLES20& device, int textureID, int width, int height,
                                                 int samples, int dim, int format, uint32_t flags)
{
    if (!gGraphicsCaps.hasRenderToTexture || format < 0 || format >= kRTFormatTableSize ||
        !gGraphicsCaps.supportsRenderTextureFormat[format])
        return nullptr;
    RenderColorSurfaceGLES20* surface = new RenderColorSurfaceGLES20();
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->samples = ClampSamples(samples);
    surface->flags = flags;
    surface->colorSurface = true;
    surface->format = format;
    surface->dim = dim;
    EnsureTextureName(textureID);

    // Such a record has no colour storage and serves as a placeholder; SetRenderTargetsGLES2
    // attaches no texture for it.
    if (IsDepthOnlyFormatGLES(format))
        return surface;

    // Goes through the device so that it knows what is bound. The texture calls below act on this
    // binding.
    if (textureID != 0)
        device.SetTexture(kShaderFragment, 0, 0, textureID, TextureDimension(dim), kInfinity);
    const ColorFormatGL gl = TextureFormatFor(format, (flags & kSurfaceCreateSRGB) != 0);
    if (dim == kTexDimCUBE)
    {
        for (int face = 0; face < 6; ++face)
            gGL.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GLint(gl.internalFormat), width, height, 0, gl.format,
                           gl.type, nullptr);
    }
    else if (textureID != 0)
    {
        // The default minification filter reads mip levels, without which the texture would be
        // incomplete. ES 2.0 also demands edge clamping for sizes that are not powers of two.
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(gl.internalFormat), width, height, 0, gl.format, gl.type, nullptr);
        if (flags & kSurfaceCreateMipmap)
        {
            PrintConsole("WARNING: Render target created with mip-map chain - potential performance penalty!\n");
            // Creates the smaller levels now; SetRenderTargetsGLES2 rebuilds their content when a
            // switch leaves this surface as first colour target.
            gGL.GenerateMipmap(GL_TEXTURE_2D);
        }
    }
    else
    {
        gGL.GenRenderbuffers(1, &surface->renderBuffer);
        gGL.BindRenderbuffer(GL_RENDERBUFFER, surface->renderBuffer);
        if (surface->samples >= 2 && gGraphicsCaps.hasAppleMultisample)
            gGL.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface->samples, RenderbufferFormatFor(format),
                                                    width, height);
        else
            gGL.RenderbufferStorage(GL_RENDERBUFFER, RenderbufferFormatFor(format), width, height);
    }
    return surface;
}

// A record is made even for kDepthFormatNone without a texture, where it has no storage. It is
// still needed, because SetRenderTargetsGLES2 goes off-screen only when colour and depth are both
// non-null.
RenderSurfaceBase* CreateRenderDepthSurfaceGLES2(GfxDeviceGLES20& device, int textureID, int width, int height,
                                                 int samples, int depthFormat, uint32_t flags)
{
    if (!gGraphicsCaps.hasRenderToTexture)
        return nullptr;
    RenderDepthSurfaceGLES20* surface = new RenderDepthSurfaceGLES20();
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->samples = ClampSamples(samples);
    surface->flags = flags;
    surface->colorSurface = false;
    surface->depthFormat = depthFormat;
    EnsureTextureName(textureID);

    // Starts at 16 bits and moves to 24 where a capability allows; otherwise a request for 24
    // stays at 16. Stencil comes with the packed format alone, so hasStencil is set in that
    // branch.
    GLenum internalFormat = gGraphicsCaps.hasNonlinearDepth ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    GLenum textureFormat = GL_DEPTH_COMPONENT;
    GLenum type = GL_UNSIGNED_SHORT;
    if (depthFormat == kDepthFormat24)
    {
        if (gGraphicsCaps.hasPackedDepthStencil)
        {
            internalFormat = GL_DEPTH24_STENCIL8_OES;
            textureFormat = GL_DEPTH_STENCIL_OES;
            type = GL_UNSIGNED_INT_24_8_OES;
            surface->hasStencil = true;
        }
        else if (gGraphicsCaps.hasDepth24)
        {
            internalFormat = GL_DEPTH_COMPONENT24_OES;
            type = GL_UNSIGNED_INT;
        }
    }

    if (GfxDevice::GetNativeTexture(textureID) != 0)
    {
        device.SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, kInfinity);
        // Depth textures take the unsized format for both arguments, so internalFormat serves the
        // renderbuffer branch alone.
        gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(textureFormat), width, height, 0, textureFormat, type, nullptr);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (flags & kSurfaceCreateShadowmap)
        {
            // With comparison on, sampling yields the result of reference <= stored depth instead
            // of the depth.
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
    }
    else if (depthFormat != kDepthFormatNone)
    {
        gGL.GenRenderbuffers(1, &surface->renderBuffer);
        gGL.BindRenderbuffer(GL_RENDERBUFFER, surface->renderBuffer);
        if (surface->samples < 2)
            gGL.RenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
        else if (gGraphicsCaps.hasAppleMultisample)
            gGL.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface->samples, internalFormat, width, height);
        else if (gGraphicsCaps.hasImgMultisampledRenderToTexture)
            gGL.RenderbufferStorageMultisampleIMG(GL_RENDERBUFFER, surface->samples, internalFormat, width, height);
    }
    return surface;
}

namespace
{
    bool IsBound(const RenderSurfaceBase* surface)
    {
        if (surface == nullptr)
            return false;
        for (int i = 0; i < gTargets.count && i < kMaxColorTargets; ++i)
            if (gTargets.colors[i] == surface)
                return true;
        return gTargets.depth == surface;
    }

    // Must run while the old framebuffer is still bound, because the discard applies to whatever
    // is bound at that moment. Stencil is discarded together with depth.
    void LeaveTargets()
    {
        RenderSurfaceBase* color = gTargets.colors[0];
        RenderSurfaceBase* depth = gTargets.depth;
        const bool discardColor = color != nullptr && color->shouldDiscard;
        const bool discardDepth = depth != nullptr && depth->shouldDiscard;
        // Cleared before the early return, so a request lasts for one switch even where the
        // discard call does not exist.
        if (color != nullptr)
            color->shouldDiscard = false;
        if (depth != nullptr)
            depth->shouldDiscard = false;
        if (!(discardColor || discardDepth) || gGL.DiscardFramebufferEXT == nullptr)
            return;
        GLenum attachments[3];
        GLsizei count = 0;
        if (discardColor)
            attachments[count++] = GL_COLOR_ATTACHMENT0;
        if (discardDepth)
        {
            attachments[count++] = GL_DEPTH_ATTACHMENT;
            attachments[count++] = GL_STENCIL_ATTACHMENT;
        }
        gGL.DiscardFramebufferEXT(GL_FRAMEBUFFER, count, attachments);
    }

    // Runs after gTargets and the binding have changed, so that the clear hits the new targets. A
    // surface flagged alone is cleared alone.
    void EnterTargets(GfxDeviceGLES20& device)
    {
        RenderSurfaceBase* color = gTargets.colors[0];
        RenderSurfaceBase* depth = gTargets.depth;
        const bool clearColor = color != nullptr && color->shouldClear;
        const bool clearDepth = depth != nullptr && depth->shouldClear;
        if (color != nullptr)
            color->shouldClear = false;
        if (depth != nullptr)
            depth->shouldClear = false;
        if ((clearColor || clearDepth) && gGraphicsCaps.clearsRenderTargetsOnBind)
        {
            const float black[4] = {0, 0, 0, 1};
            const uint32_t flags = (clearColor ? uint32_t(kGfxClearColor) : 0u) |
                                   (clearDepth ? uint32_t(kGfxClearDepth | kGfxClearStencil) : 0u);
            device.Clear(flags, black, 1.0f, 0);
        }
    }
}

// Returns false when the request equals the current targets, true after a switch. If the first
// colour or the depth is null, the default framebuffer is bound. face picks the side of a cube
// texture, with negative values read as side 0; other textures attach the same way whatever it is.
bool SetRenderTargetsGLES2(GfxDeviceGLES20& device, int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                           int face)
{
    count = std::min(std::max(count, 0), kMaxColorTargets);
    if (count == gTargets.count && depth == gTargets.depth && face == gTargets.face)
    {
        bool same = true;
        for (int i = 0; i < count; ++i)
            if (colors[i] != gTargets.colors[i])
                same = false;
        if (count < 1 || same)
            return false;
    }

    // From here the order counts: the default framebuffer is asked for and old contents are
    // discarded before another framebuffer is bound.
    const GLuint defaultFramebuffer = device.CaptureDefaultFramebuffer();
    LeaveTargets();
    device.GetFrameStats().renderTargetChanges++;

    RenderSurfaceBase* first = count > 0 ? colors[0] : nullptr;
    if (first != nullptr && depth != nullptr)
    {
        gGL.BindFramebuffer(GL_FRAMEBUFFER, GetFramebufferForSurfacesGLES2(first, depth));
        GLenum drawBuffers[kMaxColorTargets];
        // Slot i gets a renderbuffer, a cube side, a multisampled texture or a plain texture. A
        // slot with no storage is detached and its draw buffer becomes GL_NONE, so shader output i
        // goes nowhere.
        for (int i = 0; i < count; ++i)
        {
            const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + i);
            drawBuffers[i] = attachment;
            RenderColorSurfaceGLES20* color = static_cast<RenderColorSurfaceGLES20*>(colors[i]);
            const GLuint texture = color != nullptr ? GfxDevice::GetNativeTexture(color->textureID) : 0;
            if (color == nullptr || IsDepthOnlyFormatGLES(color->format) || texture == 0)
            {
                const GLuint renderBuffer = color != nullptr ? color->renderBuffer : 0;
                gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderBuffer);
                if (renderBuffer == 0)
                    drawBuffers[i] = GL_NONE;
            }
            else if (color->dim == kTexDimCUBE)
                gGL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::max(face, 0)),
                                         texture, 0);
            else if (color->samples >= 2 && gGraphicsCaps.hasImgMultisampledRenderToTexture)
                gGL.FramebufferTexture2DMultisampleIMG(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0,
                                                       color->samples);
            else
                gGL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
        }
        if (gGraphicsCaps.hasNVDrawBuffers)
            gGL.DrawBuffersNV(count, drawBuffers);

        const GLuint depthTexture = GfxDevice::GetNativeTexture(depth->textureID);
        // Packed storage holds depth and stencil, so the same object goes to both attachment
        // points. Without stencil, 0 is attached on purpose, to remove what an earlier use of this
        // cached framebuffer may have left.
        const bool stencil = gGraphicsCaps.hasPackedDepthStencil && depth->hasStencil;
        if (depthTexture != 0)
        {
            gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
            if (stencil && gGraphicsCaps.hasRenderTargetStencil)
                gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
            else
                gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        else
        {
            gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderBuffer);
            gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                        stencil ? depth->renderBuffer : 0);
        }
    }
    else
    {
        // Takes the first colour, depth and stencil off the framebuffer being left, so it keeps no
        // hold on them. The test spares the default framebuffer's own attachments; its name need
        // not be 0 on every platform.
        GLint bound = 0;
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (GLuint(bound) != defaultFramebuffer)
        {
            gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        gGL.BindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer);
    }

    // gTargets still names the old targets here, so the mip levels of the surface just left can be
    // rebuilt from its finished image. This must precede the update below.
    RenderSurfaceBase* previous = gTargets.colors[0];
    if (previous != nullptr && (previous->flags & kSurfaceCreateMipmap) && previous->textureID != 0)
    {
        device.SetTexture(kShaderFragment, 0, 0, previous->textureID, kTexDim2D, kInfinity);
        gGL.GenerateMipmap(GL_TEXTURE_2D);
    }

    // Unused slots become null, so with a count of 0 the queries see a null first colour and
    // report the default framebuffer.
    gTargets.count = count;
    for (int i = 0; i < kMaxColorTargets; ++i)
        gTargets.colors[i] = i < count ? colors[i] : nullptr;
    gTargets.depth = depth;
    gTargets.face = face;
    EnterTargets(device);
    return true;
}

void DestroyRenderSurfaceGLES2(GfxDeviceGLES20& device, RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    if (surface->textureID != 0)
        device.DeleteTexture(surface->textureID);
    // The switch must happen while the record is alive, because SetRenderTargetsGLES2 still reads
    // the old targets and resets their flags through gTargets.
    if (IsBound(surface))
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        RenderSurfaceHandle none = nullptr;
        device.SetRenderTargets(1, &none, nullptr, 0, -1);
    }
    if (surface->renderBuffer != 0)
        gGL.DeleteRenderbuffers(1, &surface->renderBuffer);
    DeleteSurfaceRecordGLES(surface);
    surface = nullptr;
}

// Resolves a multisampled renderbuffer into a texture, so the source needs the former and the
// destination the latter. Without the Apple extension it returns silently and copies nothing. The
// caller's two framebuffers get their first colour attachment replaced.
void ResolveColorSurfaceGLES2(RenderSurfaceHandle source, RenderSurfaceHandle destination, GLuint drawFramebuffer,
                              GLuint readFramebuffer)
{
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const GLuint destinationTexture = GfxDevice::GetNativeTexture(destination->textureID);
    if (source->renderBuffer == 0 || destinationTexture == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    if (!gGraphicsCaps.hasAppleMultisample || gGL.ResolveMultisampleFramebufferAPPLE == nullptr)
        return;
    // The extension splits the binding into draw and read. Binding GL_FRAMEBUFFER at the end sets
    // both to the saved name.
    GLint previous = 0;
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, drawFramebuffer);
    gGL.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, destinationTexture, 0);
    gGL.BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, readFramebuffer);
    gGL.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, source->renderBuffer);
    gGL.ResolveMultisampleFramebufferAPPLE();
    // Lets go of the source, since an attached renderbuffer would keep its storage even after
    // being deleted.
    gGL.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Sends nothing to GL; LeaveTargets and EnterTargets act on the flags later. The discard flag is
// set for the current first colour target alone, so for another surface an earlier mark is taken
// back.
void DiscardContentsGLES2(RenderSurfaceHandle surface)
{
    if (surface == nullptr)
        return;
    surface->shouldDiscard = gGraphicsCaps.hasDiscardFramebuffer && surface == gTargets.colors[0];
    surface->shouldClear = gGraphicsCaps.clearsRenderTargetsOnBind;
}

void GrabIntoRenderTextureGLES2(GfxDeviceGLES20& device, RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y,
                                int width, int height)
{
    // Without a multisampled display (there is none on this platform's contexts) the grab is a
    // copy from the bound framebuffer into the colour texture.
    if (color == nullptr || color->textureID == 0)
        return;
    // Pixels are read from x, y of the bound framebuffer and land at the texture's origin. The
    // copy allocates nothing, so the texture must already hold width by height.
    device.SetTexture(kShaderFragment, 0, 0, color->textureID, kTexDim2D, kInfinity);
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gGL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

RenderSurfaceHandle GetActiveColorSurfaceGLES2(int index)
{
    return index >= 0 && index < gTargets.count ? gTargets.colors[index] : nullptr;
}

RenderSurfaceHandle GetActiveDepthSurfaceGLES2()
{
    return gTargets.depth;
}

int GetCurrentFramebufferColorFormatGLES2()
{
    // A surface carries its own format. The default framebuffer has no record, so the channel
    // sizes of the bound framebuffer are asked from GL instead.
    if (const RenderSurfaceBase* first = gTargets.colors[0])
        return static_cast<const RenderColorSurfaceGLES20*>(first)->format;
    GLint r = 0, g = 0, b = 0, a = 0;
    gGL.GetIntegerv(GL_RED_BITS, &r);
    gGL.GetIntegerv(GL_GREEN_BITS, &g);
    gGL.GetIntegerv(GL_BLUE_BITS, &b);
    gGL.GetIntegerv(GL_ALPHA_BITS, &a);
    return ColorFormatFromChannelBitsGLES(r, g, b, a);
}

// A null first colour means the default framebuffer and counts as colour; a depth-only format
// gives false.
bool ActiveTargetHoldsColorGLES2()
{
    const RenderSurfaceBase* first = gTargets.colors[0];
    return first == nullptr || !IsDepthOnlyFormatGLES(static_cast<const RenderColorSurfaceGLES20*>(first)->format);
}

// Forgets the names without deleting the framebuffers in GL, which suits a context that is already
// gone. Later lookups generate new ones.
void ClearFBCacheGLES2()
{
    gFramebuffers.clear();
}

// Changes the record without touching GL. A following request for the default framebuffer then
// looks like no change and returns false, so GL must have it bound by other means.
void ResetRenderTargetsGLES2()
{
    gTargets = CurrentTargets();
}

// Puts given GL names into a record. Release it with DestroyShellSurfaceGLES2, since
// DestroyRenderSurfaceGLES2 would delete the renderbuffer too.
RenderSurfaceBase* CreateShellColorSurfaceGLES2(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                                int width, int height, bool use32Bit)
{
    return MakeShellColorSurfaceGLES(existing, texture, renderBuffer, width, height, use32Bit);
}

RenderSurfaceBase* CreateShellDepthSurfaceGLES2(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                                int width, int height, bool use24Bit)
{
    return MakeShellDepthSurfaceGLES(existing, texture, renderBuffer, width, height, use24Bit);
}

void DestroyShellSurfaceGLES2(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The record may still be a current target; it must not be read once freed.
    for (RenderSurfaceBase*& color : gTargets.colors)
        if (color == surface)
            color = nullptr;
    if (gTargets.depth == surface)
        gTargets.depth = nullptr;
    GfxDevice::UnregisterNativeTexture(surface->textureID);
    // The flag tells which derived type was allocated, and the delete has to use that type.
    if (surface->colorSurface)
        delete static_cast<RenderColorSurfaceGLES20*>(surface);
    else
        delete static_cast<RenderDepthSurfaceGLES20*>(surface);
}
