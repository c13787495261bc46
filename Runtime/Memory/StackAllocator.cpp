/*
 * Serves temporary allocations by moving a pointer up through one block, and sends requests that
 * do not fit to the TempOverflow label. Headers chain each allocation to the one before it, with
 * m_LastAlloc as the top; a new allocation starts from the top's end. A free of the top pops it
 * and any freed allocations directly below, while a free further down only marks its header.
 * Reallocate resizes in place, copies to a new top or relinks a resized overflow block.
 */
#include "Runtime/Memory/StackAllocator.h"
#include <cstring>
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Works only for a power of two: RoundUp(116, 16) is 131 with the low four bits cleared, 128.
    inline size_t RoundUp(size_t v, size_t align) { return (v + align - 1) & ~(align - 1); }
    inline size_t Smaller(size_t a, size_t b) { return a < b ? a : b; }
    // The size word holds size * 2.
    const size_t kMaxSize = 0x7FFFFFFFu;
}

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize), m_LastAlloc(nullptr)
{
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    // With a size of 0, InBlock is false for every pointer, so all requests go to overflow.
    if (!m_Block)
        m_BlockSize = 0;
    AddReserved(m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    // The chain links live inside the blocks, so the chain is unwound before m_Block is freed.
    while (m_LastAlloc)
    {
        RegisterDeallocationData(SizeOf(m_LastAlloc), kHeaderSize);
        Pop();
    }
    LowLevelAllocator::Free(m_Block);
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    size_t align = alignment < 16 ? 16 : size_t(alignment);
    if (size > kMaxSize)
        return nullptr;
    // The header space is a multiple of align so that p stays aligned. For 100 bytes at 64, header
    // is 64, total is 192 and the Header itself occupies the last 16 bytes before p.
    size_t header = RoundUp(kHeaderSize, align);
    size_t total = RoundUp(size + header, align);

    // Above an overflow top the candidate falls outside the block, so later requests overflow too
    // until that top is popped.
    char* candidate = m_LastAlloc ? m_LastAlloc + SizeOf(m_LastAlloc) : m_Block;
    candidate = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(candidate), align));
    char* start;
    if (m_Block && candidate >= m_Block && candidate < m_Block + m_BlockSize && total < size_t(m_Block + m_BlockSize - candidate))
        start = candidate;
    else
    {
        start = static_cast<char*>(MallocAlignedWithLabel(total, align, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__));
        if (!start)
            return nullptr;
    }

    char* p = start + header;
    Header* h = HeaderOf(p);
    h->sizeWord = uint32_t(size * 2);
    h->startOffset = uint32_t(header);
    h->previous = m_LastAlloc;
    m_LastAlloc = p;
    RegisterAllocationData(size, kHeaderSize);
    return p;
}

void StackAllocator::Pop()
{
    char* top = m_LastAlloc;
    m_LastAlloc = HeaderOf(top)->previous;
    if (!InBlock(top))
        FreeWithLabel(StartOf(top), kMemTempOverflow);
}

void StackAllocator::Deallocate(void* p)
{
    if (!p)
        return;
    // Counted at the free itself; Pop leaves the statistics alone when it later reclaims a marked
    // block.
    if (!IsFreed(p))
        RegisterDeallocationData(SizeOf(p), kHeaderSize);
    if (p != m_LastAlloc)
    {
        // Its space comes back once everything above it is gone.
        HeaderOf(p)->sizeWord |= 1;
        return;
    }
    Pop();
    // With A, B, C allocated in order, freeing B only marks it; freeing C then pops both and
    // leaves A on top.
    while (m_LastAlloc && IsFreed(m_LastAlloc))
        Pop();
}

void* StackAllocator::Reallocate(void* p, size_t size, int alignment)
{
    if (!p)
        return Allocate(size, alignment);
    size_t align = alignment < 16 ? 16 : size_t(alignment);
    if (size > kMaxSize)
        return nullptr;
    size_t oldSize = SizeOf(p);
    char* c = static_cast<char*>(p);
    bool isTop = c == m_LastAlloc;

    if (InBlock(p) && (reinterpret_cast<uintptr_t>(p) & (align - 1)) == 0)
    {
        // Room left for the top: from p to the end of the stack block.
        bool fits = isTop ? size_t(m_Block + m_BlockSize - c) > size : size <= oldSize;
        if (fits)
        {
            RegisterDeallocationData(oldSize, kHeaderSize);
            HeaderOf(p)->sizeWord = uint32_t(size * 2) | (HeaderOf(p)->sizeWord & 1);
            RegisterAllocationData(size, kHeaderSize);
            return p;
        }
    }

    if (InBlock(p))
    {
        void* fresh = Allocate(size, int(align));
        if (!fresh)
            return nullptr;
        // The new allocation is now the top, so Deallocate only marks p, and its space waits for
        // those above.
        std::memcpy(fresh, p, Smaller(oldSize, size));
        Deallocate(p);
        return fresh;
    }

    // An overflow block is resized where it is, then relinked into the chain.
    size_t header = RoundUp(kHeaderSize, align);
    size_t oldOffset = HeaderOf(c)->startOffset;
    // Room for the data where it sits now as well, so that none of it is cut off.
    size_t total = RoundUp(size + (header > oldOffset ? header : oldOffset), align);
    char* start = static_cast<char*>(ReallocWithLabel(StartOf(p), total, align, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__));
    if (!start)
        return nullptr;
    // Copied out first, because moving data down to a smaller offset can overwrite the old header.
    Header moved = *HeaderOf(start + oldOffset);
    char* q = start + header;
    if (oldOffset != header)
        std::memmove(q, start + oldOffset, Smaller(oldSize, size)); // another alignment, another header size
    moved.sizeWord = uint32_t(size * 2) | (moved.sizeWord & 1);
    moved.startOffset = uint32_t(header);
    *HeaderOf(q) = moved;
    RegisterDeallocationData(oldSize, kHeaderSize);
    RegisterAllocationData(size, kHeaderSize);

    if (isTop)
    {
        m_LastAlloc = q;
        return q;
    }
    // The block may have moved, so the allocation above it must point to q; c is only compared
    // here, not read.
    for (char* above = m_LastAlloc; above; above = HeaderOf(above)->previous)
    {
        if (HeaderOf(above)->previous == c)
        {
            HeaderOf(above)->previous = q;
            return q;
        }
    }
    ReportMessage("Allocation no found in temp allocation list", 0, __FILE__, __LINE__, 0x8011);
    return q;
}

bool StackAllocator::Contains(const void* p)
{
    if (!m_LastAlloc)
        return false;
    if (InBlock(p))
        return true;
    // Overflow blocks sit above those in the block, so the walk can stop at the first one inside
    // it.
    for (char* a = m_LastAlloc; a && !InBlock(a); a = HeaderOf(a)->previous)
        if (a == p)
            return true;
    return false;
}

size_t StackAllocator::GetPtrSize(const void* p) const
{
    return SizeOf(p);
}
