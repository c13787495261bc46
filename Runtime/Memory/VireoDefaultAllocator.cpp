#include "Runtime/Memory/VireoDefaultAllocator.h"
#include <cstring>
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
    // The header ends at p, and the system block starts 32 bytes before p (with the usual
    // 8 bytes of padding); the C library reads the chunk words in the 16 bytes in front of
    // it. The pointer may be any address: a prefetch does not fault.
    inline void PrefetchHeader(const void* p)
    {
        const char* at = static_cast<const char*>(p);
        __builtin_prefetch(at - 8, 1);
        __builtin_prefetch(at - 48, 1);
    }

    // The live-block table works at 16-byte granularity.
    inline size_t BlockAlign(int align) { return align < 16 ? 16 : size_t(align); }

    // A raw block of the low-level layer sits 16 bytes into its system block.
    const size_t kLowLevelPrefix = 16;
    inline size_t CacheClassOf(size_t rawSize) { return RawBlockCache::ClassOf(rawSize + kLowLevelPrefix); }
    // What to ask the low-level layer for, so that the block may be kept for its class.
    inline size_t LowLevelSize(size_t rawSize) { return RawBlockCache::BytesFor(rawSize + kLowLevelPrefix) - kLowLevelPrefix; }
}

VireoDefaultAllocator::VireoDefaultAllocator(const char* name)
    : BaseAllocator(name), m_TableBytesCounted(0)
{
}

VireoDefaultAllocator::~VireoDefaultAllocator()
{
}

inline void VireoDefaultAllocator::SyncTableOverhead()
{
    size_t now = m_Table.GetTableBytes();
    if (__builtin_expect(now == m_TableBytesCounted, 1))
        return;
    if (now > m_TableBytesCounted)
        AddOverhead(now - m_TableBytesCounted);
    else
        RemoveOverhead(m_TableBytesCounted - now);
    m_TableBytesCounted = now;
}

inline void VireoDefaultAllocator::RecordBlock(size_t size, size_t align)
{
    RegisterAllocationData(size, AllocationHeader::Overhead(align));
    AddReserved(size + AllocationHeader::Overhead(align));
    SyncTableOverhead();
}

inline void VireoDefaultAllocator::ForgetBlock(void* p, size_t size, size_t align, bool releaseTables)
{
    m_Table.Erase(p, releaseTables);
    RegisterDeallocationData(size, AllocationHeader::Overhead(align));
    RemoveReserved(size + AllocationHeader::Overhead(align));
    SyncTableOverhead();
}

inline void VireoDefaultAllocator::FinishDeallocate(void* p, const AllocationHeader::Info& info, AllocationHeader::State state)
{
    ForgetBlock(p, info.size, info.align, true);
    // A block whose guard was overwritten goes back to the system, not to the next caller.
    if (state == AllocationHeader::kIntact &&
        m_Cache.Keep(info.raw - kLowLevelPrefix, CacheClassOf(AllocationHeader::RawSize(info.size, info.align))))
    {
        m_Lock.Unlock();
        return;
    }
    m_Lock.Unlock();
    if (state != AllocationHeader::kIntact)
        AllocationHeader::ReportDamage(state, p, info.size, m_Name);
    LowLevelAllocator::Free(info.raw);
}

void* VireoDefaultAllocator::Allocate(size_t size, int alignment)
{
    size_t align = BlockAlign(alignment);
    size_t rawSize = AllocationHeader::RawSize(size, align);
    if (rawSize == 0)
        return nullptr;
    const size_t cacheClass = CacheClassOf(rawSize);
    if (cacheClass != 0 && m_Cache.MayHave(cacheClass))
    {
        m_Lock.Lock();
        if (void* system = m_Cache.Take(cacheClass))
        {
            void* raw = static_cast<char*>(system) + kLowLevelPrefix;
            void* p = AllocationHeader::Write(raw, size, align, m_AllocatorIdentifier);
            const bool recorded = m_Table.Insert(p);
            if (recorded)
                RecordBlock(size, align);
            else
                m_Cache.Keep(system, cacheClass);
            m_Lock.Unlock();
            return recorded ? p : nullptr;
        }
        m_Lock.Unlock();
    }
    // The lock is taken before the block is obtained and written: its exchange waits for every
    // store before it, and the C library's and the header's stores into a fresh block miss the
    // cache. After the exchange they drain while the caller goes on.
    m_Lock.Lock();
    void* raw = LowLevelAllocator::Malloc(LowLevelSize(rawSize));
    if (!raw)
    {
        m_Lock.Unlock();
        return nullptr;
    }
    void* p = AllocationHeader::Write(raw, size, align, m_AllocatorIdentifier);
    if (__builtin_expect(m_Table.Insert(p), 1))
    {
        RecordBlock(size, align);
        m_Lock.Unlock();
        return p;
    }
    m_Lock.Unlock();
    LowLevelAllocator::Free(raw);
    return nullptr;
}

void VireoDefaultAllocator::Deallocate(void* p)
{
    if (!p)
        return;
    AllocationHeader::Info info;
    AllocationHeader::State state;
    if (!AllocationHeader::ReadForFree(p, info, state, m_Name))
        return;
    m_Lock.Lock();
    FinishDeallocate(p, info, state);
}

bool VireoDefaultAllocator::DeallocateIfOwned(void* p)
{
    // A block freed long after it was made is out of the cache: start loading its header
    // and the C library's chunk word while the table is searched.
    PrefetchHeader(p);
    m_Lock.Lock();
    if (!m_Table.Contains(p))
    {
        m_Lock.Unlock();
        return false;
    }
    AllocationHeader::Info info;
    AllocationHeader::State state = AllocationHeader::Read(p, info);
    if (state == AllocationHeader::kHeaderDamaged)
    {
        m_Lock.Unlock();
        AllocationHeader::ReportDamage(state, p, 0, m_Name);
        return true;
    }
    FinishDeallocate(p, info, state);
    return true;
}

void* VireoDefaultAllocator::Reallocate(void* p, size_t size, int alignment)
{
    if (!p)
        return Allocate(size, alignment);
    size_t align = BlockAlign(alignment);
    AllocationHeader::Info old;
    if (!AllocationHeader::ReadForReallocate(p, old, m_Name))
        return nullptr;
    size_t rawSize = AllocationHeader::RawSize(size, align);
    if (rawSize == 0)
        return nullptr;

    if (align != old.align)
    {
        // The data would not sit where the resized raw block expects it: move it instead.
        void* fresh = Allocate(size, int(align));
        if (!fresh)
            return nullptr;
        std::memcpy(fresh, p, old.size < size ? old.size : size);
        Deallocate(p);
        return fresh;
    }

    // The address leaves the table before the system may hand it to someone else; its
    // tables stay until the outcome is known, so that a failed resize can restore it.
    {
        HeapAutoLock lock(m_Lock);
        ForgetBlock(p, old.size, old.align, false);
    }
    // Obtained at the size of its cache class, like every raw block of this heap.
    char* raw = static_cast<char*>(LowLevelAllocator::Realloc(old.raw, LowLevelSize(rawSize)));
    if (!raw)
    {
        HeapAutoLock lock(m_Lock);
        m_Table.Insert(p);
        RecordBlock(old.size, old.align);
        return nullptr;
    }
    size_t padding = AllocationHeader::Padding(raw, align);
    if (padding != old.padding)
        std::memmove(raw + 8 + padding, raw + 8 + old.padding, old.size < size ? old.size : size);
    void* q = AllocationHeader::Write(raw, size, align, m_AllocatorIdentifier);
    {
        HeapAutoLock lock(m_Lock);
        bool recorded = m_Table.Insert(q);
        if (recorded)
            RecordBlock(size, align);
        m_Table.ReleaseEmptyTables(p);
        SyncTableOverhead();
        if (recorded)
            return q;
    }
    // No table for the new address: the data lives only in q now, so hand it to a fresh
    // block rather than lose it.
    void* fresh = Allocate(size, int(align));
    if (fresh)
        std::memcpy(fresh, q, old.size < size ? old.size : size);
    LowLevelAllocator::Free(raw);
    return fresh;
}

bool VireoDefaultAllocator::Contains(const void* p)
{
    HeapAutoLock lock(m_Lock);
    return m_Table.Contains(p);
}

size_t VireoDefaultAllocator::GetPtrSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}
