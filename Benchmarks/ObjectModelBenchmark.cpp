// Instance-ID lookup: the engine's dense hash map (Jenkins hash, 131,072 initial buckets)
// against std::unordered_map with its default hash, holding the same keys: N run-time IDs
// -12, -14, ... looked up in a shuffled order. Argument: N.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
    // Times lookups in two maps filled from the same inputs, so that the map itself is the only
    // difference. Each benchmark builds the IDs, inserts each with a fake pointer, shuffles a copy
    // of the IDs and looks up the whole shuffled list once per iteration; building stays outside
    // the timed loop. main sets the main thread's ID and prepares the memory manager for this
    // thread before the benchmarks run, since the dense map is engine code.
    std::vector<int> RunTimeIDs(int count)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(-12 - 2 * i);
        return ids;
    }

    std::vector<int> ShuffledLookups(const std::vector<int>& ids)
    {
        std::vector<int> order(ids);
        // The fixed seed gives both benchmarks the same lookup order for the same count.
        std::mt19937 random(1234);
        std::shuffle(order.begin(), order.end(), random);
        return order;
    }

    // The pointer is only a label made from the ID and must not be dereferenced. Going through
    // uint32_t stops the sign from spreading: -12 becomes 0xFFFFFFF4, then 0xFFFFFFF40 where
    // pointers have 64 bits.
    Object* FakeObject(int id) { return reinterpret_cast<Object*>(uintptr_t(uint32_t(id)) << 4); }

    void BM_DenseHashMapLookup(benchmark::State& state)
    {
        const std::vector<int> ids = RunTimeIDs(int(state.range(0)));
        InstanceIDToObjectPtrHashMap map(kInstanceIDMapConstructionSize);
        ConfigureInstanceIDMap(map);
        for (int id : ids)
            map.insert(std::make_pair(id, FakeObject(id)));
        const std::vector<int> lookups = ShuffledLookups(ids);
        for (auto _ : state)
        {
            for (int id : lookups)
            {
                // No check against end() is needed, because the lookups are a permutation of the
                // inserted IDs.
                InstanceIDToObjectPtrHashMap::const_iterator it = map.find(id);
                benchmark::DoNotOptimize(it->second);
            }
        }
        state.SetItemsProcessed(state.iterations() * int64_t(lookups.size()));
    }

    void BM_UnorderedMapLookup(benchmark::State& state)
    {
        const std::vector<int> ids = RunTimeIDs(int(state.range(0)));
        std::unordered_map<int, Object*> map;
        for (int id : ids)
            map.insert(std::make_pair(id, FakeObject(id)));
        const std::vector<int> lookups = ShuffledLookups(ids);
        for (auto _ : state)
        {
            for (int id : lookups)
            {
                std::unordered_map<int, Object*>::const_iterator it = map.find(id);
                benchmark::DoNotOptimize(it->second);
            }
        }
        state.SetItemsProcessed(state.iterations() * int64_t(lookups.size()));
    }
}

BENCHMARK(BM_DenseHashMapLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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
