// Job dispatch: one group of 10,000 empty jobs begun, submitted and waited for.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
    const int kJobs = 10000;

    void* EmptyJob(void* data) { return data; }

    int DefaultWorkerCount()
    {
        int workers = (int)sysconf(_SC_NPROCESSORS_ONLN) - 1;
        return workers > JobScheduler::kMaxWorkerThreads ? JobScheduler::kMaxWorkerThreads : workers;
    }

    // Argument: worker count (0 runs every job inside SubmitJob, the baseline).
    void BM_DispatchEmptyJobs(benchmark::State& state)
    {
        JobScheduler scheduler((int)state.range(0), JobScheduler::kMaxJobGroups);
        for (auto _ : state)
        {
            JobScheduler::JobGroupID group = scheduler.BeginGroup(kJobs);
            for (int i = 0; i < kJobs; ++i)
                scheduler.SubmitJob(group, EmptyJob, nullptr, nullptr);
            scheduler.WaitForGroup(group);
        }
        state.SetItemsProcessed(state.iterations() * kJobs);
    }
}

BENCHMARK(BM_DispatchEmptyJobs)->Arg(0)->Arg(DefaultWorkerCount())->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return 0;
}
