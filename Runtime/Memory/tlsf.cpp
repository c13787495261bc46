#include "Runtime/Memory/tlsf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Two-level segregated fit: free blocks sit in 24 x 32 lists indexed by two bitmaps, so a
// fitting list is found with two bit scans and every operation runs in constant time.
//
// Layout. Every header word is 32 bits, and links between blocks are byte offsets from the
// control structure rather than pointers: a pool never exceeds 2^30 bytes, so offsets fit,
// and the control structure and block overheads keep the same size on 64-bit as on 32-bit.
//
//   block + 0   previous physical block (offset), valid only while that block is free;
//               it overlaps the last word of the previous block's payload
//   block + 4   payload size | kFreeBit | kPrevFreeBit
//   block + 8   payload; for free blocks the next and previous free-list entries (offsets)
//
// Payload sizes are kept congruent to 4 modulo 8. With 4 bytes between one payload's end and
// the next payload's start, that keeps every payload 8-byte aligned, so it can hold pointers.

namespace
{
const uint32_t kSlIndexCountLog2 = 5;
const uint32_t kSlIndexCount = 1u << kSlIndexCountLog2;       // 32 second-level lists
const uint32_t kFlIndexShift = 7;                               // first class: below 128
const uint32_t kFlIndexMax = 30;
const uint32_t kFlIndexCount = kFlIndexMax - kFlIndexShift + 1; // 24 first-level classes
const uint32_t kSmallBlockSize = 1u << kFlIndexShift;

const uint32_t kFreeBit = 1u;
const uint32_t kPrevFreeBit = 2u;
const uint32_t kFlagBits = kFreeBit | kPrevFreeBit;

const uint32_t kBlockOverhead = 4;    // the size word; the previous-block word lies in the payload before
const uint32_t kPayloadOffset = 8;    // from the block's start to its payload
const uint32_t kBlockSizeMin = 12;    // room for the two list links and the next block's previous-block word
const uint32_t kBlockSizeMax = 1u << kFlIndexMax;
const uint32_t kPoolOverhead = 2 * kBlockOverhead; // the first block's size word and the sentinel's
const uintptr_t kPayloadAlign = 8;

struct BlockHeader
{
    uint32_t prevPhys;
    uint32_t size;
    uint32_t nextFree;
    uint32_t prevFree;
};

struct Control
{
    BlockHeader nullBlock; // at offset 0: offset 0 terminates every free list
    uint32_t flBitmap;
    uint32_t slBitmap[kFlIndexCount];
    uint32_t heads[kFlIndexCount][kSlIndexCount];
};

static_assert(sizeof(BlockHeader) == 16, "free block header is four 32-bit words");
static_assert(sizeof(Control) == 3188, "control structure keeps its 32-bit size");
static_assert(sizeof(Control) % kPayloadAlign == 4, "first payload must start 8-byte aligned");

const uint32_t kNullOffset = 0;
// The first block starts one word before the pool: its previous-block word is never used.
const uint32_t kFirstBlockOffset = sizeof(Control) - kBlockOverhead;
const size_t kMinTotal = sizeof(Control) + kPoolOverhead + kBlockSizeMin;  // 3208
const size_t kMaxTotal = sizeof(Control) + kPoolOverhead + kBlockSizeMax;  // 1073745020

// Largest size on the 4-mod-8 lattice not above size (size >= 4).
inline uint32_t LatticeDown(uint32_t size)
{
    return ((size + 4) & ~7u) - 4;
}

// Smallest size on the 4-mod-8 lattice not below size.
inline uint32_t LatticeUp(uint32_t size)
{
    return ((size + 4 + 7) & ~7u) - 4;
}

inline int HighestBit(uint32_t x)
{
    return 31 - __builtin_clz(x);
}

inline int LowestBit(uint32_t x)
{
    return __builtin_ctz(x);
}

inline Control* ToControl(tlsf_t tlsf)
{
    return static_cast<Control*>(tlsf);
}

inline BlockHeader* BlockAt(Control* control, uint32_t offset)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(control) + offset);
}

inline uint32_t OffsetOf(Control* control, const BlockHeader* block)
{
    return static_cast<uint32_t>(reinterpret_cast<const char*>(block) - reinterpret_cast<const char*>(control));
}

inline uint32_t BlockSize(const BlockHeader* block) { return block->size & ~kFlagBits; }
inline void SetBlockSize(BlockHeader* block, uint32_t size) { block->size = size | (block->size & kFlagBits); }
inline bool IsLast(const BlockHeader* block) { return BlockSize(block) == 0; }
inline bool IsFree(const BlockHeader* block) { return (block->size & kFreeBit) != 0; }
inline void SetFree(BlockHeader* block) { block->size |= kFreeBit; }
inline void SetUsed(BlockHeader* block) { block->size &= ~kFreeBit; }
inline bool IsPrevFree(const BlockHeader* block) { return (block->size & kPrevFreeBit) != 0; }
inline void SetPrevFree(BlockHeader* block) { block->size |= kPrevFreeBit; }
inline void SetPrevUsed(BlockHeader* block) { block->size &= ~kPrevFreeBit; }

inline void* ToPtr(BlockHeader* block)
{
    return reinterpret_cast<char*>(block) + kPayloadOffset;
}

inline BlockHeader* FromPtr(void* ptr)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(ptr) - kPayloadOffset);
}

inline BlockHeader* NextBlock(BlockHeader* block)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + kBlockOverhead + BlockSize(block));
}

inline BlockHeader* LinkNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    next->prevPhys = OffsetOf(control, block);
    return next;
}

inline void MarkAsFree(Control* control, BlockHeader* block)
{
    BlockHeader* next = LinkNext(control, block);
    SetPrevFree(next);
    SetFree(block);
}

inline void MarkAsUsed(BlockHeader* block)
{
    SetPrevUsed(NextBlock(block));
    SetUsed(block);
}

// 0 means refused: nothing of 0 bytes, nothing of the largest block size or more.
inline uint32_t AdjustRequestSize(size_t size)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    uint32_t adjusted = LatticeUp(static_cast<uint32_t>(size));
    if (adjusted < kBlockSizeMin)
        adjusted = kBlockSizeMin;
    return adjusted < kBlockSizeMax ? adjusted : 0;
}

inline void MappingInsert(uint32_t size, uint32_t* fl, uint32_t* sl)
{
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = size / (kSmallBlockSize / kSlIndexCount);
    }
    else
    {
        const int f = HighestBit(size);
        *sl = (size >> (f - kSlIndexCountLog2)) ^ kSlIndexCount;
        *fl = static_cast<uint32_t>(f) - (kFlIndexShift - 1);
    }
}

// Rounds up to the next list boundary so that every block of the list found fits.
// Answers false when the rounded size lies beyond the last class.
inline bool MappingSearch(uint32_t size, uint32_t* fl, uint32_t* sl)
{
    if (size >= kSlIndexCount)
        size += (1u << (HighestBit(size) - kSlIndexCountLog2)) - 1;
    MappingInsert(size, fl, sl);
    return *fl < kFlIndexCount;
}

BlockHeader* SearchSuitableBlock(Control* control, uint32_t* fl, uint32_t* sl)
{
    uint32_t slMap = control->slBitmap[*fl] & (~0u << *sl);
    if (slMap == 0)
    {
        const uint32_t flMap = control->flBitmap & (~0u << (*fl + 1));
        if (flMap == 0)
            return nullptr;
        *fl = static_cast<uint32_t>(LowestBit(flMap));
        slMap = control->slBitmap[*fl];
    }
    *sl = static_cast<uint32_t>(LowestBit(slMap));
    return BlockAt(control, control->heads[*fl][*sl]);
}

void RemoveFreeBlock(Control* control, BlockHeader* block, uint32_t fl, uint32_t sl)
{
    BlockAt(control, block->nextFree)->prevFree = block->prevFree;
    BlockAt(control, block->prevFree)->nextFree = block->nextFree;

    if (control->heads[fl][sl] == OffsetOf(control, block))
    {
        control->heads[fl][sl] = block->nextFree;
        if (block->nextFree == kNullOffset)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (control->slBitmap[fl] == 0)
                control->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, uint32_t fl, uint32_t sl)
{
    const uint32_t offset = OffsetOf(control, block);
    const uint32_t current = control->heads[fl][sl];
    block->nextFree = current;
    block->prevFree = kNullOffset;
    BlockAt(control, current)->prevFree = offset; // harmless on the null block
    control->heads[fl][sl] = offset;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

void BlockRemove(Control* control, BlockHeader* block)
{
    uint32_t fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    uint32_t fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

inline bool CanSplit(const BlockHeader* block, uint32_t size)
{
    return BlockSize(block) >= size + sizeof(BlockHeader);
}

// Cuts block to size; the rest becomes a new free block, not yet in any list.
BlockHeader* SplitBlock(Control* control, BlockHeader* block, uint32_t size)
{
    BlockHeader* remaining = reinterpret_cast<BlockHeader*>(static_cast<char*>(ToPtr(block)) + size - kBlockOverhead);
    const uint32_t remainSize = BlockSize(block) - (size + kBlockOverhead);
    remaining->size = remainSize; // fresh word: no stale flags
    SetBlockSize(block, size);
    MarkAsFree(control, remaining);
    return remaining;
}

BlockHeader* Absorb(Control* control, BlockHeader* prev, BlockHeader* block)
{
    SetBlockSize(prev, BlockSize(prev) + BlockSize(block) + kBlockOverhead);
    LinkNext(control, prev);
    return prev;
}

BlockHeader* MergePrev(Control* control, BlockHeader* block)
{
    if (IsPrevFree(block))
    {
        BlockHeader* prev = BlockAt(control, block->prevPhys);
        BlockRemove(control, prev);
        block = Absorb(control, prev, block);
    }
    return block;
}

BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    if (IsFree(next))
    {
        BlockRemove(control, next);
        block = Absorb(control, block, next);
    }
    return block;
}

// Only for a block about to be marked used: the rest's previous-free state is settled then.
void TrimFree(Control* control, BlockHeader* block, uint32_t size)
{
    if (CanSplit(block, size))
        BlockInsert(control, SplitBlock(control, block, size));
}

void TrimUsed(Control* control, BlockHeader* block, uint32_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = SplitBlock(control, block, size);
        SetPrevUsed(remaining);
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

BlockHeader* LocateFree(Control* control, uint32_t size)
{
    uint32_t fl, sl;
    if (!MappingSearch(size, &fl, &sl))
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block == nullptr || OffsetOf(control, block) == kNullOffset)
        return nullptr;
    RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* PrepareUsed(Control* control, BlockHeader* block, uint32_t size)
{
    if (block == nullptr)
        return nullptr;
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return ToPtr(block);
}
} // namespace

size_t tlsf_size()
{
    return sizeof(Control);
}

size_t tlsf_block_overhead()
{
    return kBlockOverhead;
}

tlsf_t tlsf_create(void* mem, size_t bytes)
{
    // Callers normally hand in 16-byte aligned memory; anything else is moved up so that the
    // control words and every payload stay aligned.
    const uintptr_t address = reinterpret_cast<uintptr_t>(mem);
    const size_t skew = static_cast<size_t>((kPayloadAlign - (address & (kPayloadAlign - 1))) & (kPayloadAlign - 1));

    size_t poolBytes = 0;
    if (mem != nullptr && bytes >= skew + sizeof(Control) + kPoolOverhead)
        poolBytes = (bytes - skew - sizeof(Control) - kPoolOverhead) & ~size_t(3);
    if (poolBytes < kBlockSizeMin || poolBytes > kBlockSizeMax)
    {
        std::printf("tlsf_create: Pool size must be between %u and %u bytes.\n",
                    static_cast<unsigned>(kMinTotal), static_cast<unsigned>(kMaxTotal));
        return nullptr;
    }

    Control* control = reinterpret_cast<Control*>(static_cast<char*>(mem) + skew);
    control->nullBlock.prevPhys = kNullOffset;
    control->nullBlock.size = 0;
    control->nullBlock.nextFree = kNullOffset;
    control->nullBlock.prevFree = kNullOffset;
    control->flBitmap = 0;
    std::memset(control->slBitmap, 0, sizeof(control->slBitmap));
    std::memset(control->heads, 0, sizeof(control->heads)); // every head at the null block

    // One free block over the whole pool, then the zero-size used sentinel.
    BlockHeader* block = BlockAt(control, kFirstBlockOffset);
    block->size = LatticeDown(static_cast<uint32_t>(poolBytes)) | kFreeBit;
    BlockInsert(control, block);

    BlockHeader* sentinel = LinkNext(control, block);
    sentinel->size = 0 | kPrevFreeBit;
    return control;
}

void tlsf_destroy(tlsf_t)
{
}

void* tlsf_malloc(tlsf_t tlsf, size_t bytes)
{
    Control* control = ToControl(tlsf);
    const uint32_t adjusted = AdjustRequestSize(bytes);
    if (adjusted == 0)
        return nullptr;
    return PrepareUsed(control, LocateFree(control, adjusted), adjusted);
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = ToControl(tlsf);
    BlockHeader* block = FromPtr(ptr);
    MarkAsFree(control, block);
    block = MergePrev(control, block);
    block = MergeNext(control, block);
    BlockInsert(control, block);
}

void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t size)
{
    if (ptr != nullptr && size == 0)
    {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_malloc(tlsf, size);

    // A size beyond the largest block cannot be served anywhere; the old block stays.
    const uint32_t adjusted = AdjustRequestSize(size);
    if (adjusted == 0)
        return nullptr;

    Control* control = ToControl(tlsf);
    BlockHeader* block = FromPtr(ptr);
    BlockHeader* next = NextBlock(block);
    const uint32_t current = BlockSize(block);
    const uint32_t combined = current + BlockSize(next) + kBlockOverhead;

    if (adjusted > current && (!IsFree(next) || adjusted > combined))
    {
        void* moved = tlsf_malloc(tlsf, size);
        if (moved != nullptr)
        {
            std::memcpy(moved, ptr, current < size ? current : size);
            tlsf_free(tlsf, ptr);
        }
        return moved;
    }

    if (adjusted > current)
    {
        MergeNext(control, block);
        MarkAsUsed(block);
    }
    TrimUsed(control, block, adjusted);
    return ptr;
}

size_t tlsf_block_size(void* ptr)
{
    if (ptr == nullptr)
        return 0;
    return BlockSize(FromPtr(ptr));
}

int tlsf_check(tlsf_t tlsf)
{
    Control* control = ToControl(tlsf);
    int errors = 0;

    // Physical order: flags agree with neighbours, no two free blocks touch, sizes are sound.
    const uint32_t endLimit = sizeof(Control) + kBlockSizeMax + kPoolOverhead;
    uint32_t freeBlocks = 0;
    bool prevFree = false;
    BlockHeader* block = BlockAt(control, kFirstBlockOffset);
    while (!IsLast(block))
    {
        const uint32_t size = BlockSize(block);
        if (size < kBlockSizeMin || size != LatticeDown(size))
            ++errors;
        if (IsPrevFree(block) != prevFree)
            ++errors;
        if (IsFree(block))
        {
            ++freeBlocks;
            if (prevFree)
                ++errors;
        }
        if (OffsetOf(control, block) + kPayloadOffset + size > endLimit)
        {
            ++errors;
            return errors;
        }
        BlockHeader* next = NextBlock(block);
        if (IsFree(block) && next->prevPhys != OffsetOf(control, block))
            ++errors;
        prevFree = IsFree(block);
        block = next;
    }
    if (IsFree(block) || IsPrevFree(block) != prevFree)
        ++errors;

    // Free lists: bitmaps match the heads, every entry is free, merged and in its own list.
    uint32_t listed = 0;
    for (uint32_t fl = 0; fl < kFlIndexCount; ++fl)
    {
        const bool flSet = (control->flBitmap & (1u << fl)) != 0;
        if (flSet != (control->slBitmap[fl] != 0))
            ++errors;
        for (uint32_t sl = 0; sl < kSlIndexCount; ++sl)
        {
            const bool slSet = (control->slBitmap[fl] & (1u << sl)) != 0;
            uint32_t offset = control->heads[fl][sl];
            if (slSet != (offset != kNullOffset))
                ++errors;
            uint32_t prevOffset = kNullOffset;
            while (offset != kNullOffset)
            {
                if (++listed > freeBlocks)
                    return errors + 1; // more entries than free blocks: a list is broken
                BlockHeader* entry = BlockAt(control, offset);
                uint32_t entryFl, entrySl;
                MappingInsert(BlockSize(entry), &entryFl, &entrySl);
                if (!IsFree(entry) || IsPrevFree(entry) || IsFree(NextBlock(entry)) ||
                    !IsPrevFree(NextBlock(entry)) || entry->prevFree != prevOffset ||
                    entryFl != fl || entrySl != sl)
                    ++errors;
                prevOffset = offset;
                offset = entry->nextFree;
            }
        }
    }
    if (listed != freeBlocks)
        ++errors;
    return errors;
}

void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    Control* control = ToControl(tlsf);
    BlockHeader* block = BlockAt(control, kFirstBlockOffset);
    while (!IsLast(block))
    {
        const size_t size = BlockSize(block);
        const int used = IsFree(block) ? 0 : 1;
        if (walker != nullptr)
            walker(ToPtr(block), size, used, user);
        else
            std::printf("\t%p %s size: %x (%p)\n", ToPtr(block), used ? "used" : "free",
                        static_cast<unsigned>(size), static_cast<void*>(block));
        block = NextBlock(block);
    }
}
