// 10,000 rays against 1,000 boxes: Physics.Raycast called from a C# loop against the physics
// manager's Raycast called from C++ with the same rays on the same scene. Both sides count
// their hits, which must agree; the ratio closes the output.
#include <benchmark/benchmark.h>
#include <cstdio>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    const char* const kAssemblyNames[3] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoScriptRaycastBench.dll"};
    // The ray length for the engine's side. The script's rays must be as long, or the hit counts
    // could differ.
    const float kDistance = 100.0f;

    MonoMethod* gCastAll = nullptr;
    // Points straight into the managed array that Prepare returned; the origins are not copied, so
    // both sides cast from the same data.
    const Vector3f* gOrigins = nullptr;
    size_t gRayCount = 0;
    // -1 means the script's benchmark has not finished a pass, as when a filter leaves it out.
    // BM_EngineRaycast then has nothing to compare with and skips the check.
    int gManagedHits = -1;

    void BM_ScriptRaycast(benchmark::State& state)
    {
        for (auto _ : state)
        {
            MonoObject* exception = nullptr;
            MonoObject* hits = mono_runtime_invoke(gCastAll, nullptr, nullptr, &exception);
            if (exception != nullptr || hits == nullptr)
            {
                state.SkipWithError("ScriptRaycastBench.CastAll threw");
                return;
            }
            // The count comes back as a boxed int, so it is unboxed. Each pass overwrites the
            // last, leaving the hits of a single pass.
            gManagedHits = *static_cast<int*>(mono_object_unbox(hits));
        }
        state.counters["hits"] = gManagedHits;
    }
    BENCHMARK(BM_ScriptRaycast)->Unit(benchmark::kMillisecond);

    void BM_EngineRaycast(benchmark::State& state)
    {
        PhysicsManager& physics = GetPhysicsManager();
        const Vector3f direction(0.0f, 0.0f, 1.0f);
        int hits = 0;
        for (auto _ : state)
        {
            // Reset for every pass, so that the counter is the hits of one pass and not a sum that
            // grows with the iterations.
            hits = 0;
            RaycastHit hit;
            for (size_t i = 0; i < gRayCount; ++i)
                if (physics.Raycast(Ray(gOrigins[i], direction), kDistance, hit, -1))
                    ++hits;
            benchmark::DoNotOptimize(hits);
        }
        state.counters["hits"] = hits;
        // Relies on the script's benchmark being registered first and so running first. If the
        // script found 400 hits and the engine 399, the two did different work and the result is
        // marked as an error instead of being compared.
        if (gManagedHits >= 0 && hits != gManagedHits)
            state.SkipWithError("the engine's rays hit a different number of boxes than the script's");
    }
    BENCHMARK(BM_EngineRaycast)->Unit(benchmark::kMillisecond);

    // Starts the runtime, then the physics manager, and only then runs the script's Prepare.
    // Returns false if the runtime, the class, a method or the ray origins are missing.
    bool StartScene()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 3);
        if (scripts == nullptr)
            return false;
        StartBenchmarkBehaviours(false);
        PhysicsManager::InitializeClass();
        PhysicsManager* physics = static_cast<PhysicsManager*>(
            Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
        // The manager enters the table before it awakes and before any script code runs, so code
        // that asks for the physics manager from here on can find it.
        SetManagerInTable(ManagerContext::kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);

        MonoClass* bench = ToMono(scripts->FindClass("", "ScriptRaycastBench"));
        if (bench == nullptr)
            return false;
        // Both are looked up with no parameters. CastAll is kept for the benchmark, while Prepare
        // is needed just once, below.
        MonoMethod* prepare = mono_class_get_method_from_name(bench, "Prepare", 0);
        gCastAll = mono_class_get_method_from_name(bench, "CastAll", 0);
        if (prepare == nullptr || gCastAll == nullptr)
            return false;
        MonoObject* exception = nullptr;
        // The invoke returns a plain object pointer; Prepare's result is an array of ray origins,
        // hence the cast. It is checked before its length is read.
        MonoArray* origins = reinterpret_cast<MonoArray*>(mono_runtime_invoke(prepare, nullptr, nullptr, &exception));
        if (origins == nullptr || exception != nullptr)
            return false;
        // The static field keeps the array alive, and arrays this large do not move.
        gRayCount = mono_array_length(origins);
        // The address of element 0, read from then on as a C++ array. This holds only while the
        // managed vector has the same size and layout as Vector3f.
        gOrigins = reinterpret_cast<const Vector3f*>(mono_array_addr_with_size(origins, int(sizeof(Vector3f)), 0));
        // An empty array is a failure: both sides would report zero hits and agree without casting
        // a ray.
        return gRayCount > 0;
    }
}

int main(int argc, char** argv)
{
    // Thread ID, memory manager and initializers come before StartScene, which creates engine
    // objects. The benchmarks rely on the pointers it sets, so a failure ends the program.
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    if (!StartScene())
    {
        std::fprintf(stderr, "ScriptRaycastBenchmark: the managed side did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"Physics.Raycast from C# / PhysicsManager::Raycast from C++", "BM_ScriptRaycast", "BM_EngineRaycast", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
