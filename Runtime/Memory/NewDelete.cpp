// The program's global operator new and delete: every C++ allocation goes through the
// memory manager under the label NewDelete. The throwing forms never answer null (the C++
// library relies on it): after the manager's out-of-memory report they run the new-handler
// and, without one, throw std::bad_alloc. The nothrow forms answer null instead.
#include <cstddef>
#include <new>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
    inline void* NewWithLabel(size_t size, size_t align, const char* site)
    {
        if (size == 0)
            size = 4; // every new answers a distinct block
        // Straight to the manager, as MallocAlignedWithLabel would: one call less on every new.
        return GetMemoryManager().Allocate(size, align, kMemNewDelete, kAllocateOptionNone, site, 0);
    }

    void* ThrowingNew(size_t size, size_t align, const char* site)
    {
        for (;;)
        {
            if (void* p = NewWithLabel(size, align, site))
                return p;
            std::new_handler handler = std::get_new_handler();
            if (!handler)
                throw std::bad_alloc();
            handler();
        }
    }

    void* NothrowNew(size_t size, size_t align, const char* site) noexcept
    {
        try
        {
            return ThrowingNew(size, align, site);
        }
        catch (...)
        {
            return nullptr;
        }
    }

    inline size_t Align(std::align_val_t align) { return size_t(align) > 16 ? size_t(align) : 16; }

    inline void Delete(void* p) noexcept { GetMemoryManager().Deallocate(p, kMemNewDelete); }
}

// Referenced by the memory manager: a static library only contributes an object for symbols
// still undefined, and a runtime earlier on the link line (a sanitizer's, say) may already
// define operator new; the reference makes sure these definitions are always linked.
void LinkGlobalNewDelete() {}

void* operator new(size_t size) { return ThrowingNew(size, 16, "Overloaded New"); }
void* operator new[](size_t size) { return ThrowingNew(size, 16, "Overloaded New[]"); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NothrowNew(size, 16, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NothrowNew(size, 16, "Overloaded New[]"); }

void* operator new(size_t size, std::align_val_t align) { return ThrowingNew(size, Align(align), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t align) { return ThrowingNew(size, Align(align), "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept { return NothrowNew(size, Align(align), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept { return NothrowNew(size, Align(align), "Overloaded New[]"); }

void operator delete(void* p) noexcept { Delete(p); }
void operator delete[](void* p) noexcept { Delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Delete(p); }
void operator delete(void* p, size_t) noexcept { Delete(p); }
void operator delete[](void* p, size_t) noexcept { Delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { Delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Delete(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Delete(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Delete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Delete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Delete(p); }
