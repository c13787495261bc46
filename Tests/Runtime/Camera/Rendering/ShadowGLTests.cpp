#include <gtest/gtest.h>

#include "Tests/Runtime/Camera/Rendering/ShadowTestSupport.h"

using Vireo::Material;

class DirectionalShadowTest : public ShadowSceneTest
{
protected:
    // The box, the floor and a directional light travelling along m_LightDirection; the box
    // draws with the given material or a white diffuse one.
    void MakeScene(Material* boxMaterial = nullptr)
    {
        m_Floor = &MakeFloor(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
        m_Box = &MakeBox(boxMaterial != nullptr ? *boxMaterial : *DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
        m_Light = &MakeShadowLight(kLightDirectional, Vector3f(0, 5, 0), m_LightDirection);
        m_Camera = &MakeViewCamera();
    }
    std::vector<Pixel> Frame()
    {
        RenderCamera(*m_Camera);
        return Capture();
    }
    // The pictures without shadows (light on, shadows off) and without the light.
    void Reference()
    {
        const int kind = m_Light->GetShadowSettings().m_Type;
        m_Light->GetShadowSettingsForWrite().m_Type = 0;
        m_Lit = Frame();
        m_Light->SetIntensity(0.0f);
        m_Dark = Frame();
        m_Light->SetIntensity(0.5f);
        m_Light->GetShadowSettingsForWrite().m_Type = kind;
    }
    std::vector<int> ExpectedMask()
    {
        const Vector3f toLight = -Normalize(m_LightDirection);
        return FloorMask(*m_Camera, [&](const Vector3f& p) { return RayHitsBox(p, toLight, 100.0f); });
    }

    Vector3f m_LightDirection = Vector3f(0.6f, -1.0f, -0.6f);
    MeshRenderer* m_Floor = nullptr;
    MeshRenderer* m_Box = nullptr;
    Light* m_Light = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<Pixel> m_Lit, m_Dark;
};

// Hard shadows of a directional light darken the floor exactly where the light projects the
// box onto it, to the ambient-only picture, and leave every other pixel as without shadows:
// with close and with stable fit.
TEST_F(DirectionalShadowTest, HardShadowDarkensTheProjectedRegion)
{
    for (int projection = 0; projection <= 1; ++projection)
    {
        SCOPED_TRACE(projection == 0 ? "close fit" : "stable fit");
        ShadowTestQuality().shadowProjection = projection;
        if (m_Camera == nullptr)
            MakeScene();
        Reference();
        const std::vector<Pixel> shadowed = Frame();
        const int count = ExpectShadowMatches(ExpectedMask(), m_Lit, m_Dark, shadowed);
        EXPECT_GT(count, 200) << "the shadow covers a good part of the floor";
        EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount()) << "the map went back to the pool";
    }
}

// A box drawn with the VertexLit shader casts through VertexLit's own SHADOWCASTER pass: the
// floor darkens over the same projected region as under a diffuse box.
TEST_F(DirectionalShadowTest, AVertexLitCasterThrowsTheSameShadow)
{
    DiffuseShader();
    Shader* vertexLit = GetScriptMapper().FindShader("VertexLit");
    ASSERT_NE(nullptr, vertexLit);
    ASSERT_TRUE(vertexLit->HasShadowCasterPass(vertexLit->GetActiveSubShaderIndex()));
    Material* material = MakeMaterial(vertexLit);
    material->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
    MakeScene(material);
    Reference();
    const int count = ExpectShadowMatches(ExpectedMask(), m_Lit, m_Dark, Frame());
    EXPECT_GT(count, 200) << "the shadow covers a good part of the floor";
}

// The shadow needs the quality level's shadows, a shadow distance, the light's kind, the
// caster's cast flag and the receiver's receive flag: without any one the frame is the one
// without shadows.
TEST_F(DirectionalShadowTest, NothingChangesWithoutShadowsCastersOrReceivers)
{
    MakeScene();
    Reference();
    struct Case
    {
        const char* what;
        std::function<void()> off, on;
    };
    const Case cases[] = {
        {"quality shadows off", [] { ShadowTestQuality().shadows = 0; }, [] { ShadowTestQuality().shadows = 1; }},
        {"no shadow distance", [] { ShadowTestQuality().shadowDistance = 0; },
         [] { ShadowTestQuality().shadowDistance = 8; }},
        {"box casts none", [&] { m_Box->SetCastShadows(false); }, [&] { m_Box->SetCastShadows(true); }},
        {"floor receives none", [&] { m_Floor->SetReceiveShadows(false); }, [&] { m_Floor->SetReceiveShadows(true); }},
        {"light casts none", [&] { m_Light->GetShadowSettingsForWrite().m_Type = 0; },
         [&] { m_Light->GetShadowSettingsForWrite().m_Type = 1; }},
    };
    // The box throws a shadow with everything on.
    EXPECT_GT(ExpectShadowMatches(ExpectedMask(), m_Lit, m_Dark, Frame()), 200);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.off();
        const std::vector<Pixel> frame = Frame();
        c.on();
        int differing = 0;
        for (size_t i = 0; i < frame.size(); ++i)
            differing += std::abs(frame[i].r - m_Lit[i].r) > 2 || std::abs(frame[i].b - m_Lit[i].b) > 2;
        EXPECT_EQ(0, differing);
    }
}

// Shadows fade out towards the shadow distance: a floor beyond it is lit, and with strength
// 0.5 the shadow lets half the light through.
TEST_F(DirectionalShadowTest, StrengthAndDistanceFade)
{
    MakeScene();
    Reference();
    m_Light->GetShadowSettingsForWrite().m_Strength = 0.5f;
    const std::vector<Pixel> half = Frame();
    const std::vector<int> mask = ExpectedMask();
    int checked = 0;
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            const size_t i = size_t(y * m_Width + x);
            if (mask[i] != 1 || !IsInterior(mask, x, y))
                continue;
            const int want = (m_Lit[i].r + m_Dark[i].r + 1) / 2;
            ASSERT_NEAR(want, half[i].r, 2) << x << ", " << y;
            ++checked;
        }
    EXPECT_GT(checked, 200);

    // The whole scene lies beyond a shadow distance of 2 from the camera: lit as without shadows.
    m_Light->GetShadowSettingsForWrite().m_Strength = 1.0f;
    ShadowTestQuality().shadowDistance = 2.0f;
    const std::vector<Pixel> far = Frame();
    for (size_t i = 0; i < far.size(); ++i)
        ASSERT_NEAR(m_Lit[i].r, far[i].r, 2) << i;
}

namespace
{
// A spot or point light above the box: the floor darkens where the segment to the light
// meets the box.
class LocalLightShadowTest : public ShadowSceneTest
{
protected:
    void MakeScene(int type)
    {
        m_Floor = &MakeFloor(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
        m_Box = &MakeBox(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
        m_Light = &MakeShadowLight(type, m_LightPosition, Vector3f(0.0f, -1.0f, 0.05f));
        m_Light->SetIntensity(1.0f);
        m_Light->SetRange(12.0f);
        m_Light->SetSpotAngle(100.0f);
        m_Light->SetCookie(SolidTexture(ColorRGBAf(1, 1, 1, 1)));
        m_Camera = &MakeViewCamera();
    }
    std::vector<Pixel> Frame()
    {
        RenderCamera(*m_Camera);
        return Capture();
    }
    void Reference()
    {
        m_Light->GetShadowSettingsForWrite().m_Type = 0;
        m_Lit = Frame();
        m_Light->SetIntensity(0.0f);
        m_Dark = Frame();
        m_Light->SetIntensity(1.0f);
        m_Light->GetShadowSettingsForWrite().m_Type = 1;
    }
    std::vector<int> ExpectedMask()
    {
        return FloorMask(*m_Camera, [&](const Vector3f& p) { return RayHitsBox(p, m_LightPosition - p, 1.0f); });
    }

    Vector3f m_LightPosition = Vector3f(0.35f, 2.4f, 0.3f);
    MeshRenderer* m_Floor = nullptr;
    MeshRenderer* m_Box = nullptr;
    Light* m_Light = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<Pixel> m_Lit, m_Dark;
};
}  // namespace

// A spot light's perspective map and a point light's cube map darken the floor where the box
// stands between it and the light, and nowhere else; the box's own faces are left out.
TEST_F(LocalLightShadowTest, SpotShadowDarkensTheProjectedRegion)
{
    MakeScene(kLightSpot);
    Reference();
    EXPECT_GT(ExpectShadowMatches(ExpectedMask(), m_Lit, m_Dark, Frame(), true), 200);
    EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount());
}

TEST_F(LocalLightShadowTest, PointShadowDarkensTheProjectedRegion)
{
    MakeScene(kLightPoint);
    Reference();
    EXPECT_GT(ExpectShadowMatches(ExpectedMask(), m_Lit, m_Dark, Frame(), true), 200);
    EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount());
}
