#pragma once

#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/HeapLock.h"

// Pooled heap: blocks come from TLSF instances over pools of the low-level layer, each
// block wrapped in the header and guard of AllocationHeader. Requests too big for a pool
// become large allocations of their own. Pools are kept in most-recently-used order and
// released as soon as their last block goes.
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // splitLimit: total block sizes below it use a separate list of pools (0: none).
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    // Runs TLSF's consistency check and walks every pool; false when a pool is inconsistent.
    bool CheckIntegrity() override;

    // Bucket floor(log2(block size)); the last bucket takes every larger block.
    void GetFreeBlockHistogram(uint32_t* counts, int bucketCount) override;
    void GetUsedBlockHistogram(uint32_t* counts, int bucketCount) override;

    size_t GetPtrSize(const void* p) const override;
    void* GetAllocationHeader(const void* p) const override { return const_cast<void*>(p); }

    size_t GetPoolCount() const;
    size_t GetLargeAllocationCount() const;

private:
    struct PoolList;
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        PoolList* list; // the list the pool is on
        void* tlsf;
        char* memory;
        size_t size;
        size_t allocationCount;
        size_t allocationBytes;
    };
    struct PoolList
    {
        PoolElement* head; // most recently used
        PoolElement* tail;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* returned;
        size_t size;
    };

    class Lock;

    static void Unlink(PoolList& list, PoolElement* pool);
    static void PushFront(PoolList& list, PoolElement* pool);
    PoolElement* NewPool(PoolList& list, size_t requestSize);
    PoolElement* FindPool(const void* raw) const;
    void ReleasePool(PoolElement* pool);
    // Counts a block of the pool in, writes its header and records it.
    void* FinishPooled(PoolElement* pool, void* raw, size_t size, size_t align);
    // Every allocation but the reuse of the held-back block: from the most recently used pool
    // of the list, then AllocateSlow. Entered with the lock held (when locking); releases it.
    __attribute__((noinline)) void* AllocateGeneral(PoolList& list, size_t size, size_t align, size_t total);
    // Allocation once the most recently used pool of the list could not serve the request.
    void* AllocateSlow(PoolList& list, size_t size, size_t align, size_t total, Lock& lock);
    // Every release but that of the block just handed out again. Entered with the lock held
    // (when locking); releases it.
    __attribute__((noinline)) void DeallocateGeneral(void* p, void* raw, size_t size, size_t align, AllocationHeader::State state);
    // False when no large allocation has this raw block.
    bool DeallocateLarge(void* raw);
    // Hands the held-back block to its pool's TLSF.
    void FlushPendingFree();
    // True when the held-back block may serve a request of total raw bytes from pool.
    bool CanReusePendingFree(PoolElement* pool, size_t total);
    // Any change to a pool's TLSF voids what was proven about it.
    void ForgetReuse() { m_ReuseRaw = nullptr; }
    void Histogram(uint32_t* counts, int bucketCount, bool used);

    HeapLock m_Lock;
    size_t m_PoolSize;
    size_t m_SplitLimit;
    bool m_UseLocking;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    LargeAllocation* m_LargeAllocations;
    // The last pooled block freed, not yet returned to its TLSF (null: none). The next pool
    // operation returns it first, unless it is a request that TLSF would answer with this very
    // block while leaving its lists as they are: then the block is simply handed out again.
    // So the pools always look exactly as if every free had gone to TLSF at once.
    PoolElement* m_PendingPool;
    void* m_PendingRaw;
    // A block proven reusable for total raw bytes; the proof holds while no TLSF call is made,
    // since a free and a reuse leave TLSF as it was: same-size pairs check it only once.
    void* m_ReuseRaw;
    PoolElement* m_ReusePool;
    size_t m_ReuseTotal;
};
