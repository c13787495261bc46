/*
 * Routes navigation memory through a replaceable pair of functions, which start out as the
 * engine's labelled allocator.
 */
#include <cstddef>
#include "Runtime/NavMesh/Library/NavStatus.h"
#include "Runtime/Memory/MemoryMacros.h"

namespace
{
    NavAllocFunction gAlloc = &NavAllocDefault;
    NavFreeFunction gFree = &NavFreeDefault;
}

void* NavAllocDefault(size_t size)
{
    return MallocAlignedWithLabel(size, 4, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void NavFreeDefault(void* ptr)
{
    VIREO_FREE(kMemNavigation, ptr);
}

// Set both as a matching pair while no blocks are outstanding, because NavFree uses whichever
// function is current. Null restores that default.
void NavSetAllocator(NavAllocFunction alloc, NavFreeFunction free)
{
    gAlloc = alloc != nullptr ? alloc : &NavAllocDefault;
    gFree = free != nullptr ? free : &NavFreeDefault;
}

void* NavAlloc(size_t size)
{
    return gAlloc(size);
}

void NavFree(void* ptr)
{
    // A custom free function therefore never receives null.
    if (ptr != nullptr)
        gFree(ptr);
}
