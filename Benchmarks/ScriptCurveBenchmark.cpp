// 1,000,000 evaluations of one three-key curve: AnimationCurve.Evaluate called from a C# loop
// against the engine's AnimationCurve::Evaluate called from C++ on the same curve record, with
// the same times. The ratio closes the output.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include "Benchmarks/RatioReporter.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"

namespace
{
    // Evaluations per iteration on both sides. The script receives it as an argument, the engine's
    // loop uses it directly.
    const int kCount = 1000000;
    const char* const kAssemblyNames[3] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoScriptCurveBench.dll"};

    MonoMethod* gEvaluateAll = nullptr;
    // Points at the record inside the managed curve and does not own it. Set by StartScripting,
    // which main runs before the benchmarks.
    const AnimationCurve* gCurve = nullptr;

    void BM_ScriptCurveEvaluate(benchmark::State& state)
    {
        // The runtime's invoke takes value-type arguments by address, so the constant is copied to
        // a local that outlives every call in the loop.
        int count = kCount;
        void* arguments[1] = {&count};
        for (auto _ : state)
        {
            MonoObject* exception = nullptr;
            // One invoke covers all kCount evaluations, so the cost of entering managed code once
            // is spread over a million calls and hardly shows in the result.
            MonoObject* sum = mono_runtime_invoke(gEvaluateAll, nullptr, arguments, &exception);
            if (exception != nullptr)
            {
                state.SkipWithError("ScriptCurveBench.EvaluateAll threw");
                return;
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    BENCHMARK(BM_ScriptCurveEvaluate)->Unit(benchmark::kMillisecond);

    void BM_EngineCurveEvaluate(benchmark::State& state)
    {
        for (auto _ : state)
        {
            float sum = 0.0f;
            // i % 2000 steps the time from 0 to 1.999 in thousandths, so a million evaluations
            // sweep that range 500 times. The script has to use the same times for the ratio to
            // hold. Adding up the results keeps the calls from being optimized away.
            for (int i = 0; i < kCount; ++i)
                sum += gCurve->Evaluate(float(i % 2000) * 0.001f);
            benchmark::DoNotOptimize(sum);
        }
    }
    BENCHMARK(BM_EngineCurveEvaluate)->Unit(benchmark::kMillisecond);

    // Brings up the managed side and fetches the two script methods and the curve. The order
    // matters: classes are registered before objects of them are created, and the runtime starts
    // before the script manager awakes. Returns false at the first step that fails.
    bool StartScripting()
    {
        RegisterScriptingClasses();
        RegisterAllClasses();
        Object::RunClassRegistration();
        InitManagerTableClassIDs();

        const std::string data = VIREO_BENCHMARK_DATA_FOLDER;
        SetBaseFolder(data);
        // Static because its address is handed to InstallScriptingBackend and must stay valid
        // after this function returns.
        static MonoScriptingBackend scriptingBackend(&registerStrippedInternalCalls);
        InstallScriptingBackend(&scriptingBackend);
        if (!InitializeManagedRuntime({data + "/Managed"}, data + "/Managed", &registerStrippedInternalCalls))
            return false;
        MonoManager* scripts = static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID_MonoManager, 0, kMemManager, kCreateObjectDefault));
        // The names have to be set before AwakeAfterLoad, and the bench class is looked up only
        // after it.
        scripts->GetAssemblyNames().assign(kAssemblyNames, kAssemblyNames + 3);
        scripts->AwakeAfterLoad(kDefaultAwakeFromLoad);

        MonoClass* bench = ToMono(scripts->FindClass("", "ScriptCurveBench"));
        if (bench == nullptr)
            return false;
        // The last argument is the parameter count, so these match Prepare() and EvaluateAll with
        // one parameter. A method that is not found comes back as null and is caught below.
        MonoMethod* prepare = mono_class_get_method_from_name(bench, "Prepare", 0);
        gEvaluateAll = mono_class_get_method_from_name(bench, "EvaluateAll", 1);
        if (prepare == nullptr || gEvaluateAll == nullptr)
            return false;
        MonoObject* exception = nullptr;
        // Prepare is static, hence the null object, and returns the managed curve. An exception
        // leaves no usable result, so both are checked.
        MonoObject* curve = mono_runtime_invoke(prepare, nullptr, nullptr, &exception);
        if (curve == nullptr || exception != nullptr)
            return false;
        // The managed curve's first field is its record; the static field keeps it alive.
        gCurve = *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(curve) + sizeof(MonoObject));
        // A curve without a record counts as a failed start, since the engine's benchmark
        // dereferences gCurve unchecked.
        return gCurve != nullptr;
    }
}

int main(int argc, char** argv)
{
    // The thread ID and memory manager are set up before the initializers, and scripting last. The
    // benchmarks use the method and curve without a null check, so a failed start has to end the
    // program here.
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    if (!StartScripting())
    {
        std::fprintf(stderr, "ScriptCurveBenchmark: the managed side did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // The two names must match the benchmark functions above, as the reporter finds the pair by
    // them.
    RatioReporter reporter(
        {{"AnimationCurve.Evaluate from C# / AnimationCurve::Evaluate from C++", "BM_ScriptCurveEvaluate", "BM_EngineCurveEvaluate", 2.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
