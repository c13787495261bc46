/*
 * Swaps global hooks for the length of a scope so tests can watch the renderer, and builds the
 * device they draw with. The counter replaces the GL function table with wrappers that count and
 * forward; the capture redirects console output into a list. Both keep their data in globals of
 * this file, not in the object, so two counters, or two captures, must not overlap. The fixture
 * makes the screen before the device and deletes them in reverse.
 */
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "Runtime/GfxDevice/opengles20/GfxCapsGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    GLESFunctions gReal;
    int gCalls = 0;
    std::map<std::string, int> gCallsBySlot;

#define VIREO_COUNTING_WRAPPER(ret, name, params, args) \
    ret GL_APIENTRY Count_##name params                  \
    {                                                    \
        ++gCalls;                                        \
        ++gCallsBySlot[#name];                           \
        return gReal.name args;                          \
    }
    VIREO_GLES_CORE_FUNCTIONS(VIREO_COUNTING_WRAPPER)
    VIREO_GLES_EXTENSION_FUNCTIONS(VIREO_COUNTING_WRAPPER)
#undef VIREO_COUNTING_WRAPPER

    std::vector<std::string> gLines;

    void CollectConsole(int, const char* format, va_list args)
    {
        // Longer messages are cut to 4095 characters; one call adds one entry, whatever newlines
        // it holds.
        char text[4096];
        std::vsnprintf(text, sizeof(text), format, args);
        gLines.push_back(text);
    }
}

GLCallCounter::GLCallCounter()
{
    gReal = gGL;
// Null slots stay null, so code that tests whether an extension function exists decides as it
// would without the counter.
#define VIREO_INSTALL(ret, name, params, args) gGL.name = gReal.name != nullptr ? &Count_##name : nullptr;
    VIREO_GLES_CORE_FUNCTIONS(VIREO_INSTALL)
    VIREO_GLES_EXTENSION_FUNCTIONS(VIREO_INSTALL)
#undef VIREO_INSTALL
    Reset();
}

GLCallCounter::~GLCallCounter()
{
    gGL = gReal;
}

int GLCallCounter::Calls() const
{
    return gCalls;
}

int GLCallCounter::Calls(const char* slot) const
{
    auto found = gCallsBySlot.find(slot);
    return found == gCallsBySlot.end() ? 0 : found->second;
}

void GLCallCounter::Reset()
{
    gCalls = 0;
    gCallsBySlot.clear();
}

ConsoleCapture::ConsoleCapture()
{
    gLines.clear();
    SetConsoleLogSink(&CollectConsole);
}

ConsoleCapture::~ConsoleCapture()
{
    // Clears the sink instead of restoring an earlier one; the lines stay until the next capture
    // starts.
    SetConsoleLogSink(nullptr);
}

const std::vector<std::string>& ConsoleCapture::Lines() const
{
    return gLines;
}

bool ConsoleCapture::Contains(const std::string& text) const
{
    for (const std::string& line : gLines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void GLES20DeviceTest::SetUp()
{
    ASSERT_TRUE(MakeTestGLContextCurrent());
    m_SavedCaps = gGraphicsCaps;
    // The context outlives each test: put back the GL defaults an earlier test may have changed.
    for (GLenum cap : {GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL})
        glDisable(cap);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    m_Screen = new TestFramebuffer(64, 64);
    glViewport(0, 0, 64, 64);
    // Collects what device creation prints and ends with SetUp, so a test can start its own
    // capture.
    ConsoleCapture quiet;
    m_Device = CreateGLES20GfxDevice(GfxHostInfo());
    SetGfxDevice(m_Device);
}

void GLES20DeviceTest::MakeDevice()
{
    delete m_Device;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Screen->framebuffer);
    m_Device = new GfxDeviceGLES20();
    SetGfxDevice(m_Device);
}

void GLES20DeviceTest::TearDown()
{
    delete m_Device;
    m_Device = nullptr;
    SetGfxDevice(nullptr);
    delete m_Screen;
    m_Screen = nullptr;
    gGraphicsCaps = m_SavedCaps;
    glUseProgram(0);
    // GL can hold several error flags and returns one per call; draining them keeps them out of
    // the next test.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}
