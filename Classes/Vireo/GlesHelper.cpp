/*
 * Builds, rebuilds and tears down the GL objects behind a display's surface and finishes its
 * frames for presentation. RecreateSurfaceObjects compares the wanted settings with the stored
 * ones and runs only the build steps that are affected, in a fixed order. The engine draws into
 * the multisampled framebuffer if there is one, else the lower-resolution target, else the screen
 * framebuffer, and FinishFrameForPresent carries the picture down that chain. The build and
 * release steps switch to the surface's own context and back. The extension flags, the main
 * surface pointer and the default framebuffer are shared by all surfaces, and the flags have to be
 * probed before a surface is built.
 */
#include "Classes/Vireo/GlesHelper.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

#include "Classes/DisplayOpening.h"
#include "Classes/Vireo/LowerResBlitTexture.h"
#include "Platform/EAGL/CAEAGLLayer.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/Misc/ScreenshotEntryPoints.h"

namespace
{
    const GLenum kGL_RENDERBUFFER_OES = 0x8D41;
    const GLenum kGL_RGBA8_OES = 0x8058;
    const GLenum kGL_RGB565_OES = 0x8D62;
    const GLenum kGL_DEPTH_COMPONENT16_OES = 0x81A5;
    const GLenum kGL_DEPTH_COMPONENT24_OES = 0x81A6;
    const GLenum kGL_DEPTH24_STENCIL8_OES = 0x88F0;
    // The read and draw targets have the same values as in core OpenGL ES 3, so these constants
    // also serve glBlitFramebuffer and glInvalidateFramebuffer.
    const GLenum kGL_READ_FRAMEBUFFER_APPLE = 0x8CA8;
    const GLenum kGL_DRAW_FRAMEBUFFER_APPLE = 0x8CA9;
    const GLenum kGL_COLOR_ATTACHMENT0 = 0x8CE0;
    const GLenum kGL_DEPTH_ATTACHMENT = 0x8D00;
    const GLenum kGL_STENCIL_ATTACHMENT = 0x8D20;

    // All three stay false until ProbeGLExtensions or the test setter runs; a surface built before
    // that gets no multisampling and no packed stencil.
    bool gDiscardSupported = false;
    bool gMultisampleSupported = false;
    bool gPackedDepthStencilSupported = false;

    // Not owned: it points into a display connection, and DestroyRenderingSurface clears it when
    // that surface goes.
    VireoRenderingSurface* gMainSurface = nullptr;
    // -1 means never set; 0 could not say so, since it is a valid framebuffer name.
    int gDefaultFramebuffer = -1;

    typedef void (*DiscardFramebufferProc)(GLenum target, GLsizei count, const GLenum* attachments);

    // Multisampled storage and the resolve are core in OpenGL ES 3 (Mesa's contexts for API 2);
    // an API 1 context never multisamples, so these are only reached on ES 3 contexts.
    bool CurrentContextIsES3()
    {
        // The API value alone is not enough: contexts of OpenGL ES 2 and of OpenGL ES 3 both come
        // under kEAGLRenderingAPIOpenGLES2.
        EAGLContext* current = EAGLContext::currentContext();
        return current != nullptr && current->API() == kEAGLRenderingAPIOpenGLES2 && current->GLMajorVersion() >= 3;
    }

    // OpenGL ES 3's invalidate takes the read framebuffer too; the extension's discard only
    // GL_FRAMEBUFFER, so on ES 2 and ES 1 the read target is the bound framebuffer.
    void DiscardAttachments(GLenum target, GLsizei count, const GLenum* attachments)
    {
        if (CurrentContextIsES3())
        {
            GLESCHK(glInvalidateFramebuffer(target, count, attachments));
            return;
        }
        // Looked up once and kept. eglGetProcAddress may return a pointer for a function the
        // context does not support, so the caller tests gDiscardSupported first.
        static DiscardFramebufferProc discard =
            reinterpret_cast<DiscardFramebufferProc>(eglGetProcAddress("glDiscardFramebufferEXT"));
        if (discard != nullptr)
            GLESCHK(discard(GL_FRAMEBUFFER, count, attachments));
    }

    // The caller binds the read and draw framebuffers. Source and destination rectangles are the
    // same because a multisample resolve cannot scale; stretching to the screen is left to
    // BlitLowerResTexture.
    void ResolveMultisample(const VireoRenderingSurface& surface, GLbitfield mask)
    {
        const GLint w = GLint(surface.targetW), h = GLint(surface.targetH);
        GLESCHK(glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, mask, GL_NEAREST));
    }

    // The shell's answer is asked for first and needs no current context. Only when it says no is
    // the current context's own extension string searched.
    bool HasExtension(const char* name)
    {
        if (ShellHasGLExtension(name))
            return true;
        if (EAGLContext::currentContext() == nullptr)
            return false;
        return ExtensionStringHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
    }
}

// glGetError hands out an error once and clears it, so an error left by an earlier unchecked call
// is reported with this caller's file and line.
void CheckGLError(const char* file, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        std::printf("OpenGLES error 0x%04X in %s:%i\n", unsigned(error), file, line);
        std::fflush(stdout);
    }
}

// A shared context takes the API of the one it shares with and has no fallback. Otherwise version
// 2 is tried before version 1, and null means that neither could be made or was allowed.
EAGLContext* CreateGLContext(EAGLContext* shareContext)
{
    if (shareContext != nullptr)
        return EAGLContext::Create(shareContext->API(), shareContext);
    if (IsGLESVersionAllowed(2))
    {
        // The start-up worker may have made it already.
        if (EAGLContext* context = TakeOpenedContext(kEAGLRenderingAPIOpenGLES2))
            return context;
        if (EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2))
            return context;
    }
    // Matters when version 2 is not allowed: a context opened ahead of time is then deleted
    // instead of leaking. Deleting null does nothing.
    delete TakeOpenedContext(kEAGLRenderingAPIOpenGLES2);
    if (IsGLESVersionAllowed(1))
        if (EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES1))
            return context;
    return nullptr;
}

ScopedCurrentContext::ScopedCurrentContext(EAGLContext* context)
    : m_Wanted(context), m_Previous(EAGLContext::currentContext())
{
    // Nested helpers often want the context that is already current; the switch is then skipped
    // both here and in the destructor. The previous context has to outlive the scope, since it is
    // made current again at the end.
    if (m_Wanted != m_Previous)
        EAGLContext::setCurrentContext(m_Wanted);
}

ScopedCurrentContext::~ScopedCurrentContext()
{
    if (m_Previous != m_Wanted)
        EAGLContext::setCurrentContext(m_Previous);
}

// Matches whole words only. Looking for GL_OES_depth in "GL_OES_depth24 GL_OES_depth", the first
// hit is followed by '2' and rejected, the second ends the string and is accepted. A null list or
// an empty name gives false.
bool ExtensionStringHas(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || *name == '\0')
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p != nullptr; p = std::strstr(p + 1, name))
    {
        // The order of the test matters: p[-1] is read only when p is past the start of the
        // string.
        const bool startsWord = p == extensions || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Needs the context that will be used to be current. Without one only the shell's list is
// consulted, and the OpenGL ES 3 route to multisampling is not seen.
void ProbeGLExtensions()
{
    gDiscardSupported = HasExtension("GL_EXT_discard_framebuffer");
    // Mesa offers no such extension; OpenGL ES 3 gives the same: multisampled renderbuffers
    // and a framebuffer blit as the resolve.
    gMultisampleSupported = HasExtension("GL_APPLE_framebuffer_multisample") || CurrentContextIsES3();
    gPackedDepthStencilSupported = HasExtension("GL_OES_packed_depth_stencil");
}

bool IsGLDiscardSupported() { return gDiscardSupported; }
bool IsGLMultisampleSupported() { return gMultisampleSupported; }
bool IsGLPackedDepthStencilSupported() { return gPackedDepthStencilSupported; }

void SetGLExtensionFlagsForTests(bool discard, bool multisample, bool packedDepthStencil)
{
    gDiscardSupported = discard;
    gMultisampleSupported = multisample;
    gPackedDepthStencilSupported = packedDepthStencil;
}

// The storage goes to the renderbuffer bound at the time, so the caller binds systemColorRB first,
// with this context current.
bool AttachLayerStorage(EAGLContext* context, CAEAGLLayer* layer)
{
    return context != nullptr && layer != nullptr && context->renderbufferStorage(kGL_RENDERBUFFER_OES, layer);
}

bool DetachLayerStorage(EAGLContext* context)
{
    return context != nullptr && context->renderbufferStorage(kGL_RENDERBUFFER_OES, nullptr);
}

void BuildScreenFramebuffer(VireoRenderingSurface& surface)
{
    if (surface.context == nullptr)
        return;
    // Old objects go first, so a rebuild does not leak the names that are overwritten below.
    ReleaseScreenFramebuffer(surface);
    ScopedCurrentContext scope(surface.context);
    if (surface.layer != nullptr)
    {
        // The drawable properties are set before the storage is attached, because that is when the
        // layer's colour format is applied.
        surface.layer->setOpaque(true);
        surface.layer->setDrawableProperties(false, surface.use32bitColor ? kEAGLColorFormatRGBA8 : kEAGLColorFormatRGB565);
    }
    // BuildOffscreenTargets uses this format for the multisampled colour storage, so that the
    // resolve blit has matching formats on both sides. A colour change therefore has to rebuild
    // the screen framebuffer first.
    surface.colorFormat = surface.use32bitColor ? kGL_RGBA8_OES : kGL_RGB565_OES;

    GLESCHK(glGenRenderbuffers(1, &surface.systemColorRB));
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRB));
    // Without the layer's storage the framebuffer has no colour and nothing is ever shown.
    if (!AttachLayerStorage(surface.context, surface.layer))
        std::printf("Failed to attach the layer's storage to the screen renderbuffer\n");

    GLESCHK(glGenFramebuffers(1, &surface.systemFB));
    GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB));
    GLESCHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.systemColorRB));
}

namespace
{
    // Each deletes a GL object when there is one and forgets its name.
    void DeleteRenderbuffer(uint32_t& name)
    {
        if (name != 0)
            GLESCHK(glDeleteRenderbuffers(1, &name));
        name = 0;
    }
    void DeleteFramebuffer(uint32_t& name)
    {
        if (name != 0)
            GLESCHK(glDeleteFramebuffers(1, &name));
        name = 0;
    }
    void DeleteTexture(uint32_t& name)
    {
        if (name != 0)
            GLESCHK(glDeleteTextures(1, &name));
        name = 0;
    }
}

// When the engine draws straight to the screen framebuffer, the depth renderbuffer goes with it.
// RecreateSurfaceObjects rebuilds depth whenever it rebuilds the screen, so the engine gets a new
// one.
void ReleaseScreenFramebuffer(VireoRenderingSurface& surface)
{
    if (surface.context == nullptr)
        return;
    ScopedCurrentContext scope(surface.context);
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    if (surface.systemColorRB != 0)
    {
        // Detaching works on the bound renderbuffer, so this one is bound once more before the
        // layer lets go of it.
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRB));
        DetachLayerStorage(surface.context);
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        GLESCHK(glDeleteRenderbuffers(1, &surface.systemColorRB));
        surface.systemColorRB = 0;
    }
    // The depth renderbuffer hangs on the screen framebuffer only when there is no other.
    if (surface.targetFB == 0 && surface.msaaFB == 0)
        DeleteRenderbuffer(surface.depthRB);
    DeleteFramebuffer(surface.systemFB);
}

// Makes the texture target only when the render size differs from the screen's, and the
// multisampled one only for more than one sample. Rendering 1280 by 720 with 4 samples on a 1920
// by 1080 screen makes both, each 1280 by 720. With equal sizes and no multisampling it makes
// nothing.
void BuildOffscreenTargets(VireoRenderingSurface& surface)
{
    if (surface.context == nullptr)
        return;
    ReleaseOffscreenTargets(surface);
    ScopedCurrentContext scope(surface.context);
    if (surface.systemW != surface.targetW || surface.systemH != surface.targetH)
    {
        // OpenGL ES 2 wants the internal format equal to the format, so the type alone selects 32
        // or 16 bits.
        const GLenum format = surface.use32bitColor ? GL_RGBA : GL_RGB;
        const GLenum type = surface.use32bitColor ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5;
        GLESCHK(glGenTextures(1, &surface.targetColorRT));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, surface.targetColorRT));
        // The blit stretches this texture, hence linear filtering. The default minifying filter
        // would need mipmaps, and OpenGL ES 2 samples a texture of non-power-of-two size only with
        // clamped edges.
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        GLESCHK(glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(surface.targetW), GLsizei(surface.targetH), 0,
                             format, type, nullptr));
        GLESCHK(glGenFramebuffers(1, &surface.targetFB));
        GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB));
        GLESCHK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.targetColorRT, 0));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    if (gMultisampleSupported && surface.msaaSamples > 1)
    {
        GLESCHK(glGenRenderbuffers(1, &surface.msaaColorRB));
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface.msaaColorRB));
        GLESCHK(glGenFramebuffers(1, &surface.msaaFB));
        GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, surface.msaaFB));
        GLESCHK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface.msaaSamples, surface.colorFormat,
                                                 GLsizei(surface.targetW), GLsizei(surface.targetH)));
        GLESCHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.msaaColorRB));
    }
}

// The names are reset to zero as well, so MainFramebuffer falls back to the screen framebuffer
// until new targets are built.
void ReleaseOffscreenTargets(VireoRenderingSurface& surface)
{
    if (surface.context == nullptr)
        return;
    ScopedCurrentContext scope(surface.context);
    DeleteTexture(surface.targetColorRT);
    DeleteFramebuffer(surface.targetFB);
    DeleteRenderbuffer(surface.msaaColorRB);
    DeleteFramebuffer(surface.msaaFB);
}

// Runs after the screen and offscreen steps, because it attaches the new renderbuffer to the
// framebuffer that MainFramebuffer picks from their results.
void BuildDepthRenderbuffer(VireoRenderingSurface& surface)
{
    if (surface.context == nullptr)
        return;
    ReleaseDepthRenderbuffer(surface);
    ScopedCurrentContext scope(surface.context);
    // There is a stencil only with 24-bit depth and the packed format; in the other cases the
    // framebuffer gets depth alone.
    const bool packed = gPackedDepthStencilSupported && surface.use24bitDepth;
    surface.depthFormat = surface.use24bitDepth ? kGL_DEPTH_COMPONENT24_OES : kGL_DEPTH_COMPONENT16_OES;
    if (packed)
        surface.depthFormat = kGL_DEPTH24_STENCIL8_OES;

    GLESCHK(glGenRenderbuffers(1, &surface.depthRB));
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface.depthRB));
    // The sample count has to equal that of the colour buffer, or the framebuffer is incomplete.
    // RecreateSurfaceObjects stores 0 samples when multisampling is unsupported, so the flag need
    // not be tested here.
    if (surface.msaaSamples >= 2)
        GLESCHK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface.msaaSamples, surface.depthFormat,
                                                 GLsizei(surface.targetW), GLsizei(surface.targetH)));
    else
        GLESCHK(glRenderbufferStorage(GL_RENDERBUFFER, surface.depthFormat, GLsizei(surface.targetW),
                                      GLsizei(surface.targetH)));

    // Besides binding, this makes the surface's framebuffer the default one, even for a secondary
    // display; PrepareDisplay puts the main one back afterwards.
    bindMainFramebuffer(surface);
    GLESCHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, kGL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depthRB));
    if (packed)
        GLESCHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, kGL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface.depthRB));
}

void ReleaseDepthRenderbuffer(VireoRenderingSurface& surface)
{
    if (surface.context == nullptr || surface.depthRB == 0)
        return;
    ScopedCurrentContext scope(surface.context);
    GLESCHK(glDeleteRenderbuffers(1, &surface.depthRB));
    surface.depthRB = 0;
}

// Points the engine's colour and depth surfaces at the current GL objects. They hold object names,
// so this has to follow any rebuild.
void SyncEngineSurfaces(VireoRenderingSurface& surface)
{
    if (surface.context == nullptr)
        return;
    const int api = int(surface.context->API());
    const int w = int(surface.targetW), h = int(surface.targetH);
    // Same order as in MainFramebuffer; the two must agree, or the engine's colour surface would
    // describe a buffer other than the one it draws into.
    if (surface.msaaFB != 0)
        surface.vireoColorBuffer = CreateColorSurfaceForDisplay(api, surface.vireoColorBuffer, 0, surface.msaaColorRB,
                                                                w, h, surface.use32bitColor);
    else if (surface.targetFB != 0)
        surface.vireoColorBuffer = CreateColorSurfaceForDisplay(api, surface.vireoColorBuffer, surface.targetColorRT, 0,
                                                                w, h, surface.use32bitColor);
    else
        surface.vireoColorBuffer = CreateColorSurfaceForDisplay(api, surface.vireoColorBuffer, 0, surface.systemColorRB,
                                                                w, h, surface.use32bitColor);
    surface.vireoDepthBuffer = CreateDepthSurfaceForDisplay(api, surface.vireoDepthBuffer, 0, surface.depthRB, w, h,
                                                            surface.use24bitDepth);
}

void ReleaseEngineSurfaces(VireoRenderingSurface& surface)
{
    // DestroyRenderingSurface calls this before deleting the context, so the API can still be
    // asked; 2 is used when there is no context.
    const int api = surface.context != nullptr ? int(surface.context->API()) : 2;
    if (surface.vireoColorBuffer != nullptr)
    {
        DestroyColorSurfaceForDisplay(api, surface.vireoColorBuffer);
        surface.vireoColorBuffer = nullptr;
    }
    if (surface.vireoDepthBuffer != nullptr)
    {
        DestroyDepthSurfaceForDisplay(api, surface.vireoDepthBuffer);
        surface.vireoDepthBuffer = nullptr;
    }
}

uint32_t MainFramebuffer(const VireoRenderingSurface& surface)
{
    if (surface.msaaFB != 0)
        return surface.msaaFB;
    if (surface.targetFB != 0)
        return surface.targetFB;
    return surface.systemFB;
}

// Binds in whatever context is current, so the caller makes the surface's context current first.
void bindMainFramebuffer(VireoRenderingSurface& surface)
{
    const uint32_t fb = MainFramebuffer(surface);
    SetDefaultFramebuffer(fb);
    GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, fb));
}

// Brings the surface to the given settings and returns which parts were rebuilt. Repeating a call
// with the same arguments after a complete build rebuilds nothing.
SurfaceRebuild RecreateSurfaceObjects(VireoRenderingSurface& surface, float screenW, float screenH,
                                      bool use32bitColor, bool use24bitDepth, int msaaSamples, int renderW,
                                      int renderH)
{
    // Fractions are cut off, so 750.8 gives 750. Sizes of zero or below become 0, because
    // converting a negative float to an unsigned integer is undefined.
    const uint32_t newSystemW = screenW > 0.0f ? uint32_t(screenW) : 0;
    const uint32_t newSystemH = screenH > 0.0f ? uint32_t(screenH) : 0;

    const bool screenChanged = newSystemW != surface.systemW || newSystemH != surface.systemH;
    // Without support the stored count is 0, so a request for 4 samples would otherwise look like
    // a change on every call.
    const bool msaaChanged = msaaSamples != surface.msaaSamples && gMultisampleSupported;
    // A size of 0 or below asks for the screen size. With a 1280 wide target on a 1920 wide
    // screen, renderW of -1 finds 1280 != 1920 and goes back to full size. The comparison uses the
    // old screen size; a new one is caught by screenChanged.
    const bool targetChanged = (renderW > 0 && uint32_t(renderW) != surface.targetW) ||
                               (renderH > 0 && uint32_t(renderH) != surface.targetH) ||
                               (renderW <= 0 && surface.targetW != surface.systemW) ||
                               (renderH <= 0 && surface.targetH != surface.systemH);
    const bool colorChanged = use32bitColor != surface.use32bitColor;
    const bool depthChanged = use24bitDepth != surface.use24bitDepth;

    SurfaceRebuild rebuild;
    rebuild.offscreen = screenChanged || targetChanged || msaaChanged || colorChanged;
    rebuild.screen = surface.systemFB == 0 || screenChanged || colorChanged;
    // The depth renderbuffer is attached to the main framebuffer; rebuilding the framebuffer it
    // hangs on (a colour change rebuilds them all, a first build makes it) would leave the
    // engine without depth, so that rebuilds it too.
    rebuild.depth = screenChanged || targetChanged || msaaChanged || depthChanged || rebuild.screen;
    rebuild.engineSurfaces = rebuild.depth || rebuild.screen || rebuild.offscreen;

    // Stored before any build step, since the steps read their settings from the surface and not
    // from the arguments.
    surface.use32bitColor = use32bitColor;
    surface.use24bitDepth = use24bitDepth;
    surface.systemW = newSystemW;
    surface.systemH = newSystemH;
    surface.targetW = renderW > 0 ? uint32_t(renderW) : surface.systemW;
    surface.targetH = renderH > 0 ? uint32_t(renderH) : surface.systemH;
    surface.msaaSamples = gMultisampleSupported ? msaaSamples : 0;

    // The order matters: the screen step sets the colour format the offscreen step uses, depth is
    // attached to the framebuffer those two leave, and the engine surfaces take the names of all
    // of them.
    if (rebuild.screen)
        BuildScreenFramebuffer(surface);
    if (rebuild.offscreen)
        BuildOffscreenTargets(surface);
    if (rebuild.depth)
        BuildDepthRenderbuffer(surface);
    if (rebuild.engineSurfaces)
        SyncEngineSurfaces(surface);
    return rebuild;
}

// The GL objects and engine surfaces go before the context, since the release steps need it and
// most do nothing without it. The surface ends up all zero, so a second call returns at once.
void DestroyRenderingSurface(VireoRenderingSurface& surface)
{
    if (surface.context == nullptr)
        return;
    ReleaseScreenFramebuffer(surface);
    ReleaseOffscreenTargets(surface);
    ReleaseDepthRenderbuffer(surface);
    ReleaseEngineSurfaces(surface);
    delete surface.context;
    if (gMainSurface == &surface)
        gMainSurface = nullptr;
    std::memset(&surface, 0, sizeof(surface));
}

// The blit runs in the surface's own context, not the main display's: framebuffer objects are
// not shared between EGL contexts, so the screen framebuffer exists only in its own context
// (for the main display the two are the same).
void FinishFrameForPresent(VireoRenderingSurface& surface, EAGLContext* /*mainContext*/)
{
    if (surface.context == nullptr)
        return;
    // The multisampled picture goes into the lower-resolution target if there is one and is
    // stretched later; otherwise it goes straight to the screen framebuffer.
    const uint32_t resolveTarget = surface.targetFB != 0 ? surface.targetFB : surface.systemFB;
    {
        ScopedCurrentContext scope(surface.context);
        if (surface.msaaSamples > 1 && gMultisampleSupported && surface.msaaFB != 0)
        {
            GLESCHK(glBindFramebuffer(kGL_READ_FRAMEBUFFER_APPLE, surface.msaaFB));
            GLESCHK(glBindFramebuffer(kGL_DRAW_FRAMEBUFFER_APPLE, resolveTarget));
            ResolveMultisample(surface, GL_COLOR_BUFFER_BIT);
        }
        // Taken after the resolve and before the stretch, so the framebuffer bound for it has the
        // render size and is not multisampled.
        if (surface.allowScreenshot && IsScreenshotPending())
        {
            GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, resolveTarget));
            CapturePendingScreenshot();
        }
    }
    if (surface.targetColorRT != 0)
    {
        ScopedCurrentContext scope(surface.context);
        SetDefaultFramebuffer(surface.systemFB);
        GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB));
        BlitLowerResTexture(surface.targetColorRT, int(surface.targetW), int(surface.targetH), int(surface.systemW),
                            int(surface.systemH));
    }
    // The contents are not needed after this frame, and dropping them spares a tile-based GPU from
    // writing them to memory.
    if (gDiscardSupported)
    {
        ScopedCurrentContext scope(surface.context);
        const GLenum all[] = {kGL_COLOR_ATTACHMENT0, kGL_DEPTH_ATTACHMENT, kGL_STENCIL_ATTACHMENT};
        // The multisampled framebuffer is bound again: the screenshot and the blit bound
        // GL_FRAMEBUFFER, which moves the read binding to the framebuffer about to be shown.
        if (surface.msaaFB != 0)
        {
            if (CurrentContextIsES3())
            {
                GLESCHK(glBindFramebuffer(kGL_READ_FRAMEBUFFER_APPLE, surface.msaaFB));
                DiscardAttachments(kGL_READ_FRAMEBUFFER_APPLE, 3, all);
            }
            else
            {
                GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, surface.msaaFB));
                DiscardAttachments(GL_FRAMEBUFFER, 3, all);
            }
        }
        if (surface.targetFB != 0)
        {
            GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB));
            DiscardAttachments(GL_FRAMEBUFFER, 3, all);
        }
        // The screen's colour is what is about to be presented, so all + 1 skips the colour
        // attachment and drops only depth and stencil.
        GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB));
        DiscardAttachments(GL_FRAMEBUFFER, 2, all + 1);
    }
}

// The surface is not owned and has to stay in place until it is replaced or cleared with null.
void SetMainDisplaySurface(VireoRenderingSurface* surface)
{
    gMainSurface = surface;
}

VireoRenderingSurface* GetMainDisplaySurface()
{
    return gMainSurface;
}

// Copies the main display's multisampled colour into dest and returns 1. Returns 0, with no GL
// call made, when the main display is not multisampled or dest is one of its own framebuffers. It
// does not switch contexts: dest and the main framebuffer must both belong to the current one. A
// texture takes precedence over a renderbuffer for the same attachment.
int ResolveMainMSAAInto(uint32_t dest, uint32_t colorTex, uint32_t colorRB, uint32_t depthTex, uint32_t depthRB)
{
    VireoRenderingSurface* main = gMainSurface;
    if (main == nullptr || main->msaaSamples < 2 || !gMultisampleSupported || dest == main->msaaFB ||
        dest == main->systemFB)
        return 0;

    // This query gives the draw binding. Restoring it through GL_FRAMEBUFFER at the end sets the
    // read binding to the same framebuffer.
    GLint previous = 0;
    GLESCHK(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous));
    GLESCHK(glBindFramebuffer(kGL_DRAW_FRAMEBUFFER_APPLE, dest));
    if (colorTex != 0)
        GLESCHK(glFramebufferTexture2D(kGL_DRAW_FRAMEBUFFER_APPLE, kGL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0));
    else if (colorRB != 0)
        GLESCHK(glFramebufferRenderbuffer(kGL_DRAW_FRAMEBUFFER_APPLE, kGL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRB));
    if (depthTex != 0)
        GLESCHK(glFramebufferTexture2D(kGL_DRAW_FRAMEBUFFER_APPLE, kGL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex, 0));
    else if (depthRB != 0)
        GLESCHK(glFramebufferRenderbuffer(kGL_DRAW_FRAMEBUFFER_APPLE, kGL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRB));
    // Attaching renderbuffer 0 removes any stencil that dest still has from earlier use.
    if (gPackedDepthStencilSupported)
        GLESCHK(glFramebufferRenderbuffer(kGL_DRAW_FRAMEBUFFER_APPLE, kGL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0));

    GLESCHK(glBindFramebuffer(kGL_READ_FRAMEBUFFER_APPLE, main->msaaFB));
    // A framebuffer blit resolves depth only between matching formats; the screen grabs need
    // the colour.
    ResolveMultisample(*main, GL_COLOR_BUFFER_BIT);
    GLESCHK(glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous)));
    return 1;
}

// Has to keep the same conditions as ResolveMainMSAAInto: true exactly when that function would do
// the copy.
bool NeedsMainMSAAResolve(uint32_t framebuffer)
{
    const VireoRenderingSurface* main = gMainSurface;
    return main != nullptr && main->msaaSamples > 1 && gMultisampleSupported && framebuffer != main->msaaFB &&
           framebuffer != main->systemFB;
}

// Also true for an OpenGL ES 3 context, which has the same API value; false while there is no main
// surface or it has no context.
bool MainContextIsES2()
{
    return gMainSurface != nullptr && gMainSurface->context != nullptr &&
           gMainSurface->context->API() == kEAGLRenderingAPIOpenGLES2;
}

int GetDefaultFramebuffer()
{
    return gDefaultFramebuffer;
}

void SetDefaultFramebuffer(uint32_t framebuffer)
{
    // Remembered whichever context is current, so GetDefaultFramebuffer gives the last one set for
    // any display.
    gDefaultFramebuffer = int(framebuffer);
    // The device's default framebuffer lives in the main context only.
    if (gMainSurface == nullptr || gMainSurface->context == EAGLContext::currentContext())
        SetDeviceDefaultFramebuffer(framebuffer);
}

namespace
{
    // The compile status is not read here; a shader that failed makes the link fail, which
    // ForCurrentContext tests.
    GLuint CompileShader(GLenum type, const char* source)
    {
        GLuint shader = glCreateShader(type);
        CheckGLError(__FILE__, __LINE__);
        GLESCHK(glShaderSource(shader, 1, &source, nullptr));
        GLESCHK(glCompileShader(shader));
        return shader;
    }
}

// Programs are kept per context, keyed by serial and not by address, which a later context could
// be given again. Null comes back without a context, on OpenGL ES 1, which has no shaders, and
// after a failed link. Failures are not stored, so the next call tries again. Fetch the pointer
// for each use rather than keeping it, since a later call may add to m_Programs.
const TextureQuadProgram* TextureQuadProgramCache::ForCurrentContext()
{
    EAGLContext* context = EAGLContext::currentContext();
    if (context == nullptr || context->API() == kEAGLRenderingAPIOpenGLES1)
        return nullptr;
    for (const TextureQuadProgram& p : m_Programs)
        if (p.contextSerial == context->Serial())
            return &p;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, m_VertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, m_FragmentShader);
    GLuint program = glCreateProgram();
    CheckGLError(__FILE__, __LINE__);
    GLESCHK(glAttachShader(program, vs));
    GLESCHK(glAttachShader(program, fs));
    // Attribute locations take effect at link time, so this comes before glLinkProgram. With the
    // position fixed at 0, drawing code needs no lookup.
    GLESCHK(glBindAttribLocation(program, 0, "_vireo_Position"));
    GLESCHK(glLinkProgram(program));
    // Attached shaders are only marked for deletion and go away together with the program.
    GLESCHK(glDeleteShader(vs));
    GLESCHK(glDeleteShader(fs));
    GLint linked = 0;
    GLESCHK(glGetProgramiv(program, GL_LINK_STATUS, &linked));
    if (!linked)
    {
        GLESCHK(glDeleteProgram(program));
        return nullptr;
    }
    // The uniform's location is -1 if the linked program does not use _MainTex; GL ignores a value
    // set at -1.
    m_Programs.push_back({context->Serial(), program, glGetUniformLocation(program, "_MainTex")});
    return &m_Programs.back();
}
