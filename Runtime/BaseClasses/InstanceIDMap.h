#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sparsehash/dense_hash_map>
#include "Runtime/BaseClasses/LabelAllocator.h"

class Object;

// Robert Jenkins' 32-bit integer hash: spreads the even, sequential instance IDs evenly over
// a power-of-two table.
struct InstanceIDHashFunctor
{
    size_t operator()(int key) const
    {
        uint32_t a = uint32_t(key);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return size_t(a);
    }
};

typedef google::dense_hash_map<int, Object*, InstanceIDHashFunctor, std::equal_to<int>,
                               LabelAllocator<std::pair<const int, Object*>, kMemSTL> >
    InstanceIDToObjectPtrHashMap;

enum
{
    kInstanceIDMapEmptyKey = -1,
    kInstanceIDMapDeletedKey = -2,
    kInstanceIDMapInitialBuckets = 131072,
    // The library sizes a new table to stay at most half full: this many expected entries
    // give exactly the initial bucket count.
    kInstanceIDMapConstructionSize = kInstanceIDMapInitialBuckets / 2 - 1
};

// Sets the empty key -1 and the deleted key -2 on a map constructed with
// kInstanceIDMapConstructionSize.
inline void ConfigureInstanceIDMap(InstanceIDToObjectPtrHashMap& map)
{
    map.set_empty_key(kInstanceIDMapEmptyKey);
    map.set_deleted_key(kInstanceIDMapDeletedKey);
}

// Starts fetching the bucket where the search for the ID begins, so that a batch of inserts
// at random buckets overlaps its cache misses. Only a hint: the map is not changed.
inline void PrefetchInstanceIDMapBucket(const InstanceIDToObjectPtrHashMap& map, int instanceID)
{
    const size_t buckets = map.bucket_count();
    if (buckets == 0)
        return;
    // The table ends where the end iterator points; the library probes from hash & (buckets - 1).
    const InstanceIDToObjectPtrHashMap::value_type* bucket =
        map.end().pos - buckets + (InstanceIDHashFunctor()(instanceID) & (buckets - 1));
#if defined(__x86_64__)
    // GCC drops a __builtin_prefetch of this address inside the registration loop.
    __asm__ volatile("prefetcht0 %0" : : "m"(*bucket));
#else
    __builtin_prefetch(bucket);
#endif
}

// The process-wide map; null outside the object model's start-up and clean-up. Changed only
// by the main thread under the map lock.
InstanceIDToObjectPtrHashMap* GetInstanceIDMap();
