/*
 * Gives every thread its own table of stack allocators and routes calls to the entry at this
 * allocator's index. On a thread, EnsureThreadSlots has to come before ThreadInitialize, which
 * silently stores nothing without a table. Teardown runs the other way: TakeThreadStack empties
 * the entries, then ReleaseThreadSlotsIfEmpty can free the table.
 */
#include "Runtime/Memory/TLSAllocator.h"
#include <atomic>
#include <pthread.h>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/StackAllocator.h"

namespace
{
    // Only ever goes up, so an index is not reused after its allocator is destroyed.
    std::atomic<int> gTLSAllocatorCount(0);

    // Created on first use rather than by a static constructor: allocations under temporary
    // labels may come before any constructor of this file has run. Never deleted, so that
    // frees late in process exit still find their thread's table.
    pthread_key_t gSlotKey;
    pthread_once_t gSlotKeyOnce = PTHREAD_ONCE_INIT;
    // The key has no destructor, so a thread's exit does not free its table; the thread itself has
    // to call ReleaseThreadSlotsIfEmpty.
    void CreateSlotKey() { pthread_key_create(&gSlotKey, nullptr); }

    StackAllocator** ThreadSlots()
    {
        pthread_once(&gSlotKeyOnce, CreateSlotKey);
        return static_cast<StackAllocator**>(pthread_getspecific(gSlotKey));
    }
}

TLSAllocator::TLSAllocator(const char* name)
    : BaseAllocator(name), m_Index(gTLSAllocatorCount.fetch_add(1))
{
}

TLSAllocator::~TLSAllocator()
{
}

void TLSAllocator::EnsureThreadSlots()
{
    if (ThreadSlots())
        return;
    // Zeroed entries matter: null means no stack. If this fails the key stays null, and a later
    // call tries again.
    void* slots = CallocWithLabel(kMaxTLSAllocators, sizeof(StackAllocator*), 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    if (slots)
        pthread_setspecific(gSlotKey, slots);
}

void TLSAllocator::ReleaseThreadSlotsIfEmpty()
{
    StackAllocator** slots = ThreadSlots();
    if (!slots)
        return;
    for (int i = 0; i < kMaxTLSAllocators; ++i)
        if (slots[i])
            return;
    // Cleared before the free, so that a lookup made during it finds no table instead of freed
    // memory.
    pthread_setspecific(gSlotKey, nullptr);
    FreeWithLabel(slots, kMemThread);
}

StackAllocator* TLSAllocator::TakeThreadStack(int index)
{
    StackAllocator** slots = ThreadSlots();
    if (!slots || index < 0 || index >= kMaxTLSAllocators)
        return nullptr;
    StackAllocator* stack = slots[index];
    // The stack is not destroyed here; from now on that index is not ready on this thread.
    slots[index] = nullptr;
    return stack;
}

StackAllocator* TLSAllocator::GetThreadStack() const
{
    // The first allocator gets index 0 and the tenth 9; an eleventh, with 10, stops here.
    if (m_Index >= kMaxTLSAllocators)
        return nullptr;
    StackAllocator** slots = ThreadSlots();
    return slots ? slots[m_Index] : nullptr;
}

void TLSAllocator::ThreadInitialize(BaseAllocator* stackAllocator)
{
    if (m_Index >= kMaxTLSAllocators)
        return;
    StackAllocator** slots = ThreadSlots();
    // The cast is unchecked, so the argument must really be a StackAllocator.
    if (slots && !slots[m_Index])
        slots[m_Index] = static_cast<StackAllocator*>(stackAllocator);
}

bool TLSAllocator::IsThreadReady() const
{
    return GetThreadStack() != nullptr;
}

void* TLSAllocator::Allocate(size_t size, int align)
{
    StackAllocator* stack = GetThreadStack();
    return stack ? stack->Allocate(size, align) : nullptr;
}

void* TLSAllocator::Reallocate(void* p, size_t size, int align)
{
    StackAllocator* stack = GetThreadStack();
    return stack ? stack->Reallocate(p, size, align) : nullptr;
}

void TLSAllocator::Deallocate(void* p)
{
    // The stack is chosen by the calling thread, not by p; without one the call does nothing.
    if (StackAllocator* stack = GetThreadStack())
        stack->Deallocate(p);
}

bool TLSAllocator::Contains(const void* p)
{
    StackAllocator* stack = GetThreadStack();
    return stack && stack->Contains(p);
}

bool TLSAllocator::CheckIntegrity()
{
    StackAllocator* stack = GetThreadStack();
    // A thread without a stack counts as intact.
    return stack ? stack->CheckIntegrity() : true;
}

size_t TLSAllocator::GetAllocatedMemorySize() const
{
    StackAllocator* stack = GetThreadStack();
    // Covers the calling thread's stack only, not a sum over threads.
    return stack ? stack->GetAllocatedMemorySize() : 0;
}

size_t TLSAllocator::GetAllocatorSizeTotalUsed() const
{
    StackAllocator* stack = GetThreadStack();
    return stack ? stack->GetAllocatorSizeTotalUsed() : 0;
}

size_t TLSAllocator::GetReservedSizeTotal() const
{
    StackAllocator* stack = GetThreadStack();
    return stack ? stack->GetReservedSizeTotal() : 0;
}

size_t TLSAllocator::GetPtrSize(const void* p) const
{
    StackAllocator* stack = GetThreadStack();
    return stack ? stack->GetPtrSize(p) : 0;
}

void* TLSAllocator::GetAllocationHeader(const void* p) const
{
    StackAllocator* stack = GetThreadStack();
    return stack ? stack->GetAllocationHeader(p) : nullptr;
}
