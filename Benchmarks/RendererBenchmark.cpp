// 1,000 renderers that move every frame: their transforms change, the renderers mark their
// scene nodes dirty, and the scene brings the dirty nodes' world bounds up to date before
// culling. Measured per frame, whole (moves included) and for the renderer and scene part
// alone, against a plain loop that computes the same 1,000 world boxes from the same
// positions.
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
    const int kRendererCount = 1000;

    Vector3f PositionOf(int index, int frame)
    {
        return Vector3f(float(index % 40) + 0.01f * float(frame & 63), 0.0f, float(index / 40));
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

    void BM_MoveAndUpdateBounds1000(benchmark::State& state)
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
            benchmark::DoNotOptimize(rendererScene.GetBounds());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }

    // The renderer and scene share: the transform messages replaced by the renderers' own
    // notification, so only the dirty marking and the bounds refresh are timed.
    void BM_SceneBoundsUpdate1000(benchmark::State& state)
    {
        Scene scene;
        RendererScene& rendererScene = GetRendererScene();
        for (auto _ : state)
        {
            for (Renderer* r : scene.renderers)
                r->TransformChanged();
            rendererScene.UpdateDirtyBounds();
            benchmark::DoNotOptimize(rendererScene.GetBounds());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }

    // The floor: world matrices of the same positions and the same boxes, into a plain array.
    void BM_PlainAABBLoop1000(benchmark::State& state)
    {
        const AABB local(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f));
        std::vector<AABB> world(kRendererCount);
        int frame = 0;
        Matrix4x4f m;
        m.SetIdentity();
        for (auto _ : state)
        {
            ++frame;
            for (int i = 0; i < kRendererCount; ++i)
            {
                m.SetTranslate(PositionOf(i, frame));
                world[size_t(i)] = TransformAABB(local, m);
            }
            benchmark::DoNotOptimize(world.data());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }
}

BENCHMARK(BM_MoveAndUpdateBounds1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneBoundsUpdate1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAABBLoop1000)->Unit(benchmark::kMicrosecond);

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
    RatioReporter reporter({{"Moving renderers, frame / plain AABB loop", "BM_MoveAndUpdateBounds1000", "BM_PlainAABBLoop1000", 1.5, 1.0},
                            {"Renderer and scene bounds update / plain AABB loop", "BM_SceneBoundsUpdate1000", "BM_PlainAABBLoop1000", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return 0;
}
