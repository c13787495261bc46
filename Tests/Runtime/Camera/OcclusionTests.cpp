#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Geometry/Plane.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // The inside of the box -10..10: left, right, bottom, top, near, far.
    const Plane kBoxPlanes[6] = {
        Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
        Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10),
    };

    SceneNodeCullParameters BoxParameters(bool occlusion)
    {
        SceneNodeCullParameters p;
        p.planes = kBoxPlanes;
        p.planeCount = 6;
        p.cullingMask = ~0u;
        p.useOcclusion = occlusion;
        return p;
    }

    std::vector<const void*>* gSeen = nullptr;
    bool Collect(void*, const RendererSceneNode& node, const AABB&)
    {
        gSeen->push_back(node.renderer);
        return true;
    }

    std::vector<UInt8> Block(const std::vector<int>& objects, const std::vector<int>& portals = {})
    {
        std::vector<UInt8> bytes(occlusionkit::WriteStandInBlock(objects.data(), int(objects.size()), portals.data(),
                                                                 int(portals.size()), nullptr, 0));
        occlusionkit::WriteStandInBlock(objects.data(), int(objects.size()), portals.data(), int(portals.size()),
                                        bytes.data(), bytes.size());
        return bytes;
    }

    // Answers the stand-in never gives: its query's result already frustum-culled, and every box
    // hidden by the occlusion buffer.
    class FakeKit : public occlusionkit::Kit
    {
    public:
        occlusionkit::Kit& real = occlusionkit::GetStandInKit();
        bool frustumCulled = true;
        bool boxesVisible = false;
        occlusionkit::Data* LoadData(const void* b, size_t s) override { return real.LoadData(b, s); }
        void ReleaseData(occlusionkit::Data* d) override { real.ReleaseData(d); }
        size_t GetDataSize(const occlusionkit::Data& d) const override { return real.GetDataSize(d); }
        const void* GetDataBytes(const occlusionkit::Data& d) const override { return real.GetDataBytes(d); }
        int GetStaticObjectCount(const occlusionkit::Data& d) const override { return real.GetStaticObjectCount(d); }
        int GetObjectUserIndex(const occlusionkit::Data& d, int i) const override { return real.GetObjectUserIndex(d, i); }
        int GetPortalCount(const occlusionkit::Data& d) const override { return real.GetPortalCount(d); }
        int GetPortalUserIndex(const occlusionkit::Data& d, int i) const override { return real.GetPortalUserIndex(d, i); }
        occlusionkit::Query* CreateQuery(const occlusionkit::Data& d) override { return real.CreateQuery(d); }
        void DestroyQuery(occlusionkit::Query* q) override { real.DestroyQuery(q); }
        size_t GetPortalStateBufferSize(const occlusionkit::Data& d) const override { return real.GetPortalStateBufferSize(d); }
        occlusionkit::PortalStates* AttachPortalStates(occlusionkit::Query& q, void* b) override
        {
            return real.AttachPortalStates(q, b);
        }
        void SetPortalState(occlusionkit::PortalStates& s, int i, bool o) override { real.SetPortalState(s, i, o); }
        void AttachWorkMemory(occlusionkit::Query& q, void* m) override { real.AttachWorkMemory(q, m); }
        void QueryVisibility(occlusionkit::Query& q, uint32_t mode, occlusionkit::IndexList& l,
                             const occlusionkit::Camera& c) override
        {
            lastMode = mode;
            real.QueryVisibility(q, mode, l, c);
        }
        bool IsResultFrustumCulled(const occlusionkit::Query&) const override { return frustumCulled; }
        bool TestBox(const void*, const float*, const float*) const override { return boxesVisible; }
        uint32_t lastMode = 0;
    };

    class OcclusionTest : public RendererTest
    {
    protected:
        void SetUp() override
        {
            RendererTest::SetUp();
            gSeen = &seen;
            settings = static_cast<SceneSettings*>(
                Object::CreateObjectOfClass(ClassID_SceneSettings, 0, kMemManager, kCreateObjectDefault));
            settings->Reset();
            SetManagerInTable(ManagerContext::kSceneSettings, settings);
        }
        void TearDown() override
        {
            if (settings != nullptr)
                DestroySettings();
            RendererTest::TearDown();
            SetOcclusionKitInterface(&occlusionkit::GetStandInKit());
        }
        void DestroySettings()
        {
            SetManagerInTable(ManagerContext::kSceneSettings, nullptr);
            DestroyObjectHighLevel(settings, true);
            settings = nullptr;
        }
        // The block's objects name the renderers list by user index.
        void UseOcclusion(const std::vector<Renderer*>& list, const std::vector<int>& objects)
        {
            settings->GetPVSObjects().clear();
            for (Renderer* r : list)
                settings->GetPVSObjects().push_back(PPtr<Renderer>(r));
            const std::vector<UInt8> block = Block(objects);
            settings->SetOcclusionData(block.data(), block.size());
            settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
            GetRendererScene().BeginCameraRender();
        }
        std::vector<const void*> Cull(bool occlusion)
        {
            seen.clear();
            SceneNodeCullParameters p = BoxParameters(occlusion);
            GetRendererScene().Cull(p, LODParameters(), &Collect, nullptr, &extra);
            EXPECT_EQ(nullptr, p.occlusionBuffer) << "the cull releases the kit's work memory";
            return seen;
        }
        void ExpectHandlesAgree()
        {
            RendererScene& scene = GetRendererScene();
            for (int h = 0; h < scene.GetNodeCount(); ++h)
            {
                if (Renderer* r = CastToRenderer(scene.GetNode(h).renderer))
                {
                    EXPECT_EQ(h, r->GetSceneHandle());
                }
            }
        }

        SceneSettings* settings = nullptr;
        std::vector<const void*> seen;
        IntermediateRenderers extra;
    };

    bool Has(const std::vector<const void*>& v, const BaseRenderer* p)
    {
        return std::find(v.begin(), v.end(), static_cast<const void*>(p)) != v.end();
    }

    // A one-frame renderer of a unit box at a place.
    class BoxIntermediate : public IntermediateRenderer
    {
    public:
        explicit BoxIntermediate(const Vector3f& at, int layer = 0)
        {
            Matrix4x4f m;
            m.SetTranslate(at);
            Initialize(m, AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), PPtr<Vireo::Material>(), layer, true, true);
        }
        void Render(int, const VertexChannelMap&) override {}
    };
}

// Node k stands for the kit's object k: renderers the block names move to their objects'
// handles, a missing renderer gets an empty node, and dynamic renderers follow.
TEST_F(OcclusionTest, TheKitsObjectsTakeTheFirstNodesInTheKitsOrder)
{
    std::vector<Renderer*> r;
    for (int i = 0; i < 5; ++i)
        r.push_back(&MakeRenderer(("R" + std::to_string(i)).c_str(), Vector3f(float(i), 0, 0)));
    // Object 0 is R4, object 1 R0, object 2 a renderer the list no longer has, object 3 R2.
    UseOcclusion({r[2], r[4], nullptr, r[0]}, {1, 3, 2, 0});
    RendererScene& scene = GetRendererScene();
    ASSERT_EQ(4, scene.GetStaticObjectCount());
    ASSERT_EQ(6, scene.GetNodeCount()) << "one empty node for the missing renderer";
    EXPECT_EQ(r[4], scene.GetNode(0).renderer);
    EXPECT_EQ(r[0], scene.GetNode(1).renderer);
    EXPECT_EQ(nullptr, scene.GetNode(2).renderer);
    EXPECT_EQ(r[2], scene.GetNode(3).renderer);
    for (int h = 0; h < 6; ++h)
        EXPECT_EQ(h < 4 ? h : -1, scene.GetNode(h).occlusionIndex) << h;
    EXPECT_EQ(Vector3f(4, 0, 0), scene.GetNodeBounds(0).GetCenter()) << "bounds move with their node";
    ExpectHandlesAgree();

    // A removed static renderer leaves its slot; a dynamic one goes as usual.
    r[0]->SetEnabled(false);
    ASSERT_EQ(6, scene.GetNodeCount());
    EXPECT_EQ(nullptr, scene.GetNode(1).renderer);
    EXPECT_EQ(-1, r[0]->GetSceneHandle());
    r[1]->SetEnabled(false);
    EXPECT_EQ(5, scene.GetNodeCount());
    ExpectHandlesAgree();

    // Empty slots are skipped by culling.
    const std::vector<const void*> visible = Cull(true);
    EXPECT_EQ(3u, visible.size());
    EXPECT_FALSE(Has(visible, static_cast<BaseRenderer*>(nullptr)));

    // Clearing removes every empty slot, looking at a handle again after the last node moved in.
    scene.ClearOcclusion();
    EXPECT_EQ(3, scene.GetNodeCount());
    for (int h = 0; h < scene.GetNodeCount(); ++h)
    {
        EXPECT_NE(nullptr, scene.GetNode(h).renderer) << h;
        EXPECT_EQ(-1, scene.GetNode(h).occlusionIndex) << h;
    }
    EXPECT_EQ(0, scene.GetStaticObjectCount());
    EXPECT_EQ(nullptr, scene.GetOcclusionQuery());
    ExpectHandlesAgree();
}

// Without data the level culls with planes only and every node is dynamic; destroying the
// settings whose data the scene uses clears the mapping and its empty slots at once.
TEST_F(OcclusionTest, EmptyDataAndDestroyedSettings)
{
    TestRenderer& a = MakeRenderer("A");
    MakeRenderer("B");
    RendererScene& scene = GetRendererScene();
    settings->GetPVSObjects().assign(1, PPtr<Renderer>(&a));
    settings->SetOcclusionData(nullptr, 0);
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    scene.BeginCameraRender();
    EXPECT_EQ(nullptr, settings->GetOcclusionData()) << "an empty block makes no data";
    EXPECT_EQ(nullptr, scene.GetOcclusionQuery());
    EXPECT_EQ(0, scene.GetStaticObjectCount());
    for (int h = 0; h < scene.GetNodeCount(); ++h)
        EXPECT_EQ(-1, scene.GetNode(h).occlusionIndex);

    // The stored form of an empty block: an empty m_PVSData, read back as no data.
    SceneSettings* copy = static_cast<SceneSettings*>(
        Object::CreateObjectOfClass(ClassID_SceneSettings, 0, kMemManager, kCreateObjectDefault));
    ASSERT_TRUE(ReadObject(*copy, WriteObject(*settings)));
    EXPECT_EQ(nullptr, copy->GetOcclusionData());
    DestroyObjectHighLevel(copy, true);

    UseOcclusion({&a, nullptr}, {0, 1, 1});
    ASSERT_EQ(3, scene.GetStaticObjectCount());
    EXPECT_EQ(4, scene.GetNodeCount()) << "two empty nodes for the missing renderer";
    DestroySettings();
    EXPECT_EQ(nullptr, scene.GetOcclusionQuery());
    EXPECT_EQ(2, scene.GetNodeCount()) << "the empty slots go at once";
    EXPECT_TRUE(scene.IsOcclusionDirty());
    scene.BeginCameraRender();
    EXPECT_EQ(0, scene.GetStaticObjectCount()) << "no settings, no mapping";
    ExpectHandlesAgree();
}

// The stand-in reports every static object visible and not frustum-culled, so the static
// nodes pass the planes; its box test passes every dynamic node, animation and one-frame
// renderer. Without the camera's occlusion switch the planes decide for all.
TEST_F(OcclusionTest, CullingAsksTheKit)
{
    TestRenderer& inside = MakeRenderer("Inside");
    TestRenderer& outside = MakeRenderer("Outside", Vector3f(50, 0, 0));
    TestRenderer& dynamicOut = MakeRenderer("Dynamic", Vector3f(0, 50, 0));
    UseOcclusion({&inside, &outside}, {0, 1});
    BoxIntermediate* far = new BoxIntermediate(Vector3f(0, 0, 40));
    extra.Add(far);

    std::vector<const void*> visible = Cull(true);
    EXPECT_TRUE(Has(visible, &inside));
    EXPECT_FALSE(Has(visible, &outside)) << "the kit's result is tested against the planes";
    EXPECT_TRUE(Has(visible, &dynamicOut)) << "the stand-in's box test answers true";
    EXPECT_TRUE(Has(visible, far));

    visible = Cull(false);
    EXPECT_TRUE(Has(visible, &inside));
    EXPECT_FALSE(Has(visible, &outside));
    EXPECT_FALSE(Has(visible, &dynamicOut));
    EXPECT_FALSE(Has(visible, far));
}

// A kit whose result is already frustum-culled is taken as it is; a box it finds hidden hides
// dynamic nodes and one-frame renderers. The scene's query mode reaches the kit.
TEST_F(OcclusionTest, AFakeKitsAnswersDecide)
{
    FakeKit fake;
    SetOcclusionKitInterface(&fake);
    TestRenderer& inside = MakeRenderer("Inside");
    TestRenderer& outside = MakeRenderer("Outside", Vector3f(50, 0, 0));
    TestRenderer& dynamicIn = MakeRenderer("Dynamic");
    settings->SetQueryMode(7);
    UseOcclusion({&inside, &outside}, {0, 1});
    BoxIntermediate* near = new BoxIntermediate(Vector3f(0, 0, 0));
    extra.Add(near);

    const std::vector<const void*> visible = Cull(true);
    EXPECT_TRUE(Has(visible, &inside));
    EXPECT_TRUE(Has(visible, &outside)) << "already frustum-culled: taken as it is";
    EXPECT_FALSE(Has(visible, &dynamicIn)) << "its box is hidden";
    EXPECT_FALSE(Has(visible, near));
    EXPECT_EQ(7u, fake.lastMode);
    DestroySettings();
}

// Blocks whose counts disagree with their bytes, or whose objects name renderers beyond the
// list, are refused with a message; the level then culls with planes only.
TEST_F(OcclusionTest, DamagedBlocksAreRefused)
{
    TestRenderer& a = MakeRenderer("A");
    std::vector<UInt8> good = Block({0, 0});
    struct Case
    {
        std::vector<UInt8> bytes;
        std::string message;
    };
    ASSERT_EQ(20u, good.size());
    std::vector<UInt8> shortBlock(good.begin(), good.begin() + 19);
    std::vector<UInt8> badMagic = good;
    badMagic[0] = 'X';
    std::vector<UInt8> huge = good;
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
    std::vector<UInt8> portalsPast = Block({0}, {1});
    portalsPast.resize(portalsPast.size() + 4);
    const std::string prefix = "The occlusion data of the scene settings (";
    const Case cases[] = {
        {shortBlock, prefix + "19 bytes) is damaged and is not used"},
        {badMagic, prefix + "20 bytes) is damaged and is not used"},
        {huge, prefix + "20 bytes) is damaged and is not used"},
        {portalsPast, prefix + "24 bytes) is damaged and is not used"},
        {{1, 2, 3}, prefix + "3 bytes) is damaged and is not used"},
    };
    for (const Case& c : cases)
    {
        ReportCapture capture;
        settings->SetOcclusionData(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(nullptr, settings->GetOcclusionData()) << c.message;
        EXPECT_EQ(1, capture.Count(c.message)) << c.message;
    }

    ReportCapture capture;
    UseOcclusion({&a}, {0, 7});
    EXPECT_EQ(1, capture.Count("The occlusion data of the scene settings is damaged and is not used: object 1 names "
                               "renderer 7 of 1"));
    EXPECT_EQ(nullptr, settings->GetOcclusionData());
    EXPECT_EQ(0, GetRendererScene().GetStaticObjectCount());
}

// The block survives the stored form: its bytes, the query mode and the renderer list.
TEST_F(OcclusionTest, TheBlockIsStoredAsItsBytes)
{
    TestRenderer& a = MakeRenderer("A");
    settings->SetQueryMode(3);
    UseOcclusion({&a}, {0});
    SceneSettings* copy = static_cast<SceneSettings*>(
        Object::CreateObjectOfClass(ClassID_SceneSettings, 0, kMemManager, kCreateObjectDefault));
    ASSERT_TRUE(ReadObject(*copy, WriteObject(*settings)));
    occlusionkit::Kit& kit = *GetOcclusionKit();
    ASSERT_NE(nullptr, copy->GetOcclusionData());
    const std::vector<UInt8> block = Block({0});
    ASSERT_EQ(block.size(), kit.GetDataSize(*copy->GetOcclusionData()));
    EXPECT_EQ(0, std::memcmp(block.data(), kit.GetDataBytes(*copy->GetOcclusionData()), block.size()));
    EXPECT_EQ(3u, copy->GetQueryMode());
    ASSERT_EQ(1u, copy->GetPVSObjects().size());
    EXPECT_EQ(a.GetInstanceID(), copy->GetPVSObjects()[0].GetInstanceID());
    DestroyObjectHighLevel(copy, true);
}

// One-frame renderers of the scene's list and of a camera's: culled against the frustum, and
// the scene's list is emptied by the player's frame step.
TEST_F(OcclusionTest, OneFrameRenderersAreCulledFromBothLists)
{
    IntermediateRenderers& frame = GetSceneIntermediateRenderers();
    frame.Clear(0);
    BoxIntermediate* inScene = new BoxIntermediate(Vector3f(1, 0, 0));
    BoxIntermediate* outScene = new BoxIntermediate(Vector3f(0, 0, 30));
    BoxIntermediate* otherLayer = new BoxIntermediate(Vector3f(0, 0, 0), 5);
    frame.Add(inScene);
    frame.Add(outScene);
    frame.Add(otherLayer);
    BoxIntermediate* inCamera = new BoxIntermediate(Vector3f(-1, 0, 0));
    extra.Add(inCamera);

    seen.clear();
    SceneNodeCullParameters p = BoxParameters(false);
    p.cullingMask = ~(1u << 5);
    GetRendererScene().Cull(p, LODParameters(), &Collect, nullptr, &extra);
    EXPECT_EQ((std::vector<const void*>{static_cast<BaseRenderer*>(inScene), static_cast<BaseRenderer*>(inCamera)}), seen);
    frame.Clear(0);
}
