#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"
#include "Tests/Runtime/Shaders/Builtin/BuiltinShaderTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using Vireo::Material;

namespace
{
LightingQuality FourPixelLights()
{
    LightingQuality quality;
    quality.pixelLightCount = 4;
    return quality;
}

// The camera scene with the helpers of the forward-loop tests: a quad over the left half of
// the screen, directional lights, the ambient and the "Diffuse" material.
class CameraRenderingTest : public CameraSceneTest
{
protected:
    // The left half of the screen, facing the camera, at z = 0.
    MeshRenderer& MakeLeftHalfQuad(Material& material) { return MakeQuad(material, -1, -1, 0, 1, 0); }
    Light& MakeDirectionalLight(const ColorRGBAf& color)
    {
        GameObject& go = MakeObject("Light", Vector3f(0, 0, 0));
        Light* light = static_cast<Light*>(AddComponent(go, ClassID_Light));
        light->SetType(kLightDirectional);
        light->SetColor(color);
        light->SetIntensity(1.0f);
        return *light;
    }
    void SetAmbient(const ColorRGBAf& ambient) { MakeRenderSettings().SetAmbientLight(ambient); }
    Material* DiffuseMaterial(const float tex[3], const float color[3])
    {
        BuiltinShader("VertexLit.shader");
        Material* m = MakeMaterial(BuiltinShader("Normal-Diffuse.shader"));
        m->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(tex[0], tex[1], tex[2], 1)));
        m->SetColor(FastPropertyName("_Color"), ColorRGBAf(color[0], color[1], color[2], 1));
        return m;
    }
};
}  // namespace

TEST_F(CameraRenderingTest, SolidColourClearFillsTheTargetToItsCorners)
{
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    Clear(1, 0, 0);
    RenderCamera(camera);
    const int corners[4][2] = {{0, 0}, {63, 0}, {0, 63}, {63, 63}};
    for (const auto& xy : corners)
        ExpectPixelWithin(64, 128, 191, ReadPixel(xy[0], xy[1]), 2, "corner");

    // Depth only, and nothing: the colour stays.
    for (int flags : {int(Camera::kDepthOnly), int(Camera::kDontClear)})
    {
        camera.SetClearFlags(flags);
        Clear(1, 0, 0);
        RenderCamera(camera);
        ExpectPixelWithin(255, 0, 0, ReadPixel(0, 0), 0, "no colour clear");
    }
}

// The base pass of "Diffuse": texture x colour x (ambient + N.L x light colour), with the light
// shining along +Z onto the quad's -Z normal (N.L = 1); the right half keeps the clear colour.
TEST_F(CameraRenderingTest, DiffuseQuadIsLitByTheDirectionalLightAndTheAmbient)
{
    const float tex[3] = {0.8f, 0.6f, 1.0f}, color[3] = {1.0f, 0.5f, 0.75f};
    const float ambient[3] = {0.1f, 0.2f, 0.05f}, light[3] = {0.5f, 0.75f, 0.25f};
    SetAmbient(ColorRGBAf(ambient[0], ambient[1], ambient[2], 1));
    MakeLeftHalfQuad(*DiffuseMaterial(tex, color));
    MakeDirectionalLight(ColorRGBAf(light[0], light[1], light[2], 1));
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    RenderCamera(camera);
    int expected[3];
    for (int c = 0; c < 3; ++c)
        expected[c] = ToByte(tex[c] * color[c] * (ambient[c] + light[c]));
    ExpectPixelWithin(expected[0], expected[1], expected[2], ReadPixel(16, 32), 2, "lit quad");
    ExpectPixelWithin(0, 0, 0, ReadPixel(48, 32), 0, "outside");
}

// A second directional light is drawn by the additive pass on top of the base pass.
TEST_F(CameraRenderingTest, SecondLightAddsItsAdditivePass)
{
    const float white[3] = {1, 1, 1};
    MakeLeftHalfQuad(*DiffuseMaterial(white, white));
    MakeDirectionalLight(ColorRGBAf(0.25f, 0.25f, 0.25f, 1));
    MakeDirectionalLight(ColorRGBAf(0.5f, 0.25f, 0.0f, 1));
    SetLightingQualitySource(&FourPixelLights);
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    RenderCamera(camera);
    ExpectPixelWithin(ToByte(0.75f), ToByte(0.5f), ToByte(0.25f), ReadPixel(16, 32), 2, "two lights");
}

namespace
{
float BuiltinVector(const char* name, int component)
{
    return GetGfxDevice().GetBuiltinParamValues().vectors[FindBuiltinVectorParam(name)][component];
}

// Renders the camera again from inside its own frame.
struct ReentrantRenderable : Renderable
{
    Camera* camera = nullptr;
    int calls = 0;
    void RenderRenderable(bool) override
    {
        ++calls;
        camera->Render(2, nullptr, "");
    }
};
}  // namespace

// The time values for t = 10 (time 9.5 plus offset 0.5), the delta times limited to
// [0.005, 0.2], and the depth values of near 0.5 and far 100.
TEST_F(CameraRenderingTest, CameraShaderValues)
{
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    camera.SetOrthographic(false);
    camera.SetNear(0.5f);
    camera.SetFar(100.0f);
    m_Frame.time = 9.5;
    m_Frame.timeOffset = 0.5;
    m_Frame.deltaTime = 0.001f;
    m_Frame.smoothDeltaTime = 0.5f;
    camera.SetupRender(2);
    struct Case
    {
        const char* name;
        float expected[4];
    } cases[] = {
        {"_Time", {0.5f, 10.0f, 20.0f, 30.0f}},
        {"_SinTime", {0.9489846f, 0.5984721f, -0.9589243f, -0.5440211f}},
        {"_CosTime", {0.3153224f, -0.8011436f, 0.2836622f, -0.8390715f}},
        {"_PiTime", {0.5752220f, 1.1504440f, 1.7256660f, 2.3008881f}},
        {"vireo_DeltaTime", {0.005f, 200.0f, 0.2f, 5.0f}},
        {"_ProjectionParams", {1.0f, 0.5f, 100.0f, 0.01f}},
        {"_ZBufferParams", {-199.0f, 200.0f, -1.99f, 2.0f}},
        {"_ScreenParams", {64.0f, 64.0f, 1.015625f, 1.015625f}},
        {"_WorldSpaceCameraPos", {0.0f, 0.0f, -5.0f, 0.0f}},
        {"vireo_ColorSpaceGrey", {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.expected[i], BuiltinVector(c.name, i), 2e-4f * std::max(1.0f, std::fabs(c.expected[i])))
                << c.name << "[" << i << "]";

    m_Frame.linearColorSpace = true;
    camera.SetupCameraShaderParams();
    EXPECT_NEAR(0.214041f, BuiltinVector("vireo_ColorSpaceGrey", 0), 1e-5f);
    EXPECT_EQ(0.5f, BuiltinVector("vireo_ColorSpaceGrey", 3));
}

// Depth only and no clear keep the colour; colour only with depth-only flags clears nothing;
// a linear colour space clears with the background converted from sRGB.
TEST_F(CameraRenderingTest, ClearFollowsTheClearFlags)
{
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    camera.SetupRender(2);
    struct Case
    {
        int flags;
        bool colorOnly;
        bool linear;
        int expectedRed;
    } cases[] = {
        {Camera::kSolidColor, false, false, 128}, {Camera::kSkybox, true, false, 128},
        {Camera::kDepthOnly, false, false, 255},  {Camera::kDepthOnly, true, false, 255},
        {Camera::kDontClear, false, false, 255},  {Camera::kSolidColor, false, true, 55},
    };
    for (const Case& c : cases)
    {
        camera.SetClearFlags(c.flags);
        m_Frame.linearColorSpace = c.linear;
        Clear(1, 0, 0);
        camera.Clear(c.colorOnly);
        EXPECT_NEAR(c.expectedRed, ReadPixel(8, 8).r, 1) << "flags " << c.flags << " colour only " << c.colorOnly;
    }
}

// Rendering from inside the camera's own frame warns once per attempt and draws nothing more.
TEST_F(CameraRenderingTest, ReentrantRenderIsRefusedWithAWarning)
{
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    ReentrantRenderable renderable;
    renderable.camera = &camera;
    GetRenderManager().AddCameraRenderable(2000, &renderable);
    ReportCapture capture;
    RenderCamera(camera);
    GetRenderManager().RemoveCameraRenderable(&renderable);
    EXPECT_EQ(1, renderable.calls);
    EXPECT_EQ(1, capture.Count("Attempting to render from a camera that is currently rendering. Create a copy of the "
                               "camera (Camear.CopyFrom) if you wish to do this."));
    EXPECT_FALSE(camera.IsCurrentlyRendering());
}

#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"

namespace
{
// A renderer of one material slot, its fudge set by the test; draws nothing. It is no Renderer
// component, so it says so by its type, as one-frame renderers do.
class SlotRenderer : public BaseRenderer
{
public:
    explicit SlotRenderer(Material* material, float fudge = 0.0f)
        : BaseRenderer(kRendererIntermediate), m_Material(material), m_Fudge(fudge) {}
    void Render(int, const VertexChannelMap&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    float GetSortingFudge() const override { return m_Fudge; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int) const override { return PPtr<Material>(m_Material); }

private:
    Material* m_Material;
    float m_Fudge;
};

CulledRendererNode NodeAt(BaseRenderer& renderer, const Vector3f& center, float invScale = 1.0f)
{
    CulledRendererNode node;
    node.renderer = &renderer;
    node.transformInfo.worldAABB = AABB(center, Vector3f(1, 1, 1));
    node.transformInfo.invScale = invScale;
    return node;
}
}  // namespace

// Queue 2500 is opaque and 2501 transparent; zero scale gives no record; the sort distance is
// minus the squared distance (perspective) less the fudge, the view depth the distance ahead.
TEST_F(CameraRenderingTest, RenderObjectsAreFiledByQueueAndSortDistance)
{
    const float white[3] = {1, 1, 1};
    Material* opaque = DiffuseMaterial(white, white);
    opaque->SetCustomRenderQueue(2500);
    Material* transparent = Keep(Material::CreateMaterial(opaque->GetShader(), 0));
    transparent->SetCustomRenderQueue(2501);
    SlotRenderer a(opaque), b(transparent), fudged(opaque, 10.0f), flat(opaque);
    VisibleNodes nodes;
    nodes.push_back(NodeAt(a, Vector3f(0, 0, 5)));
    nodes.push_back(NodeAt(b, Vector3f(0, 3, 0)));
    nodes.push_back(NodeAt(fudged, Vector3f(0, 0, 5)));
    nodes.push_back(NodeAt(flat, Vector3f(0, 0, 5), std::numeric_limits<float>::infinity()));

    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    camera.SetOrthographic(false);
    RenderLoop& loop = *camera.GetRenderLoop();
    loop.PrepareForCamera(false, false);
    BuildRenderObjects(loop, nodes);
    ASSERT_EQ(2u, loop.opaqueObjects.size());
    ASSERT_EQ(1u, loop.transparentObjects.size());
    EXPECT_EQ(2500, loop.opaqueObjects[0].queue);
    EXPECT_EQ(2501, loop.transparentObjects[0].queue);
    EXPECT_FLOAT_EQ(-100.0f, loop.opaqueObjects[0].sortDistance);
    EXPECT_FLOAT_EQ(-110.0f, loop.opaqueObjects[1].sortDistance);
    EXPECT_FLOAT_EQ(10.0f, loop.opaqueObjects[0].viewDepth);
    EXPECT_FLOAT_EQ(-34.0f, loop.transparentObjects[0].sortDistance);
    EXPECT_FLOAT_EQ(5.0f, loop.transparentObjects[0].viewDepth);

    // Orthographic: the view-space Z is the sort distance.
    camera.SetOrthographic(true);
    loop.PrepareForCamera(false, false);
    BuildRenderObjects(loop, nodes);
    EXPECT_FLOAT_EQ(-10.0f, loop.opaqueObjects[0].sortDistance);
    EXPECT_FLOAT_EQ(-20.0f, loop.opaqueObjects[1].sortDistance);
}

// Runs of renderers sharing a material, a renderer without one between them, and a queue
// changed between two builds: every record has its own renderer's material and queue.
TEST_F(CameraRenderingTest, RenderObjectsTakeEachRenderersMaterialThroughRuns)
{
    const float white[3] = {1, 1, 1};
    Material* first = DiffuseMaterial(white, white);
    first->SetCustomRenderQueue(2000);
    Material* second = Keep(Material::CreateMaterial(first->GetShader(), 0));
    second->SetCustomRenderQueue(2100);
    SlotRenderer a(first), b(first), none(nullptr), c(first), d(second), e(first);
    VisibleNodes nodes;
    for (BaseRenderer* r : std::initializer_list<BaseRenderer*>{&a, &b, &none, &c, &d, &e})
        nodes.push_back(NodeAt(*r, Vector3f(0, 0, 5)));

    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    RenderLoop& loop = *camera.GetRenderLoop();
    for (const int firstQueue : {2000, 2200})
    {
        first->SetCustomRenderQueue(firstQueue);
        loop.PrepareForCamera(false, false);
        BuildRenderObjects(loop, nodes);
        std::vector<const Material*> expected = {first, first, Material::GetDefaultMaterial(), first, second, first};
        expected.erase(std::remove(expected.begin(), expected.end(), nullptr), expected.end());
        ASSERT_EQ(expected.size(), loop.opaqueObjects.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const RenderObjectRecord& r = loop.opaqueObjects[i];
            EXPECT_EQ(expected[i], r.material) << i;
            EXPECT_EQ(const_cast<Material*>(expected[i])->GetRenderQueue(), r.queue) << i;
            EXPECT_EQ(expected[i]->GetShader(), r.shader) << i;
        }
    }
}

// Opaque: by queue, first passes before further ones, lower lightmap index, state, then nearer.
// Transparent: by queue, then farther first, an object's passes together, its first pass first.
TEST(ForwardPassOrder, OpaqueAndTransparentKeys)
{
    RenderObjectList objects;
    auto add = [&](int queue, int lightmap, float distance) {
        RenderObjectRecord r = {};
        r.queue = SInt16(queue);
        r.lightmapIndex = SInt16(lightmap);
        r.sortDistance = distance;
        objects.push_back(r);
    };
    add(2000, 255, -1.0f);  // 0: near
    add(2000, 255, -9.0f);  // 1: far
    add(1000, 255, -50.0f); // 2: earlier queue
    add(2000, 0, -20.0f);   // 3: lightmap 0
    auto pass = [](int object, bool first, UInt32 hash) {
        return ForwardPassRecord{object, first ? UInt32(kForwardPassFirst) : 0u, hash};
    };
    struct Case
    {
        ForwardPassRecord a, b;
        bool opaqueFirst, transparentFirst;
        const char* what;
    } cases[] = {
        {pass(2, false, 0), pass(0, true, 0), true, true, "lower queue"},
        {pass(0, false, 0), pass(1, true, 0), false, false, "first pass before an additive pass / nearer later"},
        {pass(3, true, 0), pass(1, true, 0), true, true, "lower lightmap index / farther first"},
        {pass(1, true, 7), pass(0, true, 3), true, true, "greater state hash / farther first"},
        {pass(0, true, 5), pass(1, true, 5), true, false, "nearer first when opaque"},
        {pass(0, true, 5), pass(0, false, 5), true, true, "an object's first pass first"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.opaqueFirst, ForwardPassLessOpaque(c.a, c.b, objects)) << c.what;
        EXPECT_EQ(c.transparentFirst, ForwardPassLessTransparent(c.a, c.b, objects)) << c.what;
    }
}

// The loop's own sort leaves the records as a sort through the order functions does, ties in
// every key included: few queues, lightmaps, hashes and distances over many records.
TEST(ForwardPassOrder, TheLoopSortsAsTheOrderFunctions)
{
    RenderObjectList objects;
    UInt32 seed = 12345;
    auto next = [&seed](UInt32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 16) % n;
    };
    const int queues[] = {1000, 2000, 2450, 3000};
    const int lightmaps[] = {0, 3, 254, 255};
    for (int i = 0; i < 60; ++i)
    {
        RenderObjectRecord r = {};
        r.queue = SInt16(queues[next(4)]);
        r.lightmapIndex = SInt16(lightmaps[next(4)]);
        r.sortDistance = -float(next(3));
        objects.push_back(r);
    }
    ForwardRenderLoop* loop = CreateForwardRenderLoop();
    for (const bool opaque : {true, false})
    {
        loop->passRecords.resize_uninitialized(0);
        for (int i = 0; i < 300; ++i)
        {
            const UInt32 first = next(2) != 0 ? UInt32(kForwardPassFirst) : 0u;
            loop->passRecords.push_back(ForwardPassRecord{int(next(60)), first | next(3), next(3) * 0x40000000u});
        }
        std::vector<ForwardPassRecord> expected(loop->passRecords.begin(), loop->passRecords.end());
        std::sort(expected.begin(), expected.end(), [&](const ForwardPassRecord& a, const ForwardPassRecord& b) {
            return opaque ? ForwardPassLessOpaque(a, b, objects) : ForwardPassLessTransparent(a, b, objects);
        });
        SortForwardPassRecords(*loop, objects, opaque);
        ASSERT_EQ(expected.size(), loop->passRecords.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const ForwardPassRecord& got = loop->passRecords[i];
            ASSERT_TRUE(got.objectIndex == expected[i].objectIndex && got.passWord == expected[i].passWord &&
                        got.stateHash == expected[i].stateHash)
                << (opaque ? "opaque" : "transparent") << " record " << i;
        }
    }
    DeleteForwardRenderLoop(loop);
}
