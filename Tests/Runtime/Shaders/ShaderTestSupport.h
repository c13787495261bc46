#pragma once

#include <memory>
#include <string>
#include <vector>

#include "External/glazework/Library/ShaderParser.h"
#include "Runtime/Shaders/IntShader.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

// An ES 2.0 device over a 64x64 screen with the shader globals up, identity matrices, no
// keywords, and a look-up that finds the shaders the test built by their names.
class ShaderGLTest : public GLES20DeviceTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The runtime shader of the text, registered under its name for look-ups; null on failure.
    Glazework::IntShader* Build(const std::string& text);
    // A quad with UVs from 0 to 1 over the given clip-space rectangle.
    void DrawQuad(const VertexChannelMap& channels, float x0, float y0, float x1, float y1);
    void DrawScreen(const VertexChannelMap* channels) { DrawQuad(*channels, -1, -1, 1, 1); }
    void Clear(float r, float g, float b);

    ShaderErrors m_Errors;
    std::vector<std::unique_ptr<Glazework::IntShader>> m_Shaders;
};

void ExpectPixelNear(int r, int g, int b, const Pixel& actual, const char* what);
