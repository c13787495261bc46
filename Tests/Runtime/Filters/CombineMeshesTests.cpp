/*
 * Combines small generated meshes and checks the vertices, indices, bounds, skin and reports that
 * result. The fixture builds the source meshes and wraps them with a submesh number and a
 * transform; the tests hand a list of these to CombineMeshes and read the target back. Vertices
 * follow the order of the instances, so an expected index is usually the source index plus the
 * vertices of the instances before it. The first flag after the target merges everything into one
 * submesh or gives each instance its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Filters/MeshRendererTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // Copies the indices out so that they can be compared with ==. A null index pointer becomes an
    // empty vector, so a submesh without indices reads as empty instead of being dereferenced.
    std::vector<UInt16> Indices(const Mesh& mesh, UInt32 submesh)
    {
        const UInt16* p = mesh.GetSubMeshIndices(submesh);
        const UInt32 n = mesh.GetSubMesh(submesh).indexCount;
        return p != nullptr ? std::vector<UInt16>(p, p + n) : std::vector<UInt16>();
    }

    Matrix4x4f Scale(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(x, y, z));
        return m;
    }

    Matrix4x4f Translate(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(x, y, z));
        return m;
    }

    class CombineMeshesTest : public MeshTest
    {
    protected:
        // One object model for the whole executable.
        static void SetUpTestSuite() { EnsureMeshRendererTestModel(); }

        // A unit cube of 24 vertices (four per face, with the face's normal) and 36 indices.
        Mesh* Cube()
        {
            Mesh* mesh = NewMesh();
            // Faces are appended per axis, negative side first, so 3 * 2 faces give 24 vertices
            // and 36 indices. Vertices 0 to 3 lie on the -x face and 4 to 7 on the +x face, an
            // order the position check in the two-cube test depends on.
            std::vector<Vector3f> v, n;
            std::vector<UInt32> t;
            for (int axis = 0; axis < 3; ++axis)
                for (int side = -1; side <= 1; side += 2)
                {
                    const UInt32 base = UInt32(v.size());
                    for (int corner = 0; corner < 4; ++corner)
                    {
                        float p[3];
                        p[axis] = 0.5f * side;
                        // Bit 0 of the corner picks the sign on the next axis and bit 1 on the one
                        // after, wrapping round. On an x face corner 3 is y = 0.5, z = 0.5. The
                        // three subscripts always differ, so p is fully set.
                        p[(axis + 1) % 3] = (corner & 1) ? 0.5f : -0.5f;
                        p[(axis + 2) % 3] = (corner & 2) ? 0.5f : -0.5f;
                        v.push_back(Vector3f(p[0], p[1], p[2]));
                        float q[3] = {0, 0, 0};
                        q[axis] = float(side);
                        n.push_back(Vector3f(q[0], q[1], q[2]));
                    }
                    // Two triangles share the edge between corners 1 and 2; adding base moves the
                    // pattern onto this face's own four vertices.
                    for (UInt32 k : {0u, 1u, 2u, 2u, 1u, 3u})
                        t.push_back(base + k);
                }
            mesh->SetVertices(v.data(), v.size());
            mesh->SetNormals(n.data(), n.size());
            mesh->SetIndices(t.data(), UInt32(t.size()), 0, kTopologyTriangles);
            mesh->SetName("Cube");
            return mesh;
        }

        // One triangle whose vertices all carry the normal (1, 1, 0) / sqrt 2.
        Mesh* Slanted()
        {
            Mesh* mesh = Quad();
            // The normal has unit length, since 0.5 + 0.5 = 1. All four vertices carry the same
            // one, so a test needs to look at just one vertex per instance.
            const float s = std::sqrt(0.5f);
            const Vector3f n[4] = {{s, s, 0}, {s, s, 0}, {s, s, 0}, {s, s, 0}};
            mesh->SetNormals(n, 4);
            return mesh;
        }

        // The mesh may be null and the submesh out of range, which the warning test uses. The
        // lightmap tiling is not set here; a test that needs it assigns it afterwards.
        static CombineInstance Instance(Mesh* mesh, const Matrix4x4f& m, int submesh = 0)
        {
            CombineInstance c;
            c.mesh = mesh;
            c.subMeshIndex = submesh;
            c.transform = m;
            return c;
        }
    };
}

TEST_F(CombineMeshesTest, TwoCubesMergeIntoOneSubmeshWhoseSecondHalfIsOffset)
{
    Mesh* cube = Cube();
    Mesh* target = NewMesh();
    target->SetName("Combined");
    CombineMeshes({Instance(cube, Translate(0, 0, 0)), Instance(cube, Translate(5, 0, 0))}, *target, true, true);

    EXPECT_STREQ("Combined", target->GetName());
    EXPECT_EQ(48u, target->GetVertexCount());
    ASSERT_EQ(1u, target->GetSubMeshCount());
    const std::vector<UInt16> all = Indices(*target, 0);
    ASSERT_EQ(72u, all.size());
    const std::vector<UInt16> one = Indices(*cube, 0);
    // Both halves hold the cube's 36 indices in the same order, the second raised by the 24
    // vertices of the first cube.
    for (size_t k = 0; k < 36; ++k)
    {
        EXPECT_EQ(one[k], all[k]);
        EXPECT_EQ(one[k] + 24, all[36 + k]);
    }
    std::vector<Vector3f> positions(48);
    target->GetVertices(positions.data());
    // Vertex 4 of a cube is the first corner of its +x face, (0.5, -0.5, -0.5); the second
    // instance moves it by 5 along x.
    EXPECT_EQ(Vector3f(5.5f, -0.5f, -0.5f), positions[24 + 4]);
    // The bounds were recalculated: x from -0.5 to 5.5.
    EXPECT_FLOAT_EQ(2.5f, target->GetBounds().GetCenter().x);
    // The extent is half the size: (5.5 + 0.5) / 2 = 3.
    EXPECT_FLOAT_EQ(3.0f, target->GetBounds().GetExtent().x);
}

TEST_F(CombineMeshesTest, MirroringInstancesContributeTheirTrianglesReversed)
{
    Mesh* quad = Quad();
    for (bool useMatrices : {true, false})
    {
        Mesh* target = NewMesh();
        // A scale of -1 on one axis turns the winding round, so the triangles must be reversed to
        // keep facing the same way. The quad's 0 1 2 2 1 3 becomes 4 5 6 6 5 7 after the offset,
        // and read from the end gives 7 5 6 6 5 4. The expected indices are the same with and
        // without matrices.
        CombineMeshes({Instance(quad, Translate(0, 0, 0)), Instance(quad, Scale(-1, 1, 1))}, *target, true, useMatrices);
        EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 2, 1, 3, 7, 5, 6, 6, 5, 4}), Indices(*target, 0)) << useMatrices;
    }
}

TEST_F(CombineMeshesTest, NormalsFollowTheScaleAndStayUnitLength)
{
    Mesh* slanted = Slanted();
    Mesh* target = NewMesh();
    // Entries 0 to 3 come from the uneven scale and 4 to 7 from the even one. An even scale
    // changes only the length, so after renormalizing the second normal is back at 0.7071, not at
    // twice or half that.
    CombineMeshes({Instance(slanted, Scale(1, 2, 1)), Instance(slanted, Scale(2, 2, 2))}, *target, true, true);
    std::vector<Vector3f> n(8);
    target->GetNormals(n.data());
    // Inverse transpose of diag(1, 2, 1): (1, 0.5, 0) renormalized.
    EXPECT_NEAR(0.894427f, n[0].x, 1e-5f);
    EXPECT_NEAR(0.447214f, n[0].y, 1e-5f);
    EXPECT_NEAR(0.707107f, n[4].x, 1e-5f);
    EXPECT_NEAR(0.707107f, n[4].y, 1e-5f);
    EXPECT_NEAR(0.0f, n[4].z, 1e-6f);
}

TEST_F(CombineMeshesTest, ChannelsMissingFromOneMeshGetTheirDefaults)
{
    Mesh* plain = Quad();  // positions only
    Mesh* rich = Quad();
    const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    const Vector4f tangent[4] = {{0, 0, 1, -1}, {0, 0, 1, -1}, {0, 0, 1, -1}, {0, 0, 1, -1}};
    const Vector3f normal[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    rich->SetColors32(red, 4);
    rich->SetTangents(tangent, 4);
    rich->SetNormals(normal, 4);
    rich->SetUv(0, uv, 4);
    CombineInstance lightmapped = Instance(rich, Translate(0, 0, 0));
    lightmapped.lightmapTilingOffset = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    Mesh* target = NewMesh();
    // Vertices 0 to 3 come from the plain quad and show the defaults, 4 to 7 from the rich one and
    // show its own values. A channel that one input has is present for all eight vertices.
    CombineMeshes({Instance(plain, Translate(0, 0, 0)), lightmapped}, *target, true, true);

    ASSERT_EQ(8u, target->GetVertexCount());
    // Texture set 1 is expected although neither mesh was given one; it is derived from set 0 and
    // the instance's lightmap tiling.
    EXPECT_EQ(UInt32(kChannelVertexBit | kChannelNormalBit | kChannelColorBit | kChannelTexCoord0Bit | kChannelTexCoord1Bit |
                     kChannelTangentBit),
              target->GetAvailableChannels());
    std::vector<Vector3f> n(8);
    std::vector<Vector4f> t(8);
    std::vector<ColorRGBA32> c(8);
    std::vector<Vector2f> uv0(8), uv1(8);
    target->GetNormals(n.data());
    target->GetTangents(t.data());
    target->GetColors32(c.data());
    target->GetUv(0, uv0.data());
    target->GetUv(1, uv1.data());
    EXPECT_EQ(Vector3f(0, 1, 0), n[0]);
    EXPECT_EQ(Vector3f(0, 0, 1), n[4]);
    EXPECT_EQ(Vector4f(1, 0, 0, 1), t[1]);
    EXPECT_EQ(Vector4f(0, 0, 1, -1), t[5]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), c[2]);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), c[6]);
    EXPECT_EQ(Vector2f(0, 0), uv0[3]);
    EXPECT_EQ(Vector2f(1, 1), uv0[7]);
    // The second set comes from the first, tiled and offset: (1 * 0.5 + 0.1, 1 * 0.25 + 0.2).
    EXPECT_EQ(Vector2f(0, 0), uv1[3]);
    EXPECT_FLOAT_EQ(0.6f, uv1[7].x);
    EXPECT_FLOAT_EQ(0.45f, uv1[7].y);
}

TEST_F(CombineMeshesTest, SkinBonesAreOffsetByTheBindPosesBeforeThem)
{
    Mesh* a = Quad();
    Mesh* b = Quad();
    // Each vertex hangs with full weight on bone 1, and its other three slots name bone 0 with no
    // weight.
    std::vector<BoneInfluence> skin(4, BoneInfluence{{1, 0, 0, 0}, {1, 0, 0, 0}});
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetIdentity();
    for (Mesh* m : {a, b})
    {
        ASSERT_TRUE(m->SetBoneWeights(skin.data(), 4));
        m->SetBindposes(poses, 2);
    }
    Mesh* target = NewMesh();
    CombineMeshes({Instance(a, Translate(0, 0, 0)), Instance(b, Translate(0, 0, 0))}, *target, true, true);
    ASSERT_EQ(8u, target->GetSkin().size());
    EXPECT_EQ(4u, target->GetBindposes().size());
    EXPECT_EQ(1, target->GetSkin()[0].boneIndex[0]);
    // The first mesh brings two bind poses, so the second mesh's bone 1 becomes 3. Its weightless
    // slots are shifted as well, from 0 to 2, as the next check shows.
    EXPECT_EQ(3, target->GetSkin()[4].boneIndex[0]);
    EXPECT_EQ(2, target->GetSkin()[7].boneIndex[1]);
    EXPECT_FLOAT_EQ(1.0f, target->GetSkin()[7].weight[0]);
}

TEST_F(CombineMeshesTest, NullAndInvalidInstancesWarnAndLeaveTheirSubmeshEmpty)
{
    Mesh* quad = Quad();
    quad->SetName("Quad");
    Mesh* target = NewMesh();
    ReportCapture capture;
    // Without merging, a skipped instance still takes up its submesh, so submesh numbers keep
    // matching positions in the list. It adds no vertices, which is why the fourth instance's
    // indices start at 4 and the total is 8.
    CombineMeshes({Instance(quad, Translate(0, 0, 0)), Instance(nullptr, Translate(0, 0, 0)), Instance(quad, Translate(0, 0, 0), 3),
                   Instance(quad, Translate(0, 0, 0))},
                  *target, false, true);
    EXPECT_EQ(1, capture.Count("Combine mesh instance 1 is null."));
    EXPECT_EQ(1, capture.Count("Submesh index 3 is invalid for mesh Quad."));
    EXPECT_EQ(2, capture.CountOfType(LogType_Warning));
    // Bad instances count as warnings, not errors: the remaining ones are still combined.
    EXPECT_EQ(0, capture.CountOfType(LogType_Error));
    EXPECT_EQ(8u, target->GetVertexCount());
    ASSERT_EQ(4u, target->GetSubMeshCount());
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 2, 1, 3}), Indices(*target, 0));
    EXPECT_TRUE(Indices(*target, 1).empty());
    EXPECT_TRUE(Indices(*target, 2).empty());
    EXPECT_EQ((std::vector<UInt16>{4, 5, 6, 6, 5, 7}), Indices(*target, 3));
}

TEST_F(CombineMeshesTest, ErrorsLeaveTheTargetUntouched)
{
    struct Case
    {
        const char* what;
        bool lockTarget;
        bool lockInput;
        bool inputIsTarget;
        // Two inputs of 32768 vertices make 65536, one more than the limit. Zero keeps the small
        // input.
        int bigVertices;  // vertices of each of two large inputs
        const char* message;
    };
    const Case cases[] = {
        {"locked target", true, false, false, 0, "Cannot combine into mesh that does not allow access: Target"},
        {"locked input", false, true, false, 0, "Cannot combine mesh that does not allow access: Input"},
        {"target as input", false, false, true, 0, "Cannot combine into a mesh that is also in the CombineInstances input: Target"},
        {"too many vertices", false, false, false, 32768,
         "Cannot combine meshes: the result would have 65536 vertices, more than the 65535 that 16-bit indices can address."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The target starts as a quad, so its four vertices and six indices reveal whether a
        // refused combine has altered it.
        Mesh* target = Quad();
        target->SetName("Target");
        Mesh* input = Quad();
        input->SetName("Input");
        CombineInstances instances = {Instance(input, Translate(0, 0, 0))};
        if (c.inputIsTarget)
            instances.push_back(Instance(target, Translate(0, 0, 0)));
        if (c.bigVertices != 0)
        {
            Mesh* big = NewMesh();
            std::vector<Vector3f> v(size_t(c.bigVertices), Vector3f(0, 0, 0));
            big->SetVertices(v.data(), v.size());
            // The list is replaced, not extended, so the total is exactly 65536. The large mesh
            // has no triangles: the vertex count alone must cause the refusal.
            instances = {Instance(big, Translate(0, 0, 0)), Instance(big, Translate(0, 0, 0))};
        }
        target->SetIsReadable(!c.lockTarget);
        input->SetIsReadable(!c.lockInput);
        ReportCapture capture;
        CombineMeshes(instances, *target, true, true);
        EXPECT_EQ(1, capture.Count(c.message));
        EXPECT_EQ(1, capture.CountOfType(LogType_Error));
        EXPECT_EQ(4u, target->GetVertexCount());
        EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 2, 1, 3}), Indices(*target, 0));
    }
}
