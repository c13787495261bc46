#include <random>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"

namespace
{
    // The inside of the box -20..20 on every axis.
    const Plane kBoxPlanes[6] = {
        Plane(1, 0, 0, 20), Plane(-1, 0, 0, 20), Plane(0, 1, 0, 20),
        Plane(0, -1, 0, 20), Plane(0, 0, 1, 20), Plane(0, 0, -1, 20),
    };

    bool Collect(void* userData, const RendererSceneNode& node, const AABB&)
    {
        static_cast<std::vector<BaseRenderer*>*>(userData)->push_back(node.renderer);
        return false;
    }

    // Every record against its node and the node's renderer. The bounds only once the dirty
    // ones were refreshed: until then a record keeps the box of the last refresh, as the node
    // did before the records.
    void ExpectRecordsMatchNodes(bool boundsRefreshed)
    {
        RendererScene& scene = GetRendererScene();
        for (int h = 0; h < scene.GetNodeCount(); ++h)
        {
            SCOPED_TRACE("handle " + std::to_string(h));
            const RendererSceneNode& node = scene.GetNode(h);
            const RendererCullRecord& record = scene.GetCullRecord(h);
            const int layer = node.layer & 31;
            EXPECT_EQ(layer, int(record.layer));
            EXPECT_EQ(UInt32(1) << layer, record.layerBit);
            const bool live = node.renderer != nullptr && !node.pendingRemoval;
            EXPECT_EQ(live, (record.flags & kCullRecordLive) != 0);
            // A node waiting for its removal may hold a renderer that is already destroyed.
            if (!live)
                continue;
            Renderer& renderer = *CastToRenderer(node.renderer);
            EXPECT_EQ(h, renderer.GetSceneHandle());
            EXPECT_EQ(renderer.GetLayer(), node.layer);
            EXPECT_EQ(renderer.GetCastShadows(), (record.flags & kCullRecordCastShadows) != 0);
            EXPECT_EQ(renderer.HasLightmapIndex(), (record.flags & kCullRecordLightmapped) != 0);
            if (boundsRefreshed)
            {
                const AABB& world = renderer.GetWorldAABB();
                EXPECT_EQ(world.GetCenter(), record.bounds.GetCenter());
                EXPECT_EQ(world.GetExtent(), record.bounds.GetExtent());
            }
        }
    }
}

using RendererCullRecordTest = RendererTest;

// Moves, enables, disables, re-layers, destroys (also while a camera culls), switches shadows
// and lightmaps and reads saved settings back, in a random order from a fixed seed; after
// every step the packed records agree with the nodes and their renderers, and a caster-style
// cull through the records visits what a test of the renderers themselves accepts.
TEST_F(RendererCullRecordTest, RecordsFollowTheirNodesThroughRandomChanges)
{
    const int kRenderers = 24;
    const int kSteps = 600;
    std::mt19937 random(104729);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto position = [&]() { return Vector3f(float(pick(61) - 30), float(pick(61) - 30), float(pick(61) - 30)); };

    std::vector<TestRenderer*> renderers;
    int serial = 0;
    auto makeOne = [&]() {
        TestRenderer& r = MakeRenderer(("R" + std::to_string(serial++)).c_str(), position());
        r.SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f + float(pick(4)), 1, 1)));
        return &r;
    };
    for (int i = 0; i < kRenderers; ++i)
        renderers.push_back(makeOne());
    RendererScene& scene = GetRendererScene();
    bool culling = false;

    for (int step = 0; step < kSteps; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        const int which = pick(kRenderers);
        TestRenderer& r = *renderers[size_t(which)];
        switch (pick(9))
        {
        case 0:
            r.GetGameObject().QueryComponent<Transform>()->SetPosition(position());
            break;
        case 1:
            r.SetEnabled(true);
            break;
        case 2:
            r.SetEnabled(false);
            break;
        case 3:
            r.GetGameObject().SetLayer(pick(32));
            break;
        case 4:
            // Destroyed, also while a camera culls (its node waits for the camera's end).
            DestroyObjectHighLevel(&r.GetGameObject(), true);
            renderers[size_t(which)] = makeOne();
            break;
        case 5:
            r.SetCastShadows(!r.GetCastShadows());
            break;
        case 6:
            r.SetLightmapIndex(pick(3) == 0 ? -1 : pick(20));
            break;
        case 7:
        {
            // Settings read back from saved bytes reach the record without a setter.
            const bool cast = r.GetCastShadows();
            const int lightmap = r.GetLightmapIndex();
            r.SetCastShadows(!cast);
            r.SetLightmapIndex(lightmap == -1 ? 5 : -1);
            const std::vector<UInt8> saved = WriteObject(r);
            r.SetCastShadows(cast);
            r.SetLightmapIndex(lightmap);
            ASSERT_TRUE(ReadObject(r, saved));
            EXPECT_EQ(!cast, r.GetCastShadows());
            break;
        }
        case 8:
            // A camera starts or ends its culling: removals wait for its end.
            culling = !culling;
            scene.SetCullingInProgress(culling);
            if (!culling)
                scene.EndCameraRender();
            break;
        }
        ExpectRecordsMatchNodes(false);
        Renderer::FlushPendingSceneUpdates();
        scene.UpdateDirtyBounds();
        ExpectRecordsMatchNodes(true);

        const UInt32 mask = UInt32(random());
        const bool excludeLightmapped = pick(2) == 0;
        std::vector<BaseRenderer*> expected;
        for (int h = 0; h < scene.GetNodeCount(); ++h)
        {
            const RendererSceneNode& node = scene.GetNode(h);
            if (node.renderer == nullptr || node.pendingRemoval)
                continue;
            Renderer& renderer = *CastToRenderer(node.renderer);
            if ((mask & (UInt32(1) << renderer.GetLayer())) != 0 && renderer.GetCastShadows() &&
                !(excludeLightmapped && renderer.HasLightmapIndex()) &&
                IntersectAABBPlanes(renderer.GetWorldAABB(), kBoxPlanes, 6))
                expected.push_back(&renderer);
        }
        SceneNodeCullParameters p;
        p.planes = kBoxPlanes;
        p.planeCount = 6;
        p.cullingMask = mask;
        p.requiredFlags = kCullRecordCastShadows;
        p.refusedFlags = excludeLightmapped ? kCullRecordLightmapped : 0;
        std::vector<BaseRenderer*> visited;
        scene.CullNodes(p, &Collect, &visited);
        EXPECT_EQ(expected, visited);
        if (HasFailure())
            return;
    }
    if (culling)
        scene.SetCullingInProgress(false);
}

// The box test over records reads each record's box and nothing past it: the same answers as
// over a plain array of the boxes.
TEST(RendererCullRecordBoxTest, StridedBoxCullAnswersAsThePackedOne)
{
    std::mt19937 random(7);
    std::vector<RendererCullRecord> records(37);
    std::vector<AABB> boxes;
    for (RendererCullRecord& record : records)
    {
        const float c[3] = {float(int(random() % 81) - 40), float(int(random() % 81) - 40), float(int(random() % 81) - 40)};
        record.bounds = AABB(Vector3f(c[0], c[1], c[2]), Vector3f(float(random() % 5), 1, 2));
        // Garbage past the box must not matter.
        record.layerBit = 0xFFFFFFFFu;
        record.layer = 0xFF;
        record.flags = 0xFF;
        record.unused = 0xFFFF;
        boxes.push_back(record.bounds);
    }
    for (int count : {0, 3, 4, 7, 8, 9, 37})
    {
        SCOPED_TRACE(count);
        std::vector<int> packed(size_t(count) + 8), strided(size_t(count) + 8);
        const int a = CullAABBsByPlanes(boxes.data(), count, kBoxPlanes, 6, packed.data());
        const int b = CullAABBsByPlanes(&records[0].bounds, sizeof(RendererCullRecord), count, kBoxPlanes, 6, strided.data());
        ASSERT_EQ(a, b);
        packed.resize(size_t(a));
        strided.resize(size_t(b));
        EXPECT_EQ(packed, strided);
    }
}
