// The start of the managed runtime shared by the benchmarks that time script code: the engine's
// classes, the runtime over the build's Data folder (VIREO_BENCHMARK_DATA_FOLDER, set by each
// benchmark's CMake file) with the named assemblies loaded, and the parts of the player that
// script components need.
#pragma once
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"

// The class registries, the runtime and the script manager over the given assemblies; null when
// the runtime cannot start.
inline MonoManager* StartBenchmarkRuntime(const char* const* assemblies, size_t count)
{
    RegisterScriptingClasses();
    RegisterAllClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();

    const std::string data = VIREO_BENCHMARK_DATA_FOLDER;
    SetBaseFolder(data);
    static MonoScriptingBackend scriptingBackend(&registerStrippedInternalCalls);
    InstallScriptingBackend(&scriptingBackend);
    if (!InitializeManagedRuntime({data + "/Managed"}, data + "/Managed", &registerStrippedInternalCalls))
        return nullptr;
    MonoManager* scripts =
        static_cast<MonoManager*>(Object::CreateObjectOfClass(ClassID_MonoManager, 0, kMemManager, kCreateObjectDefault));
    scripts->GetAssemblyNames().assign(assemblies, assemblies + count);
    scripts->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return scripts;
}

// Game objects, the behaviour managers, the message table and the script bridge; with
// behaviourCalls also the calls of the script components' messages.
inline void StartBenchmarkBehaviours(bool behaviourCalls)
{
    GameObject::InitializeClass();
    InitializeBehaviourManagers();
    if (GetMessageTablePtr() == nullptr)
    {
        MessageTable::Create();
        GetMessageTable().Initialize();
    }
    InstallMonoScriptBridge();
    if (behaviourCalls)
        InstallMonoBehaviourCalls();
}

// The benchmarks' own clock: the time and the frame count move only when a benchmark steps
// them, so the delayed calls and the time manager see the same times run after run.
inline double gBenchmarkNow = 0.0;
inline int gBenchmarkFrame = 0;
inline double BenchmarkNow() { return gBenchmarkNow; }
inline int BenchmarkFrame() { return gBenchmarkFrame; }
inline const DelayedCallManager::TimeSource kBenchmarkClock = {&BenchmarkNow, &BenchmarkFrame};

// The delayed-call manager on the given time source.
inline DelayedCallManager* StartBenchmarkDelayedCalls(const DelayedCallManager::TimeSource& source)
{
    DelayedCallManager::SetTimeSource(&source);
    DelayedCallManager* calls = static_cast<DelayedCallManager*>(
        Object::CreateObjectOfClass(ClassID_DelayedCallManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInTable(ManagerContext::kDelayedCallManager, calls);
    return calls;
}

// The time manager on the benchmark's clock, which reads now: two frames at 60 a second from
// time 1, so scripts see a frame time from the first measured frame on.
inline TimeManager* StartBenchmarkTime(TimeManager::ClockFunction* clock, double& now)
{
    TimeManager::SetClock(clock);
    TimeManager* time = static_cast<TimeManager*>(
        Object::CreateObjectOfClass(TimeManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
    SetManagerInTable(ManagerContext::kTimeManager, time);
    now = 1.0;
    time->Update();
    now = 1.0 + 1.0 / 60.0;
    time->Update();
    return time;
}

// A script for each named class of the loaded assemblies, as the player has for every class.
inline bool MakeBenchmarkScripts(MonoManager& scripts, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        ScriptingClass* klass = scripts.FindClass("", name);
        if (klass == nullptr || (FindScriptForClass(klass) == nullptr && CreateMonoScriptForClass(klass) == nullptr))
        {
            std::fprintf(stderr, "No script for %s\n", name);
            return false;
        }
    }
    return true;
}
