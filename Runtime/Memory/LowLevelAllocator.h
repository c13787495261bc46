#pragma once

#include <cstddef>

// The system heap under the engine's heaps. A 16-byte prefix remembers the requested size
// and keeps the returned address 16-aligned. Sizes that would overflow answer null.
namespace LowLevelAllocator
{
    void* Malloc(size_t size);
    // Zeroes prefix and block.
    void* Calloc(size_t size);
    // A null pointer allocates; on failure the old block stays valid.
    void* Realloc(void* p, size_t size);
    void Free(void* p);
    size_t GetSize(const void* p);
}
