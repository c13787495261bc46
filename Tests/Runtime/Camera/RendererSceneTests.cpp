/*
 * Exercises the renderer scene, whose handles are indices into a packed node array and therefore
 * change when another node is removed. Renderers made through the fixture enter the scene in
 * creation order, and the tests compare node order, handles and bounds after removals, culling and
 * refreshes. Culling passes nodes to Collect, which records them and whose answer decides whether
 * a node counts as seen. While the culling flag is set, additions and removals are held back:
 * EndCameraRender carries out the removals, and a later flush the additions.
 */
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Plane.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // The inside of the box -100..100: left, right, bottom, top, near, far.
    const Plane kBoxPlanes[6] = {
        Plane(1, 0, 0, 100), Plane(-1, 0, 0, 100), Plane(0, 1, 0, 100),
        Plane(0, -1, 0, 100), Plane(0, 0, 1, 100), Plane(0, 0, -1, 100),
    };

    // Passed to Collect as user data: the renderers visited, in order, and the answer to give back
    // for them.
    struct Visits
    {
        std::vector<BaseRenderer*> renderers;
        bool accept = true;
    };

    bool Collect(void* userData, const RendererSceneNode& node, const AABB&)
    {
        Visits& visits = *static_cast<Visits*>(userData);
        // Recorded before the answer is returned, so a refused node is still listed.
        visits.renderers.push_back(node.renderer);
        return visits.accept;
    }

    // Parameters that let every layer through and test against the box. The planes are referenced
    // by pointer, which stays valid because the array is static.
    SceneNodeCullParameters BoxParameters()
    {
        SceneNodeCullParameters p;
        p.planes = kBoxPlanes;
        p.planeCount = 6;
        p.cullingMask = ~0u;
        return p;
    }

    // The renderers in handle order, so that a whole array layout can be compared at once.
    std::vector<BaseRenderer*> NodeRenderers()
    {
        std::vector<BaseRenderer*> out;
        RendererScene& scene = GetRendererScene();
        for (int i = 0; i < scene.GetNodeCount(); ++i)
            out.push_back(scene.GetNode(i).renderer);
        return out;
    }
}

using RendererSceneTest = RendererTest;

TEST_F(RendererSceneTest, RemovingMovesTheLastNodeInAndTellsItsRenderer)
{
    std::vector<TestRenderer*> r;
    for (int i = 0; i < 5; ++i)
        r.push_back(&MakeRenderer(("R" + std::to_string(i)).c_str(), Vector3f(float(i), 0, 0)));
    RendererScene& scene = GetRendererScene();

    // Handle 3 of 0..4 is freed, so the last node, R4, moves into slot 3 and its renderer is told
    // the new handle.
    r[3]->SetEnabled(false);
    ASSERT_EQ(4, scene.GetNodeCount());
    EXPECT_EQ(r[4], CastToRenderer(scene.GetNode(3).renderer));
    EXPECT_EQ(3, r[4]->GetSceneHandle());
    EXPECT_EQ(Vector3f(4, 0, 0), scene.GetNodeBounds(3).GetCenter()) << "bounds move with the node";

    // R4 is now the last node itself, so nothing has to move.
    r[4]->SetEnabled(false);
    EXPECT_EQ((std::vector<BaseRenderer*>{r[0], r[1], r[2]}), NodeRenderers()) << "the last node: the arrays shrink";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, r[size_t(i)]->GetSceneHandle());
}

TEST_F(RendererSceneTest, RemovalsDuringCullingWaitForTheCameraAndGoHighestFirst)
{
    struct Case
    {
        int first;
        int second;
        std::vector<int> remaining;
    };
    // Worked from nodes 0..5. In the first row, removing 4 moves 5 into slot 4, and removing 1
    // then moves 5 on into slot 1. In the second row, 5 just drops off and 4 moves into slot 1.
    // Removing 1 first there would move node 5 into slot 1 and leave handle 5 past the end.
    const Case cases[] = {
        {1, 4, {0, 5, 2, 3}},
        {1, 5, {0, 4, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.second);
        std::vector<TestRenderer*> r;
        for (int i = 0; i < 6; ++i)
            r.push_back(&MakeRenderer(("R" + std::to_string(i)).c_str()));
        RendererScene& scene = GetRendererScene();

        // Set before the renderers are disabled, so their nodes are only marked and keep their
        // slots.
        scene.SetCullingInProgress(true);
        r[size_t(c.first)]->SetEnabled(false);
        r[size_t(c.second)]->SetEnabled(false);
        // MakeRenderer flushes pending updates itself, but a flush during culling must not add a
        // node.
        TestRenderer& late = MakeRenderer("Late");
        EXPECT_EQ(-1, late.GetSceneHandle()) << "no addition while culling";
        EXPECT_TRUE(late.IsPendingSceneUpdate()) << "the request is kept for the next flush";
        scene.SetCullingInProgress(false);
        // Clearing the flag does not carry out the removals; the marked nodes stay until
        // EndCameraRender.
        EXPECT_EQ(6, scene.GetNodeCount());
        EXPECT_EQ(1, scene.GetNode(c.first).pendingRemoval);

        Visits visits;
        SceneNodeCullParameters p = BoxParameters();
        scene.CullNodes(p, &Collect, &visits);
        EXPECT_EQ(4u, visits.renderers.size()) << "nodes pending removal are not visited";
        for (BaseRenderer* v : visits.renderers)
        {
            EXPECT_NE(r[size_t(c.first)], CastToRenderer(v));
            EXPECT_NE(r[size_t(c.second)], CastToRenderer(v));
        }

        scene.EndCameraRender();
        std::vector<BaseRenderer*> expected;
        for (int i : c.remaining)
            expected.push_back(r[size_t(i)]);
        EXPECT_EQ(expected, NodeRenderers());
        for (size_t h = 0; h < expected.size(); ++h)
            EXPECT_EQ(int(h), CastToRenderer(expected[h])->GetSceneHandle());

        Renderer::FlushPendingSceneUpdates();
        // Four nodes are left, so the late renderer is appended at index 4.
        EXPECT_EQ(4, late.GetSceneHandle());

        // The next row counts on handles starting at 0, so the scene is emptied here instead of in
        // TearDown.
        for (int id : made)
            if (Object* o = Object::FindLoadedObject(id))
                DestroyObjectHighLevel(o, true);
        made.clear();
        EXPECT_EQ(0, scene.GetNodeCount());
    }
}

TEST_F(RendererSceneTest, InvalidHandleIsReportedAndChangesNothing)
{
    MakeRenderer("R");
    RendererScene& scene = GetRendererScene();
    // With one node the valid handle is 0. -1 is what a renderer outside the scene holds, and 1 is
    // the first index past the end.
    for (int handle : {-1, 1, 7})
    {
        SCOPED_TRACE(handle);
        // A fresh capture for each handle, so that exactly one report is expected each time.
        ReportCapture capture;
        EXPECT_EQ(nullptr, scene.RemoveRenderer(handle));
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ("Invalid SceneHandle", capture.Reports()[0].message);
        EXPECT_EQ(1, scene.GetNodeCount());
    }
}

TEST_F(RendererSceneTest, VisibilityStateByteAcrossFrames)
{
    TestRenderer& r = MakeRenderer("R");
    Add<VisibilityProbe>(r.GetGameObject());
    RendererScene& scene = GetRendererScene();
    const LODParameters lod;
    SceneNodeCullParameters seen = BoxParameters();
    Visits visits;

    // Frame 1: culled visible, told at once.
    scene.UpdateVisibilityStates();
    scene.CullNodes(seen, &Collect, &visits);
    // CullNodes sets the visible bit but sends no message; NotifyBecameVisible sends it and sets
    // the notified bit.
    EXPECT_EQ(kVisibleThisFrame, scene.GetVisibilityState(0));
    scene.NotifyBecameVisible();
    EXPECT_EQ(kVisibleThisFrame | kBecameVisibleNotified, scene.GetVisibilityState(0));
    EXPECT_EQ(std::vector<std::string>{"R OnBecameVisible"}, VisibilityProbe::Log());
    EXPECT_TRUE(r.IsVisibleInScene());

    // Frame 2: not culled (the camera's mask is 0, so it does not cull at all).
    scene.UpdateVisibilityStates();
    // The roll-over turns "this frame" into "last frame" and drops the notified bit. The renderer
    // was seen last frame, so no message goes out yet.
    EXPECT_EQ(kVisibleLastFrame, scene.GetVisibilityState(0));
    EXPECT_EQ(1u, VisibilityProbe::Log().size());

    // Frame 3: the roll-over tells it.
    scene.UpdateVisibilityStates();
    EXPECT_EQ(0, scene.GetVisibilityState(0));
    EXPECT_EQ((std::vector<std::string>{"R OnBecameVisible", "R OnBecameInvisible"}), VisibilityProbe::Log());
    EXPECT_FALSE(r.IsVisibleInScene());

    // Seen in two frames running: the second is no news.
    scene.Cull(seen, lod, &Collect, &visits);
    scene.UpdateVisibilityStates();
    scene.Cull(seen, lod, &Collect, &visits);
    EXPECT_EQ(kVisibleThisFrame | kVisibleLastFrame, scene.GetVisibilityState(0));
    EXPECT_EQ(3u, VisibilityProbe::Log().size());

    // Seen this frame and the last: the roll-over is no news either.
    scene.UpdateVisibilityStates();
    EXPECT_EQ(3u, VisibilityProbe::Log().size());
    EXPECT_TRUE(r.IsVisibleInScene());

    // A callback that refuses the node leaves it unseen.
    visits.accept = false;
    scene.Cull(seen, lod, &Collect, &visits);
    // The bit left here comes from the roll-over above; the refused cull did not add the one for
    // this frame.
    EXPECT_EQ(kVisibleLastFrame, scene.GetVisibilityState(0));
}

TEST_F(RendererSceneTest, NodeFilters)
{
    // Near at x = 10 on layer 0, far at x = 90 on layer 3, LOD-controlled at x = 20.
    TestRenderer& nearR = MakeRenderer("Near", Vector3f(10, 0, 0));
    // Lies 90 along z, towards the far plane, so a limit of 50 drops it in both the spherical and
    // the planar mode, while a planar limit of 100 keeps it.
    TestRenderer& farR = MakeRenderer("Far", Vector3f(0, 0, 90));
    farR.GetGameObject().SetLayer(3);
    TestRenderer& lodR = MakeRenderer("LOD", Vector3f(20, 0, 0));
    RendererScene& scene = GetRendererScene();
    // The LOD fields are set by hand, without a real group. The index picks an entry of lodMasks,
    // and the node passes if that entry shares a bit with its own mask: 2 & 2 in lodShown passes,
    // 2 & 1 in lodHidden does not.
    scene.GetNode(lodR.GetSceneHandle()).lodGroupIndex = 1;
    scene.GetNode(lodR.GetSceneHandle()).lodMask = 2;

    // Indexed by layer. The cases change just entry 3; the zeros elsewhere mean no limit, which
    // keeps the other two renderers visible.
    float distances[32] = {};
    const UInt8 lodShown[2] = {0, 2};
    const UInt8 lodHidden[2] = {0, 1};
    struct Case
    {
        const char* name;
        UInt32 mask;
        int mode;
        float layer3Distance;
        const UInt8* lodMasks;
        std::vector<BaseRenderer*> expected;
    };
    const Case cases[] = {
        {"all", ~0u, kLayerCullNone, 0, lodShown, {&nearR, &farR, &lodR}},
        {"mask", ~(1u << 3), kLayerCullNone, 0, lodShown, {&nearR, &lodR}},
        {"lod level not chosen", ~0u, kLayerCullNone, 0, lodHidden, {&nearR, &farR}},
        {"spherical 0 never culls", ~0u, kLayerCullSpherical, 0, lodShown, {&nearR, &farR, &lodR}},
        {"spherical radius", ~0u, kLayerCullSpherical, 50, lodShown, {&nearR, &lodR}},
        {"planar at the far distance", ~0u, kLayerCullPlanar, 100, lodShown, {&nearR, &farR, &lodR}},
        {"planar nearer", ~0u, kLayerCullPlanar, 50, lodShown, {&nearR, &lodR}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneNodeCullParameters p = BoxParameters();
        p.cullingMask = c.mask;
        p.layerCullMode = c.mode;
        distances[3] = c.layer3Distance;
        p.layerCullDistances = distances;
        p.lodMasks = c.lodMasks;
        Visits visits;
        scene.CullNodes(p, &Collect, &visits);
        std::vector<BaseRenderer*> expected = c.expected;
        EXPECT_EQ(expected, visits.renderers);
    }
}

TEST_F(RendererSceneTest, EmptySceneCallsNoCallbackAndFrustumDecides)
{
    RendererScene& scene = GetRendererScene();
    Visits visits;
    SceneNodeCullParameters p = BoxParameters();
    scene.CullNodes(p, &Collect, &visits);
    EXPECT_TRUE(visits.renderers.empty());

    TestRenderer& inside = MakeRenderer("In", Vector3f(0, 0, 0));
    // At y = 150 it lies beyond the top plane at 100. The same Visits is reused, which works
    // because the first cull left it empty.
    MakeRenderer("Out", Vector3f(0, 150, 0));
    scene.CullNodes(p, &Collect, &visits);
    EXPECT_EQ(std::vector<BaseRenderer*>{&inside}, visits.renderers);
}

TEST_F(RendererSceneTest, DirtyBoundsAreListedOnceAndFollowAMovedNode)
{
    TestRenderer& a = MakeRenderer("A");
    TestRenderer& b = MakeRenderer("B");
    RendererScene& scene = GetRendererScene();
    b.SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(3, 3, 3)));
    b.BoundsChanged();
    EXPECT_EQ(std::vector<int>{1}, scene.GetDirtyHandles());

    // B moves from slot 1 to slot 0 while dirty, so its new handle is appended. The old entry 1
    // now lies past the end, and the refresh has to skip it.
    a.SetEnabled(false);
    ASSERT_EQ(0, b.GetSceneHandle());
    EXPECT_EQ((std::vector<int>{1, 0}), scene.GetDirtyHandles());
    scene.UpdateDirtyBounds();
    EXPECT_EQ(Vector3f(3, 3, 3), scene.GetNodeBounds(0).GetExtent());
    EXPECT_TRUE(scene.GetDirtyHandles().empty());
}

// A dirty list longer than the refresh looks ahead, holding nodes whose renderers were
// destroyed during culling and handles past the end after removals: every live node gets its
// renderer's world box, and only live renderers are read.
TEST_F(RendererSceneTest, ALongDirtyListRefreshesTheLiveNodesOnly)
{
    const int kCount = 24;
    std::vector<TestRenderer*> r;
    for (int i = 0; i < kCount; ++i)
        r.push_back(&MakeRenderer(("R" + std::to_string(i)).c_str(), Vector3f(float(i), 0, 0)));
    RendererScene& scene = GetRendererScene();
    // Moving a transform only lists the node as dirty, so the list holds all 24 handles before the
    // first refresh.
    for (TestRenderer* renderer : r)
        renderer->GetGameObject().QueryComponent<Transform>()->SetPosition(renderer->GetTransform().GetPosition() + Vector3f(0, 10, 0));
    ASSERT_EQ(size_t(kCount), scene.GetDirtyHandles().size());

    // The last two leave at once: their handles in the list now lie past the end.
    r[kCount - 1]->SetEnabled(false);
    r[kCount - 2]->SetEnabled(false);
    // Two are destroyed while a camera culls: their nodes wait, holding freed renderers.
    scene.SetCullingInProgress(true);
    const int destroyed[] = {3, 10};
    for (int i : destroyed)
    {
        DestroyObjectHighLevel(&r[size_t(i)]->GetGameObject(), true);
        // The renderer is gone, and the null marks its slot as one the loop below must not read
        // through.
        r[size_t(i)] = nullptr;
    }
    // Runs before EndCameraRender on purpose, while nodes 3 and 10 are still waiting in the array.
    scene.UpdateDirtyBounds();
    EXPECT_TRUE(scene.GetDirtyHandles().empty());
    // The two disabled renderers were last in the array, so no node moved and handle i still
    // belongs to r[i].
    for (int i = 0; i < kCount - 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, scene.GetNode(i).boundsDirty);
        if (r[size_t(i)] == nullptr)
        {
            EXPECT_EQ(1, scene.GetNode(i).pendingRemoval);
            continue;
        }
        ASSERT_EQ(i, r[size_t(i)]->GetSceneHandle());
        EXPECT_FALSE(r[size_t(i)]->IsTransformDirty());
        EXPECT_EQ(Vector3f(float(i), 10, 0), scene.GetNodeBounds(i).GetCenter());
        const AABB& own = r[size_t(i)]->GetWorldAABB();
        // The scene's box must be a plain copy of the renderer's: a box computed separately could
        // differ in the last bits.
        EXPECT_EQ(0, std::memcmp(&own, &scene.GetNodeBounds(i), sizeof(AABB))) << "the renderer's box, bit for bit";
    }
    scene.SetCullingInProgress(false);
    scene.EndCameraRender();
    // 24 less the two disabled and the two destroyed.
    EXPECT_EQ(kCount - 4, scene.GetNodeCount());
}

TEST_F(RendererSceneTest, RenderersOutliveTheSceneWithoutAHandle)
{
    TestRenderer& r = MakeRenderer("R");
    ASSERT_EQ(0, r.GetSceneHandle());
    DestroyRendererScene();
    // The old scene resets the handle as it goes. A leftover 0 would make the disable below ask
    // the new, empty scene for a removal, which it reports as an invalid handle.
    EXPECT_EQ(-1, r.GetSceneHandle());
    // TearDown reads the scene, so one has to exist again by the end of the test.
    CreateRendererScene();
    ReportCapture capture;
    r.SetEnabled(false);
    EXPECT_EQ(0u, capture.Count()) << "no stale handle reaches the new scene";
}
