#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    // In front of every block: its raw malloc start and its requested size.
    struct Prefix
    {
        void* raw;
        size_t size;
    };
    static_assert(sizeof(Prefix) == 16, "the prefix keeps blocks 16-aligned");

    inline Prefix* PrefixOf(const void* p) { return reinterpret_cast<Prefix*>(const_cast<char*>(static_cast<const char*>(p)) - sizeof(Prefix)); }

    // malloc already aligns to 16; larger alignments take slack and place the block inside.
    void* AllocateBlock(size_t size, size_t align)
    {
        // The C library refuses objects beyond PTRDIFF_MAX anyway.
        size_t slack = align > 16 ? align : 0;
        if (size > size_t(PTRDIFF_MAX) - sizeof(Prefix) - slack)
            return nullptr;
        // A block of 16-byte alignment is obtained at the size of its cache class.
        char* raw = static_cast<char*>(std::malloc(slack ? size + sizeof(Prefix) + slack : RawBlockCache::BytesFor(size + sizeof(Prefix))));
        if (!raw)
            return nullptr;
        uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(Prefix);
        char* p = reinterpret_cast<char*>((start + align - 1) & ~uintptr_t(align - 1));
        PrefixOf(p)->raw = raw;
        PrefixOf(p)->size = size;
        return p;
    }
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name)
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int align)
{
    const size_t cacheClass = align <= 16 ? RawBlockCache::ClassOf(size + sizeof(Prefix)) : 0;
    if (cacheClass != 0 && m_Cache.MayHave(cacheClass))
    {
        m_Lock.Lock();
        if (void* raw = m_Cache.Take(cacheClass))
        {
            char* p = static_cast<char*>(raw) + sizeof(Prefix);
            const bool recorded = m_Table.Insert(p);
            if (!recorded)
                m_Cache.Keep(raw, cacheClass);
            m_Lock.Unlock();
            if (!recorded)
                return nullptr;
            PrefixOf(p)->raw = raw;
            PrefixOf(p)->size = size;
            return p;
        }
        m_Lock.Unlock();
    }
    // Locked before the block is obtained and its prefix written, so that the lock's exchange
    // does not wait for those stores into a fresh block.
    m_Lock.Lock();
    void* p = AllocateBlock(size, align < 16 ? 16 : size_t(align));
    if (!p)
    {
        m_Lock.Unlock();
        return nullptr;
    }
    const bool recorded = m_Table.Insert(p);
    m_Lock.Unlock();
    if (!recorded)
    {
        std::free(PrefixOf(p)->raw);
        return nullptr;
    }
    return p;
}

inline void IphoneNewLabelAllocator::Release(void* p)
{
    m_Table.Erase(p);
    Prefix* prefix = PrefixOf(p);
    void* raw = prefix->raw;
    // Only a block of 16-byte alignment starts at its prefix.
    if (raw == static_cast<void*>(prefix) && m_Cache.Keep(raw, RawBlockCache::ClassOf(prefix->size + sizeof(Prefix))))
    {
        m_Lock.Unlock();
        return;
    }
    m_Lock.Unlock();
    std::free(raw);
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (!p)
        return;
    m_Lock.Lock();
    Release(p);
}

bool IphoneNewLabelAllocator::DeallocateIfOwned(void* p)
{
    // A block freed long after it was made is out of the cache: start loading its prefix and
    // the C library's chunk word in front of it while the table is searched. Any address may
    // come here; a prefetch does not fault.
    __builtin_prefetch(static_cast<char*>(p) - 16, 1);
    __builtin_prefetch(static_cast<char*>(p) - 24, 1);
    m_Lock.Lock();
    if (!m_Table.Contains(p))
    {
        m_Lock.Unlock();
        return false;
    }
    Release(p);
    return true;
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, int align)
{
    if (!p)
        return Allocate(size, align);
    Prefix* prefix = PrefixOf(p);
    size_t oldSize = prefix->size;
    if (align > 16 || prefix->raw != static_cast<void*>(prefix))
    {
        // An over-aligned block cannot go through realloc, which knows no alignment.
        void* fresh = Allocate(size, align);
        if (!fresh)
            return nullptr;
        std::memcpy(fresh, p, oldSize < size ? oldSize : size);
        Deallocate(p);
        return fresh;
    }
    if (size > size_t(PTRDIFF_MAX) - sizeof(Prefix))
        return nullptr;

    HeapAutoLock lock(m_Lock);
    m_Table.Erase(p, false);
    char* raw = static_cast<char*>(std::realloc(prefix, RawBlockCache::BytesFor(size + sizeof(Prefix))));
    if (!raw)
    {
        m_Table.Insert(p);
        return nullptr;
    }
    char* q = raw + sizeof(Prefix);
    PrefixOf(q)->raw = raw;
    PrefixOf(q)->size = size;
    bool recorded = m_Table.Insert(q);
    m_Table.ReleaseEmptyTables(p);
    if (recorded)
        return q;
    // No table for the new address: move the data to a block that can be tracked.
    void* fresh = AllocateBlock(size, 16);
    if (fresh && m_Table.Insert(fresh))
        std::memcpy(fresh, q, oldSize < size ? oldSize : size);
    else if (fresh)
    {
        std::free(PrefixOf(fresh)->raw);
        fresh = nullptr;
    }
    std::free(raw);
    return fresh;
}

bool IphoneNewLabelAllocator::Contains(const void* p)
{
    HeapAutoLock lock(m_Lock);
    return m_Table.Contains(p);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* p) const
{
    return PrefixOf(p)->size;
}
