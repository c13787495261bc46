#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    std::vector<std::string> VisibleNames(const Camera& camera)
    {
        std::vector<std::string> out;
        for (const CulledRendererNode& node : camera.GetVisibleNodes())
            out.push_back(CastToRenderer(node.renderer)->GetGameObject().GetName());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Looks along +z from the origin: 90 degrees, near 1, far 100, a square window, so at
    // distance z the view spans -z..z in x and y.
    Camera& SetUpCamera(Camera& camera)
    {
        camera.SetFieldOfView(90.0f);
        camera.SetNear(1.0f);
        camera.SetFar(100.0f);
        return camera;
    }
}

TEST_F(CameraTest, CullingTableAgainstOneCamera)
{
    struct Case
    {
        const char* name;
        Vector3f position;
        int layer;
        Vector3f scale;
        bool visible;
    };
    const Vector3f one(1, 1, 1);
    const Case cases[] = {
        {"inside", Vector3f(0, 0, 10), 0, one, true},
        {"left of the left plane", Vector3f(-20, 0, 10), 0, one, false},
        {"right of the right plane", Vector3f(20, 0, 10), 0, one, false},
        {"below the bottom plane", Vector3f(0, -20, 10), 0, one, false},
        {"above the top plane", Vector3f(0, 20, 10), 0, one, false},
        {"behind the near plane", Vector3f(0, 0, -5), 0, one, false},
        {"beyond the far plane", Vector3f(0, 0, 150), 0, one, false},
        {"straddling the far plane", Vector3f(0, 0, 100.5f), 0, one, true},
        {"straddling the left plane", Vector3f(-10.5f, 0, 10), 0, one, true},
        {"layer outside the culling mask", Vector3f(0, 0, 10), 5, one, false},
        {"layer distance 30, at 20", Vector3f(0, 0, 20), 6, one, true},
        {"layer distance 30, at 50", Vector3f(0, 0, 50), 6, one, false},
        {"zero scale inside", Vector3f(0, 0, 10), 0, Vector3f(0, 0, 0), true},
        {"zero scale behind", Vector3f(0, 0, -10), 0, Vector3f(0, 0, 0), false},
    };
    for (const Case& c : cases)
        MakeRenderer(c.name, c.position, c.layer, c.scale);
    // Removal requested while culling runs: the node stays until the camera ends, unculled.
    TestRenderer& pending = MakeRenderer("pending removal", Vector3f(0, 0, 10));
    GetRendererScene().SetCullingInProgress(true);
    pending.SetEnabled(false);
    GetRendererScene().SetCullingInProgress(false);
    ASSERT_EQ(1, GetRendererScene().GetNode(GetRendererScene().GetNodeCount() - 1).pendingRemoval);

    Camera& camera = SetUpCamera(MakeCamera("cam"));
    camera.SetCullingMask(~(1u << 5));
    float distances[kNumLayers] = {};
    distances[6] = 30.0f;
    camera.SetLayerCullDistances(distances);
    camera.StandaloneCull();

    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.visible)
            expected.push_back(c.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, VisibleNames(camera));
    for (const CulledRendererNode& node : camera.GetVisibleNodes())
        EXPECT_EQ(kLODFadeOff, node.lodFade);

    camera.SetCullingMask(0);
    camera.StandaloneCull();
    EXPECT_TRUE(camera.GetVisibleNodes().empty()) << "a culling mask of 0 culls nothing in";
}

// Enough renderers for every width of the batch plane test (eight, four, then one at a
// time), in and out of view next to each other, and the scene edited between culls: moves
// across the planes, a layer leaving the mask, a renderer disabled (the last node takes its
// slot), one destroyed, new ones, and the disabled one back. Each list holds exactly the
// renderers in view and in the mask, in the scene's node order, and each of them was told it
// became visible.
TEST_F(CameraTest, VisibleListFollowsTheSceneEditedBetweenCulls)
{
    struct Entry
    {
        TestRenderer* renderer;
        Vector3f position;
        int layer;
    };
    std::vector<Entry> entries;
    Camera& camera = SetUpCamera(MakeCamera("cam"));
    camera.SetCullingMask(~(1u << 5));
    // Unit half-size boxes, all at least half a unit clear of the planes: in view when
    // 0 <= z <= 101 and |x|, |y| <= z + 2 (the far plane is straddled at z = 100.5).
    auto inView = [](const Entry& e) {
        const Vector3f& p = e.position;
        return e.layer != 5 && p.z >= 0.0f && p.z <= 101.0f && std::fabs(p.x) <= p.z + 2.0f && std::fabs(p.y) <= p.z + 2.0f;
    };
    auto add = [&](const Vector3f& position) {
        const std::string name = "r" + std::to_string(entries.size());
        entries.push_back({&MakeRenderer(name.c_str(), position), position, 0});
    };
    auto move = [&](size_t index, const Vector3f& position) {
        entries[index].renderer->GetGameObject().QueryComponent<Transform>()->SetPosition(position);
        entries[index].position = position;
    };
    auto check = [&](const char* step) {
        std::vector<std::pair<int, TestRenderer*>> expected;
        for (const Entry& e : entries)
            if (e.renderer != nullptr && e.renderer->GetEnabled() && inView(e))
                expected.push_back({e.renderer->GetSceneHandle(), e.renderer});
        std::sort(expected.begin(), expected.end());
        camera.StandaloneCull();
        std::vector<const BaseRenderer*> want, got;
        for (const auto& e : expected)
            want.push_back(e.second);
        for (const CulledRendererNode& node : camera.GetVisibleNodes())
            got.push_back(node.renderer);
        EXPECT_EQ(want, got) << step;
        // Every node seen for the first time, in whichever block of the state array, was told.
        for (const auto& e : expected)
            EXPECT_TRUE(e.second->IsVisibleInScene()) << step << ": " << e.second->GetGameObject().GetName();
    };

    const float xs[] = {0.0f, 14.0f, -5.0f, -30.0f, 8.5f, 40.0f, 3.0f};
    const float zs[] = {10.0f, 100.5f, 50.0f, 150.0f, 30.0f, -6.0f};
    for (int i = 0; i < 37; ++i)
        add(Vector3f(xs[i % 7], i % 3 == 0 ? 0.0f : -4.0f, zs[i % 6]));
    check("as made");

    move(0, Vector3f(0, 0, 140));   // out beyond the far plane
    move(3, Vector3f(-30, 0, 60));  // in across the left plane
    move(17, Vector3f(0, 0, 102));  // out, just past the far plane
    move(20, Vector3f(0, 60, 40));  // out above the top plane
    entries[8].renderer->GetGameObject().SetLayer(5);
    entries[8].layer = 5;
    entries[12].renderer->SetEnabled(false);
    Destroy(entries[30].renderer->GetGameObject());
    entries[30].renderer = nullptr;
    add(Vector3f(1, 1, 20));
    add(Vector3f(200, 0, 20));
    Renderer::FlushPendingSceneUpdates();
    check("after the edits");

    entries[12].renderer->SetEnabled(true);
    entries[8].renderer->GetGameObject().SetLayer(0);
    entries[8].layer = 0;
    move(0, Vector3f(0, 0, 99.5f));
    Renderer::FlushPendingSceneUpdates();
    check("after undoing some");
}

TEST_F(CameraTest, SphericalLayerDistancesAreRadiiAroundTheCamera)
{
    MakeRenderer("near enough", Vector3f(20, 0, 20), 7);
    MakeRenderer("too far", Vector3f(25, 0, 25), 7);
    MakeRenderer("no limit", Vector3f(0, 0, 90), 0);
    Camera& camera = SetUpCamera(MakeCamera("cam"));
    float distances[kNumLayers] = {};
    distances[7] = 30.0f;
    camera.SetLayerCullDistances(distances);
    camera.SetLayerCullSpherical(true);
    camera.StandaloneCull();
    EXPECT_EQ(std::vector<std::string>({"near enough", "no limit"}), VisibleNames(camera));
}

TEST_F(CameraTest, LODGroupSelectsByCameraDistance)
{
    TestRenderer& detailed = MakeRenderer("level 0", Vector3f(0, 0, 0));
    LODGroup* group = static_cast<LODGroup*>(AddComponent(detailed.GetGameObject(), ClassID_LODGroup));
    ASSERT_NE(nullptr, group);
    LODGroup::LODArray lods;
    const float heights[3] = {0.6f, 0.3f, 0.1f};
    for (int i = 0; i < 3; ++i)
        lods.push_back(LOD(heights[i]));
    LODRenderer entry;
    entry.renderer = &detailed;
    lods[0].renderers.push_back(entry);
    group->SetLODs(lods);

    Camera& camera = MakeCamera("cam", Vector3f(0, 0, -1));
    camera.SetFieldOfView(60.0f);
    camera.SetNear(0.1f);
    camera.StandaloneCull();
    EXPECT_EQ(std::vector<std::string>({"level 0"}), VisibleNames(camera)) << "distance 1";
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -9));
    camera.StandaloneCull();
    EXPECT_TRUE(VisibleNames(camera).empty()) << "distance 9: beyond the last level";
}

TEST_F(CameraTest, RendererMovedInOnWillRenderObjectIsListedAtItsNewMatrix)
{
    TestRenderer& mover = MakeRenderer("mover", Vector3f(0, 0, 10));
    AddComponent(mover.GetGameObject(), ClassID_WillRenderProbe);
    MakeRenderer("still", Vector3f(1, 0, 10));
    WillRenderProbe::Action() = [](GameObject& go) { go.QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 12)); };
    Camera& camera = SetUpCamera(MakeCamera("cam"));
    camera.StandaloneCull();
    EXPECT_EQ(1, WillRenderProbe::Calls()) << "only the renderer with the handler is told";
    ASSERT_EQ(2u, camera.GetVisibleNodes().size());
    for (const CulledRendererNode& node : camera.GetVisibleNodes())
    {
        const Vector3f p = node.transformInfo.worldMatrix.GetPosition();
        if (node.renderer == &mover)
        {
            EXPECT_EQ(Vector3f(3, 0, 12), p);
            EXPECT_EQ(Vector3f(3, 0, 12), node.transformInfo.worldAABB.GetCenter());
        }
        else
            EXPECT_EQ(Vector3f(1, 0, 10), p);
    }
}

TEST_F(CameraTest, DestroyInOnWillRenderObjectLeavesNoDanglingRenderer)
{
    TestRenderer& watcher = MakeRenderer("watcher", Vector3f(0, 0, 10));
    AddComponent(watcher.GetGameObject(), ClassID_WillRenderProbe);
    TestRenderer& victim = MakeRenderer("victim", Vector3f(1, 0, 10));
    const int victimID = victim.GetInstanceID();
    static int sVictimObject = 0;
    sVictimObject = victim.GetGameObject().GetInstanceID();
    WillRenderProbe::Action() = [](GameObject&) {
        if (Object* o = Object::FindLoadedObject(sVictimObject))
            DestroyObjectHighLevel(o);
    };
    Camera& camera = SetUpCamera(MakeCamera("cam"));

    // Inside the camera pass the victim lives on until the pass ends.
    static bool sAliveWhileRendering = false;
    static int sVictimRenderer = 0;
    sVictimRenderer = victimID;
    SetCameraRenderFunction([](Camera& c, int, Shader*, const std::string&) {
        sAliveWhileRendering = c.GetVisibleNodes().size() == 2 && Object::FindLoadedObject(sVictimRenderer) != nullptr;
    });
    GetRenderManager().RenderCameras();
    EXPECT_TRUE(sAliveWhileRendering);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(sVictimObject));

    // A cull outside a pass destroys at its end and drops the destroyed renderer.
    TestRenderer& second = MakeRenderer("second victim", Vector3f(2, 0, 10));
    sVictimObject = second.GetGameObject().GetInstanceID();
    camera.StandaloneCull();
    EXPECT_EQ(nullptr, Object::FindLoadedObject(sVictimObject));
    EXPECT_EQ(std::vector<std::string>({"watcher"}), VisibleNames(camera));
}

TEST_F(CameraTest, RecursiveCullingWithTheSameCameraIsRefused)
{
    TestRenderer& watcher = MakeRenderer("watcher", Vector3f(0, 0, 10));
    AddComponent(watcher.GetGameObject(), ClassID_WillRenderProbe);
    Camera& camera = SetUpCamera(MakeCamera("cam"));
    static Camera* sCamera = nullptr;
    sCamera = &camera;
    WillRenderProbe::Action() = [](GameObject&) { sCamera->Cull(false); };
    ReportCapture capture;
    camera.StandaloneCull();
    EXPECT_EQ(1, capture.Count("Recursive culling with the same camera is not possible"));
    EXPECT_EQ(0, capture.CountOfType(LogType_Error) - 1) << "nothing else is reported";
    EXPECT_EQ(std::vector<std::string>({"watcher"}), VisibleNames(camera)) << "the outer cull's list survives";
}
