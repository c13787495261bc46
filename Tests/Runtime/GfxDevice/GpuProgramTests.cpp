/*
 * Checks GPU programs from their source text to the pixels they draw. A ProgramSlot supplies the
 * layouts and channel map that program creation fills; tests then inspect those tables, or set the
 * program with a property sheet, draw a quad and read pixels back. The fixture needs its device
 * before it can set matrices, and property sheets must be initialized before a test names a
 * property. The tests of text splitting, precision insertion and layout baking use no GL context
 * and run outside the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// 12 bytes of position and 4 of colour make 16; the offset 12 and the 16 in DrawCentredQuad's
// descriptors depend on this layout.
struct QuadVertex
{
    float position[3];
    uint8_t color[4];
};
const uint16_t kQuadTriangles[6] = {0, 1, 2, 0, 2, 3};

// A GLSL program with its layouts and channel map, as a sub-program holds them.
struct ProgramSlot
{
    GpuProgramParamLayout layouts[4];
    VertexChannelMap channels;
    // Declared last so that it is destroyed first, while the layouts and channel map handed out by
    // Targets still exist.
    std::unique_ptr<GpuProgram> program;
    GpuProgramTargets Targets()
    {
        GpuProgramTargets t;
        for (int i = 0; i < 4; ++i)
            t.layouts[i] = &layouts[i];
        t.channels = &channels;
        return t;
    }
    GlslGpuProgramGLES20* Create(const std::string& text, std::vector<std::string>* errors = nullptr,
                                 PropertyUsageSet* usage = nullptr)
    {
        // The new program is built before reset deletes the old one. The slot keeps ownership;
        // callers get a borrowed pointer, null when creation failed, that is valid until the next
        // Create.
        program.reset(GetGfxDevice().CreateGpuProgram(Targets(), text, errors, usage));
        return static_cast<GlslGpuProgramGLES20*>(program.get());
    }
};

class GpuProgramTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        Glazework::InitializePropertySheets();
        // With all three matrices identity, vertex positions are already clip coordinates, which
        // is what the pixel positions in the tests rely on.
        Device().SetWorldMatrix(kIdentity);
        Device().SetViewMatrix(kIdentity);
        Device().SetProjectionMatrix(kIdentity);
    }
    void TearDown() override
    {
        // The programs and sheets that tests pass to SetShaders are locals of the test body, so
        // the device must let go of them before the rest of the teardown.
        Device().SetShaders(nullptr, nullptr);
        Glazework::CleanupPropertySheets();
        GLES20DeviceTest::TearDown();
    }
    void ClearScreen()
    {
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, black, 1.0f, 0);
    }
    // A centred quad covering the middle half of the screen, drawn from a vertex buffer.
    void DrawCentredQuad()
    {
        // Clip coordinates -0.5 and 0.5 land on pixels (-0.5 + 1) / 2 * 64 = 16 and 48, so pixel
        // 32 is inside the quad while 4 and 60 are outside.
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        std::vector<QuadVertex> vertices(4);
        for (int i = 0; i < 4; ++i)
            vertices[i] = QuadVertex{{corners[i][0], corners[i][1], 0.0f}, {255, 255, 255, 255}};
        VertexBufferDesc desc;
        // Channels and streams not filled in below stay all zero.
        std::memset(&desc, 0, sizeof(desc));
        desc.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        desc.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 1};
        desc.streams[0] = StreamInfo{kChannelVertexBit | kChannelColorBit, 0, 16, 0, 0};
        desc.data = vertices.data();
        desc.dataSize = uint32_t(vertices.size() * sizeof(QuadVertex));
        desc.vertexCount = 4;
        VBO* vbo = Device().CreateVBO();
        vbo->SetVertexData(desc);
        vbo->SetIndexData(IndexBufferDesc{kQuadTriangles, 6, 1u << kTopologyTriangles});
        vbo->DrawIndexRange(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit), 0, 6,
                            kTopologyTriangles, 0, 4);
        // The buffer lives for one call, so each draw uploads its vertices anew and tests share no
        // buffer state.
        Device().DeleteVBO(vbo);
    }
};

// One text holds both stages, told apart by VERTEX and FRAGMENT. It has one matrix uniform and one
// colour uniform, and tests count on there being no others.
const char kColorProgram[] =
    "!!GLES\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform lowp vec4 _Color;\n"
    "void main() { gl_FragColor = _Color; }\n"
    "#endif\n";

TEST_F(GpuProgramTest, GLESProgramDrawsAQuadWithTheSheetsColor)
{
    ProgramSlot slot;
    GlslGpuProgramGLES20* program = slot.Create(kColorProgram);
    ASSERT_NE(nullptr, program);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(GpuProgram::kKindGLSLCombined, program->GetKind());
    EXPECT_GE(slot.layouts[0].GetBuiltinParams().mat[kShaderMatMVP].location, 0);
    // The matrix went to the builtin parameters, which leaves _Color as the only value parameter.
    // The assertion also guards the [0] below.
    ASSERT_EQ(1u, slot.layouts[0].GetValueParameters().size());
    EXPECT_EQ(FastPropertyName("_Color").index, slot.layouts[0].GetValueParameters()[0].name);
    // The vertex attribute bound its channel to the position target.
    EXPECT_EQ(kShaderChannelVertex, slot.channels.sourceForTarget[kVertexTargetVertex]);

    Glazework::PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color"), 0.2f, 0.4f, 0.6f, 1.0f);
    Device().SetShaders(program, &sheet);
    ClearScreen();
    DrawCentredQuad();
    const Pixel inside = ReadPixel(32, 32);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153; the tolerance of 1 allows for lowp precision
    // and rounding.
    EXPECT_NEAR(51, inside.r, 1);
    EXPECT_NEAR(102, inside.g, 1);
    EXPECT_NEAR(153, inside.b, 1);
    EXPECT_EQ(255, inside.a);
    EXPECT_EQ((Pixel{0, 0, 0, 255}), ReadPixel(4, 4));
    EXPECT_EQ((Pixel{0, 0, 0, 255}), ReadPixel(60, 60));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Inside a mesh draw run, a later draw with the program and sheet of an earlier one takes what
// that draw applied; another program made current meanwhile, another sheet, or the run's end
// make the next draw apply its values again.
TEST_F(GpuProgramTest, ARunAppliesAProgramsValuesAgainAfterAChange)
{
    ProgramSlot slot, otherSlot;
    GlslGpuProgramGLES20* program = slot.Create(kColorProgram);
    GlslGpuProgramGLES20* other = otherSlot.Create(kColorProgram);
    ASSERT_TRUE(program && program->IsSupported() && other && other->IsSupported());
    Glazework::PropertySheet red, green;
    red.SetVector(FastPropertyName("_Color"), 1, 0, 0, 1);
    green.SetVector(FastPropertyName("_Color"), 0, 1, 0, 1);
    auto drawn = [&] {
        ClearScreen();
        DrawCentredQuad();
        return ReadPixel(32, 32);
    };

    Device().BeginMeshDrawRun();
    Device().SetShaders(program, &red);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), drawn());
    EXPECT_EQ((Pixel{255, 0, 0, 255}), drawn());
    // Nothing has applied a colour to the other program, so its _Color is still the zero that
    // linking gives it. A draw that stayed on it would read back all zeros instead of red.
    Device().UseProgram(other->GetGLProgramName(0));
    EXPECT_EQ((Pixel{255, 0, 0, 255}), drawn());
    EXPECT_EQ(int(program->GetGLProgramName(0)), int(Device().GetCurrentProgram()));
    Device().SetShaders(program, &green);
    EXPECT_EQ((Pixel{0, 255, 0, 255}), drawn());
    Device().EndMeshDrawRun();

    // The sheet named green now holds blue. Program and sheet are the same objects as in the last
    // draw of the run, so a draw that still trusted the run's record would show green.
    green.SetVector(FastPropertyName("_Color"), 0, 0, 1, 1);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), drawn());
    Device().BeginMeshDrawRun();
    EXPECT_EQ((Pixel{0, 0, 255, 255}), drawn());
    Device().EndMeshDrawRun();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Usable and created are separate answers: unknown text counts as usable yet gives no program,
// while a bare GLES header gives one without any shader code. Created means only that the pointer
// is not null, not that the program is supported. The GLES3 case shows that the shorter GLES
// header is not matched as a mere prefix.
TEST_F(GpuProgramTest, ProgramTextKindsByHeader)
{
    struct Case
    {
        const char* text;
        bool usable;
        bool created;
    } cases[] = {
        {"!!GLES3\nvoid main(){}", false, false}, {"!!ARBvp1.0 x", false, false}, {"vs_2_0 x", false, false},
        {"ps_4_0_level_9 x", false, false},      {"!!GLES\n", true, true},         {"whatever text", true, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.usable, IsGpuProgramTextUsable(c.text)) << c.text;
        ProgramSlot slot;
        std::vector<std::string> errors;
        slot.Create(c.text, &errors);
        EXPECT_EQ(c.created, slot.program != nullptr) << c.text;
    }
}

TEST_F(GpuProgramTest, UnknownTextIsReportedAndErrorTextDisablesQuietly)
{
    ConsoleCapture console;
    std::vector<std::string> errors;
    ProgramSlot slot;
    slot.Create("!!error", &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(console.Contains("Shader had programs with errors, disabling subshader\n"));
    // The extra X shows that the error text must match exactly. The error list is never cleared,
    // so the indices below follow the order of these calls.
    slot.Create("!!errorX", &errors);
    slot.Create("", &errors);
    slot.Create("0123456789abc", &errors);
    ASSERT_EQ(3u, errors.size());
    EXPECT_EQ("Unrecognized program string: !!errorX ...", errors[0]);
    EXPECT_EQ("Empty program string", errors[1]);
    // The message quotes at most ten characters of the text, so the 13 given here lose "abc"; the
    // dots are added even when nothing was cut, as with the 8 characters of the first message.
    EXPECT_EQ("Unrecognized program string: 0123456789 ...", errors[2]);
}

// The undeclared name breaks the vertex stage only. Create still returns an object, so a caller
// must test IsSupported as well as the pointer.
TEST_F(GpuProgramTest, FailedCompileKeepsAnUnsupportedProgram)
{
    ConsoleCapture console;
    ProgramSlot slot;
    GlslGpuProgramGLES20* program =
        slot.Create("!!GLES\n#ifdef VERTEX\nvoid main() { gl_Position = nope; }\n#endif\n"
                    "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n");
    ASSERT_NE(nullptr, program);
    EXPECT_FALSE(program->IsSupported());
    bool failedLine = false;
    // Comparing with 0 requires the line to start with this text, not just contain it.
    for (const std::string& line : console.Lines())
        failedLine |= line.find("GLES20: failed to compile vertex shader:") == 0;
    EXPECT_TRUE(failedLine);
}

TEST_F(GpuProgramTest, UniformDiscoveryNamesArraysAndNumbersSamplers)
{
    ReportCapture reports;
    ProgramSlot slot;
    // Indexing _Big with a run-time value keeps its whole length active; with a constant index GL
    // may report a shorter array. The 120 + 1 + 1 vectors stay within the 128 that ES 2.0
    // guarantees a vertex shader.
    GlslGpuProgramGLES20* program = slot.Create(
        "!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "uniform vec4 _Big[120];\n"
        "uniform vec4 _One[1];\n"
        "uniform vec4 _Index;\n"
        "void main() { gl_Position = _glesVertex + _Big[int(_Index.x)] + _One[0]; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _A;\n"
        "uniform samplerCube _C;\n"
        "uniform sampler2D _B;\n"
        "void main() { gl_FragColor = texture2D(_A, vec2(0.5)) + textureCube(_C, vec3(1.0)) + "
        "texture2D(_B, vec2(0.5)); }\n"
        "#endif\n");
    ASSERT_NE(nullptr, program);
    ASSERT_TRUE(program->IsSupported());
    GpuProgramParamLayout& layout = slot.layouts[0];
    const int id98 = FastPropertyName("_Big98").index;
    EXPECT_NE(nullptr, layout.FindValueParam(FastPropertyName("_Big0").index));
    EXPECT_NE(nullptr, layout.FindValueParam(id98));
    EXPECT_EQ(nullptr, layout.FindValueParam(FastPropertyName("_Big99").index));
    EXPECT_NE(nullptr, layout.FindValueParam(FastPropertyName("_One0").index));
    // Elements 0 to 98 of _Big, then _One0 and _Index: 101. An array of one element still gets its
    // number, while a plain uniform keeps its bare name.
    EXPECT_EQ(99u + 1u + 1u, layout.GetValueParameters().size());
    bool limit = false;
    for (const CapturedReport& r : reports.Reports())
        limit |= r.message == "GLSL: array sizes larger than 99 not supported";
    EXPECT_TRUE(limit);

    // Texture units follow the order GL reports the samplers in.
    const auto& textures = layout.GetTextureParams();
    ASSERT_EQ(3u, textures.size());
    const GLuint gl = program->GetGLProgramName(0);
    for (size_t i = 0; i < textures.size(); ++i)
    {
        // Starts at -1 so that a query that writes nothing cannot pass for unit 0. GL chooses the
        // order of the samplers, so the cube map is recognised by name and not by position.
        GLint unit = -1;
        glGetUniformiv(gl, textures[i].index, &unit);
        EXPECT_EQ(GLint(i), unit);
        const bool cube = textures[i].name == FastPropertyName("_C").index;
        EXPECT_EQ(cube ? kTexDimCUBE : kTexDim2D, textures[i].dim);
    }
}

TEST_F(GpuProgramTest, LinearFogBuildsThePatchedVariant)
{
    ProgramSlot slot;
    GlslGpuProgramGLES20* program = slot.Create(kColorProgram);
    ASSERT_TRUE(program && program->IsSupported());
    GfxFogParams fog;
    std::memset(&fog, 0, sizeof(fog));
    fog.mode = kFogLinear;
    fog.color[0] = 1.0f;
    fog.color[3] = 1.0f;
    // An empty range leaves nothing to divide by, and the third and fourth fog parameters are
    // expected to be 0. Red fog over a blue sheet colour then makes full fog easy to tell from
    // none.
    fog.start = 10.0f;
    fog.end = 10.0f;
    fog.density = 0.5f;
    Device().EnableFog(fog);
    Glazework::PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color"), 0, 0, 1, 1);
    Device().SetShaders(program, &sheet);
    // The return value is the index of the variant in use: 1 with linear fog, 0 again once fog is
    // off. The call also builds the variant, so it has to come before variant 1's GL name is read.
    EXPECT_EQ(1, program->ApplyGpuProgram(&sheet));
    ASSERT_NE(0u, program->GetGLProgramName(1));
    const GLuint gl = program->GetGLProgramName(1);
    // The program text declares no such uniform, so finding it proves that the source was patched.
    const GLint params = glGetUniformLocation(gl, "_vireo_FogParams");
    ASSERT_GE(params, 0);
    float v[4] = {};
    glGetUniformfv(gl, params, v);
    EXPECT_FLOAT_EQ(0.5f * 1.2011224f, v[0]);
    EXPECT_FLOAT_EQ(0.5f * 1.442695f, v[1]);
    EXPECT_FLOAT_EQ(0.0f, v[2]);
    EXPECT_FLOAT_EQ(0.0f, v[3]);
    // Start equals end: the fog factor is 0 (w = 0): fully fogged.
    ClearScreen();
    DrawCentredQuad();
    const Pixel inside = ReadPixel(32, 32);
    EXPECT_NEAR(255, inside.r, 1);
    EXPECT_NEAR(0, inside.b, 1);
    Device().DisableFog();
    EXPECT_EQ(0, program->ApplyGpuProgram(&sheet));
}

// The inner #if has its own #endif, which must not close the section. The cut body keeps the
// newline after its #ifdef, while the one after the closing #endif goes away with it. A section
// that isn't there gives an empty string and leaves the text as it was.
TEST(GLSLProgramText, SectionsSplitAtTheMatchingEndif)
{
    std::string text = "common;\n#ifdef VERTEX\nv1;\n#if FOO\nnested;\n#endif\nv2;\n#endif\nafter;\n";
    std::string vertex;
    ExtractGLSLSection(text, "VERTEX", vertex);
    EXPECT_EQ("\nv1;\n#if FOO\nnested;\n#endif\nv2;\n", vertex);
    EXPECT_EQ("common;\nafter;\n", text);
    std::string fragment;
    ExtractGLSLSection(text, "FRAGMENT", fragment);
    EXPECT_EQ("", fragment);
    EXPECT_EQ("common;\nafter;\n", text);
}

// GLSL ES wants #extension lines ahead of other code, so the precision statement can't simply go
// first. The last case has nothing but directives and blanks: the statement then goes at the very
// end, after the trailing spaces.
TEST(GLSLProgramText, PrecisionGoesAfterTheLeadingDirectives)
{
    struct Case
    {
        const char* text;
        bool high;
        const char* expected;
    } cases[] = {
        {"#extension GL_OES_standard_derivatives : enable\n#define X 1\nvoid main(){}",
         false,
         "#extension GL_OES_standard_derivatives : enable\n#define X 1\nprecision mediump float;\nvoid main(){}"},
        {"void main(){}", true, "precision highp float;\nvoid main(){}"},
        {"  #define A\n  ", false, "  #define A\n  precision mediump float;\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, InsertGLSLPrecision(c.text, c.high)) << c.text;
}

TEST(GpuProgramParamLayoutTest, BakeSortsByNameAndBuiltinsStayApart)
{
    Glazework::InitializePropertySheets();
    FastPropertyName a("_LayoutA"), b("_LayoutB"), c("_LayoutC");
    GpuProgramParamLayout layout;
    PropertyUsageSet usage;
    layout.AddVectorParam(0, 4, c.GetName(), &usage);
    layout.AddVectorParam(1, 4, a.GetName(), &usage);
    layout.AddMatrixParam(2, b.GetName(), 4, 4, &usage);
    layout.AddVectorParam(3, 4, a.GetName(), &usage);
    EXPECT_EQ(16 * 3 + 68, layout.GetValuesSize());
    // The layout counts _LayoutA twice, giving 48 + 68 = 116 bytes, but the usage set counts a
    // name once, giving 100.
    EXPECT_EQ(16 + 68 + 16, usage.bytes);
    layout.AddMatrixParam(9, "glstate_matrix_mvp", 4, 4, &usage);
    layout.AddVectorParam(8, 3, "vireo_Scale", &usage);
    // Builtin names record only their location, so the size stays at 116. The texture and buffer
    // below do count and bring it to 200.
    EXPECT_EQ(16 * 3 + 68, layout.GetValuesSize());
    EXPECT_EQ(9, layout.GetBuiltinParams().mat[kShaderMatMVP].location);
    EXPECT_EQ(8, layout.GetBuiltinParams().scale.location);
    layout.AddTextureParam(4, -1, "_LayoutTex", kTexDim2D, &usage);
    layout.AddBufferParam(5, "_LayoutBuf", &usage);
    EXPECT_EQ(16 * 3 + 68 + 80 + 4, layout.GetValuesSize());
    EXPECT_EQ(GpuProgramParamLayout::kChanged, layout.GetState());

    layout.Bake();
    const auto& values = layout.GetValueParameters();
    ASSERT_EQ(4u, values.size());
    // Less-or-equal because both _LayoutA entries survive baking and end up side by side.
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(values[i - 1].name, values[i].name);
    ASSERT_NE(nullptr, layout.FindValueParam(b.index));
    EXPECT_EQ(2, layout.FindValueParam(b.index)->index);
    EXPECT_EQ(nullptr, layout.FindValueParam(FastPropertyName("_LayoutMissing").index));
    // The high half holds the entry's position and the low half is all ones: entry 2 gives
    // 0x2FFFF.
    for (size_t i = 0; i < layout.GetNameIndex().size(); ++i)
        EXPECT_EQ((uint32_t(i) << 16) | 0xFFFFu, layout.GetNameIndex()[i].slot);

    GpuProgramParamLayout empty;
    uint8_t buffer[4];
    // With no parameters nothing is written, so the returned end equals the start and a null sheet
    // is acceptable.
    EXPECT_EQ(buffer, empty.WriteValues(nullptr, buffer));
    Glazework::CleanupPropertySheets();
}
}  // namespace

namespace
{
TEST_F(GpuProgramTest, TooManyAttributesStopBindingButTheProgramBuilds)
{
    // Set after the device exists, without MakeDevice, because creating a program reads the limit
    // at that moment; TearDown restores it. The shader has just two attributes, well under 8, so
    // the report cannot come from counting them. Linking still works, as GL picks a location for
    // an attribute that was not bound.
    gGraphicsCaps.maxVertexAttribs = 8;
    ReportCapture reports;
    ProgramSlot slot;
    GlslGpuProgramGLES20* program =
        slot.Create("!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord7;\n"
                    "void main() { gl_Position = _glesVertex + _glesMultiTexCoord7; }\n#endif\n"
                    "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n");
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(1, reports.Count("Shader uses too many vertex attributes for this platform"));
    EXPECT_TRUE(program->IsSupported());
}
}  // namespace
