/*
 * Drives a Mesh through its script-facing setters and getters first, then through the path that
 * fills device buffers. Quad() supplies a mesh of four vertices with the triangle list 0 1 2 2 1
 * 3, which the expected counts, masks and byte offsets build on. Channel masks use bit 0x01 for
 * positions, 0x02 for normals, 0x04 for colours, 0x08 for the first uv set and 0x10 for the
 * second. The device tests put a ScopedRecordingDevice in place before touching a buffer, since
 * they compare the exact order of lines in its log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Filters/Mesh/RecordingGfxDevice.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // Copies the raw index buffer of the whole mesh, with submeshes back to back and no topology
    // conversion. The buffer holds bytes, hence the division by two to get a count of 16-bit
    // indices.
    std::vector<UInt16> Indices(const Mesh& mesh)
    {
        const UInt16* p = reinterpret_cast<const UInt16*>(mesh.GetIndexBuffer().data());
        return std::vector<UInt16>(p, p + mesh.GetIndexBuffer().size() / 2);
    }
}

// Pins the state a mesh has before data or an awake call reaches it. A pool index of 0 means no
// number has been taken yet; the awake call in the destroy test further down is what makes it
// nonzero.
TEST_F(MeshTest, NewMeshHasOneEmptyTriangleSubmesh)
{
    Mesh* mesh = NewMesh();
    ASSERT_EQ(1u, mesh->GetSubMeshCount());
    const SubMesh& s = mesh->GetSubMesh(0);
    EXPECT_EQ(0u, s.indexCount);
    EXPECT_EQ(kTopologyTriangles, s.topology);
    EXPECT_EQ(AABB(), s.localAABB);
    EXPECT_TRUE(mesh->CanAccessFromScript());
    EXPECT_EQ(nullptr, mesh->GetGpuBuffer());
    EXPECT_EQ(0u, mesh->GetPoolIndex());
    EXPECT_TRUE(mesh->GetSpecialClassFlag());
}

// Setting bone weights changes the stream layout, so existing vertex bytes have to be moved
// between streams. The values are read back after each change because correct masks alone would
// not show that the contents followed.
TEST_F(MeshTest, SkinMovesColourAndUVIntoTheSecondStreamAndBack)
{
    Mesh* mesh = Quad();
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    mesh->SetUv(0, uv, 4);
    mesh->SetColors32(colors, 4);
    // 0x0D is 0x01 for positions, 0x04 for colours and 0x08 for uv, sharing stream 0 while there
    // is no skin.
    EXPECT_EQ(0x0Du, mesh->GetVertexData().GetStream(0).channelMask);

    std::vector<BoneInfluence> skin(4, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
    // With a skin, positions stay in stream 0 (0x01) while colour and uv move to stream 1 (0x04 +
    // 0x08 = 0x0C).
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));
    EXPECT_EQ(0x01u, mesh->GetVertexData().GetStream(0).channelMask);
    EXPECT_EQ(0x0Cu, mesh->GetVertexData().GetStream(1).channelMask);
    Vector2f readUV[4];
    ColorRGBA32 readColors[4];
    mesh->GetUv(0, readUV);
    mesh->GetColors32(readColors);
    EXPECT_EQ(uv[3], readUV[3]);
    EXPECT_EQ(colors[2], readColors[2]);

    // A null array with count 0 removes the skin and counts as success, and the channels merge
    // back into stream 0.
    ASSERT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    EXPECT_EQ(0x0Du, mesh->GetVertexData().GetStream(0).channelMask);
    Vector3f positions[4];
    mesh->GetVertices(positions);
    mesh->GetUv(0, readUV);
    EXPECT_EQ(Vector3f(1, 1, 0), positions[3]);
    EXPECT_EQ(uv[1], readUV[1]);
}

TEST_F(MeshTest, StreamCompressionFollowsHalfFloatSupport)
{
    // With half-float support the normals become four 16-bit components, 8 bytes instead of 12;
    // without it they stay three floats although compression was requested.
    for (bool half : {true, false})
    {
        ScopedRecordingDevice device(half);
        Mesh* mesh = Quad();
        const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}};
        mesh->SetNormals(normals, 4);
        // Must follow SetNormals: once compression is on, the mesh refuses new normals without a
        // report, as the compression guard test shows.
        mesh->SetStreamCompression(1);
        mesh->AwakeAfterLoad(kDefaultAwakeFromLoad);
        const ChannelInfo& normal = mesh->GetVertexData().GetChannel(kVertexChannelNormal);
        EXPECT_EQ(half ? kChannelFormatFloat16 : kChannelFormatFloat, normal.format) << half;
        EXPECT_EQ(half ? 4 : 3, normal.dimension) << half;
        if (half)
        {
            UInt16 z;
            // Reads the z of vertex 2, whose normal is (0, 0, -1): two strides in, then past x and
            // y at two bytes each. 0xBC00 is the sign bit plus the half-float pattern of 1.
            std::memcpy(&z, mesh->GetVertexData().GetChannelData(kVertexChannelNormal) + 2 * mesh->GetVertexData().GetChannelStride(kVertexChannelNormal) + 4, 2);
            EXPECT_EQ(0xBC00, z);  // -1 survives the narrowing
        }
        // Called by hand so that cleanup happens while this round's device is still installed.
        // gtest calls TearDown again after the body, so it has to tolerate repeated calls.
        TearDown();
    }
}

// SetIndices stores a vertex range with each submesh, and GetPrimitiveCount adds up triangles
// according to topology.
TEST_F(MeshTest, PrimitiveCountsAndVertexRanges)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> v(10);
    mesh->SetVertices(v.data(), 10);
    mesh->SetSubMeshCount(3);
    const UInt32 quads[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Ten indices hold two whole quads, worth four triangles; the two left over add nothing.
    ASSERT_TRUE(mesh->SetIndices(quads, 10, 0, kTopologyQuads));
    // Five strip indices count as 5 - 2 = 3 triangles. The middle one (3, 9, 3) is degenerate and
    // is still counted.
    const UInt32 strip[5] = {7, 3, 9, 3, 7};
    ASSERT_TRUE(mesh->SetIndices(strip, 5, 1, kTopologyTriangleStrip));
    // Topology 9 is accepted but contributes no primitives. The range is computed all the same:
    // indices 7, 3, 9 give first vertex 3 and a count of 9 - 3 + 1 = 7.
    ASSERT_TRUE(mesh->SetIndices(strip, 3, 2, 9));
    EXPECT_EQ(4u + 3u + 0u, mesh->GetPrimitiveCount());
    EXPECT_EQ(3u, mesh->GetSubMesh(2).firstVertex);
    EXPECT_EQ(7u, mesh->GetSubMesh(2).vertexCount);
    // An empty index list succeeds and resets range and box, so nothing of the earlier 3 to 9
    // range lingers.
    ASSERT_TRUE(mesh->SetIndices(strip, 0, 2, kTopologyTriangles));
    EXPECT_EQ(0u, mesh->GetSubMesh(2).firstVertex);
    EXPECT_EQ(0u, mesh->GetSubMesh(2).vertexCount);
    EXPECT_EQ(AABB(), mesh->GetSubMesh(2).localAABB);
}

TEST_F(MeshTest, SkinQueries)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> v = {{1, 0, 0}, {0, 2, 0}};
    mesh->SetVertices(v.data(), 2);
    // Vertex 0 puts 0.75 on bone 1 and 0.25 on bone 2. Vertex 1 puts its full weight on bone 0 and
    // names bone 7 in an influence of weight zero.
    const BoneInfluence skin[2] = {{{0.75f, 0.25f, 0, 0}, {1, 2, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 7}}};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 2));
    EXPECT_EQ(7, mesh->GetHighestBoneIndex());  // the zero-weight influence counts
    // The argument picks the layout behind the returned untyped pointer, so the cast has to match
    // it: 2 gives BoneInfluence2 and 1 gives plain bone indices. A count of 3 has no such form and
    // yields null.
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(2));
    ASSERT_NE(nullptr, two);
    EXPECT_EQ(0.75f, two[0].weight[0]);
    EXPECT_EQ(2, two[0].boneIndex[1]);
    EXPECT_EQ(1, static_cast<const SInt32*>(mesh->GetSkinInfluences(1))[0]);
    EXPECT_EQ(nullptr, mesh->GetSkinInfluences(3));

    Matrix4x4f poses[4];
    for (Matrix4x4f& m : poses)
        m.SetIdentity();
    poses[1].SetTranslate(Vector3f(0, 0, 5));
    // There are as many boxes as bind poses, here four, although the skin names bone 7; an index
    // beyond the poses must therefore not be used to reach a box.
    mesh->SetBindposes(poses, 4);
    const dynamic_array<BoneBounds>& bounds = mesh->GetBoneBounds();
    ASSERT_EQ(4u, bounds.size());
    // Each vertex enters the box of its bone after the bind pose is applied: vertex 0 at (1, 0,
    // 0), moved by (0, 0, 5), gives (1, 0, 5).
    EXPECT_EQ(Vector3f(1, 0, 5), bounds[1].min);
    EXPECT_EQ(Vector3f(0, 2, 0), bounds[0].max);
    EXPECT_TRUE(bounds[3].min.x > bounds[3].max.x);  // bone 7's zero weight touches nothing: inverted box
}

// Positions take the full matrix while normals keep unit length: the corner (1, 1, 0) becomes (2,
// 2, 0), and the normal (0.6, 0, 0.8) stays as it was rather than doubling.
TEST_F(MeshTest, CopyTransformedScalesPositionsAndKeepsUnitNormals)
{
    Mesh* source = Quad();
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0.6f, 0, 0.8f}, {0, 1, 0}};
    source->SetNormals(normals, 4);
    Mesh* copy = NewMesh();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    copy->CopyTransformed(*source, scale);
    Vector3f positions[4], copied[4];
    copy->GetVertices(positions);
    copy->GetNormals(copied);
    EXPECT_EQ(Vector3f(2, 2, 0), positions[3]);
    EXPECT_FLOAT_EQ(1.0f, Magnitude(copied[2]));
    EXPECT_FLOAT_EQ(0.6f, copied[2].x);
    // The box is carried over from the source as it is, not recomputed from the scaled positions.
    EXPECT_EQ(source->GetBounds(), copy->GetBounds());
    EXPECT_EQ(Indices(*source), Indices(*copy));
}

// Destroying a mesh has two effects on others: objects linked into its user list are unlinked, and
// its pool number goes to the next mesh that asks for one.
TEST_F(MeshTest, DestroyUnlinksUsersAndReturnsThePoolNumber)
{
    Mesh* user = NewMesh();
    Mesh* mesh = Quad();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Saved now, because the mesh can't be asked once it has been destroyed.
    const UInt32 number = mesh->GetPoolIndex();
    EXPECT_NE(0u, number);
    IntrusiveListNode<Object> node(user);
    mesh->GetUserComponents().push_back(node);
    // Taken off the fixture's list first, so that the list doesn't keep a pointer to a destroyed
    // mesh.
    m_Meshes.erase(std::find(m_Meshes.begin(), m_Meshes.end(), mesh));
    Object::DestroyObject(mesh);
    // The node lives on the stack and outlasts the mesh, so it must not stay linked to a list head
    // that has gone.
    EXPECT_FALSE(node.IsInList());
    Mesh* next = NewMesh();
    next->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(number, next->GetPoolIndex());
}

// ---- the script operations

TEST_F(MeshTest, VertexCountLimits)
{
    // 65535 vertices, the largest value a UInt16 can hold, are accepted and one more is refused.
    // The refused call leaves the earlier vertices in place.
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> v(65536);
    ReportCapture capture;
    mesh->SetVertices(v.data(), 65535);
    EXPECT_EQ(65535u, mesh->GetVertexCount());
    mesh->SetVertices(v.data(), 65536);
    EXPECT_EQ(1, capture.Count("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(65535u, mesh->GetVertexCount());
}

// Runs each bad call on a fresh quad and checks three things: the expected text appears once,
// nothing else is reported, and the mesh is unchanged.
TEST_F(MeshTest, SetterMessages)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, which a lambda converts to only if it captures nothing. That
        // is why the arrays below are static: lambdas may use static locals without capturing
        // them.
        void (*call)(Mesh&);
        const char* message;
    };
    static const Vector3f three[3] = {};
    static const Vector2f uv[3] = {};
    static const UInt32 four[4] = {0, 1, 2, 3};
    // The quad has vertices 0 to 3, so index 4 is the first one out of bounds.
    static const UInt32 outOfRange[3] = {0, 1, 4};
    static const BoneInfluence skin[3] = {};
    const Case cases[] = {
        {"shrink below an index", [](Mesh& m) { m.SetVertices(three, 2); },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."},
        {"normals", [](Mesh& m) { m.SetNormals(three, 3); },
         "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {"uv2", [](Mesh& m) { m.SetUv(1, uv, 3); },
         "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {"triangles null", [](Mesh& m) { m.SetIndices(static_cast<const UInt32*>(nullptr), 3, 0, kTopologyTriangles); },
         "failed setting triangles. triangles is NULL"},
        {"submesh", [](Mesh& m) { m.SetIndices(four, 3, 1, kTopologyTriangles); },
         "Failed setting triangles. Submesh index is out of bounds."},
        {"multiple of 3", [](Mesh& m) { m.SetIndices(four, 4, 0, kTopologyTriangles); },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"out of range", [](Mesh& m) { m.SetIndices(outOfRange, 3, 0, kTopologyTriangles); },
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"bone weights", [](Mesh& m) { m.SetBoneWeights(skin, 3); },
         "Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {"get triangles", [](Mesh& m) { dynamic_array<UInt32> l; m.GetSubMeshTriangles(l, 1); },
         "Failed getting triangles. Submesh index is out of bounds."},
        {"get indices", [](Mesh& m) { dynamic_array<UInt32> l; m.GetIndices(l, 5); },
         "Failed getting indices. Submesh index is out of bounds."},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = Quad();
        const std::vector<UInt16> before = Indices(*mesh);
        // Starts after Quad() has run, so reports made while building the mesh would not be
        // counted against the case.
        ReportCapture capture;
        c.call(*mesh);
        EXPECT_EQ(1, capture.Count(c.message)) << c.what;
        EXPECT_EQ(1u, capture.Count()) << c.what;
        EXPECT_EQ(4u, mesh->GetVertexCount()) << c.what;
        EXPECT_EQ(0x01u, mesh->GetAvailableChannels()) << c.what;
        EXPECT_EQ(before, Indices(*mesh)) << c.what;
    }
}

// Growing from four to six vertices keeps the old channel values and gives the two new vertices
// defaults: zero normals, white colours and zero uvs.
TEST_F(MeshTest, GrowingFillsDefaults)
{
    Mesh* mesh = Quad();
    const Vector3f n[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    const Vector2f uv[4] = {{0.5f, 0.5f}, {1, 1}, {1, 1}, {1, 1}};
    // Transparent black on purpose: white found at vertex 4 can then come only from the default,
    // not from copied data.
    const ColorRGBA32 c[4] = {};
    mesh->SetNormals(n, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetUv(1, uv, 4);
    mesh->SetColors32(c, 4);
    std::vector<Vector3f> six(6, Vector3f(3, 3, 3));
    six[0] = Vector3f(0, 0, 0);
    mesh->SetVertices(six.data(), 6);
    Vector3f normals[6];
    Vector2f uvs[6], uv2s[6];
    ColorRGBAf colors[6];
    mesh->GetNormals(normals);
    mesh->GetUv(0, uvs);
    mesh->GetUv(1, uv2s);
    mesh->GetColors(colors);
    EXPECT_EQ(Vector3f(0, 1, 0), normals[3]);
    EXPECT_EQ(Vector3f(0, 0, 0), normals[5]);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), colors[4]);
    EXPECT_EQ(Vector2f(0, 0), uvs[4]);
    EXPECT_EQ(uvs[5], uv2s[5]);
    // Vertex 0 lies at the origin and the others at (3, 3, 3), so centre and half size are both
    // 1.5. The box follows SetVertices without a separate call.
    EXPECT_EQ(AABB(Vector3f(1.5f, 1.5f, 1.5f), Vector3f(1.5f, 1.5f, 1.5f)), mesh->GetBounds());
}

TEST_F(MeshTest, ChannelRemovalColoursAndCompressionGuard)
{
    Mesh* mesh = Quad();
    const Vector2f uv[4] = {};
    mesh->SetUv(1, uv, 4);
    EXPECT_EQ(0x11u, mesh->GetAvailableChannels());
    // A null array with count 0 drops the channel from the layout: the mask goes from 0x01 + 0x10
    // back to 0x01.
    mesh->SetUv(1, nullptr, 0);
    EXPECT_EQ(0x01u, mesh->GetAvailableChannels());

    const ColorRGBAf in[4] = {{1.5f, -0.2f, 0.5f, 1}, {}, {}, {}};
    mesh->SetColors(in, 4);
    ColorRGBA32 out[4];
    mesh->GetColors32(out);
    // Float colours are clamped, then rounded to bytes: 1.5 becomes 255, -0.2 becomes 0, and 0.5 *
    // 255 = 127.5 becomes 128.
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 255), out[0]);

    mesh->SetStreamCompression(1);
    ReportCapture capture;
    const Vector3f n[4] = {};
    mesh->SetNormals(n, 3);  // wrong size, but refused silently
    mesh->SetNormals(n, 4);
    mesh->RecalculateNormals();
    EXPECT_EQ(0u, capture.Count());
    // Positions and colours remain (0x01 + 0x04). The missing 0x02 shows that neither SetNormals
    // nor RecalculateNormals got through.
    EXPECT_EQ(0x05u, mesh->GetAvailableChannels());
}

TEST_F(MeshTest, IndicesPerTopologyAndSubmeshTiling)
{
    Mesh* mesh = Quad();
    mesh->SetSubMeshCount(2);
    const UInt32 quad[4] = {0, 1, 2, 3};
    ReportCapture capture;
    EXPECT_TRUE(mesh->SetIndices(quad, 4, 1, kTopologyQuads));
    const UInt32 tri[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(tri, 3, 0, kTopologyTriangles));
    dynamic_array<UInt32> list;
    mesh->GetTriangles(list);
    // GetTriangles joins the submeshes in order and turns other topologies into triangles: submesh
    // 0 gives 0 1 2, and the quad of submesh 1 splits into 0 1 2 and 0 2 3.
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 0, 1, 2, 0, 2, 3}), ToVector(list));
    // Submesh 0 shrank from 6 to 3 indices: submesh 1 moved down 6 bytes.
    EXPECT_EQ(6u, mesh->GetSubMesh(1).firstByte);
    // The raw buffer stays packed, three indices and then four, with the quad stored unconverted.
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 0, 1, 2, 3}), Indices(*mesh));
    mesh->GetIndices(list, 1);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 3}), ToVector(list));

    const UInt32 strip[4] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 0, kTopologyTriangleStrip));
    mesh->GetSubMeshTriangles(list, 0);
    // The second strip triangle (1, 2, 3) comes out as 2 1 3, because odd triangles swap two
    // corners to keep the winding.
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 2, 1, 3}), ToVector(list));
    EXPECT_EQ(0u, capture.Count());

    mesh->SetSubMeshCount(0);
    EXPECT_EQ(0u, mesh->GetSubMeshCount());
    // The list still holds the six strip indices, so finding it empty shows that the call clears
    // its output even when there is nothing to add.
    mesh->GetTriangles(list);
    EXPECT_TRUE(list.empty());
}

// Clear leaves one empty submesh and the bind poses in both modes. Its argument decides whether
// the channel mask (0x01 + 0x02) survives with zero vertices or drops to 0.
TEST_F(MeshTest, ClearKeepsOrDropsTheLayout)
{
    for (bool keep : {true, false})
    {
        Mesh* mesh = Quad();
        const Vector3f n[4] = {};
        mesh->SetNormals(n, 4);
        Matrix4x4f pose;
        pose.SetIdentity();
        mesh->SetBindposes(&pose, 1);
        mesh->Clear(keep);
        EXPECT_EQ(0u, mesh->GetVertexCount());
        EXPECT_EQ(keep ? 0x03u : 0u, mesh->GetAvailableChannels()) << keep;
        EXPECT_EQ(1u, mesh->GetSubMeshCount());
        EXPECT_EQ(0u, mesh->GetSubMesh(0).indexCount);
        EXPECT_EQ(1u, mesh->GetBindposes().size());
        EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    }
}

TEST_F(MeshTest, RecalculateNormalsOverStripsAndQuads)
{
    Mesh* mesh = NewMesh();
    const Vector3f v[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}};
    mesh->SetVertices(v, 5);
    const UInt32 strip[4] = {0, 1, 2, 3};
    // The strip yields 0 1 2 and 2 1 3, both facing +z. Without the swap on the second triangle
    // the two would cancel out at the shared vertices 1 and 2.
    mesh->SetIndices(strip, 4, 0, kTopologyTriangleStrip);
    mesh->RecalculateNormals();
    Vector3f n[5];
    mesh->GetNormals(n);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Vector3f(0, 0, 1), n[i]);
    // Vertex 4 belongs to no triangle; its normal is zero rather than a division by a zero length.
    EXPECT_EQ(Vector3f(0, 0, 0), n[4]);
}

// A shared mesh is copied once per owner: the copy takes the name plus " Instance" and records the
// filter's instance ID as its owner.
TEST_F(MeshTest, InstantiateForFilter)
{
    Mesh* shared = Quad();
    shared->SetName("Rock");
    Mesh* filter = NewMesh();  // any object stands for the filter: only its ID and name are read
    filter->SetName("Filter");
    Mesh* copy = Keep(Mesh::InstantiateForFilter(shared, *filter));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(shared, copy);
    EXPECT_EQ(std::string("Rock Instance"), copy->GetName());
    EXPECT_EQ(filter->GetInstanceID(), copy->GetInstanceOwnerID());
    EXPECT_EQ(Indices(*shared), Indices(*copy));
    // Passing a mesh this filter already owns returns the same object, so repeated calls don't
    // pile up copies.
    EXPECT_EQ(copy, Mesh::InstantiateForFilter(copy, *filter));

    // With no mesh to copy, a new one is made under the filter's name, and it already has a pool
    // number.
    Mesh* fresh = Keep(Mesh::InstantiateForFilter(nullptr, *filter));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(std::string("Filter"), fresh->GetName());
    EXPECT_NE(0u, fresh->GetPoolIndex());
}

// ---- device buffers

TEST_F(MeshTest, UploadThroughTheDevice)
{
    // Follows one buffer through first upload, a request needing nothing, a request for a missing
    // channel and a draw. The log is cleared between steps so that each comparison sees just its
    // own calls.
    ScopedRecordingDevice scoped;
    RecordingGfxDevice& device = *scoped.device;
    Mesh* mesh = Quad();
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh->SetUv(0, uv, 4);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ((std::vector<std::string>{"CreateVBO", "SetVertexData data mask 9 vertices 4", "SetIndexData 6"}), device.log);
    RecordingVBO* vbo = device.Last();
    ASSERT_EQ(static_cast<VBO*>(vbo), mesh->GetGpuBuffer());
    // Four vertices of 12 bytes of position plus 8 of uv make 80 bytes, so vertex 3 starts at 3 *
    // 20 = 60. Floats 0 and 4 read there are its x and its second uv component.
    ASSERT_EQ(size_t(80), vbo->vertexBytes.size());
    float last[5];
    std::memcpy(last, &vbo->vertexBytes[60], 20);
    EXPECT_EQ(1.0f, last[0]);
    EXPECT_EQ(1.0f, last[4]);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3}), vbo->indices);
    EXPECT_EQ(1u, vbo->topologyMask);

    // Nothing pending, no new channel: no refill. uv2 asks share uv's data.
    device.log.clear();
    EXPECT_EQ(static_cast<VBO*>(vbo), mesh->GetSharedVBO(0x09));
    EXPECT_TRUE(device.log.empty());
    mesh->GetSharedVBO(0x11);
    // The refill covers what was uploaded before as well as the new request: 0x09 | 0x11 = 0x19,
    // printed as decimal 25.
    EXPECT_EQ((std::vector<std::string>{"SetVertexData data mask 25 vertices 4"}), device.log);
    // Equal channel descriptions mean both uv sets read the same bytes, so no second copy is
    // stored.
    EXPECT_EQ(0, std::memcmp(&vbo->lastVertices.channels[kVertexChannelTexCoord0], &vbo->lastVertices.channels[kVertexChannelTexCoord1], 4));
    EXPECT_EQ(0x19u, mesh->GetUploadedChannels());

    // Colour: the mesh itself gains white colours.
    mesh->GetSharedVBO(0x04);
    ColorRGBAf colors[4];
    mesh->GetColors(colors);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), colors[2]);

    // Drawing one submesh.
    device.log.clear();
    VertexChannelMap channels = VertexChannelMap::NaturalFor(0x09);
    // The mesh has one submesh, so index 7 is clamped to 0. The logged numbers are first byte,
    // index count, topology, first vertex and vertex count.
    DrawMesh(channels, *mesh, 7);
    EXPECT_EQ((std::vector<std::string>{"Draw 0 6 0 0 4"}), device.log);
}

TEST_F(MeshTest, DrawMeshSubsetClampsTheSubmesh)
{
    ScopedRecordingDevice scoped;
    Mesh* mesh = Quad();
    mesh->SetSubMeshCount(2);
    const UInt32 tri[3] = {1, 2, 3};
    mesh->SetIndices(tri, 3, 1, kTopologyTriangles);
    // Made directly but writing to the device's log, so draws show up there without a CreateVBO
    // line.
    RecordingVBO vbo(scoped.device->log);
    VertexChannelMap channels;
    DrawMeshSubset(vbo, *mesh, channels, 7);
    mesh->SetSubMeshCount(0);
    DrawMeshSubset(vbo, *mesh, channels, 0);
    // Submesh 7 is clamped to 1, which starts 6 * 2 = 12 bytes in and uses vertices 1 to 3. The
    // single line also shows that the second call, on a mesh without submeshes, drew nothing.
    EXPECT_EQ((std::vector<std::string>{"Draw 12 3 0 1 3"}), scoped.device->log);
}

TEST_F(MeshTest, IndexlessMeshHasNoBuffer)
{
    ScopedRecordingDevice scoped;
    Mesh* mesh = Quad();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Makes sure there is a buffer to lose; otherwise the null result below would prove nothing.
    ASSERT_NE(nullptr, mesh->GetGpuBuffer());
    mesh->SetSubMeshCount(0);
    mesh->SetChannelsDirty(0, true);
    EXPECT_EQ(nullptr, mesh->GetSharedVBO(0x01));
    EXPECT_EQ("DeleteVBO", scoped.device->log.back());
}

TEST_F(MeshTest, NonReadableMeshGivesItsCpuCopiesBack)
{
    ScopedRecordingDevice scoped;
    RecordingGfxDevice& device = *scoped.device;
    Mesh* mesh = Quad();
    // Set before the awake call, which uploads the data and then drops the CPU copies. Vertex
    // count and channel mask outlive the data pointer, so a nonzero count doesn't mean the
    // vertices can be read.
    mesh->SetIsReadable(false);
    mesh->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_EQ(4u, mesh->GetVertexCount());
    EXPECT_EQ(0x05u, mesh->GetAvailableChannels());  // colour added for the upload
    EXPECT_EQ("ReleaseCpuVertices", device.log.back());

    device.log.clear();
    // Asks for uv, which the mesh lacks and can no longer add. The buffer gets a description
    // without data for 0x05, and 0x08 is still recorded as uploaded, giving 0x0D.
    mesh->GetSharedVBO(0x08 | 0x01);
    EXPECT_EQ((std::vector<std::string>{"SetVertexData null mask 5 vertices 4"}), device.log);
    EXPECT_EQ(0x0Du, mesh->GetUploadedChannels());

    // Keep flags and client-memory buffers keep the copies.
    Mesh* kept = Quad();
    kept->SetIsReadable(false);
    kept->SetKeepVertices(true);
    kept->SetKeepIndices(true);
    kept->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(nullptr, kept->GetVertexData().GetDataPtr());
    EXPECT_FALSE(kept->GetIndexBuffer().empty());
}

// Usage has to be set before the matching data call, for vertices and indices alike, so the order
// of the lines matters as much as their content.
TEST_F(MeshTest, DynamicMeshAsksForDynamicUsageFirst)
{
    ScopedRecordingDevice scoped;
    RecordingGfxDevice& device = *scoped.device;
    Mesh* mesh = Quad();
    mesh->MarkDynamic();
    mesh->GetSharedVBO(0x01);
    EXPECT_EQ((std::vector<std::string>{"CreateVBO", "SetStreamUsage 0 2", "SetVertexData data mask 1 vertices 4",
                                        "SetIndexUsageDynamic 1", "SetIndexData 6"}),
              device.log);
    device.log.clear();
    // Makes the buffer ask for its vertices again. Usage and vertices are sent once more, while
    // the indices are not.
    device.Last()->needsReupload = true;
    mesh->GetSharedVBO(0x01);
    EXPECT_EQ((std::vector<std::string>{"SetStreamUsage 0 2", "SetVertexData data mask 1 vertices 4"}), device.log);
}

// Filling a buffer the caller owns must not touch the mesh's own upload state, or its shared
// buffer would later be taken as up to date. A mesh without geometry returns false.
TEST_F(MeshTest, CopyToVBOLeavesTheMeshAlone)
{
    ScopedRecordingDevice scoped;
    Mesh* mesh = Quad();
    RecordingVBO vbo(scoped.device->log);
    EXPECT_TRUE(mesh->CopyToVBO(0x01, vbo));
    EXPECT_EQ(0u, mesh->GetUploadedChannels());
    EXPECT_TRUE(mesh->IsVertexUploadPending());
    Mesh* empty = NewMesh();
    EXPECT_FALSE(empty->CopyToVBO(0x01, vbo));
}
