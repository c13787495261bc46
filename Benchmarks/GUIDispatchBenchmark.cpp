// One mouse event through the GUI manager to 100 script components whose OnGUI draws a skin
// button (a layout pass and an input pass: 200 OnGUI calls, nobody uses the event), against 200
// bare invokes of an empty managed method on the same instances: the invocation floor.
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
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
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
    const int kScriptCount = 100;
    const char* const kAssemblyNames[3] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoTestScripts.dll"};

    // Filled by StartScripting before any benchmark runs; BM_InvocationFloor invokes on these same
    // components.
    std::vector<MonoBehaviour*> gScripts;
    MonoMethod* gEmpty = nullptr;

    double Now() { return 0.0; }
    int Frame() { return 0; }
    // Both functions return a constant, so for the delayed calls neither time nor frame count
    // moves on during the runs.
    const DelayedCallManager::TimeSource kClock = {&Now, &Frame};

    void BM_GUIMouseEvent(benchmark::State& state)
    {
        InputEvent event;
        event.type = InputEvent::kMouseDown;
        event.mousePosition = Vector2f(500.0F, 500.0F);
        for (auto _ : state)
        {
            // Each iteration queues one event and processes it straight away, so events do not
            // pile up from one iteration to the next.
            GUIManagerQueueEvent(event);
            GUIManagerProcessInputEvents();
        }
    }
    BENCHMARK(BM_GUIMouseEvent);

    void BM_InvocationFloor(benchmark::State& state)
    {
        // The managed objects are looked up before the timing starts, so that the floor holds the
        // invokes alone.
        std::vector<MonoObject*> instances;
        for (MonoBehaviour* script : gScripts)
            instances.push_back(ToMono(script->GetInstance()));
        for (auto _ : state)
        {
            // Two passes over 100 instances make the 200 invokes that stand against the layout and
            // input passes of one event.
            for (int pass = 0; pass < 2; ++pass)
                for (MonoObject* instance : instances)
                {
                    // Given this slot, Mono stores a managed exception in it instead of treating
                    // it as unhandled. It is cleared before each call.
                    MonoObject* exception = nullptr;
                    benchmark::DoNotOptimize(mono_runtime_invoke(gEmpty, instance, nullptr, &exception));
                }
        }
    }
    BENCHMARK(BM_InvocationFloor);

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 3);
        if (scripts == nullptr)
            return false;

        StartBenchmarkBehaviours(false);
        InitGUIManager();
        StartBenchmarkDelayedCalls(kClock);

        // A class that is not found leaves klass null, and the next line passes that on as a null
        // script, so one test covers both failures.
        ScriptingClass* klass = scripts->FindClass("VireoTests", "GUIButtonScript");
        MonoScript* script = klass != nullptr ? CreateMonoScriptForClass(klass) : nullptr;
        if (script == nullptr)
            return false;
        for (int i = 0; i < kScriptCount; ++i)
        {
            GameObject* go = CreateGameObject("Button", "Transform", nullptr);
            MonoBehaviour* behaviour =
                go != nullptr ? static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, script)) : nullptr;
            // The component alone is not enough: BM_InvocationFloor needs its managed instance, so
            // a missing one stops the program before any measurement.
            if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
                return false;
            gScripts.push_back(behaviour);
        }
        // Looked up once, with 0 parameters, which is why the invokes can pass nullptr for the
        // arguments.
        gEmpty = mono_class_get_method_from_name(ToMono(klass), "Empty", 0);
        if (gEmpty == nullptr)
            return false;
        // Start runs with the first event; no measurement should pay for it.
        InputEvent event;
        event.type = InputEvent::kMouseDown;
        // Goes the same way as the measured events, queued and then processed, so the scripts'
        // first-event work is done by the time this function returns.
        GUIManagerQueueEvent(event);
        GUIManagerProcessInputEvents();
        return true;
    }
}

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    // The scripts must exist before the benchmarks run, since both work on the components made
    // here.
    if (!StartScripting())
        return 1;
    benchmark::Initialize(&argc, argv);
    // The two run names must match the functions registered above, as the ratio is formed from the
    // runs they name.
    RatioReporter reporter({{"One mouse event to 100 OnGUI scripts / 200 empty invokes", "BM_GUIMouseEvent", "BM_InvocationFloor", 2.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
