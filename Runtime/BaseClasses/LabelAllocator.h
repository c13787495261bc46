#pragma once

#include <cstddef>
#include <new>
#include "Runtime/Memory/MemoryMacros.h"

// A standard allocator that takes its memory from the memory manager under a fixed label, so
// containers of the object model are accounted where they belong. It keeps the older member
// types and rebind, which the hash map library still uses.
template<class T, MemLabelId Label>
class LabelAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template<class U> struct rebind { typedef LabelAllocator<U, Label> other; };

    LabelAllocator() {}
    template<class U> LabelAllocator(const LabelAllocator<U, Label>&) {}

    pointer allocate(size_type n, const void* = nullptr)
    {
        return static_cast<pointer>(MallocAlignedWithLabel(n * sizeof(T), alignof(T), Label,
                                                           kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(pointer p, size_type) { FreeWithLabel(p, Label); }
    size_type max_size() const { return size_type(-1) / sizeof(T); }

    template<class U, class... Args> void construct(U* p, Args&&... args) { new (p) U(static_cast<Args&&>(args)...); }
    template<class U> void destroy(U* p) { p->~U(); }
    pointer address(reference r) const { return &r; }
    const_pointer address(const_reference r) const { return &r; }

    template<class U> bool operator==(const LabelAllocator<U, Label>&) const { return true; }
    template<class U> bool operator!=(const LabelAllocator<U, Label>&) const { return false; }
};
