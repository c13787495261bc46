#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Shaders/Builtin/BuiltinShaderTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using Vireo::Material;

namespace
{
// Shader assets, materials, textures and meshes over the ES 2.0 test device; everything made
// goes at the end of the test.
class ShaderDrawTest : public ShaderGLTest
{
protected:
    static void SetUpTestSuite() { RegisterShaderAssetModelOnce(); }
    void SetUp() override
    {
        ShaderGLTest::SetUp();
        m_Mapper = InstallTestScriptMapper();
    }
    void TearDown() override
    {
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            Object::DestroyObject(*it);
        m_Made.clear();
        SetManagerInTable(ManagerContext::kScriptMapper, nullptr);
        Object::DestroyObject(m_Mapper);
        Shader::Cleanup();
        SetShaderTextParser(nullptr);
        ShaderGLTest::TearDown();
    }
    template<class T> T* Keep(T* object)
    {
        m_Made.push_back(object);
        return object;
    }
    Shader* NewShader(const std::string& text)
    {
        Shader* shader = Keep(static_cast<Shader*>(
            Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault))));
        shader->SetScript(text);
        m_Mapper->AddShader(shader, shader->GetName());
        return shader;
    }
    Shader* BuiltinShader(const char* file)
    {
        ConsoleCapture quiet;
        Shader* shader = NewShader(ReadBuiltinShaderSource(file));
        std::string console;
        for (const std::string& line : quiet.Lines())
            console += line + "\n";
        EXPECT_TRUE(shader->IsSupported()) << file << "\n" << console;
        return shader;
    }
    Material* NewMaterial(Shader* shader) { return Keep(Material::CreateMaterial(shader, 0)); }
    Texture2D* SolidTexture(const ColorRGBAf& color, int format = 5)
    {
        Texture2D* t = Keep(static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        t->Reset();
        t->InitTexture(2, 2, format, 0);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                t->SetPixel(0, x, y, color);
        t->Apply(false, false);
        return t;
    }
    // The left half of the clip space, facing the viewer, with normals and UVs.
    Mesh* LeftHalfMesh()
    {
        Mesh* mesh = Keep(static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault)));
        const Vector3f v[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        const Vector3f n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->SetVertices(v, 4);
        mesh->SetNormals(n, 4);
        mesh->SetUv(0, uv, 4);
        // Clockwise on screen: the engine's front faces.
        const UInt32 triangles[6] = {0, 2, 1, 0, 3, 2};
        EXPECT_TRUE(mesh->SetIndices(triangles, 6, 0, kTopologyTriangles));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return mesh;
    }
    // The pass applied, the mesh's shared buffer asked for what the pass reads, the submesh drawn.
    void DrawMeshPass(Material& material, Mesh& mesh, int pass)
    {
        const VertexChannelMap* channels = material.SetPass(pass);
        ASSERT_NE(nullptr, channels);
        VBO* vbo = mesh.GetSharedVBO(channels->sourceMask);
        ASSERT_NE(nullptr, vbo);
        DrawMeshSubset(*vbo, mesh, *channels, 0);
    }
    // Built-in vectors go to the device's values, the others to the global sheet.
    void SetGlobalVector(const char* name, float x, float y, float z, float w)
    {
        FastPropertyName id(name);
        if (id.IsBuiltinVector())
            Device().GetBuiltinParamValues().SetVector(id.BuiltinIndex(), x, y, z, w);
        else
            Glazework::GetGlobalProperties().SetVector(id, x, y, z, w);
    }
    void SetGlobalMatrix(const char* name, const float m[16])
    {
        FastPropertyName id(name);
        if (id.IsBuiltinMatrix())
            std::copy(m, m + 16, Device().GetBuiltinParamValues().matrices[id.BuiltinIndex()]);
        else
            Glazework::GetGlobalProperties().SetFloatArray(id, 16, m);
    }

    void SetGlobalTexture(const char* name, Texture2D* texture)
    {
        Glazework::GetGlobalProperties().SetTexture(FastPropertyName(name), dynamic_cast<TexEnvTexture*>(texture));
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Made;
};

const char kTintTexture[] =
    "Shader \"Test/TintTexture\" {\n"
    "  Properties { _Color (\"Color\", Color) = (1,1,1,1) _MainTex (\"Base\", 2D) = \"white\" {} }\n"
    "  SubShader { Pass { Cull Off SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } }\n"
    "}\n";
}  // namespace

// Shader, material, colour, a mesh built by the setters and its shared buffer: the pass draws
// the mesh in the colour and nothing outside it; a texture multiplies in.
TEST_F(ShaderDrawTest, MaterialDrawsAMeshThroughItsSharedBuffer)
{
    Material* m = NewMaterial(NewShader(kTintTexture));
    Mesh* mesh = LeftHalfMesh();
    m->SetColor(FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 0.25f, 1));
    m->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
    Clear(0, 0, 1);
    DrawMeshPass(*m, *mesh, 0);
    ExpectPixelWithin(255, 128, 64, ReadPixel(16, 32), 1, "inside, white texture");
    ExpectPixelWithin(0, 0, 255, ReadPixel(48, 32), 1, "outside");

    m->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(0.5f, 1.0f, 1.0f, 1)));
    Clear(0, 0, 1);
    DrawMeshPass(*m, *mesh, 0);
    ExpectPixelWithin(128, 128, 64, ReadPixel(16, 32), 1, "inside, textured");
    ExpectPixelWithin(0, 0, 255, ReadPixel(48, 32), 1, "outside, textured");
}

// The diffuse base pass: texture x colour x (ambient + N.L x light colour).
TEST_F(ShaderDrawTest, DiffuseBasePassLightsByTheMainLightAndTheAmbient)
{
    BuiltinShader("VertexLit.shader");
    Shader* shader = BuiltinShader("Normal-Diffuse.shader");
    EXPECT_STREQ("Diffuse", shader->GetName());
    // Base, additive, the two pre-pass passes, shadow caster and shadow collector.
    ASSERT_EQ(6, shader->GetPassCount());
    Material* m = NewMaterial(shader);
    const float tex[3] = {0.8f, 0.6f, 1.0f}, color[3] = {1.0f, 0.5f, 0.75f};
    m->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(tex[0], tex[1], tex[2], 1)));
    m->SetColor(FastPropertyName("_Color"), ColorRGBAf(color[0], color[1], color[2], 1));
    const float ambient[3] = {0.1f, 0.2f, 0.05f}, light[3] = {0.5f, 0.75f, 0.25f};
    SetGlobalVector("vireo_SHAr", 0, 0, 0, ambient[0]);
    SetGlobalVector("vireo_SHAg", 0, 0, 0, ambient[1]);
    SetGlobalVector("vireo_SHAb", 0, 0, 0, ambient[2]);
    for (const char* zero : {"vireo_SHBr", "vireo_SHBg", "vireo_SHBb", "vireo_SHC"})
        SetGlobalVector(zero, 0, 0, 0, 0);
    // Towards the light: N.L = 0.8 for the mesh's normal (0, 0, -1).
    SetGlobalVector("_WorldSpaceLightPos0", 0, 0.6f, -0.8f, 0);
    SetGlobalVector("_LightColor0", light[0], light[1], light[2], 1);
    g_ShaderKeywords.Enable(ShaderKeywords::GetOrCreate("DIRECTIONAL"));

    Mesh* mesh = LeftHalfMesh();
    Clear(0, 0, 0);
    DrawMeshPass(*m, *mesh, 0);
    int expected[3];
    for (int c = 0; c < 3; ++c)
        expected[c] = ToByte(tex[c] * color[c] * (ambient[c] + 0.8f * light[c]));
    ExpectPixelWithin(expected[0], expected[1], expected[2], ReadPixel(16, 32), 2, "base pass");
    ExpectPixelWithin(0, 0, 0, ReadPixel(48, 32), 0, "outside");

    // No main light: the ambient alone.
    SetGlobalVector("_LightColor0", 0, 0, 0, 0);
    Clear(0, 0, 0);
    DrawMeshPass(*m, *mesh, 0);
    ExpectPixelWithin(ToByte(tex[0] * color[0] * ambient[0]), ToByte(tex[1] * color[1] * ambient[1]),
                      ToByte(tex[2] * color[2] * ambient[2]), ReadPixel(16, 32), 2, "ambient only");
}

// The additive pass adds a directional light, and a point light scaled by the attenuation
// texture looked up at the squared light-space distance.
TEST_F(ShaderDrawTest, DiffuseAddPassAddsDirectionalAndPointLights)
{
    BuiltinShader("VertexLit.shader");
    Material* m = NewMaterial(BuiltinShader("Normal-Diffuse.shader"));
    m->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));
    m->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
    Mesh* mesh = LeftHalfMesh();
    const int directional = ShaderKeywords::GetOrCreate("DIRECTIONAL");
    const int point = ShaderKeywords::GetOrCreate("POINT");

    g_ShaderKeywords.Enable(directional);
    SetGlobalVector("_WorldSpaceLightPos0", 0, 0, -1, 0);
    SetGlobalVector("_LightColor0", 0.25f, 0.5f, 0.0f, 1);
    Clear(0.25f, 0.25f, 0.25f);
    DrawMeshPass(*m, *mesh, 1);

    ExpectPixelWithin(128, 191, 64, ReadPixel(16, 32), 2, "directional added");
    ExpectPixelWithin(64, 64, 64, ReadPixel(48, 32), 1, "outside");

    // A point light straight in front of the left half's centre, its attenuation texture half
    // bright everywhere.
    g_ShaderKeywords.Disable(directional);
    g_ShaderKeywords.Enable(point);
    SetGlobalVector("_WorldSpaceLightPos0", -0.5f, 0, -10, 1);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SetGlobalMatrix("_LightMatrix0", identity);
    SetGlobalTexture("_LightTextureB0", SolidTexture(ColorRGBAf(1, 1, 1, 0.5f)));
    SetGlobalVector("_LightColor0", 1, 1, 1, 1);
    Clear(0, 0, 0);
    DrawMeshPass(*m, *mesh, 1);
    // N.L is 1 to within 0.2% over the left half from 10 units away.
    ExpectPixelWithin(128, 128, 128, ReadPixel(16, 32), 2, "point light at half attenuation");
    g_ShaderKeywords.Disable(point);
}

// The other built-ins, each with its uniforms set by hand, drawing the left half over black.
TEST_F(ShaderDrawTest, BuiltinShadersDrawTheirTextureAndColour)
{
    const ColorRGBAf texel(0.6f, 0.4f, 0.2f, 1);
    struct Case
    {
        const char* file;
        const char* name;
        const char* texture;
        const char* colorName;  // null: no colour property
        ColorRGBAf color;
        UInt8 vertexGrey;       // 0: no vertex colours
        int expected[3];
    };
    const Case cases[] = {
        {"Internal-BlitCopy.shader", "Hidden/BlitCopy", "_MainTex", nullptr, ColorRGBAf(), 0, {153, 102, 51}},
        {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit", "_MainTex", "_Color", ColorRGBAf(1, 0.5f, 1, 1), 0, {153, 51, 51}},
        {"Skybox.shader", "RenderFX/Skybox", "_FrontTex", "_Tint", ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 0, {153, 102, 51}},
        // Lit by the ambient alone: 0.5 x colour, doubled.
        {"VertexLit.shader", "VertexLit", "_MainTex", "_Color", ColorRGBAf(1, 1, 1, 1), 0, {153, 102, 51}},
        // Grey vertices draw the texture as it is.
        {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", "_MainTex", nullptr, ColorRGBAf(), 128, {153, 102, 51}},
        {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip", "_MainTex", nullptr, ColorRGBAf(), 255, {153, 102, 51}},
        // Text: the vertex colour where the font's alpha is.
        {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText", "_MainTex", nullptr, ColorRGBAf(), 255, {255, 255, 255}},
        {"Font.shader", "GUI/Text Shader", "_MainTex", "_Color", ColorRGBAf(0.2f, 1, 0.6f, 1), 255, {51, 255, 153}},
    };
    Device().GetBuiltinParamValues().SetVector(kBuiltinVectorAmbient, 0.5f, 0.5f, 0.5f, 1);
    // The clip texture all opaque, its matrix sampling the centre: nothing is cut.
    SetGlobalTexture("_GUIClipTexture", SolidTexture(ColorRGBAf(1, 1, 1, 1)));
    const float centre[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1};
    SetGlobalMatrix("_GUIClipTextureMatrix", centre);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Shader* shader = BuiltinShader(c.file);
        EXPECT_STREQ(c.name, shader->GetName());
        Material* m = NewMaterial(shader);
        m->SetTexture(FastPropertyName(c.texture), SolidTexture(texel));
        if (c.colorName != nullptr)
            m->SetColor(FastPropertyName(c.colorName), c.color);
        Mesh* mesh = LeftHalfMesh();
        if (c.vertexGrey != 0)
        {
            const ColorRGBA32 grey(c.vertexGrey, c.vertexGrey, c.vertexGrey, 255);
            const ColorRGBA32 colors[4] = {grey, grey, grey, grey};
            mesh->SetColors32(colors, 4);
        }
        Clear(0, 0, 0);
        DrawMeshPass(*m, *mesh, 0);
        ExpectPixelWithin(c.expected[0], c.expected[1], c.expected[2], ReadPixel(16, 32), 2, "inside");
        ExpectPixelWithin(0, 0, 0, ReadPixel(48, 32), 0, "outside");
    }
    EXPECT_EQ(6, NewMaterial(BuiltinShader("Skybox.shader"))->GetPassCount());

    // A transparent clip texture cuts the GUI's drawing away.
    SetGlobalTexture("_GUIClipTexture", SolidTexture(ColorRGBAf(1, 1, 1, 0)));
    Material* clipped = NewMaterial(BuiltinShader("Internal-GUITextureClip.shader"));
    Mesh* mesh = LeftHalfMesh();
    Clear(0, 0, 0);
    DrawMeshPass(*clipped, *mesh, 0);
    ExpectPixelWithin(0, 0, 0, ReadPixel(16, 32), 0, "clipped away");
}

// The clear shader's passes clear with the vertex colour.
TEST_F(ShaderDrawTest, ClearShaderDrawsTheVertexColour)
{
    Shader* shader = BuiltinShader("Internal-Clear.shader");
    EXPECT_STREQ("Hidden/Internal-Clear", shader->GetName());
    EXPECT_EQ(3, shader->GetPassCount());
    Material* m = NewMaterial(shader);
    Mesh* mesh = LeftHalfMesh();
    const ColorRGBA32 teal(0, 128, 128, 255);
    const ColorRGBA32 colors[4] = {teal, teal, teal, teal};
    mesh->SetColors32(colors, 4);
    Clear(1, 0, 0);
    DrawMeshPass(*m, *mesh, 1);
    ExpectPixelWithin(0, 128, 128, ReadPixel(16, 32), 1, "colour pass");
    ExpectPixelWithin(255, 0, 0, ReadPixel(48, 32), 0, "outside");
    // Depth only: the colour stays.
    Clear(1, 0, 0);
    DrawMeshPass(*m, *mesh, 2);
    ExpectPixelWithin(255, 0, 0, ReadPixel(16, 32), 0, "depth pass");
}

// A fixed-function shader that binds the mesh's UVs to every texture coordinate samples a
// global texture its Properties block does not list (as the halo and flare shaders do): each
// stage still reads the UVs, so a texture red on its left column and green on its right draws
// red at the quad's left edge and green at its right, first or second stage alike.
TEST_F(ShaderDrawTest, AGlobalTextureTheShaderDoesNotDeclareIsSampledAtTheMeshUVs)
{
    Texture2D* gradient = SolidTexture(ColorRGBAf(1, 0, 0, 1));
    gradient->SetPixel(0, 1, 0, ColorRGBAf(0, 1, 0, 1));
    gradient->SetPixel(0, 1, 1, ColorRGBAf(0, 1, 0, 1));
    gradient->Apply(false, false);
    gradient->SetFilterMode(kTexFilterNearest);
    gradient->SetWrapMode(kTexWrapClamp);
    SetGlobalTexture("_Gradient", gradient);
    for (const char* text : {"Shader \"Test/Undeclared\" {\n"
                             "  SubShader { BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n"
                             "    Pass { Cull Off SetTexture [_Gradient] { combine texture } } }\n"
                             "}\n",
                             "Shader \"Test/UndeclaredSecondStage\" {\n"
                             "  Properties { _MainTex (\"Base\", 2D) = \"white\" {} }\n"
                             "  SubShader { BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n"
                             "    Pass { Cull Off SetTexture [_MainTex] { combine texture }\n"
                             "      SetTexture [_Gradient] { combine texture * previous } } }\n"
                             "}\n"})
    {
        SCOPED_TRACE(text);
        Material* m = NewMaterial(NewShader(text));
        m->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
        Clear(0, 0, 1);
        DrawMeshPass(*m, *LeftHalfMesh(), 0);
        ExpectPixelWithin(255, 0, 0, ReadPixel(2, 32), 1, "left column of the texture");
        ExpectPixelWithin(0, 255, 0, ReadPixel(29, 32), 1, "right column of the texture");
        ExpectPixelWithin(0, 0, 255, ReadPixel(48, 32), 0, "outside");
    }
    SetGlobalTexture("_Gradient", nullptr);
}
