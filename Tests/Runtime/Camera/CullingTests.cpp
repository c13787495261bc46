#include <algorithm>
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
