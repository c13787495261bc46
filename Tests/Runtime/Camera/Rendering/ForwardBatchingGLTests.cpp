#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <memory>

#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Misc/CreatePrimitive.h"
#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"

using Vireo::Material;

namespace
{
// Records the size of every run the batcher hands over: 1 for a draw of its own. A one-frame
// renderer to the light search, so it needs no Renderer component behind it.
class RunLogRenderer : public BaseRenderer, public BatchRenderable
{
public:
    RunLogRenderer(Material* material, std::vector<int>& runs)
        : BaseRenderer(kRendererIntermediate), m_Material(material), m_Runs(runs) {}
    void Render(int, const VertexChannelMap&) override { m_Runs.push_back(1); }
    void RenderMultiple(const Item*, int count, const VertexChannelMap&) override { m_Runs.push_back(count); }
    int GetRendererKind() const override { return BatchRenderable::kMeshRenderer; }
    BatchRenderable* GetBatchRenderable() override { return this; }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int) const override { return PPtr<Material>(m_Material); }
    int GetStaticBatchIndex() const override { return staticBatch; }

    int staticBatch = 0;

private:
    Material* m_Material;
    std::vector<int>& m_Runs;
};

struct ObjectSetup
{
    int material = 0;
    int lightmap = -1;
    Vector4f scaleOffset = Vector4f(1, 1, 0, 0);
    int staticBatch = 0;
    float inverseScale = 1.0f;
    float lodFade = kLODFadeOff;
    bool customProperties = false;
};

ObjectSetup WithMaterial(int m) { ObjectSetup s; s.material = m; return s; }
ObjectSetup WithLightmap(int index) { ObjectSetup s; s.lightmap = index; return s; }
ObjectSetup WithScaleOffset(float x, int staticBatch = 0)
{
    ObjectSetup s;
    s.scaleOffset = Vector4f(x, 1, 0, 0);
    s.staticBatch = staticBatch;
    return s;
}
ObjectSetup WithStaticBatch(int index) { ObjectSetup s; s.staticBatch = index; return s; }
ObjectSetup WithInverseScale(float v) { ObjectSetup s; s.inverseScale = v; return s; }
ObjectSetup WithLODFade(float v) { ObjectSetup s; s.lodFade = v; return s; }
ObjectSetup WithCustomProperties() { ObjectSetup s; s.customProperties = true; return s; }
}  // namespace

// Each case draws its objects (nearest first) through the forward loop and compares the run
// sizes the batcher handed over, in any order.
TEST_F(ForwardLoopTest, DrawsOfEqualStateJoinOneRun)
{
    struct Case
    {
        const char* what;
        std::vector<ObjectSetup> objects;
        bool secondLight;
        std::vector<int> runs;
    } cases[] = {
        {"one material", {ObjectSetup(), ObjectSetup(), ObjectSetup(), ObjectSetup()}, false, {4}},
        {"two materials", {WithMaterial(0), WithMaterial(1), WithMaterial(0), WithMaterial(1)}, false, {2, 2}},
        {"lightmap index", {WithLightmap(0), WithLightmap(1), WithLightmap(0), WithLightmap(1)}, false, {2, 2}},
        {"lightmap scale-offset", {WithScaleOffset(0.5f), WithScaleOffset(0.25f)}, false, {1, 1}},
        {"statically batched: scale-offset (1, 1, 0, 0)", {WithScaleOffset(0.5f, 7), WithScaleOffset(0.25f, 7)}, false, {2}},
        {"inverse scale", {WithInverseScale(1.0f), WithInverseScale(0.5f)}, false, {1, 1}},
        {"LOD fades less than 0.0625 apart", {WithLODFade(0.5f), WithLODFade(0.55f)}, false, {2}},
        {"LOD fades further apart", {WithLODFade(0.5f), WithLODFade(0.6f)}, false, {1, 1}},
        {"custom properties: the next draw cannot join", {ObjectSetup(), WithCustomProperties(), ObjectSetup()}, false, {1, 1, 1}},
        {"multi-pass: each base pass alone, each additive pass at once", {ObjectSetup(), ObjectSetup(), ObjectSetup()}, true,
         {1, 1, 1, 1, 1, 1}},
        {"statically batched multi-pass objects still join", {WithStaticBatch(7), WithStaticBatch(7), WithStaticBatch(7)}, true,
         {1, 1, 1, 3}},
    };
    Material* materials[2] = {DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)), DiffuseMaterial(ColorRGBAf(1, 0, 0, 1))};
    // Baked into the lightmaps: lightmapped objects keep it as their main light and get no
    // additive pass for it.
    Light& main = MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    main.SetActuallyLightmapped(true);
    main.SetLightmappingMode(kLightmappingAuto);
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    camera.SetupRender(2);
    for (const Case& c : cases)
    {
        Light* second = c.secondLight ? &MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(0.25f, 0.25f, 0.25f, 1)) : nullptr;
        std::vector<int> runs;
        std::vector<std::unique_ptr<RunLogRenderer>> renderers;
        VisibleNodes nodes;
        for (size_t i = 0; i < c.objects.size(); ++i)
        {
            const ObjectSetup& setup = c.objects[i];
            renderers.emplace_back(new RunLogRenderer(materials[setup.material], runs));
            RunLogRenderer& r = *renderers.back();
            r.staticBatch = setup.staticBatch;
            r.SetLightmapIndex(setup.lightmap);
            r.SetLightmapTilingOffset(setup.scaleOffset);
            if (setup.customProperties)
                r.SetCustomProperties(new CustomProperties());
            CulledRendererNode node;
            node.renderer = &r;
            node.transformInfo.worldAABB = AABB(Vector3f(0, 0, float(i)), Vector3f(0.1f, 0.1f, 0.1f));
            node.transformInfo.invScale = setup.inverseScale;
            node.lodFade = setup.lodFade;
            nodes.push_back(node);
        }
        DoRenderLoop(*camera.GetRenderLoop(), 1, nodes, true, nullptr, "");
        std::sort(runs.begin(), runs.end());
        EXPECT_EQ(c.runs, runs) << c.what;
        if (second != nullptr)
            DestroyObjectHighLevel(&second->GetGameObject(), true);
    }
}

namespace
{
bool AlwaysBatch() { return true; }
bool NeverBatch() { return false; }

struct DynamicBatchingScope
{
    explicit DynamicBatchingScope(bool on) { SetDynamicBatchingQuery(on ? &AlwaysBatch : &NeverBatch); }
    ~DynamicBatchingScope() { InstallMeshHooks(); }
};
}  // namespace

// Sixteen small squares of one material in one dynamic batch draw as they do one by one.
TEST_F(ForwardLoopTest, BatchedSquaresLookAsUnbatchedOnes)
{
    SetAmbient(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    Material* material = DiffuseMaterial(ColorRGBAf(1, 0.5f, 0.25f, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            MakeSquare(*material, -0.75f + 0.5f * x, -0.75f + 0.5f * y, 0.2f);
    MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(0.5f, 0.25f, 0.5f, 1));
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));

    std::vector<Pixel> images[2];
    const int drawCalls[2] = {1, 16};
    for (int pass = 0; pass < 2; ++pass)
    {
        DynamicBatchingScope batching(pass == 0);
        Device().ResetFrameStats();
        RenderCamera(camera);
        EXPECT_EQ(drawCalls[pass], Device().GetFrameStats().drawCalls) << (pass == 0 ? "batched" : "one by one");
        for (int y = 0; y < 64; y += 3)
            for (int x = 0; x < 64; x += 3)
                images[pass].push_back(ReadPixel(x, y));
    }
    int differing = 0;
    for (size_t i = 0; i < images[0].size(); ++i)
        if (std::abs(images[0][i].r - images[1][i].r) > 1 || std::abs(images[0][i].g - images[1][i].g) > 1 ||
            std::abs(images[0][i].b - images[1][i].b) > 1)
            ++differing;
    EXPECT_EQ(0, differing);
    // A square's centre: texture x colour x (ambient + light), the gap between squares clear.
    ExpectPixelWithin(ToByte(0.6f), ToByte(0.5f * 0.45f), ToByte(0.25f * 0.8f), ReadPixel(8, 8), 2, "square");
    ExpectPixelWithin(0, 0, 0, ReadPixel(16, 16), 0, "gap");
}
