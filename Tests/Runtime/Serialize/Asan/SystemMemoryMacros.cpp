// The labelled allocation functions on the C library, for the AddressSanitizer build only:
// the engine's heaps carve blocks out of large pools, where an overrun would land in a
// neighbouring block unseen. On malloc every block has its true bounds.
#include "Runtime/Memory/MemoryMacros.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include <atomic>
#include "Tests/Runtime/Serialize/Asan/SystemMemoryLimit.h"

namespace
{
    std::atomic<size_t> gLimit{0};

    void* AllocateAligned(size_t size, size_t alignment)
    {
        const size_t limit = gLimit.load(std::memory_order_relaxed);
        if (limit != 0 && size > limit)
            return nullptr;
        if (alignment <= 16)
            return std::malloc(size != 0 ? size : 1);
        void* p = nullptr;
        return posix_memalign(&p, alignment, size != 0 ? size : 1) == 0 ? p : nullptr;
    }
}

void* MallocWithLabel(size_t size, MemLabelId, const char*, int)
{
    return AllocateAligned(size, 16);
}

void* MallocAlignedWithLabel(size_t size, size_t alignment, MemLabelId, int, const char*, int)
{
    return AllocateAligned(size, alignment);
}

void* CallocWithLabel(size_t count, size_t size, size_t alignment, MemLabelId, int, const char*, int)
{
    const size_t total = count * size;
    void* p = AllocateAligned(total, alignment);
    if (p != nullptr)
        std::memset(p, 0, total);
    return p;
}

void SetSystemAllocationLimit(size_t bytes)
{
    gLimit.store(bytes, std::memory_order_relaxed);
}

void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId, int, const char*, int)
{
    const size_t limit = gLimit.load(std::memory_order_relaxed);
    if (limit != 0 && size > limit)
        return nullptr;
    if (alignment <= 16)
        return std::realloc(ptr, size != 0 ? size : 1);
    void* fresh = AllocateAligned(size, alignment);
    if (fresh != nullptr && ptr != nullptr)
    {
        const size_t old = malloc_usable_size(ptr);
        std::memcpy(fresh, ptr, old < size ? old : size);
        std::free(ptr);
    }
    return fresh;
}

void FreeWithLabel(void* ptr, MemLabelId)
{
    std::free(ptr);
}
