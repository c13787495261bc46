#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/LiveBlockTable.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/VireoDefaultAllocator.h"
#include "Runtime/Memory/tlsf.h"

namespace
{
    uint32_t Load32(const void* at) { uint32_t v; std::memcpy(&v, at, 4); return v; }
    uint16_t Load16(const void* at) { uint16_t v; std::memcpy(&v, at, 2); return v; }
    const unsigned char* Bytes(const void* p) { return static_cast<const unsigned char*>(p); }

    // One spare table of each of the four levels plus a short region list.
    const size_t kSpareTableBound = 1040 + 1040 + 264 + 68 + 4 * 16;

    // Checks the header and guard of a heap block against the layout the heaps promise.
    void ExpectHeapBlock(const void* p, size_t size, size_t align, int allocatorIdentifier)
    {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
        const unsigned char* b = Bytes(p);
        uint32_t sizeWord = Load32(b - 8);
        EXPECT_EQ(sizeWord >> 1, size);
        if (sizeWord & 1)
        {
            uint32_t padding = Load32(b - 12);
            ASSERT_GE(padding, 4u);
            ASSERT_LT(padding, align);
            for (uint32_t i = 0; i < padding - 4; ++i)
                EXPECT_EQ(b[-8 - int(padding) + int(i)], 0xAA) << i;
        }
        EXPECT_EQ(Load16(b - 4), uint16_t(allocatorIdentifier & 0xFFFF));
        EXPECT_EQ(Load16(b - 2), uint16_t(0xDFA0 | __builtin_ctzl(align)));
        EXPECT_EQ(Load32(b + size), 0xFDFDFDFDu);
    }
}

TEST(VireoDefaultAllocator, BlockHasEightBytesOfPaddingFillerAndGuardRightAfterTheData)
{
    VireoDefaultAllocator a("test");
    for (size_t size : {size_t(0), size_t(1), size_t(5), size_t(16), size_t(1001)})
    {
        void* p = a.Allocate(size, 16);
        ASSERT_NE(p, nullptr);
        const unsigned char* b = Bytes(p);
        // The raw block is 16-aligned, so R + 8 needs 8 bytes to the next multiple of 16.
        EXPECT_EQ(Load32(b - 12), 8u);
        EXPECT_EQ(Load32(b - 8), uint32_t(size * 2 + 1));
        EXPECT_EQ(b[-16], 0xAA);
        EXPECT_EQ(b[-13], 0xAA);
        ExpectHeapBlock(p, size, 16, a.GetAllocatorIdentifier());
        EXPECT_EQ(a.GetPtrSize(p), size);
        EXPECT_EQ(a.GetAllocationHeader(p), p);
        a.Deallocate(p);
    }
    void* p = a.Allocate(100, 256);
    ExpectHeapBlock(p, 100, 256, a.GetAllocatorIdentifier());
    a.Deallocate(p);
}

TEST(VireoDefaultAllocator, StatisticsCountRequestAndOverhead)
{
    VireoDefaultAllocator a("test");
    void* p = a.Allocate(100, 16);
    void* q = a.Allocate(50, 32);
    EXPECT_EQ(a.GetAllocatedMemorySize(), 150u);
    EXPECT_EQ(a.GetReservedSizeTotal(), 100u + 27u + 50u + 43u);
    EXPECT_EQ(a.GetNumberOfAllocations(), 2u);
    // Overhead includes the live-block tables.
    EXPECT_GT(a.GetAllocatorSizeTotalUsed(), 150u + 27u + 43u);
    a.Deallocate(p);
    EXPECT_EQ(a.GetPeakAllocatedMemorySize(), 150u);
    a.Deallocate(q);
    EXPECT_EQ(a.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(a.GetReservedSizeTotal(), 0u);
    // Emptied tables are released; one of each kind and the region list may stay.
    EXPECT_EQ(a.GetAllocatorSizeTotalUsed(), a.GetOverheadSize());
    EXPECT_LE(a.GetOverheadSize(), kSpareTableBound);
}

// Freed small blocks may serve the next request of a similar size: whatever block a request
// gets, it must hold the request's header, data and guard, the statistics must count the
// request alone.
TEST(VireoDefaultAllocator, ReusedBlocksHoldEveryRequestAndCountExactly)
{
    VireoDefaultAllocator a("test");
    std::mt19937 rng(77u);
    // The system block under p: the low-level layer's 16-byte prefix sits before the raw block.
    auto systemBlock = [](void* p) {
        const char* c = static_cast<const char*>(p);
        const size_t padding = (Load32(c - 8) & 1) ? Load32(c - 12) : 0;
        return const_cast<char*>(c) - 8 - padding - 16;
    };
    std::vector<std::pair<void*, size_t>> live;
    size_t requested = 0;
    size_t reserved = 0;
    for (int step = 0; step < 4000; ++step)
    {
        if (live.empty() || rng() % 2 == 0)
        {
            const size_t size = rng() % 520;
            const size_t align = rng() % 4 == 0 ? 32 : 16;
            void* p = a.Allocate(size, int(align));
            ASSERT_NE(p, nullptr);
            ASSERT_GE(malloc_usable_size(systemBlock(p)), 16 + size + align + 11) << "size " << size;
            std::memset(p, 0x5C, size);
            ExpectHeapBlock(p, size, align, a.GetAllocatorIdentifier());
            live.push_back({p, size});
            requested += size;
            reserved += size + align + 11;
        }
        else
        {
            const size_t i = rng() % live.size();
            const size_t align = size_t(1) << (Load16(static_cast<char*>(live[i].first) - 2) & 0xF);
            requested -= live[i].second;
            reserved -= live[i].second + align + 11;
            a.Deallocate(live[i].first);
            live[i] = live.back();
            live.pop_back();
        }
        ASSERT_EQ(a.GetAllocatedMemorySize(), requested);
        ASSERT_EQ(a.GetReservedSizeTotal(), reserved);
        ASSERT_EQ(a.GetNumberOfAllocations(), live.size());
    }
    for (auto& block : live)
        a.Deallocate(block.first);
}

TEST(VireoDefaultAllocator, OwnsOnlyItsOwnBlocks)
{
    VireoDefaultAllocator a("a");
    VireoDefaultAllocator b("b");
    void* pa = a.Allocate(64, 16);
    void* pb = b.Allocate(64, 16);
    void* foreign = std::malloc(64);
    EXPECT_TRUE(a.Contains(pa));
    EXPECT_FALSE(a.Contains(pb));
    EXPECT_FALSE(b.Contains(pa));
    EXPECT_FALSE(a.Contains(foreign));
    EXPECT_FALSE(a.Contains(static_cast<char*>(pa) + 16)) << "an interior pointer is not a block";
    a.Deallocate(pa);
    EXPECT_FALSE(a.Contains(pa));
    b.Deallocate(pb);
    std::free(foreign);
}

// The memory manager frees a block of the label's allocator through DeallocateIfOwned: a
// block of another allocator is left alone, its own is freed once.
TEST(VireoDefaultAllocator, DeallocateIfOwnedFreesOnlyItsOwnBlocks)
{
    VireoDefaultAllocator a("a");
    VireoDefaultAllocator b("b");
    void* pa = a.Allocate(64, 16);
    void* pb = b.Allocate(48, 16);
    EXPECT_FALSE(a.DeallocateIfOwned(pb));
    EXPECT_TRUE(b.Contains(pb));
    EXPECT_EQ(b.GetAllocatedMemorySize(), 48u);
    EXPECT_TRUE(a.DeallocateIfOwned(pa));
    EXPECT_FALSE(a.Contains(pa));
    EXPECT_EQ(a.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(a.GetReservedSizeTotal(), 0u);
    EXPECT_FALSE(a.DeallocateIfOwned(pa)) << "a freed block is no longer owned";
    EXPECT_TRUE(b.DeallocateIfOwned(pb));
    EXPECT_EQ(b.GetNumberOfAllocations(), 0u);
}

TEST(VireoDefaultAllocator, ReallocateKeepsDataAndRejectsSizesTheHeaderCannotHold)
{
    VireoDefaultAllocator a("test");
    char* p = static_cast<char*>(a.Allocate(10, 16));
    std::memcpy(p, "0123456789", 10);
    char* q = static_cast<char*>(a.Reallocate(p, 100000, 16));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "0123456789", 10), 0);
    ExpectHeapBlock(q, 100000, 16, a.GetAllocatorIdentifier());
    EXPECT_TRUE(a.Contains(q));
    char* r = static_cast<char*>(a.Reallocate(q, 4, 64));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::memcmp(r, "0123", 4), 0);
    ExpectHeapBlock(r, 4, 64, a.GetAllocatorIdentifier());

    EXPECT_EQ(a.Allocate(size_t(1) << 31, 16), nullptr);
    EXPECT_EQ(a.Allocate(SIZE_MAX, 16), nullptr);
    EXPECT_EQ(a.Reallocate(r, size_t(1) << 31, 16), nullptr);
    EXPECT_TRUE(a.Contains(r)) << "a failed reallocation leaves the old block alive";
    a.Deallocate(r);
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
}

TEST(VireoDefaultAllocator, CorruptedGuardIsReportedAndTheBlockStillFreed)
{
    VireoDefaultAllocator a("ALLOC_TEST");
    char* p = static_cast<char*>(a.Allocate(5, 16));
    p[5] = 0; // one byte past the end
    testing::internal::CaptureStdout();
    a.Deallocate(p);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Memory corruption: the guard bytes after the 5B block at"), std::string::npos) << out;
    EXPECT_NE(out.find("(ALLOC_TEST)"), std::string::npos) << out;
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);

    char* q = static_cast<char*>(a.Allocate(8, 16));
    uint16_t mark = Load16(q - 2);
    std::memset(q - 2, 0, 2); // underrun into the header
    testing::internal::CaptureStdout();
    a.Deallocate(q);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("the header of the block at"), std::string::npos) << out;
    EXPECT_EQ(a.GetNumberOfAllocations(), 1u) << "a block whose header is gone is not freed";
    std::memcpy(q - 2, &mark, 2);
    a.Deallocate(q);
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
}

TEST(VireoDefaultAllocator, ConcurrentAllocationsStayConsistent)
{
    VireoDefaultAllocator a("test");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&a] {
            std::vector<void*> blocks;
            for (int i = 0; i < 2000; ++i)
            {
                blocks.push_back(a.Allocate(size_t(16 + i % 200), 16));
                if (i % 3 == 0)
                {
                    a.Deallocate(blocks.back());
                    blocks.pop_back();
                }
            }
            for (void* p : blocks)
            {
                EXPECT_TRUE(a.Contains(p));
                a.Deallocate(p);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(a.GetAllocatedMemorySize(), 0u);
}

// The heaps hold their lock while the C library looks for a fresh block: a refusal must
// release it and record nothing. Address space is capped for the moment so that the C library
// refuses; a sanitizer's own heap would abort instead of answering null.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VIREO_TEST_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VIREO_TEST_SANITIZED_HEAP 1
#endif
#ifndef VIREO_TEST_SANITIZED_HEAP
TEST(DefaultHeaps, ASystemRefusalLeavesTheHeapUsableAndUncounted)
{
    VireoDefaultAllocator heap("ALLOC_TEST");
    IphoneNewLabelAllocator newDelete("IOS new_delete");
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit capped = saved;
    // What the process maps now plus 256 MiB: a 1 GiB request cannot be met.
    size_t mapped = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof(line), status))
            if (std::sscanf(line, "VmSize: %zu kB", &mapped) == 1)
                break;
        std::fclose(status);
    }
    ASSERT_GT(mapped, 0u);
    capped.rlim_cur = rlim_t(mapped) * 1024 + (rlim_t(256) << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    void* refused = heap.Allocate(size_t(1) << 30, 16);
    void* refusedNew = newDelete.Allocate(size_t(1) << 30, 16);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(refusedNew, nullptr);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);

    void* p = heap.Allocate(40, 16);
    void* q = newDelete.Allocate(40, 16);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(heap.Contains(p));
    EXPECT_TRUE(newDelete.Contains(q));
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 40u);
    heap.Deallocate(p);
    newDelete.Deallocate(q);
}
#endif

// The 32-bit bitmap keyed blocks by address bits 4-31 only; on x86-64 addresses 4 GiB
// apart must not alias.
TEST(LiveBlockTable, AddressesDifferingAboveBit31DoNotAlias)
{
    LiveBlockTable table;
    const void* a = reinterpret_cast<const void*>(uintptr_t(0x00007f1234567890));
    const void* b = reinterpret_cast<const void*>(uintptr_t(0x00007f1334567890)); // + 4 GiB
    const void* c = reinterpret_cast<const void*>(uintptr_t(0x0000551234567890));
    const void* d = reinterpret_cast<const void*>(uintptr_t(0xffff801234567890));
    ASSERT_TRUE(table.Insert(a));
    EXPECT_TRUE(table.Contains(a));
    for (const void* other : {b, c, d})
        EXPECT_FALSE(table.Contains(other));
    ASSERT_TRUE(table.Insert(b));
    ASSERT_TRUE(table.Insert(d));
    table.Erase(a);
    EXPECT_FALSE(table.Contains(a));
    EXPECT_TRUE(table.Contains(b));
    EXPECT_TRUE(table.Contains(d));
    EXPECT_FALSE(table.Contains(reinterpret_cast<const char*>(b) + 8));
    table.Erase(c); // not present: nothing happens
    table.Erase(b);
    table.Erase(d);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_LE(table.GetTableBytes(), kSpareTableBound);
}

TEST(LiveBlockTable, TablesAreReleasedWhenTheirLastBlockGoes)
{
    LiveBlockTable table;
    std::vector<const void*> blocks;
    for (uintptr_t i = 0; i < 600; ++i)
        blocks.push_back(reinterpret_cast<const void*>(uintptr_t(0x7f0000000000) + i * 16 + (i % 7) * (uintptr_t(1) << 20)));
    for (const void* p : blocks)
        ASSERT_TRUE(table.Insert(p));
    ASSERT_TRUE(table.Insert(blocks[3])); // inserting twice counts once
    EXPECT_EQ(table.GetCount(), blocks.size());
    for (const void* p : blocks)
        EXPECT_TRUE(table.Contains(p));
    const size_t full = table.GetTableBytes();
    for (const void* p : blocks)
        table.Erase(p);
    EXPECT_EQ(table.GetCount(), 0u);
    for (const void* p : blocks)
        EXPECT_FALSE(table.Contains(p));
    const size_t emptied = table.GetTableBytes();
    EXPECT_LE(emptied, kSpareTableBound);
    EXPECT_LT(emptied, full);
    for (const void* p : blocks)
        ASSERT_TRUE(table.Insert(p));
    EXPECT_EQ(table.GetTableBytes(), full);
    for (const void* p : blocks)
        table.Erase(p);
    EXPECT_EQ(table.GetTableBytes(), emptied) << "nothing accumulates";
}

// A block freed and allocated again alone in its 8 KiB keeps its emptied leaf in place of the
// spare leaf: the bytes held must be what moving the leaf to the spare slot would give, and
// the leaf must be given up properly when another leaf needs the spare or its parent goes.
TEST(LiveBlockTable, EmptiedLeafLeftInPlaceCountsAsTheSpare)
{
    LiveBlockTable table;
    const uintptr_t base = uintptr_t(0x7f0000000000);
    const void* anchor = reinterpret_cast<const void*>(base);
    const void* lone = reinterpret_cast<const void*>(base + 0x2000);  // the next leaf, same parent
    const void* other = reinterpret_cast<const void*>(base + 0x4000); // a third leaf
    ASSERT_TRUE(table.Insert(anchor));
    ASSERT_TRUE(table.Insert(lone));
    const size_t twoLeaves = table.GetTableBytes();
    for (int i = 0; i < 3; ++i)
    {
        table.Erase(lone);
        EXPECT_FALSE(table.Contains(lone));
        EXPECT_EQ(table.GetTableBytes(), twoLeaves) << "the emptied leaf is the spare";
        ASSERT_TRUE(table.Insert(lone));
        EXPECT_TRUE(table.Contains(lone));
        EXPECT_EQ(table.GetTableBytes(), twoLeaves);
    }
    table.Erase(lone);
    ASSERT_TRUE(table.Insert(other)); // takes the spare leaf away from its old place
    EXPECT_EQ(table.GetTableBytes(), twoLeaves);
    EXPECT_FALSE(table.Contains(lone));
    EXPECT_TRUE(table.Contains(other));
    ASSERT_TRUE(table.Insert(lone)); // needs a leaf of its own again
    EXPECT_GT(table.GetTableBytes(), twoLeaves);
    EXPECT_TRUE(table.Contains(lone));
    table.Erase(other);
    table.Erase(lone); // the spare role is taken: this leaf goes for good
    EXPECT_EQ(table.GetTableBytes(), twoLeaves);
    table.Erase(anchor); // the parent empties: the leaf in place becomes the spare proper
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_LE(table.GetTableBytes(), kSpareTableBound);
    const size_t emptied = table.GetTableBytes();
    for (const void* p : {anchor, lone, other})
        EXPECT_FALSE(table.Contains(p));
    ASSERT_TRUE(table.Insert(lone));
    ASSERT_TRUE(table.Insert(anchor));
    EXPECT_EQ(table.GetTableBytes(), twoLeaves);
    table.Erase(anchor);
    table.Erase(lone);
    EXPECT_EQ(table.GetTableBytes(), emptied) << "nothing accumulates";

    // The parent of a leaf left in place is freed for good (a spare parent exists already):
    // the leaf must leave it first and become the spare leaf.
    const void* far = reinterpret_cast<const void*>(base + (uintptr_t(1) << 18)); // another parent
    ASSERT_TRUE(table.Insert(anchor));
    ASSERT_TRUE(table.Insert(far));
    table.Erase(far); // its parent becomes the spare parent
    ASSERT_TRUE(table.Insert(lone));
    table.Erase(lone); // left in place
    table.Erase(anchor);
    EXPECT_LE(table.GetTableBytes(), kSpareTableBound);
    ASSERT_TRUE(table.Insert(lone));
    ASSERT_TRUE(table.Insert(far));
    EXPECT_TRUE(table.Contains(lone));
    EXPECT_TRUE(table.Contains(far));
    EXPECT_FALSE(table.Contains(anchor));
    table.Erase(lone);
    table.Erase(far);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_LE(table.GetTableBytes(), kSpareTableBound);
}

TEST(LiveBlockTable, RandomInsertsAndErasesMatchASet)
{
    LiveBlockTable table;
    std::set<uintptr_t> live;
    std::mt19937 rng(4242u);
    // Few blocks in few leaves under few parents, filled and drained in turns, so that leaves
    // and their parents empty and fill again all the time.
    auto address = [&rng]() {
        return uintptr_t(0x7f0000000000) + (rng() % 3) * (uintptr_t(1) << 18) + (rng() % 4) * 0x2000 + (rng() % 3) * 16;
    };
    for (int step = 0; step < 20000; ++step)
    {
        const uintptr_t a = address();
        const void* p = reinterpret_cast<const void*>(a);
        const bool filling = (step / 300) % 2 == 0;
        if (rng() % 10 < (filling ? 7u : 2u))
        {
            ASSERT_TRUE(table.Insert(p));
            live.insert(a);
        }
        else
        {
            table.Erase(p);
            live.erase(a);
        }
        ASSERT_EQ(table.Contains(p), live.count(a) != 0) << step;
        ASSERT_EQ(table.GetCount(), live.size()) << step;
        if (step % 500 == 0)
            for (int i = 0; i < 50; ++i)
            {
                const uintptr_t q = address();
                ASSERT_EQ(table.Contains(reinterpret_cast<const void*>(q)), live.count(q) != 0) << step;
            }
    }
    for (uintptr_t a : live)
        table.Erase(reinterpret_cast<const void*>(a));
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_LE(table.GetTableBytes(), kSpareTableBound);
}

namespace
{
    // The table as described: a table is made when its first block comes and released when its
    // last goes, bottom up, into the one spare slot of its kind (or freed when that is taken);
    // a new table takes the spare first. 64-bit sizes: 128 pointers and a count for the root
    // and the second level, 32 for the third, 16 words and a count for a leaf; 16 bytes per
    // region entry, the list growing 4, 8, 16...
    struct TableModel
    {
        static constexpr size_t kBytes[4] = {68, 264, 1032, 1032}; // leaf, level 3, level 2, root
        static constexpr int kShift[4] = {13, 18, 25, 32};
        std::set<uintptr_t> live;
        std::map<uintptr_t, int> counts[4];
        bool spare[4] = {false, false, false, false};
        size_t bytes = 0;
        size_t regions = 0;
        size_t capacity = 0;

        void Insert(uintptr_t a)
        {
            if (!live.insert(a).second)
                return;
            for (int kind = 3; kind >= 0; --kind)
            {
                if (counts[kind][a >> kShift[kind]]++ != 0)
                    continue;
                if (kind == 3 && ++regions > capacity)
                {
                    size_t grown = capacity ? capacity * 2 : 4;
                    bytes += (grown - capacity) * 16;
                    capacity = grown;
                }
                if (spare[kind])
                    spare[kind] = false;
                else
                    bytes += kBytes[kind];
            }
        }
        void Erase(uintptr_t a)
        {
            if (!live.erase(a))
                return;
            for (int kind = 0; kind < 4; ++kind)
            {
                if (--counts[kind][a >> kShift[kind]] != 0)
                    continue;
                if (kind == 3)
                    --regions;
                if (!spare[kind])
                    spare[kind] = true;
                else
                    bytes -= kBytes[kind];
            }
        }
    };
    constexpr size_t TableModel::kBytes[4];
    constexpr int TableModel::kShift[4];
}

// Whatever the table keeps in place to spare itself work, the bytes it holds must be those of
// the table as described, after every step: blocks alone in their leaf, third level, second
// level and region come and go, the spare slots taken and given back in every order.
TEST(LiveBlockTable, TableBytesAreThoseOfReleasingIntoTheSpareSlotsAtOnce)
{
    LiveBlockTable table;
    TableModel model;
    std::mt19937 rng(9001u);
    auto address = [&rng]() {
        return uintptr_t(0x7f0000000000) + (rng() % 2) * (uintptr_t(1) << 32) + (rng() % 2) * (uintptr_t(1) << 25) +
               (rng() % 2) * (uintptr_t(1) << 18) + (rng() % 2) * 0x2000 + (rng() % 2) * 16;
    };
    for (int step = 0; step < 40000; ++step)
    {
        const uintptr_t a = address();
        const void* p = reinterpret_cast<const void*>(a);
        // Mostly nearly empty, so that lone blocks and whole paths empty all the time.
        const bool insert = rng() % 100 < ((step / 2000) % 2 == 0 ? 35u : 60u);
        if (insert)
        {
            ASSERT_TRUE(table.Insert(p));
            model.Insert(a);
        }
        else
        {
            table.Erase(p);
            model.Erase(a);
        }
        ASSERT_EQ(table.GetTableBytes(), model.bytes) << "step " << step << (insert ? " insert " : " erase ") << std::hex << a;
        ASSERT_EQ(table.Contains(p), insert) << step;
        ASSERT_EQ(table.GetCount(), model.live.size()) << step;
    }
    for (uintptr_t a : std::vector<uintptr_t>(model.live.begin(), model.live.end()))
    {
        table.Erase(reinterpret_cast<const void*>(a));
        model.Erase(a);
        ASSERT_EQ(table.GetTableBytes(), model.bytes);
    }
}

// Freed blocks may serve later requests: each must still hold its request, remember its size,
// and be owned exactly while it is live.
TEST(IphoneNewLabelAllocator, ReusedBlocksHoldEveryRequest)
{
    IphoneNewLabelAllocator a("IOS new_delete");
    std::mt19937 rng(78u);
    std::vector<std::pair<void*, size_t>> live;
    std::vector<void*> freed;
    for (int step = 0; step < 4000; ++step)
    {
        if (live.empty() || rng() % 2 == 0)
        {
            const size_t size = rng() % 520;
            const int align = rng() % 4 == 0 ? 64 : 16;
            void* p = a.Allocate(size, align);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % uintptr_t(align), 0u);
            // In front of p: the raw malloc start and the size.
            void* raw;
            std::memcpy(&raw, static_cast<char*>(p) - 16, sizeof(raw));
            ASSERT_GE(malloc_usable_size(raw), size_t(static_cast<char*>(p) - static_cast<char*>(raw)) + size) << "size " << size;
            std::memset(p, 0x3C, size);
            EXPECT_EQ(a.GetPtrSize(p), size);
            EXPECT_TRUE(a.Contains(p));
            live.push_back({p, size});
            freed.erase(std::remove(freed.begin(), freed.end(), p), freed.end());
        }
        else
        {
            const size_t i = rng() % live.size();
            ASSERT_TRUE(a.DeallocateIfOwned(live[i].first));
            freed.push_back(live[i].first);
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (void* p : freed)
        EXPECT_FALSE(a.Contains(p));
    for (auto& block : live)
        a.Deallocate(block.first);
}

TEST(IphoneNewLabelAllocator, OwnershipComesFromItsOwnRecordNotFromTheCLibrary)
{
    IphoneNewLabelAllocator a("IOS new_delete");
    void* foreign = std::malloc(40);
    void* p = a.Allocate(40, 16);
    EXPECT_TRUE(a.Contains(p));
    EXPECT_FALSE(a.Contains(foreign));
    EXPECT_EQ(a.GetPtrSize(p), 40u);
    EXPECT_EQ(a.GetAllocatedMemorySize(), 0u) << "keeps no statistics";
    a.Deallocate(p);
    EXPECT_FALSE(a.Contains(p));
    std::free(foreign);
}

TEST(IphoneNewLabelAllocator, HonoursLargeAlignmentsAndKeepsDataOnReallocate)
{
    IphoneNewLabelAllocator a("IOS new_delete");
    for (int align : {16, 64, 4096})
    {
        char* p = static_cast<char*>(a.Allocate(24, align));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
        std::memcpy(p, "abcdefghijklmnopqrstuvw", 24);
        char* q = static_cast<char*>(a.Reallocate(p, 5000, align));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % align, 0u);
        EXPECT_STREQ(q, "abcdefghijklmnopqrstuvw");
        EXPECT_EQ(a.GetPtrSize(q), 5000u);
        EXPECT_TRUE(a.Contains(q));
        a.Deallocate(q);
    }
    EXPECT_EQ(a.Allocate(SIZE_MAX - 8, 16), nullptr);
}

class DynamicHeapAllocatorTest : public testing::Test
{
protected:
    DynamicHeapAllocatorTest() : heap(1048576, 0, true, "ALLOC_FALLBACK") {}
    DynamicHeapAllocator heap;
};

TEST_F(DynamicHeapAllocatorTest, BlocksCarryHeaderAndGuard)
{
    for (size_t size : {size_t(1), size_t(7), size_t(64), size_t(3000)})
    {
        for (int align : {16, 64})
        {
            void* p = heap.Allocate(size, align);
            ASSERT_NE(p, nullptr);
            ExpectHeapBlock(p, size, size_t(align), heap.GetAllocatorIdentifier());
            EXPECT_TRUE(heap.Contains(p));
            EXPECT_EQ(heap.GetPtrSize(p), size);
            heap.Deallocate(p);
        }
    }
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST_F(DynamicHeapAllocatorTest, LargeRequestsBypassPoolsAndPoolsComeAndGoWithTheirBlocks)
{
    void* large = heap.Allocate(300000, 16); // more than a quarter of a pool
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1u);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 300000u);

    void* pooled = heap.Allocate(100000, 16);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 300000u + 1048576u);
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_TRUE(heap.Contains(pooled));

    heap.Deallocate(pooled);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 300000u);
    heap.Deallocate(large);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0u);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_FALSE(heap.Contains(pooled));
}

TEST_F(DynamicHeapAllocatorTest, FullPoolsLeadToNewOnesAndLeastRecentlyUsedAreSearched)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) // 40 x 100000 bytes need several 1 MiB pools
        blocks.push_back(heap.Allocate(100000, 16));
    size_t pools = heap.GetPoolCount();
    EXPECT_GE(pools, 4u);
    // Room in the oldest pool (two neighbours, so that the hole is found whatever the pool's
    // size classes round to).
    heap.Deallocate(blocks[0]);
    heap.Deallocate(blocks[1]);
    blocks[0] = heap.Allocate(100000, 16);
    blocks[1] = heap.Allocate(16, 16);
    EXPECT_EQ(heap.GetPoolCount(), pools);
    for (void* p : blocks)
    {
        EXPECT_TRUE(heap.Contains(p));
        heap.Deallocate(p);
    }
    EXPECT_EQ(heap.GetPoolCount(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, ReallocateKeepsDataInsideAPoolAndAcrossToLarge)
{
    char* p = static_cast<char*>(heap.Allocate(20, 16));
    std::memcpy(p, "twenty bytes of data", 20);
    void* neighbour = heap.Allocate(20, 16);
    char* q = static_cast<char*>(heap.Reallocate(p, 2000, 16));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "twenty bytes of data", 20), 0);
    ExpectHeapBlock(q, 2000, 16, heap.GetAllocatorIdentifier());
    char* r = static_cast<char*>(heap.Reallocate(q, 2000000, 16)); // more than a pool holds
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::memcmp(r, "twenty bytes of data", 20), 0);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 2000020u);
    heap.Deallocate(r);
    heap.Deallocate(neighbour);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST_F(DynamicHeapAllocatorTest, UnknownBlockIsReportedAndCorruptedGuardDetected)
{
    alignas(16) unsigned char outside[128];
    void* fake = AllocationHeader::Write(outside, 20, 16, 99);
    testing::internal::CaptureStdout();
    heap.Deallocate(fake);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Could not find reallocpointer in LargeAllocationlist"), std::string::npos) << out;
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);

    char* p = static_cast<char*>(heap.Allocate(30, 16));
    p[31] = 'x';
    testing::internal::CaptureStdout();
    heap.Deallocate(p);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Memory corruption: the guard bytes after the 30B block at"), std::string::npos) << out;
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, HistogramsCountFreeAndUsedBlocksByLog2)
{
    void* p = heap.Allocate(100, 16); // a block of about 128 bytes
    uint32_t freeCounts[32];
    heap.GetFreeBlockHistogram(freeCounts, 32);
    uint32_t used[32] = {};
    heap.GetUsedBlockHistogram(used, 32);
    EXPECT_EQ(used[7], 1u);
    uint32_t totalFree = 0;
    for (uint32_t c : freeCounts)
        totalFree += c;
    EXPECT_EQ(totalFree, 1u);
    EXPECT_EQ(freeCounts[19], 1u) << "the rest of the 1 MiB pool";
    uint32_t few[4];
    heap.GetFreeBlockHistogram(few, 4);
    EXPECT_EQ(few[3], 1u) << "the last bucket takes every larger block";
    heap.Deallocate(p);
}

// A freed block must serve the next request of the same size: the heap's rounding of the
// request and TLSF's own rounding have to agree, or same-size churn never reuses a hole.
TEST_F(DynamicHeapAllocatorTest, FreedBlockServesTheNextRequestOfTheSameSize)
{
    void* first = heap.Allocate(64, 16); // keeps the pool alive
    for (size_t size : {size_t(16), size_t(100), size_t(229), size_t(256), size_t(300), size_t(1000), size_t(5000)})
    {
        void* p = heap.Allocate(size, 16);
        void* fence = heap.Allocate(16, 16); // keeps p from merging into the free rest of the pool
        heap.Deallocate(p);
        void* again = heap.Allocate(size, 16);
        EXPECT_EQ(again, p) << size;
        heap.Deallocate(again);
        heap.Deallocate(fence);
    }
    heap.Deallocate(first);
}

// Same-size churn over a pool that is most of the way full: every freed block has to come back
// for the next request of its size, or the holes pile up and a second pool appears.
TEST(DynamicHeapAllocatorChurn, LongAllocFreeCyclesKeepPoolsAndReservedBytesFlat)
{
    struct Case
    {
        const char* name;
        size_t minSize;
        size_t maxSize;
        int live;
    };
    const Case cases[] = {
        {"one size", 256, 256, 200},
        {"one larger size", 1000, 1000, 45},
        {"mixed 16..256", 16, 256, 360},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DynamicHeapAllocator heap(65536, 0, false, "ALLOC_CHURN");
        uint32_t seed = 7;
        auto next = [&seed]() { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
        std::vector<void*> blocks(size_t(c.live));
        std::vector<size_t> sizes(size_t(c.live));
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            sizes[i] = c.minSize + next() % (c.maxSize - c.minSize + 1);
            blocks[i] = heap.Allocate(sizes[i], 16);
        }
        ASSERT_EQ(heap.GetPoolCount(), 1u);
        const size_t reserved = heap.GetReservedSizeTotal();
        // Each step frees a scattered block and asks for one of the same size again.
        for (int step = 0; step < 50000; ++step)
        {
            const size_t i = next() % blocks.size();
            heap.Deallocate(blocks[i]);
            blocks[i] = heap.Allocate(sizes[i], 16);
            ASSERT_NE(blocks[i], nullptr);
            if (step % 1000 == 0)
            {
                ASSERT_EQ(heap.GetPoolCount(), 1u) << "step " << step;
                ASSERT_EQ(heap.GetReservedSizeTotal(), reserved) << "step " << step;
            }
        }
        EXPECT_EQ(heap.GetPoolCount(), 1u);
        EXPECT_EQ(heap.GetReservedSizeTotal(), reserved);
        EXPECT_EQ(heap.GetLargeAllocationCount(), 0u);
        EXPECT_TRUE(heap.CheckIntegrity());
        for (void* p : blocks)
            heap.Deallocate(p);
        EXPECT_EQ(heap.GetPoolCount(), 0u);
        EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    }
}

namespace
{
    // The raw bytes the heap asks of TLSF for a request at alignment 16: size + 16 + 11,
    // raised from 33 on to the next multiple of 2^(floor(log2) - 5).
    size_t PooledTotal(size_t size)
    {
        size_t total = size + 16 + 11;
        if (total >= 33)
        {
            const size_t unit = size_t(1) << (63 - __builtin_clzl(total) - 5);
            total = (total + unit - 1) / unit * unit;
        }
        return total;
    }

    void CountFreeBlock(void*, size_t size, int used, void* user)
    {
        if (!used)
            ++static_cast<uint32_t*>(user)[std::min(63 - __builtin_clzl(size), 31)];
    }
}

// The heap holds the last freed block back from TLSF and may hand it out again. Fed the same
// requests, a plain TLSF over a pool of the same size must place every block at the same
// offset and show the same free blocks, so nothing of the holding back can be seen.
TEST(DynamicHeapAllocatorHeldBackFree, PoolLooksLikeAPlainTlsfFedTheSameRequests)
{
    const size_t kPool = 65536;
    DynamicHeapAllocator heap(kPool, 0, false, "ALLOC_TEST");
    struct alignas(16) Chunk { unsigned char bytes[16]; };
    std::vector<Chunk> memory(kPool / 16);
    tlsf_t plain = tlsf_create(memory.data(), kPool);
    ASSERT_NE(plain, nullptr);

    // The plain pool's raw block for a request; the heap's block starts where the header
    // would put it.
    auto plainBlock = [&](size_t size) { return static_cast<char*>(tlsf_malloc(plain, PooledTotal(size))); };
    auto payload = [](char* raw) { return raw + 8 + AllocationHeader::Padding(raw, 16); };
    char* anchor = static_cast<char*>(heap.Allocate(40, 16)); // keeps the pool for the whole run
    char* plainAnchor = plainBlock(40);
    ASSERT_NE(plainAnchor, nullptr);
    plainAnchor = payload(plainAnchor);

    struct Live { char* p; char* plainRaw; size_t size; };
    std::vector<Live> live;
    size_t liveBytes = 40;
    uint32_t seed = 99;
    auto next = [&seed]() { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    auto allocate = [&](size_t size) {
        char* p = static_cast<char*>(heap.Allocate(size, 16));
        char* q = plainBlock(size);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(p - anchor, payload(q) - plainAnchor) << size;
        ExpectHeapBlock(p, size, 16, heap.GetAllocatorIdentifier());
        live.push_back({p, q, size});
        liveBytes += size;
    };
    auto release = [&](size_t index) {
        heap.Deallocate(live[index].p);
        tlsf_free(plain, live[index].plainRaw);
        liveBytes -= live[index].size;
        live.erase(live.begin() + std::ptrdiff_t(index));
    };

    for (int step = 0; step < 4000; ++step)
    {
        const unsigned op = live.empty() ? 0 : next() % 4;
        if (op == 0 || (op == 1 && live.size() < 40))
            allocate(1 + next() % 300);
        else if (op == 1)
            release(next() % live.size());
        else
        {
            // Free and ask again: the same size (the reusable case) or a neighbouring one.
            const size_t index = next() % live.size();
            const size_t size = live[index].size + (op == 2 ? 0 : next() % 33);
            release(index);
            allocate(size);
        }
        if (HasFatalFailure())
            return;
        ASSERT_EQ(heap.GetAllocatedMemorySize(), liveBytes);
        ASSERT_EQ(heap.GetNumberOfAllocations(), live.size() + 1);
        if (step % 97 == 0)
        {
            uint32_t heapFree[32];
            heap.GetFreeBlockHistogram(heapFree, 32);
            uint32_t plainFree[32] = {};
            tlsf_walk_heap(plain, CountFreeBlock, plainFree);
            ASSERT_EQ(std::vector<uint32_t>(heapFree, heapFree + 32), std::vector<uint32_t>(plainFree, plainFree + 32)) << step;
            ASSERT_TRUE(heap.CheckIntegrity());
        }
    }
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    while (!live.empty())
        release(live.size() - 1);
    heap.Deallocate(anchor);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, FreeingTheLastFreedBlockAgainIsReportedAndNotDone)
{
    void* keep = heap.Allocate(64, 16);
    void* p = heap.Allocate(24, 16);
    heap.Deallocate(p);
    testing::internal::CaptureStdout();
    heap.Deallocate(p);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Memory corruption: the header of the block at"), std::string::npos) << out;
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 64u);
    EXPECT_TRUE(heap.CheckIntegrity());
    void* a = heap.Allocate(24, 16);
    void* b = heap.Allocate(24, 16);
    EXPECT_NE(a, b) << "the block went back to the pool only once";
    heap.Deallocate(a);
    heap.Deallocate(b);
    heap.Deallocate(keep);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
}

TEST(StackAllocator, OverflowAndOutOfOrderFrees)
{
    StackAllocator stack(65536, "ALLOC_TEMP_THREAD");
    EXPECT_EQ(stack.GetReservedSizeTotal(), 65536u);
    EXPECT_FALSE(stack.Contains(nullptr));
    void* first = stack.Allocate(40000, 16);
    void* second = stack.Allocate(30000, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(stack.Contains(first));
    EXPECT_TRUE(stack.Contains(second));
    BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    EXPECT_TRUE(overflow->Contains(static_cast<char*>(second) - StackAllocator::kHeaderSize))
        << "the second block overflows under TempOverflow";

    stack.Deallocate(first); // not the top: only marked
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 30000u);
    void* small = stack.Allocate(16, 16);
    EXPECT_NE(small, first) << "the marked space is not back yet";
    stack.Deallocate(small);
    stack.Deallocate(second); // releases both
    EXPECT_FALSE(overflow->Contains(static_cast<char*>(second) - StackAllocator::kHeaderSize));
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_FALSE(stack.Contains(first)) << "empty stack owns nothing";
    void* again = stack.Allocate(100, 16);
    EXPECT_EQ(again, first) << "the stack is empty again";
    stack.Deallocate(again);
}

TEST(StackAllocator, ReallocateInPlaceWhenTheTopStillFitsElseMove)
{
    StackAllocator stack(65536, "ALLOC_TEMP_THREAD");
    void* below = stack.Allocate(64, 16);
    char* top = static_cast<char*>(stack.Allocate(100, 16));
    std::memcpy(top, "stack", 6);
    EXPECT_EQ(stack.Reallocate(top, 20000, 16), top);
    EXPECT_EQ(stack.GetPtrSize(top), 20000u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 20064u);

    // Not the top and growing: copied into a new block, the old one released.
    char* moved = static_cast<char*>(stack.Reallocate(below, 128, 16));
    EXPECT_NE(moved, below);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 20128u);

    // Too big for what is left: the top moves into an overflow block with its data.
    char* grown = static_cast<char*>(stack.Reallocate(moved, 70000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemTempOverflow)->Contains(grown - StackAllocator::kHeaderSize));
    stack.Deallocate(grown);
    stack.Deallocate(top);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.Allocate(16, 16), below);
}

TEST(StackAllocator, OverflowBlocksAreResizedAndRelinked)
{
    StackAllocator stack(1024, "ALLOC_TEMP_THREAD");
    void* inBlock = stack.Allocate(100, 16);
    char* lower = static_cast<char*>(stack.Allocate(2000, 16));   // overflow
    void* upper = stack.Allocate(3000, 16);                        // overflow, above it
    std::memset(lower, 7, 2000);
    char* lower2 = static_cast<char*>(stack.Reallocate(lower, 50000, 64));
    ASSERT_NE(lower2, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lower2) % 64, 0u);
    EXPECT_EQ(lower2[0], 7);
    EXPECT_EQ(lower2[1999], 7);
    EXPECT_TRUE(stack.Contains(lower2));
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 100u + 50000u + 3000u);

    stack.Deallocate(upper); // pops to lower2 through the relinked chain
    EXPECT_TRUE(stack.Contains(lower2));
    stack.Deallocate(lower2);
    stack.Deallocate(inBlock);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0u);
}

TEST(TLSAllocator, ThreadWithoutStackIsNotReady)
{
    static TLSAllocator temp("ALLOC_TEMP_THREAD"); // indices are process-wide: keep one
    std::thread([] {
        EXPECT_FALSE(temp.IsThreadReady());
        EXPECT_EQ(temp.GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(temp.GetReservedSizeTotal(), 0u);
        EXPECT_FALSE(temp.Contains(&temp));

        TLSAllocator::EnsureThreadSlots();
        StackAllocator* stack = new StackAllocator(4096, "ALLOC_TEMP_THREAD");
        temp.ThreadInitialize(stack);
        temp.ThreadInitialize(nullptr); // keeps the stack it has
        EXPECT_TRUE(temp.IsThreadReady());
        void* p = temp.Allocate(100, 16);
        EXPECT_TRUE(stack->Contains(p));
        EXPECT_EQ(temp.GetAllocatedMemorySize(), 100u);
        temp.Deallocate(p);
        EXPECT_EQ(TLSAllocator::TakeThreadStack(temp.GetIndex()), stack);
        EXPECT_FALSE(temp.IsThreadReady());
        delete stack;
        TLSAllocator::ReleaseThreadSlotsIfEmpty();
    }).join();
}
