/*
 * Gives the GL tests a live context without a window, an off-screen framebuffer to draw into and a
 * way to read pixels back. MakeTestGLContextCurrent has to succeed first, because the other GL
 * calls here need a current context. The display and context sit in file-level variables, and
 * nothing here destroys them.
 */
#include "Tests/Runtime/GfxDevice/GLESTestContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

namespace
{
    EGLDisplay gDisplay = EGL_NO_DISPLAY;
    EGLContext gContext = EGL_NO_CONTEXT;

    bool CreateContext()
    {
        // The function belongs to an EGL extension, so its address is looked up at run time and
        // may be null.
        PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return false;
        gDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (gDisplay == EGL_NO_DISPLAY || !eglInitialize(gDisplay, nullptr, nullptr))
            return false;
        if (!eglBindAPI(EGL_OPENGL_ES_API))
            return false;
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Finding no config is no failure: the context is then requested with a null one.
        if (!eglChooseConfig(gDisplay, configAttributes, &config, 1, &count) || count == 0)
            config = nullptr;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        gContext = eglCreateContext(gDisplay, config, EGL_NO_CONTEXT, contextAttributes);
        if (gContext == EGL_NO_CONTEXT)
            return false;
        return eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, gContext) == EGL_TRUE;
    }
}

bool MakeTestGLContextCurrent()
{
    // The static runs creation once and keeps a failure too, so later calls do not retry. The
    // comparison below runs on each call.
    static const bool made = CreateContext();
    return made && eglGetCurrentContext() == gContext;
}

int TestGLContextMajorVersion()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // "OpenGL ES 3.2 Mesa" yields 3; "OpenGL ES-CM 1.1" stops at the dash and yields 0.
    if (version == nullptr || std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2)
        return 0;
    return major;
}

TestFramebuffer::TestFramebuffer(int width, int height)
{
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // One packed buffer serves both attachment points below, as ES 2.0 has no combined one.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

TestFramebuffer::~TestFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
}

Pixel ReadPixel(int x, int y)
{
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Pixel{p[0], p[1], p[2], p[3]};
}

std::string ToString(const Pixel& p)
{
    // The longest text for byte values, "(255, 255, 255, 255)", takes 20 characters.
    char text[48];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", p.r, p.g, p.b, p.a);
    return text;
}
