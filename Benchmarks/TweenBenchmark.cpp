// The tween library's engine on the runtime, as the player runs it:
// - one frame's updates of 1,000 running PositionTo tweens (the default easing) against
//   1,000 plain script components that write the same eased Vector3.Lerp to their
//   transforms;
// - 1,000 launches (table, cleaning, launch, the component added by class name, its table
//   read, and its set-up on the start of the next frame) against adding 1,000 empty script
//   components by type, with the same start of frame.
// Each subject closes with its ratio to its floor.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/ManagedBenchmarkMain.h"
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
    const int kCount = 1000;
    // The array's length is repeated as a plain 4 in StartScripting's call and has to change with
    // it.
    const char* const kAssemblyNames[4] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoTween.dll", "VireoTweenBench.dll"};

    // Both are set by StartScripting and used by the helpers below, which must not run earlier.
    MonoClass* gBench = nullptr;
    DelayedCallManager* gCalls = nullptr;

    // Runs a static method of the bench class, found by name and number of parameters. A negative
    // argument means none: Call("Prepare", 1000) looks for one parameter, Call("LaunchAll") for
    // zero. An exception is printed and the caller carries on.
    MonoObject* Call(const char* method, int argument = -1)
    {
        MonoMethod* m = mono_class_get_method_from_name(gBench, method, argument >= 0 ? 1 : 0);
        void* arguments[1] = {&argument};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(m, nullptr, argument >= 0 ? arguments : nullptr, &exception);
        if (exception != nullptr)
            std::fprintf(stderr, "TweenBench.%s threw\n", method);
        return result;
    }

    void ShowTweens(bool tweens)
    {
        MonoMethod* m = mono_class_get_method_from_name(gBench, "ShowTweens", 1);
        // A managed bool is passed by the address of a one-byte value, so this call cannot go
        // through Call, which passes an int.
        MonoBoolean value = tweens ? 1 : 0;
        void* arguments[1] = {&value};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(m, nullptr, arguments, &exception);
    }

    // The frame number goes up first, so the startup calls run as those of the frame after the one
    // that queued them.
    void StartOfFrame()
    {
        ++gBenchmarkFrame;
        gCalls->Update(DelayedCallManager::kRunStartupFrame);
    }

    // The switch is made outside the loop, so only the manager's update is timed. Both frame
    // benchmarks set the state they need themselves and can run alone or in any order.
    void BM_RunningTweensFrame(benchmark::State& state)
    {
        ShowTweens(true);
        BehaviourManager& manager = GetBehaviourManager();
        for (auto _ : state)
            manager.Update();
        ShowTweens(false);
    }
    BENCHMARK(BM_RunningTweensFrame);

    void BM_PlainMoversFrame(benchmark::State& state)
    {
        ShowTweens(false);
        BehaviourManager& manager = GetBehaviourManager();
        for (auto _ : state)
            manager.Update();
    }
    BENCHMARK(BM_PlainMoversFrame);

    // Timed are the launches and the start of frame that sets them up. Clearing happens with the
    // clock stopped, and in every round, so that launched tweens do not pile up and slow later
    // rounds.
    void BM_TweenLaunches(benchmark::State& state)
    {
        for (auto _ : state)
        {
            Call("LaunchAll");
            StartOfFrame();
            state.PauseTiming();
            Call("ClearLaunched");
            state.ResumeTiming();
        }
    }
    BENCHMARK(BM_TweenLaunches);

    // Has the same steps as the launches except for the call that adds the components, so the
    // ratio shows what a tween costs beyond an empty component.
    void BM_EmptyComponentsAdded(benchmark::State& state)
    {
        for (auto _ : state)
        {
            Call("AddEmptyAll");
            StartOfFrame();
            state.PauseTiming();
            Call("ClearLaunched");
            state.ResumeTiming();
        }
    }
    BENCHMARK(BM_EmptyComponentsAdded);

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 4);
        if (scripts == nullptr)
            return false;

        // The delayed calls must exist before the first StartOfFrame below, which goes through
        // gCalls.
        StartBenchmarkBehaviours(true);
        gCalls = StartBenchmarkDelayedCalls(kBenchmarkClock);
        StartBenchmarkTime(&BenchmarkNow, gBenchmarkNow);

        if (!MakeBenchmarkScripts(*scripts, {"TweenEngine", "EasedLerpMover", "EmptyScript"}))
            return false;
        // The empty string is the namespace: the class is looked up outside any. Every Call
        // depends on it, so a failed lookup ends the set-up here.
        gBench = ToMono(scripts->FindClass("", "TweenBench"));
        if (gBench == nullptr)
            return false;
        Call("Prepare", kCount);
        // Start runs on the first frame; no measurement should pay for it.
        StartOfFrame();
        GetBehaviourManager().Update();
        MonoObject* running = Call("RunningTweens");
        // The count comes back as a boxed int and is read through its unboxed address. No result
        // counts as 0 and so fails the check below.
        const int runningCount = running != nullptr ? *static_cast<int*>(mono_object_unbox(running)) : 0;
        // With fewer tweens running, the frame would look cheaper than it is: 990 of 1,000 already
        // stops the set-up with a message.
        if (runningCount != kCount)
        {
            std::fprintf(stderr, "%d of %d tweens run\n", runningCount, kCount);
            return false;
        }
        return true;
    }
}

int main(int argc, char** argv)
{
    // The set-up is handed over as a function pointer, and the ratio rows name the benchmarks by
    // their function names, so the two must be kept in step.
    return RunManagedBenchmarkMain(argc, argv, &StartScripting,
                                   {{"1,000 running tweens' frame / 1,000 plain movers", "BM_RunningTweensFrame", "BM_PlainMoversFrame", 1.5, 1.0},
                                    {"1,000 tween launches / 1,000 empty components added", "BM_TweenLaunches", "BM_EmptyComponentsAdded", 3.0, 1.0}});
}
