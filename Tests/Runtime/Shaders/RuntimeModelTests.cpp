/*
 * Builds shaders from small texts and checks the run-time model that comes out: which passes and
 * subshaders survive, which render path each subshader serves, which program variant the enabled
 * keywords pick, and what a pass sends to the device. A text goes through Build to an IntShader,
 * whose subshaders, passes and programs are then inspected directly or applied. Keywords, the
 * scene's fog mode, the stencil switch and the maximum level of detail are globals, so a test sets
 * them before the call that reads them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using namespace Glazework;

// Queue names match without regard to case and may carry an offset, signed or after a blank:
// "transparent-100" gives 3000 - 100 = 2900 and "Overlay 10" gives 4010. Text after the digits is
// ignored, as in "Geometry+1xyz", but letters straight after the name make it unknown.
TEST(RenderQueue, Names)
{
    struct Case
    {
        const char* text;
        bool ok;
        int queue;
    } cases[] = {
        {"Background", true, 1000}, {"geometry", true, 2000}, {"AlphaTest", true, 2450}, {"Transparent", true, 3000},
        {"OVERLAY", true, 4000},    {"Geometry+1", true, 2001}, {"transparent-100", true, 2900},
        {"Overlay 10", true, 4010}, {"Geometry+1xyz", true, 2001}, {"GeometryFoo", false, 7}, {"", false, 7},
    };
    for (const Case& c : cases)
    {
        // 7 is a marker: on failure the parser has to leave the caller's value alone, so the
        // failing cases expect 7 back.
        int queue = 7;
        EXPECT_EQ(c.ok, ParseRenderQueue(c.text, queue)) << c.text;
        EXPECT_EQ(c.queue, queue) << c.text;
    }
}

TEST_F(ShaderGLTest, LightModesQueuesAndTheirReports)
{
    // Made before Build so that the reports from building are caught too.
    ReportCapture capture;
    IntShader* shader = Build(
        "Shader \"L\" { SubShader { Tags { \"Queue\"=\"GeometryFoo\" \"IgnoreProjector\"=\"True\" }\n"
        " Pass { Lighting On } Pass { Tags { \"LightMode\"=\"forwardBASE\" } }\n"
        " Pass { Tags { \"LightMode\"=\"Shadow\" \"RequireOptions\"=\"SoftVegetation\" } } } }");
    ASSERT_NE(nullptr, shader);
    SubShader& sub = shader->GetSubShader(0);
    // Lighting On without a LightMode tag makes a vertex-lit pass. A tag's value is matched
    // case-blind, and an unknown one such as "Shadow" falls back to Always.
    EXPECT_EQ(kLightModeVertex, sub.GetPass(0)->GetLightMode());
    EXPECT_EQ(kLightModeForwardBase, sub.GetPass(1)->GetLightMode());
    EXPECT_EQ(kLightModeAlways, sub.GetPass(2)->GetLightMode());
    EXPECT_EQ(1u, sub.GetPass(2)->GetLightModeWord());
    // Bit 0 comes from the vertex pass and bit 2 from the ForwardBase pass, 1 + 4 = 5; the Always
    // pass adds no further bit.
    EXPECT_EQ(5u, sub.renderPathFlags);
    // An unknown queue name leaves the subshader's own queue unset at -1, and the shader then
    // takes 2000, the value of Geometry.
    EXPECT_EQ(2000, shader->queue);
    EXPECT_EQ(-1, sub.queue);
    EXPECT_TRUE(shader->ignoreProjector);
    int invalid = 0, undefined = 0;
    for (const CapturedReport& r : capture.Reports())
    {
        // Each comparison adds 0 or 1, so the two sums count matching reports. The checks ask for
        // at least one, which allows for the same problem being reported more than once.
        invalid += r.message == "Invalid lightMode: Shadow";
        undefined += r.message == "Undefined Queue: 'GeometryFoo'";
    }
    EXPECT_GE(invalid, 1);
    EXPECT_GE(undefined, 1);
}

TEST_F(ShaderGLTest, RenderPathsUnderTheLevelOfDetail)
{
    const char* vertex = "SubShader { Pass { Tags { \"LightMode\"=\"Vertex\" } } }";
    const char* forward = "SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } } }";
    IntShader* ab = Build(std::string("Shader \"AB\" { ") + vertex + forward + " }");
    ASSERT_NE(nullptr, ab);
    // Each slot holds the index of the subshader that serves one render path, or -1 for none. Slot
    // 0 is for Vertex, slot 1 for VertexLM and slot 2 for ForwardBase.
    EXPECT_EQ(0, ab->renderPathSubShader[0]);
    // An earlier subshader that serves only a simpler path keeps later ones from a richer path, so
    // the ForwardBase subshader at index 1 is not taken. In the reverse order below, the forward
    // one in front does not hide the vertex one, and both slots are filled.
    EXPECT_EQ(-1, ab->renderPathSubShader[2]);
    IntShader* ba = Build(std::string("Shader \"BA\" { ") + forward + vertex + " }");
    ASSERT_NE(nullptr, ba);
    EXPECT_EQ(1, ba->renderPathSubShader[0]);
    EXPECT_EQ(0, ba->renderPathSubShader[2]);
    IntShader* lm = Build("Shader \"LM\" { SubShader { Pass { Tags { \"LightMode\"=\"VertexLM\" } } }"
                          " SubShader { Pass { Tags { \"LightMode\"=\"PrePassBase\" } } } }");
    ASSERT_NE(nullptr, lm);
    EXPECT_EQ(0, lm->renderPathSubShader[1]);
    // The same rule again: the VertexLM subshader comes first, so the PrePassBase one behind it
    // gets no slot.
    EXPECT_EQ(-1, lm->renderPathSubShader[3]);

    IntShader* lod = Build("Shader \"LOD\" { SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } } }");
    ASSERT_NE(nullptr, lod);
    EXPECT_EQ(0, lod->activeSubShader);
    // A limit of 200 rules out LOD 300 and leaves LOD 100 at index 1. The limit is global, and
    // UpdateActiveSubShader makes this shader choose again under it.
    SetGlobalMaximumShaderLOD(200);
    lod->UpdateActiveSubShader();
    EXPECT_EQ(1, lod->activeSubShader);
    EXPECT_EQ(1, lod->renderPathSubShader[0]);
    SetGlobalMaximumShaderLOD(50);
    lod->UpdateActiveSubShader();
    // A limit of 50 rules out both subshaders. The active index still falls back to 0 while the
    // render path slot says -1, so index 0 alone does not prove that a subshader fits the limit.
    EXPECT_EQ(0, lod->activeSubShader);
    EXPECT_EQ(-1, lod->renderPathSubShader[0]);
}

TEST_F(ShaderGLTest, UnsupportedPassesBySubShader)
{
    ConsoleCapture quiet;
    // The text "!!error" makes a program that fails. The same failing program goes into three
    // passes, and the light mode of each pass decides what is lost with it.
    const std::string failing = "Program \"vp\" { SubProgram \"gles \" { \"!!error\" } }";
    IntShader* shader = Build("Shader \"U\" { SubShader { Pass { " + failing +
                              " Tags { \"LightMode\"=\"ForwardBase\" } } Pass { } }"
                              " SubShader { Pass { } Pass { Tags { \"LightMode\"=\"vertexlmrgbm\" } " + failing + " } }"
                              " SubShader { Pass { } Pass { Tags { \"LightMode\"=\"ShadowCollector\" } " + failing + " } } }");
    ASSERT_NE(nullptr, shader);
    // The failing ForwardBase pass takes its whole subshader with it. Two of the three are left,
    // and index 0 is now the second one in the text.
    ASSERT_EQ(2, shader->GetSubShaderCount());
    // The lightmap pass is removed, the shadow pass kept but not counted.
    EXPECT_EQ(1u, shader->GetSubShader(0).passes.size());
    EXPECT_EQ(1, shader->GetSubShader(0).GetPassCount());
    EXPECT_EQ(2u, shader->GetSubShader(1).passes.size());
    EXPECT_EQ(1, shader->GetSubShader(1).GetPassCount());
}

namespace
{
// The keywords go into the text as given, so callers bring their own quotes. An empty argument
// yields a variant with an empty keyword set.
std::string EmptyVariant(const char* keywords)
{
    return std::string("SubProgram \"gles \" { Keywords { ") + keywords + " } \"!!GLES\" }";
}
}  // namespace

TEST_F(ShaderGLTest, VariantScores)
{
    IntShader* shader = Build("Shader \"V\" { SubShader { Pass {\n"
                              " Program \"vp\" { " + EmptyVariant("") + EmptyVariant("\"SHADOWS_SCREEN\"") + " }\n"
                              " Program \"fp\" { " + EmptyVariant("\"POINT\"") + EmptyVariant("\"SPOT\"") + " }\n"
                              " Program \"gp\" { " + EmptyVariant("\"VA\"") + EmptyVariant("\"VA\" \"VB\"") + " } } } }");
    ASSERT_NE(nullptr, shader);
    ShaderState& state = shader->GetSubShader(0).GetPass(0)->GetState();
    // Slots 1, 2 and 3 hold the "vp", "fp" and "gp" programs.
    Program& shadows = *state.programs[1];
    Program& lights = *state.programs[2];
    Program& pair = *state.programs[3];
    const int a = ShaderKeywords::GetOrCreate("VA"), b = ShaderKeywords::GetOrCreate("VB");
    // The keyword set is global, so keywords left on by earlier code would change the choice of
    // variant.
    g_ShaderKeywords.Reset();
    EXPECT_EQ(shadows.GetVariant(0), shadows.SelectVariant());
    // Neither POINT nor SPOT is on, so no variant fits better than the other and the first listed
    // wins.
    EXPECT_EQ(lights.GetVariant(0), lights.SelectVariant());
    g_ShaderKeywords.Enable(kKeywordShadowsScreen);
    EXPECT_EQ(shadows.GetVariant(1), shadows.SelectVariant());
    g_ShaderKeywords.Reset();
    g_ShaderKeywords.Enable(a);
    // With VA alone, variant 0 matches fully and variant 1 lacks VB. Once VB is on as well,
    // variant 1 matches two keywords against one and wins.
    EXPECT_EQ(pair.GetVariant(0), pair.SelectVariant());
    g_ShaderKeywords.Enable(b);
    EXPECT_EQ(pair.GetVariant(1), pair.SelectVariant());
    EXPECT_TRUE(shadows.HasShadowVariants());
    EXPECT_FALSE(lights.HasShadowVariants());
}

TEST_F(ShaderGLTest, AFailedVariantIsReplacedOrMarksTheProgram)
{
    ConsoleCapture quiet;
    IntShader* shader = Build("Shader \"F\" { SubShader { Pass { Program \"vp\" {\n"
                              " SubProgram \"gles \" { Keywords { \"VA\" } \"!!error\" } " + EmptyVariant("") +
                              " SubProgram \"gles \" { Keywords { \"VA\" } \"!!GLES\" } } } } }");
    ASSERT_NE(nullptr, shader);
    Program& program = *shader->GetSubShader(0).GetPass(0)->GetState().programs[1];
    // Three subprograms go in and two stay: the later VA variant that works pushes out the VA
    // variant that failed.
    ASSERT_EQ(2, program.GetVariantCount());
    // The replacement takes the failed one's place in the order.
    EXPECT_TRUE(program.GetVariantKeywords(0).IsEnabled(ShaderKeywords::GetOrCreate("VA")));
    EXPECT_TRUE(program.IsSupported());

    Program lone(2);
    std::vector<std::string> errors;
    PropertyUsageSet usage;
    lone.AddSubProgram(new SubProgram("!!GLES", &errors, &usage), ShaderKeywordSet());
    // Here the failing subprogram comes second, with the same empty keyword set as a good one. It
    // is not added, yet it makes the whole program count as unsupported.
    lone.AddSubProgram(new SubProgram("!!error", &errors, &usage), ShaderKeywordSet());
    EXPECT_EQ(1, lone.GetVariantCount());
    EXPECT_FALSE(lone.IsSupported());
}

namespace
{
// The stencil reference the device last sent: the test screen has no stencil bits, so GL's
// own answer is clamped to 0.
GLint gSentStencilRef = -1;
// Takes the place of the GL call in the device's function table. It passes nothing on, so GL's own
// stencil function is not touched by the passes applied here.
void GL_APIENTRY RecordStencilFunc(GLenum, GLint ref, GLuint)
{
    gSentStencilRef = ref;
}
// Both faces write the same variable, so the last reference sent is the one that stays.
void GL_APIENTRY RecordStencilFuncSeparate(GLenum, GLenum, GLint ref, GLuint)
{
    gSentStencilRef = ref;
}
}  // namespace

TEST_F(ShaderGLTest, ApplyingAPass)
{
    struct RestoreTable
    {
        // Copied when the object is made, so the object has to exist before the entries below are
        // replaced. The destructor then puts the table back even when an ASSERT leaves the test
        // early.
        GLESFunctions saved = gGL;
        ~RestoreTable() { gGL = saved; }
    } restore;
    gGL.StencilFunc = &RecordStencilFunc;
    gGL.StencilFuncSeparate = &RecordStencilFuncSeparate;
    gSentStencilRef = -1;
    IntShader* shader = Build(
        "Shader \"A\" { SubShader {\n"
        " Pass { Stencil { Ref [_Ref] Comp Always Pass Replace } Fog { Mode Linear Color (1,0,0,1) } }\n"
        " Pass { Lighting On Material { Ambient (0.25,0.5,0.75,1) } }\n"
        " Pass { } } }");
    ASSERT_NE(nullptr, shader);
    PropertySheet* sheet = shader->CopyDefaultProperties();
    sheet->SetFloat(FastPropertyName("_Ref"), 3.7f);
    SubShader& sub = shader->GetSubShader(0);
    sub.GetPass(0)->ApplyPass(sheet);
    // The property holds 3.7 and the device gets 3: the reference is cut to a whole number, not
    // rounded.
    EXPECT_EQ(3, gSentStencilRef);
    EXPECT_EQ(kFogLinear, Device().GetFogParams().mode);
    EXPECT_EQ(1.0f, Device().GetFogParams().color[0]);
    // Fog of the scene: none.
    g_GlobalFogMode = 0;
    // A pass without a Fog block follows the scene's mode, and it also replaces the linear fog
    // left by the pass applied before it.
    sub.GetPass(2)->ApplyPass(sheet);
    EXPECT_EQ(kFogDisabled, Device().GetFogParams().mode);
    g_GlobalFogMode = kFogExp2;
    sub.GetPass(2)->ApplyPass(sheet);
    EXPECT_EQ(kFogExp2, Device().GetFogParams().mode);
    sub.GetPass(1)->ApplyPass(sheet);
    EXPECT_EQ(0.25f, Device().GetMaterialAmbient()[0]);
    sub.GetPass(2)->ApplyPass(sheet);
    EXPECT_EQ(0.25f, Device().GetMaterialAmbient()[0]) << "a pass without lighting sends no material";
    // With the pass stencil off, the device's stencil reference stays.
    g_PassStencilEnabled = false;
    // A new value, so a missing call cannot be put down to an unchanged reference. The marker -1
    // has to survive ApplyPass.
    sheet->SetFloat(FastPropertyName("_Ref"), 9.0f);
    gSentStencilRef = -1;
    sub.GetPass(0)->ApplyPass(sheet);
    // Switched back on here, with the fog mode reset below, so that neither setting carries over
    // to later tests.
    g_PassStencilEnabled = true;
    EXPECT_EQ(-1, gSentStencilRef);
    g_GlobalFogMode = 0;
    // The sheet is a copy that belongs to the test, which has to release it.
    sheet->Release();
}

TEST_F(ShaderGLTest, StateHashFollowsKeywordsAndPass)
{
    IntShader* shader = Build("Shader \"H\" { SubShader { Pass { } Pass { } } }");
    ASSERT_NE(nullptr, shader);
    // Both passes have the same empty text, so a difference between their hashes comes from the
    // passes themselves and not from their render states.
    Pass& first = *shader->GetSubShader(0).GetPass(0);
    Pass& second = *shader->GetSubShader(0).GetPass(1);
    ShaderKeywordSet none, spot;
    spot.Enable(kKeywordSpot);
    EXPECT_EQ(first.ComputeStateHash(none, nullptr), first.ComputeStateHash(none, nullptr));
    EXPECT_NE(first.ComputeStateHash(none, nullptr), first.ComputeStateHash(spot, nullptr));
    EXPECT_NE(first.ComputeStateHash(none, nullptr), second.ComputeStateHash(none, nullptr));
    EXPECT_EQ(first.GetSerial() + 1, second.GetSerial());
}

TEST_F(ShaderGLTest, RequiredChannels)
{
    IntShader* shader = Build(
        "Shader \"C\" { Properties { _Env (\"E\", Cube) = \"\" { TexGen CubeReflect } } SubShader {\n"
        " Pass { ColorMaterial Emission SetTexture [_A] SetTexture [_Env] }\n"
        " Pass { BindChannels { Bind \"vertex\", vertex Bind \"texcoord1\", texcoord } SetTexture [_A] }\n"
        " Pass { BindChannels { Bind \"tangent\", attr2 } } } }");
    ASSERT_NE(nullptr, shader);
    SubShader& sub = shader->GetSubShader(0);
    const PropertySheet* defaults = shader->GetDefaultProperties();
    // The colour is there for ColorMaterial, texture coordinate 0 for the _A stage and the normal
    // for the reflection of the _Env stage. That second stage therefore has no coordinate source
    // of its own.
    EXPECT_EQ(uint32_t(kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit | kChannelNormalBit),
              sub.GetPass(0)->GetRequiredChannels(defaults));
    const VertexChannelMap& first = sub.GetPass(0)->GetChannels();
    EXPECT_EQ(kShaderChannelTexCoord0, first.sourceForTarget[kVertexTargetTexCoord0]);
    EXPECT_EQ(-1, first.sourceForTarget[kVertexTargetTexCoord1]);
    EXPECT_EQ(kShaderChannelNormal, first.sourceForTarget[kVertexTargetNormal]);
    // "texcoord" means every stage; with no environment of its own in the sheet the stage gets none.
    EXPECT_EQ(uint32_t(kChannelVertexBit | kChannelTexCoord1Bit), sub.GetPass(1)->GetRequiredChannels(defaults));
    EXPECT_EQ(-1, sub.GetPass(1)->GetChannels().sourceForTarget[4]);
    // The position is required even though this pass binds only the tangent.
    EXPECT_EQ(uint32_t(kChannelVertexBit | kChannelTangentBit), sub.GetPass(2)->GetRequiredChannels(defaults));
}
