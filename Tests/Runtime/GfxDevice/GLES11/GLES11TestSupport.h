#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles11/GfxDeviceGLES.h"
#include "Tests/Runtime/GfxDevice/GLESTestContext.h"

// One OpenGL ES 1.1 (ES-CM) context per test process on EGL's surfaceless platform, made
// current on first use and kept, with the device's function table loaded for it.
bool MakeTestGLES11ContextCurrent();

// An RGBA8 colour and a 24-bit depth renderbuffer behind a framebuffer object: the stand-in for
// the shell's screen. Bound on creation; deleted with the object.
struct TestFramebufferGLES11
{
    TestFramebufferGLES11(int width, int height);
    ~TestFramebufferGLES11();
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
};

// Wraps every slot of the ES 1.1 table to count the calls made through it.
class GLES11CallCounter
{
public:
    GLES11CallCounter();
    ~GLES11CallCounter();
    int Calls() const;
    int Calls(const char* slot) const;
    const std::map<std::string, int>& BySlot() const;
    void Reset();
};

// A 64x64 stand-in screen bound before the device exists, and an ES 1.1 device made global over
// it. The capabilities are those of the context unless a test changes them and calls MakeDevice.
class GLES11DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    void MakeDevice();
    GfxDeviceGLES& Device() { return *m_Device; }

    TestFramebufferGLES11* m_Screen = nullptr;
    GfxDeviceGLES* m_Device = nullptr;
    GfxCaps m_SavedCaps;
};
