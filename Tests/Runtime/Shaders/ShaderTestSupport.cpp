/*
 * Holds the state that shader tests share and the helpers they draw with. SetUp brings the
 * matrices, keywords and fog mode to known values and installs FindByName as the look-up. Build
 * parses a text, hands the shader to m_Shaders and enters it in gRegistry, where FindByName then
 * finds it. TearDown undoes this in an order that keeps the device alive until the last call.
 */
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/PropertySheet.h"

using namespace Glazework;

namespace
{
std::map<std::string, IntShader*> gRegistry;

// The dependency list and the flag are ignored: the name alone decides, and an unknown name gives
// null.
IntShader* FindByName(const std::string& name, ShaderDependencyList*, bool)
{
    auto found = gRegistry.find(name);
    return found == gRegistry.end() ? nullptr : found->second;
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const uint16_t kQuadTriangles[6] = {0, 1, 2, 0, 2, 3};

struct QuadVertex
{
    float position[3];
    float uv[2];
};
}  // namespace

void ShaderGLTest::SetUp()
{
    GLES20DeviceTest::SetUp();
    InitializePropertySheets();
    Device().SetWorldMatrix(kIdentity);
    Device().SetViewMatrix(kIdentity);
    Device().SetProjectionMatrix(kIdentity);
    SetGlobalMaximumShaderLOD(INT_MAX);
    g_ShaderKeywords.Reset();
    g_GlobalFogMode = 0;
    SetShaderLookupFunction(&FindByName);
}

void ShaderGLTest::TearDown()
{
    // m_Shaders owns the shaders and gRegistry holds plain pointers to them, so the two are
    // emptied together.
    m_Shaders.clear();
    gRegistry.clear();
    SetShaderLookupFunction(nullptr);
    Pass::ResetGrabTextures();
    SetGrabPassServices(nullptr);
    g_ShaderKeywords.Reset();
    g_GlobalFogMode = 0;
    g_PassStencilEnabled = true;
    SetGlobalMaximumShaderLOD(INT_MAX);
    Device().DeleteFixedFunctionPrograms();
    CleanupPropertySheets();
    GLES20DeviceTest::TearDown();
}

IntShader* ShaderGLTest::Build(const std::string& text)
{
    ParserShader* parsed = nullptr;
    ShaderDependencyList dependencies;
    IntShader* shader =
        ParseShader(text.data(), text.size(), &dependencies, false, &parsed, m_Errors, kGfxRendererOpenGLES20);
    delete parsed;
    if (shader == nullptr)
        return nullptr;
    shader->UpdateActiveSubShader();
    m_Shaders.emplace_back(shader);
    // A second shader of the same name takes over the entry; the first stays alive in m_Shaders
    // until TearDown.
    gRegistry[shader->name] = shader;
    return shader;
}

void ShaderGLTest::DrawQuad(const VertexChannelMap& channels, float x0, float y0, float x1, float y1)
{
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    QuadVertex vertices[4];
    // The UV follows the clip position: x = -1 gives 0, x = 0 gives 0.5 and x = 1 gives 1.
    for (int i = 0; i < 4; ++i)
        vertices[i] = QuadVertex{{corners[i][0], corners[i][1], 0.0f}, {(corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2}};
    VertexBufferDesc desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    // The UV starts at byte 12, after three position floats of 4 bytes.
    desc.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
    const uint32_t mask = kChannelVertexBit | kChannelTexCoord0Bit;
    desc.streams[0] = StreamInfo{mask, 0, sizeof(QuadVertex), 0, 0};
    desc.data = vertices;
    desc.dataSize = sizeof(vertices);
    desc.vertexCount = 4;
    VBO* vbo = Device().CreateVBO();
    vbo->SetVertexData(desc);
    vbo->SetIndexData(IndexBufferDesc{kQuadTriangles, 6, 1u << kTopologyTriangles});
    vbo->DrawIndexRange(channels, 0, 6, kTopologyTriangles, 0, 4);
    Device().DeleteVBO(vbo);
}

void ShaderGLTest::Clear(float r, float g, float b)
{
    const float color[4] = {r, g, b, 1};
    // A pass may have left colour writes masked.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The mask above was set by a direct GL call, so the device's view of the state is dropped
    // before it clears.
    Device().InvalidateState();
    Device().Clear(kGfxClearAll, color, 1.0f, 0);
}

// Allows one step of rounding per channel; alpha is not compared.
void ExpectPixelNear(int r, int g, int b, const Pixel& actual, const char* what)
{
    EXPECT_LE(std::abs(actual.r - r), 1) << what << " " << ToString(actual);
    EXPECT_LE(std::abs(actual.g - g), 1) << what << " " << ToString(actual);
    EXPECT_LE(std::abs(actual.b - b), 1) << what << " " << ToString(actual);
}
