/*
 * Implements the calls of the low-level heap that are not inline, sharing one layout with them:
 * the size sits at the raw start and the caller's block 16 bytes later. A request for 100 bytes
 * thus asks the C library for 116.
 */
#include "Runtime/Memory/LowLevelAllocator.h"
#include <cstdint>
#include <cstdlib>

namespace
{
    const size_t kPrefix = 16;
    // The C library refuses objects beyond PTRDIFF_MAX anyway.
    const size_t kMaxSize = size_t(PTRDIFF_MAX) - kPrefix;

    void* Finish(void* raw, size_t size)
    {
        if (!raw)
            return nullptr;
        *static_cast<size_t*>(raw) = size;
        return static_cast<char*>(raw) + kPrefix;
    }
}

void* LowLevelAllocator::Calloc(size_t size)
{
    if (size > kMaxSize)
        return nullptr;
    return Finish(std::calloc(1, size + kPrefix), size);
}

void* LowLevelAllocator::Realloc(void* p, size_t size)
{
    if (!p)
        return Malloc(size);
    if (size > kMaxSize)
        return nullptr;
    // Realloc must get the raw start, not the caller's address; the size is then rewritten for the
    // new length.
    return Finish(std::realloc(static_cast<char*>(p) - kPrefix, size + kPrefix), size);
}

size_t LowLevelAllocator::GetSize(const void* p)
{
    return *reinterpret_cast<const size_t*>(static_cast<const char*>(p) - kPrefix);
}
