/*
 * Serves the animation runtime's memory from one reserved 1 GiB range, so the distance between two
 * of its blocks fits a signed 32-bit offset. A heap built on first use is shared behind a mutex;
 * MotivoAllocator passes requests straight to it, ChainedAllocator takes larger blocks from it and
 * carves them with a cursor, and InPlaceAllocator works in a buffer its caller owns. An exhausted
 * heap ends the process, while a full in-place buffer answers null.
 */
#include "Runtime/Motivo/Allocator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include "Runtime/Memory/tlsf.h"
#include "Runtime/Motivo/OffsetPtr.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace motivo
{
// Ends the process, because a distance cut to 32 bits would resolve to some other address.
void OffsetOutOfRange(const void* member, const void* target)
{
    const std::string text = FormatString("An offset pointer at %p cannot reach its target at %p: the distance does not fit 32 bits.", member, target);
    ReportMessage(text.c_str(), 0, __FILE__, __LINE__, kReportError);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}

namespace memory
{
namespace
{
    // Every offset inside the range fits a signed 32-bit offset.
    const size_t kRuntimeHeapRange = size_t(1) << 30;

    struct RuntimeHeap
    {
        std::mutex lock;
        char* base = nullptr;
        tlsf_t tlsf = nullptr;

        RuntimeHeap()
        {
            void* range = mmap(nullptr, kRuntimeHeapRange, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            // A failed mapping leaves tlsf null, which sends each later allocation into the fatal
            // branch of RuntimeHeapAllocate.
            if (range == MAP_FAILED)
                return;
            base = static_cast<char*>(range);
            tlsf = tlsf_create(base, kRuntimeHeapRange);
        }
    };

    // Never destroyed: blocks may be freed during static destruction.
    RuntimeHeap& GetRuntimeHeap()
    {
        static RuntimeHeap* heap = new RuntimeHeap();
        return *heap;
    }

    // Each block keeps the heap's own block address in the word before it.
    const size_t kBlockPrefix = 16;
}

void* RuntimeHeapAllocate(size_t size, size_t alignment, MemLabelId label)
{
    RuntimeHeap& heap = GetRuntimeHeap();
    alignment = std::max<size_t>(alignment, 16);
    void* raw = nullptr;
    // Refusing sizes from the whole range up also keeps the padded sum below from wrapping on a
    // huge size.
    if (heap.tlsf != nullptr && size < kRuntimeHeapRange)
    {
        std::lock_guard<std::mutex> guard(heap.lock);
        raw = tlsf_malloc(heap.tlsf, size + alignment + kBlockPrefix);
    }
    if (raw == nullptr)
    {
        const std::string text = FormatString("Could not allocate memory: the animation runtime's heap is out of memory!\nTrying to allocate: %zuB with %d alignment. MemoryLabel: %s\n",
                                              size, int(alignment), GetMemLabelName(label));
        ReportMessage(text.c_str(), 0, __FILE__, __LINE__, kReportOutOfMemory);
        std::abort();
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + kBlockPrefix;
    // Rounding up from raw + 16 leaves room below the block for the stored address. With 8-byte
    // pointers, raw 0x1008 and alignment 16, the block is 0x1020 and the stored word sits at
    // 0x1018.
    char* block = reinterpret_cast<char*>((start + alignment - 1) & ~uintptr_t(alignment - 1));
    reinterpret_cast<void**>(block)[-1] = raw;
    return block;
}

void RuntimeHeapFree(void* pointer)
{
    if (pointer == nullptr)
        return;
    RuntimeHeap& heap = GetRuntimeHeap();
    // The heap knows the block by its raw address, not by the aligned one, so the pointer must
    // come from RuntimeHeapAllocate.
    void* raw = static_cast<void**>(pointer)[-1];
    std::lock_guard<std::mutex> guard(heap.lock);
    tlsf_free(heap.tlsf, raw);
}

bool RuntimeHeapContains(const void* pointer)
{
    const RuntimeHeap& heap = GetRuntimeHeap();
    const char* p = static_cast<const char*>(pointer);
    return heap.base != nullptr && p >= heap.base && p < heap.base + kRuntimeHeapRange;
}

size_t Allocator::AlignAddress(size_t value, size_t alignment) const
{
    // Adds the distance to the next multiple: 0x1005 at alignment 16 gains 0xB and becomes 0x1010,
    // while an aligned value gains 0.
    return value + ((0 - value) & (alignment - 1));
}

void Allocator::NoteAllocation(size_t, size_t, size_t, const char*, const char*, int)
{
}

void* MotivoAllocator::Allocate(size_t size, size_t alignment)
{
    return RuntimeHeapAllocate(size, alignment, m_Label);
}

void MotivoAllocator::Deallocate(void* pointer)
{
    RuntimeHeapFree(pointer);
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    uint8_t* p = reinterpret_cast<uint8_t*>(AlignAddress(reinterpret_cast<size_t>(m_Cursor), alignment));
    // Padding counts against the capacity, and a refused request leaves the cursor where it was,
    // so a smaller one may still fit.
    if (m_Base + m_Capacity < p + size)
        return nullptr;
    m_Cursor = p + size;
    return p;
}

ChainedAllocator::ChainedAllocator(uint32_t blockSize)
    : m_FirstBlock(nullptr), m_CurrentBlock(nullptr), m_Cursor(nullptr), m_BlockSize(blockSize)
{
}

ChainedAllocator::~ChainedAllocator()
{
    Release();
}

ChainedAllocator::ChainedBlock* ChainedAllocator::NewBlock(size_t capacity)
{
    void* memory = RuntimeHeapAllocate(capacity + sizeof(ChainedBlock) + 15, 16, kMemAnimation);
    ChainedBlock* block = static_cast<ChainedBlock*>(memory);
    block->next = nullptr;
    block->dataStart = reinterpret_cast<uint8_t*>(AlignAddress(reinterpret_cast<uintptr_t>(block + 1), 16));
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
    if (m_FirstBlock == nullptr)
        NewBlock(m_BlockSize);
    const size_t slack = alignment > 0 ? alignment - 1 : 0;
    // The test assumes the worst padding: with 1000 of 1024 bytes used, 16 bytes at alignment 16
    // count as 1031 and open a new block. The old block's tail is not used again.
    if (reinterpret_cast<uintptr_t>(m_Cursor) + size + slack >
        reinterpret_cast<uintptr_t>(m_CurrentBlock->dataStart) + m_CurrentBlock->capacity)
    {
        // A block's data starts 16-aligned; a larger alignment needs its slack inside.
        const size_t needed = alignment > 16 ? size + slack : size;
        NewBlock(std::max<size_t>(m_BlockSize, needed));
    }
    uint8_t* result = reinterpret_cast<uint8_t*>(AlignAddress(reinterpret_cast<uintptr_t>(m_Cursor), alignment));
    m_Cursor = result + size;
    return result;
}

void* ChainedAllocator::Reserve(size_t byteCount)
{
    if (byteCount == 0)
        return nullptr;
    // The cursor stays at the data start, so the next Allocate calls carve from this same block.
    ChainedBlock* block = NewBlock(m_FirstBlock == nullptr ? byteCount : std::max<size_t>(m_BlockSize, byteCount));
    return block->dataStart;
}

void ChainedAllocator::Release()
{
    ChainedBlock* block = m_FirstBlock;
    while (block != nullptr)
    {
        // The link lives inside the block being freed, so it is read first.
        ChainedBlock* next = block->next;
        RuntimeHeapFree(block);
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
