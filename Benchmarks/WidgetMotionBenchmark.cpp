// The widget kit's tweens on the runtime, as the player runs its frame's script updates:
// 1,000 running position tweens on real time against 1,000 plain behaviours each writing
// Vector3.Lerp(start, end, t) to their transform. Closes with the ratio to the floor.
#include <benchmark/benchmark.h>
#include <cstdio>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/ManagedBenchmarkMain.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    const int kCount = 1000;
    const char* const kAssemblyNames[4] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoWidgets.dll", "VireoWidgetMotionBench.dll"};

    MonoClass* gBench = nullptr;
    DelayedCallManager* gCalls = nullptr;
    TimeManager* gTime = nullptr;

    MonoObject* Call(const char* method, int argument = -1) { return CallBenchMethod(gBench, "WidgetMotionBench", method, argument); }

    bool CallBool(const char* method, int argument = -1)
    {
        MonoObject* result = Call(method, argument);
        return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result));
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

    void BM_RealTimePositionTweensFrame(benchmark::State& state)
    {
        Call("Use", 0);
        Frame();
        for (auto _ : state)
            Frame();
    }
    BENCHMARK(BM_RealTimePositionTweensFrame);

    void BM_PlainLerpBehavioursFrame(benchmark::State& state)
    {
        Call("Use", 1);
        Frame();
        for (auto _ : state)
            Frame();
    }
    BENCHMARK(BM_PlainLerpBehavioursFrame);

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 4);
        if (scripts == nullptr)
            return false;
        StartBenchmarkBehaviours(true);
        gCalls = StartBenchmarkDelayedCalls(kBenchmarkClock);
        gTime = StartBenchmarkTime(&BenchmarkNow, gBenchmarkNow);
        if (!MakeBenchmarkScripts(*scripts, {"UIPositionTween", "PlainLerp"}))
            return false;
        gBench = ToMono(scripts->FindClass("", "WidgetMotionBench"));
        if (gBench == nullptr || !CallBool("Prepare", kCount))
            return false;
        // The components start on the first frames; no measurement pays for it.
        Call("Use", 2);
        Call("Use", 0);
        for (int i = 0; i < 3; ++i)
            Frame();
        Call("Use", 1);
        for (int i = 0; i < 3; ++i)
            Frame();
        if (!CallBool("Moved"))
        {
            std::fprintf(stderr, "the tweens or the plain behaviours did not move\n");
            return false;
        }
        return true;
    }
}

int main(int argc, char** argv)
{
    return RunManagedBenchmarkMain(argc, argv, &StartScripting,
                                   {{"1,000 real-time position tweens, one frame / 1,000 plain Lerp behaviours", "BM_RealTimePositionTweensFrame",
                                     "BM_PlainLerpBehavioursFrame", 1.5, 1.0}});
}
