#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Utilities/dynamic_array.h"

// Fixed-size blocks carved from large chunks ("bubbles") taken from the memory manager under
// the pool's label. Free blocks are threaded into a list through their first word, so the
// list costs no memory; blocks go back to the memory manager only all at once. Not locked:
// a pool belongs to one thread or is guarded by its owner.
class MemoryPool
{
public:
    // A block must hold the free-list link, a pointer: smaller block sizes are raised to it.
    // A bubble holds at least one block.
    MemoryPool(int blockSize, int bubbleSize, MemLabelId label);
    ~MemoryPool();

    // Null, with an error report, when size exceeds the block size or memory ran out. The
    // block's contents are not cleared.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(size_t(m_BlockSize)); }
    // The block must come from this pool (not checked); null does nothing.
    void Deallocate(void* block);
    void DeallocateAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    MemLabelId GetMemLabel() const { return m_Label; }

private:
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void AddBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_HeadOfFreeList;
    MemLabelId m_Label;
};

// Hands a long-lived pool to the process-wide pool list, which destroys it at the engine's
// clean-up. The pool object must have been allocated with MallocWithLabel under kMemPoolAlloc
// (and built with placement new); the list frees it under that label.
void RegisterMemoryPool(MemoryPool* pool);

// The pool list's runtime initialisation pair, registered by this module.
void StaticInitializeMemoryPool();
void StaticDestroyMemoryPool();

// Small integer handles from 1 upwards; freed handles are handed out again last-in first-out.
class IndexAllocator
{
public:
    IndexAllocator();

    uint32_t Allocate();
    // An index that was never handed out (0, or beyond every index so far) is reported and
    // ignored.
    void Free(uint32_t index);

private:
    // The entry of a free index holds the next free index.
    dynamic_array<uint32_t> m_Next;
    uint32_t m_FreeHead;
};
