#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The system heap under the engine's heaps. A 16-byte prefix remembers the requested size
// and keeps the returned address 16-aligned. Sizes that would overflow answer null.
namespace LowLevelAllocator
{
    // Inline: every block of the default heaps pays them.
    inline void* Malloc(size_t size)
    {
        const size_t kPrefix = 16;
        if (__builtin_expect(size > size_t(PTRDIFF_MAX) - kPrefix, 0))
            return nullptr;
        void* raw = std::malloc(size + kPrefix);
        if (!raw)
            return nullptr;
        *static_cast<size_t*>(raw) = size;
        return static_cast<char*>(raw) + kPrefix;
    }
    // Zeroes prefix and block.
    void* Calloc(size_t size);
    // A null pointer allocates; on failure the old block stays valid.
    void* Realloc(void* p, size_t size);
    inline void Free(void* p)
    {
        if (p)
            std::free(static_cast<char*>(p) - 16);
    }
    size_t GetSize(const void* p);
}
