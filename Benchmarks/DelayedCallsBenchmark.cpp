// The delayed-call steps of a frame: an idle step with many calls pending later, and a step
// that runs and re-registers due calls (coroutines yielding every frame).
#include <benchmark/benchmark.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// A clock moved by hand: time and frame stand still unless a benchmark advances them, so real time
// has no say in which calls are due.
double gNow = 10.0;
int gFrame = 1;
double Now() { return gNow; }
int Frame() { return gFrame; }
const DelayedCallManager::TimeSource kSource = {&Now, &Frame};

DelayedCallManager* gManager = nullptr;

// Registers itself again whenever it runs, with no delay but for the next frame. It reaches the
// manager through gManager, which must be set before the first call.
void Continue(Object* object, void*)
{
    gManager->CallDelayed(&Continue, object, 0.0F, nullptr, 0.0F, nullptr,
                          DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
}

void Nothing(Object*, void*) {}

DelayedCallManager* Setup()
{
    // The library may run a benchmark function several times, so process-wide startup happens
    // once, while every call still makes a new manager that the caller destroys.
    static bool done = false;
    if (!done)
    {
        done = true;
        SetMainThreadID(GetCurrentThreadID());
        GetMemoryManager().ThreadInitialize();
        ExecuteRuntimeInitializations();
        RegisterAllClasses();
        Object::RunClassRegistration();
        DelayedCallManager::SetTimeSource(&kSource);
    }
    return static_cast<DelayedCallManager*>(
        Object::AssignNewInstanceID(DelayedCallManager::Produce(kMemManager, kCreateObjectDefault)));
}

void BM_IdleStepWithPendingCalls(benchmark::State& state)
{
    DelayedCallManager* manager = Setup();
    // The delays run from 1,000 to 10,999 and the clock does not move in this benchmark, so the
    // timed updates find nothing due.
    for (int i = 0; i < state.range(0); ++i)
        manager->CallDelayed(&Nothing, manager, 1000.0F + float(i), nullptr, 0.0F, nullptr,
                             DelayedCallManager::kRunDynamicFrameRate);
    for (auto _ : state)
        manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    Object::DestroyObject(manager);
}
BENCHMARK(BM_IdleStepWithPendingCalls)->Arg(10000);

void BM_FrameOfYieldingCoroutines(benchmark::State& state)
{
    gManager = Setup();
    for (int i = 0; i < state.range(0); ++i)
        Continue(gManager, nullptr);
    for (auto _ : state)
    {
        // Time and frame both move before the update, so that the calls registered during the
        // previous one come due.
        gNow += 0.016;
        ++gFrame;
        gManager->Update(DelayedCallManager::kRunDynamicFrameRate);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Object::DestroyObject(gManager);
    gManager = nullptr;
}
BENCHMARK(BM_FrameOfYieldingCoroutines)->Arg(1000);
}

BENCHMARK_MAIN();
