/*
 * Checks what a renderer saves, how it stores material and lightmap settings, when it enters and
 * leaves the renderer scene, and how its cached matrix and boxes are refreshed. Setters and
 * messages mark the renderer or its scene node dirty; GetTransformInfo recomputes the renderer's
 * own data on demand, while the scene's stored box waits for UpdateDirtyBounds. A renderer that
 * becomes eligible is only queued, and gets a scene handle from FlushPendingSceneUpdates, which
 * MakeRenderer runs but Add does not. Several tests therefore read the info once first, so that a
 * later dirty flag can come only from the step under test.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using Vireo::Material;

namespace
{
    // Keeps the text and order of the reports, so one vector comparison catches a missing, extra
    // or altered message and prints the strings on failure.
    std::vector<std::string> MessagesOf(const ReportCapture& capture)
    {
        std::vector<std::string> out;
        for (const CapturedReport& r : capture.Reports())
            out.push_back(r.message);
        return out;
    }

    // Allows 1e-5 of absolute error per component, for boxes that went through matrix arithmetic.
    // Where the exact bits matter, the tests compare with memcmp instead.
    void ExpectBox(const AABB& box, const Vector3f& center, const Vector3f& extent)
    {
        EXPECT_NEAR(center.x, box.m_Center.x, 1e-5f);
        EXPECT_NEAR(center.y, box.m_Center.y, 1e-5f);
        EXPECT_NEAR(center.z, box.m_Center.z, 1e-5f);
        EXPECT_NEAR(extent.x, box.m_Extent.x, 1e-5f);
        EXPECT_NEAR(extent.y, box.m_Extent.y, 1e-5f);
        EXPECT_NEAR(extent.z, box.m_Extent.z, 1e-5f);
    }
}

using RendererSavedTest = RendererTest;

// A node's flags pass down to its children, as the transfer writes every type tree.
TEST_F(RendererSavedTest, TypeTreeListsTheTenFieldsInOrderWithTheirFlags)
{
    TestRenderer& r = MakeRenderer("R");
    // Size -1 stands for a node whose length depends on its contents; 16 is four floats of 4 and 8
    // is two SInt32 ids of 4. The x to w lines repeat their parent's 0x200001, but the ids of a
    // reference have 0x1 even under a parent with 0x0. The whole list is compared, so a field that
    // is moved, renamed or reflagged fails here.
    const std::vector<std::string> expected = {
        "m_Enabled bool 1 0x1",
        "m_CastShadows bool 1 0x0",
        "m_ReceiveShadows bool 1 0x0",
        "m_LightmapIndex UInt8 1 0x1",
        "m_LightmapTilingOffset Vector4f 16 0x200001",
        "  x float 4 0x200001",
        "  y float 4 0x200001",
        "  z float 4 0x200001",
        "  w float 4 0x200001",
        "m_Materials vector -1 0x0",
        "  Array Array -1 0x0",
        "    size SInt32 4 0x0",
        "    data PPtr<Material> 8 0x0",
        "      m_FileID SInt32 4 0x1",
        "      m_PathID SInt32 4 0x1",
        "m_SubsetIndices vector -1 0x1",
        "  Array Array -1 0x1",
        "    size SInt32 4 0x1",
        "    data UInt32 4 0x1",
        "m_StaticBatchRoot PPtr<Transform> 8 0x1",
        "  m_FileID SInt32 4 0x1",
        "  m_PathID SInt32 4 0x1",
        "m_UseLightProbes bool 1 0x4000",
        "m_LightProbeAnchor PPtr<Transform> 8 0x0",
        "  m_FileID SInt32 4 0x1",
        "  m_PathID SInt32 4 0x1",
    };
    EXPECT_EQ(expected, FieldTree(r));
}

TEST_F(RendererSavedTest, RoundTripKeepsEveryFieldAndPacksTheFirstFourBytes)
{
    TestRenderer& source = MakeRenderer("Source");
    GameObject& rootObject = Make("Root");
    Transform* root = rootObject.QueryComponent<Transform>();
    source.SetEnabled(false);
    source.SetCastShadows(false);
    source.SetLightmapIndex(7);
    source.SetLightmapTilingOffset(Vector4f(0.5f, 0.25f, 0.125f, 2.0f));
    source.SetMaterialCount(2);
    // Only slot 1 is filled, so slot 0 must come back as a null reference in its place rather than
    // being dropped. The ID 1234 is compared as a number and no material is ever fetched through
    // it.
    source.SetMaterial(PPtr<Material>::FromInstanceID(1234), 1);
    Renderer::SubsetIndexArray subsets;
    subsets.push_back(5);
    subsets.push_back(6);
    source.SetSubsetIndices(subsets);
    source.SetStaticBatchRoot(root);
    source.SetUseLightProbes(true);
    source.SetLightProbeAnchor(root);

    const std::vector<UInt8> bytes = WriteObject(source);
    // Game object reference 8, four single bytes, tiling 16, two materials 4 + 16, two subsets
    // 4 + 8, root 8, the light-probe switch padded to 4, anchor 8.
    ASSERT_EQ(80u, bytes.size());
    // The game object reference takes bytes 0 to 7, so the first own field is at 8. The four
    // one-byte fields follow each other without padding and the tiling offset starts at 12;
    // aligning any of them would move everything after it and break the 80-byte total checked
    // above.
    EXPECT_EQ(0, bytes[8]);   // m_Enabled
    EXPECT_EQ(0, bytes[9]);   // m_CastShadows
    EXPECT_EQ(1, bytes[10]);  // m_ReceiveShadows
    EXPECT_EQ(7, bytes[11]);  // m_LightmapIndex

    GameObject& other = Make("Copy");
    // The reading side is a second renderer on its own game object, so the values checked below
    // can come only from the bytes.
    TestRenderer& copy = Add<TestRenderer>(other);
    ASSERT_TRUE(ReadObject(copy, bytes));
    EXPECT_FALSE(copy.GetEnabled());
    EXPECT_FALSE(copy.GetCastShadows());
    EXPECT_TRUE(copy.GetReceiveShadows());
    EXPECT_EQ(7, copy.GetLightmapIndex());
    EXPECT_EQ(Vector4f(0.5f, 0.25f, 0.125f, 2.0f), copy.GetLightmapTilingOffset());
    ASSERT_EQ(2, copy.GetMaterialCount());
    EXPECT_EQ(0, copy.GetMaterial(0).GetInstanceID());
    EXPECT_EQ(1234, copy.GetMaterial(1).GetInstanceID());
    EXPECT_EQ(5, copy.GetSubsetIndex(0));
    EXPECT_EQ(6, copy.GetSubsetIndex(1));
    // References are compared by instance ID: both renderers live in one process, so the ID
    // written by the source names the same transform for the copy.
    EXPECT_EQ(root->GetInstanceID(), copy.GetStaticBatchRoot().GetInstanceID());
    EXPECT_TRUE(copy.GetUseLightProbes());
    EXPECT_EQ(root->GetInstanceID(), copy.GetLightProbeAnchor().GetInstanceID());
}

using RendererLightmapIndexTest = RendererTest;

TEST_F(RendererLightmapIndexTest, StoresWhatFitsAndReportsTheRest)
{
    TestRenderer& r = MakeRenderer("R");
    // One row gives the value passed in, the stored byte, the value read back, the two predicates,
    // and whether a report is expected.
    struct Case
    {
        int set;
        int raw;
        int get;
        bool lightmapped;
        bool hasIndex;
        bool reported;
    };
    // The stored byte 255 means no index and reads back as -1. Passing -1 is the regular way to
    // ask for it and is silent, while -2 and 256 do not fit, are stored as 255 too and are
    // reported. 254 is the value where the predicates part: it is an index, yet the renderer does
    // not count as lightmapped.
    const Case cases[] = {
        {-1, 255, -1, false, false, false},
        {0, 0, 0, true, true, false},
        {253, 253, 253, true, true, false},
        {254, 254, 254, false, true, false},
        {255, 255, -1, false, false, false},
        {256, 255, -1, false, false, true},
        {-2, 255, -1, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        // Starting from 12 shows that a value that does not fit replaces the old index with 255
        // instead of leaving it. It is set before the capture begins, so the capture sees the
        // reports of the call under test alone.
        r.SetLightmapIndex(12);
        ReportCapture capture;
        r.SetLightmapIndex(c.set);
        EXPECT_EQ(c.raw, r.GetLightmapIndexRaw());
        EXPECT_EQ(c.get, r.GetLightmapIndex());
        EXPECT_EQ(c.lightmapped, r.IsLightmapped());
        EXPECT_EQ(c.hasIndex, r.HasLightmapIndex());
        if (c.reported)
            EXPECT_EQ(std::vector<std::string>{"Lightmap index must be less than 256"}, MessagesOf(capture));
        else
            EXPECT_EQ(0u, capture.Count());
    }
}

using RendererMaterialTest = RendererTest;

TEST_F(RendererMaterialTest, CountAndSubsetIndices)
{
    TestRenderer& r = MakeRenderer("R");
    EXPECT_EQ(1, r.GetMaterialCount()) << "a renderer added at run time has one empty slot";
    EXPECT_EQ(3, r.GetSubsetIndex(3)) << "no subset indices: material i draws subset i";

    // Reading the info clears the dirty state left from creation; without it the check after the
    // next call could not tell whether SetMaterialCount had marked the bounds.
    r.GetTransformInfo();
    r.SetMaterialCount(1);
    EXPECT_FALSE(r.IsBoundsDirty()) << "the same count changes nothing";
    EXPECT_TRUE(GetRendererScene().GetDirtyHandles().empty());

    r.SetMaterialCount(2);
    Renderer::SubsetIndexArray subsets;
    subsets.push_back(5);
    subsets.push_back(6);
    r.SetSubsetIndices(subsets);
    // Growing past the subset indices fills each new entry with its own position: {5, 6} at count
    // 4 becomes {5, 6, 2, 3}, which is what those slots would draw without any subset indices.
    r.SetMaterialCount(4);
    ASSERT_EQ(4u, r.GetSubsetIndices().size());
    EXPECT_EQ(std::vector<UInt32>({5, 6, 2, 3}), std::vector<UInt32>(r.GetSubsetIndices().begin(), r.GetSubsetIndices().end()));
    EXPECT_TRUE(r.IsBoundsDirty());
    // Shrinking cuts from the end, so the entry of slot 0 survives with its 5.
    r.SetMaterialCount(1);
    EXPECT_EQ(std::vector<UInt32>({5}), std::vector<UInt32>(r.GetSubsetIndices().begin(), r.GetSubsetIndices().end()));
}

TEST_F(RendererMaterialTest, InstantiatedMaterialIsMadeOnceAndOwnedByTheRenderer)
{
    TestRenderer& r = MakeRenderer("R");
    Material* shared = Material::NewMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    ASSERT_NE(nullptr, shared);
    shared->SetName("Stone");
    r.SetMaterial(shared, 0);

    // The first call clones the shared material, adds " (Instance)" to its name and puts the clone
    // into slot 0. The shared material itself stays untouched for its other users.
    Material* first = r.GetInstantiatedMaterial(0, false);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(shared, first);
    EXPECT_STREQ("Stone (Instance)", first->GetName());
    EXPECT_EQ(first->GetInstanceID(), r.GetMaterial(0).GetInstanceID());
    // The slot now holds the renderer's own instance, so it is returned as it is. Cloning again
    // would leave the first pointer out of the slot and change the material at every call.
    EXPECT_EQ(first, r.GetInstantiatedMaterial(0, false)) << "the second call answers the same instance";
    EXPECT_EQ(1, r.GetMaterialCount());

    // The fixture destroys game objects, and materials are not among them, so both are destroyed
    // by hand. Nothing reads the slot afterwards.
    Object::DestroyObject(first);
    Object::DestroyObject(shared);
}

using RendererSceneMembershipTest = RendererTest;

TEST_F(RendererSceneMembershipTest, RegistrationWaitsForTheFlushAndForAnActiveGameObject)
{
    GameObject& go = Make("R");
    // Deactivated before the renderer is added, so the renderer is not eligible at any time before
    // the first flush.
    go.Deactivate();
    TestRenderer& r = Add<TestRenderer>(go);
    Renderer::FlushPendingSceneUpdates();
    EXPECT_EQ(-1, r.GetSceneHandle()) << "inactive game object";

    go.Activate();
    EXPECT_EQ(-1, r.GetSceneHandle()) << "eligible during the frame: registered only at the flush";
    EXPECT_TRUE(r.IsPendingSceneUpdate());
    Renderer::FlushPendingSceneUpdates();
    EXPECT_EQ(0, r.GetSceneHandle());
    EXPECT_EQ(&r, static_cast<Renderer*>(CastToRenderer(GetRendererScene().GetNode(0).renderer)));

    // Leaving is not deferred: the handle is -1 and the node is gone without a flush, whereas
    // entering needs one.
    go.Deactivate();
    EXPECT_EQ(-1, r.GetSceneHandle());
    EXPECT_EQ(0, GetRendererScene().GetNodeCount());
}

TEST_F(RendererSceneMembershipTest, TheRendererQueuedLastIsRegisteredFirst)
{
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    // Both are added before a single flush. MakeRenderer would flush after each one and give A
    // handle 0, hiding the order of the queue.
    TestRenderer& ra = Add<TestRenderer>(a);
    TestRenderer& rb = Add<TestRenderer>(b);
    Renderer::FlushPendingSceneUpdates();
    EXPECT_EQ(1, ra.GetSceneHandle());
    EXPECT_EQ(0, rb.GetSceneHandle());
}

TEST_F(RendererSceneMembershipTest, DisablingFiresTheEventAfterTheNodeLeavesAndTellsVisibleOnesFirst)
{
    // Whether the renderer was visible before it is disabled, and the log that disabling it must
    // produce.
    struct Case
    {
        bool visible;
        std::vector<std::string> log;
    };
    // A visible renderer is first told that it became invisible, which logs the message and one
    // event 1; leaving the scene then fires event 1 in both cases. Listeners must therefore accept
    // event 1 twice in a row.
    const Case cases[] = {
        {false, {"R event 1"}},
        {true, {"R OnBecameInvisible", "R event 1", "R event 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.visible);
        TestRenderer& r = MakeRenderer("R");
        Add<VisibilityProbe>(r.GetGameObject());
        VisibilityProbe::Watch(r);
        // The qualified name calls the base class version directly, past the Renderer override
        // that would also send the message and the event.
        if (c.visible)
            r.BaseRenderer::RendererBecameVisible();
        // The log is shared by every probe and outlives the loop round, so anything logged during
        // setup has to go before the call under test.
        VisibilityProbe::Log().clear();
        r.SetEnabled(false);
        EXPECT_EQ(c.log, VisibilityProbe::Log());
        EXPECT_EQ(-1, r.GetSceneHandle());
        EXPECT_FALSE(r.IsVisibleInScene());
        DestroyObjectHighLevel(&r.GetGameObject(), true);
    }
}

TEST_F(RendererSceneMembershipTest, VisibilityReachesTheGameObjectsComponentsAndListeners)
{
    TestRenderer& r = MakeRenderer("R");
    Add<VisibilityProbe>(r.GetGameObject());
    VisibilityProbe::Watch(r);
    r.RendererBecameVisible();
    EXPECT_TRUE(r.IsVisibleInScene());
    r.RendererBecameInvisible();
    EXPECT_FALSE(r.IsVisibleInScene());
    // The two directions mirror each other: on becoming visible the event comes before the
    // component message, on becoming invisible after it.
    const std::vector<std::string> expected = {"R event 0", "R OnBecameVisible", "R OnBecameInvisible", "R event 1"};
    EXPECT_EQ(expected, VisibilityProbe::Log());
}

// The refresh of a moved renderer gives the very boxes the geometry code computes from the
// refreshed matrix and local bounds, on every path of the transform's matrix: rotated and
// uniformly scaled roots moved again and again, and a child below a moved parent.
TEST_F(RendererSceneMembershipTest, MovedRenderersGetTheBoxesOfTheirMatrices)
{
    TestRenderer& root = MakeRenderer("Root", Vector3f(1, 2, 3));
    TestRenderer& child = MakeRenderer("Child", Vector3f(0, 0, 0));
    // Off-centre boxes with unequal extents make a swapped axis, a lost sign or an ignored centre
    // change the result.
    root.SetLocalBounds(AABB(Vector3f(0.25f, -0.5f, 1.5f), Vector3f(0.75f, 2.0f, 0.125f)));
    child.SetLocalBounds(AABB(Vector3f(-1, 0.5f, 0), Vector3f(1.5f, 0.25f, 3)));
    Transform& rootTransform = *root.GetGameObject().QueryComponent<Transform>();
    Transform& childTransform = *child.GetGameObject().QueryComponent<Transform>();
    rootTransform.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0.2f, 0.4f, -0.1f, 0.9f), Vector3f(1.5f, 1.5f, 1.5f));
    childTransform.SetParent(&rootTransform, 0);
    childTransform.SetLocalPosition(Vector3f(0.5f, 0, -2));
    RendererScene& scene = GetRendererScene();
    // Compares three things bit for bit: the renderer's world box, the scene's stored copy of it,
    // and the cached matrix against the transform's own. The comparison has no tolerance, so a
    // refresh path that does the same arithmetic in another order can fail here.
    auto expectMatching = [&scene](TestRenderer& r, int step) {
        SCOPED_TRACE(step);
        const TransformInfo& info = r.GetTransformInfo();
        const AABB expected = TransformAABB(info.localAABB, info.worldMatrix);
        EXPECT_EQ(0, std::memcmp(&expected, &info.worldAABB, sizeof(AABB)));
        EXPECT_EQ(0, std::memcmp(&expected, &scene.GetNodeBounds(r.GetSceneHandle()), sizeof(AABB)));
        Matrix4x4f matrix;
        r.GetGameObject().QueryComponent<Transform>()->GetLocalToWorldMatrix(matrix);
        EXPECT_EQ(0, std::memcmp(&matrix, &info.worldMatrix, sizeof(Matrix4x4f)));
    };
    for (int step = 0; step < 4; ++step)
    {
        // Only the root is moved, at step 2 for instance to (1.5, -1.25, 2). The child's node has
        // to become dirty through its parent.
        rootTransform.SetPosition(Vector3f(float(step) * 0.75f, -1.25f, 4.0f - float(step)));
        // Must come before the comparison: the scene's stored boxes stay as they were until this
        // call.
        scene.UpdateDirtyBounds();
        expectMatching(root, step);
        expectMatching(child, step);
    }
}

TEST_F(RendererSceneMembershipTest, SceneNodeFollowsTransformLayerAndMessageMask)
{
    TestRenderer& r = MakeRenderer("R", Vector3f(1, 2, 3));
    RendererScene& scene = GetRendererScene();
    // Handle 0 is this renderer, as it is the only one in the fixture's fresh scene.
    ExpectBox(scene.GetNodeBounds(0), Vector3f(1, 2, 3), Vector3f(1, 1, 1));

    r.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(10, 0, 0));
    EXPECT_EQ(1, scene.GetNode(0).boundsDirty) << "the transform message marks the node";
    ASSERT_EQ(1u, scene.GetDirtyHandles().size());
    scene.UpdateDirtyBounds();
    ExpectBox(scene.GetNodeBounds(0), Vector3f(10, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(0, scene.GetNode(0).boundsDirty);

    // Layer and callback flag are copied into the node at once, with no dirty mark and no flush;
    // culling code that reads the node needs no access to the game object.
    r.GetGameObject().SetLayer(5);
    EXPECT_EQ(5, scene.GetNode(0).layer);

    r.SupportedMessagesChanged(kHasOnWillRenderObject);
    EXPECT_EQ(1, scene.GetNode(0).renderCallback);
    r.SupportedMessagesChanged(0);
    EXPECT_EQ(0, scene.GetNode(0).renderCallback);
}

using RendererTransformTest = RendererTest;

TEST_F(RendererTransformTest, NonUniformScaleIsTakenIntoTheBoundsAndKeptWhenOnlyTheBoundsChange)
{
    TestRenderer& r = MakeRenderer("R", Vector3f(4, 0, 0));
    r.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, 1));
    // A non-uniform scale moves from the matrix into the local box: extent x is 1 * 2 = 2 and
    // matrix element (0, 0) goes back to 1. The world box is then 2 wide around x = 4; scaling in
    // both places would give 4.
    const TransformInfo& info = r.GetTransformInfo();
    EXPECT_EQ(UInt32(kNonUniformScaleTransform), info.transformType & kNonUniformScaleTransform);
    ExpectBox(info.localAABB, Vector3f(0, 0, 0), Vector3f(2, 1, 1));
    ExpectBox(info.worldAABB, Vector3f(4, 0, 0), Vector3f(2, 1, 1));
    EXPECT_FLOAT_EQ(1.0f, info.worldMatrix.Get(0, 0)) << "drawn with the scale taken out";

    // A bounds-only refresh calls UpdateLocalAABB, which writes the unscaled box again. The scale
    // has to be applied to it once more, or extent x would fall from 2 to 1.
    r.BoundsChanged();
    ExpectBox(r.GetWorldAABB(), Vector3f(4, 0, 0), Vector3f(2, 1, 1));
}

TEST_F(RendererTransformTest, UniformScaleGivesTheInverseScale)
{
    TestRenderer& r = MakeRenderer("R");
    r.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(4, 4, 4));
    // A uniform scale stays in the matrix, so the world extent is 1 * 4 and the inverse scale 1 /
    // 4.
    const TransformInfo& info = r.GetTransformInfo();
    EXPECT_FLOAT_EQ(0.25f, info.invScale);
    ExpectBox(info.worldAABB, Vector3f(0, 0, 0), Vector3f(4, 4, 4));
}

TEST_F(RendererTransformTest, StaticBatchRootAndItsLoss)
{
    TestRenderer& r = MakeRenderer("R", Vector3f(1, 1, 1));
    GameObject& root = Make("Root", Vector3f(0, 5, 0));
    r.SetStaticBatchRoot(root.QueryComponent<Transform>());
    // The batch root takes effect only while the renderer has subset indices, so both are set.
    Renderer::SubsetIndexArray subsets;
    subsets.push_back(0);
    r.SetSubsetIndices(subsets);
    r.TransformChanged();
    EXPECT_EQ(Vector3f(0, 5, 0), r.GetTransformInfo().worldMatrix.GetPosition());

    // The subset indices remain, so the renderer still counts as batched and falls back to
    // identity, not to its own transform at (1, 1, 1).
    DestroyObjectHighLevel(&root, true);
    r.TransformChanged();
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_TRUE(CompareApproximately(identity, r.GetTransformInfo().worldMatrix)) << "a root that is gone: identity";
    // Compared by address: the fallback is one shared identity transform.
    EXPECT_EQ(Renderer::GetIdentityTransform(), &r.GetTransform());
}

// A refresh goes through the transform the renderer's game object has at that moment, however
// its component lists changed since the last refresh.
TEST_F(RendererTransformTest, RefreshGoesThroughTheTransformTheGameObjectHasNow)
{
    TestRenderer& r = MakeRenderer("R", Vector3f(1, 0, 0));
    GameObject& go = r.GetGameObject();
    ASSERT_EQ(Vector3f(1, 0, 0), r.GetTransformInfo().worldMatrix.GetPosition());

    // The transforms of two game objects trade places.
    GameObject& donor = Make("Donor", Vector3f(2, 0, 0));
    // Both pointers are taken before the removals, since a detached transform can no longer be
    // found through its game object.
    Transform* own = go.QueryComponent<Transform>();
    Transform* other = donor.QueryComponent<Transform>();
    go.RemoveComponentAtIndex(go.GetComponentIndex(own));
    donor.RemoveComponentAtIndex(donor.GetComponentIndex(other));
    go.AttachComponentQuiet(*other);
    donor.AttachComponentQuiet(*own);
    // The swap is followed by an explicit call, which makes the next read refresh. The earlier
    // read at (1, 0, 0) has filled the cache, so a remembered transform pointer would show up here
    // as the old position.
    r.TransformChanged();
    EXPECT_EQ(Vector3f(2, 0, 0), r.GetTransformInfo().worldMatrix.GetPosition()) << "the transform now on the game object";
    EXPECT_EQ(other, &r.GetTransform());

    // The renderer itself moves to another game object.
    GameObject& target = Make("Target", Vector3f(3, 0, 0));
    // Here the transforms stay and the renderer changes owner, so a refresh has to start from the
    // renderer's current game object as well.
    go.RemoveComponentAtIndex(go.GetComponentIndex(&r));
    target.AttachComponentQuiet(r);
    r.TransformChanged();
    EXPECT_EQ(Vector3f(3, 0, 0), r.GetTransformInfo().worldMatrix.GetPosition()) << "the new game object's transform";

    // A static batch root in between, then the own transform again.
    GameObject& root = Make("Root", Vector3f(0, 5, 0));
    r.SetStaticBatchRoot(root.QueryComponent<Transform>());
    Renderer::SubsetIndexArray subsets;
    subsets.push_back(0);
    r.SetSubsetIndices(subsets);
    r.TransformChanged();
    EXPECT_EQ(Vector3f(0, 5, 0), r.GetTransformInfo().worldMatrix.GetPosition());
    // The batch root is still set; dropping the subset indices alone brings the renderer back to
    // its game object's transform at (3, 0, 0).
    r.ClearSubsetIndices();
    r.TransformChanged();
    EXPECT_EQ(Vector3f(3, 0, 0), r.GetTransformInfo().worldMatrix.GetPosition());
}

TEST(RendererLODFadeTest, KeywordIsOffOnlyAtExactlyTheNoFadeValue)
{
    GfxDevice* device = CreateNullGfxDevice();
    ASSERT_NE(nullptr, device);
    const int keyword = ShaderKeywords::GetOrCreate("ENABLE_LOD_FADE");
    // The values just around 0.999 show that the test is for equality and not a threshold: 0.998
    // and 1.0 both switch the keyword on, as does 0.
    const struct
    {
        float fade;
        bool on;
    } cases[] = {{0.999f, false}, {0.998f, true}, {1.0f, true}, {0.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fade);
        SetObjectScaleAndLODFade(*device, c.fade, 0.5f);
        EXPECT_EQ(c.on, g_ShaderKeywords.IsEnabled(keyword));
        // The fade goes to z and the scale to w, with x and y zero. Exact comparison is right
        // because the values are stored without arithmetic.
        const float* v = device->GetBuiltinParamValues().instanceScale;
        EXPECT_EQ(0.0f, v[0]);
        EXPECT_EQ(0.0f, v[1]);
        EXPECT_EQ(c.fade, v[2]);
        EXPECT_EQ(0.5f, v[3]);
    }
    // The keyword set is global and the last case leaves the keyword on, so it is switched off for
    // the tests that follow.
    g_ShaderKeywords.Disable(keyword);
    delete device;
}

using RendererBoundsQueryTest = RendererTest;

TEST_F(RendererBoundsQueryTest, LightProbePositionPrefersAnchorThenCulledBoundsAndSkipsNaN)
{
    TestRenderer& r = MakeRenderer("R", Vector3f(1, 2, 3));
    const AABB culled(Vector3f(7, 7, 7), Vector3f(1, 1, 1));
    // Without an anchor the centre of the box passed in wins; with a null box the renderer's own
    // world centre is used.
    EXPECT_EQ(Vector3f(7, 7, 7), r.GetLightProbeInterpolationPosition(&culled));
    EXPECT_EQ(Vector3f(1, 2, 3), r.GetLightProbeInterpolationPosition(nullptr));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN component is enough to give the origin for the whole position, so the NaN cannot
    // spread into the probe interpolation.
    r.SetLocalBounds(AABB(Vector3f(0, nan, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(Vector3f(0, 0, 0), r.GetLightProbeInterpolationPosition(nullptr));

    // The renderer's own bounds still hold the NaN and a culled box is passed too, yet the anchor
    // decides.
    GameObject& anchor = Make("Anchor", Vector3f(-4, 0, 0));
    r.SetLightProbeAnchor(anchor.QueryComponent<Transform>());
    EXPECT_EQ(Vector3f(-4, 0, 0), r.GetLightProbeInterpolationPosition(&culled));
}

TEST_F(RendererBoundsQueryTest, GameObjectLocalBounds)
{
    GameObject& empty = Make("Empty");
    // Filled with nines so that the failing call is seen to write an empty box, not leave the
    // caller's values.
    AABB out(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(GetGameObjectLocalBounds(empty, out));
    ExpectBox(out, Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    TestRenderer& r = MakeRenderer("R", Vector3f(10, 0, 0));
    // Neither position nor scale may enter the result. The cached local box takes in a non-uniform
    // scale and would give centre (2, 0, 0) and extent (1, 3, 4), so it cannot simply be returned.
    r.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 3, 4));
    r.SetLocalBounds(AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 1, 1)));
    ASSERT_TRUE(GetGameObjectLocalBounds(r.GetGameObject(), out));
    ExpectBox(out, Vector3f(1, 0, 0), Vector3f(0.5f, 1, 1));

    r.SetRenderable(false);
    EXPECT_FALSE(GetGameObjectLocalBounds(r.GetGameObject(), out)) << "not renderable and no mesh filter";
}

using RendererUpdateListTest = RendererTest;

// Renderers whose bounds move without their transform are refreshed every frame: the frame's
// renderer update marks exactly the members dirty, once each, until they leave or deactivate.
TEST_F(RendererUpdateListTest, MembersAreRefreshedEveryFrameUntilTheyLeave)
{
    TestRenderer& a = MakeRenderer("A");
    TestRenderer& b = MakeRenderer("B");
    TestRenderer& outside = MakeRenderer("Outside");
    Renderer::FlushPendingSceneUpdates();
    // Clears the dirty state from creation for the three of them; otherwise the outsider would
    // look refreshed without being in the list.
    for (TestRenderer* r : {&a, &b, &outside})
        r->GetTransformInfo();
    a.SetInUpdateList(true);
    // Joining is repeated here and leaving further down: both may be called without asking for
    // membership first.
    a.SetInUpdateList(true);
    // The second way into the list; it is the deactivation below, not a matching call, that takes
    // this renderer out.
    b.SetPerFrameTransformUpdate(true);
    EXPECT_TRUE(a.IsInUpdateList());
    EXPECT_FALSE(outside.IsInUpdateList());

    Renderer::UpdateRenderersInUpdateList();
    EXPECT_TRUE(a.IsTransformDirty());
    EXPECT_TRUE(b.IsTransformDirty());
    EXPECT_FALSE(outside.IsTransformDirty());
    EXPECT_TRUE(GetRendererScene().GetNode(a.GetSceneHandle()).boundsDirty) << "the scene re-reads the bounds";

    a.SetInUpdateList(false);
    a.SetInUpdateList(false);
    b.GetGameObject().Deactivate();
    EXPECT_FALSE(b.IsInUpdateList()) << "deactivation leaves the list";
    // Clears the mark set by the first update, so a dirty flag after the next one would mean that
    // the renderer is still in the list.
    a.GetTransformInfo();
    Renderer::UpdateRenderersInUpdateList();
    EXPECT_FALSE(a.IsTransformDirty());
}
