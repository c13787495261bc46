/*
 * Serves blocks from TLSF pools and falls back to separate low-level blocks when no pool can help.
 * A request tries the held-back block, then the front pool of its list, then the other pools, a
 * new pool and at last a large allocation. A release reads the block's header, finds the owning
 * pool or large allocation, and either holds the block back or gives the memory up. Allocate and
 * Deallocate take the lock by hand on their short paths and pass it, still held, to the general
 * versions, which adopt it. Code that changes a pool's TLSF must first flush the held-back block
 * and forget the reuse proof.
 */
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include <cstring>
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/tlsf.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"

// Scoped ownership of the heap lock, either taken here or adopted from a caller that already holds
// it. A null m_Lock means there is nothing to unlock.
class DynamicHeapAllocator::Lock
{
public:
    Lock(HeapLock& heapLock, bool take) : m_Lock(take ? &heapLock : nullptr) { if (m_Lock) m_Lock->Lock(); }
    // Takes over a lock the caller holds (null: none).
    explicit Lock(HeapLock* held) : m_Lock(held) {}
    ~Lock() { Release(); }
    // May be called early, so that errors are reported outside the lock; the destructor's second
    // call then finds null and does nothing.
    void Release()
    {
        if (m_Lock)
            m_Lock->Unlock();
        m_Lock = nullptr;
    }
private:
    HeapLock* m_Lock;
};

namespace
{
    // Position of the highest set bit, for example 6 for 100. v must not be 0, for which
    // __builtin_clzl is undefined.
    inline int FloorLog2(size_t v) { return 63 - __builtin_clzl(v); }
    inline size_t BlockAlign(int align) { return align < 16 ? 16 : size_t(align); }
    inline size_t Smaller(size_t a, size_t b) { return a < b ? a : b; }

    // A pool's two counters are written one by one: stored as one vector by one path and
    // read back as two words by the other (or the reverse), they would stall every pair on a
    // failed store-to-load forward.
    inline void Bump(size_t& counter, size_t delta) { __atomic_store_n(&counter, counter + delta, __ATOMIC_RELAXED); }
}

// No memory is reserved here; the first request that needs a pool creates it through NewPool.
DynamicHeapAllocator::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name)
    : BaseAllocator(name)
    , m_PoolSize(poolSize)
    , m_SplitLimit(splitLimit)
    , m_UseLocking(useLocking)
    , m_SmallPools{nullptr, nullptr}
    , m_LargePools{nullptr, nullptr}
    , m_LargeAllocations(nullptr)
    , m_PendingPool(nullptr)
    , m_PendingRaw(nullptr)
    , m_ReuseRaw(nullptr)
    , m_ReusePool(nullptr)
    , m_ReuseTotal(0)
{
}

// Takes no lock, so no other thread may still be using the heap. A held-back block needs no flush,
// since its whole pool goes.
DynamicHeapAllocator::~DynamicHeapAllocator()
{
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        while (PoolElement* pool = list->head)
        {
            Unlink(*list, pool);
            tlsf_destroy(pool->tlsf);
            LowLevelAllocator::Free(pool->memory);
            LowLevelAllocator::Free(pool);
        }
    }
    // Large blocks die with their allocator like pooled ones, rather than leak.
    while (LargeAllocation* large = m_LargeAllocations)
    {
        m_LargeAllocations = large->next;
        LowLevelAllocator::Free(large->raw);
        LowLevelAllocator::Free(large);
    }
}

// At either end of the list the missing neighbour's link is the list's own head or tail, so one
// assignment per side covers first, middle, last and sole elements.
void DynamicHeapAllocator::Unlink(PoolList& list, PoolElement* pool)
{
    (pool->prev ? pool->prev->next : list.head) = pool->next;
    (pool->next ? pool->next->prev : list.tail) = pool->prev;
    pool->prev = pool->next = nullptr;
}

// On an empty list the new pool becomes the tail as well as the head.
void DynamicHeapAllocator::PushFront(PoolList& list, PoolElement* pool)
{
    pool->prev = nullptr;
    pool->next = list.head;
    (list.head ? list.head->prev : list.tail) = pool;
    list.head = pool;
}

// Creates a pool at the front of the list, settling for a smaller one when memory is short. With a
// pool size of 1024 KB and a request of 100 KB it tries 1024, 512 and 256 KB, then stops because
// 128 is not above 200. Returns null with nothing reserved or linked on failure.
DynamicHeapAllocator::PoolElement* DynamicHeapAllocator::NewPool(PoolList& list, size_t requestSize)
{
    size_t poolSize = m_PoolSize;
    void* memory = LowLevelAllocator::Malloc(poolSize);
    while (!memory && poolSize / 2 > 2 * requestSize)
    {
        poolSize /= 2;
        memory = LowLevelAllocator::Malloc(poolSize);
    }
    if (!memory)
        return nullptr;
    PoolElement* pool = static_cast<PoolElement*>(LowLevelAllocator::Malloc(sizeof(PoolElement)));
    void* tlsf = pool ? tlsf_create(memory, poolSize) : nullptr;
    if (!tlsf)
    {
        LowLevelAllocator::Free(pool);
        LowLevelAllocator::Free(memory);
        return nullptr;
    }
    pool->list = &list;
    pool->tlsf = tlsf;
    pool->memory = static_cast<char*>(memory);
    pool->size = poolSize;
    pool->allocationCount = 0;
    pool->allocationBytes = 0;
    AddReserved(poolSize);
    PushFront(list, pool);
    return pool;
}

// The pool's counters are not touched, because they were already lowered when the block was freed.
// The TLSF call alters the free lists, hence the forgotten proof.
inline void DynamicHeapAllocator::FlushPendingFree()
{
    if (m_PendingRaw)
    {
        tlsf_free(m_PendingPool->tlsf, m_PendingRaw);
        m_PendingRaw = nullptr;
        m_PendingPool = nullptr;
        ForgetReuse();
    }
}

// Callers pass the front pool of the list, so a block held back from another pool is refused. A
// successful answer is stored, which lets the next pair of the same size skip the TLSF query.
inline bool DynamicHeapAllocator::CanReusePendingFree(PoolElement* pool, size_t total)
{
    if (m_PendingRaw == nullptr || m_PendingPool != pool)
        return false;
    if (m_PendingRaw == m_ReuseRaw && total == m_ReuseTotal)
        return true;
    if (!tlsf_free_malloc_is_identity(pool->tlsf, m_PendingRaw, total))
        return false;
    m_ReuseRaw = m_PendingRaw;
    m_ReusePool = pool;
    m_ReuseTotal = total;
    return true;
}

// Expects a pool without live blocks and without a held-back one. The proof is dropped first
// because m_ReusePool may point at the pool about to be freed.
void DynamicHeapAllocator::ReleasePool(PoolElement* pool)
{
    ForgetReuse();
    Unlink(*pool->list, pool);
    tlsf_destroy(pool->tlsf);
    LowLevelAllocator::Free(pool->memory);
    RemoveReserved(pool->size);
    LowLevelAllocator::Free(pool);
}

// Searches the small pools, then the large ones. Null means that the block is no pool's, which
// leaves the large allocations.
inline DynamicHeapAllocator::PoolElement* DynamicHeapAllocator::FindPool(const void* raw) const
{
    const char* r = static_cast<const char*>(raw);
    // One unsigned comparison per pool: addresses below the pool wrap to huge offsets.
    for (PoolElement* pool = m_SmallPools.head; pool; pool = pool->next)
        if (size_t(r - pool->memory) < pool->size)
            return pool;
    for (PoolElement* pool = m_LargePools.head; pool; pool = pool->next)
        if (size_t(r - pool->memory) < pool->size)
            return pool;
    return nullptr;
}

void* DynamicHeapAllocator::Allocate(size_t size, int alignment)
{
    const size_t align = BlockAlign(alignment);
    size_t total = AllocationHeader::RawSize(size, align);
    // Refused before the lock is taken, so there is nothing to undo.
    if (total == 0)
        return nullptr;
    // Round up to a list boundary so that every block of the TLSF list the size maps to is
    // large enough. TLSF lifts the total onto its 4-mod-8 size lattice, which keeps it the
    // smallest size of that list, and searches from that list: a freed block of this total is
    // found again by the next request of the same size.
    if (total >= 33)
    {
        // Each power of two is divided into 32 steps. A total of 1000 has floor log2 9, so the
        // unit is 16 and the total becomes 1008; from 33 to 63 the unit is 1 and nothing changes.
        const size_t unit = size_t(1) << (FloorLog2(total) - 5);
        total = (total + unit - 1) & ~(unit - 1);
    }

    // The fast path keeps the lock out of memory: the general path takes it over.
    if (m_UseLocking)
        m_Lock.Lock();
    // The rounded total picks the list, not the requested size. With a split limit of 0 the
    // comparison is never true and everything goes to m_LargePools.
    PoolList& list = m_SplitLimit > total ? m_SmallPools : m_LargePools;
    PoolElement* pool = list.head;
    // Null has to be tested separately below, since m_ReuseRaw may be null too and would compare
    // equal. The pool is compared because another one may have moved to the front since the proof.
    void* raw = m_PendingRaw;
    // Same-size pairs: the held-back block was proven reusable for this request already.
    if (__builtin_expect(raw == nullptr || raw != m_ReuseRaw || total != m_ReuseTotal || pool != m_ReusePool, 0))
        return AllocateGeneral(list, size, align, total);
    // m_ReuseRaw stays set, which is how Deallocate recognises this block when it comes back.
    m_PendingRaw = nullptr;
    m_PendingPool = nullptr;
    void* p = FinishPooled(pool, raw, size, align);
    if (m_UseLocking)
        m_Lock.Unlock();
    return p;
}

// allocationBytes sums requested sizes, not raw ones, so a release must subtract the size read
// from the header.
inline void* DynamicHeapAllocator::FinishPooled(PoolElement* pool, void* raw, size_t size, size_t align)
{
    Bump(pool->allocationCount, 1);
    Bump(pool->allocationBytes, size);
    void* p = AllocationHeader::Write(raw, size, align, m_AllocatorIdentifier);
    RegisterAllocationData(size, AllocationHeader::Overhead(align));
    return p;
}

void* DynamicHeapAllocator::AllocateGeneral(PoolList& list, size_t size, size_t align, size_t total)
{
    // Adopts the lock taken by Allocate; each return below, including those through AllocateSlow,
    // gives it up.
    Lock lock(m_UseLocking ? &m_Lock : nullptr);
    PoolElement* pool = list.head;
    void* raw;
    if (m_PendingRaw == nullptr)
    {
        // Nothing held back: straight to TLSF.
        ForgetReuse();
        raw = pool ? tlsf_malloc(pool->tlsf, total) : nullptr;
        if (__builtin_expect(raw == nullptr, 0))
            return AllocateSlow(list, size, align, total, lock);
    }
    else if (CanReusePendingFree(pool, total))
    {
        // TLSF still regards this block as allocated, so taking it back needs no TLSF call and the
        // proof stays valid.
        raw = m_PendingRaw;
        m_PendingRaw = nullptr;
        m_PendingPool = nullptr;
    }
    else
    {
        // TLSF must get the earlier free before it is asked for memory, or it could not use that
        // space for this request.
        FlushPendingFree();
        ForgetReuse();
        raw = pool ? tlsf_malloc(pool->tlsf, total) : nullptr;
        if (__builtin_expect(raw == nullptr, 0))
            return AllocateSlow(list, size, align, total, lock);
    }
    return FinishPooled(pool, raw, size, align);
}

void* DynamicHeapAllocator::AllocateSlow(PoolList& list, size_t size, size_t align, size_t total, Lock& lock)
{
    void* raw = nullptr;
    PoolElement* pool = nullptr;
    // Only requests below a quarter of the pool size search further pools or create one. With 1024
    // KB pools, a 300 KB request was still tried on the front pool but goes from here to a large
    // allocation.
    if (size < m_PoolSize / 4)
    {
        // Walks from the least recently used pool and stops short of the head, which
        // AllocateGeneral has just tried.
        for (pool = list.tail; pool && pool != list.head; pool = pool->prev)
        {
            if ((raw = tlsf_malloc(pool->tlsf, total)) != nullptr)
            {
                // Moved to the front, the pool is the first one tried by the next request on this
                // list.
                Unlink(list, pool);
                PushFront(list, pool);
                break;
            }
        }
        if (!raw && (pool = NewPool(list, size)) != nullptr)
            raw = tlsf_malloc(pool->tlsf, total);
    }

    LargeAllocation* large = nullptr;
    if (raw)
    {
        Bump(pool->allocationCount, 1);
        Bump(pool->allocationBytes, size);
    }
    else
    {
        // The descriptor is obtained first, so once the block itself exists nothing further can
        // fail.
        large = static_cast<LargeAllocation*>(LowLevelAllocator::Malloc(sizeof(LargeAllocation)));
        raw = large ? LowLevelAllocator::Malloc(total) : nullptr;
        if (!raw)
        {
            LowLevelAllocator::Free(large);
            lock.Release();
            PrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
            return nullptr;
        }
        large->raw = raw;
        large->size = size;
        large->next = m_LargeAllocations;
        m_LargeAllocations = large;
        // Counts the requested size, not the raw total; DeallocateLarge subtracts the same stored
        // value, which keeps the figure balanced.
        AddReserved(size);
    }

    // Large blocks get the same header as pooled ones, so Deallocate can read either without
    // knowing which it has.
    void* p = AllocationHeader::Write(raw, size, align, m_AllocatorIdentifier);
    RegisterAllocationData(size, AllocationHeader::Overhead(align));
    // Contains compares with this pointer, while DeallocateLarge searches by raw.
    if (large)
        large->returned = p;
    return p;
}

void DynamicHeapAllocator::Deallocate(void* p)
{
    if (!p)
        return;
    AllocationHeader::Info info;
    AllocationHeader::State state;
    // When the header cannot be used the call ends here, with no counter changed and no memory
    // released.
    if (!AllocationHeader::ReadForFree(p, info, state, m_Name))
        return;

    if (m_UseLocking)
        m_Lock.Lock();
    // Same-size pairs: the block just handed out again goes straight back to being held back.
    PoolElement* pool = m_ReusePool;
    // The order of the tests matters: m_ReusePool is read only after the block has matched
    // m_ReuseRaw, since it may be stale once the proof is forgotten. A count of 1 means the pool's
    // last block, which the general path handles by releasing the pool.
    if (__builtin_expect(info.raw != m_ReuseRaw || m_PendingRaw != nullptr || pool->allocationCount == 1 ||
                         state != AllocationHeader::kIntact, 0))
        return DeallocateGeneral(p, info.raw, info.size, info.align, state);
    // Adding size_t(-1) wraps round and so subtracts 1; the byte count is lowered the same way.
    Bump(pool->allocationCount, size_t(-1));
    Bump(pool->allocationBytes, 0 - info.size);
    m_PendingPool = pool;
    m_PendingRaw = info.raw;
    RegisterDeallocationData(info.size, AllocationHeader::Overhead(info.align));
    if (m_UseLocking)
        m_Lock.Unlock();
}

void DynamicHeapAllocator::DeallocateGeneral(void* p, void* raw, size_t size, size_t align, AllocationHeader::State state)
{
    Lock lock(m_UseLocking ? &m_Lock : nullptr);
    AllocationHeader::Info info;
    info.raw = static_cast<char*>(raw);
    info.size = size;
    info.align = align;
    // Freed a second time while still held back: handing it to TLSF twice would corrupt the
    // pool, so it is reported like a block whose header no longer holds.
    if (__builtin_expect(info.raw == m_PendingRaw, 0))
    {
        lock.Release();
        AllocationHeader::ReportDamage(AllocationHeader::kHeaderDamaged, p, 0, m_Name);
        return;
    }
    // There is room for one held-back block only, so the previous one goes to its pool before this
    // one is considered.
    FlushPendingFree();
    bool found = true;
    // If the flush had nothing to do, the proof may still name this block and its pool, which
    // saves the search.
    if (PoolElement* pool = info.raw == m_ReuseRaw ? m_ReusePool : FindPool(info.raw))
    {
        Bump(pool->allocationCount, size_t(-1));
        Bump(pool->allocationBytes, 0 - info.size);
        // A pool is thus not kept alive by a held-back block alone: whenever one is held, its pool
        // has another block in use.
        if (pool->allocationCount == 0)
        {
            tlsf_free(pool->tlsf, info.raw);
            ReleasePool(pool);
        }
        else
        {
            m_PendingPool = pool;
            m_PendingRaw = info.raw;
        }
    }
    else
        found = DeallocateLarge(info.raw);
    // The release is only recorded for a block that was really ours.
    if (found)
        RegisterDeallocationData(info.size, AllocationHeader::Overhead(info.align));
    lock.Release();

    // A block with a damaged header state has still been released if it was found; the damage is
    // reported afterwards, outside the lock.
    if (__builtin_expect(state != AllocationHeader::kIntact || !found, 0))
    {
        if (!found)
            ErrorString("Could not find reallocpointer in LargeAllocationlist");
        else
            AllocationHeader::ReportDamage(state, p, info.size, m_Name);
    }
}

// Walks the links rather than the elements, so removing the first entry needs no special case. The
// cost grows with the number of large allocations.
bool DynamicHeapAllocator::DeallocateLarge(void* raw)
{
    LargeAllocation** link = &m_LargeAllocations;
    while (*link && (*link)->raw != raw)
        link = &(*link)->next;
    LargeAllocation* large = *link;
    if (!large)
        return false;
    *link = large->next;
    LowLevelAllocator::Free(large->raw);
    RemoveReserved(large->size);
    LowLevelAllocator::Free(large);
    return true;
}

// Tries to resize inside the pool and otherwise allocates, copies and frees. On a null result for
// an existing block, that block has not been freed.
void* DynamicHeapAllocator::Reallocate(void* p, size_t size, int alignment)
{
    if (!p)
        return Allocate(size, alignment);
    size_t align = BlockAlign(alignment);
    AllocationHeader::Info old;
    if (!AllocationHeader::ReadForReallocate(p, old, m_Name))
        return nullptr;
    // Not rounded to a list boundary here; if the fallback is needed, Allocate does its own
    // rounding.
    size_t total = AllocationHeader::RawSize(size, align);
    if (total == 0)
        return nullptr;

    {
        // The scope ends before the fallback, because Allocate and Deallocate take the same lock
        // themselves.
        Lock lock(m_Lock, m_UseLocking);
        FlushPendingFree();
        // FlushPendingFree drops the proof only if a block was held back, yet tlsf_realloc changes
        // the pool in either case.
        ForgetReuse();
        PoolElement* pool = FindPool(old.raw);
        // With another alignment the data would not sit where the new header expects it.
        if (pool && align == old.align)
        {
            // The old size is taken out first so that the peak does not count both: growing 100 to
            // 150 bytes adds 50 to the total, not 150. If TLSF declines, the record is restored
            // below.
            RegisterDeallocationData(old.size, AllocationHeader::Overhead(old.align));
            char* raw = static_cast<char*>(tlsf_realloc(pool->tlsf, old.raw, total));
            if (raw)
            {
                size_t padding = AllocationHeader::Padding(raw, align);
                // The data sits at raw + 8 + padding, and the padding can change when the block
                // moves. Going from 0 to 16 shifts the data from raw + 8 to raw + 24; the ranges
                // may overlap, hence memmove, and the shift must precede the header write, which
                // could overwrite data.
                if (padding != old.padding)
                    std::memmove(raw + 8 + padding, raw + 8 + old.padding, Smaller(old.size, size));
                void* q = AllocationHeader::Write(raw, size, align, m_AllocatorIdentifier);
                pool->allocationBytes += size;
                pool->allocationBytes -= old.size;
                RegisterAllocationData(size, AllocationHeader::Overhead(align));
                return q;
            }
            RegisterAllocationData(old.size, AllocationHeader::Overhead(old.align));
        }
    }

    void* fresh = Allocate(size, int(align));
    if (!fresh)
        return nullptr;
    // The smaller size bounds the copy: shrinking 100 bytes to 40 copies 40, growing to 150 copies
    // 100.
    std::memcpy(fresh, p, Smaller(old.size, size));
    Deallocate(p);
    return fresh;
}

// For pools, any address within the pool's memory counts, even inside a block or in free space; a
// large allocation matches only by the exact pointer handed out.
bool DynamicHeapAllocator::Contains(const void* p)
{
    Lock lock(m_Lock, m_UseLocking || !CurrentThreadIsMainThread());
    const char* c = static_cast<const char*>(p);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->head; pool; pool = pool->next)
            if (c >= pool->memory && c < pool->memory + pool->size)
                return true;
    for (LargeAllocation* large = m_LargeAllocations; large; large = large->next)
        if (large->returned == p)
            return true;
    return false;
}

namespace
{
    // Gives tlsf_walk_heap something to call when only the traversal itself is wanted.
    void IgnoreBlock(void*, size_t, int, void*) {}

    struct HistogramWalk
    {
        uint32_t* counts;
        int bucketCount;
        bool used;
    };

    void CountBlock(void*, size_t size, int used, void* user)
    {
        HistogramWalk* walk = static_cast<HistogramWalk*>(user);
        // Size 0 is skipped because FloorLog2 has no answer for it.
        if ((used != 0) != walk->used || size == 0)
            return;
        int bucket = FloorLog2(size);
        // A 100-byte block belongs to bucket 6; with only 5 buckets it is counted in bucket 4.
        if (bucket >= walk->bucketCount)
            bucket = walk->bucketCount - 1;
        ++walk->counts[bucket];
    }
}

// Locks even when the heap was created without locking. A bad pool does not end the loop, so the
// remaining pools are examined too; large allocations are not covered.
bool DynamicHeapAllocator::CheckIntegrity()
{
    Lock lock(m_Lock, true);
    FlushPendingFree();
    bool sound = true;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolElement* pool = list->head; pool; pool = pool->next)
        {
            if (tlsf_check(pool->tlsf) != 0)
                sound = false;
            tlsf_walk_heap(pool->tlsf, IgnoreBlock, nullptr);
        }
    }
    return sound;
}

// The caller must hold the lock. Sizes are those of the TLSF blocks, and large allocations are not
// included.
void DynamicHeapAllocator::Histogram(uint32_t* counts, int bucketCount, bool used)
{
    if (bucketCount <= 0)
        return;
    // Without the flush, the held-back block would show up as used although its owner has freed
    // it.
    FlushPendingFree();
    HistogramWalk walk = {counts, bucketCount, used};
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->head; pool; pool = pool->next)
            tlsf_walk_heap(pool->tlsf, CountBlock, &walk);
}

void DynamicHeapAllocator::GetFreeBlockHistogram(uint32_t* counts, int bucketCount)
{
    Lock lock(m_Lock, true);
    for (int i = 0; i < bucketCount; ++i)
        counts[i] = 0;
    Histogram(counts, bucketCount, false);
}

void DynamicHeapAllocator::GetUsedBlockHistogram(uint32_t* counts, int bucketCount)
{
    Lock lock(m_Lock, true);
    Histogram(counts, bucketCount, true);
}

// Reads the block's header without locking or checking ownership, so p must be a live block of
// this kind of heap.
size_t DynamicHeapAllocator::GetPtrSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}

size_t DynamicHeapAllocator::GetPoolCount() const
{
    // Locking modifies the mutex, so the const method has to cast the constness away.
    Lock lock(const_cast<HeapLock&>(m_Lock), m_UseLocking);
    size_t n = 0;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->head; pool; pool = pool->next)
            ++n;
    return n;
}

size_t DynamicHeapAllocator::GetLargeAllocationCount() const
{
    Lock lock(const_cast<HeapLock&>(m_Lock), m_UseLocking);
    size_t n = 0;
    for (LargeAllocation* large = m_LargeAllocations; large; large = large->next)
        ++n;
    return n;
}
