// The binary level save on the runtime, as the player runs it: a level of 500 objects (one
// script component of five fields each, 50 of them prefab instances):
// - its capture (LevelSerializer.CaptureLevelBytes, collection suppressed) against the core's
//   binary write of the same records built by hand from the known objects (floor), with the
//   JSON capture of the same level as the reference;
// - both restores' one frame in place (every object there), timed inside the coroutine and
//   reported in milliseconds.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    const char* const kAssemblyNames[6] = {"VireoEngine.dll",  "VireoEditorOnly.dll",    "VireoSerialization.dll",
                                           "Newtonsoft.Json.dll", "VireoUtility.dll", "VireoBinaryLevelBench.dll"};

    MonoClass* gBench = nullptr;

    // The method's boxed int, bool or double result; -1 when it threw.
    double Call(const char* method)
    {
        MonoMethod* m = mono_class_get_method_from_name(gBench, method, 0);
        MonoObject* exception = nullptr;
        MonoObject* result = m != nullptr ? mono_runtime_invoke(m, nullptr, nullptr, &exception) : nullptr;
        if (m == nullptr || exception != nullptr)
        {
            std::fprintf(stderr, "BinaryLevelBench.%s failed\n", method);
            return -1;
        }
        if (result == nullptr)
            return 0;
        MonoClass* klass = mono_object_get_class(result);
        if (klass == mono_get_boolean_class())
            return *static_cast<MonoBoolean*>(mono_object_unbox(result)) ? 1 : 0;
        if (klass == mono_get_double_class())
            return *static_cast<double*>(mono_object_unbox(result));
        return *static_cast<int*>(mono_object_unbox(result));
    }

    void Write(benchmark::State& state, const char* method)
    {
        for (auto _ : state)
            if (Call(method) <= 0)
            {
                state.SkipWithError(method);
                break;
            }
    }

    void BM_Capture(benchmark::State& state) { Write(state, "Capture"); }
    BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);

    void BM_HandBuiltRecordsFloor(benchmark::State& state) { Write(state, "Floor"); }
    BENCHMARK(BM_HandBuiltRecordsFloor)->Unit(benchmark::kMillisecond);

    void BM_JSONCaptureReference(benchmark::State& state) { Write(state, "JSONCapture"); }
    BENCHMARK(BM_JSONCaptureReference)->Unit(benchmark::kMillisecond);

    // The coroutine's frame is timed inside; the counter reports it.
    void RestoreFrame(benchmark::State& state, const char* method)
    {
        double total = 0.0;
        for (auto _ : state)
        {
            if (Call(method) != 1)
            {
                state.SkipWithError("the restore lost an object");
                break;
            }
            total += Call("LastRestoreMs");
        }
        state.counters["frame_ms"] = total / double(state.iterations());
    }

    void BM_RestoreFrame(benchmark::State& state) { RestoreFrame(state, "Restore"); }
    BENCHMARK(BM_RestoreFrame)->Unit(benchmark::kMillisecond);

    void BM_JSONRestoreFrame(benchmark::State& state) { RestoreFrame(state, "JSONRestore"); }
    BENCHMARK(BM_JSONRestoreFrame)->Unit(benchmark::kMillisecond);

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 6);
        if (scripts == nullptr)
            return false;
        StartBenchmarkBehaviours(true);
        // The records store each object's tag.
        TagManager::RegisterDefaultTags();
        StartBenchmarkDelayedCalls(kBenchmarkClock);
        StartBenchmarkTime(&BenchmarkNow, gBenchmarkNow);
        const char* const classes[][2] = {{"Serialization", "SaveGameManager"}, {"Serialization", "UniqueIdentifier"},
                                          {"Serialization", "StoreInformation"}, {"Serialization", "PrefabOrigin"},
                                          {"Serialization", "JSONLevelLoader"}, {"Serialization", "LevelLoader"}, {"Serialization", "SaveNotifyMarker"},
                                          {"Serialization", "EmptyObjectMarker"}, {"ScriptUtilities", "Loom"},
                                          {"ScriptUtilities", "RoutineRunner"}, {"", "BinaryBenchState"}};
        for (const auto& name : classes)
        {
            ScriptingClass* klass = scripts->FindClass(name[0], name[1]);
            if (klass == nullptr || (FindScriptForClass(klass) == nullptr && CreateMonoScriptForClass(klass) == nullptr))
            {
                std::fprintf(stderr, "No script for %s\n", name[1]);
                return false;
            }
        }
        gBench = ToMono(scripts->FindClass("", "BinaryLevelBench"));
        return gBench != nullptr && Call("Prepare") == 1;
    }
}

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    if (!StartScripting())
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"500-object binary capture / hand-built records' binary write", "BM_Capture", "BM_HandBuiltRecordsFloor", 1.5, 1.0},
                            {"JSON capture of the level / hand-built records' binary write", "BM_JSONCaptureReference",
                             "BM_HandBuiltRecordsFloor", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
