// The script utility library on the runtime, as the player runs it:
// - 1,000 routines each yielding null for 100 frames, run through RoutineJob.Run, against the
//   engine's StartCoroutine of the same enumerators, with a plain loop calling MoveNext on
//   them as the reference; the frames are timed, the starts are not;
// - 100,000 actions queued from 4 worker threads and drained on the main thread through the
//   dispatcher, against a plain lock-and-swap list doing the same, with the class library's
//   ConcurrentQueue as the reference.
// Each subject closes with its ratio to its floor.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"

namespace
{
    // Both the timed loops and the trial run in StartScripting step this many frames per start, so
    // the routines' length on the managed side and this count have to stay in step.
    const int kFrames = 100;
    const int kActions = 100000;
    const char* const kAssemblyNames[5] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoSerialization.dll", "VireoUtility.dll",
                                           "VireoUtilityBench.dll"};

    MonoClass* gBench = nullptr;
    DelayedCallManager* gCalls = nullptr;
    TimeManager* gTime = nullptr;

    // The method's boxed int or bool result, -1 when it threw.
    int Call(const char* method, int argument = -1)
    {
        // A negative argument means none: the lookup then asks for the overload without parameters
        // and passes no argument array. Mono takes a value-type argument as a pointer to it, hence
        // the address of the local.
        MonoMethod* m = mono_class_get_method_from_name(gBench, method, argument >= 0 ? 1 : 0);
        void* arguments[1] = {&argument};
        MonoObject* exception = nullptr;
        MonoObject* result = m != nullptr ? mono_runtime_invoke(m, nullptr, argument >= 0 ? arguments : nullptr, &exception) : nullptr;
        if (m == nullptr || exception != nullptr)
        {
            std::fprintf(stderr, "UtilityBench.%s failed\n", method);
            return -1;
        }
        // A void method hands back no object, so it reads as 0 here, while a missing or throwing
        // method has already given -1.
        if (result == nullptr)
            return 0;
        // A boxed bool holds a single byte, so reading it as an int would pick up bytes beyond the
        // value. Anything else is read as an int, so a method called here has to return void, bool
        // or int.
        MonoClass* klass = mono_object_get_class(result);
        if (klass == mono_get_boolean_class())
            return *static_cast<MonoBoolean*>(mono_object_unbox(result)) ? 1 : 0;
        return *static_cast<int*>(mono_object_unbox(result));
    }

    // One player frame's clock and its coroutine step.
    void NextFrame()
    {
        // The frame number and the clock move first, since the time manager was given BenchmarkNow
        // to read, and the delayed calls run after it so that they see the new frame's time. At
        // 1/60 s a step, 100 frames advance the clock by about 1.67 s.
        ++gBenchmarkFrame;
        gBenchmarkNow += 1.0 / 60.0;
        gTime->Update();
        gCalls->Update(DelayedCallManager::kRunDynamicFrameRate);
    }

    void RunRoutines(benchmark::State& state, const char* start)
    {
        for (auto _ : state)
        {
            // Starting the routines runs with the timer stopped, so an iteration's time is that of
            // its 100 frames alone.
            state.PauseTiming();
            Call(start);
            state.ResumeTiming();
            for (int frame = 0; frame < kFrames; ++frame)
                NextFrame();
        }
        // One more untimed frame lets the last iteration's routines finish before the list of jobs
        // is checked.
        NextFrame();
        if (Call("ListedJobs") > 0)
            state.SkipWithError("routines were still listed after their run");
    }

    void BM_RoutineJobs(benchmark::State& state) { RunRoutines(state, "StartJobs"); }
    BENCHMARK(BM_RoutineJobs)->Unit(benchmark::kMillisecond);

    void BM_EngineCoroutines(benchmark::State& state) { RunRoutines(state, "StartCoroutines"); }
    BENCHMARK(BM_EngineCoroutines)->Unit(benchmark::kMillisecond);

    void BM_PlainMoveNext(benchmark::State& state)
    {
        for (auto _ : state)
        {
            state.PauseTiming();
            Call("MakePlain");
            state.ResumeTiming();
            // One managed call steps the enumerators through the whole run, without the clock or
            // the delayed calls. An enumerator that yields 100 times needs 101 MoveNext calls: 100
            // stop at a yield and the last returns false.
            Call("StepPlain", kFrames + 1);
        }
    }
    BENCHMARK(BM_PlainMoveNext)->Unit(benchmark::kMillisecond);

    void HandOff(benchmark::State& state, const char* method)
    {
        for (auto _ : state)
        {
            // The managed method queues and drains the whole batch and returns how many actions it
            // counted. A lost or doubled action, or the -1 of a thrown exception, fails the
            // comparison.
            if (Call(method) != kActions)
            {
                state.SkipWithError(method);
                // SkipWithError does not leave a range-based loop by itself, so the break is
                // needed.
                break;
            }
        }
        state.SetItemsProcessed(state.iterations() * kActions);
    }

    void BM_LoomHandOff(benchmark::State& state) { HandOff(state, "QueueLoom"); }
    // Wall time is what counts, because the queueing happens on worker threads that the main
    // thread's CPU time leaves out. UseRealTime also adds "/real_time" to the benchmark's name,
    // which the rows in main have to repeat.
    BENCHMARK(BM_LoomHandOff)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_SwapListHandOff(benchmark::State& state) { HandOff(state, "QueueSwap"); }
    BENCHMARK(BM_SwapListHandOff)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_ConcurrentQueueHandOff(benchmark::State& state) { HandOff(state, "QueueConcurrent"); }
    BENCHMARK(BM_ConcurrentQueueHandOff)->Unit(benchmark::kMillisecond)->UseRealTime();

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 5);
        if (scripts == nullptr)
            return false;

        StartBenchmarkBehaviours(true);
        gCalls = StartBenchmarkDelayedCalls(kBenchmarkClock);
        gTime = StartBenchmarkTime(&BenchmarkNow, gBenchmarkNow);

        // The player has a script for every class of its assemblies.
        const char* const classes[3][2] = {{"", "RoutineHost"}, {"ScriptUtilities", "RoutineRunner"}, {"ScriptUtilities", "Loom"}};
        for (const auto& name : classes)
        {
            ScriptingClass* klass = scripts->FindClass(name[0], name[1]);
            // An existing script is looked up first, and one is created just for a class that has
            // none.
            if (klass == nullptr || (FindScriptForClass(klass) == nullptr && CreateMonoScriptForClass(klass) == nullptr))
            {
                std::fprintf(stderr, "No script for %s\n", name[1]);
                return false;
            }
        }
        gBench = ToMono(scripts->FindClass("", "UtilityBench"));
        // Call looks methods up in gBench, so the null test has to come first. Prepare must return
        // true, which Call turns into 1.
        if (gBench == nullptr || Call("Prepare") != 1)
            return false;
        // Both kinds of routine run to their ends in the frames a run gives them.
        for (const char* start : {"StartJobs", "StartCoroutines"})
        {
            // This trial also moves the first-call costs of both paths ahead of the measurements.
            Call(start);
            for (int frame = 0; frame < kFrames; ++frame)
                NextFrame();
        }
        // Comparing with 0 also stops the start-up when ListedJobs itself fails and gives -1.
        if (Call("ListedJobs") != 0)
        {
            std::fprintf(stderr, "Finished routine jobs stay listed\n");
            return false;
        }
        return true;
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
    // Each row names its subject and then its floor, spelled exactly as the benchmark library
    // reports them; renaming a benchmark means changing its rows too.
    RatioReporter reporter({{"1,000 routines' 100 frames through RoutineJob.Run / StartCoroutine", "BM_RoutineJobs", "BM_EngineCoroutines", 1.5, 1.0},
                            {"plain MoveNext loop / StartCoroutine", "BM_PlainMoveNext", "BM_EngineCoroutines", 0.0, 1.0},
                            {"100,000 actions from 4 workers through Loom / lock-and-swap list", "BM_LoomHandOff/real_time",
                             "BM_SwapListHandOff/real_time", 1.5, 1.0},
                            {"ConcurrentQueue / lock-and-swap list", "BM_ConcurrentQueueHandOff/real_time", "BM_SwapListHandOff/real_time",
                             0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
