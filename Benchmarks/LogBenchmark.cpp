// The hot paths of the player core's small services: one report written to standard output,
// a pool block taken and given back, an index handed out and freed, a shared name copied.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // Standard output goes to /dev/null while the loop runs, so the figure is the report's
    // own cost and the results still reach the terminal.
    void BM_ReportMessage(benchmark::State& state)
    {
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        for (auto _ : state)
            ReportMessage("Something happened", 0, "Runtime/Some/File.cpp", 123, kReportLog);
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(null);
        close(saved);
    }
    BENCHMARK(BM_ReportMessage);

    void BM_MemoryPoolAllocateDeallocate(benchmark::State& state)
    {
        MemoryPool pool(32, 32 * 1024, kMemPoolAlloc);
        void* blocks[64];
        for (auto _ : state)
        {
            for (void*& block : blocks)
                block = pool.Allocate();
            for (void* block : blocks)
                pool.Deallocate(block);
            benchmark::DoNotOptimize(blocks);
        }
        state.SetItemsProcessed(state.iterations() * 64);
    }
    BENCHMARK(BM_MemoryPoolAllocateDeallocate);

    void BM_IndexAllocator(benchmark::State& state)
    {
        IndexAllocator indices;
        uint32_t handed[64];
        for (auto _ : state)
        {
            for (uint32_t& index : handed)
                index = indices.Allocate();
            for (uint32_t index : handed)
                indices.Free(index);
            benchmark::DoNotOptimize(handed);
        }
        state.SetItemsProcessed(state.iterations() * 64);
    }
    BENCHMARK(BM_IndexAllocator);

    void BM_ConstantStringCopy(benchmark::State& state)
    {
        ConstantString name;
        name.create("Enemy(Clone)", kMemBaseObject);
        for (auto _ : state)
        {
            ConstantString copy(name);
            benchmark::DoNotOptimize(copy.c_str());
        }
    }
    BENCHMARK(BM_ConstantStringCopy);
}

int main(int argc, char** argv)
{
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
