#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/VertexLitRenderLoop.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"

using Vireo::Material;

namespace
{
// Records the size of every run the batcher hands over: 1 for a draw of its own.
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

// A camera renderable that notes, when called, its queue and whether the combiner-state cache
// switch was on.
struct SwitchProbe : Renderable
{
    explicit SwitchProbe(int q) : queue(q) {}
    void RenderRenderable(bool) override
    {
        calls.push_back(queue);
        switchOn = switchOn || IsCombinerStateCacheEnabled();
    }
    int queue;
    std::vector<int> calls;
    bool switchOn = false;
};

// Two vertex-lit passes of half the light each, added together.
const char* const kTwoPassShader = R"(Shader "Test/TwoPasses" {
SubShader {
	Pass {
		Tags { "LightMode" = "Vertex" }
		Material { Diffuse (0.5,0.5,0.5,1) Ambient (0,0,0,1) }
		Lighting On
	}
	Pass {
		Tags { "LightMode" = "Always" }
		Blend One One
		Color (0.25,0.25,0.25,1)
	}
}
})";

// A vertex-lit pass of the light colour alone and a forward pass of plain red: the loop that
// draws shows which it used.
const char* const kPathShader = R"(Shader "Test/PathProbe" {
SubShader {
	Tags { "LightMode" = "Vertex" }
	Pass {
		Tags { "LightMode" = "Vertex" }
		Material { Diffuse (1,1,1,1) Ambient (0,0,0,1) }
		Lighting On
	}
}
})";
}  // namespace

// Six directional lights of 0.1 shine straight at a white square on a camera of the vertex-lit
// path: the loop hands the device no more than its light limit (four on ES 2.0, eight on 1.1),
// so the square shows that many, through the shader's Vertex pass.
TEST_F(ForwardLoopTest, VertexLitPathLightsEachObjectUpToTheDeviceLimit)
{
    SetAmbient(ColorRGBAf(0, 0, 0, 1));
    Material* material = Keep(Material::CreateMaterial(ShaderFromText(kPathShader), 0));
    MakeSquare(*material, 0, 0, 2.0f);
    for (int i = 0; i < 6; ++i)
    {
        Light& light = MakeLight(kLightDirectional, Vector3f(0, 0, -1), ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
        (void)light;
    }
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    camera.SetRenderingPath(Camera::kRenderPathVertex);
    RenderCamera(camera);
    const int lights = std::min(6, GetGraphicsCaps().maxLights);
    const Pixel p = ReadPixel(32, 32);
    EXPECT_NEAR(p.r, int(0.1f * lights * 255.0f + 0.5f), 3) << ToString(p);
    EXPECT_NEAR(p.g, p.r, 1) << ToString(p);
    EXPECT_FALSE(IsCombinerStateCacheEnabled()) << "the switch is off after the loop";
}

// The Diffuse material falls back to the vertex-lit subshader on path 0 and draws its texture
// lit by the ambient and the light.
TEST_F(ForwardLoopTest, VertexLitPathDrawsTheDiffuseFallback)
{
    SetAmbient(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
    MakeSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)), 0, 0, 2.0f);
    MakeLight(kLightDirectional, Vector3f(0, 0, -1), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 1, 1));
    camera.SetRenderingPath(Camera::kRenderPathVertex);
    RenderCamera(camera);
    const Pixel p = ReadPixel(32, 32);
    EXPECT_GT(p.r, 100) << ToString(p);
    EXPECT_LT(p.b, p.r + 3) << "not the clear colour: " << ToString(p);
    EXPECT_NEAR(p.r, p.g, 2) << ToString(p);
}

// The queue callbacks of each list's range are called once, with the switch off, also when the
// lists are empty; the switch is off after the frame.
TEST_F(ForwardLoopTest, VertexLitQueueCallbacksRunWithTheSwitchOff)
{
    SwitchProbe early(1000), late(3000);
    RenderManager& manager = GetRenderManager();
    manager.AddCameraRenderable(1000, &early);
    manager.AddCameraRenderable(3000, &late);
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    camera.SetRenderingPath(Camera::kRenderPathVertex);
    RenderCamera(camera);
    EXPECT_EQ(early.calls, std::vector<int>({1000}));
    EXPECT_EQ(late.calls, std::vector<int>({3000}));

    // With a square drawn in the opaque queue between them.
    SetAmbient(ColorRGBAf(0, 0, 0, 1));
    MakeSquare(*Keep(Material::CreateMaterial(ShaderFromText(kPathShader), 0)), 0, 0, 2.0f);
    MakeLight(kLightDirectional, Vector3f(0, 0, -1), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    RenderCamera(camera);
    EXPECT_EQ(early.calls, std::vector<int>({1000, 1000}));
    EXPECT_EQ(late.calls, std::vector<int>({3000, 3000}));
    EXPECT_FALSE(early.switchOn);
    EXPECT_FALSE(late.switchOn);
    EXPECT_FALSE(IsCombinerStateCacheEnabled());
    manager.RemoveCameraRenderable(&early);
    manager.RemoveCameraRenderable(&late);
}

// Draws of equal state share one run on the vertex-lit path; objects with two usable passes
// draw each pass alone unless statically batched.
TEST_F(ForwardLoopTest, VertexLitDrawsOfEqualStateJoinOneRun)
{
    Material* single[2] = {DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)), DiffuseMaterial(ColorRGBAf(1, 0, 0, 1))};
    Material* twoPasses = Keep(Material::CreateMaterial(ShaderFromText(kTwoPassShader), 0));
    struct Case
    {
        const char* what;
        std::vector<Material*> materials;
        int staticBatch;
        std::vector<int> runs;
    } cases[] = {
        {"one material", {single[0], single[0], single[0], single[0]}, 0, {4}},
        {"two materials", {single[0], single[1], single[0], single[1]}, 0, {2, 2}},
        {"two passes: every pass alone", {twoPasses, twoPasses, twoPasses}, 0, {1, 1, 1, 1, 1, 1}},
        {"two passes, statically batched: each pass joins", {twoPasses, twoPasses, twoPasses}, 7, {3, 3}},
    };
    MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    camera.SetupRender(2);
    for (const Case& c : cases)
    {
        std::vector<int> runs;
        std::vector<std::unique_ptr<RunLogRenderer>> renderers;
        VisibleNodes nodes;
        for (size_t i = 0; i < c.materials.size(); ++i)
        {
            renderers.emplace_back(new RunLogRenderer(c.materials[i], runs));
            renderers.back()->staticBatch = c.staticBatch;
            CulledRendererNode node;
            node.renderer = renderers.back().get();
            node.transformInfo.worldAABB = AABB(Vector3f(0, 0, float(i)), Vector3f(0.1f, 0.1f, 0.1f));
            node.transformInfo.invScale = 1.0f;
            nodes.push_back(node);
        }
        DoRenderLoop(*camera.GetRenderLoop(), Camera::kRenderPathVertex, nodes, true, nullptr, "");
        std::sort(runs.begin(), runs.end());
        EXPECT_EQ(c.runs, runs) << c.what;
    }
    EXPECT_FALSE(IsCombinerStateCacheEnabled());
}
