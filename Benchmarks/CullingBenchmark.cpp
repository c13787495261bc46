// One camera culls 10,000 renderers of which half lie in its view: the whole cull (culling
// parameters, the renderer scene's passes, the visible list with each renderer's transform
// info), against a plain loop that tests the same 10,000 boxes against the camera's six
// planes and lists the indices that pass.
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
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    const int kRendererCount = 10000;

    // A 100 x 100 grid in front of the camera: the even columns inside its view, the odd ones
    // far to its side.
    Vector3f PositionOf(int index)
    {
        const int column = index % 100;
        const int row = index / 100;
        const float x = (column & 1) == 0 ? float(column / 2) - 25.0f : 1000.0f + float(column);
        return Vector3f(x, 0.0f, 60.0f + float(row));
    }

    struct Scene
    {
        std::vector<GameObject*> objects;
        Camera* camera = nullptr;

        Scene()
        {
            for (int i = 0; i < kRendererCount; ++i)
            {
                GameObject* go = CreateGameObject("Renderer", "Transform", nullptr);
                go->QueryComponent<Transform>()->SetPosition(PositionOf(i));
                AddComponent(*go, ClassID_BenchRenderer);
                objects.push_back(go);
            }
            Renderer::FlushPendingSceneUpdates();
            GetRendererScene().UpdateDirtyBounds();
            GameObject* go = CreateGameObject("Camera", "Transform", nullptr);
            camera = static_cast<Camera*>(AddComponent(*go, ClassID_Camera));
            camera->SetFar(200.0f);
            objects.push_back(go);
        }
        ~Scene()
        {
            for (GameObject* go : objects)
                DestroyObjectHighLevel(go, true);
        }
    };

    void BM_CameraCull10000(benchmark::State& state)
    {
        Scene scene;
        scene.camera->StandaloneCull();
        if (scene.camera->GetVisibleNodes().size() != size_t(kRendererCount / 2))
            state.SkipWithError("half the renderers should be visible");
        for (auto _ : state)
        {
            scene.camera->StandaloneCull();
            benchmark::DoNotOptimize(scene.camera->GetVisibleNodes().data());
        }
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }

    // The floor: the same boxes and planes, the visible indices into a kept array.
    void BM_PlainPlaneLoop10000(benchmark::State& state)
    {
        Scene scene;
        CullingParameters params;
        scene.camera->CalculateCullingParameters(params, false);
        std::vector<AABB> boxes(kRendererCount);
        for (int i = 0; i < kRendererCount; ++i)
            boxes[size_t(i)] = AABB(PositionOf(i), Vector3f(0.5f, 0.5f, 0.5f));
        std::vector<int> visible;
        visible.reserve(kRendererCount);
        for (auto _ : state)
        {
            visible.clear();
            for (int i = 0; i < kRendererCount; ++i)
                if (IntersectAABBPlanes(boxes[size_t(i)], params.cullingPlanes, 6))
                    visible.push_back(i);
            benchmark::DoNotOptimize(visible.data());
        }
        if (visible.size() != size_t(kRendererCount / 2))
            state.SkipWithError("half the boxes should be visible");
        state.SetItemsProcessed(state.iterations() * kRendererCount);
    }
}

BENCHMARK(BM_CameraCull10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPlaneLoop10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    StartBenchmarkEngine(
        [] {
            Renderer::RegisterClass();
            BenchRenderer::RegisterClass();
        },
        [] {
            Renderer::InitializeClass();
            LODGroup::InitializeClass();
            Camera::InitializeClass();
        });
    Renderer::PostInitializeClass();
    CreateRendererScene();
    InitializeRenderManager();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Camera cull of 10,000 renderers / plain six-plane loop", "BM_CameraCull10000",
                             "BM_PlainPlaneLoop10000", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return 0;
}
