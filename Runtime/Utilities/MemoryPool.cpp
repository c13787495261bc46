#include "Runtime/Utilities/MemoryPool.h"
#include <cstring>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    dynamic_array<MemoryPool*>* gMemoryPools = nullptr;

    int sMemoryPoolRegistered = RegisterRuntimeInitializeAndCleanup(0, StaticInitializeMemoryPool, StaticDestroyMemoryPool);

    // Blocks of any size may sit at addresses not aligned for a pointer: the link is copied.
    inline void* ReadLink(const void* block)
    {
        void* next;
        std::memcpy(&next, block, sizeof(next));
        return next;
    }
    inline void WriteLink(void* block, void* next)
    {
        std::memcpy(block, &next, sizeof(next));
    }
}

MemoryPool::MemoryPool(int blockSize, int bubbleSize, MemLabelId label)
    : m_BlockSize(blockSize < int(sizeof(void*)) ? int(sizeof(void*)) : blockSize)
    , m_BubbleSize(bubbleSize < m_BlockSize ? m_BlockSize : bubbleSize)
    , m_BlocksPerBubble(m_BubbleSize / m_BlockSize)
    , m_Bubbles(label)
    , m_HeadOfFreeList(nullptr)
    , m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > size_t(m_BlockSize))
    {
        ErrorString(FormatString("requested larger amount than block size! requested: %d, blocksize: %d", int(size), m_BlockSize));
        return nullptr;
    }
    if (m_HeadOfFreeList == nullptr)
    {
        AddBubble();
        if (m_HeadOfFreeList == nullptr)
            return nullptr;
    }
    void* block = m_HeadOfFreeList;
    m_HeadOfFreeList = ReadLink(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    WriteLink(block, m_HeadOfFreeList);
    m_HeadOfFreeList = block;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.clear();
    m_HeadOfFreeList = nullptr;
}

void MemoryPool::AddBubble()
{
    char* bubble = static_cast<char*>(MallocAlignedWithLabel(size_t(m_BubbleSize), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (bubble == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Bubbles.push_back(bubble);

    // Threaded in address order, the last block leading on to whatever was free before.
    char* block = bubble;
    for (int i = 0; i < m_BlocksPerBubble - 1; ++i, block += m_BlockSize)
        WriteLink(block, block + m_BlockSize);
    WriteLink(block, m_HeadOfFreeList);
    m_HeadOfFreeList = bubble;
}

void RegisterMemoryPool(MemoryPool* pool)
{
    if (gMemoryPools == nullptr)
    {
        ErrorString("RegisterMemoryPool: the pool list does not exist outside the runtime initialisation; the pool stays with its owner.");
        return;
    }
    gMemoryPools->push_back(pool);
}

void StaticInitializeMemoryPool()
{
    void* list = MallocWithLabel(sizeof(dynamic_array<MemoryPool*>), kMemPoolAlloc, __FILE__, __LINE__);
    gMemoryPools = new (list) dynamic_array<MemoryPool*>(kMemPoolAlloc);
}

void StaticDestroyMemoryPool()
{
    if (gMemoryPools == nullptr)
        return;
    for (MemoryPool* pool : *gMemoryPools)
    {
        pool->~MemoryPool();
        FreeWithLabel(pool, kMemPoolAlloc);
    }
    gMemoryPools->~dynamic_array<MemoryPool*>();
    FreeWithLabel(gMemoryPools, kMemPoolAlloc);
    gMemoryPools = nullptr;
}

IndexAllocator::IndexAllocator()
    : m_Next(kMemDynamicArray)
    , m_FreeHead(1)
{
    m_Next.push_back(2); // index 0 is never handed out
}

uint32_t IndexAllocator::Allocate()
{
    const uint32_t index = m_FreeHead;
    if (index == m_Next.size())
        m_Next.push_back(index + 1);
    m_FreeHead = m_Next[index];
    return index;
}

void IndexAllocator::Free(uint32_t index)
{
    if (index == 0 || index >= m_Next.size())
    {
        ErrorString(FormatString("IndexAllocator::Free: index %u was never handed out", index));
        return;
    }
    m_Next[index] = m_FreeHead;
    m_FreeHead = index;
}
