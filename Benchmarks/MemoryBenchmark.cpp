// Allocation and release pairs of 16 to 256 bytes: the default allocator through the memory
// manager, the pooled TLSF heap on its own, and the C library, side by side; then batches and
// bursts of live blocks.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Benchmarks/RatioReporter.h"
#include <cstdint>
#include <cstdlib>
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
    // Measures allocators under three loads: one block at a time for a given size, a batch of 256
    // live blocks, and a burst of 100000. The batch and burst runners take the allocate and
    // release calls as function objects, so every allocator under the same load meets the same
    // sizes and the same release order, both made from fixed seeds before timing. The main
    // function prepares the thread and the memory manager, then hands the reporter pairs of
    // benchmark names whose times are to be set against each other.
    void SizeArguments(benchmark::internal::Benchmark* b)
    {
        // Each size becomes a suffix of the benchmark's name, such as SystemMalloc/64. The ratios
        // in main look benchmarks up by these names, so a size removed here must go from the lists
        // there too.
        for (int size : {16, 32, 64, 128, 256})
            b->Arg(size);
    }

    void DefaultAllocator(benchmark::State& state)
    {
        const size_t size = size_t(state.range(0));
        for (auto _ : state)
        {
            void* p = MallocWithLabel(size, kMemDefault, __FILE__, __LINE__);
            benchmark::DoNotOptimize(p);
            // Released under the label it was allocated with; the two have to stay in step.
            FreeWithLabel(p, kMemDefault);
        }
    }

    // operator new and delete: the label NewDelete and its allocator.
    void NewDelete(benchmark::State& state)
    {
        const size_t size = size_t(state.range(0));
        for (auto _ : state)
        {
            void* p = ::operator new(size);
            benchmark::DoNotOptimize(p);
            ::operator delete(p);
        }
    }

    // One block stays live so that the pool is not released and rebuilt on every pair, as in
    // any heap in use.
    void RunDynamicHeap(benchmark::State& state, bool locking)
    {
        // Both variants run this same code with the same heap settings apart from locking, so the
        // gap between their figures is the cost of the lock when no other thread competes for it.
        DynamicHeapAllocator heap(1048576, 0, locking, "ALLOC_BENCHMARK");
        void* keep = heap.Allocate(64, 16);
        const size_t size = size_t(state.range(0));
        for (auto _ : state)
        {
            void* p = heap.Allocate(size, 16);
            benchmark::DoNotOptimize(p);
            heap.Deallocate(p);
        }
        // Given back after the timed loop and before the heap goes out of scope, so the heap is
        // destroyed with no block outstanding.
        heap.Deallocate(keep);
    }

    void DynamicHeapTLSF(benchmark::State& state) { RunDynamicHeap(state, false); }
    void DynamicHeapTLSFLocked(benchmark::State& state) { RunDynamicHeap(state, true); }

    void SystemMalloc(benchmark::State& state)
    {
        const size_t size = size_t(state.range(0));
        for (auto _ : state)
        {
            void* p = std::malloc(size);
            // Without this the compiler may remove the matched malloc and free, since nothing else
            // uses the block.
            benchmark::DoNotOptimize(p);
            std::free(p);
        }
    }
}

// A heap in use: 256 live blocks of 16 to 256 bytes, freed in a scattered order, so that
// blocks do not simply bounce through a per-size cache.
namespace
{
    const int kBatch = 256;

    // The sizes and release order shared by the batch benchmarks. The constructor depends on
    // nothing but constants, so building it during static initialisation does not rely on any
    // other global being ready.
    struct Batch
    {
        size_t sizes[kBatch];
        int freeOrder[kBatch];
        Batch()
        {
            uint32_t seed = 12345;
            for (int i = 0; i < kBatch; ++i)
            {
                // The unsigned product wraps modulo 2^32 by definition, so the sequence is the
                // same on every platform.
                seed = seed * 1664525u + 1013904223u;
                // The shift drops the low bits, which repeat soonest in a generator of this kind.
                // The remainder is 0 to 240, giving 16 to 256 bytes. The first step from 12345
                // yields seed 87628868; shifted that is 342300, whose remainder is 80, so the
                // first block has 96 bytes.
                sizes[i] = 16 + (seed >> 8) % 241;
                freeOrder[i] = i;
            }
            // Shuffles by swapping entry i with a random entry from 0 to i. Swaps keep freeOrder a
            // permutation, so every block is released exactly once; a repeated index would free
            // one block twice and leak another.
            for (int i = kBatch - 1; i > 0; --i)
            {
                seed = seed * 1664525u + 1013904223u;
                int j = int((seed >> 8) % uint32_t(i + 1));
                int t = freeOrder[i];
                freeOrder[i] = freeOrder[j];
                freeOrder[j] = t;
            }
        }
    };
    const Batch gBatch;

    template<typename AllocateFn, typename FreeFn>
    void RunBatch(benchmark::State& state, AllocateFn allocate, FreeFn release)
    {
        void* blocks[kBatch];
        for (auto _ : state)
        {
            // The whole batch is allocated before the first release, so 256 blocks are live at the
            // peak of each iteration.
            for (int i = 0; i < kBatch; ++i)
                blocks[i] = allocate(gBatch.sizes[i]);
            benchmark::DoNotOptimize(blocks);
            for (int i = 0; i < kBatch; ++i)
                release(blocks[gBatch.freeOrder[i]]);
        }
        // An item is one allocation with its release, so the rate is per pair rather than per
        // batch.
        state.SetItemsProcessed(state.iterations() * kBatch);
    }

    void DefaultAllocatorBatch(benchmark::State& state)
    {
        RunBatch(state, [](size_t n) { return MallocWithLabel(n, kMemDefault, __FILE__, __LINE__); },
                 [](void* p) { FreeWithLabel(p, kMemDefault); });
    }

    void DynamicHeapTLSFBatch(benchmark::State& state)
    {
        DynamicHeapAllocator heap(1048576, 0, false, "ALLOC_BENCHMARK");
        // Keeps the heap occupied between iterations, when the batch itself has been released
        // completely.
        void* keep = heap.Allocate(64, 16);
        // The lambdas hold the heap by reference, which is valid because RunBatch returns before
        // the heap is destroyed.
        RunBatch(state, [&heap](size_t n) { return heap.Allocate(n, 16); }, [&heap](void* p) { heap.Deallocate(p); });
        heap.Deallocate(keep);
    }

    void SystemMallocBatch(benchmark::State& state)
    {
        RunBatch(state, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
    }
}

// A burst of fresh blocks, as a load makes them: N allocations of 16 to 256 bytes into a heap
// with none of them cached, then all N freed in a scattered order, as a level's teardown does.
namespace
{
    const int kBurst = 100000;

    struct Burst
    {
        std::vector<size_t> sizes;
        std::vector<int> freeOrder;
        // The vectors get their full length here because the body assigns by index. Together they
        // are too large to sit comfortably on a stack, unlike the arrays of Batch.
        Burst() : sizes(kBurst), freeOrder(kBurst)
        {
            uint32_t seed = 54321;
            for (int i = 0; i < kBurst; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                sizes[i] = 16 + (seed >> 8) % 241;
                freeOrder[i] = i;
            }
            // The same shuffle as in Batch, so this order is a permutation too and no block is
            // released twice.
            for (int i = kBurst - 1; i > 0; --i)
            {
                seed = seed * 1664525u + 1013904223u;
                int j = int((seed >> 8) % uint32_t(i + 1));
                int t = freeOrder[i];
                freeOrder[i] = freeOrder[j];
                freeOrder[j] = t;
            }
        }
    };

    template<typename AllocateFn, typename FreeFn>
    void RunBurst(benchmark::State& state, AllocateFn allocate, FreeFn release)
    {
        // Built on first use, ahead of the timed loop. Each pair of lambdas instantiates its own
        // RunBurst with its own static, but the fixed seed gives all of them equal contents.
        static const Burst burst;
        // Allocated once outside the loop, so the table of pointers does not count towards the
        // measured time.
        std::vector<void*> blocks(kBurst);
        for (auto _ : state)
        {
            for (int i = 0; i < kBurst; ++i)
                blocks[i] = allocate(burst.sizes[i]);
            benchmark::DoNotOptimize(blocks.data());
            for (int i = 0; i < kBurst; ++i)
                release(blocks[burst.freeOrder[i]]);
        }
        state.SetItemsProcessed(state.iterations() * kBurst);
    }

    void DefaultAllocatorBurst(benchmark::State& state)
    {
        RunBurst(state, [](size_t n) { return MallocWithLabel(n, kMemDefault, __FILE__, __LINE__); },
                 [](void* p) { FreeWithLabel(p, kMemDefault); });
    }

    void NewDeleteBurst(benchmark::State& state)
    {
        RunBurst(state, [](size_t n) { return ::operator new(n); }, [](void* p) { ::operator delete(p); });
    }

    void SystemMallocBurst(benchmark::State& state)
    {
        RunBurst(state, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
    }
}

BENCHMARK(DefaultAllocator)->Apply(SizeArguments);
BENCHMARK(NewDelete)->Apply(SizeArguments);
BENCHMARK(DynamicHeapTLSF)->Apply(SizeArguments);
BENCHMARK(DynamicHeapTLSFLocked)->Apply(SizeArguments);
BENCHMARK(SystemMalloc)->Apply(SizeArguments);
BENCHMARK(DefaultAllocatorBatch);
BENCHMARK(DynamicHeapTLSFBatch);
BENCHMARK(SystemMallocBatch);
// One iteration covers 100000 allocations and releases, so the bursts are reported in
// milliseconds.
BENCHMARK(DefaultAllocatorBurst)->Unit(benchmark::kMillisecond);
BENCHMARK(NewDeleteBurst)->Unit(benchmark::kMillisecond);
BENCHMARK(SystemMallocBurst)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The thread's identity and its memory manager state are set up first, ahead of the benchmarks
    // that allocate through the manager.
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so anything left is unknown; the
    // program then stops with 1 before measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // An entry holds a label, the benchmark measured, the one it is compared with, and the goal,
    // here 1.5 for the TLSF heap. The names must match the registered ones exactly, size suffix
    // included, as in DynamicHeapTLSF/64 against SystemMalloc/64.
    std::vector<RatioReporter::Ratio> ratios;
    for (const char* size : {"16", "32", "64", "128", "256"})
        ratios.push_back({std::string("TLSF pair / malloc pair, ") + size + " B", std::string("DynamicHeapTLSF/") + size,
                          std::string("SystemMalloc/") + size, 1.5, 1.0});
    // The batch benchmarks are registered without arguments, so their names carry no size.
    ratios.push_back({"TLSF batch / malloc batch", "DynamicHeapTLSFBatch", "SystemMallocBatch", 1.5, 1.0});
    // No goal for the default heaps: printed to follow them.
    for (const char* size : {"16", "64", "256"})
    {
        ratios.push_back({std::string("default pair / malloc pair, ") + size + " B", std::string("DefaultAllocator/") + size,
                          std::string("SystemMalloc/") + size, 0.0, 1.0});
        ratios.push_back({std::string("new and delete / malloc pair, ") + size + " B", std::string("NewDelete/") + size,
                          std::string("SystemMalloc/") + size, 0.0, 1.0});
    }
    ratios.push_back({"default batch / malloc batch", "DefaultAllocatorBatch", "SystemMallocBatch", 0.0, 1.0});
    ratios.push_back({"default burst / malloc burst", "DefaultAllocatorBurst", "SystemMallocBurst", 0.0, 1.0});
    ratios.push_back({"new and delete burst / malloc burst", "NewDeleteBurst", "SystemMallocBurst", 0.0, 1.0});
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
