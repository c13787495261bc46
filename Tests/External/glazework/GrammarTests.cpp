/*
 * Parses small shader texts for an OpenGL ES 2.0 renderer and compares the resulting tree and the
 * logged messages with exact expected values. The fixture sets up a null graphics device and the
 * property sheets, and its parse helper clears the message log and replaces the tree that the
 * fixture owns. Tests read that tree through the returned pointer or by subshader and pass number,
 * so such references hold only until the next parse. Expected values are mostly literal numbers,
 * which pins the encoding of states, combiners and slots as well as the grammar.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "External/glazework/Library/ShaderParser.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"

using namespace Glazework;

namespace
{
// Members are destroyed after TearDown, in reverse order of declaration: the last parsed shader
// goes before the device, but after the property sheets are cleaned up.
class GlazeworkGrammar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is made current before the property sheets start up; TearDown undoes the two
        // in the opposite order.
        m_Device.reset(CreateNullGfxDevice());
        SetGfxDevice(m_Device.get());
        InitializePropertySheets();
    }
    void TearDown() override
    {
        CleanupPropertySheets();
        SetGfxDevice(nullptr);
    }
    // The parse result, or null; the messages stay in m_Errors.
    ParserShader* Parse(const std::string& text)
    {
        m_Errors.Clear();
        // The new tree is built before reset frees the old one. A failed parse also drops the
        // previous shader, and pointers from an earlier Parse dangle after this line.
        m_Shader.reset(ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES20, m_Errors));
        return m_Shader.get();
    }
    // Joins the log into one string, so that a single comparison checks text, line number,
    // severity, order and count.
    std::string Messages() const
    {
        std::string out;
        for (const ShaderError& e : m_Errors.GetErrors())
            out += std::to_string(e.line) + (e.warning ? " warning " : " error ") + e.message + "\n";
        return out;
    }
    // The cast is unchecked, so the index must name an ordinary Pass. UsePass and GrabPass entries
    // take places in the same list.
    ParserPass& PassAt(int subShader, int pass)
    {
        return static_cast<ParserPass&>(*m_Shader->subShaders[size_t(subShader)]->passes[size_t(pass)]);
    }

    std::unique_ptr<GfxDevice> m_Device;
    std::unique_ptr<ParserShader> m_Shader;
    ShaderErrors m_Errors;
};

// Gives the index that a parsed value stores when it is bound to a property name; a value written
// as a plain number holds -1 there instead.
int ID(const char* name)
{
    return FastPropertyName(name).index;
}
}  // namespace

TEST_F(GlazeworkGrammar, SyntaxErrorsStopAtTheirLine)
{
    struct Case
    {
        const char* text;
        // An unclosed comment logs two messages: the scanner's own, then the parser's, because the
        // shader is still open when the input ends.
        const char* messages;
    } cases[] = {
        {"Shader \"A\" {}", ""},
        {"Shader \"A\" {\n SubShader { }\n}", "2 error Parse error: syntax error\n"},
        {"Shader \"A\" {\nSubShader { Pass {}\n Cull Off }\n}", "3 error Parse error: syntax error\n"},
        {"Shader \"A\" {\nCategory { SubShader { Pass {} }\nZWrite Off } }", "3 error Parse error: syntax error\n"},
        {"Shader \"A\" {} x", "1 error Parse error: syntax error\n"},
        {"Shader \"A\" {\n/* open", "2 error Parse error: Block comment not closed (EOF in comment)\n"
                                    "2 error Parse error: syntax error\n"},
        {"Shader \"A\" {\n#warning look\n}", "2 warning look\n"},
        // Bytes from 0x80 end the input.
        {"Shader \"A\" {} \xC3\xA9", ""},
    };
    for (const Case& c : cases)
    {
        const bool accepted = Parse(c.text) != nullptr;
        EXPECT_EQ(c.messages, Messages()) << c.text;
        // Acceptance is derived from the expected text: the #warning case has a message but no
        // parse error, so it must still return a shader.
        EXPECT_EQ(std::string(c.messages).find("error Parse") == std::string::npos, accepted) << c.text;
    }
}

TEST_F(GlazeworkGrammar, NestingBeyondTheStackIsMemoryExhausted)
{
    // The braces stay open, so the failure has to come while levels are still being opened;
    // reaching the end of this text would give a syntax error instead.
    std::string deep = "Shader \"A\" {";
    for (int i = 0; i < 2100; ++i)
        deep += " Category {";
    ASSERT_EQ(nullptr, Parse(deep));
    EXPECT_EQ("1 error Parse error: memory exhausted\n", Messages());
    // A thousand closed levels must fit, which puts the limit somewhere between 1000 and 2100. The
    // extra brace in the last line closes the shader itself.
    std::string fine = "Shader \"A\" {";
    for (int i = 0; i < 1000; ++i)
        fine += " Category {";
    for (int i = 0; i < 1000; ++i)
        fine += " }";
    EXPECT_NE(nullptr, Parse(fine + " }"));
}

// Fallback and Dependency stand inside a Category here, yet land in the shader's own fields. The
// number after the fallback name must be accepted, but no check looks at it.
TEST_F(GlazeworkGrammar, ShaderFieldsCategoriesAndFallbacks)
{
    ParserShader* s = Parse("Shader \"Name\" { Category { Fallback \"Other\", 2 Dependency \"A\" = \"B\" }"
                            " CustomEditor \"Ed\" }");
    ASSERT_NE(nullptr, s) << Messages();
    EXPECT_EQ("Name", s->name);
    EXPECT_EQ("Name", g_CurrentShaderName);
    EXPECT_EQ("Other", s->fallback);
    EXPECT_FALSE(s->fallbackOff);
    ASSERT_EQ(1u, s->dependencies.size());
    EXPECT_EQ("A", s->dependencies[0].first);
    EXPECT_EQ("B", s->dependencies[0].second);
    EXPECT_EQ("Ed", s->customEditor);
    // This parse frees the tree that s points to, so the check below goes through m_Shader.
    ASSERT_NE(nullptr, Parse("Shader \"N\" { Fallback Off }"));
    EXPECT_TRUE(m_Shader->fallbackOff);
}

// State flows inward but not to siblings. The Category's Cull Off reaches the second subshader as
// 0, while the first subshader's Cull Front shows as 1 in its own pass.
TEST_F(GlazeworkGrammar, StateIsInheritedAndBlocksCopyTheirOwnFields)
{
    ParserShader* s = Parse(
        "Shader \"A\" { Category { Cull Off Material { Ambient (0.5,0.5,0.5,1) }\n"
        " SubShader { Tags { \"Queue\"=\"Transparent\" \"LightMode\"=\"Always\" } LOD 150 Cull Front\n"
        "  Material { Diffuse (1, 0.5, 0.25) } Pass { Tags { \"LightMode\"=\"Vertex\" } Fog { Density 0.5 } } }\n"
        " SubShader { Blend SrcAlpha OneMinusSrcAlpha Pass { Blend Off } Pass { Blend One One, Zero SrcAlpha } } } }");
    ASSERT_NE(nullptr, s) << Messages();
    ASSERT_EQ(2u, s->subShaders.size());
    EXPECT_EQ(150, s->subShaders[0]->lod);
    const ParserState& first = PassAt(0, 0).state;
    EXPECT_EQ(1, first.cull);
    // The subshader's Material block names Diffuse alone, so the Category's Ambient must survive
    // it: the block merges its fields instead of replacing the whole material.
    EXPECT_EQ(0.5f, first.ambient.components[0].value);
    EXPECT_EQ(1.0f, first.diffuse.components[0].value);
    EXPECT_EQ(1.0f, first.diffuse.components[3].value);  // three numbers: alpha 1
    EXPECT_EQ(0.5f, first.fogDensity.value);
    // A literal number sets the property link to -1. Fog fields that the block does not name keep
    // their link to a built-in property, as fogStart shows.
    EXPECT_EQ(-1, first.fogDensity.property);
    EXPECT_EQ(ID("vireo_FogStart"), first.fogStart.property);
    // The pass keeps the inherited tag value.
    EXPECT_EQ(GetTagID("Always"), first.tags.at(GetTagID("LIGHTMODE")));
    EXPECT_EQ(GetTagID("transparent"), s->subShaders[0]->tags.at(GetTagID("queue")));
    const ParserState& off = PassAt(1, 0).state;
    EXPECT_EQ(0, off.cull);
    EXPECT_EQ(0.5f, off.ambient.components[0].value);
    EXPECT_EQ(0.0f, off.diffuse.components[0].value);
    // The density of 0.5 set in the other subshader's pass must not show up here.
    EXPECT_EQ(ID("vireo_FogDensity"), off.fogDensity.property);
    // Blend Off is stored as the factors One and Zero for both colour and alpha, overwriting the
    // inherited pair.
    EXPECT_EQ(1, off.blendSrc);
    EXPECT_EQ(0, off.blendDst);
    EXPECT_EQ(1, off.blendSrcAlpha);
    EXPECT_EQ(0, off.blendDstAlpha);
    const ParserState& separate = PassAt(1, 1).state;
    EXPECT_EQ(1, separate.blendSrc);
    EXPECT_EQ(1, separate.blendDst);
    // The factors after the comma apply to alpha: Zero is 0 and SrcAlpha is 5.
    EXPECT_EQ(0, separate.blendSrcAlpha);
    EXPECT_EQ(5, separate.blendDstAlpha);
}

// One pass carries all these commands, so a command that consumed too much or too little text
// would also upset the ones after it.
TEST_F(GlazeworkGrammar, StateCommands)
{
    ParserShader* s = Parse(
        "Shader \"A\" { SubShader { Pass { Name \"base pass\" ZTest Greater ZWrite Off ColorMask RB\n"
        " AlphaTest GEqual [_Cutoff] Lighting On SeparateSpecular On ColorMaterial AmbientAndDiffuse\n"
        " Offset 1.5, -1.9 BlendOp RevSub, Max Color [_Tint] Cull Back\n"
        " Stencil { Ref 3 ReadMask 511 WriteMask 15 Comp Equal PassFront IncrWrap ZFailBack Invert }\n"
        " Fog { Mode Linear Color (1,0,0,1) Range 2, [_FogEnd] } } } }");
    ASSERT_NE(nullptr, s) << Messages();
    const ParserState& p = PassAt(0, 0).state;
    EXPECT_EQ("BASE PASS", p.name);
    EXPECT_EQ(5, p.zTest);
    EXPECT_FALSE(p.zWrite);
    // One bit per channel: R is 8 and B is 2, so RB gives 10.
    EXPECT_EQ(8 | 2, p.colorMask);
    EXPECT_EQ(7, p.alphaTestFunc);
    EXPECT_EQ(ID("_Cutoff"), p.alphaTestRef.property);
    EXPECT_TRUE(p.lighting);
    EXPECT_TRUE(p.separateSpecular);
    EXPECT_EQ(2, p.colorMaterial);
    EXPECT_EQ(1.5f, p.offsetFactor);
    // 1.5 is exact in binary but 1.9 is not, hence the comparison that allows for rounding.
    EXPECT_FLOAT_EQ(-1.9f, p.offsetUnits);
    EXPECT_EQ(2, p.blendOp);
    EXPECT_EQ(4, p.blendOpAlpha);
    EXPECT_EQ(ID("_Tint"), p.constantColor.property);
    // A colour taken from a property leaves its literal components at zero, alpha included.
    EXPECT_EQ(0.0f, p.constantColor.components[3].value);
    EXPECT_EQ(3.0f, p.stencilRef.value);
    // 511 comes out as 255. Clamping and keeping the low byte both give that result, so this check
    // does not tell them apart.
    EXPECT_EQ(255, p.stencilReadMask);
    EXPECT_EQ(15, p.stencilWriteMask);
    EXPECT_EQ(3, p.stencilComp);
    EXPECT_EQ(6, p.stencilPassFront);
    EXPECT_EQ(5, p.stencilZFailBack);
    EXPECT_EQ(1, p.fogMode);
    EXPECT_EQ(1.0f, p.fogColor.components[0].value);
    EXPECT_EQ(-1, p.fogColor.property);
    // Each end of Range is a number or a property independently of the other.
    EXPECT_EQ(2.0f, p.fogStart.value);
    EXPECT_EQ(ID("_FogEnd"), p.fogEnd.property);
}

// The parse must succeed although two errors are logged: unlike syntax errors, these do not cost
// the caller the shader.
TEST_F(GlazeworkGrammar, ProgramsAndSubPrograms)
{
    ParserShader* s = Parse(
        "Shader \"A\" { SubShader { Pass {\n"
        " Program \"vp\" { SubProgram \"opengl \" { \"skipped\" Vector 0 [_X] } }\n"
        " Program \"vp\" { SubProgram \"gles \" { Keywords { \"SPOT\" \"POINT\" } Bind \"normal\" texcoord0\n"
        "  \"first\" \"second\" Float 2 [_F] Matrix 1 [_M] 3 SetTexture [_A] 2D SetTexture [_B] CUBE\n"
        "  SetTexture 4 [_C] 2D 7 } SubProgram { \"unnamed\" } }\n"
        " Program \"VP\" { }\n"
        "} } }");
    ASSERT_NE(nullptr, s) << Messages();
    EXPECT_EQ("5 error Shader program of type 'vp' already exists\n6 error Shader program had errors\n", Messages());
    ParserPass& pass = PassAt(0, 0);
    ASSERT_NE(nullptr, pass.programs[1]);
    EXPECT_EQ(nullptr, pass.programs[2]);
    ASSERT_EQ(2u, pass.programs[1]->subPrograms.size());
    const ParserSubProgram& sub = *pass.programs[1]->subPrograms[0];
    // Of two strings in a row, the later one becomes the source.
    EXPECT_EQ("second", sub.source);
    EXPECT_TRUE(sub.keywords.IsEnabled(kKeywordSpot));
    EXPECT_TRUE(sub.keywords.IsEnabled(kKeywordPoint));
    EXPECT_FALSE(sub.keywords.IsEnabled(kKeywordDirectional));
    // Stored without the channel check.
    EXPECT_EQ(1, sub.bindings.channel[5]);
    ASSERT_EQ(1u, sub.vectorParams.size());
    // A Float is stored among the vectors, with dimension 1.
    EXPECT_EQ(1, sub.vectorParams[0].dimension);
    ASSERT_EQ(1u, sub.matrixParams.size());
    EXPECT_EQ(3, sub.matrixParams[0].rowCount);
    ASSERT_EQ(3u, sub.textureParams.size());
    // Textures without a number take 0 and 1 in order of appearance. SetTexture 4 names its own
    // index, and the 7 after its dimension is the sampler.
    EXPECT_EQ(0, sub.textureParams[0].index);
    EXPECT_EQ(1, sub.textureParams[1].index);
    EXPECT_EQ(4, sub.textureParams[1].dimension);
    EXPECT_EQ(4, sub.textureParams[2].index);
    EXPECT_EQ(7, sub.textureParams[2].samplerIndex);
    EXPECT_EQ("unnamed", pass.programs[1]->subPrograms[1]->source);
}

TEST_F(GlazeworkGrammar, ChannelBindings)
{
    ParserShader* s = Parse("Shader \"A\" { SubShader { Pass { BindChannels {\n Bind \"vertex\", vertex\n"
                            " Bind \"normal\", texcoord0 Bind \"weights\", attr3 } } } }");
    ASSERT_NE(nullptr, s) << Messages();
    EXPECT_EQ("0 error Invalid channel binding (1 to 5)\n", Messages());
    const ParserChannelBindings& b = PassAt(0, 0).state.bindings;
    // The table is indexed by target and holds the source channel. Vertex is target 1 and source
    // 0, so the target mask is 2 and the channel mask is 1; an unbound target holds -1.
    EXPECT_EQ(0, b.channel[1]);
    EXPECT_EQ(-1, b.channel[5]);
    // A merge copies bound channels only.
    EXPECT_EQ(1u << 1, b.targetMask);
    EXPECT_EQ(1u, b.channelMask);

    ParserChannelBindings table;
    // Binding source -1 marks the target but adds no channel bit, a state that the merged table of
    // a pass does not show.
    table.Bind(-1, 16, true, &m_Errors);
    EXPECT_EQ(-1, table.channel[16]);
    EXPECT_EQ(1u << 16, table.targetMask);
    EXPECT_EQ(0u, table.channelMask);
}

// A combiner packs four bytes, from the top: scale, first operand, operation, last operand.
// Texture is 1 and primary is 3, so "texture * primary double" is 02 01 01 03.
TEST_F(GlazeworkGrammar, TextureStagesAndCombiners)
{
    ParserShader* s = Parse(
        "Shader \"A\" { SubShader { Pass { SetTexture [_MainTex] { combine texture * primary double }\n"
        " SetTexture [_B] { combine texture * primary double, texture * primary double }\n"
        " SetTexture [_C] { constantColor (1,0,0,0.5) combine one - previous alpha lerp(constant) texture Quad"
        " matrix [_Rot] }\n"
        " SetTexture [_D] { combine previous * texture + - constant, previous + texture }\n"
        " SetTexture [_E] } } }");
    ASSERT_NE(nullptr, s) << Messages();
    const std::vector<ParserTextureStage>& st = PassAt(0, 0).textureStages;
    ASSERT_EQ(5u, st.size());
    EXPECT_EQ(ID("_MainTex"), st[0].texture);
    EXPECT_EQ(0x02010103u, st[0].colorCombiner);
    // Without a part after the comma, alpha takes the colour word unchanged. With one, as in the
    // next stage, the operands read alpha, which adds 4 to each: 1 becomes 5 and 3 becomes 7,
    // giving 02 05 01 07.
    EXPECT_EQ(0x02010103u, st[0].alphaCombiner);
    EXPECT_EQ(0x02050107u, st[1].alphaCombiner);
    // Quad is 04. 0C is previous, 0, plus 4 for alpha and 8 for "one -". 82 marks the lerp and
    // holds its source, constant, as 2 in the low bits; 01 is texture.
    EXPECT_EQ(0x040C8201u, st[2].colorCombiner);
    EXPECT_TRUE(st[2].hasConstantColor);
    EXPECT_EQ(0.5f, st[2].constantColor.components[3].value);
    EXPECT_EQ(ID("_Rot"), st[2].matrix);
    EXPECT_EQ(0x0100C102u, st[3].colorCombiner);
    EXPECT_EQ(0x01040205u, st[3].alphaCombiner);
    // A stage without a block gets a default: scale 1 with texture first and previous last. Its
    // alpha word has 4 added to both operands.
    EXPECT_EQ(0x01010000u, st[4].colorCombiner);
    EXPECT_EQ(0x01050004u, st[4].alphaCombiner);
}

TEST_F(GlazeworkGrammar, PropertiesPassNodesAndTags)
{
    ParserShader* s = Parse(
        "Shader \"A\" { Properties { [HideInInspector] [Other] _Color (\"Main\", Color) = (1,0.5,0,1)\n"
        " _V (\"V\", Float) = (1,2,3,4) _F (\"F\", Float) = 0.25 _R (\"R\", Range(0, 2)) = 1.5\n"
        " _T (\"T\", 2D) = \"white\" { Cube TexGen CubeNormal Matrix [_Mat] LightmapMode } }\n"
        " SubShader { UsePass \"Other/Shader/BASE\" GrabPass { Name \"grab\" \"_Screen\" Tags { \"a\"=\"b\" } }"
        " Pass { } } }");
    ASSERT_NE(nullptr, s) << Messages();
    ASSERT_EQ(5u, s->properties.size());
    // HideInInspector sets the flag 1; the attribute [Other] is accepted and adds nothing.
    EXPECT_EQ(1, s->properties[0].flags);
    EXPECT_EQ(ParserProperty::kColor, s->properties[0].kind);
    EXPECT_EQ("Main", s->properties[0].description);
    // _V is declared Float but given four numbers, and the value wins: it becomes a vector.
    EXPECT_EQ(ParserProperty::kVector, s->properties[1].kind);
    EXPECT_EQ(4.0f, s->properties[1].values[3]);
    EXPECT_EQ(ParserProperty::kFloat, s->properties[2].kind);
    EXPECT_EQ(0.25f, s->properties[2].values[0]);
    EXPECT_EQ(ParserProperty::kRange, s->properties[3].kind);
    EXPECT_EQ(1.5f, s->properties[3].values[0]);
    // A range keeps its default in element 0 and its upper bound in element 2.
    EXPECT_EQ(2.0f, s->properties[3].values[2]);
    const ParserProperty& t = s->properties[4];
    EXPECT_EQ(ParserProperty::kTexture, t.kind);
    // The dimension comes from 2D in the declaration; the word Cube inside the braces does not
    // change it.
    EXPECT_EQ(2, t.dimension);
    EXPECT_EQ(5, t.texGen);
    EXPECT_EQ("_Mat", t.textureMatrix);
    EXPECT_EQ("white", t.defaultTexture);
    const ParserSubShader& sub = *s->subShaders[0];
    // The three kinds of pass share one list in text order, and the unchecked casts below rely on
    // these positions.
    ASSERT_EQ(3u, sub.passes.size());
    EXPECT_EQ("Other/Shader/BASE", static_cast<ParserUsePass&>(*sub.passes[0]).passName);
    const ParserGrabPass& grab = static_cast<ParserGrabPass&>(*sub.passes[1]);
    EXPECT_EQ("GRAB", grab.name);
    EXPECT_EQ("_Screen", grab.textureName);
    EXPECT_EQ(1u, grab.tags.size());
    EXPECT_EQ(ParserBasePass::kPass, sub.passes[2]->kind);
}

TEST(GlazeworkTags, NamesShareIDsWithoutRegardToCase)
{
    // The first spelling seen is the one given back, so this name must not be registered earlier
    // in the process with other capitals.
    const int queue = GetTagID("QueueTagProbe");
    EXPECT_EQ(queue, GetTagID("QUEUETAGPROBE"));
    EXPECT_EQ("QueueTagProbe", GetTagName(queue));
    EXPECT_EQ("<unknown tag>", GetTagName(1 << 30));
}

// The space after a name is part of the match: "glesdesktop " begins with gles but does not admit
// renderer 8. Position in the list does not matter, and a null list excludes nothing.
TEST(GlazeworkFilter, SubProgramsByRenderer)
{
    EXPECT_FALSE(SubProgramExcluded(8, "d3d9 gles glesdesktop "));
    EXPECT_FALSE(SubProgramExcluded(8, "gles glesdesktop "));
    EXPECT_TRUE(SubProgramExcluded(8, "glesdesktop "));
    EXPECT_TRUE(SubProgramExcluded(8, "opengl "));
    EXPECT_FALSE(SubProgramExcluded(8, nullptr));
    EXPECT_FALSE(SubProgramExcluded(7, "opengl "));
    EXPECT_TRUE(SubProgramExcluded(5, "gles "));
}

// The types map to slots 1 to 5 in table order. The inner loop checks that a type fills its own
// slot and leaves the others, slot 0 included, empty.
TEST_F(GlazeworkGrammar, ProgramSlotsByType)
{
    const char* types[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int slot = 1; slot <= 5; ++slot)
    {
        ASSERT_NE(nullptr, Parse(std::string("Shader \"A\" { SubShader { Pass { Program \"") + types[slot - 1] +
                                 "\" { } } } }"))
            << types[slot - 1];
        for (int i = 0; i < kProgramSlotCount; ++i)
            EXPECT_EQ(i == slot, PassAt(0, 0).programs[i] != nullptr) << types[slot - 1] << " slot " << i;
    }
}
