/*
 * Checks the shaders that the GLES 2.0 device generates for fixed-function state, at three levels.
 * Some tests set device state, draw a quad over the screen and read pixels or parameter values
 * back. Others run without a device fixture, fill a FixedFunctionStateGLES20 record by hand and
 * compare the generated text with golden strings. The last one compiles and links a whole table of
 * such records on a real context. The drawing tests rely on their fixture for identity matrices
 * and null shaders, which send a draw through the generated program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionStateGLES20.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
// An identity matrix reads the same by rows or by columns, so the storage order does not matter.
// With all three device matrices set to it, vertex positions are clip coordinates already.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Two triangles that share the diagonal from corner 0 to corner 2, both counter-clockwise for the
// corner order in DrawScreenQuad.
const uint16_t kQuadTriangles[6] = {0, 1, 2, 0, 2, 3};

// The layout is 12 bytes of position, 4 of color and 8 of UV, 24 in all without padding.
// DrawScreenQuad writes the offsets 0, 12 and 16 and the stride 24 as plain numbers, so a change
// here must be made there too.
struct UVVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};

// Texture times vertex color. Over the white vertices of DrawScreenQuad the product is the texel
// itself.
const int32_t kModulateTexturePrimary =
    MakeCombinerWord(kCombinerModulate, kCombinerSrcTexture, kCombinerModValue, kCombinerSrcPrimary, kCombinerModValue, 1);
// Replace takes just its first source, so the second source and its modifier are passed as 0. The
// result depends on neither texture nor vertex color.
const int32_t kReplaceConstant =
    MakeCombinerWord(kCombinerReplace, kCombinerSrcConstant, kCombinerModValue, 0, 0, 1);

class FixedFunctionTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the calls below need its device. The property sheets
        // must be ready before a test builds a FastPropertyName or a PropertySheet.
        GLES20DeviceTest::SetUp();
        Glazework::InitializePropertySheets();
        Device().SetWorldMatrix(kIdentity);
        Device().SetViewMatrix(kIdentity);
        Device().SetProjectionMatrix(kIdentity);
        Device().SetShaders(nullptr, nullptr);
    }
    void TearDown() override
    {
        // Runs while the device still exists, in the reverse order of SetUp. Programs left over
        // from one test would otherwise upset the program counts that others expect to be exactly
        // 1.
        Device().DeleteFixedFunctionPrograms();
        Glazework::CleanupPropertySheets();
        GLES20DeviceTest::TearDown();
    }
    void ClearScreen()
    {
        // No drawing test expects black, so a quad that fails to draw cannot pass for a correct
        // one.
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, black, 1.0f, 0);
    }
    // The whole screen, white vertices, UVs 0..1.
    void DrawScreenQuad()
    {
        // The corners reach from -1 to 1, the full clip range. The UV of a corner is (corner + 1)
        // / 2, so corner (1, -1) gets UV (1, 0).
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        std::vector<UVVertex> vertices(4);
        for (int i = 0; i < 4; ++i)
            vertices[i] = UVVertex{{corners[i][0], corners[i][1], 0.0f},
                                   {255, 255, 255, 255},
                                   {(corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2}};
        VertexBufferDesc desc;
        // Channels and streams that are not filled in below stay zero, which leaves them out of
        // the layout.
        std::memset(&desc, 0, sizeof(desc));
        desc.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        desc.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 1};
        desc.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
        const uint32_t mask = kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit;
        desc.streams[0] = StreamInfo{mask, 0, 24, 0, 0};
        // The vector lives until after the draw and the delete, so the pointer stays valid for as
        // long as the VBO exists.
        desc.data = vertices.data();
        desc.dataSize = uint32_t(vertices.size() * sizeof(UVVertex));
        desc.vertexCount = 4;
        VBO* vbo = Device().CreateVBO();
        vbo->SetVertexData(desc);
        vbo->SetIndexData(IndexBufferDesc{kQuadTriangles, 6, 1u << kTopologyTriangles});
        // Draws the full range: 6 indices from 0, which refer to 4 vertices from 0. The channel
        // map comes from the same mask as the stream, so the two cannot disagree.
        vbo->DrawIndexRange(VertexChannelMap::NaturalFor(mask), 0, 6, kTopologyTriangles, 0, 4);
        Device().DeleteVBO(vbo);
    }
};

// A difference of 1 out of 255 per channel is accepted, as converting a float color to 8 bits may
// round either way. A failure prints the whole pixel, not just the channel that is off.
void ExpectNear(const Pixel& expected, const Pixel& actual)
{
    EXPECT_NEAR(expected.r, actual.r, 1) << ToString(actual);
    EXPECT_NEAR(expected.g, actual.g, 1) << ToString(actual);
    EXPECT_NEAR(expected.b, actual.b, 1) << ToString(actual);
    EXPECT_NEAR(expected.a, actual.a, 1) << ToString(actual);
}

TEST_F(FixedFunctionTest, ConstantCombinerDrawsItsColor)
{
    // The stage names no texture property (-1), so a null sheet is enough below. The constant (1,
    // 0, 1, 1) must come out as (255, 0, 255, 255).
    GfxTextureStage stage = {-1, kReplaceConstant, kReplaceConstant, {1, 0, 1, 1}};
    Device().SetTextureCombiners(1, &stage, nullptr);
    ClearScreen();
    DrawScreenQuad();
    ExpectNear(Pixel{255, 0, 255, 255}, ReadPixel(32, 32));
    // One draw with one state must have built exactly one program.
    EXPECT_EQ(1u, Device().GetFixedFunctionProgramCount());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(FixedFunctionTest, TextureTimesPrimaryGivesTheTexels)
{
    const int textureID = GfxDevice::CreateTextureID();
    // Two rows of two RGBA texels: red and green, then blue and white. The first row lies at v = 0
    // and so at low y, which is why red is expected at (8, 8) and blue at (8, 56).
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Device().UploadTexture2D(textureID, kTexDim2D, texels, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    // Nearest filtering with clamping gives each texel a hard-edged quarter of the screen, and the
    // points read below lie well inside those quarters.
    Device().SetTextureParams(textureID, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
    Glazework::PropertySheet sheet;
    const FastPropertyName mainTex("_MainTex");
    // For the 2x2 texture this is 1/width, 1/height, width, height.
    const float texel[4] = {0.5f, 0.5f, 2, 2};
    sheet.SetTextureID(mainTex, textureID, texel, 1, 1);
    GfxTextureStage stage = {mainTex.index, kModulateTexturePrimary, kModulateTexturePrimary, {0, 0, 0, 0}};
    // The stage refers to its texture by property index, and the sheet supplies the texture for
    // that index. The null shader in the next call keeps the draw on the fixed-function path.
    Device().SetTextureCombiners(1, &stage, &sheet);
    Device().SetShaders(nullptr, &sheet);
    ClearScreen();
    DrawScreenQuad();
    ExpectNear(Pixel{255, 0, 0, 255}, ReadPixel(8, 8));
    ExpectNear(Pixel{0, 255, 0, 255}, ReadPixel(56, 8));
    ExpectNear(Pixel{0, 0, 255, 255}, ReadPixel(8, 56));
    ExpectNear(Pixel{255, 255, 255, 255}, ReadPixel(56, 56));
    Device().DeleteTexture(textureID);
}

// The constant color reaches the shader as a uniform (_glesTextureEnvColor0 in the golden text
// below), not as part of its source. Two colors with the same combiner words must therefore share
// a program.
TEST_F(FixedFunctionTest, MaterialsWithOtherColorsShareTheGeneratedProgram)
{
    GfxTextureStage stage = {-1, kReplaceConstant, kReplaceConstant, {0, 1, 0, 1}};
    Device().SetTextureCombiners(1, &stage, nullptr);
    ClearScreen();
    DrawScreenQuad();
    ExpectNear(Pixel{0, 255, 0, 255}, ReadPixel(32, 32));
    stage.constantColor[0] = 1.0f;
    stage.constantColor[1] = 0.0f;
    // There is no clear before the second draw. If the old uniform value were still in use, the
    // pixel would stay green instead of turning red.
    Device().SetTextureCombiners(1, &stage, nullptr);
    DrawScreenQuad();
    ExpectNear(Pixel{255, 0, 0, 255}, ReadPixel(32, 32));
    EXPECT_EQ(1u, Device().GetFixedFunctionProgramCount());
}

TEST_F(FixedFunctionTest, RecordFollowsTheDeviceState)
{
    FixedFunctionStateGLES20 s;
    // Lights set, lighting off: no lights in the record.
    GfxVertexLight light;
    std::memset(&light, 0, sizeof(light));
    light.type = kLightPoint;
    light.spotAngle = -1.0f;
    // The light is set before lighting is switched off, so the zero count checked below must come
    // from the lighting switch and not from a lack of lights.
    Device().SetLight(0, light);
    Device().SetFFLighting(false, false, kColorMatDisabled);
    Device().FillFixedFunctionState(s);
    EXPECT_EQ(0, s.lightingEnabled);
    EXPECT_EQ(0, s.lightCount);

    // The expected value is the number of the compare function, as in Greater 5, Less 2 and GEqual
    // 7. Always and Never are both expected as 0, which means no alpha test in the generated
    // shader.
    struct AlphaCase
    {
        GfxCompareFunction func;
        int expected;
    } alphaCases[] = {{kFuncGreater, 5}, {kFuncAlways, 0}, {kFuncNever, 0}, {kFuncLess, 2}, {kFuncGEqual, 7}};
    for (const AlphaCase& c : alphaCases)
    {
        GfxBlendState blend;
        blend.alphaTest = c.func;
        // The reference 0.5 has no place in the record, since the shader reads it from the uniform
        // _glesAlphaTestReference. Materials with other cutoffs can thus use the same program.
        Device().SetBlendState(Device().CreateBlendState(blend), 0.5f);
        Device().FillFixedFunctionState(s);
        // Where the driver offers the QCOM alpha test, the shader needs no discard, so the record
        // must hold 0 for all five functions.
        EXPECT_EQ(gGraphicsCaps.hasQcomAlphaTest ? 0 : c.expected, s.alphaTest) << c.func;
    }
}

TEST_F(FixedFunctionTest, LightsGoIntoTheBuiltinVectors)
{
    // This is a reference, so the values that SetLight and DisableLights write later are seen
    // through it without asking again.
    BuiltinShaderParamValues& v = Device().GetBuiltinParamValues();
    GfxVertexLight spot;
    std::memset(&spot, 0, sizeof(spot));
    spot.type = kLightSpot;
    spot.spotAngle = 60.0f;
    spot.range = 2.0f;
    spot.quadAtten = 0.25f;
    spot.spotDirection[2] = 1.0f;
    spot.color[0] = 1.0f;
    Device().SetLight(1, spot);
    // Light i has its values in vectors i, 8 + i, 16 + i and 24 + i, here 1, 9, 17 and 25. The
    // first attenuation value is the cosine of half the spot angle: cos(30) = 0.8660254 for 60
    // degrees.
    EXPECT_NEAR(0.8660254f, v.vectors[25][0], 1e-6f);
    // One over the difference between the cosines of a quarter and a half of the angle: 1 /
    // (cos(15) - cos(30)), about 10.01. Dividing by so small a difference magnifies float error,
    // hence the wider tolerance.
    EXPECT_NEAR(1.0f / (0.9659258f - 0.8660254f), v.vectors[25][1], 1e-3f);
    EXPECT_FLOAT_EQ(0.25f, v.vectors[25][2]);
    // The range is stored squared: 2 * 2 = 4.
    EXPECT_FLOAT_EQ(4.0f, v.vectors[25][3]);
    EXPECT_FLOAT_EQ(-1.0f, v.vectors[17][2]);  // -(V * direction), identity view
    EXPECT_FLOAT_EQ(1.0f, v.vectors[1][0]);

    // Disabling starts at the given index, so lights 1 to 3 are reset. Their color becomes black,
    // which adds nothing to the lighting, and their position vector ends in (1, 0).
    Device().DisableLights(1);
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(0.0f, v.vectors[i][0]);
        EXPECT_FLOAT_EQ(1.0f, v.vectors[8 + i][2]);
        EXPECT_FLOAT_EQ(0.0f, v.vectors[8 + i][3]);
    }
}

// The color and alpha words are equal, so the generator can write one line for all four channels
// instead of separate .rgb and .a lines. Fields not set here keep the defaults of the record.
FixedFunctionStateGLES20 OneTexturedUnit(int32_t word)
{
    FixedFunctionStateGLES20 s;
    s.texUnitCount = 1;
    s.texUnitColorCombiner[0] = s.texUnitAlphaCombiner[0] = word;
    return s;
}

TEST(FixedFunctionGenerator, GoldenTextOfOneTexturedUnitWithAlphaTest)
{
    FixedFunctionStateGLES20 s = OneTexturedUnit(kModulateTexturePrimary);
    // The shader discards on the opposite of the pass test. Greater keeps a fragment when alpha >
    // reference, so the text must discard on alpha <= reference.
    s.alphaTest = kFuncGreater;
    // The comparison is exact down to spaces and line breaks. With no texture matrix, the
    // coordinates are copied straight to the varying.
    EXPECT_EQ("uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "attribute mediump vec4 _glesMultiTexCoord0;\n"
              "varying mediump vec2 v_texCoord0;\n"
              "\nvoid main()\n{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    v_texCoord0 = _glesMultiTexCoord0.xy;\n"
              "    v_color = vertexColor;\n"
              "}\n",
              GenerateFixedFunctionVertexShader(s));
    // The varyings must match the vertex text in name, and unit 0 has no earlier unit, so its prev
    // is the vertex color.
    EXPECT_EQ("varying lowp vec4 v_color;\n"
              "uniform lowp float _glesAlphaTestReference;\n"
              "varying mediump vec2 v_texCoord0;\n"
              "uniform sampler2D u_sampler0;\n"
              "uniform lowp vec4 _glesTextureEnvColor0;\n"
              "\nvoid main()\n{\n"
              "    lowp vec4 color = v_color;\n"
              "    {\n        /* Combiner 0 */\n"
              "        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);\n"
              "        lowp vec4 prev = v_color;\n"
              "        color = (texture).rgba * (v_color).rgba;\n"
              "    }\n"
              "    gl_FragColor = color;\n"
              "    if (color.a <=_glesAlphaTestReference)\n"
              "        discard;\n"
              "}\n",
              GenerateFixedFunctionFragmentShader(s));
}

TEST(FixedFunctionGenerator, GoldenTextOfLightingWithoutLights)
{
    FixedFunctionStateGLES20 s;
    // With lighting on but a light count of 0, the color is emission plus material ambient times
    // model ambient. Alpha comes from the diffuse material color, and no light or normal matrix is
    // declared.
    s.lightingEnabled = 1;
    s.onlyDirectionalLights = 1;
    // Replaces the attribute _glesColor with the uniform _glesFFColor as the source of
    // vertexColor.
    s.useUniformInsteadOfVertexColor = 1;
    // Fog is computed per vertex. A factor of 0.25 gives a premultiplied fog color of 0.75 times
    // _glesFogColor. The factor's alpha is forced to 1, so the premultiplied alpha is 0 and fog
    // leaves the fragment's alpha alone.
    s.fogMode = kFogLinear;
    EXPECT_EQ("uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "uniform lowp vec4 _glesFFColor;\n"
              "varying lowp vec4 v_color;\n"
              "uniform highp vec4 _glesFogParams;\n"
              "uniform lowp  vec4 _glesFogColor;\n"
              "varying lowp  vec4 _glesFogColorPreMul;\n"
              "varying lowp  vec4 _glesFogVar;\n"
              "struct LightModelParameters {\n    vec4 ambient;\n};\n"
              "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n"
              "    vec4 specular;\n    float shininess;\n};\n"
              "uniform LightModelParameters _glesLightModel;\n"
              "uniform MaterialParameters _glesFrontMaterial;\n"
              "\nvoid main()\n{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesFFColor;\n"
              "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
              "_glesFogVar.a = 1.0;\n"
              "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n"
              "    vec3 color        = _glesFrontMaterial.emission.rgb + _glesFrontMaterial.ambient.rgb * "
              "_glesLightModel.ambient.rgb;\n"
              "    float alpha = _glesFrontMaterial.diffuse.a;\n"
              "    v_color = vec4(color, alpha);\n"
              "}\n",
              GenerateFixedFunctionVertexShader(s));
}

TEST(FixedFunctionGenerator, CombinerLines)
{
    // Each row gives a packed word, the channels to write and the exact line. A Dot3 word on
    // ".rgb" also writes alpha, taken from its first source, so the same word on ".a" must give
    // nothing. In the three-source operations the alpha of the third source is the factor: Lerp
    // gives the first source at 1 and the second at 0.
    struct Case
    {
        int32_t word;
        // The channels written: ".rgb", ".a" or, when empty, all four. It also picks the swizzle
        // of the sources, so an alpha modifier reads .aaa for ".rgb" and .aaaa for all four.
        const char* target;
        const char* expected;
    } cases[] = {
        {MakeCombinerWord(kCombinerAdd, kCombinerSrcTexture, kCombinerModAlpha, kCombinerSrcPrevious,
                          kCombinerModOneMinus, 1),
         ".rgb", "        color.rgb = ((texture).aaa + (vec4(1.0) - prev).rgb);\n"},
        {MakeCombinerWord(kCombinerAddSigned, kCombinerSrcTexture, 0, kCombinerSrcPrimary, 0, 2), ".a",
         "        color.a = ((texture).a + (v_color).a - float(0.5)) * float(2.0);\n"},
        {MakeCombinerWord(kCombinerSubtract, kCombinerSrcConstant, kCombinerModOneMinusAlpha, kCombinerSrcTexture, 0, 1),
         "", "        color = ((vec4(1.0) - _glesTextureEnvColor3).aaaa - (texture).rgba);\n"},
        {MakeCombinerWord(kCombinerDot3, kCombinerSrcTexture, 0, kCombinerSrcPrimary, 0, 1), ".rgb",
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5))), (texture).a);\n"},
        {MakeCombinerWord(kCombinerDot3RGBA, kCombinerSrcTexture, 0, kCombinerSrcPrimary, 0, 1), "",
         "        color = vec4(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5)));\n"},
        {MakeCombinerWord(kCombinerDot3, kCombinerSrcTexture, 0, kCombinerSrcPrimary, 0, 1), ".a", ""},
        {MakeCombinerWord3(kCombinerLerp, kCombinerSrcTexture, 0, kCombinerSrcPrevious, 0, kCombinerSrcPrimary, 0, 1),
         "", "        color = mix((prev).rgba, (texture).rgba, (v_color).a);\n"},
        {MakeCombinerWord3(kCombinerMulAdd, kCombinerSrcTexture, 0, kCombinerSrcPrevious, 0, kCombinerSrcConstant, 1, 1),
         ".rgb", "        color.rgb = ((texture).rgb * (vec4(1.0) - _glesTextureEnvColor3).aaa + (prev).rgb);\n"},
        {MakeCombinerWord3(kCombinerMulSub, kCombinerSrcTexture, 0, kCombinerSrcPrevious, 0, kCombinerSrcPrimary, 2, 4),
         "", "        color = ((texture).rgba * (v_color) - (prev).rgba) * float(4.0);\n"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        // Unit 3 is passed so that a constant source must appear as _glesTextureEnvColor3, which
        // shows that the unit number reaches the name.
        WriteCombinerLine(out, 3, uint32_t(c.word), c.target);
        EXPECT_EQ(c.expected, out) << std::hex << c.word;
    }
    // Created after the loop, so it holds just the reports of the two calls below.
    ReportCapture reports;
    std::string out;
    // An unknown operation still has to give a valid line, opaque white, along with an error
    // report.
    WriteCombinerLine(out, 0, uint32_t(MakeCombinerWord(5, 1, 0, 0, 0, 1)), "");
    EXPECT_EQ("        color = vec4(1.0);\n", out);
    out.clear();
    // Operation 2 with three sources falls back to Lerp. The line matches the Lerp row of the
    // table, whose sources are in the same order.
    WriteCombinerLine(out, 0, uint32_t(MakeCombinerWord3(2, 1, 0, 0, 0, 3, 0, 1)), "");
    EXPECT_EQ("        color = mix((prev).rgba, (texture).rgba, (v_color).a);\n", out);
    // ASSERT rather than EXPECT, because the next two lines index into the list and must not run
    // if it is shorter.
    ASSERT_EQ(2u, reports.Reports().size());
    EXPECT_EQ("Error: Unsupported combiner operation 5\n", reports.Reports()[0].message);
    EXPECT_EQ("Combiner function not supported by OpenGLES, defaulting to LERP!", reports.Reports()[1].message);
}

TEST(FixedFunctionGenerator, DiscardComparisonsAndCacheOrderings)
{
    // Indexed by compare function number, each entry holding the opposite comparison. Entry 0 is a
    // filler, as the loop starts at 1. Function 1 discards without a condition, so just the
    // discard line is looked for.
    const char* const expected[] = {nullptr, "        discard;\n", "    if (color.a >=_glesAlphaTestReference)\n",
                                    "    if (color.a !=_glesAlphaTestReference)\n",
                                    "    if (color.a >_glesAlphaTestReference)\n",
                                    "    if (color.a <=_glesAlphaTestReference)\n",
                                    "    if (color.a ==_glesAlphaTestReference)\n",
                                    "    if (color.a <_glesAlphaTestReference)\n"};
    for (int f = 1; f <= 7; ++f)
    {
        FixedFunctionStateGLES20 s;
        s.alphaTest = int8_t(f);
        EXPECT_NE(std::string::npos, GenerateFixedFunctionFragmentShader(s).find(expected[f])) << f;
    }
    FixedFunctionStateGLES20 a = OneTexturedUnit(kModulateTexturePrimary);
    FixedFunctionStateGLES20 b = OneTexturedUnit(kReplaceConstant);
    FixedFunctionStateGLES20::LessForVertexShader vs;
    FixedFunctionStateGLES20::LessForFragmentShader fs;
    FixedFunctionStateGLES20::LessForProgram prog;
    // Two records count as the same key when neither is less than the other. Combiner words do not
    // affect the vertex text, so these two share a vertex shader but need separate fragment
    // shaders and programs.
    EXPECT_FALSE(vs(a, b) || vs(b, a));
    EXPECT_TRUE(fs(a, b) || fs(b, a));
    EXPECT_TRUE(prog(a, b) || prog(b, a));
    // Units beyond the count never take part.
    b = a;
    b.texUnitGen[3] = kTexGenSphereMap;
    EXPECT_FALSE(prog(a, b) || prog(b, a));
}

// About thirty states that must compile and link in either context.
class FixedFunctionStateTable : public GLES20DeviceTest
{
};

TEST_F(FixedFunctionStateTable, EveryStateCompilesAndLinks)
{
    std::vector<FixedFunctionStateGLES20> states;
    // Stores a copy, so a caller may go on changing the same record and add it again.
    auto add = [&states](const FixedFunctionStateGLES20& s) { states.push_back(s); };
    // From no light to four, with the light types cycling through 0, 1 and 2. The material flags
    // vary with the count, so several combinations are compiled: three lights use both vertex
    // color flags, two lights have no specular.
    for (int lights = 0; lights <= 4; ++lights)
    {
        FixedFunctionStateGLES20 s;
        s.lightingEnabled = 1;
        s.lightCount = uint8_t(lights);
        s.onlyDirectionalLights = 0;
        for (int k = 0; k < lights; ++k)
            s.SetLightType(k, k % 3);
        s.useVertexColorAsAmbientAndDiffuse = lights % 2;
        s.useVertexColorAsEmission = lights == 3;
        s.specularEnabled = lights != 2;
        add(s);
    }
    {
        FixedFunctionStateGLES20 s;
        s.lightingEnabled = 1;
        s.lightCount = 2;
        // Two directional lights with the flag set, the counterpart of the records above that keep
        // it at 0.
        s.onlyDirectionalLights = 1;
        s.SetLightType(0, kLightDirectional);
        s.SetLightType(1, kLightDirectional);
        add(s);
    }
    for (int gen = 0; gen <= 5; ++gen)
    {
        FixedFunctionStateGLES20 s = OneTexturedUnit(kModulateTexturePrimary);
        // Goes through the texture coordinate generation modes from 0, which is none, to 5. The
        // modes above 0 get a texture matrix, and modes 4 and 5 sample a cube map.
        s.texUnitGen[0] = gen;
        s.texUnitMatrix = gen > 0 ? 1u : 0u;
        s.texUnitCube[0] = gen >= 4;
        add(s);
    }
    {
        FixedFunctionStateGLES20 s = OneTexturedUnit(kModulateTexturePrimary);
        s.texUnitMatrix = 3u;  // projective
        add(s);
        s.texUnitCube[0] = 1;  // cube without generation: its matrix uniform is still used
        s.texUnitMatrix = 0;
        add(s);
    }
    const int32_t dot3 = MakeCombinerWord(kCombinerDot3, kCombinerSrcTexture, 0, kCombinerSrcPrimary, 0, 1);
    const int32_t dot3rgba = MakeCombinerWord(kCombinerDot3RGBA, kCombinerSrcTexture, 0, kCombinerSrcPrimary, 0, 1);
    const int32_t lerp =
        MakeCombinerWord3(kCombinerLerp, kCombinerSrcTexture, 0, kCombinerSrcPrevious, 0, kCombinerSrcConstant, 0, 1);
    const int32_t mulAdd =
        MakeCombinerWord3(kCombinerMulAdd, kCombinerSrcTexture, 0, kCombinerSrcPrevious, 0, kCombinerSrcPrimary, 1, 2);
    const int32_t mulSub =
        MakeCombinerWord3(kCombinerMulSub, kCombinerSrcConstant, 2, kCombinerSrcTexture, 1, kCombinerSrcPrevious, 2, 1);
    const int32_t addSigned = MakeCombinerWord(kCombinerAddSigned, kCombinerSrcTexture, 0, kCombinerSrcPrevious, 3, 1);
    for (int32_t word : {dot3, dot3rgba, lerp, mulAdd, mulSub, addSigned})
        add(OneTexturedUnit(word));
    {
        FixedFunctionStateGLES20 s = OneTexturedUnit(kModulateTexturePrimary);
        // The words now differ, so color and alpha are written separately. As the alpha line is
        // empty, alpha keeps the value it had before the combiner.
        s.texUnitAlphaCombiner[0] = dot3;  // a DOT3 alpha word is left out
        add(s);
        s = OneTexturedUnit(kModulateTexturePrimary);
        s.texUnitCount = 4;
        for (int i = 1; i < 4; ++i)
            s.texUnitColorCombiner[i] = s.texUnitAlphaCombiner[i] = lerp;
        s.texUnitGen[2] = kTexGenObject;
        // The matrix field has two bits per unit, so unit 2 starts at bit 4. The value 1 is a
        // plain matrix and 3 the projective form used above.
        s.texUnitMatrix = 1u << 4;
        add(s);
    }
    // Goes up to 8, one further than the text test above.
    for (int f = 1; f <= 8; ++f)
    {
        FixedFunctionStateGLES20 s;
        s.alphaTest = int8_t(f);
        add(s);
    }
    // Fog is combined with a light and a texture, so that its declarations are compiled next to
    // theirs in both shaders.
    for (int fog = 0; fog <= 3; ++fog)
    {
        FixedFunctionStateGLES20 s = OneTexturedUnit(kModulateTexturePrimary);
        s.fogMode = int8_t(fog);
        s.lightingEnabled = 1;
        s.lightCount = 1;
        s.SetLightType(0, kLightPoint);
        add(s);
    }
    // Guards against the table shrinking unnoticed. The groups above add 5 + 1 + 6 + 2 + 6 + 2 + 8
    // + 4 = 34 records.
    EXPECT_GE(states.size(), 30u);
    ConsoleCapture console;
    for (size_t i = 0; i < states.size(); ++i)
    {
        const GLuint vs = glCreateShader(GL_VERTEX_SHADER);
        const GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
        EXPECT_TRUE(CompileGLSLShader(vs, GenerateFixedFunctionVertexShader(states[i]), true)) << i;
        EXPECT_TRUE(CompileGLSLShader(fs, GenerateFixedFunctionFragmentShader(states[i]), false)) << i;
        {
            // The program has a block of its own, so its destructor runs before the two shaders
            // are deleted.
            FixedFunctionProgramGLES20 program(vs, fs);
            EXPECT_NE(0u, program.GetGLProgram()) << i;
            // A location of 0 or more means the uniform survived linking. Lit vertices need the
            // normal matrix, while records without lights do not use it and are skipped.
            if (states[i].lightCount > 0)
                EXPECT_GE(program.GetParams().GetBuiltinParams().mat[kShaderMatNormalMatrix].location, 0) << i;
            // Must come before the block ends, because the GL name is read from the program. GL
            // may give a deleted name to a later program, so the device must not go on remembering
            // it.
            Device().ForgetProgram(program.GetGLProgram());
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
}  // namespace
