#pragma once

#include <cstdint>
#include "Runtime/Memory/BaseAllocator.h"

// Per-thread temporary stack: bump allocations in one block, reclaimed in stack order.
// What does not fit goes to an overflow block under the label TempOverflow. Only its own
// thread uses it, so it takes no lock.
//
// Every allocation p has a 16-byte header in front of it:
//   p-16  size * 2, plus 1 once the block was freed out of order (32 bits)
//   p-12  distance from the start of the space the allocation took to p (32 bits)
//   p-8   the previous top allocation (pointer)
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetPtrSize(const void* p) const override;

    static constexpr size_t kHeaderSize = 16;

private:
    struct Header
    {
        uint32_t sizeWord;
        uint32_t startOffset;
        char* previous;
    };

    static Header* HeaderOf(const void* p) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(p)) - kHeaderSize); }
    static size_t SizeOf(const void* p) { return HeaderOf(p)->sizeWord >> 1; }
    static bool IsFreed(const void* p) { return (HeaderOf(p)->sizeWord & 1) != 0; }
    static char* StartOf(const void* p) { return const_cast<char*>(static_cast<const char*>(p)) - HeaderOf(p)->startOffset; }
    bool InBlock(const void* p) const { return static_cast<const char*>(p) >= m_Block && static_cast<const char*>(p) < m_Block + m_BlockSize; }
    void Pop();

    char* m_Block;
    size_t m_BlockSize;
    char* m_LastAlloc;
};
