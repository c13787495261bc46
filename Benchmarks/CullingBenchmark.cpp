// One camera culls 10,000 renderers of which half lie in its view: the whole cull (culling
// parameters, the renderer scene's passes, the visible list with each renderer's transform
// info), against a plain loop over a packed array of the same boxes that does the same tests
// (planes, culling mask) and records the same results: each visible renderer with a copy of
// its transform info in a kept list, and its visible-this-frame bit.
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
#include "Runtime/Camera/SceneCulling.h"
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

    // The floor's packed entry per renderer: what the tests read, and the renderer whose
    // transform info a visible entry copies.
    struct PlainEntry
    {
        AABB bounds;
        UInt32 layer;
        BaseRenderer* renderer;
    };

    void BM_PlainPlaneLoop10000(benchmark::State& state)
    {
        Scene scene;
        CullingParameters params;
        scene.camera->CalculateCullingParameters(params, false);
        RendererScene& rendererScene = GetRendererScene();
        std::vector<PlainEntry> entries;
        for (int i = 0; i < rendererScene.GetNodeCount(); ++i)
        {
            BaseRenderer* renderer = rendererScene.GetNode(i).renderer;
            entries.push_back(PlainEntry{rendererScene.GetNodeBounds(i), UInt32(renderer->GetLayer()), renderer});
        }
        std::vector<UInt8> states(entries.size(), 0);
        VisibleNodes visible;
        visible.reserve(entries.size());
        for (auto _ : state)
        {
            visible.resize_uninitialized(0);
            for (size_t i = 0; i < entries.size(); ++i)
            {
                const PlainEntry& entry = entries[i];
                if ((params.cullingMask & (UInt32(1) << (entry.layer & 31))) == 0 ||
                    !IntersectAABBPlanes(entry.bounds, params.cullingPlanes, 6))
                    continue;
                states[i] |= kVisibleThisFrame;
                const size_t at = visible.size();
                visible.resize_uninitialized(at + 1);
                CulledRendererNode& node = visible[at];
                node.renderer = entry.renderer;
                node.lodFade = kLODFadeOff;
                node.transformInfo = entry.renderer->GetTransformInfo();
            }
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
    RatioReporter reporter({{"Camera cull of 10,000 renderers / plain loop", "BM_CameraCull10000",
                             "BM_PlainPlaneLoop10000", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return 0;
}
