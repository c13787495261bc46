#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

namespace
{
    class MeshShapeTest : public ParticleTest
    {
    protected:
        void TearDown() override
        {
            for (int id : meshes)
                if (Object* o = Object::FindLoadedObject(id))
                    Object::DestroyObject(o);
            meshes.clear();
            ParticleTest::TearDown();
        }

        Mesh& NewMesh(const std::vector<Vector3f>& vertices, const std::vector<UInt16>& indices, int topology = kTopologyTriangles)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
            meshes.push_back(mesh->GetInstanceID());
            mesh->SetVertices(vertices.data(), vertices.size());
            if (!indices.empty())
            {
                EXPECT_TRUE(mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, topology));
            }
            return *mesh;
        }

        ParticleSystem& Emitter(Mesh& mesh, int placement)
        {
            ParticleSystem& ps = MakeSystem();
            ps.GetSettings().playOnAwake = false;
            ps.GetSettings().randomSeed = 77;
            ShapeModule& shape = ps.GetShapeModule();
            shape.type = kShapeMesh;
            shape.placementMode = placement;
            shape.m_Mesh.SetInstanceID(mesh.GetInstanceID());
            ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            return ps;
        }

        // Places n fresh particles (at the origin, moving along z, white) with the shape.
        static ParticleArrays& Emit(ParticleSystem& ps, size_t n)
        {
            ParticleArrays& p = ps.GetParticles();
            p.Resize(n);
            for (size_t i = 0; i < n; ++i)
            {
                p.position[i] = Vector3f(0, 0, 0);
                p.velocity[i] = Vector3f(0, 0, 3);
                p.color[i] = ColorRGBA32(255, 255, 255, 255);
            }
            Matrix4x4f frame;
            frame.SetIdentity();
            ps.GetShapeModule().Start(ps.GetRuntime(), p, frame, 0);
            return p;
        }

        std::vector<int> meshes;
    };
}

TEST_F(MeshShapeTest, TrianglesAreChosenInProportionToTheirArea)
{
    // Areas 3 and 1, apart in x.
    Mesh& mesh = NewMesh({{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {10, 0, 0}, {12, 0, 0}, {10, 1, 0}}, {3, 4, 5, 0, 1, 2});
    ParticleSystem& ps = Emitter(mesh, kMeshInTriangle);
    EXPECT_FLOAT_EQ(4.0f, ps.GetShapeModule().totalArea);
    ASSERT_EQ(2u, ps.GetShapeModule().meshTriangles.size());
    EXPECT_FLOAT_EQ(3.0f, ps.GetShapeModule().meshTriangles[0].area) << "largest first";
    const ParticleArrays& p = Emit(ps, 10000);
    int large = 0;
    for (size_t i = 0; i < p.Size(); ++i)
        large += p.position[i].x < 5.0f ? 1 : 0;
    EXPECT_NEAR(0.75, large / 10000.0, 0.75 * 0.02);
}

TEST_F(MeshShapeTest, OneTriangleEmitsInsideItOrOnItsEdgesEvenly)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.SetNormals(normals, 3);
    ParticleSystem& inside = Emitter(mesh, kMeshInTriangle);
    const ParticleArrays& a = Emit(inside, 2000);
    for (size_t i = 0; i < a.Size(); ++i)
    {
        const Vector3f q = a.position[i];
        ASSERT_TRUE(q.x >= -1e-5f && q.y >= -1e-5f && q.x + q.y <= 1.0f + 1e-5f) << q.x << " " << q.y;
        ASSERT_NEAR(3.0f, a.velocity[i].z, 1e-4f) << "along the normal, at the start speed";
    }

    ParticleSystem& edges = Emitter(mesh, kMeshOnEdge);
    const ParticleArrays& e = Emit(edges, 3000);
    int onEdge[3] = {0, 0, 0};
    for (size_t i = 0; i < e.Size(); ++i)
    {
        const Vector3f q = e.position[i];
        if (std::fabs(q.y) < 1e-5f)
            ++onEdge[0];
        else if (std::fabs(q.x) < 1e-5f)
            ++onEdge[1];
        else if (std::fabs(q.x + q.y - 1.0f) < 1e-5f)
            ++onEdge[2];
    }
    EXPECT_EQ(3000, onEdge[0] + onEdge[1] + onEdge[2]);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(1000, onEdge[k], 100) << "edge " << k;
}

TEST_F(MeshShapeTest, VertexColoursTintNearTheirVertex)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    const ColorRGBA32 colors[3] = {{255, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    mesh.SetColors32(colors, 3);
    ParticleSystem& ps = Emitter(mesh, kMeshInTriangle);
    const ParticleArrays& p = Emit(ps, 2000);
    int near = 0, far = 0;
    for (size_t i = 0; i < p.Size(); ++i)
    {
        const float d = Magnitude(p.position[i]);
        EXPECT_EQ(255, p.color[i].r);
        if (d < 0.1f)
        {
            ++near;
            EXPECT_LT(p.color[i].g, 40) << d;
        }
        else if (p.position[i].x + p.position[i].y > 0.9f)
        {
            ++far;
            EXPECT_GT(p.color[i].g, 215) << d;
        }
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
}

TEST_F(MeshShapeTest, MeshesWithoutTrianglesOrGoneLeaveTheInitialPlacement)
{
    Mesh& noIndices = NewMesh({{1, 1, 1}, {2, 2, 2}}, {});
    ParticleSystem& atVertex = Emitter(noIndices, kMeshAtVertex);
    const ParticleArrays& a = Emit(atVertex, 10);
    EXPECT_EQ(Vector3f(0, 0, 0), a.position[9]);

    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    ParticleSystem& told = Emitter(mesh, kMeshAtVertex);
    ParticleSystem& silent = Emitter(mesh, kMeshAtVertex);
    EXPECT_EQ(2u, mesh.GetUserComponents().size());
    // Unloading tells the users; destroying only unlinks them, and the next update notices.
    mesh.ReleaseDeviceResources();
    EXPECT_EQ(nullptr, told.GetShapeModule().cachedMesh);
    meshes.clear();
    Object::DestroyObject(&mesh);
    silent.UpdateImmediate(0.0f, false);
    EXPECT_EQ(nullptr, silent.GetShapeModule().cachedMesh);
    for (ParticleSystem* ps : {&told, &silent})
    {
        const ParticleArrays& p = Emit(*ps, 10);
        for (size_t i = 0; i < p.Size(); ++i)
        {
            EXPECT_EQ(Vector3f(0, 0, 0), p.position[i]);
            EXPECT_EQ(Vector3f(0, 0, 3), p.velocity[i]);
        }
    }
}

TEST_F(MeshShapeTest, ChangesOfTheMeshRebuildAndStripsDropTheirDegenerateTriangles)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2});
    ParticleSystem& ps = Emitter(mesh, kMeshInTriangle);
    EXPECT_FLOAT_EQ(0.5f, ps.GetShapeModule().totalArea);
    const Vector3f bigger[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    mesh.SetVertices(bigger, 4);
    EXPECT_FLOAT_EQ(2.0f, ps.GetShapeModule().totalArea) << "rebuilt on the mesh's change message";

    const UInt16 strip[6] = {0, 1, 2, 2, 2, 3};
    ASSERT_TRUE(mesh.SetIndices(strip, 6, 0, kTopologyTriangleStrip));
    EXPECT_EQ(1u, ps.GetShapeModule().meshTriangles.size());
}

// Loaded submesh records and indices are not trusted: sampling must never read past the copies.
TEST_F(MeshShapeTest, OutOfRangeIndicesAndSubmeshRangesAreDropped)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
    ParticleSystem& ps = Emitter(mesh, kMeshInTriangle);
    ASSERT_EQ(2u, ps.GetShapeModule().meshTriangles.size());

    reinterpret_cast<UInt16*>(mesh.GetIndexBuffer().data())[5] = 4000;
    ps.GetShapeModule().RebuildMeshCache();
    ASSERT_EQ(1u, ps.GetShapeModule().meshTriangles.size());
    EXPECT_FLOAT_EQ(0.5f, ps.GetShapeModule().totalArea);

    mesh.GetSubMeshes()[0].indexCount = 3000;
    ps.GetShapeModule().RebuildMeshCache();
    EXPECT_EQ(0u, ps.GetShapeModule().meshTriangles.size());
    const ParticleArrays& p = Emit(ps, 4);
    EXPECT_EQ(Vector3f(0, 0, 0), p.position[3]);
}
