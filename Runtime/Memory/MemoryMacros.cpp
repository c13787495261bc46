/*
 * Forwards labelled allocation calls to the engine's memory manager, passing the call site along
 * for its out-of-memory report.
 */
#include "Runtime/Memory/MemoryMacros.h"
#include <cstdint>
#include <cstring>
#include "Runtime/Memory/MemoryManager.h"

// This form fixes the alignment at 16 and leaves failures to be reported.
void* MallocWithLabel(size_t size, MemLabelId label, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, 16, label, kAllocateOptionNone, file, line);
}

void* MallocAlignedWithLabel(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* CallocWithLabel(size_t count, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // An overflowing product is a request no allocator can serve.
    size_t total = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
    // With count 3 and size SIZE_MAX / 2 the product would wrap to a small number; the check above
    // turns it into SIZE_MAX instead, so a short block is not handed out.
    void* p = GetMemoryManager().Allocate(total, alignment, label, options, file, line);
    if (p)
        std::memset(p, 0, total);
    return p;
}

void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemLabelId label)
{
    GetMemoryManager().Deallocate(ptr, label);
}
