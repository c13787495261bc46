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
// Requests round up onto the same lattice, and the search rounds on it too (MappingSearch), so
// a freed block serves the next request of its size.
//
// The hot paths take the found list head directly and, when a split or merge leaves the block
// in the list it came from, swap it in place without touching the bitmaps.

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

inline uint32_t HighestBit(uint32_t x)
{
    return 31u - static_cast<uint32_t>(__builtin_clz(x));
}

inline uint32_t LowestBit(uint32_t x)
{
    return static_cast<uint32_t>(__builtin_ctz(x));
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
inline bool IsLast(const BlockHeader* block) { return BlockSize(block) == 0; }
inline bool IsFree(const BlockHeader* block) { return (block->size & kFreeBit) != 0; }
inline bool IsPrevFree(const BlockHeader* block) { return (block->size & kPrevFreeBit) != 0; }

inline void* ToPtr(BlockHeader* block)
{
    return reinterpret_cast<char*>(block) + kPayloadOffset;
}

inline BlockHeader* FromPtr(void* ptr)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(ptr) - kPayloadOffset);
}

// The block whose header follows a payload of the given size.
inline BlockHeader* BlockAfter(BlockHeader* block, uint32_t size)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + kBlockOverhead + size);
}

inline BlockHeader* NextBlock(BlockHeader* block)
{
    return BlockAfter(block, BlockSize(block));
}

// 0 means refused: nothing of 0 bytes, nothing of the largest block size or more.
inline uint32_t AdjustRequestSize(size_t size)
{
    if (size - 1 >= kBlockSizeMax - 1)
        return 0;
    const uint32_t adjusted = size <= kBlockSizeMin ? kBlockSizeMin : LatticeUp(static_cast<uint32_t>(size));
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
        const uint32_t f = HighestBit(size);
        *sl = (size >> (f - kSlIndexCountLog2)) ^ kSlIndexCount;
        *fl = f - (kFlIndexShift - 1);
    }
}

// The lowest list every block of which holds size (a lattice size). Lists below 256 bytes are
// 4 wide and so hold a single lattice size each: size maps to its own list. A wider list
// [L, L + w) holds the lattice sizes L + 4 .. L + w - 4, so it fits size exactly when L is at
// least size - 4: rounding size - 4 up to the next list boundary finds it. Rounding size itself,
// as a 4-byte-granular heap does, would skip the list holding blocks of exactly this size, and
// a freed block would never serve the same request again.
// Answers false when the list lies beyond the last class.
inline bool MappingSearch(uint32_t size, uint32_t* fl, uint32_t* sl)
{
    const uint32_t kLatticeListSize = 2 * kSmallBlockSize; // first lists wider than 4 bytes
    if (size >= kLatticeListSize)
    {
        const uint32_t base = size - kBlockOverhead;
        size = base + (1u << (HighestBit(base) - kSlIndexCountLog2)) - 1;
    }
    MappingInsert(size, fl, sl);
    return *fl < kFlIndexCount;
}

inline void ClearListBit(Control* control, uint32_t fl, uint32_t sl)
{
    const uint32_t slMap = control->slBitmap[fl] & ~(1u << sl);
    control->slBitmap[fl] = slMap;
    if (slMap == 0)
        control->flBitmap &= ~(1u << fl);
}

// The head of the lowest non-empty list that fits size, with that list; null when there is none.
inline BlockHeader* FindSuitableBlock(Control* control, uint32_t size, uint32_t* flOut, uint32_t* slOut)
{
    uint32_t fl, sl;
    if (!MappingSearch(size, &fl, &sl))
        return nullptr;
    uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        const uint32_t flMap = control->flBitmap & (~0u << (fl + 1));
        if (flMap == 0)
            return nullptr;
        fl = LowestBit(flMap);
        slMap = control->slBitmap[fl];
    }
    sl = LowestBit(slMap);
    *flOut = fl;
    *slOut = sl;
    return BlockAt(control, control->heads[fl][sl]);
}

// Takes the head off list (fl, sl).
inline void PopHead(Control* control, BlockHeader* head, uint32_t fl, uint32_t sl)
{
    const uint32_t next = head->nextFree;
    control->heads[fl][sl] = next;
    BlockAt(control, next)->prevFree = kNullOffset; // harmless on the null block
    if (next == kNullOffset)
        ClearListBit(control, fl, sl);
}

// Puts block in the place of head at the front of list (fl, sl): the list stays non-empty,
// so the bitmaps do not change.
inline void ReplaceHead(Control* control, BlockHeader* head, BlockHeader* block, uint32_t fl, uint32_t sl)
{
    const uint32_t offset = OffsetOf(control, block);
    const uint32_t next = head->nextFree;
    block->nextFree = next;
    block->prevFree = kNullOffset;
    BlockAt(control, next)->prevFree = offset; // harmless on the null block
    control->heads[fl][sl] = offset;
}

// Unlinks a free block of the given payload size from its list. Only a list head (no previous
// entry) needs its list computed.
inline void RemoveFreeBlock(Control* control, BlockHeader* block, uint32_t size)
{
    const uint32_t next = block->nextFree;
    const uint32_t prev = block->prevFree;
    BlockAt(control, next)->prevFree = prev; // harmless on the null block
    if (prev != kNullOffset)
    {
        BlockAt(control, prev)->nextFree = next;
        return;
    }
    uint32_t fl, sl;
    MappingInsert(size, &fl, &sl);
    control->heads[fl][sl] = next;
    if (next == kNullOffset)
        ClearListBit(control, fl, sl);
}

inline void InsertFreeBlockAt(Control* control, BlockHeader* block, uint32_t fl, uint32_t sl)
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

inline void InsertFreeBlock(Control* control, BlockHeader* block, uint32_t size)
{
    uint32_t fl, sl;
    MappingInsert(size, &fl, &sl);
    InsertFreeBlockAt(control, block, fl, sl);
}

// Cuts a used block of payload blockSize down to size when the rest makes a block of its own
// (at least 16 bytes), merging the rest with a free successor and listing it. The block's own
// flags are kept.
inline void TrimUsed(Control* control, BlockHeader* block, uint32_t blockSize, uint32_t size)
{
    if (blockSize < size + sizeof(BlockHeader))
        return;
    BlockHeader* rest = BlockAfter(block, size);
    uint32_t restSize = blockSize - size - kBlockOverhead;
    BlockHeader* next = BlockAfter(rest, restSize);
    const uint32_t nextWord = next->size;
    if (nextWord & kFreeBit)
    {
        const uint32_t nextSize = nextWord & ~kFlagBits;
        RemoveFreeBlock(control, next, nextSize);
        restSize += nextSize + kBlockOverhead;
        next = BlockAfter(next, nextSize);
    }
    block->size = size | (block->size & kFlagBits);
    rest->size = restSize | kFreeBit;
    next->prevPhys = OffsetOf(control, rest);
    next->size |= kPrevFreeBit;
    InsertFreeBlock(control, rest, restSize);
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
    const uint32_t blockSize = LatticeDown(static_cast<uint32_t>(poolBytes));
    block->size = blockSize | kFreeBit;
    InsertFreeBlock(control, block, blockSize);

    BlockHeader* sentinel = BlockAfter(block, blockSize);
    sentinel->prevPhys = kFirstBlockOffset;
    sentinel->size = 0 | kPrevFreeBit;
    return control;
}

void tlsf_destroy(tlsf_t)
{
}

void* tlsf_malloc(tlsf_t tlsf, size_t bytes)
{
    Control* control = ToControl(tlsf);
    // Sizes at or beyond the largest block map past the last class and find nothing.
    if (bytes - 1 >= kBlockSizeMax - 1)
        return nullptr;
    const uint32_t size = bytes <= kBlockSizeMin ? kBlockSizeMin : LatticeUp(static_cast<uint32_t>(bytes));
    uint32_t fl, sl;
    BlockHeader* block = FindSuitableBlock(control, size, &fl, &sl);
    if (block == nullptr)
        return nullptr;

    // A free block never follows a free block, so its word holds only the size and the free bit,
    // and the block after it has its previous-free bit set.
    const uint32_t blockSize = block->size & ~kFlagBits;
    if (blockSize >= size + sizeof(BlockHeader))
    {
        BlockHeader* rest = BlockAfter(block, size);
        const uint32_t restSize = blockSize - size - kBlockOverhead;
        rest->size = restSize | kFreeBit;
        BlockAfter(rest, restSize)->prevPhys = OffsetOf(control, rest);
        uint32_t restFl, restSl;
        MappingInsert(restSize, &restFl, &restSl);
        // Cutting a little off a large block usually leaves the rest in the same list.
        if (restFl == fl && restSl == sl)
            ReplaceHead(control, block, rest, fl, sl);
        else
        {
            PopHead(control, block, fl, sl);
            InsertFreeBlockAt(control, rest, restFl, restSl);
        }
        block->size = size;
    }
    else
    {
        PopHead(control, block, fl, sl);
        block->size = blockSize;
        BlockAfter(block, blockSize)->size &= ~kPrevFreeBit;
    }
    return ToPtr(block);
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = ToControl(tlsf);
    BlockHeader* block = FromPtr(ptr);
    const uint32_t word = block->size;
    uint32_t size = word & ~kFlagBits;
    BlockHeader* next = BlockAfter(block, size);

    if (word & kPrevFreeBit)
    {
        BlockHeader* prev = BlockAt(control, block->prevPhys);
        const uint32_t prevSize = prev->size & ~kFlagBits;
        RemoveFreeBlock(control, prev, prevSize);
        size += prevSize + kBlockOverhead;
        block = prev;
    }

    // The merged block's predecessor is used: only the free bit goes with the size.
    const uint32_t nextWord = next->size;
    if (nextWord & kFreeBit)
    {
        const uint32_t nextSize = nextWord & ~kFlagBits;
        const uint32_t merged = size + nextSize + kBlockOverhead;
        BlockHeader* after = BlockAfter(next, nextSize);
        block->size = merged | kFreeBit;
        after->prevPhys = OffsetOf(control, block);
        if (next->prevFree != kNullOffset)
        {
            RemoveFreeBlock(control, next, nextSize);
            InsertFreeBlock(control, block, merged);
            return;
        }
        // The neighbour heads its list; a merge into a large free block usually stays there.
        uint32_t nextFl, nextSl, fl, sl;
        MappingInsert(nextSize, &nextFl, &nextSl);
        MappingInsert(merged, &fl, &sl);
        if (fl == nextFl && sl == nextSl)
            ReplaceHead(control, next, block, fl, sl);
        else
        {
            PopHead(control, next, nextFl, nextSl);
            InsertFreeBlockAt(control, block, fl, sl);
        }
        return;
    }

    block->size = size | kFreeBit;
    next->prevPhys = OffsetOf(control, block);
    next->size = nextWord | kPrevFreeBit;
    InsertFreeBlock(control, block, size);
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
    uint32_t current = BlockSize(block);
    BlockHeader* next = BlockAfter(block, current);
    const uint32_t nextSize = BlockSize(next);
    const uint32_t combined = current + nextSize + kBlockOverhead;

    if (adjusted > current)
    {
        if (!IsFree(next) || adjusted > combined)
        {
            void* moved = tlsf_malloc(tlsf, size);
            if (moved != nullptr)
            {
                std::memcpy(moved, ptr, current < size ? current : size);
                tlsf_free(tlsf, ptr);
            }
            return moved;
        }
        // Absorb the free neighbour; the block after it now follows a used block.
        RemoveFreeBlock(control, next, nextSize);
        BlockAfter(next, nextSize)->size &= ~kPrevFreeBit;
        block->size = combined | (block->size & kFlagBits);
        current = combined;
    }
    TrimUsed(control, block, current, adjusted);
    return ptr;
}

bool tlsf_free_malloc_is_identity(tlsf_t tlsf, void* ptr, size_t bytes)
{
    if (ptr == nullptr || bytes - 1 >= kBlockSizeMax - 1)
        return false;
    const uint32_t size = bytes <= kBlockSizeMin ? kBlockSizeMin : LatticeUp(static_cast<uint32_t>(bytes));
    Control* control = ToControl(tlsf);
    BlockHeader* block = FromPtr(ptr);
    const uint32_t word = block->size;
    // A free predecessor would absorb the block and the allocation would start there; a set
    // free bit is no used block at all.
    if ((word & kFlagBits) != 0)
        return false;
    const uint32_t blockSize = word;
    BlockHeader* next = BlockAfter(block, blockSize);
    const uint32_t nextWord = next->size;

    uint32_t merged;
    uint32_t emptiedFl = kFlIndexCount; // the list the free would leave empty, if any
    uint32_t emptiedSl = 0;
    if (nextWord & kFreeBit)
    {
        // The free merges the successor in; the split hands back exactly the successor only
        // when the block is the request's size, and puts it at the head of its list, where it
        // must have been.
        if (blockSize != size || next->prevFree != kNullOffset)
            return false;
        const uint32_t nextSize = nextWord & ~kFlagBits;
        merged = blockSize + nextSize + kBlockOverhead;
        if (next->nextFree == kNullOffset)
            MappingInsert(nextSize, &emptiedFl, &emptiedSl);
    }
    else
    {
        // Listed on its own, it comes back whole only when too small to split.
        if (blockSize < size || blockSize >= size + sizeof(BlockHeader))
            return false;
        merged = blockSize;
    }

    // The search has to land on the merged block's list, where it would be the head: that
    // list lies at or above the search's start and every list in between is empty.
    uint32_t fl, sl, searchFl, searchSl;
    MappingInsert(merged, &fl, &sl);
    if (!MappingSearch(size, &searchFl, &searchSl))
        return false;
    if (searchFl > fl || (searchFl == fl && searchSl > sl))
        return false;
    auto listsOf = [control, emptiedFl, emptiedSl](uint32_t f) {
        const uint32_t map = control->slBitmap[f];
        return f == emptiedFl ? map & ~(1u << emptiedSl) : map;
    };
    const uint32_t belowMerged = (1u << sl) - 1;
    const uint32_t fromSearch = ~0u << searchSl;
    if (searchFl == fl)
        return (listsOf(fl) & fromSearch & belowMerged) == 0;
    if ((listsOf(searchFl) & fromSearch) != 0 || (listsOf(fl) & belowMerged) != 0)
        return false;
    uint32_t between = control->flBitmap & (~0u << (searchFl + 1)) & ((1u << fl) - 1);
    if (emptiedFl < kFlIndexCount && listsOf(emptiedFl) == 0)
        between &= ~(1u << emptiedFl);
    return between == 0;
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
