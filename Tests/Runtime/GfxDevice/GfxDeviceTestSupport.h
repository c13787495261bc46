#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Tests/Runtime/GfxDevice/GLESTestContext.h"

// Wraps every slot of the GL function table to count the calls made through it.
class GLCallCounter
{
public:
    GLCallCounter();
    ~GLCallCounter();
    int Calls() const;
    // Calls of one slot ("BindBuffer").
    int Calls(const char* slot) const;
    void Reset();
};

// Console lines printed while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    const std::vector<std::string>& Lines() const;
    bool Contains(const std::string& text) const;
};

// A 64x64 stand-in for the shell's framebuffer, bound before the device exists, and an ES 2.0
// device made global over it. The capabilities are those of the context unless a test changes
// them before MakeDevice.
class GLES20DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes (again) the device, after caps changes.
    void MakeDevice();
    GfxDeviceGLES20& Device() { return *m_Device; }

    TestFramebuffer* m_Screen = nullptr;
    GfxDeviceGLES20* m_Device = nullptr;
    GfxCaps m_SavedCaps;
};
