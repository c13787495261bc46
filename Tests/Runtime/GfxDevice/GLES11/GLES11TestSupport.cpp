/*
 * Gives the GLES 1.1 tests a context without a window, an offscreen framebuffer that stands for
 * the screen, a counter of GL calls and a fixture that builds a fresh device per test. The context
 * is created once and shared, so the fixture resets GL state before a test and drains errors after
 * it. Calls go through the global table gGL11, which is loaded once the context is current and
 * which the counter temporarily replaces with wrappers.
 */
#include "Tests/Runtime/GfxDevice/GLES11/GLES11TestSupport.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Runtime/GfxDevice/opengles11/GfxCapsGLES11.h"
#include "Runtime/GfxDevice/opengles11/RenderSurfaceGLES11.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
    EGLDisplay gDisplay = EGL_NO_DISPLAY;
    EGLContext gContext = EGL_NO_CONTEXT;

    bool CreateContext()
    {
        PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return false;
        gDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (gDisplay == EGL_NO_DISPLAY || !eglInitialize(gDisplay, nullptr, nullptr))
            return false;
        if (!eglBindAPI(EGL_OPENGL_ES_API))
            return false;
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Finding no config is not a failure: creation goes on with a null one, which works where
        // EGL allows contexts without a config.
        if (!eglChooseConfig(gDisplay, configAttributes, &config, 1, &count) || count == 0)
            config = nullptr;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        gContext = eglCreateContext(gDisplay, config, EGL_NO_CONTEXT, contextAttributes);
        if (gContext == EGL_NO_CONTEXT)
            return false;
        // No surface is attached, so drawing needs a framebuffer object such as
        // TestFramebufferGLES11.
        if (eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, gContext) != EGL_TRUE)
            return false;
        // Extension queries need a current context, so this waits until eglMakeCurrent has
        // succeeded.
        ResetGLExtensionCache();
        LoadGLES11Functions(gGL11);
        return true;
    }

    GLES11Functions gReal;
    int gCalls = 0;
    std::map<std::string, int> gCallsBySlot;

// Expanded once per entry of the function lists, this defines a Count_ function that raises the
// total and the count under the slot's name, then calls the saved original.
#define VIREO_COUNTING_WRAPPER(ret, name, params, args) \
    ret GL_APIENTRY Count_##name params                  \
    {                                                    \
        ++gCalls;                                        \
        ++gCallsBySlot[#name];                           \
        return gReal.name args;                          \
    }
    VIREO_GLES11_CORE_FUNCTIONS(VIREO_COUNTING_WRAPPER)
    VIREO_GLES11_EXTENSION_FUNCTIONS(VIREO_COUNTING_WRAPPER)
#undef VIREO_COUNTING_WRAPPER
}

bool MakeTestGLES11ContextCurrent()
{
    // Runs once per process, and a failure is remembered too, not retried. The second line also
    // rejects the case where another context has since become current.
    static const bool made = CreateContext();
    return made && eglGetCurrentContext() == gContext;
}

// Leaves its framebuffer bound, which SetUp relies on when it creates the device next.
TestFramebufferGLES11::TestFramebufferGLES11(int width, int height)
{
    gGL11.GenFramebuffersOES(1, &framebuffer);
    gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    gGL11.GenRenderbuffersOES(1, &color);
    gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, color);
    gGL11.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, color);
    gGL11.GenRenderbuffersOES(1, &depth);
    gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, depth);
    gGL11.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT24_OES, width, height);
    gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
    gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, 0);
}

TestFramebufferGLES11::~TestFramebufferGLES11()
{
    gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    gGL11.DeleteFramebuffersOES(1, &framebuffer);
    gGL11.DeleteRenderbuffersOES(1, &color);
    gGL11.DeleteRenderbuffersOES(1, &depth);
}

// Only one counter may live at a time: a second would save the wrappers as the originals, and they
// would call themselves without end.
GLES11CallCounter::GLES11CallCounter()
{
    gReal = gGL11;
// A null slot stays null, so code that tests whether a function is present gets the same answer
// while counting.
#define VIREO_INSTALL(ret, name, params, args) gGL11.name = gReal.name != nullptr ? &Count_##name : nullptr;
    VIREO_GLES11_CORE_FUNCTIONS(VIREO_INSTALL)
    VIREO_GLES11_EXTENSION_FUNCTIONS(VIREO_INSTALL)
#undef VIREO_INSTALL
    Reset();
}

GLES11CallCounter::~GLES11CallCounter()
{
    gGL11 = gReal;
}

int GLES11CallCounter::Calls() const
{
    return gCalls;
}

int GLES11CallCounter::Calls(const char* slot) const
{
    // A lookup with find adds no entry, so a slot that was not called yields 0 and stays out of
    // BySlot.
    auto found = gCallsBySlot.find(slot);
    return found == gCallsBySlot.end() ? 0 : found->second;
}

// Refers to the live map: later calls change it and Reset empties it.
const std::map<std::string, int>& GLES11CallCounter::BySlot() const
{
    return gCallsBySlot;
}

void GLES11CallCounter::Reset()
{
    gCalls = 0;
    gCallsBySlot.clear();
}

void GLES11DeviceTest::SetUp()
{
    ASSERT_TRUE(MakeTestGLES11ContextCurrent());
    // Saved before the device is created, so that TearDown can undo changes made by the device or
    // the test.
    m_SavedCaps = gGraphicsCaps;
    for (GLenum cap : {GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL,
                       GL_ALPHA_TEST, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_RESCALE_NORMAL})
        gGL11.Disable(cap);
    gGL11.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gGL11.DepthMask(GL_TRUE);
    gGL11.StencilMask(0xFF);
    for (GLenum mode : {GLenum(GL_TEXTURE), GLenum(GL_PROJECTION), GLenum(GL_MODELVIEW)})
    {
        gGL11.MatrixMode(mode);
        gGL11.LoadIdentity();
    }
    m_Screen = new TestFramebufferGLES11(64, 64);
    gGL11.Viewport(0, 0, 64, 64);
    // Captures what device creation logs, to keep it out of the test output.
    ConsoleCapture quiet;
    m_Device = CreateGLES11GfxDevice(GfxHostInfo());
    SetGfxDevice(m_Device);
}

// Replaces the device halfway through a test. Caps are not restored here, so values the test has
// set are what the new device's constructor sees. The screen is bound again first, as in SetUp.
void GLES11DeviceTest::MakeDevice()
{
    delete m_Device;
    gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, m_Screen->framebuffer);
    ConsoleCapture quiet;
    m_Device = new GfxDeviceGLES();
    SetGfxDevice(m_Device);
}

void GLES11DeviceTest::TearDown()
{
    DisableCombinerStateCache();
    // The device goes while its screen and the context still exist; the framebuffer is deleted
    // after it.
    delete m_Device;
    m_Device = nullptr;
    SetGfxDevice(nullptr);
    delete m_Screen;
    m_Screen = nullptr;
    gGraphicsCaps = m_SavedCaps;
    ResetGLExtensionCache();
    // GL may hold several error flags and returns one per call, so this loops until none is left
    // for the next test to find.
    while (gGL11.GetError() != GL_NO_ERROR)
    {
    }
}
