#include <gtest/gtest.h>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"

using Vireo::Material;

namespace
{
const ColorRGBAf kTexels[4] = {ColorRGBAf(0.25f, 0.5f, 0.125f, 1), ColorRGBAf(0.5f, 0.25f, 0.125f, 1),
                               ColorRGBAf(0.125f, 0.25f, 0.5f, 1), ColorRGBAf(0.375f, 0.375f, 0.375f, 1)};

class LightmapTest : public ForwardLoopTest
{
protected:
    void TearDown() override
    {
        if (m_Lightmaps != nullptr)
        {
            SetManagerInTable(ManagerContext::kLightmapSettings, nullptr);
            Object::DestroyObject(m_Lightmaps);
        }
        ForwardLoopTest::TearDown();
    }
    Texture2D* PointTexture(const ColorRGBAf texels[4])
    {
        Texture2D* t = Keep(static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        t->Reset();
        t->InitTexture(2, 2, 4, 0);
        t->SetFilterMode(kTexFilterNearest);
        t->SetWrapMode(kTexWrapClamp);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        for (int i = 0; i < 4; ++i)
            t->SetPixel(0, i % 2, i / 2, texels[i]);
        t->Apply(false, false);
        return t;
    }
    // The level's lightmap settings with one entry: the 2 x 2 texels, and a directional part.
    LightmapSettings& MakeLightmaps(int mode, Texture2D* indirect = nullptr)
    {
        m_Lightmaps = static_cast<LightmapSettings*>(
            Object::CreateObjectOfClass(ClassID_LightmapSettings, 0, kMemManager, kCreateObjectDefault));
        m_Lightmaps->Reset();
        LightmapData data;
        data.m_Lightmap = PPtr<Texture2D>(PointTexture(kTexels));
        data.m_IndirectLightmap = PPtr<Texture2D>(indirect);
        m_Lightmaps->SetLightmaps({data});
        m_Lightmaps->SetLightmapsMode(mode);
        m_Lightmaps->Rebuild();
        SetManagerInTable(ManagerContext::kLightmapSettings, m_Lightmaps);
        return *m_Lightmaps;
    }
    // A full-screen square whose second texture coordinates run 0..1 like its first.
    MeshRenderer& MakeLightmappedSquare(Material& material)
    {
        MeshRenderer& r = MakeSquare(material, 0, 0, 1.0f);
        Mesh* mesh = r.QueryComponent<MeshFilter>()->GetSharedMesh();
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->SetUv(1, uv, 4);
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return r;
    }
    bool On(int keyword) const { return g_ShaderKeywords.IsEnabled(keyword); }

    LightmapSettings* m_Lightmaps = nullptr;
};
}  // namespace

// No lightmap for index 255, for an index past the entries, or without settings: the OFF
// keywords, false. An entry in single or dual mode sets LIGHTMAP_ON and DIRLIGHTMAP_OFF; the
// directional mode DIRLIGHTMAP_ON.
TEST_F(LightmapTest, SetupLightmapsKeywordsByIndexAndMode)
{
    const Vector4f st(1, 1, 0, 0);
    EXPECT_FALSE(SetupLightmaps(nullptr, 0, st, false));
    LightmapSettings& settings = MakeLightmaps(kSingleLightmapsMode);
    for (int index : {255, 1, -1})
    {
        g_ShaderKeywords.Enable(kKeywordLightmapOn);
        g_ShaderKeywords.Enable(kKeywordDirLightmapOn);
        EXPECT_FALSE(SetupLightmaps(&settings, index, st, false)) << index;
        EXPECT_TRUE(On(kKeywordLightmapOff) && On(kKeywordDirLightmapOff)) << index;
        EXPECT_FALSE(On(kKeywordLightmapOn) || On(kKeywordDirLightmapOn)) << index;
    }
    const struct
    {
        int mode;
        bool directional;
    } cases[] = {{kSingleLightmapsMode, false}, {kDualLightmapsMode, false}, {kDirectionalLightmapsMode, true}};
    for (const auto& c : cases)
    {
        settings.SetLightmapsMode(c.mode);
        EXPECT_TRUE(SetupLightmaps(&settings, 0, st, true)) << c.mode;
        EXPECT_TRUE(On(kKeywordLightmapOn) && !On(kKeywordLightmapOff)) << c.mode;
        EXPECT_EQ(c.directional, On(kKeywordDirLightmapOn)) << c.mode;
        EXPECT_EQ(!c.directional, On(kKeywordDirLightmapOff)) << c.mode;
    }
    // The matrix holds the scale and offset.
    const Vector4f so(0.5f, 0.25f, 0.125f, 0.75f);
    SetupLightmaps(&settings, 0, so, true);
    const float* m = Device().GetBuiltinParamValues().matrices[FastPropertyName("vireo_LightmapMatrix").BuiltinIndex()];
    const float expected[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0.125f, 0.75f, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], m[i]) << i;
    const float* v = Device().GetBuiltinParamValues().vectors[FastPropertyName("vireo_LightmapST").BuiltinIndex()];
    EXPECT_EQ(0.5f, v[0]);
    EXPECT_EQ(0.75f, v[3]);
}

// "Diffuse" on a lightmapped square draws twice the lightmap texel its scale-offset selects
// for each pixel: with (0.5, 0.5, 0.25, 0.25) and with (1, 1, 0, 0) each quarter of the square
// shows one texel, with (0.5, 0.5, 0, 0) the first texel fills it.
TEST_F(LightmapTest, DiffuseDrawsTheSelectedLightmapTexels)
{
    MakeLightmaps(kSingleLightmapsMode);
    MeshRenderer& square = MakeLightmappedSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
    square.SetLightmapIndex(0);
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    for (const Vector4f st : {Vector4f(0.5f, 0.5f, 0.25f, 0.25f), Vector4f(1, 1, 0, 0)})
    {
        square.SetLightmapTilingOffset(st);
        RenderCamera(camera);
        for (int q = 0; q < 4; ++q)
        {
            const int x = q % 2 == 0 ? 20 : 44, y = q / 2 == 0 ? 20 : 44;
            const ColorRGBAf& t = kTexels[q];
            ExpectPixelWithin(ToByte(2 * t.r), ToByte(2 * t.g), ToByte(2 * t.b), ReadPixel(x, y), 2, "quarter");
        }
    }
    // Scale-offset (0.5, 0.5, 0, 0): only texel 0 shows.
    square.SetLightmapTilingOffset(Vector4f(0.5f, 0.5f, 0, 0));
    RenderCamera(camera);
    ExpectPixelWithin(ToByte(0.5f), ToByte(1.0f), ToByte(0.25f), ReadPixel(44, 44), 2, "texel 0 only");
}

// Directional lightmaps scale the light by the directional part's share along the surface
// normal: (0.5, 0.5, 0.75) lets half through.
TEST_F(LightmapTest, DirectionalLightmapsScaleByTheDirectionalPart)
{
    const ColorRGBAf half[4] = {ColorRGBAf(0.5f, 0.5f, 0.75f, 1), ColorRGBAf(0.5f, 0.5f, 0.75f, 1),
                                ColorRGBAf(0.5f, 0.5f, 1.0f, 1), ColorRGBAf(0.5f, 0.5f, 1.0f, 1)};
    MakeLightmaps(kDirectionalLightmapsMode, PointTexture(half));
    MeshRenderer& square = MakeLightmappedSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
    square.SetLightmapIndex(0);
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    RenderCamera(camera);
    const ColorRGBAf& t0 = kTexels[0];
    ExpectPixelWithin(ToByte(t0.r), ToByte(t0.g), ToByte(t0.b), ReadPixel(20, 20), 2, "half");
    const ColorRGBAf& t2 = kTexels[2];
    ExpectPixelWithin(ToByte(2 * t2.r), ToByte(2 * t2.g), ToByte(2 * t2.b), ReadPixel(20, 44), 2, "whole");
}


// A statically batched renderer draws its lightmap with scale-offset (1, 1, 0, 0), whatever
// its own: the quarters show the four texels where (0.5, 0.5, 0, 0) would show the first one.
TEST_F(LightmapTest, StaticallyBatchedRenderersUseTheWholeLightmap)
{
    MakeLightmaps(kSingleLightmapsMode);
    MeshRenderer& square = MakeLightmappedSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
    square.SetLightmapIndex(0);
    square.SetLightmapTilingOffset(Vector4f(0.5f, 0.5f, 0, 0));
    Renderer::SubsetIndexArray subsets;
    subsets.push_back(0);
    square.SetSubsetIndices(subsets);
    Renderer::FlushPendingSceneUpdates();
    ASSERT_NE(0, square.GetStaticBatchIndex());
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    RenderCamera(camera);
    for (int q = 0; q < 4; ++q)
    {
        const ColorRGBAf& t = kTexels[q];
        ExpectPixelWithin(ToByte(2 * t.r), ToByte(2 * t.g), ToByte(2 * t.b),
                          ReadPixel(q % 2 == 0 ? 20 : 44, q / 2 == 0 ? 20 : 44), 2, "quarter");
    }
}

// "VertexLit" draws a lightmapped object in vertex-lit fallback with its VERTEXLM pass: the
// lightmap through vireo_LightmapMatrix, tinted by the colour, times the texture doubled.
TEST_F(LightmapTest, VertexLitDrawsLightmappedObjectsWithItsLightmapPass)
{
    MakeLightmaps(kSingleLightmapsMode);
    Material* material = MakeMaterial(BuiltinShader("VertexLit.shader"));
    material->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0.5f, 1, 1));
    MeshRenderer& square = MakeLightmappedSquare(*material);
    square.SetLightmapIndex(0);
    square.SetLightmapTilingOffset(Vector4f(0.5f, 0.5f, 0.25f, 0.25f));
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    RenderCamera(camera);
    for (int q = 0; q < 4; ++q)
    {
        const ColorRGBAf& t = kTexels[q];
        ExpectPixelWithin(ToByte(2 * t.r), ToByte(t.g), ToByte(2 * t.b), ReadPixel(q % 2 == 0 ? 20 : 44, q / 2 == 0 ? 20 : 44),
                          2, "quarter");
    }
    // Not lightmapped: the vertex-lit pass, no lightmap.
    square.SetLightmapIndex(-1);
    RenderCamera(camera);
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(kKeywordLightmapOn));
}

// On the vertex-lit path a lightmapped object whose subshader has Vertex and VertexLM passes
// draws the VertexLM and Always ones; a lightmap index past the settings' entries counts as
// not lightmapped and draws the Vertex and Always ones.
TEST_F(LightmapTest, VertexLitPathPicksTheLightmapPassOnlyForALightmapThatExists)
{
    const char* const kModes = R"(Shader "Test/LightmapModes" {
SubShader {
	Pass { Tags { "LightMode" = "Vertex" } Color (1,0,0,1) }
	Pass { Tags { "LightMode" = "VertexLM" } Color (0,1,0,1) }
	Pass { Tags { "LightMode" = "Always" } Blend One One Color (0,0,0.5,1) }
}
})";
    MakeLightmaps(kSingleLightmapsMode);
    MeshRenderer& square = MakeLightmappedSquare(*Keep(Material::CreateMaterial(ShaderFromText(kModes), 0)));
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    camera.SetRenderingPath(Camera::kRenderPathVertex);
    const struct
    {
        int index;
        int r, g;
        const char* what;
    } cases[] = {{0, 0, 255, "lightmapped"}, {1, 255, 0, "index past the entries"}, {-1, 255, 0, "no lightmap"}};
    for (const auto& c : cases)
    {
        square.SetLightmapIndex(c.index);
        RenderCamera(camera);
        ExpectPixelWithin(c.r, c.g, 128, ReadPixel(32, 32), 2, c.what);
    }
}
