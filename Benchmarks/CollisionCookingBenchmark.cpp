// Cooking a 10,000-triangle mesh for a mesh collider (extraction, welding, the kit's cooking
// through a memory stream and the kit mesh made from it) against building the same triangle
// mesh and its tree in Bullet directly.
#include <benchmark/benchmark.h>

#include <vector>
#include <btBulletDynamicsCommon.h>

#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/RatioReporter.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CollisionMeshData.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
    // 100 x 50 cells of two triangles on a gently waved grid.
    const int kColumns = 100;
    // 100 x 50 cells of two triangles each make 30,000 indices over 101 x 51 = 5,151 vertices.
    const int kRows = 50;

    struct Grid
    {
        std::vector<Vector3f> positions;
        std::vector<UInt32> indices;
        Grid()
        {
            // Both loops include their last value, since n cells need n + 1 vertices. Row by row
            // storage puts vertex (r, c) at r * (kColumns + 1) + c, which the index loop below
            // relies on. Heights go from 0 to 0.4 in steps of 0.1.
            for (int r = 0; r <= kRows; ++r)
                for (int c = 0; c <= kColumns; ++c)
                    positions.push_back(Vector3f(float(c), 0.1f * float((c * 7 + r * 3) % 5), float(r)));
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                {
                    // The cell's corners: a and b on row r, d and e on the next. For r = 1, c = 2
                    // they are a = 103, b = 104, d = 204, e = 205, giving triangles (103, 204,
                    // 205) and (103, 205, 104), which share the edge a-e and wind the same way.
                    const UInt32 a = UInt32(r * (kColumns + 1) + c), b = a + 1, d = a + UInt32(kColumns + 1), e = d + 1;
                    for (UInt32 i : {a, d, e, a, e, b})
                        indices.push_back(i);
                }
        }
    };

    const Grid& SharedGrid()
    {
        static Grid grid;
        return grid;
    }

    // Starts the engine on the first call and hands back the same mesh after that; the mesh is
    // never destroyed. EngineCook calls it before its timed loop, so this setup stays out of the
    // measurement.
    Mesh& SharedMesh()
    {
        static Mesh* mesh = nullptr;
        if (mesh == nullptr)
        {
            StartBenchmarkEngine([] {}, [] {});
            PhysicsManager::InitializeClass();
            TimeManager* time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kTimeManager, time);
            PhysicsManager* physics = static_cast<PhysicsManager*>(
                Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kPhysicsManager, physics);
            physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
            mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
            mesh->Reset();
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            const Grid& grid = SharedGrid();
            mesh->SetVertices(grid.positions.data(), grid.positions.size());
            mesh->SetIndices(grid.indices.data(), UInt32(grid.indices.size()), 0, kTopologyTriangles);
        }
        return *mesh;
    }

    void EngineCook(benchmark::State& state)
    {
        Mesh& mesh = SharedMesh();
        Matrix4x4f identity;
        identity.SetIdentity();
        for (auto _ : state)
        {
            auto* kit = static_cast<PhysicsKit::TriangleMesh*>(CreateNxMeshFromMesh(mesh, false, identity, kNoScaleTransform));
            if (kit == nullptr)
            {
                state.SkipWithError("the mesh did not cook");
                return;
            }
            // Released inside the loop, so cooked meshes do not pile up and the time includes the
            // release, as BulletDirect's includes its deletes.
            GetPhysicsSDK()->ReleaseTriangleMesh(*kit);
        }
    }

    void BulletDirect(benchmark::State& state)
    {
        const Grid& grid = SharedGrid();
        for (auto _ : state)
        {
            btTriangleMesh* triangles = new btTriangleMesh(true, false);
            for (size_t t = 0; t < grid.indices.size(); t += 3)
            {
                const Vector3f& a = grid.positions[grid.indices[t]];
                const Vector3f& b = grid.positions[grid.indices[t + 1]];
                const Vector3f& c = grid.positions[grid.indices[t + 2]];
                // The last argument turns off Bullet's search for duplicate vertices, so each
                // triangle appends three vertices of its own: 30,000 in place of the grid's 5,151.
                triangles->addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z), false);
            }
            // The constructor builds the tree here; true asks for quantized bounds.
            btBvhTriangleMeshShape* shape = new btBvhTriangleMeshShape(triangles, true);
            benchmark::DoNotOptimize(shape);
            // The shape points to the triangle mesh without owning it, so the shape goes first and
            // the mesh needs its own delete.
            delete shape;
            delete triangles;
        }
    }
}

BENCHMARK(EngineCook)->Unit(benchmark::kMillisecond);
BENCHMARK(BulletDirect)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Collision cook / Bullet directly", "EngineCook", "BulletDirect", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
