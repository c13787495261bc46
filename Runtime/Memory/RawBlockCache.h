#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define VIREO_RAW_BLOCK_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIREO_RAW_BLOCK_CACHE 0
#endif
#endif
#ifndef VIREO_RAW_BLOCK_CACHE
#define VIREO_RAW_BLOCK_CACHE 1
#endif

// System blocks of freed small blocks, kept by size class for the next allocation of their
// class, so that an allocation and release pair of a heap over the C library makes no call
// into it. A class takes every request whose system block the C library rounds to the same
// 16 bytes (the request and its 8-byte chunk word), and each block of a class is obtained at
// the largest size of its class, so any kept block fits any request of its class whatever
// the C library does. The cache is bounded; its blocks are outside every statistic, as freed
// memory is. Not under AddressSanitizer, which must see every block freed.
//
// Not locked: the owning heap serialises Take and Keep; MayHave may be asked without the lock,
// to skip taking it for an empty class.
class RawBlockCache
{
public:
    static constexpr size_t kClasses = 33;
    static constexpr size_t kBudget = 65536;

    RawBlockCache() : m_Bytes(0)
    {
        for (auto& list : m_Lists)
            list.store(nullptr, std::memory_order_relaxed);
    }
    ~RawBlockCache()
    {
        for (auto& list : m_Lists)
        {
            Block* block = list.load(std::memory_order_relaxed);
            while (block)
            {
                Block* next = block->next;
                std::free(block);
                block = next;
            }
        }
    }

    // The class of a system block of systemBytes (0: not kept), and the bytes to ask the C
    // library for, for any block of that class.
    static size_t ClassOf(size_t systemBytes)
    {
        const size_t cacheClass = (systemBytes + 8 + 15) >> 4;
        return VIREO_RAW_BLOCK_CACHE && systemBytes <= kClasses * 16 && cacheClass < kClasses ? cacheClass : 0;
    }
    static size_t ClassBytes(size_t cacheClass) { return cacheClass * 16 - 8; }
    static size_t BytesFor(size_t systemBytes)
    {
        const size_t cacheClass = ClassOf(systemBytes);
        return cacheClass != 0 ? ClassBytes(cacheClass) : systemBytes;
    }

    bool MayHave(size_t cacheClass) const { return m_Lists[cacheClass].load(std::memory_order_relaxed) != nullptr; }

    // A system block of the class, or null.
    void* Take(size_t cacheClass)
    {
        Block* block = m_Lists[cacheClass].load(std::memory_order_relaxed);
        if (block)
        {
            m_Lists[cacheClass].store(block->next, std::memory_order_relaxed);
            m_Bytes -= ClassBytes(cacheClass);
        }
        return block;
    }
    // Keeps a system block obtained at ClassBytes(cacheClass); false when the caller must
    // free it (class 0 or the budget spent).
    bool Keep(void* systemBlock, size_t cacheClass)
    {
        if (cacheClass == 0 || m_Bytes + ClassBytes(cacheClass) > kBudget)
            return false;
        Block* block = static_cast<Block*>(systemBlock);
        block->next = m_Lists[cacheClass].load(std::memory_order_relaxed);
        m_Lists[cacheClass].store(block, std::memory_order_relaxed);
        m_Bytes += ClassBytes(cacheClass);
        return true;
    }

private:
    RawBlockCache(const RawBlockCache&) = delete;
    RawBlockCache& operator=(const RawBlockCache&) = delete;

    struct Block { Block* next; };
    std::atomic<Block*> m_Lists[kClasses];
    size_t m_Bytes;
};
