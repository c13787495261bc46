/*
 * Checks when mesh renderers are drawn together and when alone, by comparing the draws a logging
 * device records with the exact lines expected. The batch tests build items from renderers and
 * hand a whole run to the first one, which draws for all of them; the query that allows dynamic
 * batching is swapped per test and the hooks are installed again afterwards. Other tests cover the
 * scaled mesh copy, local bounds, the link between filter, mesh and renderer, the saved form and
 * reference remapping. Log and frame statistics are shared through the device, so they are cleared
 * before each measured draw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Misc/CreatePrimitive.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Tests/Runtime/Filters/MeshRendererTestSupport.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    // Each channel counts as one value per vertex in the batching limit, so the number of bits
    // matters here: 300 vertices make 900 values with this mask and 1200 with the next.
    const UInt32 kThreeChannels = kChannelVertexBit | kChannelNormalBit | kChannelTexCoord0Bit;
    const UInt32 kFourChannels = kThreeChannels | kChannelColorBit;

    // Plain functions, because the batching query is passed as a function pointer.
    bool AlwaysBatch() { return true; }
    bool NeverBatch() { return false; }

    // Runs with dynamic batching allowed unless a test installs another query, so mesh size,
    // channels and transform type decide what is batched.
    class MeshRendererBatchTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            // Comes after the base set-up, so nothing done there can replace this query.
            SetDynamicBatchingQuery(&AlwaysBatch);
        }
        void TearDown() override
        {
            // The query outlives the fixture object, so the hooks are installed again before the
            // base class tears down; otherwise later tests would run with this one's answer.
            InstallMeshHooks();
            MeshRendererTest::TearDown();
        }

        // An item with an identity matrix, so vertices keep their mesh positions unless the test
        // edits the matrix. The transform type is passed separately and isn't worked out from the
        // matrix, which lets a test claim a scale the matrix doesn't have.
        static BatchRenderable::Item Item(MeshRenderer& renderer, int subset = 0, int transformType = 0)
        {
            BatchRenderable::Item item;
            Matrix4x4f m;
            m.SetIdentity();
            for (int i = 0; i < 16; ++i)
                item.matrix[i] = m[i];
            // Stored as a pointer to the BatchRenderable base; Draw casts it back to MeshRenderer
            // before calling it.
            item.renderer = &renderer;
            item.subset = subset;
            item.transformType = transformType;
            return item;
        }

        // Draws the run through its first renderer, as one call. The items must not be empty,
        // since the first is read unchecked. Log and statistics start from zero, so expectations
        // cover this call alone.
        void Draw(const std::vector<BatchRenderable::Item>& items, UInt32 channels)
        {
            device->log.clear();
            device->ResetFrameStats();
            const VertexChannelMap map = VertexChannelMap::NaturalFor(channels);
            static_cast<MeshRenderer*>(items[0].renderer)->RenderMultiple(items.data(), int(items.size()), map);
        }
    };
}

TEST_F(MeshRendererTest, DynamicBatchingNeedsFewVerticesAndFewValues)
{
    // The vertex count is an argument of the check, so one three-vertex mesh serves for all the
    // sizes below.
    Mesh* mesh = MakeMesh(3, kFourChannels);
    struct Case
    {
        UInt32 vertices;
        UInt32 channels;
        bool expected;
    };
    // Two limits apply at once. 301 vertices with one channel are just 301 values, yet are refused
    // for the vertex count; 300 with four channels pass that count but fail on values. 900 values
    // are still accepted, whether as 300 x 3 or 225 x 4.
    const Case cases[] = {
        {300, kThreeChannels, true},   // 900 values
        {300, kFourChannels, false},   // 1200 values
        {301, kChannelVertexBit, false},
        {225, kFourChannels, true},    // 900 values again
        {0, kFourChannels, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CanUseDynamicBatching(*mesh, c.channels, c.vertices)) << c.vertices << " " << c.channels;

    // Three vertices with one channel are far below both limits, so a refusal here can come from
    // the compression alone.
    mesh->SetStreamCompression(1);
    EXPECT_FALSE(CanUseDynamicBatching(*mesh, kChannelVertexBit, 3)) << "compressed streams are never transformed on the CPU";
    // Compression is switched off again first, so that the missing submesh is the one reason left
    // for the next refusal.
    mesh->SetStreamCompression(0);
    mesh->SetSubMeshCount(0);
    EXPECT_FALSE(CanUseDynamicBatching(*mesh, kChannelVertexBit, 3)) << "nothing to draw without indices";
}

// The vertex and value limits decide between one dynamic batch and one draw per renderer.
TEST_F(MeshRendererBatchTest, SmallMeshesShareOneDynamicBatch)
{
    struct Case
    {
        UInt32 vertices;
        UInt32 channels;
        bool batched;
    };
    // The first case sits exactly on the vertex limit with 900 values. One more vertex, or one
    // more channel, is enough to split the pair into two draws.
    const Case cases[] = {{300, kThreeChannels, true}, {301, kThreeChannels, false}, {300, kFourChannels, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.vertices) + " vertices, mask " + std::to_string(c.channels));
        Mesh* mesh = MakeMesh(c.vertices, c.channels);
        MeshRenderer& a = MakeRenderer("A", mesh);
        MeshRenderer& b = MakeRenderer("B", mesh);
        Draw({Item(a), Item(b)}, c.channels);
        // A strip of n vertices has n - 2 triangles of three indices: 300 vertices give 3 x 298 =
        // 894.
        const std::string indices = std::to_string(3 * (c.vertices - 2));
        if (c.batched)
        {
            // Both copies land in one chunk: 2 x 300 vertices and 2 x 894 = 1788 indices. The 600
            // can be fixed because the one batched case has 300 vertices.
            EXPECT_EQ(std::vector<std::string>{"dynamic 600 " + std::to_string(6 * (c.vertices - 2))}, device->log);
            EXPECT_EQ(1, device->GetFrameStats().batches);
            EXPECT_EQ(2, device->GetFrameStats().batchedObjects);
        }
        else
        {
            // Both renderers show the same mesh, so the two draws are identical and each starts at
            // byte 0.
            EXPECT_EQ((std::vector<std::string>{"draw 0 " + indices, "draw 0 " + indices}), device->log);
            EXPECT_EQ(0, device->GetFrameStats().batches);
        }
    }
}

// The render loops hold BaseRenderers; the batchable form they hand the batcher is the mesh
// renderer itself, so a run of them becomes one dynamic batch.
TEST_F(MeshRendererBatchTest, RenderLoopsReachTheBatcherThroughTheBaseRenderer)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    BaseRenderer* renderers[] = {&MakeRenderer("A", mesh), &MakeRenderer("B", mesh)};
    const VertexChannelMap map = VertexChannelMap::NaturalFor(kChannelVertexBit);
    Matrix4x4f m;
    m.SetIdentity();
    device->log.clear();
    device->ResetFrameStats();
    // Collects entries as they are added; the flush further down is what turns them into draws.
    BatchRenderer batcher;
    for (BaseRenderer* r : renderers)
    {
        BatchRenderable* batchable = r->GetBatchRenderable();
        ASSERT_NE(nullptr, batchable);
        // The cast goes down to MeshRenderer and then up to its other base, because the two base
        // parts of one object can lie at different addresses. Comparing the raw pointers would be
        // wrong.
        EXPECT_EQ(static_cast<BatchRenderable*>(static_cast<MeshRenderer*>(r)), batchable);
        batcher.Add(batchable, 0, &map, m.GetPtr(), 0);
    }
    EXPECT_TRUE(device->log.empty()) << "collected, not drawn yet";
    // Two meshes of three vertices and three indices each come out as a single chunk of 6 and 6.
    batcher.Flush();
    EXPECT_EQ(std::vector<std::string>{"dynamic 6 6"}, device->log);
    EXPECT_EQ(2, device->GetFrameStats().batchedObjects);
}

TEST_F(MeshRendererBatchTest, DynamicBatchesMoveTheVerticesAndRenormalizeUnderScale)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    MeshRenderer& a = MakeRenderer("A", mesh);
    MeshRenderer& b = MakeRenderer("B", mesh);
    // The type says uniform scale although the matrices are identity; it is this type, not the
    // matrix, that leads to the normalization mode checked below.
    std::vector<BatchRenderable::Item> items = {Item(a, 0, kUniformScaleTransform), Item(b, 0, kUniformScaleTransform)};
    items[1].matrix[12] = 10.0f;  // moved along x
    Draw(items, kChannelVertexBit);
    ASSERT_EQ(std::vector<std::string>{"dynamic 6 6"}, device->log);
    // With positions as the sole channel, the vertices are packed as three floats each, so vertex
    // n starts at float 3n.
    const float* v = reinterpret_cast<const float*>(device->dynamicVBO.vertexBytes.data());
    EXPECT_EQ(1.0f, v[3 * 1]);
    // Vertex 4 of the batch is vertex 1 of the second mesh: x = 1, plus the 10 from its matrix.
    EXPECT_EQ(11.0f, v[3 * 4]);
    // The second mesh's indices 0, 1, 2 are shifted by the three vertices in front of it. Without
    // the shift, its triangle would repeat the first one.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}),
              std::vector<uint16_t>(device->dynamicVBO.indexData.begin(), device->dynamicVBO.indexData.begin() + 6));
    // Scale baked into the vertices is drawn as non-uniform, so the device renormalizes normals.
    EXPECT_EQ(int(kNonUniformScaleTransform), device->lastNormalization);
    EXPECT_EQ(1.0f, device->GetBuiltinParamValues().instanceScale[3]);
}

TEST_F(MeshRendererBatchTest, WithoutTheBuildSettingEveryRendererDrawsAlone)
{
    // Replaces the fixture's query for this test; the meshes are small enough to batch otherwise.
    SetDynamicBatchingQuery(&NeverBatch);
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    MeshRenderer& a = MakeRenderer("A", mesh);
    MeshRenderer& b = MakeRenderer("B", mesh);
    Draw({Item(a), Item(b)}, kChannelVertexBit);
    EXPECT_EQ((std::vector<std::string>{"draw 0 3", "draw 0 3"}), device->log);
    Draw({Item(a)}, kChannelVertexBit);
    EXPECT_EQ((std::vector<std::string>{"draw 0 3"}), device->log) << "a single entry is drawn with its own matrix";
}

// Unbatched runs longer than the draw loop's look-ahead, with renderers without a mesh among
// them, still draw every renderer that has one, in order, as each would draw alone.
TEST_F(MeshRendererBatchTest, LongUnbatchedRunsDrawEveryRendererInOrder)
{
    SetDynamicBatchingQuery(&NeverBatch);
    Mesh* small = MakeMesh(3, kChannelVertexBit);
    Mesh* large = MakeMesh(9, kChannelVertexBit);
    // Lengths from a single entry to a dozen; a run of four also ends in a renderer without a
    // mesh.
    for (const int count : {1, 3, 4, 5, 12})
    {
        std::vector<BatchRenderable::Item> items;
        std::vector<std::string> expected;
        for (int i = 0; i < count; ++i)
        {
            // Entries 3 and 8 have no mesh, the others alternate by index. A run of five is small,
            // large, small, none, small, which logs index counts 3, 21, 3, 3.
            items.push_back(Item(MakeRenderer("R", i % 5 == 3 ? nullptr : i % 2 == 0 ? small : large)));
            // Drawing the entry alone yields its expected lines, none if it has no mesh. They are
            // copied at once, because the next Draw clears the log.
            Draw({items.back()}, kChannelVertexBit);
            expected.insert(expected.end(), device->log.begin(), device->log.end());
        }
        Draw(items, kChannelVertexBit);
        EXPECT_EQ(expected, device->log) << count << " renderers";
    }
}

// The render loops start loading a renderer over a fixed span around its BaseRenderer face:
// a mesh renderer lies within it whole.
TEST_F(MeshRendererTest, AMeshRendererLiesWithinTheRenderLoopsPrefetchSpan)
{
    // The layout is the same with or without a mesh, so none is needed.
    MeshRenderer& r = MakeRenderer("R", nullptr);
    const char* start = reinterpret_cast<const char*>(&r);
    // The cast gives the address of the BaseRenderer part, which can lie inside the object; the
    // span is measured from there in both directions.
    const char* face = reinterpret_cast<const char*>(static_cast<BaseRenderer*>(&r));
    EXPECT_LE(face - start, std::ptrdiff_t(BaseRenderer::kComponentPrefetchBefore));
    EXPECT_LE(start + sizeof(MeshRenderer) - face, std::ptrdiff_t(BaseRenderer::kComponentPrefetchAfter));
}

// Renderers drawing submeshes of one combined mesh share one index list while their transform
// type agrees; a mesh whose indices are on the device only falls back to one draw each.
TEST_F(MeshRendererBatchTest, PartsOfOneCombinedMeshShareOneStaticBatch)
{
    Mesh* combined = MakeMesh(9, kChannelVertexBit);
    // The submeshes have to exist before indices are assigned to them.
    combined->SetSubMeshCount(3);
    for (UInt32 s = 0; s < 3; ++s)
    {
        // Submesh s owns vertices 3s to 3s + 2, so submesh 2 is 6, 7, 8 and nothing is shared
        // between parts.
        const UInt32 t[3] = {3 * s, 3 * s + 1, 3 * s + 2};
        ASSERT_TRUE(combined->SetIndices(t, 3, s, kTopologyTriangles));
    }
    std::vector<MeshRenderer*> parts;
    for (UInt32 s = 0; s < 3; ++s)
    {
        MeshRenderer& r = MakeRenderer("Part", combined);
        // One element with value s: this renderer shows just that submesh. With a subset set, the
        // static batch index is the mesh's instance ID, which is what marks the parts as belonging
        // together.
        r.SetSubsetIndices(Renderer::SubsetIndexArray(1, s));
        ASSERT_EQ(combined->GetInstanceID(), r.GetStaticBatchIndex());
        parts.push_back(&r);
    }
    // The first two agree in transform type and merge into 3 + 3 = 6 indices. The third differs
    // and is drawn from its own place: six 16-bit indices precede it, so byte 12.
    Draw({Item(*parts[0], 0), Item(*parts[1], 1), Item(*parts[2], 2, kUniformScaleTransform)}, kChannelVertexBit);
    EXPECT_EQ((std::vector<std::string>{"static 6", "draw 12 3"}), device->log);
    EXPECT_EQ(1, device->GetFrameStats().batches);
    EXPECT_EQ(2, device->GetFrameStats().batchedObjects);

    // Merging copies indices from the CPU list. With that list empty the device's buffer still
    // holds them, so each part is drawn from its own range, the second at 3 x 2 = 6 bytes.
    combined->GetIndexBuffer().clear();
    Draw({Item(*parts[0], 0), Item(*parts[1], 1)}, kChannelVertexBit);
    EXPECT_EQ((std::vector<std::string>{"draw 0 3", "draw 6 3"}), device->log);
}

TEST_F(MeshRendererBatchTest, MissingMeshesAreSkipped)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    MeshRenderer& empty = MakeRenderer("Empty", nullptr);
    MeshRenderer& full = MakeRenderer("Full", mesh);
    // The renderer without a mesh comes first on purpose: it is the one that receives the call and
    // must still draw the rest of the run.
    Draw({Item(empty), Item(full)}, kChannelVertexBit);
    EXPECT_EQ(std::vector<std::string>{"draw 0 3"}, device->log);
    device->log.clear();
    empty.Render(0, VertexChannelMap::NaturalFor(kChannelVertexBit));
    EXPECT_TRUE(device->log.empty());
    // The mesh has one submesh, so subset 5 is clamped to 0.
    full.Render(5, VertexChannelMap::NaturalFor(kChannelVertexBit));
    EXPECT_EQ(std::vector<std::string>{"draw 0 3"}, device->log) << "a subset past the end draws the last submesh";
}

// Under scale (1, 2, 1) the renderer draws a private copy with the scale in its vertices; back
// at (1, 1, 1) the copy goes at the next draw.
TEST_F(MeshRendererTest, NonUniformScaleDrawsAScaledCopy)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit | kChannelNormalBit);
    MeshRenderer& r = MakeRenderer("Scaled", mesh);
    Transform& t = *r.QueryComponent<Transform>();
    EXPECT_EQ(mesh, r.GetMeshUsed());

    t.SetLocalScale(Vector3f(1, 2, 1));
    // The copy is made when the mesh to draw is asked for, not by the test setting it.
    Mesh* copy = r.GetMeshUsed();
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(mesh, copy);
    EXPECT_EQ(kHideAndDontSave, copy->GetHideFlags());
    Vector3f v[3];
    copy->GetVertices(v);
    // Vertex i starts at (i, i, 0) here, so doubling y turns (1, 1, 0) into (1, 2, 0) and (2, 2,
    // 0) into (2, 4, 0).
    EXPECT_EQ(Vector3f(1, 2, 0), v[1]);
    EXPECT_EQ(Vector3f(2, 4, 0), v[2]);
    EXPECT_EQ(copy, r.GetMeshUsed()) << "kept while the scale holds";

    // The temporary vector lives until the end of this statement, long enough for the call to read
    // it.
    mesh->SetVertices(std::vector<Vector3f>(3, Vector3f(1, 1, 1)).data(), 3);
    ASSERT_EQ(copy, r.GetMeshUsed()) << "a changed mesh is copied again into the same copy";
    copy->GetVertices(v);
    EXPECT_EQ(Vector3f(1, 2, 1), v[0]);

    t.SetLocalScale(Vector3f(1, 1, 1));
    // Asked before looking at the scaled mesh, since the copy is released when the mesh is next
    // used.
    EXPECT_EQ(mesh, r.GetMeshUsed());
    EXPECT_EQ(nullptr, r.GetScaledMesh());
}

TEST_F(MeshRendererTest, ANewMeshClearsTheStaticBatchSubsets)
{
    Mesh* first = MakeMesh(3, kChannelVertexBit);
    Mesh* second = MakeMesh(4, kChannelVertexBit);
    MeshRenderer& r = MakeRenderer("Batched", first);
    // One element of value 0, which is a subset list of size 1 and not an empty one.
    r.SetSubsetIndices(Renderer::SubsetIndexArray(1, 0));
    r.SetSharedMesh(PPtr<Mesh>(first));
    EXPECT_EQ(1u, r.GetSubsetIndices().size()) << "the same mesh again changes nothing";
    // The change goes through the MeshFilter, which passes the new mesh on to the renderer. Old
    // subsets refer to submeshes of the previous mesh, so they are dropped and the batch index
    // returns to 0.
    r.QueryComponent<MeshFilter>()->SetSharedMeshFromObject(second);
    EXPECT_EQ(second, r.GetCachedMesh());
    EXPECT_TRUE(r.GetSubsetIndices().empty());
    EXPECT_EQ(0, r.GetStaticBatchIndex());
}

TEST_F(MeshRendererTest, LocalBoundsComeFromTheMeshOrItsSubmeshes)
{
    // Without a mesh the bounds collapse to a point at the origin.
    MeshRenderer& none = MakeRenderer("None", nullptr);
    none.UpdateLocalAABB();
    EXPECT_EQ(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), none.GetTransformInfo().localAABB);

    // Vertices (0,0,0) (1,1,0) (2,2,0) (3,3,0) (4,4,0); submesh 1 holds the last three.
    Mesh* mesh = MakeMesh(5, kChannelVertexBit);
    mesh->SetSubMeshCount(2);
    const UInt32 head[3] = {0, 1, 2}, tail[3] = {2, 3, 4};
    mesh->SetIndices(head, 3, 0, kTopologyTriangles);
    mesh->SetIndices(tail, 3, 1, kTopologyTriangles);
    MeshRenderer& r = MakeRenderer("Mesh", mesh);
    // The box is given as centre and half size: 0 to 4 in x and y is centre 2, extent 2.
    EXPECT_EQ(AABB(Vector3f(2, 2, 0), Vector3f(2, 2, 0)), r.GetTransformInfo().localAABB);
    r.SetSubsetIndices(Renderer::SubsetIndexArray(1, 1));
    // Submesh 1 spans (2, 2, 0) to (4, 4, 0), hence centre 3 and extent 1.
    EXPECT_EQ(AABB(Vector3f(3, 3, 0), Vector3f(1, 1, 0)), r.GetTransformInfo().localAABB);

    // The mesh tells its renderers when its bounds move.
    r.ClearSubsetIndices();
    // One vertex at z = 8 and the others at the origin give a box with centre 4 and extent 4 in z.
    // The renderer isn't touched between the recalculation and the check.
    const Vector3f moved[5] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 8}};
    mesh->SetVertices(moved, 5);
    mesh->RecalculateBounds();
    EXPECT_EQ(AABB(Vector3f(0, 0, 4), Vector3f(0, 0, 4)), r.GetTransformInfo().localAABB);
}

TEST_F(MeshRendererTest, DestroyedMeshIsForgotten)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    MeshRenderer& r = MakeRenderer("Orphan", mesh);
    ASSERT_EQ(mesh, r.GetCachedMesh());
    // From here on the mesh pointer is dangling, so the checks go through the renderer alone.
    Object::DestroyObject(mesh);
    EXPECT_EQ(nullptr, r.GetCachedMesh());
    EXPECT_EQ(nullptr, r.GetMeshUsed());
    EXPECT_EQ(0, r.GetMeshID());
}

TEST_F(MeshRendererTest, SavedFormIsTheRenderersAndRoundTrips)
{
    Mesh* mesh = MakeMesh(3, kChannelVertexBit);
    MeshRenderer& r = MakeRenderer("Saved", mesh);
    r.SetCastShadows(false);
    r.SetLightmapIndex(3);
    const std::vector<std::string> lines = TypeTreeLines(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines[0].find("Base MeshRenderer ")) << lines[0];
    std::vector<std::string> fields;
    // Direct fields are indented by exactly two spaces and nested ones by more, so the third
    // character decides. The name runs up to the next space.
    for (const std::string& line : lines)
        if (line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ')
            fields.push_back(line.substr(2, line.find(' ', 2) - 2));
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_Enabled", "m_CastShadows", "m_ReceiveShadows", "m_LightmapIndex",
                                        "m_LightmapTilingOffset", "m_Materials", "m_SubsetIndices", "m_StaticBatchRoot",
                                        "m_UseLightProbes", "m_LightProbeAnchor"}),
              fields);

    const std::vector<UInt8> bytes = WriteObject(r);
    // Starts without a mesh, so a mesh found after reading could have come from the saved bytes
    // alone.
    MeshRenderer& copy = MakeRenderer("Copy", nullptr);
    ASSERT_TRUE(ReadObject(copy, bytes));
    EXPECT_FALSE(copy.GetCastShadows());
    EXPECT_EQ(3, copy.GetLightmapIndex());
    EXPECT_TRUE(copy.GetSharedMesh().IsNull()) << "the mesh reference is not saved by the renderer";
}

// Remapping goes through the mesh renderer's own transfer into the renderer's references.
TEST_F(MeshRendererTest, RemappingReachesTheRenderersReferences)
{
    MeshRenderer& r = MakeRenderer("Remapped", MakeMesh(3, kChannelVertexBit));
    Transform& before = *Make("Before").QueryComponent<Transform>();
    Transform& after = *Make("After").QueryComponent<Transform>();
    r.SetStaticBatchRoot(PPtr<Transform>(&before));

    // Maps one ID to another and returns every other ID unchanged, so the renderer's remaining
    // references stay as they are.
    struct Swap : GenerateIDFunctor
    {
        SInt32 from = 0, to = 0;
        SInt32 GenerateInstanceID(SInt32 id, int) override { return id == from ? to : id; }
    } swap;
    swap.from = before.GetInstanceID();
    swap.to = after.GetInstanceID();
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&swap);
    r.TransferRemapPPtrs(transfer);
    EXPECT_EQ(after.GetInstanceID(), r.GetStaticBatchRoot().GetInstanceID());
}
