// The level saves on the runtime, as the player runs them: a level of 500 objects (one script
// component of five fields each, 50 of them prefab instances), over one storage per program
// (VIREO_LEVEL_SAVE_STORAGE: the binary or the JSON one):
// - its capture (LevelSerializer.CaptureLevelBytes or JSONLevelSerializer.SerializeLevel,
//   collection suppressed) against the core's write of the same records built by hand from the
//   known objects (floor), with a reference: for the binary storage the JSON capture of the same
//   level, for the JSON storage Newtonsoft's JsonConvert writing those records;
// - the restores' one frame in place (every object there), timed inside the coroutine and
//   reported in milliseconds: the binary program restores both storages' captures.
// Each subject closes with its ratio to its floor.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    enum class Kind
    {
        Write,
        RestoreFrame
    };

    struct Subject
    {
        const char* benchmark;
        const char* method;
        Kind kind;
    };

    // What one storage's program measures and how it reports it.
    struct Storage
    {
        const char* benchClass;
        std::vector<Subject> subjects;
        std::vector<RatioReporter::Ratio> ratios;
    };

#define VIREO_BINARY_STORAGE 1
#define VIREO_JSON_STORAGE 2
#if VIREO_LEVEL_SAVE_STORAGE == VIREO_BINARY_STORAGE
    const Storage kStorage = {"BinaryLevelBench",
                              {{"BM_Capture", "Capture", Kind::Write},
                               {"BM_HandBuiltRecordsFloor", "Floor", Kind::Write},
                               {"BM_JSONCaptureReference", "JSONCapture", Kind::Write},
                               {"BM_RestoreFrame", "Restore", Kind::RestoreFrame},
                               {"BM_JSONRestoreFrame", "JSONRestore", Kind::RestoreFrame}},
                              {{"500-object binary capture / hand-built records' binary write", "BM_Capture", "BM_HandBuiltRecordsFloor", 1.5, 1.0},
                               {"JSON capture of the level / hand-built records' binary write", "BM_JSONCaptureReference",
                                "BM_HandBuiltRecordsFloor", 0.0, 1.0}}};
#elif VIREO_LEVEL_SAVE_STORAGE == VIREO_JSON_STORAGE
    const Storage kStorage = {"JSONLevelBench",
                              {{"BM_Capture", "Capture", Kind::Write},
                               {"BM_HandBuiltRecordsFloor", "Floor", Kind::Write},
                               {"BM_JsonConvertReference", "Reference", Kind::Write},
                               {"BM_RestoreFrame", "Restore", Kind::RestoreFrame}},
                              {{"500-object capture / hand-built records' JSON write", "BM_Capture", "BM_HandBuiltRecordsFloor", 1.5, 1.0},
                               {"JsonConvert on the records / hand-built records' JSON write", "BM_JsonConvertReference",
                                "BM_HandBuiltRecordsFloor", 0.0, 1.0}}};
#else
#error VIREO_LEVEL_SAVE_STORAGE names no storage
#endif

    const char* const kAssemblyNames[6] = {"VireoEngine.dll",  "VireoEditorOnly.dll",    "VireoSerialization.dll",
                                           "Newtonsoft.Json.dll", "VireoUtility.dll", "VireoLevelSaveBench.dll"};

    MonoClass* gBench = nullptr;

    // The method's boxed int, bool or double result; -1 when it threw.
    double Call(const char* method)
    {
        MonoMethod* m = mono_class_get_method_from_name(gBench, method, 0);
        MonoObject* exception = nullptr;
        MonoObject* result = m != nullptr ? mono_runtime_invoke(m, nullptr, nullptr, &exception) : nullptr;
        if (m == nullptr || exception != nullptr)
        {
            std::fprintf(stderr, "%s.%s failed\n", kStorage.benchClass, method);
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

    void RegisterSubjects()
    {
        for (const Subject& subject : kStorage.subjects)
        {
            const char* method = subject.method;
            if (subject.kind == Kind::Write)
                benchmark::RegisterBenchmark(subject.benchmark, [method](benchmark::State& state) { Write(state, method); })
                    ->Unit(benchmark::kMillisecond);
            else
                benchmark::RegisterBenchmark(subject.benchmark, [method](benchmark::State& state) { RestoreFrame(state, method); })
                    ->Unit(benchmark::kMillisecond);
        }
    }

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
                                          {"ScriptUtilities", "RoutineRunner"}, {"", "BenchState"}};
        for (const auto& name : classes)
        {
            ScriptingClass* klass = scripts->FindClass(name[0], name[1]);
            if (klass == nullptr || (FindScriptForClass(klass) == nullptr && CreateMonoScriptForClass(klass) == nullptr))
            {
                std::fprintf(stderr, "No script for %s\n", name[1]);
                return false;
            }
        }
        gBench = ToMono(scripts->FindClass("", kStorage.benchClass));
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
    RegisterSubjects();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(kStorage.ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
