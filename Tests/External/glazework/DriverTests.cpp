/*
 * Builds shaders from source text on a null graphics device and checks the messages, passes,
 * properties and render state that come out. Successful builds go into a map by shader name, and
 * the lookup function given to the parser reads that map, so UsePass and Fallback find only what
 * the same test built earlier. Most checks read the shader that Build returns or the messages,
 * parse result and dependencies it leaves in the fixture. The graphics capabilities are global:
 * set-up saves and changes them, and tear-down restores them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "External/glazework/Library/ShaderParser.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/ReportCapture.h"

using namespace Glazework;

namespace
{
// Owns the shaders. Build adds and replaces entries, and TearDown deletes them all.
std::map<std::string, IntShader*> gShaders;

// Stands in for the shader database. A name not in the map gives null and records nothing. A hit
// adds a made-up id when there is a list: 100 for the first, 101 for the second.
IntShader* Lookup(const std::string& name, ShaderDependencyList* list, bool)
{
    auto found = gShaders.find(name);
    if (found == gShaders.end())
        return nullptr;
    if (list)
        list->push_back(int(list->size()) + 100);
    return found->second;
}

// The null device draws nothing and runs no GPU program, so these shaders are fixed-function.
class GlazeworkDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device.reset(CreateNullGfxDevice());
        SetGfxDevice(m_Device.get());
        InitializePropertySheets();
        SetShaderLookupFunction(&Lookup);
        // Saved before the changes below, so that neither these limits nor what a test sets itself
        // reaches later tests.
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxVertexAttribs = 16;
        gGraphicsCaps.maxTexUnits = 8;
    }
    void TearDown() override
    {
        // The shaders are deleted first, while the device and the property sheets they were built
        // with still exist.
        for (auto& s : gShaders)
            delete s.second;
        gShaders.clear();
        SetShaderLookupFunction(nullptr);
        gGraphicsCaps = m_SavedCaps;
        CleanupPropertySheets();
        SetGfxDevice(nullptr);
    }
    // Parses the text and, on success, hands the shader to the map; the caller gets a pointer it
    // must not delete. On failure it returns null and the map keeps an earlier shader of that
    // name. The parse result is kept either way, since it can exist even when no shader was built.
    IntShader* Build(const std::string& text)
    {
        ParserShader* parsed = nullptr;
        // Cleared so that the list holds the dependencies of this build alone.
        m_Dependencies.clear();
        IntShader* shader = ParseShader(text.data(), text.size(), &m_Dependencies, false, &parsed, m_Errors,
                                        kGfxRendererOpenGLES20);
        m_Parsed.reset(parsed);
        if (shader)
        {
            shader->UpdateActiveSubShader();
            IntShader*& slot = gShaders[shader->name];
            // The shader that had this name goes only after the new one is built, so lookups
            // during the build could still find it. Pointers a test kept to it are now stale. For
            // a new name the slot is null, and deleting null does nothing.
            delete slot;
            slot = shader;
        }
        return shader;
    }
    // One line for each stored message, as line number, kind and text, for example "2 warning a".
    std::string Messages() const
    {
        std::string out;
        for (const ShaderError& e : m_Errors.GetErrors())
            out += std::to_string(e.line) + (e.warning ? " warning " : " error ") + e.message + "\n";
        return out;
    }

    std::unique_ptr<GfxDevice> m_Device;
    std::unique_ptr<ParserShader> m_Parsed;
    ShaderErrors m_Errors;
    ShaderDependencyList m_Dependencies;
    GfxCaps m_SavedCaps;
};

// Two named passes, so tests can tell a single borrowed pass from a whole appended subshader.
const char kBase[] = "Shader \"Base\" { SubShader { Pass { Name \"Main\" } Pass { Name \"Other\" } } }";
}  // namespace

TEST_F(GlazeworkDriver, ByteOrderMarkIsSkipped)
{
    const std::string text = "Shader \"B\" { SubShader { Pass { } } }";
    ASSERT_NE(nullptr, Build("\xEF\xBB\xBF" + text)) << Messages();
    EXPECT_EQ("", Messages());
    EXPECT_EQ(nullptr, Build("\xEF\xBB\xBF"));
    EXPECT_EQ("1 error Parse error: syntax error\n", Messages());
    EXPECT_NE(nullptr, m_Errors.GetErrors().begin()->message.c_str());
    EXPECT_EQ(nullptr, m_Parsed.get());
}

TEST_F(GlazeworkDriver, FallbackAndUsePassMessages)
{
    // Must be built before the cases, which look it up by name.
    ASSERT_NE(nullptr, Build(kBase));
    // The pass is named "Main", yet both "Base/MAIN" and "Base/Main" find it, so case does not
    // matter. A UsePass without a shader part, with or without the slash, is an error. One that
    // names an unknown shader leaves no message here, but its subshader is unusable and nothing
    // gets built.
    struct Case
    {
        const char* text;
        bool built;
        const char* messages;
        int passes;  // of the first subshader
    } cases[] = {
        {"Shader \"S\" { SubShader { Pass { } } Fallback \"S\" }", true,
         "0 warning can't fallback to the same shader name 'S'\n", 1},
        {"Shader \"S\" { SubShader { UsePass \"Base/MAIN\" Pass { } } }", true, "", 2},
        {"Shader \"S\" { SubShader { UsePass \"Base/Main\" } SubShader { Pass { } } }", true, "", 1},
        {"Shader \"S\" { SubShader { UsePass \"MAIN\" } }", false,
         "-1 warning No subshaders can run on this graphics card\n"
         "-1 error UsePass: unable to separate shader/passname part in 'MAIN'\n", 0},
        {"Shader \"S\" { SubShader { UsePass \"/MAIN\" } }", false,
         "-1 warning No subshaders can run on this graphics card\n"
         "-1 error UsePass: unable to separate shader/passname part in '/MAIN'\n", 0},
        {"Shader \"S\" { SubShader { UsePass \"Missing/MAIN\" } Fallback Off }", false, "", 0},
    };
    for (const Case& c : cases)
    {
        m_Errors.Clear();
        IntShader* shader = Build(c.text);
        EXPECT_EQ(c.built, shader != nullptr) << c.text;
        EXPECT_EQ(c.messages, Messages()) << c.text;
        if (shader)
        {
            EXPECT_EQ(c.passes, shader->GetSubShader(0).GetPassCount()) << c.text;
        }
    }
    // Two separators: the pass name follows the last one.
    ASSERT_NE(nullptr, Build("Shader \"Dir/Base\" { SubShader { Pass { Name \"Main\" } } }"));
    // Splits into the shader "Dir/Base" and the pass "MAIN"; splitting at the first slash would
    // look for a shader "Dir".
    EXPECT_NE(nullptr, Build("Shader \"Nested\" { SubShader { UsePass \"Dir/Base/MAIN\" } }"));
    // The used pass is shared, not copied, and the shader it came from is recorded.
    IntShader* user = Build("Shader \"User\" { SubShader { UsePass \"Base/MAIN\" } }");
    ASSERT_NE(nullptr, user);
    EXPECT_EQ(gShaders["Base"]->GetSubShader(0).GetPass(0), user->GetSubShader(0).GetPass(0));
    EXPECT_EQ(2, user->GetSubShader(0).GetPass(0)->GetRefCount());
    // One UsePass means one successful lookup, and so one recorded id.
    EXPECT_EQ(1u, m_Dependencies.size());
}

TEST_F(GlazeworkDriver, FallbackSubShadersAreAppendedAndShared)
{
    ASSERT_NE(nullptr, Build(kBase));
    // A missing fallback is reported on the console and not in m_Errors, so the capture must begin
    // before the builds.
    ReportCapture capture;
    IntShader* shader = Build("Shader \"S\" { SubShader { GrabPass { } } Fallback \"Base\" }");
    ASSERT_NE(nullptr, shader) << Messages();
    // Its own subshader grabs, and there are no render textures.
    ASSERT_EQ(1, shader->GetSubShaderCount());
    // Both passes come from Base, whose subshader is the only one left.
    EXPECT_EQ(2, shader->GetSubShader(0).GetPassCount());
    EXPECT_EQ(gShaders["Base"]->GetSubShader(0).GetPass(1), shader->GetSubShader(0).GetPass(1));
    EXPECT_EQ("Base", shader->fallbackName);
    m_Errors.Clear();
    EXPECT_EQ(nullptr, Build("Shader \"T\" { SubShader { GrabPass { } } Fallback \"Nowhere\" }"));
    EXPECT_EQ("-1 warning No subshaders can run on this graphics card\n", Messages());
    EXPECT_NE(std::string::npos, capture.Console().find("Shader 'T': fallback shader 'Nowhere' not found\n"));
    // Fails like the shader before it, but an explicit Fallback Off also silences the warning that
    // no subshader can run.
    EXPECT_EQ(nullptr, Build("Shader \"T\" { SubShader { GrabPass { } } Fallback Off }"));
    EXPECT_EQ("", Messages());
}

TEST_F(GlazeworkDriver, ErrorsStopTheBuildAndWarningsDoNot)
{
    EXPECT_EQ(nullptr, Build("Shader \"E\" { SubShader { Pass { Program \"xp\" { } } } }"));
    EXPECT_EQ("1 error Shader program had errors\n", Messages());
    // The text itself parsed, so the parse result exists although the build failed; a syntax error
    // leaves none.
    EXPECT_NE(nullptr, m_Parsed.get());
    // The line end closing a directive is not counted: both warnings are on line 2, stored once.
    EXPECT_NE(nullptr, Build("Shader \"W\" {\n#warning a\n#warning a\nSubShader { Pass { } } }"));
    EXPECT_EQ("2 warning a\n", Messages());
    // The same text on the same line is already stored, so the count stays at 1.
    m_Errors.AddShaderError("a", 2, false);
    EXPECT_EQ(1u, m_Errors.size());
}

TEST_F(GlazeworkDriver, DefaultPropertiesAndPassProperties)
{
    IntShader* shader = Build(
        "Shader \"P\" { Properties { _Color (\"C\", Color) = (1,0.5,0.25,1) _Range (\"R\", Range(0,4)) = 2\n"
        " _Tex (\"T\", 2D) = \"black\" {} }\n"
        " SubShader { Pass { Lighting On AlphaTest Greater [_Cut] Material { Diffuse [_Color] Shininess [_Shine] }\n"
        "  SetTexture [_Tex] { constantColor (0, [_K], 0, 1) combine constant } } } }");
    ASSERT_NE(nullptr, shader) << Messages();
    const PropertySheet& sheet = *shader->GetDefaultProperties();
    EXPECT_TRUE(sheet.IsColor(FastPropertyName("_Color")));
    ASSERT_NE(nullptr, sheet.FindVector(FastPropertyName("_Color")));
    EXPECT_EQ(0.25f, sheet.FindVector(FastPropertyName("_Color"))[2]);
    ASSERT_NE(nullptr, sheet.FindFloat(FastPropertyName("_Range")));
    EXPECT_EQ(2.0f, *sheet.FindFloat(FastPropertyName("_Range")));
    // Declaring the texture _Tex also creates a vector _Tex_ST, whose first component starts at 1.
    ASSERT_NE(nullptr, sheet.FindVector(FastPropertyName("_Tex_ST")));
    EXPECT_EQ(1.0f, sheet.FindVector(FastPropertyName("_Tex_ST"))[0]);
    EXPECT_NE(nullptr, sheet.FindTexEnv(FastPropertyName("_Tex")));
    Pass& pass = *shader->GetSubShader(0).GetPass(0);
    // Ordinary names only: colour 16, shininess and cutoff 4, the texture 80, one component 4.
    const std::set<int32_t> expected = {FastPropertyName("_Color").index, FastPropertyName("_Shine").index,
                                        FastPropertyName("_Cut").index, FastPropertyName("_Tex").index,
                                        FastPropertyName("_K").index};
    EXPECT_EQ(expected, pass.propertyDependencies.names);
    EXPECT_EQ(16 + 4 + 4 + 80 + 4, pass.propertyDependencies.bytes);
    const std::vector<int>& list = shader->GetSubShader(0).propertyList;
    // Built-in fog names are listed for the subshader too.
    EXPECT_NE(list.end(), std::find(list.begin(), list.end(), FastPropertyName("vireo_FogColor").index));
    EXPECT_EQ(FastPropertyName("_Color").index, pass.GetState().diffuse.name);
    // [_K] is the second part of (0, [_K], 0, 1), hence index 1.
    EXPECT_EQ(FastPropertyName("_K").index, pass.textureStages[0].constantColor.val[1].name);
}

TEST_F(GlazeworkDriver, PassStateConversion)
{
    struct Case
    {
        const char* pass;
        int enabled;
        // The plain Pass operation goes to the faces that are drawn: to the back with Cull Front,
        // to the front with Cull Back. PassFront and PassBack set the other side explicitly. With
        // Cull Off the plain operation reaches only the front, and the back stays at Keep. The
        // last case always passes and keeps the value, so the stencil has no effect and is turned
        // off.
        int frontPass, backPass;
    } cases[] = {
        {"Cull Front Stencil { Pass Replace PassFront Invert }", 1, kStencilOpInvert, kStencilOpReplace},
        {"Cull Back Stencil { Pass Replace PassBack Invert }", 1, kStencilOpReplace, kStencilOpInvert},
        {"Cull Off Stencil { Pass Replace }", 1, kStencilOpReplace, kStencilOpKeep},
        {"Stencil { Comp Always Pass Keep }", 0, kStencilOpKeep, kStencilOpKeep},
    };
    for (const Case& c : cases)
    {
        IntShader* shader = Build(std::string("Shader \"St\" { SubShader { Pass { ") + c.pass + " } } }");
        ASSERT_NE(nullptr, shader) << c.pass;
        const GfxStencilState& s = shader->GetSubShader(0).GetPass(0)->GetState().stencilState->sourceState;
        EXPECT_EQ(c.enabled, s.stencilEnable) << c.pass;
        EXPECT_EQ(c.frontPass, s.stencilPassOpFront) << c.pass;
        EXPECT_EQ(c.backPass, s.stencilPassOpBack) << c.pass;
    }
    // The null device keeps only the last description it was given, so one pass at a time.
    IntShader* offset = Build("Shader \"O\" { SubShader { Pass { Offset 2, 1.9 } } }");
    ASSERT_NE(nullptr, offset);
    // The second number of Offset becomes a whole depth bias, cut towards zero: 1.9 gives 1, and
    // -1.9 below gives -1, not -2. The first number is the slope scale and stays a float.
    EXPECT_EQ(1, offset->GetSubShader(0).GetPass(0)->GetState().rasterState->sourceState.depthBias);
    EXPECT_EQ(2.0f, offset->GetSubShader(0).GetPass(0)->GetState().rasterState->sourceState.slopeScaledDepthBias);
    offset = Build("Shader \"O\" { SubShader { Pass { Offset 0, -1.9 } } }");
    ASSERT_NE(nullptr, offset);
    EXPECT_EQ(-1, offset->GetSubShader(0).GetPass(0)->GetState().rasterState->sourceState.depthBias);
}

TEST_F(GlazeworkDriver, BlendSupportFollowsTheCapabilities)
{
    // The supported column holds for the first loop only, with the capabilities as set-up leaves
    // them. A pass that needs a missing one makes its only subshader unusable, so Build returns
    // null.
    struct Case
    {
        const char* pass;
        bool supported;
    } cases[] = {
        {"Blend SrcAlpha OneMinusSrcAlpha", true},
        {"Blend SrcColor Zero", false},
        {"Blend One Zero, Zero One", false},
        {"BlendOp Add, Max", false},
        {"BlendOp RevSub", false},
    };
    for (const Case& c : cases)
    {
        m_Errors.Clear();
        const bool built = Build(std::string("Shader \"B\" { SubShader { Pass { ") + c.pass + " } } }") != nullptr;
        EXPECT_EQ(c.supported, built) << c.pass;
    }
    // With all four turned on, each row must build, including those expected to fail above.
    gGraphicsCaps.hasExtendedBlendFactors = gGraphicsCaps.hasSeparateAlphaBlend = true;
    gGraphicsCaps.hasBlendMinMax = gGraphicsCaps.hasBlendSubtract = true;
    for (const Case& c : cases)
        EXPECT_NE(nullptr, Build(std::string("Shader \"B\" { SubShader { Pass { ") + c.pass + " } } }")) << c.pass;
}
