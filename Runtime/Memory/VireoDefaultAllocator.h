#pragma once

#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/LiveBlockTable.h"
#include "Runtime/Memory/RawBlockCache.h"
#include "Runtime/Memory/HeapLock.h"

// General heap over the low-level layer: each block carries the header and guard of
// AllocationHeader, and its address is recorded in an exact table of live blocks, so that
// Contains never claims a pointer this allocator did not hand out.
class VireoDefaultAllocator : public BaseAllocator
{
public:
    explicit VireoDefaultAllocator(const char* name);
    ~VireoDefaultAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    bool DeallocateIfOwned(void* p) override;

    size_t GetPtrSize(const void* p) const override;
    void* GetAllocationHeader(const void* p) const override { return const_cast<void*>(p); }

private:
    // Under m_Lock.
    void RecordBlock(size_t size, size_t align);
    void ForgetBlock(void* p, size_t size, size_t align, bool releaseTables);
    void SyncTableOverhead();
    // Releases a block whose header was read under m_Lock, which it then unlocks.
    void FinishDeallocate(void* p, const AllocationHeader::Info& info, AllocationHeader::State state);

    HeapLock m_Lock;
    LiveBlockTable m_Table;
    size_t m_TableBytesCounted;
    RawBlockCache m_Cache; // under m_Lock
};
