#include <gtest/gtest.h>

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"

using Vireo::Material;

namespace
{
// Subshader 0 matches "RenderType" "Other" and draws blue, subshader 1 matches "Opaque" and
// draws green from the transparent queue.
const char* kReplacement = R"(Shader "Test/Replacement" {
SubShader { Tags { "RenderType" = "Other" } Pass { Lighting Off Color (0,0,1,1) } }
SubShader { Tags { "RenderType" = "Opaque" "Queue" = "Transparent" } Pass { Lighting Off Color (0,1,0,1) } }
})";

class ReplacementShaderTest : public CameraSceneTest
{
protected:
    // Three red quads side by side: tagged "Opaque", tagged "Odd" (no replacement subshader),
    // and untagged.
    void MakeThreeQuads()
    {
        const char* tags[3] = {"\"RenderType\" = \"Opaque\"", "\"RenderType\" = \"Odd\"", ""};
        const float x[4] = {-1.0f, -0.34f, 0.34f, 1.0f};
        for (int i = 0; i < 3; ++i)
        {
            Material* m = MakeMaterial(MakeShader(ColorShaderText("Test/Red" + std::to_string(i), tags[i])));
            m->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
            m_Materials[i] = m;
            MakeQuad(*m, x[i], -1, x[i + 1], 1, 0);
        }
    }
    Material* m_Materials[3] = {};
};
}  // namespace

// With the tag, only the slot whose tag value has a replacement subshader is drawn, with that
// subshader; with no tag every slot draws with subshader 0. Without a replacement the quads
// keep their own shaders.
TEST_F(ReplacementShaderTest, CameraRendersWithTheReplacementSubShaderOfTheTagValue)
{
    MakeThreeQuads();
    Shader* replacement = MakeShader(kReplacement);
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    struct Case
    {
        const char* tag;
        int expected[3][3];
    } cases[] = {
        {"RenderType", {{0, 255, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"", {{0, 0, 255}, {0, 0, 255}, {0, 0, 255}}},
    };
    const int columns[3] = {10, 32, 54};
    for (const Case& c : cases)
    {
        RenderCamera(camera, replacement, c.tag);
        for (int i = 0; i < 3; ++i)
            ExpectPixelWithin(c.expected[i][0], c.expected[i][1], c.expected[i][2], ReadPixel(columns[i], 32), 2,
                              (std::string("tag '") + c.tag + "' quad " + std::to_string(i)).c_str());
    }

    // The camera's own replacement shader stands in when none is passed.
    camera.SetReplacementShader(replacement, "RenderType");
    RenderCamera(camera);
    ExpectPixelWithin(0, 255, 0, ReadPixel(10, 32), 2, "camera's replacement");
    ExpectPixelWithin(0, 0, 0, ReadPixel(54, 32), 2, "camera's replacement, untagged");
    camera.SetReplacementShader(nullptr, "");
    RenderCamera(camera);
    for (int column : columns)
        ExpectPixelWithin(255, 0, 0, ReadPixel(column, 32), 2, "own shaders");
}

// Under a replacement the queue is the replacement subshader's, unless the material's queue was
// set explicitly; the record carries the replacement shader and its subshader.
TEST_F(ReplacementShaderTest, RecordsTakeTheReplacementQueueUnlessTheMaterialSetsOne)
{
    MakeThreeQuads();
    Shader* replacement = MakeShader(kReplacement);
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    camera.StandaloneCull();
    RenderLoop& loop = *camera.GetRenderLoop();
    struct Case
    {
        int customQueue;  // -1: none
        size_t opaque, transparent;
        int queue;
    } cases[] = {{-1, 0, 1, 3000}, {1500, 1, 0, 1500}};
    for (const Case& c : cases)
    {
        if (c.customQueue >= 0)
            m_Materials[0]->SetCustomRenderQueue(c.customQueue);
        loop.PrepareForCamera(false, true);
        loop.replacementShader = replacement;
        loop.replacementTag = "RenderType";
        BuildRenderObjects(loop, camera.GetVisibleNodes());
        ASSERT_EQ(c.opaque, loop.opaqueObjects.size()) << c.customQueue;
        ASSERT_EQ(c.transparent, loop.transparentObjects.size()) << c.customQueue;
        const RenderObjectRecord& r = c.opaque ? loop.opaqueObjects[0] : loop.transparentObjects[0];
        EXPECT_EQ(c.queue, r.queue);
        EXPECT_EQ(replacement, r.shader);
        EXPECT_EQ(1, r.subshaderIndex);
        EXPECT_EQ(m_Materials[0], r.material);
    }
    loop.replacementShader = nullptr;
    loop.replacementTag.clear();
}

// The light-weight path draws the scene's nodes with the replacement shader and no camera
// frame; its records sort by subshader first and nearer first within one.
TEST_F(ReplacementShaderTest, SceneReplacementDrawsMatchedNodesInSubShaderOrder)
{
    MakeThreeQuads();
    Shader* replacement = MakeShader(kReplacement);
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    camera.StandaloneCull();
    Clear(0, 0, 0);
    camera.SetupRender(2);
    GetRenderManager().SetCurrentCamera(&camera);
    RenderSceneShaderReplacement(camera.GetVisibleNodes(), replacement, "RenderType");
    ExpectPixelWithin(0, 255, 0, ReadPixel(10, 32), 2, "matched");
    ExpectPixelWithin(0, 0, 0, ReadPixel(32, 32), 2, "no subshader for the value");
    ExpectPixelWithin(0, 0, 0, ReadPixel(54, 32), 2, "untagged");

    auto record = [](int subShader, float distance) {
        return ReplacementObjectRecord{distance, subShader, nullptr, nullptr, nullptr, 0};
    };
    struct Case
    {
        ReplacementObjectRecord a, b;
        bool aFirst;
    } cases[] = {
        {record(0, -100.0f), record(1, -1.0f), true},
        {record(1, -1.0f), record(0, -100.0f), false},
        {record(0, -1.0f), record(0, -5.0f), true},
        {record(0, -5.0f), record(0, -1.0f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.aFirst, ReplacementObjectLess(c.a, c.b)) << c.a.subshaderIndex << " " << c.a.sortDistance;
}

#include <limits>

namespace
{
// A renderer of one slot that counts its draws; no Renderer component, as its type says.
class CountingRenderer : public BaseRenderer
{
public:
    explicit CountingRenderer(Material* material) : BaseRenderer(kRendererIntermediate), m_Material(material) {}
    void Render(int, const VertexChannelMap&) override { ++draws; }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int) const override { return PPtr<Material>(m_Material); }
    int draws = 0;

private:
    Material* m_Material;
};

CulledRendererNode NodeOf(BaseRenderer& renderer, float invScale)
{
    CulledRendererNode node;
    node.renderer = &renderer;
    node.transformInfo.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    node.transformInfo.invScale = invScale;
    node.transformInfo.worldMatrix.SetIdentity();
    return node;
}
}  // namespace

// Every pass of the matched subshader draws. A zero-scale renderer is drawn from the culled
// nodes but never from a render-object list, which leaves it out.
TEST_F(ReplacementShaderTest, ZeroScaleNodesDrawOnlyOnTheSceneReplacementPath)
{
    Material* tagged = MakeMaterial(MakeShader(ColorShaderText("Test/Tagged", "\"RenderType\" = \"Opaque\"")));
    Shader* twoPasses = MakeShader(
        "Shader \"Test/TwoPasses\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Color (1,0,0,1) } "
        "Pass { Color (0,1,0,1) } } }");
    CountingRenderer normal(tagged), flat(tagged);
    VisibleNodes nodes;
    nodes.push_back(NodeOf(normal, 1.0f));
    nodes.push_back(NodeOf(flat, std::numeric_limits<float>::infinity()));
    Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    GetRenderManager().SetCurrentCamera(&camera);
    camera.SetupRender(2);

    RenderSceneShaderReplacement(nodes, twoPasses, "RenderType");
    EXPECT_EQ(2, normal.draws);
    EXPECT_EQ(2, flat.draws);

    RenderLoop& loop = *camera.GetRenderLoop();
    loop.PrepareForCamera(false, false);
    BuildRenderObjects(loop, nodes);
    RenderObjectsShaderReplacement(loop.opaqueObjects, twoPasses, "RenderType");
    EXPECT_EQ(4, normal.draws);
    EXPECT_EQ(2, flat.draws);
}
