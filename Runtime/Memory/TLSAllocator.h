#pragma once

#include "Runtime/Memory/BaseAllocator.h"

class StackAllocator;

// Forwards every call to the calling thread's StackAllocator. Each thread reaches its own
// slot table through one process-wide thread-specific key, so no lock is needed. A table
// has kMaxTLSAllocators entries, one per TLSAllocator index; an allocator constructed
// beyond that has no slot and is never ready on any thread.
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxTLSAllocators = 10;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    bool IsThreadReady() const override;
    bool CheckIntegrity() override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;

    size_t GetPtrSize(const void* p) const override;
    void* GetAllocationHeader(const void* p) const override;

    // Stores the stack as the calling thread's unless it already has one; needs the
    // thread's slot table.
    void ThreadInitialize(BaseAllocator* stackAllocator) override;

    int GetIndex() const { return m_Index; }

    // The calling thread's slot table: created zeroed (label Thread) on first need; freed
    // (label Thread) once none of its entries holds a stack any more.
    static void EnsureThreadSlots();
    static void ReleaseThreadSlotsIfEmpty();
    // Detaches and answers the calling thread's stack for the given index, if any.
    static StackAllocator* TakeThreadStack(int index);

private:
    StackAllocator* GetThreadStack() const;

    int m_Index;
};
