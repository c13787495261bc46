/*
 * Supplies two ways to hand out memory: straight from the engine's manager under a label, or
 * carved from a linked chain of blocks by moving a cursor. The chained allocator's calls share the
 * newest block and its cursor; older blocks are not searched for room again. Single frees do
 * nothing there, so its pointers stay valid until Release, which the destructor also calls, walks
 * the chain.
 */
#include "Runtime/Animation/MotivoAllocator.h"

#include <algorithm>
#include <cstdint>
#include "Runtime/Memory/MemoryMacros.h"

namespace motivo
{
namespace memory
{
    size_t Allocator::AlignAddress(size_t value, size_t alignment) const
    {
        if (alignment <= 1)
            return value;
        // Adding 15 and clearing the low four bits takes 20 to 32 for alignment 16 and leaves 32
        // as it is.
        return (value + alignment - 1) & ~(alignment - 1);
    }

    void Allocator::NoteAllocation(size_t, size_t, size_t, const char*, const char*, int)
    {
    }

    void* MotivoAllocator::Allocate(size_t size, size_t alignment)
    {
        return VIREO_MALLOC_ALIGNED(m_Label, size, alignment);
    }

    void MotivoAllocator::Deallocate(void* pointer)
    {
        FreeWithLabel(pointer, m_Label);
    }

    ChainedAllocator::ChainedAllocator(UInt32 blockSize)
        : m_FirstBlock(nullptr), m_CurrentBlock(nullptr), m_Cursor(nullptr), m_BlockSize(blockSize)
    {
    }

    ChainedAllocator::~ChainedAllocator()
    {
        Release();
    }

    // The header's own size (24 bytes on this platform) plus the slack that aligns the data.
    ChainedAllocator::ChainedBlock* ChainedAllocator::NewBlock(size_t capacity)
    {
        void* memory = VIREO_MALLOC_ALIGNED(kMemAnimation, capacity + sizeof(ChainedBlock) + 15, 16);
        // A failed request leaves the chain, the current block and the cursor unchanged, so
        // earlier allocations remain usable.
        if (memory == nullptr)
            return nullptr;
        ChainedBlock* block = static_cast<ChainedBlock*>(memory);
        block->next = nullptr;
        block->dataStart = reinterpret_cast<UInt8*>(AlignAddress(reinterpret_cast<uintptr_t>(block + 1), 16));
        block->capacity = capacity;
        if (m_CurrentBlock != nullptr)
            m_CurrentBlock->next = block;
        else
            m_FirstBlock = block;
        m_CurrentBlock = block;
        m_Cursor = block->dataStart;
        return block;
    }

    void* ChainedAllocator::Allocate(size_t size, size_t alignment)
    {
        if (m_FirstBlock == nullptr && NewBlock(m_BlockSize) == nullptr)
            return nullptr;
        const size_t slack = alignment > 0 ? alignment - 1 : 0;
        // The test reserves the worst-case padding, so a request that would fit after less padding
        // may still open a new block.
        if (reinterpret_cast<uintptr_t>(m_Cursor) + size + slack >
            reinterpret_cast<uintptr_t>(m_CurrentBlock->dataStart) + m_CurrentBlock->capacity)
        {
            // A block's data starts 16-aligned; a larger alignment needs its slack inside.
            const size_t needed = alignment > 16 ? size + slack : size;
            // With a block size of 1024, 5000 bytes at alignment 16 get a block of 5000, and at
            // alignment 64 one of 5063.
            if (NewBlock(std::max<size_t>(m_BlockSize, needed)) == nullptr)
                return nullptr;
        }
        UInt8* result = reinterpret_cast<UInt8*>(AlignAddress(reinterpret_cast<uintptr_t>(m_Cursor), alignment));
        m_Cursor = result + size;
        return result;
    }

    void* ChainedAllocator::Reserve(size_t byteCount)
    {
        if (byteCount == 0)
            return nullptr;
        // The cursor stays at the start of the new block, so later Allocate calls are carved from
        // the same memory that Reserve returned.
        ChainedBlock* block = NewBlock(m_FirstBlock == nullptr ? byteCount : std::max<size_t>(m_BlockSize, byteCount));
        return block != nullptr ? block->dataStart : nullptr;
    }

    void ChainedAllocator::Release()
    {
        ChainedBlock* block = m_FirstBlock;
        while (block != nullptr)
        {
            // The link lies inside the block, so it must be read before the block is freed.
            ChainedBlock* next = block->next;
            FreeWithLabel(block, kMemAnimation);
            block = next;
        }
        m_FirstBlock = m_CurrentBlock = nullptr;
        m_Cursor = nullptr;
    }

    int ChainedAllocator::GetBlockCount() const
    {
        int count = 0;
        for (ChainedBlock* block = m_FirstBlock; block != nullptr; block = block->next)
            ++count;
        return count;
    }

    size_t ChainedAllocator::GetCurrentBlockCapacity() const
    {
        return m_CurrentBlock != nullptr ? m_CurrentBlock->capacity : 0;
    }
}
}
