/*
 * Parses whole shader descriptions and checks both the model built from them and the pixels it
 * draws on the test device. The usual path is Build, then ApplyPass, which sets the state and
 * returns the channels to draw with, then a draw and a read-back of one pixel. The first tests
 * cover the default shader, a larger fixture with keyword variants, blending and the colour mask.
 * The grab pass tests add a service object that copies the screen into plain GL textures and
 * counts the copies and releases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using namespace Glazework;

namespace
{
// One source text carries both stages, split by #ifdef. The colour is four GLSL numbers as text,
// and the result already has its quotes, so it can be put straight into a SubProgram block.
std::string SolidProgram(const char* color)
{
    return std::string("\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n"
                       "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(") +
           color + "); }\n#endif\n\"";
}

// Two subshaders in a Category with the states, blocks and programs a compiled shader carries.
std::string FixtureShader()
{
    // Blend stands in the Category and is inherited by the passes. The "fp" variants are empty
    // because the "vp" texts hold the fragment stage as well; both programs list the same keyword
    // sets, apart from the desktop variant.
    return "Shader \"Fixture/Lit\" {\n"
           "Properties { _Color (\"Color\", Color) = (1,1,1,1) _MainTex (\"Base\", 2D) = \"white\" {} }\n"
           "Category {\n"
           " Blend SrcAlpha OneMinusSrcAlpha\n"
           " SubShader {\n"
           "  LOD 300\n"
           "  Tags { \"Queue\"=\"Transparent+1\" }\n"
           "  Pass {\n"
           "   Tags { \"LightMode\"=\"ForwardBase\" }\n"
           "   ZTest LEqual Cull Front ColorMask RGB\n"
           "   Stencil { Ref 2 Comp Always Pass Replace }\n"
           "   Fog { Mode Off }\n"
           "   Program \"vp\" {\n"
           "    SubProgram \"gles \" { Keywords { } " + SolidProgram("0.0, 0.0, 1.0, 1.0") + " }\n"
           "    SubProgram \"gles \" { Keywords { \"VIREO_RED\" } " + SolidProgram("1.0, 0.0, 0.0, 1.0") + " }\n"
           "    SubProgram \"glesdesktop \" { Keywords { \"VIREO_GREEN\" } " + SolidProgram("0.0, 1.0, 0.0, 1.0") + " }\n"
           "   }\n"
           "   Program \"fp\" { SubProgram \"gles \" { Keywords { } \"!!GLES\" } "
           "SubProgram \"gles \" { Keywords { \"VIREO_RED\" } \"!!GLES\" } }\n"
           "  }\n"
           "  Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Program \"vp\" { SubProgram \"gles \" { \"!!error\" } } }\n"
           " }\n"
           " SubShader {\n"
           "  LOD 100\n"
           "  Tags { \"Queue\"=\"Geometry\" }\n"
           "  Pass { Lighting On Material { Diffuse [_Color] } }\n"
           "  Pass { Tags { \"LightMode\"=\"Always\" } SetTexture [_MainTex] { combine texture * primary } }\n"
           " }\n"
           "}\n"
           "Fallback Off\n"
           "}\n";
}

const char kDefaultShaderText[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                                  "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";
}  // namespace

TEST_F(ShaderGLTest, TheDefaultShaderParsesAndDrawsMagenta)
{
    // sizeof counts the closing zero, hence the - 1. The tabs and blanks in the text are part of
    // the 150.
    ASSERT_EQ(150u, sizeof(kDefaultShaderText) - 1);
    IntShader* shader = Build(kDefaultShaderText);
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ(0u, m_Errors.size());
    ASSERT_EQ(1, shader->GetSubShaderCount());
    // The only pass has no light mode, and a subshader of such passes serves the paths of bits 0
    // and 2, 1 + 4 = 5. That is why both slots below point at it.
    EXPECT_EQ(5u, shader->GetSubShader(0).renderPathFlags);
    EXPECT_EQ(0, shader->renderPathSubShader[0]);
    EXPECT_EQ(0, shader->renderPathSubShader[2]);
    Clear(0, 0, 0);
    // No property sheet is passed and no _Dummy texture is set; the stage combines only the
    // constant colour (1,0,1), so magenta appears all the same.
    DrawScreen(shader->GetSubShader(0).GetPass(0)->ApplyPass(nullptr));
    ExpectPixelNear(255, 0, 255, ReadPixel(32, 32), "magenta");
}

TEST_F(ShaderGLTest, FixtureShaderModel)
{
    // The fixture has a program that fails on purpose.
    ConsoleCapture quiet;
    IntShader* shader = Build(FixtureShader());
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ(0u, m_Errors.size());
    ASSERT_EQ(2, shader->GetSubShaderCount());
    SubShader& first = shader->GetSubShader(0);
    SubShader& second = shader->GetSubShader(1);
    // The shadow caster whose program failed stays listed but is not counted.
    EXPECT_EQ(2u, first.passes.size());
    EXPECT_EQ(1, first.GetPassCount());
    EXPECT_EQ(2, second.GetPassCount());
    // Bit 2 for the ForwardBase pass. In the second subshader the lit pass gives bit 0, and its
    // Always pass adds nothing.
    EXPECT_EQ(4u, first.renderPathFlags);
    EXPECT_EQ(1u, second.renderPathFlags);
    // Only counted passes are found by light mode.
    EXPECT_EQ(nullptr, first.shadowCasterPass);
    EXPECT_EQ(0, shader->activeSubShader);
    // The vertex path passes over the first subshader, which is forward only, and takes the
    // second. Slots 1 and 3 stay at -1 because neither subshader has a pass for them.
    EXPECT_EQ(1, shader->renderPathSubShader[0]);
    EXPECT_EQ(-1, shader->renderPathSubShader[1]);
    EXPECT_EQ(0, shader->renderPathSubShader[2]);
    EXPECT_EQ(-1, shader->renderPathSubShader[3]);
    // "Transparent+1" is 3000 + 1. The shader's queue is that of its active subshader.
    EXPECT_EQ(3001, shader->queue);
    EXPECT_EQ(3001, shader->GetSubShaderQueue(0));
    EXPECT_EQ(2000, shader->GetSubShaderQueue(1));

    Pass& pass = *first.GetPass(0);
    ShaderState& state = pass.GetState();
    ASSERT_NE(nullptr, state.programs[1]);
    ASSERT_NE(nullptr, state.programs[2]);
    // The "glesdesktop " variant is skipped on this renderer.
    EXPECT_EQ(2, state.programs[1]->GetVariantCount());
    EXPECT_EQ(kBlendSrcAlpha, int(state.blendState->sourceState.srcBlend));
    // The full mask is 15, and alpha's bit is 1, so RGB without alpha gives 14.
    EXPECT_EQ(14u, state.blendState->sourceState.renderTargetWriteMask);
    EXPECT_EQ(kFuncLEqual, state.depthState->sourceState.depthFunc);
    EXPECT_EQ(kCullFront, state.rasterState->sourceState.cullMode);
    // Cull front: the general stencil setting goes to the back face.
    EXPECT_EQ(1, state.stencilState->sourceState.stencilEnable);
    EXPECT_EQ(kStencilOpReplace, state.stencilState->sourceState.stencilPassOpBack);
    EXPECT_EQ(kStencilOpKeep, state.stencilState->sourceState.stencilPassOpFront);
    EXPECT_EQ(2.0f, state.stencilRef.val);
    EXPECT_EQ(0, state.fogMode);
    // Lighting and the colour property: vertex and normal, and the colour bound to the material.
    EXPECT_EQ(uint32_t(kChannelVertexBit | kChannelNormalBit), second.GetPass(0)->GetRequiredChannels(nullptr));
    // The subshader needs what its passes need together: position and normal for the lit one, and
    // texture coordinate 0 for the textured one.
    EXPECT_EQ(uint32_t(kChannelVertexBit | kChannelNormalBit | kChannelTexCoord0Bit), second.requiredChannels);
    const PropertySheet* defaults = shader->GetDefaultProperties();
    ASSERT_NE(nullptr, defaults);
    EXPECT_TRUE(defaults->IsColor(FastPropertyName("_Color")));
    EXPECT_NE(nullptr, defaults->FindTexEnv(FastPropertyName("_MainTex")));

    // Under a lower limit the second subshader serves.
    SetGlobalMaximumShaderLOD(200);
    shader->UpdateActiveSubShader();
    EXPECT_EQ(1, shader->activeSubShader);
    // The queue follows the active subshader: LOD 300 is over the limit of 200, so "Geometry"
    // replaces 3001.
    EXPECT_EQ(2000, shader->queue);
    EXPECT_EQ(1, shader->renderPathSubShader[0]);
    // The forward path is served only by the subshader that the limit rules out, so its slot is
    // empty now.
    EXPECT_EQ(-1, shader->renderPathSubShader[2]);
}

TEST_F(ShaderGLTest, KeywordSwitchesTheVariant)
{
    ConsoleCapture quiet;
    IntShader* shader = Build(FixtureShader());
    ASSERT_NE(nullptr, shader);
    Pass& pass = *shader->GetSubShader(0).GetPass(0);
    Program& vertex = *pass.GetState().programs[1];
    const int red = ShaderKeywords::GetOrCreate("VIREO_RED");
    // Opaque draws: no blending over the cleared screen for this check.
    g_ShaderKeywords.Reset();
    // The fixture's colours have alpha 1, so the inherited blend gives source * 1 + screen * 0,
    // and the pixel shows the program's own colour.
    Clear(0, 0, 0);
    DrawScreen(pass.ApplyPass(nullptr));
    ExpectPixelNear(0, 0, 255, ReadPixel(10, 10), "no keyword");
    EXPECT_EQ(vertex.GetVariant(0), vertex.SelectVariant());
    g_ShaderKeywords.Enable(red);
    Clear(0, 0, 0);
    // The pass has to be applied again after the keyword change, because the variant is chosen
    // when it is applied.
    DrawScreen(pass.ApplyPass(nullptr));
    ExpectPixelNear(255, 0, 0, ReadPixel(10, 10), "VIREO_RED");
    EXPECT_EQ(vertex.GetVariant(1), vertex.SelectVariant());
    g_ShaderKeywords.Disable(red);
    // Turning the keyword off brings the first variant back, so the earlier choice does not stick.
    EXPECT_EQ(vertex.GetVariant(0), vertex.SelectVariant());
}

TEST_F(ShaderGLTest, AlphaBlendAtHalfMixes)
{
    IntShader* shader = Build("Shader \"Blend\" { SubShader { Pass { ZTest Always Cull Off Blend SrcAlpha OneMinusSrcAlpha "
                              "Color (1,1,1,0.5) } } }");
    ASSERT_NE(nullptr, shader) << m_Errors.size();
    Clear(1, 0, 0);
    DrawScreen(shader->GetSubShader(0).GetPass(0)->ApplyPass(nullptr));
    // White at 0.5 over red: the red channel is 0.5 + 0.5 = 1, or 255, while green and blue are
    // 0.5 * 255 = 127.5, about 128.
    ExpectPixelNear(255, 128, 128, ReadPixel(20, 20), "white at 0.5 over red");
}

TEST_F(ShaderGLTest, ColorMaskRBKeepsGreen)
{
    IntShader* shader = Build("Shader \"Mask\" { SubShader { Pass { ZTest Always Cull Off ColorMask RB Color (1,1,1,1) } } }");
    ASSERT_NE(nullptr, shader);
    Clear(0, 0.5f, 0);
    DrawScreen(shader->GetSubShader(0).GetPass(0)->ApplyPass(nullptr));
    // The clear left green at 0.5, about 128. The mask keeps the white draw from writing it, while
    // red and blue go to 255.
    ExpectPixelNear(255, 128, 255, ReadPixel(20, 20), "red and blue written");
}

namespace
{
// Grab textures made straight on GL: the render textures live in a later library.
class TestGrabTexture : public TexEnvTexture
{
public:
    // The device knows textures by its own ID, so the GL name is registered under that ID before a
    // pass can bind the texture.
    TestGrabTexture(int width, int height) : m_Width(width), m_Height(height)
    {
        m_ID = GfxDevice::CreateTextureID();
        glGenTextures(1, &m_Name);
        GfxDevice::RegisterNativeTexture(m_ID, m_Name);
    }
    ~TestGrabTexture() override
    {
        // Unregistered before the GL name is deleted, so that the ID does not lead to a dead
        // texture.
        GfxDevice::UnregisterNativeTexture(m_ID);
        glDeleteTextures(1, &m_Name);
    }
    int GetTextureID() const override { return m_ID; }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    float GetTexelSizeX() const override { return 1.0f / m_Width; }
    float GetTexelSizeY() const override { return 1.0f / m_Height; }
    int GetGPUWidth() const override { return m_Width; }
    int GetGPUHeight() const override { return m_Height; }
    // Users are not tracked: these textures keep their size and GL name for as long as they live.
    int AddTexEnvUser(TexEnv*) override { return 0; }
    void RemoveTexEnvUser(TexEnv*, int) override {}
    GLuint GetName() const { return m_Name; }

private:
    int m_ID;
    GLuint m_Name = 0;
    int m_Width, m_Height;
};

// Owns each texture it hands out. Releasing a buffer only counts the call, and the textures live
// on until the destructor, so a sheet that still refers to one does not dangle.
class TestGrabServices : public GrabPassServices
{
public:
    ~TestGrabServices() override
    {
        for (TestGrabTexture* t : made)
            delete t;
    }
    bool IsRenderTextureEnabled() override { return true; }
    bool GetCurrentCamera(float viewport[4], float projection[16], bool* hdr) override
    {
        const float v[4] = {0, 0, 64, 64};
        for (int i = 0; i < 4; ++i)
            viewport[i] = v[i];
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so this is the identity.
        for (int i = 0; i < 16; ++i)
            projection[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        *hdr = false;
        return true;
    }
    // Says that no render texture is active. The two sizes are not written, so the caller may not
    // read them.
    bool GetActiveRenderTextureSize(int*, int*) override { return false; }
    TexEnvTexture* GetTempBuffer(int width, int height, int, int) override
    {
        made.push_back(new TestGrabTexture(width, height));
        return made.back();
    }
    void ReleaseTempBuffer(TexEnvTexture*) override { ++released; }
    void GrabPixels(TexEnvTexture* texture, int x, int y, int width, int height) override
    {
        ++grabs;
        // The cast holds because the buffers come from GetTempBuffer above, which makes nothing
        // else.
        glBindTexture(GL_TEXTURE_2D, static_cast<TestGrabTexture*>(texture)->GetName());
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, x, y, width, height, 0);
        // The copy has only level 0, and GL's default minifying filter wants mipmaps, so without
        // this the texture would be incomplete and not sample properly. Clamping is needed in ES
        // 2.0 for sizes that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The binding was changed behind the device's back, so what the device remembers of its
        // state has to be dropped; otherwise it could skip a bind it needs.
        GetGfxDevice().InvalidateState();
    }
    std::vector<TestGrabTexture*> made;
    int grabs = 0;
    int released = 0;
};

// The services and their textures outlive TearDown, which still releases what refers to them.
class ShaderGrabTest : public ShaderGLTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it sets up the device that the tests draw with.
        ShaderGLTest::SetUp();
        SetGrabPassServices(&services);
    }
    TestGrabServices services;
};
}  // namespace

TEST_F(ShaderGrabTest, GrabPassSamplesWhatWasDrawnBefore)
{
    IntShader* shader = Build(
        "Shader \"Grab\" { SubShader {\n"
        " Pass { ZTest Always Cull Off Color (1,0,0,1) }\n"
        " GrabPass { }\n"
        " Pass { ZTest Always Cull Off SetTexture [_GrabTexture] { combine texture } } } }");
    ASSERT_NE(nullptr, shader);
    SubShader& sub = shader->GetSubShader(0);
    ASSERT_EQ(3, sub.GetPassCount());
    Clear(0, 0, 1);
    // Red on the left half only.
    DrawQuad(*sub.GetPass(0)->ApplyPass(nullptr), -1, -1, 0, 1);
    // A grab pass copies the screen and draws nothing, so it returns no channels.
    EXPECT_EQ(nullptr, sub.GetPass(1)->ApplyPass(nullptr));
    EXPECT_EQ(1, services.grabs);
    // Green is neither of the grabbed colours. Red or blue on the screen afterwards therefore has
    // to come from the texture, not from what was there before.
    Clear(0, 1, 0);
    DrawScreen(sub.GetPass(2)->ApplyPass(nullptr));
    // The screen is 64 pixels wide and the red quad covers x from -1 to 0, that is pixels 0 to 31.
    // Column 8 lies in it and column 56 outside.
    ExpectPixelNear(255, 0, 0, ReadPixel(8, 32), "left: the red drawn before");
    ExpectPixelNear(0, 0, 255, ReadPixel(56, 32), "right: the blue cleared before");
    Pass::ReleaseGrabTextures();
    EXPECT_EQ(1, services.released);
}

TEST_F(ShaderGrabTest, NamedGrabsCopyOncePerFrame)
{
    IntShader* shader = Build("Shader \"Named\" { SubShader { GrabPass { \"_Shot\" } GrabPass { \"_Shot\" } } }");
    ASSERT_NE(nullptr, shader);
    shader->GetSubShader(0).GetPass(0)->ApplyPass(nullptr);
    shader->GetSubShader(0).GetPass(1)->ApplyPass(nullptr);
    // The second pass finds "_Shot" already grabbed and reuses it, so two passes cost one copy
    // and, later, one release.
    EXPECT_EQ(1, services.grabs);
    // A named grab is put in the global properties, where other shaders can find it by name.
    EXPECT_NE(nullptr, GetGlobalProperties().FindTexEnv(FastPropertyName("_Shot")));
    Pass::ReleaseGrabTextures();
    EXPECT_EQ(1, services.released);
    // Without render textures a grab pass cannot run.
    SetGrabPassServices(nullptr);
    // The grab pass is this shader's only pass, so its only subshader is dropped and Build returns
    // null with an error.
    EXPECT_EQ(nullptr, Build("Shader \"NoGrab\" { SubShader { GrabPass { } } }"));
    EXPECT_EQ("No subshaders can run on this graphics card", m_Errors.GetErrors().begin()->message);
}
