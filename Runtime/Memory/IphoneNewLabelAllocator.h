#pragma once

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/LiveBlockTable.h"
#include "Runtime/Memory/RawBlockCache.h"
#include "Runtime/Memory/HeapLock.h"

// The system-malloc allocator behind operator new ("IOS new_delete"). It keeps no
// statistics. The C library cannot tell whether an arbitrary pointer came from malloc, so
// ownership is answered by an exact table of the blocks handed out, and a 16-byte prefix
// in front of each block remembers its requested size and raw start.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    bool DeallocateIfOwned(void* p) override;
    size_t GetPtrSize(const void* p) const override;

private:
    // Frees a block of this allocator, m_Lock held; releases m_Lock.
    void Release(void* p);

    HeapLock m_Lock;
    LiveBlockTable m_Table;
    RawBlockCache m_Cache; // under m_Lock; blocks of 16-byte alignment only
};
