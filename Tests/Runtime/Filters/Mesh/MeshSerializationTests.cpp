/*
 * Checks that a mesh survives being written to bytes and read back, both raw and through the lossy
 * CompressedMesh record, and that damaged data is refused with a report. Most tests start from
 * FullMesh, which fills nearly every kind of mesh data with values that are easy to tell apart,
 * and then compare it with a second mesh read from its bytes. Others fix the exact byte layout,
 * the type tree fields and the contents of the packed streams. The damage tests alter a mesh, its
 * bytes or its record, and expect the geometry to be dropped, cut to size or rejected as a whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Filters/Mesh/RecordingGfxDevice.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    // Views the index bytes as 16-bit values, so the count is half the byte size; an empty buffer
    // gives an empty vector.
    std::vector<UInt16> Indices(const Mesh& mesh)
    {
        const UInt16* p = reinterpret_cast<const UInt16*>(mesh.GetIndexBuffer().data());
        return std::vector<UInt16>(p, p + mesh.GetIndexBuffer().size() / 2);
    }

    // Copies four bytes out instead of casting, because offsets may be unaligned: BinaryLayout
    // reads a length at an offset that is 2 past a multiple of 4. The caller must keep at + 4
    // within the array.
    UInt32 Word(const dynamic_array<UInt8>& bytes, size_t at)
    {
        UInt32 v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    }

    class MeshSerializationTest : public MeshTest
    {
    protected:
        // Two submeshes, normals, uv, uv2, colours, tangents, skin and bind poses, a blend shape.
        Mesh* FullMesh()
        {
            Mesh* mesh = NewMesh();
            mesh->SetName("Full");
            const int n = 6;
            std::vector<Vector3f> v, normals;
            std::vector<Vector2f> uv, uv2;
            std::vector<Vector4f> tangents;
            std::vector<ColorRGBA32> colors;
            std::vector<BoneInfluence> skin;
            for (int i = 0; i < n; ++i)
            {
                v.push_back(Vector3f(float(i), float(i % 2), -float(i) * 0.5f));
                const float a = float(i) * 0.7f;
                // Unit length, since 0.6² + 0.8² = 1. The sign of z alternates, so a lost or
                // shifted sign shows up in the comparison.
                normals.push_back(Vector3f(std::cos(a) * 0.6f, std::sin(a) * 0.6f, i % 2 ? 0.8f : -0.8f));
                uv.push_back(Vector2f(float(i) / n, 1.0f - float(i) / n));
                uv2.push_back(Vector2f(0.25f * float(i), 0.5f));
                // Also unit length. w is -1 for vertices 0 and 3 and +1 for the others, so
                // handedness is checked in both directions.
                tangents.push_back(Vector4f(0.8f, 0, i % 2 ? 0.6f : -0.6f, i % 3 ? 1.0f : -1.0f));
                colors.push_back(ColorRGBA32(UInt8(i * 40), 255, UInt8(255 - i), 128));
                // Weights add up to 1 and the bones used are 0, 1 and 2, matching the three bind
                // poses; the first bone alternates between 0 and 1.
                skin.push_back(BoneInfluence{{0.5f, 0.3f, 0.2f, 0}, {i % 2, 1, 2, 0}});
            }
            mesh->SetVertices(v.data(), n);
            mesh->SetNormals(normals.data(), n);
            mesh->SetUv(0, uv.data(), n);
            mesh->SetUv(1, uv2.data(), n);
            mesh->SetTangents(tangents.data(), n);
            mesh->SetColors32(colors.data(), n);
            mesh->SetBoneWeights(skin.data(), n);
            Matrix4x4f poses[3];
            for (int b = 0; b < 3; ++b)
                poses[b].SetTranslate(Vector3f(float(b), 2, 3));
            mesh->SetBindposes(poses, 3);
            mesh->SetSubMeshCount(2);
            // Six 16-bit indices take 12 bytes, so submesh 1 starts at byte 12 and the whole
            // buffer is 20 bytes long.
            const UInt32 a[6] = {0, 1, 2, 2, 1, 3};
            const UInt32 b[4] = {2, 3, 4, 5};
            mesh->SetIndices(a, 6, 0, kTopologyTriangles);
            mesh->SetIndices(b, 4, 1, kTopologyQuads);
            MeshBlendShape shape;
            shape.name = "ab";
            shape.vertexCount = 1;
            shape.hasNormals = true;
            // Shapes and their vertices are pushed straight into the mesh's containers, so the
            // ranges must agree by hand: one shape of one vertex, which moves mesh vertex 3.
            mesh->GetShapes().push_back(shape);
            MeshBlendShapeVertex delta;
            delta.vertex = Vector3f(0, 1, 0);
            delta.index = 3;
            mesh->GetShapeVertices().push_back(delta);
            mesh->RefreshVertexLayout();
            mesh->SetMeshUsageFlags(4);
            return mesh;
        }

        // Writes and reads with the same options, so both sides agree on the format.
        // AwakeAfterLoad is not called, so callers see the mesh as the read left it; the fixture
        // owns it.
        Mesh* RoundTrip(Mesh& source, int options = 0)
        {
            dynamic_array<UInt8> bytes;
            WriteObjectToVector(source, &bytes, options);
            Mesh* read = NewMesh();
            ReadObjectFromVector(read, bytes, options);
            return read;
        }
    };
}

TEST_F(MeshSerializationTest, RawRoundTripKeepsEverything)
{
    Mesh* mesh = FullMesh();
    Mesh* read = RoundTrip(*mesh);
    EXPECT_EQ(std::string("Full"), read->GetName());
    ASSERT_EQ(2u, read->GetSubMeshCount());
    EXPECT_EQ(12u, read->GetSubMesh(1).firstByte);
    EXPECT_EQ(kTopologyQuads, read->GetSubMesh(1).topology);
    EXPECT_EQ(mesh->GetSubMesh(1).localAABB, read->GetSubMesh(1).localAABB);
    EXPECT_EQ(Indices(*mesh), Indices(*read));
    EXPECT_EQ(mesh->GetVertexData().GetDataSize(), read->GetVertexData().GetDataSize());
    // Compares raw bytes, so the layout of the channels must match as well as their values.
    EXPECT_EQ(0, std::memcmp(mesh->GetVertexData().GetDataPtr(), read->GetVertexData().GetDataPtr(), mesh->GetVertexData().GetDataSize()));
    ASSERT_EQ(6u, read->GetSkin().size());
    // Exact equality is right here because a raw write does no quantizing; vertex 5 is odd, so its
    // first bone is 1.
    EXPECT_EQ(0.3f, read->GetSkin()[5].weight[1]);
    EXPECT_EQ(1, read->GetSkin()[5].boneIndex[0]);
    ASSERT_EQ(3u, read->GetBindposes().size());
    // Row 0, column 3 holds the x translation, which FullMesh sets to the pose's own number.
    EXPECT_EQ(2.0f, read->GetBindposes()[2].Get(0, 3));
    ASSERT_EQ(1u, read->GetShapes().size());
    EXPECT_EQ("ab", read->GetShapes()[0].name);
    EXPECT_TRUE(read->GetShapes()[0].hasNormals);
    EXPECT_EQ(3, read->GetShapeVertices()[0].index);
    EXPECT_EQ(mesh->GetBounds(), read->GetBounds());
    EXPECT_EQ(4, read->GetMeshUsageFlags());
}

// Walks the stream with a running offset. The name length fills bytes 0 to 3, the submesh count is
// at 4, the shape count at 52 and the first shape at 56. A field added, removed or resized before
// any of the checked words shifts the later ones and fails the test.
TEST_F(MeshSerializationTest, BinaryLayout)
{
    Mesh* mesh = NewMesh();
    MeshBlendShape a, b;
    a.name = "ab";
    b.name = "cd";
    mesh->GetShapes().push_back(a);
    mesh->GetShapes().push_back(b);
    Matrix4x4f pose;
    pose.SetTranslate(Vector3f(1, 2, 3));
    mesh->SetBindposes(&pose, 1);
    dynamic_array<UInt8> bytes;
    WriteObjectToVector(*mesh, &bytes);
    // Name (4 + 0), one 44-byte submesh, then the shapes.
    size_t at = 4;
    EXPECT_EQ(1u, Word(bytes, at));
    at += 4 + 44;
    EXPECT_EQ(2u, Word(bytes, at));
    at += 4;
    EXPECT_EQ(2u, Word(bytes, at));  // first name: length 2, "ab", 2 bytes of padding, 34 bytes of fields
    EXPECT_EQ('a', bytes[at + 4]);
    // 56 + 4 + 4 + 34 = 98. Elements are not padded at their end, so the next one starts there.
    at += 4 + 4 + 34;
    EXPECT_EQ(2u, at % 4);  // the second element starts 2 bytes past a boundary
    EXPECT_EQ(2u, Word(bytes, at));
    EXPECT_EQ('c', bytes[at + 4]);
    // Padding is counted from the start of the stream, not of the element: 98 + 4 + 2 = 104 is
    // already a multiple of 4. The fields then end at 138, and the array is padded to 140.
    at += 4 + 2 + 34;       // "cd" ends on a boundary: no padding
    at = (at + 3) / 4 * 4;  // the array's alignment
    EXPECT_EQ(0u, Word(bytes, at));  // no shape vertices
    at += 4;
    at += 5;                // compression, stream compression, three flags
    // 144 + 5 = 149 is rounded up to 152.
    at = (at + 3) / 4 * 4;
    EXPECT_EQ(0u, Word(bytes, at));  // index buffer
    at += 4;
    EXPECT_EQ(0u, Word(bytes, at));  // skin
    at += 4;
    EXPECT_EQ(1u, Word(bytes, at));  // bind poses, e00 e01 e02 e03 e10 ...
    float e[16];
    std::memcpy(e, &bytes[at + 4], 64);
    EXPECT_EQ(1.0f, e[0]);
    // The matrix is written row by row, so the translation 1, 2, 3 sits at the end of each of the
    // first three rows, in elements 3, 7 and 11.
    EXPECT_EQ(1.0f, e[3]);
    EXPECT_EQ(2.0f, e[7]);
    EXPECT_EQ(3.0f, e[11]);
    EXPECT_EQ(1.0f, e[15]);
}

TEST_F(MeshSerializationTest, TypeTreeTopLevelFields)
{
    Mesh* mesh = FullMesh();
    std::vector<std::string> top;
    // Exactly two leading spaces mark a direct child of the root; deeper fields have more and are
    // skipped. The first two words are kept, so a line starting "  m_Name string" becomes "m_Name
    // string".
    for (const std::string& line : TypeTreeLines(*mesh))
        if (line.compare(0, 2, "  ") == 0 && line[2] != ' ')
            top.push_back(line.substr(2, line.find(' ', 2) - 2) + " " + line.substr(line.find(' ', 2) + 1, line.find(' ', line.find(' ', 2) + 1) - line.find(' ', 2) - 1));
    const std::vector<std::string> expected = {
        "m_Name string", "m_SubMeshes vector", "m_Shapes vector", "m_ShapeVertices vector", "m_MeshCompression UInt8",
        "m_StreamCompression UInt8", "m_IsReadable bool", "m_KeepVertices bool", "m_KeepIndices bool",
        "m_IndexBuffer vector", "m_Skin vector", "m_BindPose vector", "m_VertexData VertexData",
        "m_CompressedMesh CompressedMesh", "m_LocalAABB AABB", "m_MeshUsageFlags int"};
    // Compares order as well as names and types, since the fields are stored in this sequence.
    EXPECT_EQ(expected, top);
    const std::vector<std::string> lines = TypeTreeLines(*mesh);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Base Mesh -1 0x8000 v8"));
    // 44 is the same submesh size that BinaryLayout steps over, and 32 below is four weights plus
    // four bone indices of 4 bytes each.
    EXPECT_NE(lines.end(), std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("data SubMesh 44 ") != std::string::npos && l.find(" v2") != std::string::npos; }));
    EXPECT_NE(lines.end(), std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("data BoneInfluence 32 ") != std::string::npos; }));
}

TEST_F(MeshSerializationTest, CompressedLevelsRoundTrip)
{
    // Allowed errors for one compression level; they widen as the level rises and keeps fewer
    // bits.
    struct Level { int level; float positionTolerance; float normalTolerance; };
    for (const Level& l : {Level{1, 1e-5f, 0.02f}, Level{2, 1e-4f, 0.02f}, Level{3, 0.01f, 0.08f}})
    {
        Mesh* mesh = FullMesh();
        mesh->SetMeshCompression(UInt8(l.level));
        dynamic_array<UInt8> bytes;
        WriteObjectToVector(*mesh, &bytes);
        Mesh* read = NewMesh();
        // Covers both the read and AwakeAfterLoad, so a report from either one fails the level.
        ReportCapture capture;
        ReadObjectFromVector(read, bytes);
        read->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(0u, capture.Count()) << l.level;
        EXPECT_EQ(Indices(*mesh), Indices(*read)) << l.level;
        // Has to stop the test on a mismatch: the getters below fill arrays of six, and a larger
        // mesh would write past them.
        ASSERT_EQ(6u, read->GetVertexCount()) << l.level;
        EXPECT_EQ(mesh->GetAvailableChannels(), read->GetAvailableChannels()) << l.level;
        Vector3f p0[6], p1[6], n0[6], n1[6];
        Vector2f u0[6], u1[6], w0[6], w1[6];
        ColorRGBA32 c0[6], c1[6];
        Vector4f t0[6], t1[6];
        mesh->GetVertices(p0); read->GetVertices(p1);
        mesh->GetNormals(n0); read->GetNormals(n1);
        mesh->GetUv(0, u0); read->GetUv(0, u1);
        mesh->GetUv(1, w0); read->GetUv(1, w1);
        mesh->GetColors32(c0); read->GetColors32(c1);
        mesh->GetTangents(t0); read->GetTangents(t1);
        for (int i = 0; i < 6; ++i)
        {
            // Scaled by 5 because x runs from 0 to 5. At level 3 that allows 0.05, at level 1 just
            // 0.00005.
            EXPECT_NEAR(p0[i].x, p1[i].x, l.positionTolerance * 5) << l.level;
            EXPECT_NEAR(p0[i].z, p1[i].z, l.positionTolerance * 5) << l.level;
            EXPECT_NEAR(n0[i].x, n1[i].x, l.normalTolerance) << l.level;
            // z gets twice the slack, yet a flipped sign would be off by 1.6 and still fail.
            EXPECT_NEAR(n0[i].z, n1[i].z, l.normalTolerance * 2) << l.level;
            EXPECT_NEAR(u0[i].y, u1[i].y, 0.01f) << l.level;
            EXPECT_NEAR(w0[i].x, w1[i].x, 0.01f) << l.level;
            // Colours and the tangent's w must come back exactly at each level.
            EXPECT_EQ(c0[i], c1[i]) << l.level;
            EXPECT_EQ(t0[i].w, t1[i].w) << l.level;
            EXPECT_NEAR(t0[i].z, t1[i].z, l.normalTolerance * 2) << l.level;
        }
        ASSERT_EQ(6u, read->GetSkin().size());
        // Weights are stored in 31sts and the last influence takes what is left: 0.5 * 31 is cut
        // to 15, 0.3 * 31 to 9, and 31 - 15 - 9 leaves 7, where 0.2 * 31 alone would give 6.
        EXPECT_FLOAT_EQ(15.0f / 31.0f, read->GetSkin()[0].weight[0]);
        EXPECT_FLOAT_EQ(7.0f / 31.0f, read->GetSkin()[0].weight[2]);
        EXPECT_EQ(1, read->GetSkin()[1].boneIndex[0]);
        EXPECT_EQ(3u, read->GetBindposes().size());
        // Destroys this level's meshes before the next one starts. It clears the list too, so the
        // framework's own call at the end of the test finds nothing to destroy twice.
        TearDown();
    }
}

TEST_F(MeshSerializationTest, CompressedWriteStoresOnlyTheRecord)
{
    Mesh* mesh = FullMesh();
    mesh->SetMeshCompression(2);
    Mesh* raw = FullMesh();
    dynamic_array<UInt8> compressed, plain;
    WriteObjectToVector(*mesh, &compressed);
    WriteObjectToVector(*raw, &plain);
    EXPECT_LT(compressed.size(), plain.size());
    // An in-memory copy carries the raw geometry and an empty record.
    dynamic_array<UInt8> copy;
    // The same option must be passed to the read below. The byte-exact comparison shows that the
    // copy did not go through the lossy record, although the mesh asks for compression.
    WriteObjectToVector(*mesh, &copy, kStateCopyThroughMemory);
    Mesh* copied = NewMesh();
    ReadObjectFromVector(copied, copy, kStateCopyThroughMemory);
    EXPECT_EQ(Indices(*mesh), Indices(*copied));
    EXPECT_EQ(0, std::memcmp(mesh->GetVertexData().GetDataPtr(), copied->GetVertexData().GetDataPtr(), mesh->GetVertexData().GetDataSize()));
    // The copy's stream is the raw stream plus nothing: same size as a raw write.
    EXPECT_EQ(plain.size(), copy.size());
}

TEST_F(MeshSerializationTest, CompressionStreams)
{
    Mesh* mesh = NewMesh();
    const Vector3f v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 4, 0}};
    mesh->SetVertices(v, 3);
    const Vector2f uv[3] = {{0, 0}, {4, 0}, {0, 1}};
    mesh->SetUv(0, uv, 3);
    // Three cases: all weight on one bone, a split over four bones, and no weight at all.
    const BoneInfluence skin[3] = {{{1, 0, 0, 0}, {5, 0, 0, 0}}, {{0.4f, 0.3f, 0.2f, 0.1f}, {1, 2, 3, 4}}, {{0, 0, 0, 0}, {6, 7, 8, 9}}};
    mesh->SetBoneWeights(skin, 3);
    CompressedMesh record;
    record.Compress(*mesh, 1);
    // Three components for each of three vertices.
    EXPECT_EQ(9u, record.m_Vertices.m_NumItems);
    EXPECT_EQ(20, record.m_Vertices.m_BitSize);
    EXPECT_EQ(6u, record.m_UV.m_NumItems);  // only the first set: 2n
    EXPECT_EQ(18, record.m_UV.m_BitSize);   // 16 + log2(4)
    std::vector<UInt32> weights(record.m_Weights.m_NumItems), bones(record.m_BoneIndices.m_NumItems);
    record.m_Weights.UnpackInts(weights.data());
    record.m_BoneIndices.UnpackInts(bones.data());
    // Vertex 0 is complete after 31. Vertex 1 stores 12, 9 and 6 (0.4, 0.3 and 0.2 times 31, cut
    // down); its fourth weight is implied. Vertex 2 has no weight and is written as a full 31.
    EXPECT_EQ((std::vector<UInt32>{31, 12, 9, 6, 31}), weights);
    // A bone is stored for each influence used, including the implied fourth one, so vertex 1 has
    // four bones but three weights. Bones 7, 8 and 9 of vertex 2 are not kept.
    EXPECT_EQ((std::vector<UInt32>{5, 1, 2, 3, 4, 6}), bones);

    Mesh* back = NewMesh();
    ASSERT_TRUE(record.Decompress(*back));
    ASSERT_EQ(3u, back->GetSkin().size());
    EXPECT_EQ(1.0f, back->GetSkin()[0].weight[0]);
    // The implied weight is 31 - 12 - 9 - 6 = 4.
    EXPECT_FLOAT_EQ(4.0f / 31.0f, back->GetSkin()[1].weight[3]);
    EXPECT_EQ(4, back->GetSkin()[1].boneIndex[3]);
    // A vertex without weights does not come back as it was: it now follows its first bone fully.
    EXPECT_EQ(1.0f, back->GetSkin()[2].weight[0]);
    EXPECT_EQ(6, back->GetSkin()[2].boneIndex[0]);
    // A missing second set stays missing instead of being filled in.
    EXPECT_EQ(0u, back->GetAvailableChannels() & kChannelTexCoord1Bit);

    // With only the second set present there is nothing to store in the first set's place, so the
    // stream stays empty and a single report is made.
    Mesh* uv2Only = NewMesh();
    uv2Only->SetVertices(v, 3);
    uv2Only->SetUv(1, uv, 3);
    ReportCapture capture;
    CompressedMesh dropped;
    dropped.Compress(*uv2Only, 1);
    EXPECT_EQ(1, capture.Count("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped."));
    EXPECT_EQ(0u, dropped.m_UV.m_NumItems);
}

TEST_F(MeshSerializationTest, DamagedMeshesAreRefusedOnRead)
{
    // One way to break a mesh, and the reason the report must give. The lambdas capture nothing,
    // so they convert to plain function pointers.
    struct Case
    {
        const char* what;
        void (*damage)(Mesh&);
        const char* reason;
    };
    // FullMesh has 6 vertices and 20 index bytes. For example, 40 indices from byte 12 would end
    // at byte 92, an index of 6 is one past the last vertex, and one extra skin entry makes 7 for
    // 6 vertices.
    const Case cases[] = {
        {"submesh past the buffer", [](Mesh& m) { m.GetSubMeshes()[1].indexCount = 40; }, "a submesh lies outside the index buffer"},
        {"submesh start past the buffer", [](Mesh& m) { m.GetSubMeshes()[1].firstByte = 0xFFFFFFF0u; }, "a submesh lies outside the index buffer"},
        {"vertex range", [](Mesh& m) { m.GetSubMeshes()[0].vertexCount = 60; }, "a submesh names vertices the mesh does not have"},
        {"index value", [](Mesh& m) { reinterpret_cast<UInt16*>(m.GetIndexBuffer().data())[2] = 6; }, "an index is past the vertices"},
        {"odd index bytes", [](Mesh& m) { m.GetIndexBuffer().push_back(0); }, "its index buffer has an odd byte count"},
        {"skin length", [](Mesh& m) { m.GetSkin().push_back(BoneInfluence{}); }, "its skin does not have one entry per vertex"},
        {"shape range", [](Mesh& m) { m.GetShapes()[0].vertexCount = 9; }, "a blend shape lies outside the shape vertices"},
        {"shape index", [](Mesh& m) { m.GetShapeVertices()[0].index = -1; }, "a blend shape moves a vertex the mesh does not have"},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = FullMesh();
        c.damage(*mesh);
        dynamic_array<UInt8> bytes;
        // Writing does not reject the damage; the checks are expected on the read.
        WriteObjectToVector(*mesh, &bytes);
        Mesh* read = NewMesh();
        ReportCapture capture;
        ReadObjectFromVector(read, bytes);
        EXPECT_EQ(1, capture.Count(std::string("Mesh 'Full' is damaged (") + c.reason + "); its geometry is dropped")) << c.what;
        EXPECT_EQ(0u, read->GetVertexCount()) << c.what;
        EXPECT_TRUE(read->GetIndexBuffer().empty()) << c.what;
        // A refused mesh falls back to a single submesh, the same count a new mesh has.
        EXPECT_EQ(1u, read->GetSubMeshCount()) << c.what;
        EXPECT_TRUE(read->GetSkin().empty()) << c.what;
        read->AwakeAfterLoad(kDefaultAwakeFromLoad);  // and stays usable
    }
}

// A vertex block the file declares for more vertices than it holds is dropped, and the
// report names the mesh it belongs to.
TEST_F(MeshSerializationTest, DroppedVertexDataNamesItsMesh)
{
    Mesh* mesh = FullMesh();
    dynamic_array<UInt8> bytes;
    WriteObjectToVector(*mesh, &bytes);
    // The vertex data starts with its channel mask and its vertex count.
    const UInt32 head[2] = {mesh->GetVertexData().GetChannelMask(), mesh->GetVertexData().GetVertexCount()};
    size_t at = 0, found = 0;
    // Finds the block by its first eight bytes instead of by a fixed offset, so changes to earlier
    // fields do not matter. The bound is written as i + 8 so that it cannot wrap for a short
    // array.
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], head, 8) == 0)
            at = i, ++found;
    // A second match would make the patch below land on unrelated bytes, so exactly one is
    // required.
    ASSERT_EQ(1u, found);
    const UInt32 count = 1000;
    // Raises the count from 6 to 1000 and leaves the stored data as it was.
    std::memcpy(&bytes[at + 4], &count, 4);
    Mesh* read = NewMesh();
    ReportCapture capture;
    ReadObjectFromVector(read, bytes);
    EXPECT_EQ(1, capture.Count("Vertex data is smaller than its layout (mesh 'Full'); the vertices are dropped")) << capture.Count();
    EXPECT_EQ(0u, read->GetVertexCount());
}

TEST_F(MeshSerializationTest, DamagedCompressedCountsAreCutOrRefused)
{
    Mesh* mesh = FullMesh();
    CompressedMesh record;
    record.Compress(*mesh, 2);

    // Streams longer than the vertices say are cut to them.
    CompressedMesh longer = record;
    longer.m_Colors.PackInts(std::vector<UInt32>(50, 7).data(), 50);
    longer.m_NormalSigns.PackInts(std::vector<UInt32>(50, 1).data(), 50);
    // Each weight is a full 31, so a vertex uses up one weight and one bone. Six of the 200
    // entries are read, and vertex 5 ends with weight 1 on bone 2.
    longer.m_Weights.PackInts(std::vector<UInt32>(200, 31).data(), 200);
    longer.m_BoneIndices.PackInts(std::vector<UInt32>(200, 2).data(), 200);
    Mesh* cut = NewMesh();
    ASSERT_TRUE(longer.Decompress(*cut));
    EXPECT_EQ(6u, cut->GetVertexCount());
    ASSERT_EQ(6u, cut->GetSkin().size());
    EXPECT_EQ(1.0f, cut->GetSkin()[5].weight[0]);
    EXPECT_EQ(2, cut->GetSkin()[5].boneIndex[0]);

    struct Case { const char* what; void (*damage)(CompressedMesh&); };
    // Items of zero bits need no data, so a check of the data length alone would let the huge
    // vertex and index counts through; the counts need limits of their own. With two bone entries
    // for six vertices, the bones run out during decoding.
    const Case cases[] = {
        {"too many vertices", [](CompressedMesh& r) { r.m_Vertices.m_NumItems = 3u * 70000u; r.m_Vertices.m_BitSize = 0; }},
        {"bit size over 32", [](CompressedMesh& r) { r.m_Triangles.m_BitSize = 40; }},
        {"data shorter than its items", [](CompressedMesh& r) { r.m_Normals.m_NumItems += 100; }},
        {"index count without data", [](CompressedMesh& r) { r.m_Triangles.m_NumItems = 0xFFFFFFFFu; r.m_Triangles.m_BitSize = 0; }},
        {"bones run out", [](CompressedMesh& r) { r.m_BoneIndices.m_NumItems = 2; }},
    };
    for (const Case& c : cases)
    {
        // Works on a copy, so the damage of one case does not carry over to the next.
        CompressedMesh damaged = record;
        c.damage(damaged);
        Mesh* target = NewMesh();
        EXPECT_FALSE(damaged.Decompress(*target)) << c.what;
    }
}

TEST_F(MeshSerializationTest, MeshWithoutItsCpuVerticesWritesAConsistentBlock)
{
    ScopedRecordingDevice scoped;
    Mesh* mesh = FullMesh();
    mesh->SetBoneWeights(nullptr, 0);
    mesh->SetIsReadable(false);
    // With the indices kept, the file still names vertices 0 to 5. Writing a vertex count of 0
    // would make the read refuse the mesh, so the count must stay at 6.
    mesh->SetKeepIndices(true);
    mesh->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    ReportCapture capture;
    Mesh* read = RoundTrip(*mesh);
    EXPECT_EQ(0u, capture.Count());
    EXPECT_EQ(6u, read->GetVertexCount());
    // The read mesh has a block for all six vertices although the writer had no CPU copy to take
    // them from.
    ASSERT_NE(nullptr, read->GetVertexData().GetDataPtr());
    EXPECT_EQ(0, read->GetVertexData().GetDataPtr()[0]);
}
