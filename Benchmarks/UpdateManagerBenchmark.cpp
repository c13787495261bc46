// The widget kit's frame scheduler on the runtime, as the player runs its frame's script
// updates: 1,000 callbacks registered with UpdateManager's update list against one behaviour
// looping over a List<Action> that calls the same 1,000 steps. The scheduler runs them twice:
// each job with a live owner (the checks the kit's motion scripts pay for) and without owners.
// Closes with the ratios to the floor.
#include <benchmark/benchmark.h>
#include <cstdio>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/ManagedBenchmarkMain.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
    const int kCount = 1000;
    const char* const kAssemblyNames[4] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoWidgets.dll", "VireoUpdateManagerBench.dll"};

    MonoClass* gBench = nullptr;
    DelayedCallManager* gCalls = nullptr;
    TimeManager* gTime = nullptr;

    MonoObject* Call(const char* method, int argument = -1) { return CallBenchMethod(gBench, "UpdateManagerBench", method, argument); }

    float Total()
    {
        MonoObject* result = Call("Total");
        return result != nullptr ? *static_cast<float*>(mono_object_unbox(result)) : -1.0F;
    }

    // A frame's clock and time step, the start of frame and the script updates.
    void Frame()
    {
        ++gBenchmarkFrame;
        gBenchmarkNow += 1.0 / 60.0;
        gTime->Update();
        gCalls->Update(DelayedCallManager::kRunStartupFrame);
        GetBehaviourManager().Update();
    }

    void Run(benchmark::State& state, int which)
    {
        Call("Use", which);
        Frame();
        const float before = Total();
        for (auto _ : state)
            Frame();
        if (!(Total() > before))
            state.SkipWithError("the steps did not run");
    }

    void BM_PlainActionListFrame(benchmark::State& state) { Run(state, 0); }
    BENCHMARK(BM_PlainActionListFrame);

    void BM_UpdateManagerOwnedJobsFrame(benchmark::State& state) { Run(state, 1); }
    BENCHMARK(BM_UpdateManagerOwnedJobsFrame);

    void BM_UpdateManagerJobsFrame(benchmark::State& state) { Run(state, 2); }
    BENCHMARK(BM_UpdateManagerJobsFrame);

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 4);
        if (scripts == nullptr)
            return false;
        StartBenchmarkBehaviours(true);
        gCalls = StartBenchmarkDelayedCalls(kBenchmarkClock);
        gTime = StartBenchmarkTime(&BenchmarkNow, gBenchmarkNow);
        if (!MakeBenchmarkScripts(*scripts, {"UpdateManager", "PlainActionLoop", "StepOwner"}))
            return false;
        gBench = ToMono(scripts->FindClass("", "UpdateManagerBench"));
        MonoObject* prepared = gBench != nullptr ? Call("Prepare", kCount) : nullptr;
        if (prepared == nullptr || !*static_cast<MonoBoolean*>(mono_object_unbox(prepared)))
            return false;
        // The components start on the first frames; no measurement pays for it.
        for (int which = 0; which < 3; ++which)
        {
            Call("Use", which);
            for (int i = 0; i < 3; ++i)
                Frame();
        }
        return true;
    }
}

int main(int argc, char** argv)
{
    return RunManagedBenchmarkMain(argc, argv, &StartScripting,
                                   {{"1,000 UpdateManager jobs without owners, one frame / a List<Action> loop of the same steps",
                                     "BM_UpdateManagerJobsFrame", "BM_PlainActionListFrame", 1.5, 1.0},
                                    {"1,000 UpdateManager jobs with live owners, one frame / a List<Action> loop of the same steps",
                                     "BM_UpdateManagerOwnedJobsFrame", "BM_PlainActionListFrame", 0.0, 1.0}});
}
