/*
 * Drives the ES 1.1 device against a real context and judges it by pixels read back from the 64x64
 * screen, by GL state queried through gGL11, and by captured warnings and call counts. The fixture
 * sets identity matrices and turns off depth testing and culling, so vertex coordinates are clip
 * coordinates and a quad from -1 to 1 covers the screen. The drawing tests clear, set the state
 * under test and the texture stages, draw that quad and compare the centre pixel. Texture
 * identifiers reach the stages through a property source that hands a property identifier back as
 * a texture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ShaderPropertySource.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles11/GfxDeviceGLES.h"
#include "Tests/Runtime/GfxDevice/GLES11/GLES11TestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Texture properties name texture identifiers directly.
class StageTextureSource : public ShaderPropertySource
{
public:
    // The tests use this source for textures alone, so the other lookups answer with empty or zero
    // values.
    int GetPropertyID(const char*) override { return 0; }
    const char* GetPropertyName(int) override { return ""; }
    const Glazework::PropertySheet* GetGlobalSheet() override { return nullptr; }
    float LookupFloat(const Glazework::PropertySheet*, int) override { return 0.0f; }
    const float* LookupVector(const Glazework::PropertySheet*, int) override { return m_Zero; }
    const float* LookupFloatArray(const Glazework::PropertySheet*, int, int, int* count) override
    {
        *count = 0;
        return m_Zero;
    }
    uint32_t LookupHandle(const Glazework::PropertySheet*, int) override { return 0; }
    // A stage's textureName comes in as the property identifier and goes out as the texture, so a
    // test can put the result of MakeTexture straight into a stage.
    void PrepareTexEnv(const Glazework::PropertySheet*, int id, TextureDimension, TexEnvData& out) override
    {
        // Clearing comes first, so fields not set below are zero. The matrix then needs its
        // identity, since a zero matrix would collapse all texture coordinates into one.
        std::memset(&out, 0, sizeof(out));
        out.textureID = id;
        out.packed = uint32_t(kTexDim2D) | 0x100u;
        std::memcpy(out.matrix, kIdentityMatrix, sizeof(out.matrix));
    }

private:
    // LookupVector and LookupFloatArray return a pointer to this member, so it stays valid as long
    // as the source does.
    float m_Zero[16] = {};
};

// Packs one combiner into four bytes, from the top: scale, a, op, b. Texture times primary with
// scale 2 has a = 1, op = 1, b = 3 and gives 0x02010103. An argument that does not fit in its byte
// would spill into the next.
int32_t Combiner(int a, int op, int b, int scale = 1)
{
    return int32_t(uint32_t(b) | (uint32_t(op) << 8) | (uint32_t(a) << 16) | (uint32_t(scale) << 24));
}

// Source numbers for Combiner. The cases below add 8 to a source for one minus its value, and use
// an op of 0x80 plus a source to interpolate by that source's alpha. Ops 0, 1 and 2 are replace,
// multiply and add.
enum
{
    kSrcPrevious = 0,
    kSrcTexture = 1,
    kSrcConstant = 2,
    kSrcPrimary = 3,
    kSrcAlpha = 4
};

class GfxDeviceGLESTest : public GLES11DeviceTest
{
protected:
    void SetUp() override
    {
        // The base class makes the device, so it has to run before the first call to Device().
        GLES11DeviceTest::SetUp();
        SetShaderPropertySource(&m_Source);
        Device().SetViewport(0, 0, 64, 64);
        Device().SetProjectionMatrix(kIdentityMatrix);
        Device().SetViewMatrix(kIdentityMatrix);
        GfxDepthState noDepth;
        noDepth.depthFunc = kFuncDisabled;
        Device().SetDepthState(Device().CreateDepthState(noDepth));
        Device().SetBlendState(Device().CreateBlendState(GfxBlendState()), 0.0f);
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        Device().SetRasterState(Device().CreateRasterState(noCull));
    }
    void TearDown() override
    {
        // Textures go while the device still exists, and the property source is withdrawn before
        // the fixture that owns it is destroyed.
        for (int id : m_Textures)
            Device().DeleteTexture(id);
        SetShaderPropertySource(nullptr);
        GLES11DeviceTest::TearDown();
    }

    void ClearTo(float r, float g, float b)
    {
        // Depth goes back to 1 along with the colour, so a quad drawn by an earlier case cannot
        // decide a later depth test.
        const float c[4] = {r, g, b, 1.0f};
        Device().Clear(kGfxClearColor | kGfxClearDepth, c, 1.0f, 0);
    }

    // A full-screen quad at depth z with a normal towards the viewer.
    void DrawQuad(float z = 0.0f)
    {
        GfxDevice& d = Device();
        d.ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            // Normal and texture coordinate are set ahead of the vertex they belong to. The
            // coordinates map -1..1 to 0..1.
            d.ImmediateNormal(0, 0, 1);
            d.ImmediateTexCoordAll(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f, 0);
            d.ImmediateVertex(c[0], c[1], z);
        }
        d.ImmediateEnd();
    }

    // A 2x2 texture of one colour.
    int MakeTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        const int id = GfxDevice::CreateTextureID();
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 4; ++i)
            pixels.insert(pixels.end(), {r, g, b, a});
        // One level with nearest filtering: the texture needs no mip chain, and a sample is
        // exactly the colour given.
        Device().UploadTexture2D(id, kTexDim2D, pixels.data(), 2, 2, kTexFormatRGBA32, 1, 0, 0);
        Device().SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0.0f);
        m_Textures.push_back(id);
        return id;
    }

    // A channel may be off by 2 of 255, which leaves room for rounding. The default point is the
    // middle of the 64x64 screen.
    void ExpectPixel(int r, int g, int b, const char* what, int x = 32, int y = 32)
    {
        const Pixel p = ReadPixel(x, y);
        EXPECT_NEAR(p.r, r, 2) << what << " " << ToString(p);
        EXPECT_NEAR(p.g, g, 2) << what << " " << ToString(p);
        EXPECT_NEAR(p.b, b, 2) << what << " " << ToString(p);
    }

    StageTextureSource m_Source;
    std::vector<int> m_Textures;
};

TEST_F(GfxDeviceGLESTest, CreationAnnouncesTheDeviceAndItsRendererType)
{
    // GetError hands out one recorded error per call, so errors left from earlier work are drained
    // first. Otherwise the check at the end would blame MakeDevice for them.
    while (gGL11.GetError() != GL_NO_ERROR)
    {
    }
    ConsoleCapture console;
    MakeDevice();
    EXPECT_TRUE(console.Contains("Creating OpenGLES1.x graphics device"));
    EXPECT_EQ(Device().GetRenderer(), kGfxRendererOpenGLES);
    EXPECT_EQ(gGL11.GetError(), GLenum(GL_NO_ERROR)) << "making the device leaves no GL error";
}

TEST_F(GfxDeviceGLESTest, CombinersOfTheFixedFunctionTableDraw)
{
    const int texture = MakeTexture(200, 100, 50, 255);
    const int32_t alphaReplace = Combiner(kSrcTexture, 0, kSrcTexture);
    struct Case
    {
        const char* name;
        int32_t color;
        float constant[4];
        int r, g, b;
    } cases[] = {
        {"replace texture", Combiner(kSrcTexture, 0, kSrcTexture), {0, 0, 0, 0}, 200, 100, 50},
        {"texture x primary", Combiner(kSrcTexture, 1, kSrcPrimary), {0, 0, 0, 0}, 100, 50, 25},
        {"texture x primary, scale 2", Combiner(kSrcTexture, 1, kSrcPrimary, 2), {0, 0, 0, 0}, 200, 100, 50},
        {"texture + constant", Combiner(kSrcTexture, 2, kSrcConstant), {0.2f, 0.2f, 0.2f, 0}, 251, 151, 101},
        {"lerp texture, primary by constant alpha", Combiner(kSrcTexture, 0x80 | kSrcConstant, kSrcPrimary),
         {0, 0, 0, 0.25f}, 146, 121, 108},
        {"one minus texture", Combiner(kSrcTexture | 8, 0, kSrcTexture | 8), {0, 0, 0, 0}, 55, 155, 205},
    };
    const float gray[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (const Case& c : cases)
    {
        ClearTo(0, 0, 0);
        Device().SetColor(gray);
        GfxTextureStage stage;
        stage.textureName = texture;
        stage.colorCombiner = c.color;
        stage.alphaCombiner = alphaReplace;
        std::memcpy(stage.constantColor, c.constant, sizeof(stage.constantColor));
        Device().SetTextureCombiners(1, &stage, nullptr);
        DrawQuad();
        ExpectPixel(c.r, c.g, c.b, c.name);
    }
}

TEST_F(GfxDeviceGLESTest, FogModesDarkenByTheirCurves)
{
    // Half a unit from the eye: linear 0..1 leaves half, exp(-0.5) and exp(-0.25) for density 1.
    struct Case
    {
        int mode;
        float factor;
    } cases[] = {{kFogLinear, 0.5f}, {kFogExp, std::exp(-0.5f)}, {kFogExp2, std::exp(-0.25f)}};
    const float white[4] = {1, 1, 1, 1};
    for (const Case& c : cases)
    {
        ClearTo(0, 0, 0);
        GfxFogParams fog;
        fog.mode = c.mode;
        fog.color[0] = fog.color[1] = fog.color[2] = 0.0f;
        fog.color[3] = 1.0f;
        fog.start = 0.0f;
        fog.end = 1.0f;
        fog.density = 1.0f;
        Device().EnableFog(fog);
        Device().SetColor(white);
        Device().SetTextureCombiners(0, nullptr, nullptr);
        DrawQuad(-0.5f);
        // With black fog the pixel is white times the fog factor: 0.5 gives 128, exp(-0.5) = 0.607
        // gives 155 and exp(-0.25) = 0.779 gives 199.
        const int v = int(c.factor * 255.0f + 0.5f);
        ExpectPixel(v, v, v, "fog mode");
        Device().DisableFog();
    }
    // The same quad at the same depth must now be full white, which shows that DisableFog really
    // removed the darkening.
    ClearTo(0, 0, 0);
    DrawQuad(-0.5f);
    ExpectPixel(255, 255, 255, "fog off");
}

// Each light adds 0.1 of white diffuse light to a quad that faces it, so three lights give 77 and
// eight give 204. Ambient light and the other material colours are zero and add nothing. The sum
// stays below 1, so clamping cannot hide a missing light.
TEST_F(GfxDeviceGLESTest, OneToEightDirectionalLightsAddUp)
{
    const float zero[4] = {0, 0, 0, 0}, white[4] = {1, 1, 1, 1};
    for (int count = 1; count <= 8; ++count)
    {
        ClearTo(0, 0, 0);
        Device().SetTextureCombiners(0, nullptr, nullptr);
        Device().SetFFLighting(true, false, kColorMatDisabled);
        Device().SetMaterial(zero, white, zero, zero, 0.0f);
        Device().SetAmbient(zero);
        for (int i = 0; i < count; ++i)
        {
            GfxVertexLight light = {};
            light.position[2] = -1.0f;  // shining along -z, at the quad
            light.color[0] = light.color[1] = light.color[2] = 0.1f;
            light.color[3] = 1.0f;
            light.spotAngle = -1.0f;
            light.quadAtten = 0.0f;
            Device().SetLight(i, light);
        }
        // The count is also the first index past the lights just set.
        Device().DisableLights(count);
        DrawQuad();
        const int v = int(0.1f * count * 255.0f + 0.5f);
        ExpectPixel(v, v, v, "lights");
    }
    Device().SetFFLighting(false, false, kColorMatDisabled);
}

TEST_F(GfxDeviceGLESTest, LightsAreSentAsFixedFunctionLights)
{
    GfxVertexLight down = {};
    down.position[1] = -1.0f;
    down.color[0] = down.color[1] = down.color[2] = down.color[3] = 1.0f;
    down.spotAngle = -1.0f;
    Device().SetLight(0, down);
    GLfloat position[4] = {};
    // The device takes the direction the light shines in, while GL wants the direction towards the
    // light, so (0, -1, 0) reads back as (0, 1, 0) with w = 0. GL keeps the position in eye space,
    // and the identity view matrix leaves it unchanged.
    gGL11.GetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 0.0f);
    EXPECT_FLOAT_EQ(position[1], 1.0f);
    EXPECT_FLOAT_EQ(position[2], 0.0f);
    EXPECT_FLOAT_EQ(position[3], 0.0f);

    GfxVertexLight spot = down;
    spot.position[1] = 2.0f;
    // With w = 1 this is a positional light, which a spot cone needs.
    spot.position[3] = 1.0f;
    spot.spotDirection[1] = -1.0f;
    spot.spotAngle = 60.0f;
    Device().SetLight(1, spot);
    GLfloat cutoff = 0, exponent = 0;
    gGL11.GetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &cutoff);
    gGL11.GetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, &exponent);
    // GL measures the cut-off from the axis of the cone to its edge, so a full angle of 60 degrees
    // becomes 30.
    EXPECT_FLOAT_EQ(cutoff, 30.0f);
    EXPECT_FLOAT_EQ(exponent, 12.0f);
}

TEST_F(GfxDeviceGLESTest, UnsupportedBlendAndColorMaterialWarn)
{
    ReportCapture reports;
    // ES 1.1 accepts neither the destination colour as a destination factor nor the source colour
    // as a source factor. This state breaks the first rule, srcColor below the second.
    GfxBlendState dstColor;
    dstColor.srcBlend = kBlendOne;
    dstColor.dstBlend = kBlendDstColor;
    ClearTo(0, 1, 0);
    Device().SetBlendState(Device().CreateBlendState(dstColor), 0.0f);
    EXPECT_EQ(reports.Count("Blend mode not supported by OpenGLES! Check destination factor"), 1);
    // Starts at 1, so a query that writes nothing cannot pass for blending switched off.
    GLint blend = 1;
    gGL11.GetIntegerv(GL_BLEND, &blend);
    EXPECT_EQ(blend, 0);
    const float red[4] = {1, 0, 0, 1};
    Device().SetColor(red);
    Device().SetTextureCombiners(0, nullptr, nullptr);
    DrawQuad();
    // Blending one with destination colour would keep the green below and give yellow. Pure red
    // shows that the quad replaced it.
    ExpectPixel(255, 0, 0, "drawn without blending");

    GfxBlendState srcColor;
    srcColor.srcBlend = kBlendSrcColor;
    srcColor.dstBlend = kBlendOne;
    Device().SetBlendState(Device().CreateBlendState(srcColor), 0.0f);
    EXPECT_EQ(reports.Count("Blend mode not supported by OpenGLES! Check source factor"), 1);

    Device().SetFFLighting(true, false, kColorMatEmission);
    // Repeating the same mode must not warn again, so the count below stays at 1.
    Device().SetFFLighting(true, false, kColorMatEmission);
    EXPECT_EQ(reports.Count("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!"), 1);
    GLint colorMaterial = 0;
    gGL11.GetIntegerv(GL_COLOR_MATERIAL, &colorMaterial);
    // Colour material is enabled even though the requested mode is not supported.
    EXPECT_EQ(colorMaterial, 1);
    Device().SetFFLighting(false, false, kColorMatDisabled);
}

// Worked for green, where the quad has 0.4 and the screen 0.5: additive is 102 + 127.5, about 229;
// multiply is 0.5 * 0.4 = 0.2, or 51; alpha is 0.4 * 0.5 + 0.5 * 0.5 = 0.45, or 115.
TEST_F(GfxDeviceGLESTest, SupportedBlendModesBlendWithoutWarnings)
{
    // Green 0.5 below; the quad draws (0.8, 0.4, 0.2) with alpha 0.5.
    struct Case
    {
        const char* name;
        int src, dst;
        int r, g, b;
    } cases[] = {
        {"additive", kBlendOne, kBlendOne, 204, 229, 51},
        {"multiply (a zero source factor)", kBlendZero, kBlendSrcColor, 0, 51, 0},
        {"alpha", kBlendSrcAlpha, kBlendOneMinusSrcAlpha, 102, 115, 25},
        {"opaque", kBlendOne, kBlendZero, 204, 102, 51},
    };
    // Lives outside the loop, so it collects the warnings of all cases for the one check at the
    // end.
    ReportCapture reports;
    const float color[4] = {0.8f, 0.4f, 0.2f, 0.5f};
    for (const Case& c : cases)
    {
        Device().SetBlendState(Device().CreateBlendState(GfxBlendState()), 0.0f);
        ClearTo(0, 0.5f, 0);
        GfxBlendState blend;
        blend.srcBlend = blend.srcBlendAlpha = uint32_t(c.src);
        blend.dstBlend = blend.dstBlendAlpha = uint32_t(c.dst);
        Device().SetBlendState(Device().CreateBlendState(blend), 0.0f);
        Device().SetColor(color);
        Device().SetTextureCombiners(0, nullptr, nullptr);
        DrawQuad();
        ExpectPixel(c.r, c.g, c.b, c.name);
    }
    EXPECT_EQ(reports.CountContaining("Blend mode not supported"), 0);
}

// With the PowerVR flag set, a greater-than test against 0.01 or 0 is left off, while a reference
// of 0.5 or a greater-or-equal test keeps it on. Without the flag the same 0.01 test stays
// enabled.
TEST_F(GfxDeviceGLESTest, PowerVRDropsTheTrivialGreaterAlphaTest)
{
    // llvmpipe is no PowerVR: the rule runs under the injected capability.
    struct Case
    {
        bool powerVR;
        int func;
        float reference;
        bool enabled;
    } cases[] = {
        {false, kFuncGreater, 0.01f, true}, {true, kFuncGreater, 0.01f, false}, {true, kFuncGreater, 0.0f, false},
        {true, kFuncGreater, 0.5f, true},   {true, kFuncGEqual, 0.01f, true},   {true, kFuncDisabled, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        // No new device is made here, so the flag has to take effect when a blend state is created
        // or set, not at device creation.
        gGraphicsCaps.es1IsPowerVR = c.powerVR;
        GfxBlendState blend;
        blend.alphaTest = uint32_t(c.func);
        // The null state with a reference that no case uses separates the cases, so a setting
        // cannot be skipped as a repeat of the one before.
        Device().SetBlendState(nullptr, -1.0f);
        Device().SetBlendState(Device().CreateBlendState(blend), c.reference);
        GLint enabled = -1;
        gGL11.GetIntegerv(GL_ALPHA_TEST, &enabled);
        EXPECT_EQ(enabled != 0, c.enabled) << c.powerVR << " " << c.func << " " << c.reference;
    }
}

// The quad lies at z = 0, which is window depth 0.5, over a cleared depth of 1. Less therefore
// passes and greater fails.
TEST_F(GfxDeviceGLESTest, DepthFunctionNeverDrawsNothingAndDisabledDrawsAll)
{
    // Unlike the ES 2.0 device, where "never" turns the depth test off, ES 1.1 sends GL_NEVER.
    struct Case
    {
        int func;
        int red;
    } cases[] = {{kFuncNever, 0}, {kFuncDisabled, 255}, {kFuncLess, 255}, {kFuncGreater, 0}};
    const float red[4] = {1, 0, 0, 1};
    for (const Case& c : cases)
    {
        ClearTo(0, 0, 0);
        GfxDepthState depth;
        depth.depthFunc = c.func;
        Device().SetDepthState(Device().CreateDepthState(depth));
        Device().SetColor(red);
        Device().SetTextureCombiners(0, nullptr, nullptr);
        DrawQuad();
        ExpectPixel(c.red, 0, 0, "depth function");
    }
}

TEST_F(GfxDeviceGLESTest, TexGenCubeModesLoadIdentityAndWarn)
{
    ReportCapture reports;
    const int texture = MakeTexture(255, 255, 255, 255);
    Device().SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // The scale of 2 differs from identity, so reading back identity below shows that the matrix
    // was replaced and not passed on.
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    Device().SetTextureTransform(0, kTexDim2D, kTexGenCubeNormal, false, scale);
    // Called by hand in place of a draw, so that the texture matrix is in GL when it is read back.
    Device().BeforeDrawCall(false);
    EXPECT_EQ(reports.Count("TexGen cube modes are not supported by OpenGLES!"), 1);
    GLfloat m[16] = {};
    gGL11.GetFloatv(GL_TEXTURE_MATRIX, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], kIdentityMatrix[i]) << i;
    // A refused mode must not ask for normals or positions either.
    EXPECT_FALSE(Device().IsNormalRequiredForTexGen(0));
    EXPECT_FALSE(Device().IsPositionRequiredForTexGen(0));
    Device().SetTextureTransform(0, kTexDim2D, kTexGenSphereMap, true, nullptr);
    EXPECT_TRUE(Device().IsNormalRequiredForTexGen(0));
    Device().SetTextureTransform(0, kTexDim2D, kTexGenObject, false, scale);
    EXPECT_TRUE(Device().IsPositionRequiredForTexGen(0));
    Device().BeforeDrawCall(false);
    gGL11.GetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 2.0f);
}

// A full batch is sent when the next vertex arrives, not when its own last vertex does, so 252
// vertices still show no draw call. The vertices after the split start a new batch, which
// ImmediateEnd sends.
TEST_F(GfxDeviceGLESTest, ImmediateBatchesSplitAfter251Vertices)
{
    const float white[4] = {1, 1, 1, 1};
    Device().SetColor(white);
    Device().SetTextureCombiners(0, nullptr, nullptr);
    Device().ResetFrameStats();
    Device().ImmediateBegin(kPrimitiveTriangles);
    for (int i = 0; i < 252; ++i)
        Device().ImmediateVertex(float(i % 3 == 1), float(i % 3 == 2), 0);
    EXPECT_EQ(Device().GetFrameStats().drawCalls, 0);
    Device().ImmediateVertex(0, 0, 0);  // the 253rd: 252 is a multiple of 3, a batch ends
    EXPECT_EQ(Device().GetFrameStats().drawCalls, 1);
    EXPECT_EQ(Device().GetFrameStats().vertices, 252);
    Device().ImmediateVertex(1, 0, 0);
    Device().ImmediateVertex(0, 1, 0);
    Device().ImmediateEnd();
    EXPECT_EQ(Device().GetFrameStats().drawCalls, 2);
    // 252 / 3 = 84 triangles come from the first batch and one from the last three vertices.
    EXPECT_EQ(Device().GetFrameStats().triangles, 85);
    EXPECT_EQ(Device().GetFrameStats().batchedTriangles, 85);
}

TEST_F(GfxDeviceGLESTest, ProgramsCubeAnd3DTexturesAreRefused)
{
    ReportCapture reports;
    // Supplies a non-null address and nothing more. It is not a program, so SetShaders must refuse
    // it without reading through the pointer.
    int notAProgram = 0;
    Device().SetShaders(reinterpret_cast<GpuProgram*>(&notAProgram), nullptr);
    Device().SetShaders(nullptr, nullptr);
    EXPECT_EQ(reports.Count("Shaders are not supported by OpenGLES!"), 1);
    // Six faces of one RGBA texel, 4 bytes each.
    const uint8_t texels[6 * 4] = {};
    Device().UploadTextureCube(GfxDevice::CreateTextureID(), texels, 4, 1, kTexFormatRGBA32, 1, 0);
    EXPECT_EQ(reports.Count("Cube textures are not supported by OpenGLES!"), 1);
    Device().UploadTexture3D();
    EXPECT_EQ(reports.Count("3D textures are not supported by OpenGLES!"), 1);
    Device().UploadTexture2D(GfxDevice::CreateTextureID(), kTexDimCUBE, texels, 1, 1, kTexFormatRGBA32, 1, 0, 0);
    EXPECT_EQ(reports.Count("Incorrect texture dimension! (dimension = 4)"), 1);
}

TEST_F(GfxDeviceGLESTest, RepeatedStateReachesGLOnce)
{
    const DeviceBlendState* blend = Device().CreateBlendState(GfxBlendState());
    GfxDepthState lessDepth;
    const DeviceDepthState* depth = Device().CreateDepthState(lessDepth);
    const float a[4] = {0.1f, 0.2f, 0.3f, 1}, d[4] = {0.4f, 0.5f, 0.6f, 1}, s[4] = {0, 0, 0, 1};
    GfxVertexLight light = {};
    light.position[2] = -1.0f;
    light.color[0] = light.color[3] = 1.0f;
    light.spotAngle = -1.0f;
    // Each check below sees the GL calls made since the last Reset, so a step first puts the state
    // in place, then resets, then repeats it.
    GLES11CallCounter counter;

    // Material caching needs a known colour-material mode other than the ones that override it.
    MakeDevice();
    Device().SetMaterial(a, d, s, s, 0.5f);
    EXPECT_GT(counter.Calls("Materialfv"), 0);
    counter.Reset();
    Device().SetMaterial(a, d, s, s, 0.5f);
    EXPECT_EQ(counter.Calls(), 0) << "material";

    Device().SetBlendState(blend, 0.0f);
    Device().SetDepthState(depth);
    counter.Reset();
    Device().SetBlendState(blend, 0.0f);
    Device().SetDepthState(depth);
    EXPECT_EQ(counter.Calls(), 0) << "blend and depth";

    Device().SetLight(0, light);
    counter.Reset();
    Device().SetLight(0, light);
    // Position and colours are sent every time, since GL reads the position through the model-view
    // matrix of the moment; the enable, attenuation and spot cut-off are not.
    EXPECT_EQ(counter.Calls("Enable"), 0);
    EXPECT_EQ(counter.Calls("Lightf"), 0);
    // Four vectors: the position and GL's three light colours, ambient, diffuse and specular.
    EXPECT_EQ(counter.Calls("Lightfv"), 4);

    const int texture = MakeTexture(10, 20, 30, 255);
    GfxTextureStage stage = {texture, Combiner(kSrcTexture, 0, kSrcTexture), Combiner(kSrcTexture, 0, kSrcTexture),
                             {0, 0, 0, 0}};
    Device().SetTextureCombiners(1, &stage, nullptr);
    counter.Reset();
    Device().SetTextureCombiners(1, &stage, nullptr);
    EXPECT_GT(counter.Calls(), 0) << "without the cache switch the set is applied again";
    EnableCombinerStateCache();
    // The set has to be applied once with the switch on before a repeat can be recognised.
    Device().SetTextureCombiners(1, &stage, nullptr);
    counter.Reset();
    // A copy has another address, so the match below rests on the content of the stages and not on
    // the pointer.
    GfxTextureStage copy = stage;
    Device().SetTextureCombiners(1, &copy, nullptr);
    EXPECT_EQ(counter.Calls(), 0) << "an identical set with the switch on";
    // Both combiners read only the texture, yet the constant colour is part of the comparison, so
    // this counts as a different set.
    copy.constantColor[0] = 1.0f;
    Device().SetTextureCombiners(1, &copy, nullptr);
    EXPECT_GT(counter.Calls(), 0) << "a different set";
    // The switch is a free function and not part of the fixture, so it is turned off again for the
    // tests that follow.
    DisableCombinerStateCache();
}
}  // namespace
