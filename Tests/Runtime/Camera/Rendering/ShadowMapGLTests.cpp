#include <gtest/gtest.h>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/ScreenShadows.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/Rendering/ShadowTestSupport.h"

using Vireo::Material;

namespace
{
// Shows the red channel of "_ShowTex" over the whole target, sampled at the nearest texel.
const char* const kShowTextureShader = R"(Shader "Test/ShowTexture" {
Properties { _ShowTex ("Tex", 2D) = "white" {} }
SubShader {
	Pass {
		ZTest Always Cull Off ZWrite Off
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShowTex;
varying highp vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = vec4(vec3(texture2D(_ShowTex, xlv_TEXCOORD0).r), 1.0); }
#endif
"
			}
		}
		Program "fp" { SubProgram "gles " { "!!GLES" } }
	}
}
})";

class ShadowMapTest : public ShadowSceneTest
{
protected:
    void TearDown() override
    {
        gGraphicsCaps = m_Caps;
        ShadowSceneTest::TearDown();
    }
    // The floor and box under a light shining straight down, and the camera's shadow data
    // after one frame.
    void MakeScene(const Vector3f& direction = Vector3f(0.0f, -1.0f, 0.0f))
    {
        m_Floor = &MakeFloor(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
        m_Box = &MakeBox(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
        m_Light = &MakeShadowLight(kLightDirectional, Vector3f(0, 5, 0), direction);
        m_Camera = &MakeViewCamera();
        RenderCamera(*m_Camera);
    }
    CameraShadowData ShadowData() { return m_Camera->GetRenderLoop()->shadowData; }
    MinMaxAABB FloorBounds() const
    {
        return MinMaxAABB(Vector3f(-m_FloorHalf, -0.01f, -m_FloorHalf), Vector3f(m_FloorHalf, 0.01f, m_FloorHalf));
    }
    // Draws the texture over the screen's lower-left size × size pixels.
    void ShowTexture(RenderTexture* texture, int size)
    {
        RenderTexture::SetActive(nullptr);
        if (m_Show == nullptr)
            m_Show = MakeMaterial(MakeShader(kShowTextureShader));
        texture->SetFilterMode(kTexFilterNearest);
        texture->ApplySettings();
        m_Show->SetTexture(FastPropertyName("_ShowTex"), texture);
        GfxDevice& device = Device();
        device.SetViewport(0, 0, size, size);
        DeviceMatrixState matrices;
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, true);
        Matrix4x4f identity;
        device.SetWorldMatrix(identity.SetIdentity().GetPtr());
        m_Show->SetPass(0);
        device.ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners)
        {
            device.ImmediateTexCoord(0, c[0], c[1], 0.0f);
            device.ImmediateVertex(c[0], c[1], 0.0f);
        }
        device.ImmediateEnd();
    }

    GfxCaps m_Caps = gGraphicsCaps;
    MeshRenderer* m_Floor = nullptr;
    MeshRenderer* m_Box = nullptr;
    Light* m_Light = nullptr;
    Camera* m_Camera = nullptr;
    Material* m_Show = nullptr;
};
}  // namespace

// The ES 2.0 device draws one cascade whatever the quality level asks; its map's outermost
// ring of texels is never drawn into, so it keeps the clear depth while the floor fills the
// rest. The texture goes back to the caller, who gives it to the pool.
TEST_F(ShadowMapTest, OneCascadeOnTheES20DeviceWithItsOuterRingUndrawn)
{
    ShadowTestQuality().shadowCascades = 4;
    ShadowTestQuality().shadowProjection = 0;
    MakeScene();
    m_Light->GetShadowSettingsForWrite().m_Resolution = 0;
    CameraShadowData data = ShadowData();
    Matrix4x4f matrices[4];
    RenderTexture* map = RenderLightShadowMap(data, FloorBounds(), true, *m_Light, matrices);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(1, data.cascadeCount);
    EXPECT_NEAR(data.shadowDistance, data.splitDistances[1], 1e-5f);
    // 3.8 × 128 = 486 → 512, shifted right by 3 (resolution 0).
    EXPECT_EQ(64, map->GetWidth());
    EXPECT_EQ(64, map->GetHeight());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(0.0f, matrices[i][0]) << "cascade " << i << " is zeroed";

    ShowTexture(map, 64);
    int ring = 0, inner = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == 63 || y == 63;
            const Pixel p = ReadPixel(x, y);
            if (edge)
                ring += p.r == 255;
            else
                inner += p.r < 255;
        }
    EXPECT_EQ(4 * 63, ring) << "the ring keeps the clear depth";
    EXPECT_EQ(62 * 62, inner) << "the floor covers the rest";
    GetTempRenderTexturePool()->ReleaseTempBuffer(map);
}

// Stable fit: a still camera gets the same matrix frame after frame, and a camera that only
// turns keeps the map's projection size (the bounding sphere's diameter), where close fit
// follows the view.
TEST_F(ShadowMapTest, StableFitKeepsTheProjectionOfAStillOrTurningCamera)
{
    MakeScene(Vector3f(0.3f, -1.0f, 0.2f));
    auto scaleAfter = [&](float yawDegrees, Matrix4x4f* matrix) {
        m_Camera->QueryComponent<Transform>()->SetRotation(
            AxisAngleToQuaternion(Vector3f(0, 1, 0), yawDegrees * kDeg2Rad) * LookRotation(-m_CameraPosition));
        // The test scene sends no transform messages: the camera is told itself.
        m_Camera->TransformChanged();
        RenderCamera(*m_Camera);
        CameraShadowData data = ShadowData();
        Matrix4x4f matrices[4];
        // Receivers all around, so that close fit follows the view's frustum.
        const MinMaxAABB receivers(Vector3f(-30, -0.01f, -30), Vector3f(30, 2, 30));
        RenderTexture* map = RenderLightShadowMap(data, receivers, true, *m_Light, matrices);
        EXPECT_NE(nullptr, map);
        if (map != nullptr)
            GetTempRenderTexturePool()->ReleaseTempBuffer(map);
        if (matrix != nullptr)
            *matrix = matrices[0];
        const Vector3f axis(matrices[0].Get(0, 0), matrices[0].Get(0, 1), matrices[0].Get(0, 2));
        return Magnitude(axis);
    };
    ShadowTestQuality().shadowProjection = 1;
    Matrix4x4f first, second;
    const float still = scaleAfter(0.0f, &first);
    scaleAfter(0.0f, &second);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(first[i], second[i]) << i;
    EXPECT_NEAR(still, scaleAfter(8.0f, nullptr), still * 1e-4f);

    ShadowTestQuality().shadowProjection = 0;
    const float close = scaleAfter(0.0f, nullptr);
    EXPECT_GT(std::fabs(close - scaleAfter(8.0f, nullptr)), close * 1e-3f);
}

// A map is none without receivers, without casters in the light's reach, and with no room in
// video memory; the pool gets back what it lent.
TEST_F(ShadowMapTest, NoMapWithoutReceiversCastersOrMemory)
{
    MakeScene();
    Matrix4x4f matrices[4];
    {
        CameraShadowData data = ShadowData();
        EXPECT_EQ(nullptr, RenderLightShadowMap(data, MinMaxAABB(), true, *m_Light, matrices));
    }
    m_Floor->SetCastShadows(false);
    m_Box->SetCastShadows(false);
    {
        CameraShadowData data = ShadowData();
        EXPECT_EQ(nullptr, RenderLightShadowMap(data, FloorBounds(), true, *m_Light, matrices));
    }
    m_Box->SetCastShadows(true);
    gGraphicsCaps.videoMemoryMB = 0.0f;
    {
        CameraShadowData data = ShadowData();
        EXPECT_EQ(nullptr, RenderLightShadowMap(data, FloorBounds(), true, *m_Light, matrices));
    }
    EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount());
}

// The fade vector: 1 − strength, far / distance and the fade over the last fifth of the
// distance from the camera (close fit) or from the stable-fit sphere's centre.
TEST_F(ShadowMapTest, FadeParamsByFit)
{
    MakeScene();
    m_Camera->SetFar(40.0f);
    ShadowTestQuality().shadowDistance = 20.0f;
    Vector4f data, center;
    ShadowTestQuality().shadowProjection = 0;
    EXPECT_FALSE(ComputeShadowFadeParams(*m_Camera, 0.75f, data, center));
    EXPECT_NEAR(0.25f, data.x, 1e-6f);
    EXPECT_NEAR(2.0f, data.y, 1e-6f);
    EXPECT_NEAR(0.25f, data.z, 1e-6f);
    EXPECT_NEAR(-4.0f, data.w, 1e-5f);
    EXPECT_EQ(Vector4f(m_CameraPosition.x, m_CameraPosition.y, m_CameraPosition.z, 0.0f), center);

    // 60 degrees: the sphere is pushed 0.26667 × 20 ahead, with radius 14.6667.
    ShadowTestQuality().shadowProjection = 1;
    EXPECT_TRUE(ComputeShadowFadeParams(*m_Camera, 1.0f, data, center));
    EXPECT_NEAR(0.0f, data.x, 1e-6f);
    EXPECT_NEAR(-(14.666667f - 4.0f) / 4.0f, data.w, 1e-4f);
    const Vector3f ahead = m_CameraPosition + Normalize(-m_CameraPosition) * (0.26666667f * 20.0f);
    EXPECT_NEAR(ahead.y, center.y, 1e-4f);
    EXPECT_NEAR(ahead.z, center.z, 1e-4f);
    EXPECT_EQ(1.0f, center.w);
}

namespace
{
class CollectedShadowTest : public ShadowMapTest
{
protected:
    std::vector<Pixel> Frame()
    {
        RenderCamera(*m_Camera);
        return Capture();
    }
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
        const Vector3f toLight = -Normalize(m_Direction);
        return FloorMask(*m_Camera, [&](const Vector3f& p) { return RayHitsBox(p, toLight, 100.0f); });
    }
    Vector3f m_Direction = Vector3f(0.6f, -1.0f, -0.6f);
    std::vector<Pixel> m_Lit, m_Dark;
};
}  // namespace

// On a device that collects directional shadows in screen space (injected here), the
// receivers' collector passes draw the shadow into a screen texture that the base pass reads
// with SHADOWS_SCREEN: the same region darkens as with the map read directly.
TEST_F(CollectedShadowTest, ScreenSpaceCollectionDarkensTheSameRegion)
{
    gGraphicsCaps.hasScreenSpaceShadowCollection = true;
    MakeScene(m_Direction);
    Reference();
    EXPECT_GT(ExpectShadowMatches(ExpectedMask(), m_Lit, m_Dark, Frame()), 200);
    EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount());
}

// Soft shadows where the device allows them (injected): the map read with four taps, and the
// collected shadow blurred. Far from the shadow's edge the picture is the hard one's; along
// the edge some pixels fall in between.
TEST_F(CollectedShadowTest, SoftShadowsKeepTheRegionAndSoftenItsEdge)
{
    gGraphicsCaps.forcesShadowsOff = false;
    ShadowTestQuality().shadows = 2;
    BuiltinShader("Shadow-ScreenBlur.shader");
    for (bool collect : {false, true})
    {
        SCOPED_TRACE(collect ? "collected and blurred" : "four taps");
        gGraphicsCaps.hasScreenSpaceShadowCollection = collect;
        if (m_Camera == nullptr)
            MakeScene(m_Direction);
        m_Light->GetShadowSettingsForWrite().m_Type = 2;
        m_Light->GetShadowSettingsForWrite().m_Softness = 2.0f;
        Reference();
        const std::vector<Pixel> soft = Frame();
        const std::vector<int> mask = ExpectedMask();
        int checked = 0, between = 0;
        for (int y = 3; y < m_Height - 3; ++y)
            for (int x = 3; x < m_Width - 3; ++x)
            {
                const size_t i = size_t(y * m_Width + x);
                if (mask[i] < 0)
                    continue;
                bool far = true;
                for (int dy = -3; dy <= 3 && far; ++dy)
                    for (int dx = -3; dx <= 3 && far; ++dx)
                        far = mask[size_t((y + dy) * m_Width + x + dx)] == mask[i];
                const Pixel& want = mask[i] == 1 ? m_Dark[i] : m_Lit[i];
                if (far)
                {
                    EXPECT_NEAR(want.r, soft[i].r, 2) << x << ", " << y;
                    ++checked;
                }
                else if (soft[i].r > m_Dark[i].r + 3 && soft[i].r < m_Lit[i].r - 3)
                    ++between;
            }
        EXPECT_GT(checked, 1000);
        if (collect)
            EXPECT_GT(between, 10) << "the blur spreads the edge";
        EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount());
    }
}

namespace
{
// Screen-size temporary textures of a fixed size, as a camera being rendered would give.
struct FixedScreenHost : IRenderTargetHost
{
    Rectf rect;
    bool GetCurrentCameraPixelRect(Rectf& out) override
    {
        out = rect;
        return true;
    }
    void GetBackBufferViewport(int viewport[4]) override
    {
        viewport[0] = viewport[1] = 0;
        viewport[2] = int(rect.width);
        viewport[3] = int(rect.height);
    }
};

class ShadowBlurTest : public ShadowSceneTest
{
protected:
    void TearDown() override
    {
        SetRenderTargetHost(nullptr);
        ShadowSceneTest::TearDown();
    }
    void ScreenOf(int width, int height)
    {
        m_Host.rect = Rectf(0, 0, float(width), float(height));
        SetRenderTargetHost(&m_Host);
        GetRenderManager().SetWindowRect(m_Host.rect);
    }
    FixedScreenHost m_Host;
    // A render texture whose left half is black and right half white.
    RenderTexture* HalfAndHalf(int size)
    {
        RenderTexture* t = GetTempRenderTexturePool()->GetTempBuffer(size, size, 0, kRTFormatARGB32, 0, 1, 1);
        RenderTexture::SetActive(t);
        const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, white, 1.0f, 0);
        Device().SetScissorRect(0, 0, size / 2, size);
        Device().Clear(kGfxClearColor, black, 1.0f, 0);
        Device().DisableScissor();
        return t;
    }
};
}  // namespace

// The screen factor of the blur radius by screen size.
TEST(ShadowBlurFactor, GrowsWithTheScreenUpToTwice)
{
    const float cases[][3] = {{320, 480, 1.0f}, {640, 480, 1.0f}, {800, 600, 1.5625f}, {1024, 768, 2.0f}, {2048, 1536, 2.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c[2], ComputeShadowBlurScreenFactor(c[0], c[1]), 1e-5f) << c[0] << " x " << c[1];
}

// The plain blur (no rotated shader): softness 4, fade 1 and far 1000 on a 640 × 480 screen
// give the parameters (0.0002, 0.004) and the first offset (−3.828608 tx, −1.551192 ty); a
// half-black, half-white input comes out as the average of its eight taps near the edge.
// Without either shader the input comes back as it is.
TEST_F(ShadowBlurTest, PlainBlurAveragesItsEightTaps)
{
    ScreenOf(640, 480);
    RenderTexture* input = HalfAndHalf(64);
    EXPECT_EQ(input, BlurScreenShadows(input, 1000.0f, 4.0f, 1.0f)) << "no blur shader";

    BuiltinShader("Shadow-ScreenBlur.shader");
    RenderTexture* wide = BlurScreenShadows(input, 1000.0f, 4.0f, 1.0f);
    ASSERT_NE(nullptr, wide);
    ASSERT_NE(input, wide);
    EXPECT_EQ(1u, GetTempRenderTexturePool()->GetTakenCount()) << "the input went back to the pool";
    EXPECT_EQ(640, wide->GetWidth());
    const float* params = Glazework::GetGlobalProperties().FindVector(FastPropertyName("vireo_ShadowBlurParams"));
    ASSERT_NE(nullptr, params);
    EXPECT_NEAR(0.0002f, params[0], 1e-9f);
    EXPECT_NEAR(0.004f, params[1], 1e-9f);
    Material* plain = GetShadowBlurMaterial(false);
    ASSERT_NE(nullptr, plain);
    const ColorRGBAf first = plain->GetColor(FastPropertyName("_BlurOffsets0"));
    EXPECT_NEAR(-3.828608f / 64.0f, first.r, 1e-6f);
    EXPECT_NEAR(-1.551192f / 64.0f, first.g, 1e-6f);
    GetTempRenderTexturePool()->ReleaseTempBuffer(wide);

    // On a 64 × 64 screen (factor 1 too) output pixels meet input texels one to one. The taps
    // in pixels are 4 × the table's x; a tap reads white where it reaches x ≥ 32.
    ScreenOf(64, 64);
    RenderTexture* blurred = BlurScreenShadows(HalfAndHalf(64), 1000.0f, 4.0f, 1.0f);
    ASSERT_NE(nullptr, blurred);
    ASSERT_EQ(64, blurred->GetWidth());
    const float xs[8] = {-0.957152f, -0.799006f, 0.940856f, 0.59923f, -0.288248f, 0.038728f, 0.9541f, -0.455428f};
    RenderTexture::SetActive(blurred);
    for (int x = 26; x < 38; ++x)
    {
        int white = 0;
        for (float t : xs)
            white += std::floor(x + 0.5f + 4.0f * t) >= 32.0f;
        ASSERT_NEAR(ToByte(white / 8.0f), ReadPixel(x, 32).r, 2) << "x " << x;
    }
    RenderTexture::SetActive(nullptr);
    GetTempRenderTexturePool()->ReleaseTempBuffer(blurred);
}

namespace
{
std::string KeywordVariant(const char* keywords, const char* color)
{
    return std::string("\t\t\tSubProgram \"gles \" {\n\t\t\t\tKeywords { ") + keywords + " }\n\"!!GLES\n#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
           "void main() { gl_FragColor = vec4(" + color + "); }\n#endif\n\"\n\t\t\t}\n";
}

// A base pass whose red and an additive pass whose green (spot) or blue (point) tell which
// shadow variant each drew with; shadows are cast through the vertex-lit fallback.
std::string KeywordShader()
{
    std::string base = KeywordVariant("\"DIRECTIONAL\"", "0.25, 0.0, 0.0, 1.0") +
                       KeywordVariant("\"DIRECTIONAL\" \"SHADOWS_DEPTH\"", "0.5, 0.0, 0.0, 1.0") +
                       KeywordVariant("\"DIRECTIONAL\" \"SHADOWS_SCREEN\"", "0.75, 0.0, 0.0, 1.0");
    std::string add = KeywordVariant("\"SPOT\"", "0.0, 0.25, 0.0, 0.0") +
                      KeywordVariant("\"SPOT\" \"SHADOWS_DEPTH\"", "0.0, 0.5, 0.0, 0.0") +
                      KeywordVariant("\"POINT\"", "0.0, 0.0, 0.25, 0.0") +
                      KeywordVariant("\"POINT\" \"SHADOWS_CUBE\"", "0.0, 0.0, 0.5, 0.0");
    const std::string empty = "\t\t\tSubProgram \"gles \" { \"!!GLES\" }\n";
    return "Shader \"Test/ShadowKeywords\" {\nSubShader {\n\tPass {\n\t\tTags { \"LightMode\" = \"ForwardBase\" }\n"
           "\t\tProgram \"vp\" {\n" + base + "\t\t}\n\t\tProgram \"fp\" {\n" + empty + "\t\t}\n\t}\n"
           "\tPass {\n\t\tTags { \"LightMode\" = \"ForwardAdd\" }\n\t\tZWrite Off Blend One One\n\t\tProgram \"vp\" {\n" + add +
           "\t\t}\n\t\tProgram \"fp\" {\n" + empty + "\t\t}\n\t}\n}\nFallback \"VertexLit\"\n}\n";
}
}  // namespace

// Each pass selects the shadow variant of its light: the main directional light's map
// SHADOWS_DEPTH (SHADOWS_SCREEN once collected in screen space), a spot light's map
// SHADOWS_DEPTH and a point light's cube map SHADOWS_CUBE in the additive pass; a receiver
// that does not receive draws without, and after the frame SHADOWS_OFF is on again.
TEST_F(ShadowMapTest, EachPassSelectsItsLightsShadowKeywords)
{
    DiffuseShader();
    Material* material = MakeMaterial(MakeShader(KeywordShader()));
    m_Floor = &MakeFloor(*material);
    m_Light = &MakeShadowLight(kLightDirectional, Vector3f(0, 5, 0), Vector3f(0.0f, -1.0f, 0.1f));
    m_Camera = &MakeViewCamera();
    auto centre = [&] {
        RenderCamera(*m_Camera);
        return ReadPixel(m_Width / 2, m_Height / 2 - 20);
    };
    EXPECT_EQ(ToByte(0.5f), centre().r) << "directional map";
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(GetShadowKeywordIndex(kShadowsOff)));
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(GetShadowKeywordIndex(kShadowsDepth)));
    m_Floor->SetReceiveShadows(false);
    EXPECT_EQ(ToByte(0.25f), centre().r) << "not receiving";
    m_Floor->SetReceiveShadows(true);
    gGraphicsCaps.hasScreenSpaceShadowCollection = true;
    EXPECT_EQ(ToByte(0.75f), centre().r) << "collected";
    gGraphicsCaps.hasScreenSpaceShadowCollection = false;

    m_Light->GetShadowSettingsForWrite().m_Type = 0;
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        Light& local = MakeShadowLight(type, Vector3f(0.2f, 2.0f, 0.1f), Vector3f(0.0f, -1.0f, 0.0f));
        local.SetRange(10.0f);
        local.SetSpotAngle(120.0f);
        const Pixel p = centre();
        EXPECT_EQ(ToByte(0.25f), p.r);
        if (type == kLightSpot)
            EXPECT_EQ(ToByte(0.5f), p.g) << "spot map";
        else
            EXPECT_EQ(ToByte(0.5f), p.b) << "point cube map";
        local.GetShadowSettingsForWrite().m_Type = 0;
        const Pixel off = centre();
        EXPECT_EQ(ToByte(0.25f), type == kLightSpot ? off.g : off.b) << "the light casts none";
        local.SetEnabled(false);
    }
}

namespace
{
Light* gTerrainCallbackLight = nullptr;
int gTerrainCallbackDoomed = 0;
bool gTerrainCallbackSawDoomed = false;
// As the scripting runtime's terrain caster culling: it destroys a game object.
void DestroyingTerrainCallback(Light& light)
{
    gTerrainCallbackLight = &light;
    if (Object* doomed = Object::FindLoadedObject(gTerrainCallbackDoomed))
        DestroyObjectHighLevel(doomed);
    gTerrainCallbackSawDoomed = Object::FindLoadedObject(gTerrainCallbackDoomed) != nullptr;
}
}  // namespace

// The terrain caster culling runs inside caster culling with the light: a destroy it asks for
// waits until the callback has returned, so no caster it already listed dangles.
TEST_F(ShadowMapTest, TheTerrainCasterCallbackSeesTheLightAndItsDestroysWait)
{
    MakeScene();
    GameObject& doomed = MakeObject("Doomed", Vector3f(0, 0, 0));
    gTerrainCallbackDoomed = doomed.GetInstanceID();
    gTerrainCallbackLight = nullptr;
    gTerrainCallbackSawDoomed = false;
    const CullAllTerrainsShadowCasterFunction saved = GetCullAllTerrainsShadowCasterFunction();
    SetCullAllTerrainsShadowCasterFunction(&DestroyingTerrainCallback);
    CameraShadowData data = ShadowData();
    EXPECT_GT(CountShadowCasters(data, *m_Light, true), 0);
    SetCullAllTerrainsShadowCasterFunction(saved);
    EXPECT_EQ(m_Light, gTerrainCallbackLight);
    EXPECT_TRUE(gTerrainCallbackSawDoomed) << "still there inside the callback";
    EXPECT_EQ(nullptr, Object::FindLoadedObject(gTerrainCallbackDoomed)) << "destroyed once it returned";
}

// With the rotated shader the blur turns its taps per pixel and shortens them to 0.8 of the
// softness: a half-black, half-white input stays black and white beyond the taps' reach of
// the edge and is blurred between them next to it.
TEST_F(ShadowBlurTest, RotatedBlurKeepsFarPixelsAndBlursTheEdge)
{
    BuiltinShader("Shadow-ScreenBlur.shader");
    BuiltinShader("Shadow-ScreenBlurRotated.shader");
    Material* rotated = GetShadowBlurMaterial(true);
    ASSERT_NE(nullptr, rotated);
    if (!rotated->GetShader()->IsSupported())
        GTEST_SKIP() << "the rotated blur does not run in this context";
    // The built-in rotations as start-up binds them; an earlier test's clean-up may have left
    // the slot at its grey default, which turns every tap onto the pixel itself.
    const FastPropertyName rotations("vireo_RandomRotation16");
    Glazework::GetBuiltinTexEnv(rotations.BuiltinIndex())
        .AssignTexture(GetBuiltinRandomRotationTexture(), nullptr, FindBuiltinVectorParam("vireo_RandomRotation16_TexelSize"));
    ScreenOf(64, 64);
    RenderTexture* blurred = BlurScreenShadows(HalfAndHalf(64), 1000.0f, 4.0f, 1.0f);
    ASSERT_NE(nullptr, blurred);
    RenderTexture::SetActive(blurred);
    // Taps reach at most 0.8 × 4 = 3.2 pixels.
    int between = 0;
    for (int y = 4; y < 60; y += 5)
    {
        for (int x = 20; x <= 27; ++x)
            ASSERT_NEAR(0, ReadPixel(x, y).r, 2) << x << ", " << y;
        for (int x = 36; x <= 44; ++x)
            ASSERT_NEAR(255, ReadPixel(x, y).r, 2) << x << ", " << y;
        for (int x = 30; x <= 33; ++x)
        {
            const int v = ReadPixel(x, y).r;
            between += v > 10 && v < 245;
        }
    }
    EXPECT_GT(between, 10);
    RenderTexture::SetActive(nullptr);
    GetTempRenderTexturePool()->ReleaseTempBuffer(blurred);
}
