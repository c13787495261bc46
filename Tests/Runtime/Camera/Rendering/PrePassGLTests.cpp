#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"
#include "Tests/Runtime/Camera/Rendering/ShadowTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
Shader* gCombineShader = nullptr;

// Reads the textures the pre-pass publishes while the camera's transparent queue draws.
struct PrePassProbe : Renderable
{
    std::vector<Pixel> normals, depthNormals;
    std::vector<float> depths;
    std::vector<std::pair<int, int>> points;
    void RenderRenderable(bool) override
    {
        normals.clear();
        depthNormals.clear();
        Glazework::PropertySheet& globals = Glazework::GetGlobalProperties();
        RenderTexture* active = RenderTexture::GetActive();
        auto read = [&](const char* name, std::vector<Pixel>& out) {
            Glazework::TexEnv* env = globals.FindTexEnv(FastPropertyName(name));
            RenderTexture* t = env != nullptr ? dynamic_cast<RenderTexture*>(env->GetTextureObject()) : nullptr;
            if (t == nullptr)
                return;
            RenderTexture::SetActive(t);
            for (const auto& p : points)
                out.push_back(ReadPixel(p.first, p.second));
        };
        read("_CameraNormalsTexture", normals);
        read("_CameraDepthNormalsTexture", depthNormals);
        RenderTexture::SetActive(active);
    }
};

class PrePassTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        TempRenderTexturePool::Create();
        // As the player's device start does, with 512 MB of memory.
        UpdateRenderingPath2Support(gGraphicsCaps, 512);
        if (!GetGraphicsCaps().allowsRenderingPath2)
            GTEST_SKIP() << "the context cannot draw the deferred path";
        DiffuseShader();
        BuiltinShader("Internal-PrePassLighting.shader");
        BuiltinShader("Internal-PrePassCollectShadows.shader");
        BuiltinShader("Camera-DepthTexture.shader");
        // The camera's intermediate target reaches the screen through the copy blit.
        BuiltinShader("Internal-BlitCopy.shader");
        gCombineShader = BuiltinShader("Internal-CombineDepthNormals.shader");
        SetRenderSettingsResourceLookup(&Lookup);
    }
    void TearDown() override
    {
        GetRenderManager().RemoveCameraRenderable(&m_Probe);
        RenderTexture::SetActive(nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        {
            pool->ReleaseAll();
            TempRenderTexturePool::Destroy();
        }
        SetRenderSettingsResourceLookup(nullptr);
        gCombineShader = nullptr;
        ForwardLoopTest::TearDown();
    }
    static Object* Lookup(int classID, const char* name)
    {
        return classID == ClassID_Shader && std::string(name) == "Internal-CombineDepthNormals.shader" ? gCombineShader
                                                                                                       : nullptr;
    }
    Camera& MakePerspectiveCamera(int path)
    {
        Camera& camera = MakeCamera(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
        camera.SetOrthographic(false);
        camera.SetFieldOfView(60.0f);
        camera.SetRenderingPath(path);
        return camera;
    }
    // Three squares at different depths, a directional light from the upper left and two
    // coloured point lights, one of them reaching only part of the picture.
    void MakeLitScene()
    {
        SetAmbient(ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
        MakeSquareAt(*DiffuseMaterial(ColorRGBAf(0.9f, 0.9f, 0.9f, 1)), Vector3f(0.0f, 0.0f, 0.0f), 4.0f);
        MakeSquareAt(*DiffuseMaterial(ColorRGBAf(1.0f, 0.6f, 0.4f, 1)), Vector3f(-1.0f, 0.5f, -1.0f), 0.7f);
        MakeSquareAt(*DiffuseMaterial(ColorRGBAf(0.5f, 0.8f, 1.0f, 1)), Vector3f(1.0f, -0.5f, -2.0f), 0.6f);
        Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, -5), ColorRGBAf(0.5f, 0.45f, 0.4f, 1));
        Quaternionf toward;
        ASSERT_TRUE(LookRotationToQuaternion(Normalize(Vector3f(1, -1, 3)), Vector3f(0, 1, 0), toward));
        sun.GetGameObject().QueryComponent<Transform>()->SetRotation(toward);
        Light& red = MakeLight(kLightPoint, Vector3f(-1.5f, 1.0f, -2.5f), ColorRGBAf(0.8f, 0.2f, 0.1f, 1));
        red.SetRange(4.0f);
        Light& green = MakeLight(kLightPoint, Vector3f(1.5f, -1.0f, -3.0f), ColorRGBAf(0.1f, 0.7f, 0.2f, 1));
        green.SetRange(3.0f);
        // Far enough for its sphere rather than a screen rectangle.
        Light& blue = MakeLight(kLightPoint, Vector3f(0.0f, 0.3f, -0.6f), ColorRGBAf(0.2f, 0.3f, 0.9f, 1));
        blue.SetRange(1.2f);
    }
    MeshRenderer& MakeSquareAt(Vireo::Material& material, const Vector3f& position, float h)
    {
        const Vector3f corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        return MakeQuadAt(material, corners, position, "Square");
    }
    // A colour no render gives, so that a picture left from the forward render cannot pass.
    void ClearScreen()
    {
        RenderTexture::SetActive(nullptr);
        const float magenta[4] = {1, 0, 1, 1};
        GetGfxDevice().Clear(kGfxClearAll, magenta, 1.0f, 0);
    }
    std::vector<Pixel> Grid()
    {
        std::vector<Pixel> out;
        for (int y = 2; y < 64; y += 6)
            for (int x = 2; x < 64; x += 6)
                out.push_back(ReadPixel(x, y));
        return out;
    }
    void ExpectSame(const std::vector<Pixel>& a, const std::vector<Pixel>& b, int tolerance)
    {
        ASSERT_EQ(a.size(), b.size());
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const int d = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
            worst = std::max(worst, d);
            EXPECT_LE(d, tolerance) << "sample " << i << ": " << ToString(a[i]) << " vs " << ToString(b[i]);
        }
        RecordProperty("worst", worst);
    }
    PrePassProbe m_Probe;
};
}  // namespace

// A diffuse scene lit by a directional and two point lights gives the same picture on the
// deferred path as on the forward path, which lights all three per pixel.
TEST_F(PrePassTest, DeferredPictureEqualsForward)
{
    MakeLitScene();
    Camera& camera = MakePerspectiveCamera(1);
    RenderCamera(camera);
    const std::vector<Pixel> forward = Grid();
    ASSERT_EQ(1, camera.CalculateRenderingPath());

    camera.SetRenderingPath(2);
    ASSERT_EQ(2, camera.CalculateRenderingPath());
    ClearScreen();
    RenderCamera(camera);
    const std::vector<Pixel> deferred = Grid();
    ExpectSame(forward, deferred, 3);
    // The lights show: the samples are not one colour in any channel.
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (const Pixel& p : deferred)
    {
        const int c[3] = {p.r, p.g, p.b};
        for (int k = 0; k < 3; ++k)
            low[k] = std::min(low[k], c[k]), high[k] = std::max(high[k], c[k]);
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(high[k] - low[k], 10) << "channel " << k;
    EXPECT_EQ(0u, GetTempRenderTexturePool()->GetTakenCount());
}

// The normals texture holds the surface normals, the depth-normals texture the view normal
// and the linear depth over the far plane; where nothing was drawn they keep their clears.
TEST_F(PrePassTest, PublishesNormalsAndDepthNormals)
{
    MakeSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)), 0.0f, 0.0f, 1.0f);
    Camera& camera = MakePerspectiveCamera(2);
    camera.SetDepthTextureMode(Camera::kDepthTexDepthNormalsBit);
    m_Probe.points = {{32, 32}, {1, 1}};
    GetRenderManager().AddCameraRenderable(3000, &m_Probe);
    RenderCamera(camera);
    ASSERT_EQ(2u, m_Probe.normals.size());
    ExpectPixelWithin(128, 128, 0, m_Probe.normals[0], 1, "normal (0, 0, -1)");
    ExpectPixelWithin(0, 0, 0, m_Probe.normals[1], 0, "nothing drawn");
    ASSERT_EQ(2u, m_Probe.depthNormals.size());
    ExpectPixelWithin(128, 128, 0, m_Probe.depthNormals[0], 1, "view normal towards the camera");
    const float depth = m_Probe.depthNormals[0].b / 255.0f + m_Probe.depthNormals[0].a / (255.0f * 255.0f);
    EXPECT_NEAR(5.0f / camera.GetFar(), depth, 0.0002f) << "depth 5 of far " << camera.GetFar();
    ExpectPixelWithin(128, 128, 255, m_Probe.depthNormals[1], 1, "the clear");
}

// An orthographic camera, or a device without the deferred path, draws forward.
TEST_F(PrePassTest, PathChoice)
{
    Camera& camera = MakePerspectiveCamera(2);
    EXPECT_EQ(2, camera.CalculateRenderingPath());
    camera.SetOrthographic(true);
    EXPECT_EQ(1, camera.CalculateRenderingPath());
    camera.SetOrthographic(false);
    const GfxCaps saved = GetGraphicsCaps();
    struct Case
    {
        int memoryMB;
        bool deferred;
    } cases[] = {{512, true}, {256, false}};
    for (const Case& c : cases)
    {
        UpdateRenderingPath2Support(gGraphicsCaps, c.memoryMB);
        EXPECT_EQ(c.deferred ? 2 : 1, camera.CalculateRenderingPath()) << c.memoryMB << " MB";
    }
    gGraphicsCaps = saved;
}

// Objects whose shader has no pre-pass subshader come back for the forward loop and are drawn
// there; with no lights at all they show the ambient only.
TEST_F(PrePassTest, ObjectsWithoutPrePassPassesDrawForward)
{
    SetAmbient(ColorRGBAf(0.4f, 0.4f, 0.4f, 1));
    Shader* vertexLit = BuiltinShader("VertexLit.shader");
    Vireo::Material* plain = MakeMaterial(vertexLit);
    plain->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));
    plain->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
    EXPECT_EQ(-1, GetPrePassSubShader(vertexLit));
    EXPECT_NE(-1, GetPrePassSubShader(DiffuseShader()));
    MakeSquare(*plain, -1.0f, 0.0f, 0.9f);
    MakeSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)), 1.0f, 0.0f, 0.9f);
    Camera& camera = MakePerspectiveCamera(1);
    RenderCamera(camera);
    const Pixel left = ReadPixel(16, 32), right = ReadPixel(48, 32);
    camera.SetRenderingPath(2);
    ClearScreen();
    RenderCamera(camera);
    ExpectPixelWithin(left.r, left.g, left.b, ReadPixel(16, 32), 3, "forward leftover");
    ExpectPixelWithin(right.r, right.g, right.b, ReadPixel(48, 32), 3, "deferred, ambient only");
    ExpectPixelWithin(102, 102, 102, ReadPixel(48, 32), 3, "ambient 0.4");
}

// The first four layers some light leaves out get stencil bits 4, 3, 2, 1; later ones none.
TEST(PrePassStencil, LayerBits)
{
    const UInt32 masks[2] = {~((1u << 3) | (1u << 5) | (1u << 8)), ~((1u << 9) | (1u << 20)) & ~0u};
    LayerStencilBits bits;
    BuildLayerStencilBits(masks, 2, bits);
    EXPECT_EQ((1u << 3) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 20), bits.GetExcludedLayers());
    EXPECT_EQ(4, bits.GetBit(3));
    EXPECT_EQ(3, bits.GetBit(5));
    EXPECT_EQ(2, bits.GetBit(8));
    EXPECT_EQ(1, bits.GetBit(9));
    EXPECT_EQ(-1, bits.GetBit(20)) << "a fifth left-out layer has no bit";
    EXPECT_EQ(-1, bits.GetBit(0));
    EXPECT_EQ(4, bits.GetCount());
    // A mask of 0 counts as all layers.
    const UInt32 none[1] = {0};
    BuildLayerStencilBits(none, 1, bits);
    EXPECT_EQ(0u, bits.GetExcludedLayers());
    EXPECT_EQ(0, bits.GetCount());
}

namespace
{
int CountNaming(const ReportCapture& capture, const std::string& text, int instanceID)
{
    int n = 0;
    for (const CapturedReport& r : capture.Reports())
        if (r.message.find(text) != std::string::npos && r.instanceID == instanceID)
            ++n;
    return n;
}

// What the final pass sees: the HDR keyword and the light buffer's format.
struct HDRProbe : Renderable
{
    bool keyword = false;
    int lightBufferFormat = -1;
    void RenderRenderable(bool) override
    {
        keyword = g_ShaderKeywords.IsEnabled(ShaderKeywords::GetOrCreate("HDR_LIGHT_PREPASS_ON"));
        Glazework::TexEnv* env = Glazework::GetGlobalProperties().FindTexEnv(FastPropertyName("_LightBuffer"));
        RenderTexture* t = env != nullptr ? dynamic_cast<RenderTexture*>(env->GetTextureObject()) : nullptr;
        lightBufferFormat = t != nullptr ? t->GetColorFormat() : -1;
    }
};
}  // namespace

// Loading an HDR camera with anti-aliasing on the forward path warns, naming the camera, and
// the camera renders without HDR; the deferred path keeps HDR with anti-aliasing.
TEST_F(PrePassTest, HDRWarningsAndChoice)
{
    Camera& camera = MakePerspectiveCamera(1);
    camera.SetHDR(true);
    m_Frame.antiAliasing = 2;
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    const bool supported = GetGraphicsCaps().supportsRenderTextureFormat[format];
    {
        ReportCapture capture;
        camera.AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(1, CountNaming(capture, "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported.",
                                 camera.GetInstanceID()));
        EXPECT_EQ(supported ? 0 : 1,
                  CountNaming(capture, "HDR RenderTexture format is not supported on this platform.", camera.GetInstanceID()));
    }
    EXPECT_FALSE(camera.ShouldUseHDR());
    camera.SetRenderingPath(2);
    EXPECT_EQ(supported, camera.ShouldUseHDR());
    {
        ReportCapture capture;
        camera.AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(0, capture.CountContaining("MultisampleAntiAliasing"));
    }
    // Without HDR nothing is checked.
    camera.SetHDR(false);
    camera.SetRenderingPath(1);
    ReportCapture capture;
    camera.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0, capture.CountContaining("HDR"));
}

// Unsupported HDR: the format warning, and ShouldUseHDR says no.
TEST_F(PrePassTest, HDRFormatMissingWarns)
{
    Camera& camera = MakePerspectiveCamera(2);
    camera.SetHDR(true);
    // The device falls back to its default format when the half-float one is missing: both go.
    const GfxCaps saved = gGraphicsCaps;
    for (int i = 0; i < 2; ++i)
        gGraphicsCaps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = false;
    {
        ReportCapture capture;
        EXPECT_FALSE(camera.CheckHDRSupport());
        EXPECT_EQ(1, CountNaming(capture, "HDR RenderTexture format is not supported on this platform. This camera will "
                                          "render without HDR buffers.",
                                 camera.GetInstanceID()));
    }
    EXPECT_FALSE(camera.ShouldUseHDR());
    gGraphicsCaps = saved;
}

// The deferred path with HDR lights into an HDR buffer and sets the keyword for the final pass.
TEST_F(PrePassTest, DeferredHDRUsesTheHDRLightBuffer)
{
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    if (!GetGraphicsCaps().supportsRenderTextureFormat[format])
        GTEST_SKIP() << "no HDR render textures in this context";
    MakeLitScene();
    Camera& camera = MakePerspectiveCamera(1);
    RenderCamera(camera);
    const std::vector<Pixel> forward = Grid();
    camera.SetRenderingPath(2);
    camera.SetHDR(true);
    HDRProbe probe;
    GetRenderManager().AddCameraRenderable(3000, &probe);
    ClearScreen();
    RenderCamera(camera);
    GetRenderManager().RemoveCameraRenderable(&probe);
    EXPECT_TRUE(probe.keyword);
    EXPECT_EQ(format, probe.lightBufferFormat);
    ExpectSame(forward, Grid(), 3);
}

// A light leaves out the layers its culling mask drops, through the stencil bits of the first
// four such layers; a fifth left-out layer has no bit and is lit.
TEST_F(PrePassTest, CullingMaskLayersByStencil)
{
    SetAmbient(ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
    struct Case
    {
        int layer;
        float x;
        bool lit;
    } cases[] = {{0, -0.6f, true}, {3, 0.0f, false}, {20, 0.6f, true}};
    for (const Case& c : cases)
        MakeSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)), c.x, 0.0f, 0.25f).GetGameObject().SetLayer(c.layer);
    Renderer::FlushPendingSceneUpdates();
    // Straight into the squares: N.L = 1.
    Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, -5), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    sun.SetCullingMask(~((1u << 3) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 20)));
    Camera& camera = MakePerspectiveCamera(2);
    ClearScreen();
    RenderCamera(camera);
    for (const Case& c : cases)
    {
        // x in world units at depth 5 of a 60-degree camera: 32 pixels per tan(30) * 5.
        const int px = int(32.0f + c.x / (std::tan(30.0f * kDeg2Rad) * 5.0f) * 32.0f);
        const int v = c.lit ? 153 : 26;
        ExpectPixelWithin(v, v, v, ReadPixel(px, 32), 3, ("layer " + std::to_string(c.layer)).c_str());
    }
}

namespace
{
// The box over the floor under a hard-shadowed directional light; the floor's shader has only
// the forward passes of "Diffuse", so on the deferred path it is a leftover.
class PrePassShadowTest : public ShadowSceneTest
{
protected:
    void SetUp() override
    {
        ShadowSceneTest::SetUp();
        UpdateRenderingPath2Support(gGraphicsCaps, 512);
        if (!GetGraphicsCaps().allowsRenderingPath2)
            GTEST_SKIP() << "the context cannot draw the deferred path";
        DiffuseShader();
        BuiltinShader("Internal-PrePassLighting.shader");
        BuiltinShader("Internal-PrePassCollectShadows.shader");
        BuiltinShader("Internal-BlitCopy.shader");
        BuiltinShader("Camera-DepthTexture.shader");
        std::string text = ReadBuiltinShaderSource("Normal-Diffuse.shader");
        const size_t from = text.find("\t// Deferred lighting:"), to = text.find("\t// Depth into the shadow map");
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
        text.erase(from, to - from);
        text.replace(text.find("Shader \"Diffuse\""), 16, "Shader \"Test/ForwardDiffuse\"");
        m_ForwardOnly = ShaderFromText(text);
    }
    std::vector<Pixel> Picture()
    {
        std::vector<Pixel> out;
        for (int y = 4; y < 128; y += 8)
            for (int x = 4; x < 128; x += 8)
                out.push_back(ReadPixel(x, y));
        return out;
    }
    Shader* m_ForwardOnly = nullptr;
};
}  // namespace

// The main light's shadow collected in screen space by the pre-pass reaches the forward
// leftovers: the floor shows the box's shadow where the forward path draws it.
TEST_F(PrePassShadowTest, LeftoversReceiveTheCollectedShadow)
{
    ASSERT_EQ(-1, GetPrePassSubShader(m_ForwardOnly));
    Vireo::Material* floor = MakeMaterial(m_ForwardOnly);
    floor->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
    MakeFloor(*floor);
    MakeBox(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)));
    MakeShadowLight(kLightDirectional, Vector3f(0, 5, 0), Vector3f(0.3f, -1.0f, 0.4f));
    Camera& camera = MakeViewCamera();
    camera.SetRenderingPath(1);
    ResetShadowCasterDrawCount();
    RenderCamera(camera);
    const int forwardCasters = GetShadowCasterDrawCount();
    const std::vector<Pixel> forward = Picture();
    camera.SetRenderingPath(2);
    RenderTexture::SetActive(nullptr);
    const float magenta[4] = {1, 0, 1, 1};
    GetGfxDevice().Clear(kGfxClearAll, magenta, 1.0f, 0);
    ResetShadowCasterDrawCount();
    RenderCamera(camera);
    // One shadow map in each: the leftovers make none of their own.
    EXPECT_GT(forwardCasters, 0);
    EXPECT_EQ(forwardCasters, GetShadowCasterDrawCount());
    const std::vector<Pixel> deferred = Picture();
    // Shadow edges may fall a texel apart; everything else matches.
    int differing = 0, shadowed = 0;
    for (size_t i = 0; i < forward.size(); ++i)
    {
        const int d = std::max({std::abs(forward[i].r - deferred[i].r), std::abs(forward[i].g - deferred[i].g),
                                std::abs(forward[i].b - deferred[i].b)});
        differing += d > 3;
        // The floor in shadow shows the ambient alone (0.2).
        shadowed += std::abs(deferred[i].r - 51) <= 3 && std::abs(deferred[i].b - 51) <= 3;
    }
    EXPECT_LE(differing, int(forward.size()) / 50) << "of " << forward.size();
    EXPECT_GT(shadowed, 4) << "the shadow is on the floor";
}

namespace
{
// A unit sphere whose triangles face outwards, as the renderers draw front faces.
Mesh* MakeSphereMesh(std::vector<Object*>& made)
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
    made.push_back(mesh);
    const int rings = 16, segments = 24;
    std::vector<Vector3f> v, n;
    std::vector<Vector2f> uv;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j)
        {
            const float theta = kPI * i / rings, phi = k2PI * j / segments;
            const Vector3f p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            v.push_back(p);
            n.push_back(p);
            uv.push_back(Vector2f(float(j) / segments, float(i) / rings));
        }
    std::vector<UInt32> triangles;
    auto add = [&](UInt32 a, UInt32 b, UInt32 c) {
        // Front faces run clockwise seen from outside.
        const Vector3f normal = Cross(v[b] - v[a], v[c] - v[a]);
        if (Dot(normal, v[a] + v[b] + v[c]) > 0.0f)
            std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j)
        {
            const UInt32 a = UInt32(i * (segments + 1) + j), b = a + UInt32(segments + 1);
            if (i != 0)
                add(a, b, a + 1);
            if (i != rings - 1)
                add(a + 1, b, b + 1);
        }
    mesh->SetVertices(v.data(), int(v.size()));
    mesh->SetNormals(n.data(), int(n.size()));
    mesh->SetUv(0, uv.data(), int(uv.size()));
    EXPECT_TRUE(mesh->SetIndices(triangles.data(), int(triangles.size()), 0, kTopologyTriangles));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}
}  // namespace

// A probe-lit sphere inside a tetrahedron of two red and two blue probes (constant terms only,
// no lights, no ambient) shades between them, alike on both paths: purple at the centre,
// redder towards the red probes.
TEST_F(PrePassTest, AProbeLitSphereShadesBetweenItsProbes)
{
    SetAmbient(ColorRGBAf(0, 0, 0, 1));
    LightProbes* probes = Keep(static_cast<LightProbes*>(
        Object::CreateObjectOfClass(ClassID_LightProbes, 0, kMemRenderer, kCreateObjectDefault)));
    dynamic_array<Vector3f> positions, normals;
    dynamic_array<LightProbeCoefficients> coefficients;
    const Vector3f at[4] = {{-4, 0, -4}, {-4, 0, 4}, {4, -4, 0}, {4, 4, 0}};
    for (int i = 0; i < 4; ++i)
    {
        positions.push_back(at[i]);
        normals.push_back(Normalize(at[i]));
        LightProbeCoefficients c = {};
        // 2√π: the constant term of a uniform light of 1 in that channel.
        c.sh[i < 2 ? 0 : 2] = 3.5449077f;
        coefficients.push_back(c);
    }
    LightProbeCell cell = {};
    for (int i = 0; i < 4; ++i)
        cell.indices[i] = i, cell.neighbors[i] = 0;
    // The inverse of the columns P0 - P3, P1 - P3, P2 - P3, by columns.
    const Vector3f c0 = at[0] - at[3], c1 = at[1] - at[3], c2 = at[2] - at[3];
    const Vector3f r0 = Cross(c1, c2), r1 = Cross(c2, c0), r2 = Cross(c0, c1);
    const float det = Dot(c0, r0);
    const Vector3f rows[3] = {r0 / det, r1 / det, r2 / det};
    for (int row = 0; row < 3; ++row)
        cell.matrix[row] = rows[row].x, cell.matrix[row + 3] = rows[row].y, cell.matrix[row + 6] = rows[row].z;
    dynamic_array<LightProbeCell> cells;
    cells.push_back(cell);
    ASSERT_TRUE(probes->SetData(positions, coefficients, cells, normals));
    LightmapSettings* lightmaps = Keep(static_cast<LightmapSettings*>(
        Object::CreateObjectOfClass(ClassID_LightmapSettings, 0, kMemManager, kCreateObjectDefault)));
    lightmaps->SetLightProbesInstanceID(probes->GetInstanceID());
    SetManagerInTable(ManagerContext::kLightmapSettings, lightmaps);
    ASSERT_EQ(probes, GetLightProbes());

    Mesh* sphere = MakeSphereMesh(m_Made);
    Vireo::Material* white = DiffuseMaterial(ColorRGBAf(1, 1, 1, 1));
    Camera& camera = MakePerspectiveCamera(1);
    struct Place
    {
        Vector3f at;
        // The probes' weights at the place: half red, half blue at the centre.
        float red;
    } places[] = {{{0, 0, 0}, 0.5f}, {{-2, 0, 0}, 0.75f}};
    for (const Place& place : places)
    {
        GameObject& go = MakeObject("Sphere", place.at);
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID_MeshFilter));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID_MeshRenderer));
        filter->SetSharedMeshFromObject(sphere);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(white, 0);
        renderer->SetUseLightProbes(true);
        Renderer::FlushPendingSceneUpdates();
        const int px = int(32.0f + place.at.x / (std::tan(30.0f * kDeg2Rad) * 5.0f) * 32.0f);
        camera.SetRenderingPath(1);
        ClearScreen();
        RenderCamera(camera);
        const Pixel forward = ReadPixel(px, 32);
        camera.SetRenderingPath(2);
        ClearScreen();
        RenderCamera(camera);
        const Pixel deferred = ReadPixel(px, 32);
        ExpectPixelWithin(forward.r, forward.g, forward.b, deferred, 3, "the deferred path lights it alike");
        // A uniform light of the probes' mix on a white diffuse surface.
        const int red = int(std::lround(place.red * 255.0f)), blue = 255 - red;
        ExpectPixelWithin(red, 0, blue, forward, 3, "the probes' mix");
        EXPECT_EQ(0, renderer->GetLastLightProbeTetIndex()) << "the renderer remembers its cell";
        go.Deactivate();
    }
    SetManagerInTable(ManagerContext::kLightmapSettings, nullptr);
}

// A point light further from the camera than its range × 1.7321 + near × 1.001 is drawn into
// the light buffer as its sphere (a dodecahedron of 36 triangles), nearer as a screen
// rectangle of 2.
TEST_F(PrePassTest, APointLightPastRootThreeRangesIsDrawnAsItsSphere)
{
    SetAmbient(ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
    MakeSquareAt(*DiffuseMaterial(ColorRGBAf(0.9f, 0.9f, 0.9f, 1)), Vector3f(0.0f, 0.0f, 0.0f), 4.0f);
    Camera& camera = MakePerspectiveCamera(2);
    const float range = 1.0f;
    const float threshold = range * 1.7321f + camera.GetNear() * 1.001f;
    auto trianglesAt = [&](float viewDepth) {
        Light& light = MakeLight(kLightPoint, Vector3f(0, 0, -5 + viewDepth), ColorRGBAf(1, 1, 1, 1));
        light.SetRange(range);
        GetGfxDevice().ResetFrameStats();
        RenderCamera(camera);
        const int triangles = GetGfxDevice().GetFrameStats().triangles;
        light.GetGameObject().Deactivate();
        return triangles;
    };
    GetGfxDevice().ResetFrameStats();
    RenderCamera(camera);
    const int unlit = GetGfxDevice().GetFrameStats().triangles;
    EXPECT_EQ(unlit + 36, trianglesAt(threshold + 0.02f)) << "past the threshold: the sphere";
    EXPECT_EQ(unlit + 2, trianglesAt(threshold - 0.02f)) << "inside it: the screen rectangle";
}
