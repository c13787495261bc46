// 10,000 renderers that move every frame: their transforms change, the renderers mark their
// scene nodes dirty, and the scene brings the dirty nodes' world bounds up to date before
// culling. Measured per frame, whole (moves included) and for the renderer and scene part
// alone, against plain loops over packed arrays that do the same work: each moved entry is
// marked and listed once, and its refresh writes the world matrix and box of its transform
// info and the box of the scene's record.
#include <benchmark/benchmark.h>
#include "Benchmarks/BenchRenderer.h"
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/RatioReporter.h"

#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    const int kRendererCount = 10000;

    Vector3f PositionOf(int index, int frame)
    {
        return Vector3f(float(index % 100) + 0.01f * float(frame & 63), 0.0f, float(index / 100));
    }

    struct Scene
    {
        std::vector<GameObject*> objects;
        std::vector<Transform*> transforms;
        std::vector<Renderer*> renderers;

        Scene()
        {
            for (int i = 0; i < kRendererCount; ++i)
            {
                GameObject* go = CreateGameObject("Moving", "Transform", nullptr);
                Renderer* r = static_cast<Renderer*>(AddComponent(*go, ClassID_BenchRenderer));
                objects.push_back(go);
                transforms.push_back(go->QueryComponent<Transform>());
                renderers.push_back(r);
            }
            Renderer::FlushPendingSceneUpdates();
            GetRendererScene().UpdateDirtyBounds();
        }
        ~Scene()
        {
            for (GameObject* go : objects)
                DestroyObjectHighLevel(go, true);
        }
    };

    void BM_MoveAndUpdateBounds10000(benchmark::State& state)
    {
        Scene scene;
        RendererScene& rendererScene = GetRendererScene();
        int frame = 0;
        for (auto _ : state)
        {
            ++frame;
            for (int i = 0; i < kRendererCount; ++i)
                scene.transforms[size_t(i)]->SetPosition(PositionOf(i, frame));
            rendererScene.UpdateDirtyBounds();
            benchmark::DoNotOptimize(rendererScene.GetCullRecords());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }

    // The renderer and scene share: the transform messages replaced by the renderers' own
    // notification, so only the dirty marking and the bounds refresh are timed.
    void BM_SceneBoundsUpdate10000(benchmark::State& state)
    {
        Scene scene;
        RendererScene& rendererScene = GetRendererScene();
        for (auto _ : state)
        {
            for (Renderer* r : scene.renderers)
                r->TransformChanged();
            rendererScene.UpdateDirtyBounds();
            benchmark::DoNotOptimize(rendererScene.GetCullRecords());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }

    // What the floors keep per entry: the position a move writes, the dirty mark, and what a
    // refresh writes (the transform info's world matrix and box, the scene record's box).
    struct PlainEntries
    {
        const AABB local = AABB(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f));
        std::vector<Vector3f> positions = std::vector<Vector3f>(kRendererCount);
        std::vector<UInt8> dirty = std::vector<UInt8>(kRendererCount, 0);
        std::vector<int> dirtyList;
        std::vector<Matrix4x4f> worldMatrices = std::vector<Matrix4x4f>(kRendererCount);
        std::vector<AABB> worldBoxes = std::vector<AABB>(kRendererCount);
        std::vector<AABB> sceneBoxes = std::vector<AABB>(kRendererCount);

        PlainEntries()
        {
            dirtyList.reserve(kRendererCount);
            for (Matrix4x4f& m : worldMatrices)
                m.SetIdentity();
        }
        void Mark(int i)
        {
            if (dirty[size_t(i)])
                return;
            dirty[size_t(i)] = 1;
            dirtyList.push_back(i);
        }
        void Refresh(bool moved)
        {
            for (int i : dirtyList)
            {
                Matrix4x4f& m = worldMatrices[size_t(i)];
                if (moved)
                    m.SetTranslate(positions[size_t(i)]);
                worldBoxes[size_t(i)] = TransformAABB(local, m);
                sceneBoxes[size_t(i)] = worldBoxes[size_t(i)];
                dirty[size_t(i)] = 0;
            }
            dirtyList.clear();
        }
    };

    // The moving floor: the same positions written, each entry marked, then refreshed from
    // its new position.
    void BM_PlainMoveLoop10000(benchmark::State& state)
    {
        PlainEntries entries;
        int frame = 0;
        for (auto _ : state)
        {
            ++frame;
            for (int i = 0; i < kRendererCount; ++i)
            {
                entries.positions[size_t(i)] = PositionOf(i, frame);
                entries.Mark(i);
            }
            entries.Refresh(true);
            benchmark::DoNotOptimize(entries.sceneBoxes.data());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }

    // The bounds floor: each entry marked, then its box refreshed from its kept matrix.
    void BM_PlainBoundsLoop10000(benchmark::State& state)
    {
        PlainEntries entries;
        for (int i = 0; i < kRendererCount; ++i)
            entries.worldMatrices[size_t(i)].SetTranslate(PositionOf(i, 0));
        for (auto _ : state)
        {
            for (int i = 0; i < kRendererCount; ++i)
                entries.Mark(i);
            entries.Refresh(false);
            benchmark::DoNotOptimize(entries.sceneBoxes.data());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }

    // Not a goal's floor: the bounds floor's work through the renderers and transforms
    // themselves (each matrix read from its transform, each box written into its renderer's
    // transform info), which shows how much of the gap to the packed floor is the objects'
    // memory rather than the engine's bookkeeping.
    void BM_ObjectBoundsLoop10000(benchmark::State& state)
    {
        Scene scene;
        PlainEntries entries;
        for (auto _ : state)
        {
            for (int i = 0; i < kRendererCount; ++i)
                entries.Mark(i);
            for (int i : entries.dirtyList)
            {
                Matrix4x4f m;
                scene.transforms[size_t(i)]->GetLocalToWorldMatrix(m);
                entries.sceneBoxes[size_t(i)] = static_cast<BenchRenderer*>(scene.renderers[size_t(i)])->WriteTransformInfo(m);
                entries.dirty[size_t(i)] = 0;
            }
            entries.dirtyList.clear();
            benchmark::DoNotOptimize(entries.sceneBoxes.data());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }
}

BENCHMARK(BM_MoveAndUpdateBounds10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneBoundsUpdate10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMoveLoop10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBoundsLoop10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectBoundsLoop10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    BenchRenderer::LocalCentre() = Vector3f(0, 0.5f, 0);
    StartBenchmarkEngine(
        [] {
            Renderer::RegisterClass();
            BenchRenderer::RegisterClass();
        },
        [] {
            Renderer::InitializeClass();
            LODGroup::InitializeClass();
        });
    Renderer::PostInitializeClass();
    CreateRendererScene();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Moving renderers, frame / plain move loop", "BM_MoveAndUpdateBounds10000", "BM_PlainMoveLoop10000", 1.5, 1.0},
                            {"Renderer and scene bounds update / plain bounds loop", "BM_SceneBoundsUpdate10000", "BM_PlainBoundsLoop10000", 1.3, 1.0},
                            {"Renderer and scene bounds update / the bounds loop through the objects", "BM_SceneBoundsUpdate10000",
                             "BM_ObjectBoundsLoop10000", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return 0;
}
