// Job dispatch: one group of 10,000 empty jobs begun, submitted and waited for. Closes with
// the cost of a job with the default workers against its budget of 200 ns.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <string>
#include "Benchmarks/RatioReporter.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
    const int kJobs = 10000;
    const double kJobBudgetSeconds = 200e-9;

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
    const std::string workers = "BM_DispatchEmptyJobs/" + std::to_string(DefaultWorkerCount()) + "/real_time";
    RatioReporter reporter({{"Job with " + std::to_string(DefaultWorkerCount()) + " workers / 200 ns", workers, "", 1.0,
                             kJobs * kJobBudgetSeconds}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return 0;
}
