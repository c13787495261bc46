// Placeholder routing to the C library so the tree links before the memory manager lands.
#include "Runtime/Memory/MemoryMacros.h"
#include <cstdlib>
#include <cstring>

const char* GetMemLabelName(MemLabelId) { return "Default"; }

void* MallocWithLabel(size_t size, MemLabelId, const char*, int) { return aligned_alloc(16, (size + 15) & ~size_t(15)); }
void* MallocAlignedWithLabel(size_t size, size_t alignment, MemLabelId, int, const char*, int)
{
    alignment = ((alignment - 1) | 15) + 1;
    return aligned_alloc(alignment, (size + alignment - 1) & ~(alignment - 1));
}
void* CallocWithLabel(size_t count, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    void* p = MallocAlignedWithLabel(count * size, alignment, label, options, file, line);
    if (p) std::memset(p, 0, count * size);
    return p;
}
void* ReallocWithLabel(void* ptr, size_t size, size_t, MemLabelId, int, const char*, int) { return std::realloc(ptr, size); }
void FreeWithLabel(void* ptr, MemLabelId) { std::free(ptr); }
