// One frame's Update dispatch to 1,000 script components through the behaviour manager,
// against a bare loop of the runtime's invoke on the same instances and method. Both report
// the time per behaviour ("per_behaviour"), and the dispatch closes with its ratio to the bare
// loop. A second set of 1,000 scripts does a small vector computation each; that frame is set
// against its floor measured in the same run: the bare unmanaged-thunk calls of an empty
// Update on 1,000 instances plus the same vector step done in C++ for 1,000 objects.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoScriptingBackend.h"

namespace
{
    const int kBehaviourCount = 1000;
    const char* const kAssemblyNames[3] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoTestScripts.dll"};

    std::vector<MonoBehaviour*> gBehaviours;
    std::vector<MonoBehaviour*> gVectorBehaviours;
    MonoMethod* gUpdate = nullptr;

    double Now() { return 0.0; }
    int Frame() { return 0; }
    const DelayedCallManager::TimeSource kClock = {&Now, &Frame};

    void SetPerBehaviour(benchmark::State& state)
    {
        state.counters["per_behaviour"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * kBehaviourCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void BM_BehaviourManagerUpdate(benchmark::State& state)
    {
        BehaviourManager& manager = GetBehaviourManager();
        for (auto _ : state)
            manager.Update();
        SetPerBehaviour(state);
    }
    BENCHMARK(BM_BehaviourManagerUpdate);

    void BM_BareRuntimeInvoke(benchmark::State& state)
    {
        std::vector<MonoObject*> instances;
        for (MonoBehaviour* behaviour : gBehaviours)
            instances.push_back(ToMono(behaviour->GetInstance()));
        for (auto _ : state)
        {
            for (MonoObject* instance : instances)
            {
                MonoObject* exception = nullptr;
                benchmark::DoNotOptimize(mono_runtime_invoke(gUpdate, instance, nullptr, &exception));
            }
        }
        SetPerBehaviour(state);
    }
    BENCHMARK(BM_BareRuntimeInvoke);

    void SetEnabled(const std::vector<MonoBehaviour*>& behaviours, bool enabled)
    {
        for (MonoBehaviour* behaviour : behaviours)
            behaviour->SetEnabled(enabled);
    }

    // One frame of 1,000 scripts that each do a small vector computation, the empty ones off.
    void BM_VectorScriptFrame(benchmark::State& state)
    {
        SetEnabled(gBehaviours, false);
        SetEnabled(gVectorBehaviours, true);
        BehaviourManager& manager = GetBehaviourManager();
        for (auto _ : state)
            manager.Update();
        SetPerBehaviour(state);
        SetEnabled(gVectorBehaviours, false);
        SetEnabled(gBehaviours, true);
    }
    BENCHMARK(BM_VectorScriptFrame);

    // The vector frame's floor: what no engine can avoid, one call into each script and the
    // script's own arithmetic at native speed.
    struct NativeVectorState
    {
        float position[3];
        float velocity[3];
    };

    void BM_BareThunkAndNativeMath(benchmark::State& state)
    {
        typedef void (*UpdateThunk)(MonoObject*, MonoException**);
        UpdateThunk thunk = reinterpret_cast<UpdateThunk>(mono_method_get_unmanaged_thunk(gUpdate));
        std::vector<MonoObject*> instances;
        for (MonoBehaviour* behaviour : gBehaviours)
            instances.push_back(ToMono(behaviour->GetInstance()));
        std::vector<NativeVectorState> objects(kBehaviourCount, NativeVectorState{{1.0f, 2.0f, 3.0f}, {0.5f, -0.25f, 0.125f}});
        const float gravity[3] = {0.0f, -9.81f, 0.0f};
        for (auto _ : state)
        {
            for (MonoObject* instance : instances)
            {
                MonoException* exception = nullptr;
                thunk(instance, &exception);
            }
            for (NativeVectorState& o : objects)
            {
                for (int k = 0; k < 3; ++k)
                {
                    o.velocity[k] += gravity[k] * 0.016f;
                    o.position[k] += o.velocity[k] * 0.016f;
                }
            }
            benchmark::DoNotOptimize(objects.data());
            benchmark::ClobberMemory();
        }
        SetPerBehaviour(state);
    }
    BENCHMARK(BM_BareThunkAndNativeMath);

    bool AddBehaviours(MonoManager& scripts, const char* className, std::vector<MonoBehaviour*>& behaviours)
    {
        ScriptingClass* klass = scripts.FindClass("VireoTests", className);
        MonoScript* script = klass != nullptr ? CreateMonoScriptForClass(klass) : nullptr;
        if (script == nullptr)
            return false;
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            GameObject* go = CreateGameObject("Behaviour", "Transform", nullptr);
            if (go == nullptr)
                return false;
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, script));
            if (behaviour == nullptr || behaviour->GetInstance() == nullptr || behaviour->GetMethod(kUpdate) == nullptr)
                return false;
            behaviours.push_back(behaviour);
        }
        return true;
    }

    // The object model as the player builds it, the scripting classes' rows filled in.
    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 3);
        if (scripts == nullptr)
            return false;

        StartBenchmarkBehaviours(false);
        DelayedCallManager* calls = StartBenchmarkDelayedCalls(kClock);

        if (!AddBehaviours(*scripts, "EmptyUpdate", gBehaviours) || !AddBehaviours(*scripts, "VectorUpdate", gVectorBehaviours))
            return false;
        gUpdate = ToMono(gBehaviours.front()->GetMethod(kUpdate)->monoMethod);

        // Start runs on the first frame; no measurement should pay for it.
        calls->Update(DelayedCallManager::kRunStartupFrame);
        GetBehaviourManager().Update();
        SetEnabled(gVectorBehaviours, false);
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
    RatioReporter reporter({{"Update dispatch / bare runtime invoke", "BM_BehaviourManagerUpdate", "BM_BareRuntimeInvoke", 0.5, 1.0},
                            {"1,000-script vector frame / bare thunk calls plus the same math in C++", "BM_VectorScriptFrame", "BM_BareThunkAndNativeMath", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
