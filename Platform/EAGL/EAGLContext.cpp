/*
 * Creates OpenGL ES contexts on one shared EGL display, tracks which is current on each thread,
 * and carries finished renderbuffers back to their layers. The display is opened on first use, and
 * contexts are bound to it without surfaces. renderbufferStorage must come first: it sizes the
 * bound renderbuffer from a layer and records the pair in m_Attachments. presentRenderbuffer then
 * looks the pair up, reads the pixels through a private framebuffer and hands them to the layer.
 * Both work only on the context that is current on the calling thread.
 */
#include "Platform/EAGL/EAGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include "Platform/EAGL/CAEAGLLayer.h"

namespace
{
    EGLDisplay gDisplay = EGL_NO_DISPLAY;
    bool gDisplayTried = false;
    uint32_t gNextSerial = 1;
    // Mirrors EGL's own per-thread current context, and changes only after eglMakeCurrent has
    // succeeded, so the two agree as long as every switch goes through setCurrentContext.
    thread_local EAGLContext* tCurrent = nullptr;

    EGLDisplay OpenDisplay()
    {
        // One attempt per process: after a failure gDisplay stays EGL_NO_DISPLAY and later calls
        // return it without trying again.
        if (gDisplayTried)
            return gDisplay;
        gDisplayTried = true;
        // Surfaceless: no window system is needed, so the same path serves a desktop, Xvfb
        // and machines with no display at all.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay display = EGL_NO_DISPLAY;
        if (getPlatformDisplay != nullptr)
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY)
            return EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display, &major, &minor))
            return EGL_NO_DISPLAY;
        // Stored only once initialisation has succeeded, so a non-null gDisplay is ready for use.
        gDisplay = display;
        return gDisplay;
    }

    // The surfaceless platform offers pbuffer configs only; no surface is ever made from it.
    EGLConfig ChooseConfig(EGLDisplay display, EAGLRenderingAPI api)
    {
        const EGLint attributes[] = {
            EGL_RENDERABLE_TYPE, api == kEAGLRenderingAPIOpenGLES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT,
            EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
            EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // EGL can succeed with zero matches, so the count is checked as well as the return value.
        if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
            return nullptr;
        return config;
    }
}

void* EAGLDisplayHandle()
{
    return OpenDisplay();
}

EAGLContext::EAGLContext(EAGLRenderingAPI api, void* context, uint32_t serial)
    : m_API(api), m_Context(context), m_Serial(serial), m_ReadFramebuffer(0), m_GLMajor(0), m_Attachments()
{
}

EAGLContext* EAGLContext::Create(EAGLRenderingAPI api, EAGLContext* shareWith)
{
    if (api != kEAGLRenderingAPIOpenGLES1 && api != kEAGLRenderingAPIOpenGLES2)
        return nullptr;
    if (shareWith != nullptr && shareWith->m_API != api)
        return nullptr;
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API))
        return nullptr;
    EGLConfig config = ChooseConfig(display, api);
    if (config == nullptr)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, api == kEAGLRenderingAPIOpenGLES2 ? 2 : 1, EGL_NONE};
    EGLContext share = shareWith != nullptr ? static_cast<EGLContext>(shareWith->m_Context) : EGL_NO_CONTEXT;
    ::EGLContext context = eglCreateContext(display, config, share, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    // Serials start at 1 and are taken only when a context was really made, so a refused creation
    // uses none up.
    return new EAGLContext(api, context, gNextSerial++);
}

EAGLContext::~EAGLContext()
{
    EGLDisplay display = OpenDisplay();
    // Deleting the framebuffer needs this context current, so it is made current for a moment and
    // the caller's context is put back. If this context was itself the current one, nothing is
    // bound afterwards.
    if (m_ReadFramebuffer != 0)
    {
        // The read framebuffer belongs to this context alone.
        EAGLContext* previous = tCurrent;
        if (setCurrentContext(this))
        {
            glDeleteFramebuffers(1, &m_ReadFramebuffer);
            setCurrentContext(previous != this ? previous : nullptr);
        }
    }
    // Still needed when there was no read framebuffer. EGL puts off destroying a context that is
    // current, and tCurrent would be left pointing at a deleted object.
    if (tCurrent == this)
        setCurrentContext(nullptr);
    eglDestroyContext(display, static_cast<::EGLContext>(m_Context));
}

int EAGLContext::GLMajorVersion() const
{
    // A version that was found is cached. A failed switch returns 0 without caching it, so a later
    // call asks again.
    if (m_GLMajor != 0)
        return m_GLMajor;
    EAGLContext* previous = tCurrent;
    if (!setCurrentContext(const_cast<EAGLContext*>(this)))
        return 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // "OpenGL ES 3.2 Mesa ..." or "OpenGL ES-CM 1.1 Mesa ...": the first number.
    for (const char* p = version; p != nullptr && *p != '\0'; ++p)
    {
        if (*p >= '0' && *p <= '9')
        {
            // atoi stops at the first character that is not a digit, so "3.2 Mesa" gives 3.
            m_GLMajor = std::atoi(p);
            break;
        }
    }
    setCurrentContext(previous);
    return m_GLMajor;
}

bool EAGLContext::setCurrentContext(EAGLContext* context)
{
    if (context == tCurrent)
        return true;
    EGLDisplay display = OpenDisplay();
    // Without a display nothing can be current, so unbinding counts as done and binding a context
    // fails.
    if (display == EGL_NO_DISPLAY)
        return context == nullptr;
    ::EGLContext handle = context != nullptr ? static_cast<::EGLContext>(context->m_Context) : EGL_NO_CONTEXT;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, handle))
        return false;
    tCurrent = context;
    return true;
}

EAGLContext* EAGLContext::currentContext()
{
    return tCurrent;
}

bool EAGLContext::renderbufferStorage(uint32_t target, CAEAGLLayer* drawable)
{
    if (tCurrent != this)
        return false;
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    // Renderbuffer 0 means none is bound, so there is nothing to give storage to.
    if (bound == 0)
        return false;
    const uint32_t renderbuffer = uint32_t(bound);

    Attachment* slot = nullptr;
    Attachment* empty = nullptr;
    // Looks for the renderbuffer's existing slot and the first free one in a single pass. A slot
    // is free when its layer is null, whatever renderbuffer number it holds.
    for (Attachment& a : m_Attachments)
    {
        if (a.renderbuffer == renderbuffer && a.layer != nullptr)
            slot = &a;
        else if (a.layer == nullptr && empty == nullptr)
            empty = &a;
    }
    if (drawable == nullptr)
    {
        if (slot == nullptr)
            return false;
        // Zero-sized storage releases the pixels while the renderbuffer's name stays valid for the
        // caller.
        glRenderbufferStorage(target, 0x8058 /* GL_RGBA8_OES */, 0, 0);
        *slot = Attachment();
        return true;
    }
    // Reusing the existing slot lets a caller repeat the call after the layer changes size without
    // taking a second slot. Once all kMaxAttachments slots are taken, a new renderbuffer is
    // refused.
    if (slot == nullptr)
        slot = empty;
    if (slot == nullptr)
        return false;
    const GLenum format = drawable->colorFormat() == kEAGLColorFormatRGBA8 ? 0x8058 /* GL_RGBA8_OES */
                                                                           : GL_RGB565;
    // The size is fixed at this moment; later changes to the layer's bounds or scale reach the
    // renderbuffer only through another call.
    glRenderbufferStorage(target, format, drawable->pixelWidth(), drawable->pixelHeight());
    slot->renderbuffer = renderbuffer;
    slot->layer = drawable;
    return true;
}

bool EAGLContext::presentRenderbuffer(uint32_t target)
{
    if (tCurrent != this)
        return false;
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    CAEAGLLayer* layer = nullptr;
    for (const Attachment& a : m_Attachments)
    {
        if (bound != 0 && a.renderbuffer == uint32_t(bound) && a.layer != nullptr)
            layer = a.layer;
    }
    if (layer == nullptr)
        return false;

    GLint width = 0, height = 0;
    // The size comes from the renderbuffer and not from the layer, whose bounds may have changed
    // since the storage was made.
    glGetRenderbufferParameteriv(target, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(target, GL_RENDERBUFFER_HEIGHT, &height);
    if (width <= 0 || height <= 0)
        return false;

    // The caller's bindings and pack state survive the read-back.
    GLint previousFB = 0, previousAlignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFB);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    if (m_ReadFramebuffer == 0)
        glGenFramebuffers(1, &m_ReadFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_ReadFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, GLuint(bound));
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok)
    {
        m_ReadPixels.resize(size_t(width) * size_t(height) * 4);
        // Packs rows without padding, as ReceiveFrame expects. At an alignment of 8, a row 3
        // pixels wide would take 16 bytes instead of 12.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_ReadPixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
        layer->ReceiveFrame(m_ReadPixels.data(), width, height);
    }
    // Detaches the renderbuffer so that this framebuffer does not keep its storage alive after the
    // caller deletes it.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFB));
    return ok;
}
