/*
 * Covers level-of-detail selection from the arithmetic up to culling. The LODGroupManagerTest
 * cases drive a manager of their own with bare rows and check masks, distances and fades for a
 * camera. The LODGroupTest cases use real groups and renderers, where a group owns a row in the
 * shared manager and copies its row index and level mask into the scene nodes of its renderers. A
 * cull then compares a node's mask with the mask chosen for its row, so most checks look at
 * whether row, group and nodes still agree after a change.
 */
#include <cmath>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Plane.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // A level reaches as far as size divided by height, so size 1 gives 1 / 0.6 = 1.667, then
    // 3.333 and 10. MakeLODs indexes this by level, so it can take three levels at most.
    const float kHeights[3] = {0.6f, 0.3f, 0.1f};

    LODParameters PerspectiveAt(float distance)
    {
        // On the z axis, so for a group at the origin the measured distance is 1.1547 times the
        // argument: 1 measures 1.155, 2 measures 2.309 and 9 measures 10.39.
        LODParameters p;
        p.position = Vector3f(0, 0, distance);
        p.fieldOfView = 60.0f;
        return p;
    }

    LODGroup::LODArray MakeLODs(const std::vector<std::vector<Renderer*> >& levels)
    {
        LODGroup::LODArray lods;
        for (size_t i = 0; i < levels.size(); ++i)
        {
            LOD lod(kHeights[i]);
            for (Renderer* r : levels[i])
            {
                LODRenderer entry;
                entry.renderer = r;
                lod.renderers.push_back(entry);
            }
            lods.push_back(lod);
        }
        return lods;
    }

    // Camera distance for a measured distance d in a 60-degree camera: d / (2 tan 30).
    const float kScreenFactor60 = 1.1547005f;
}

TEST(LODGroupManagerTest, SelectsTheLevelAndFadeForACamera)
{
    struct Case
    {
        const char* name;
        LODParameters camera;
        float transition;
        float bias;
        int maximumLevel;
        // Bit i stands for level i: 1 is level 0, 2 is level 1, 3 is both during a cross-fade, and
        // 0 means nothing is drawn.
        UInt8 mask;
        float fade;
    };
    LODParameters ortho;
    ortho.isOrthographic = true;
    // An orthographic camera measures twice its size whatever its distance. Sizes 0.5, 1 and 6
    // give 1, 2 and 12, which fall in level 0, in level 1 and beyond the limit of 10.
    const auto orthoSized = [&](float size) {
        LODParameters p = ortho;
        p.orthoSize = size;
        return p;
    };
    // Without bias, distance 1.5 would measure 1.732 and pass the first limit of 1.667; bias 2
    // makes it 0.866, back in level 0. In the cross-fade case the measure is 1.6 and the band is
    // 0.1515 deep, so the fade is (1.6667 - 1.6) / 0.1515 = 0.44. Distance 1 measures 1.155, short
    // of the band's start at 1.515.
    const Case cases[] = {
        {"distance 1: level 0", PerspectiveAt(1), 0, 1, 0, 1, 1.0f},
        {"distance 9: beyond the last level", PerspectiveAt(9), 0, 1, 0, 0, 0.0f},
        {"between levels 1 and 2", PerspectiveAt(2), 0, 1, 0, 2, 1.0f},
        {"maximum level 1 never selects level 0", PerspectiveAt(1), 0, 1, 1, 2, 1.0f},
        {"bias 2 halves the measure", PerspectiveAt(1.5f), 0, 2, 0, 1, 1.0f},
        {"cross-fade band", PerspectiveAt(1.6f / kScreenFactor60), 0.05f, 1, 0, 3, 0.44f},
        {"outside the band", PerspectiveAt(1), 0.05f, 1, 0, 1, 1.0f},
        {"orthographic size 0.5", orthoSized(0.5f), 0, 1, 0, 1, 1.0f},
        {"orthographic size 1", orthoSized(1.0f), 0, 1, 0, 2, 1.0f},
        {"orthographic size 6", orthoSized(6.0f), 0, 1, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh manager for each case, so that the row is 1 again and no bias or maximum level
        // carries over.
        LODGroupManager manager;
        manager.SetLODBias(c.bias);
        manager.SetMaximumLODLevel(c.maximumLevel);
        const int row = manager.AddLODGroup(nullptr, kHeights, 3, c.transition, Vector3f(0, 0, 0), 1.0f);
        ASSERT_EQ(1, row) << "row 0 is reserved";
        const UInt8* masks = manager.CalculateLODMasks(c.camera);
        // The reserved row has an empty mask, which is what lets a disabled group hide its
        // renderers by pointing them at row 0.
        EXPECT_EQ(0, masks[0]);
        EXPECT_EQ(c.mask, masks[row]);
        EXPECT_NEAR(c.fade, manager.GetFade(row), 0.005f);
    }
}

TEST(LODGroupManagerTest, RecordDistancesAndFadeOfVisibleRenderers)
{
    LODGroupManager manager;
    const int row = manager.AddLODGroup(nullptr, kHeights, 3, 0.05f, Vector3f(0, 0, 0), 1.0f);
    // The fade distance comes from the transition height: 1 / (0.6 - 0.05) - 1 / 0.6 = 1.8182 -
    // 1.6667 = 0.1515. The squared maximum is the last level's distance, 10, times itself.
    const LODGroupRecord& record = manager.GetRecord(row);
    EXPECT_NEAR(1.6667f, record.distances[0], 1e-4f);
    EXPECT_NEAR(3.3333f, record.distances[1], 1e-4f);
    EXPECT_NEAR(10.0f, record.distances[2], 1e-4f);
    EXPECT_NEAR(100.0f, record.maxDistanceSqr, 1e-3f);
    EXPECT_NEAR(0.1515f, record.fadeDistance, 1e-4f);

    // CalculateLODFade reads the state this call leaves in the row, so the masks have to be
    // calculated for the camera first.
    manager.CalculateLODMasks(PerspectiveAt(1.6f / kScreenFactor60));
    const struct
    {
        // The fade depends on which of the two blended levels a renderer is in. Level 0 alone gets
        // 0.44 and level 1 alone the rest, 0.56. A renderer in both levels, or in neither, does
        // not fade and gets 0.999.
        UInt32 rendererMask;
        float fade;
    } cases[] = {{1, 0.44f}, {2, 0.56f}, {3, 0.999f}, {0, 0.999f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rendererMask);
        EXPECT_NEAR(c.fade, manager.CalculateLODFade(row, c.rendererMask), 0.005f);
    }
    EXPECT_EQ(0.999f, manager.CalculateLODFade(row, 3));

    manager.CalculateLODMasks(PerspectiveAt(1));
    EXPECT_EQ(0.999f, manager.CalculateLODFade(row, 1)) << "not fading";
}

using LODGroupTest = RendererTest;

TEST_F(LODGroupTest, AddedGroupHasThreeLevelsAndClaimsItsRenderers)
{
    TestRenderer& r0 = MakeRenderer("R0");
    TestRenderer& r1 = MakeRenderer("R1");
    GameObject& go = Make("Group");
    LODGroup& group = Add<LODGroup>(go);
    ASSERT_EQ(3u, group.GetLODs().size());
    EXPECT_EQ(0.6f, group.GetLODs()[0].screenRelativeHeight);
    EXPECT_EQ(0.3f, group.GetLODs()[1].screenRelativeHeight);
    EXPECT_EQ(0.1f, group.GetLODs()[2].screenRelativeHeight);
    EXPECT_EQ(1.0f, group.GetSize());
    EXPECT_EQ(1, group.GetLODGroupIndex());

    // r0 in levels 0 and 1, r1 in level 2.
    group.SetLODs(MakeLODs({{&r0}, {&r0}, {&r1}}));
    RendererScene& scene = GetRendererScene();
    // The masks combine the levels a renderer is listed in: r0 has bits 0 and 1, so 3, and r1 has
    // bit 2, so 4. Three list entries still make two cached renderers, as r0 counts once.
    EXPECT_EQ(&group, r0.GetLODGroup());
    EXPECT_EQ(1, scene.GetNode(r0.GetSceneHandle()).lodGroupIndex);
    EXPECT_EQ(3, scene.GetNode(r0.GetSceneHandle()).lodMask);
    EXPECT_EQ(4, scene.GetNode(r1.GetSceneHandle()).lodMask);
    EXPECT_EQ(2u, group.GetCachedRenderers().size());

    // A renderer entering the scene later reads its LOD fields from the group.
    r1.SetEnabled(false);
    r1.SetEnabled(true);
    // Entering the scene is deferred, so the pending updates are flushed before the node is read
    // through its handle.
    Renderer::FlushPendingSceneUpdates();
    EXPECT_EQ(1, scene.GetNode(r1.GetSceneHandle()).lodGroupIndex);
    EXPECT_EQ(4, scene.GetNode(r1.GetSceneHandle()).lodMask);

    // Culled by the levels the camera chooses: at distance 1 level 0 (r0), at 5 level 2 (r1).
    const Plane planes[6] = {Plane(1, 0, 0, 100), Plane(-1, 0, 0, 100), Plane(0, 1, 0, 100),
                             Plane(0, -1, 0, 100), Plane(0, 0, 1, 100), Plane(0, 0, -1, 100)};
    struct Seen
    {
        static bool Collect(void* user, const RendererSceneNode& node, const AABB&)
        {
            static_cast<std::vector<BaseRenderer*>*>(user)->push_back(node.renderer);
            return true;
        }
    };
    // The planes lie 100 units out on every side and the culling mask admits all layers, which
    // leaves the level masks to decide the result.
    SceneNodeCullParameters p;
    p.planes = planes;
    p.planeCount = 6;
    p.cullingMask = ~0u;
    std::vector<BaseRenderer*> seen;
    scene.Cull(p, PerspectiveAt(1), &Seen::Collect, &seen);
    EXPECT_EQ(std::vector<BaseRenderer*>{&r0}, seen);
    seen.clear();
    // Distance 5 measures 5.77, between 3.333 and 10, so the row's mask is 4: it shares no bit
    // with r0's 3 and matches r1's 4.
    scene.Cull(p, PerspectiveAt(5), &Seen::Collect, &seen);
    EXPECT_EQ(std::vector<BaseRenderer*>{&r1}, seen);
    EXPECT_EQ(nullptr, p.lodMasks) << "the masks are the cull's only";

    // Destroying the group must release its renderers. The node's mask goes back to 0, the value
    // of a renderer that no group controls.
    DestroyObjectHighLevel(&go, true);
    EXPECT_EQ(nullptr, r0.GetLODGroup());
    EXPECT_EQ(0, scene.GetNode(r0.GetSceneHandle()).lodMask);
}

TEST_F(LODGroupTest, DisabledGroupKeepsItsRenderersOutOfEveryCull)
{
    TestRenderer& r = MakeRenderer("R");
    LODGroup& group = Add<LODGroup>(Make("Group"));
    group.SetLODs(MakeLODs({{&r}}));
    group.SetEnabled(false);
    // Disabling gives the row back, leaving the reserved one alone in the manager. The renderer
    // still belongs to the group: its node keeps mask 1 but points at row 0.
    EXPECT_EQ(0, group.GetLODGroupIndex());
    EXPECT_EQ(1, GetLODGroupManager().GetRowCount());
    const RendererSceneNode& node = GetRendererScene().GetNode(r.GetSceneHandle());
    EXPECT_EQ(0, node.lodGroupIndex);
    EXPECT_EQ(1, node.lodMask);
    // Row 0's mask is 0, so the node's 1 finds no common bit and the node is rejected at whatever
    // distance. With mask 0 it would count as a renderer without levels instead.
    const UInt8* masks = GetLODGroupManager().CalculateLODMasks(PerspectiveAt(1));
    SceneNodeCullParameters p;
    p.cullingMask = ~0u;
    p.lodMasks = masks;
    EXPECT_FALSE(GetRendererScene().IsNodeCullable(node, AABB(), p));
}

TEST_F(LODGroupTest, RendererListedByTwoGroupsStaysWithTheFirst)
{
    TestRenderer& r = MakeRenderer("Shared");
    LODGroup& first = Add<LODGroup>(Make("First"));
    first.SetLODs(MakeLODs({{&r}}));
    LODGroup& second = Add<LODGroup>(Make("Second"));
    // Created after the first group is set up, so the single report counted below belongs to the
    // second group.
    ReportCapture capture;
    // The second group lists the renderer in level 1, so taking it over would show as mask 2; the
    // node has to stay at 1.
    second.SetLODs(MakeLODs({{}, {&r}}));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Renderer 'Shared' is registered with more than one LODGroup ('Second' and 'First').",
              capture.Reports()[0].message);
    EXPECT_EQ(r.GetInstanceID(), capture.Reports()[0].instanceID);
    EXPECT_EQ(&first, r.GetLODGroup());
    EXPECT_EQ(first.GetLODGroupIndex(), GetRendererScene().GetNode(r.GetSceneHandle()).lodGroupIndex);
    EXPECT_EQ(1, GetRendererScene().GetNode(r.GetSceneHandle()).lodMask);
}

TEST_F(LODGroupTest, RemovingARowMovesTheLastGroupAndRewritesItsRenderers)
{
    std::vector<LODGroup*> groups;
    std::vector<TestRenderer*> renderers;
    for (int i = 0; i < 3; ++i)
    {
        renderers.push_back(&MakeRenderer(("R" + std::to_string(i)).c_str()));
        groups.push_back(&Add<LODGroup>(Make(("G" + std::to_string(i)).c_str())));
        groups.back()->SetLODs(MakeLODs({{renderers.back()}}));
        ASSERT_EQ(i + 1, groups.back()->GetLODGroupIndex());
    }
    ASSERT_EQ(4, GetLODGroupManager().GetRowCount());

    // Frees row 2 of 1 to 3. The last row moves into the gap to keep the rows dense, so group 2
    // goes from row 3 to row 2 and its renderer's node must follow, or it would read a row that no
    // longer exists. Rows below the gap stay put.
    DestroyObjectHighLevel(&groups[1]->GetGameObject(), true);
    EXPECT_EQ(3, GetLODGroupManager().GetRowCount());
    EXPECT_EQ(2, groups[2]->GetLODGroupIndex());
    EXPECT_EQ(groups[2], GetLODGroupManager().GetRecord(2).group);
    EXPECT_EQ(2, GetRendererScene().GetNode(renderers[2]->GetSceneHandle()).lodGroupIndex);
    EXPECT_EQ(1, GetRendererScene().GetNode(renderers[0]->GetSceneHandle()).lodGroupIndex);
    EXPECT_EQ(0, GetRendererScene().GetNode(renderers[1]->GetSceneHandle()).lodMask) << "released by its group";
}

TEST_F(LODGroupTest, TransformChangesMoveTheRowAndScaleRescalesIt)
{
    GameObject& go = Make("Group", Vector3f(1, 2, 3));
    LODGroup& group = Add<LODGroup>(go);
    // The point is local to the group: (0, 1, 0) on a group at (1, 2, 3) gives the world point (1,
    // 3, 3).
    group.SetLocalReferencePoint(Vector3f(0, 1, 0));
    const int row = group.GetLODGroupIndex();
    EXPECT_EQ(Vector3f(1, 3, 3), GetLODGroupManager().GetRecord(row).worldReferencePoint);

    Transform* t = go.QueryComponent<Transform>();
    t->SetPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(Vector3f(5, 1, 0), GetLODGroupManager().GetRecord(row).worldReferencePoint);
    // The largest scale is taken by absolute value: |-4| makes the size 4 and the first distance 4
    // / 0.6 = 6.667. The reference point keeps the sign, so its y becomes 1 × -4.
    t->SetLocalScale(Vector3f(1, -4, 2));
    EXPECT_NEAR(4.0f / 0.6f, GetLODGroupManager().GetRecord(row).distances[0], 1e-4f) << "size times the largest scale";
    EXPECT_EQ(Vector3f(5, -4, 0), GetLODGroupManager().GetRecord(row).worldReferencePoint);
}

TEST_F(LODGroupTest, TypeTreeAndRoundTrip)
{
    TestRenderer& r = MakeRenderer("R");
    LODGroup& group = Add<LODGroup>(Make("Group"));
    group.SetLocalReferencePoint(Vector3f(1, 2, 3));
    group.SetSize(2.5f);
    group.SetScreenRelativeTransitionHeight(0.05f);
    // Level 1 is left empty to prove that a level without renderers survives with its height and a
    // count of zero.
    group.SetLODs(MakeLODs({{&r}, {}}));

    const std::vector<std::string> expected = {
        "m_LocalReferencePoint Vector3f 12 0x200000",
        "  x float 4 0x200000",
        "  y float 4 0x200000",
        "  z float 4 0x200000",
        "m_Size float 4 0x0",
        "m_ScreenRelativeTransitionHeight float 4 0x0",
        "m_LODs vector -1 0x0",
        "  Array Array -1 0x0",
        "    size SInt32 4 0x0",
        "    data LOD -1 0x0",
        "      screenRelativeHeight float 4 0x0",
        "      renderers vector -1 0x0",
        "        Array Array -1 0x0",
        "          size SInt32 4 0x0",
        "          data LODRenderer 8 0x0",
        "            renderer PPtr<Renderer> 8 0x0",
        "              m_FileID SInt32 4 0x1",
        "              m_PathID SInt32 4 0x1",
        "m_Enabled bool 1 0x1",
    };
    EXPECT_EQ(expected, FieldTree(group));

    const std::vector<UInt8> bytes = WriteObject(group);
    // Game object reference 8, point 12, two floats 8, two levels (4 + (4 + 4 + 8) + (4 + 4)), 1.
    EXPECT_EQ(57u, bytes.size());
    // The copy begins with the three default levels, so ending up with two shows that reading
    // replaces the array and does not append to it.
    LODGroup& copy = Add<LODGroup>(Make("Copy"));
    ASSERT_TRUE(ReadObject(copy, bytes));
    EXPECT_EQ(Vector3f(1, 2, 3), copy.GetLocalReferencePoint());
    EXPECT_EQ(2.5f, copy.GetSize());
    EXPECT_EQ(0.05f, copy.GetScreenRelativeTransitionHeight());
    ASSERT_EQ(2u, copy.GetLODs().size());
    EXPECT_EQ(0.6f, copy.GetLODs()[0].screenRelativeHeight);
    ASSERT_EQ(1u, copy.GetLODs()[0].renderers.size());
    EXPECT_EQ(r.GetInstanceID(), copy.GetLODs()[0].renderers[0].renderer.GetInstanceID());
    EXPECT_TRUE(copy.GetLODs()[1].renderers.empty());
    EXPECT_TRUE(copy.GetEnabled());
}
