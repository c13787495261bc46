/*
 * Exercises the TLSF allocator through its public calls and compares the results with sizes worked
 * out by hand, with tlsf_check and with a walk over the heap's blocks. The first fixture owns the
 * pool memory, and the allocator keeps its control structure and blocks inside it. A second
 * fixture copies that memory, runs a real free and allocation on the copy and compares raw heap
 * words, which yields the answer tlsf_free_malloc_is_identity has to match. The expected numbers
 * depend on a fixed layout: 4-byte size words, a 3188-byte control structure and block sizes of
 * the form 8k + 4.
 */
#include "Runtime/Memory/tlsf.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Both bounds follow from the overhead of 3196 bytes, the control structure plus two size words:
// 3196 + 12 = 3208 for the smallest block, and 3196 + 2^30 = 1073745020 at the top.
const char* const kCreateMessage = "tlsf_create: Pool size must be between 3208 and 1073745020 bytes.\n";

// One block as the walk reports it; ptr is the payload address, not the header, and size excludes
// the size word.
struct WalkedBlock
{
    char* ptr;
    size_t size;
    int used;
};

// Callback for tlsf_walk_heap; user must be the vector that Walk passes in.
void CollectBlock(void* ptr, size_t size, int used, void* user)
{
    static_cast<std::vector<WalkedBlock>*>(user)->push_back({static_cast<char*>(ptr), size, used});
}

// The result is a snapshot: an allocation or free afterwards does not update it, so tests walk
// again after each change they want to see.
std::vector<WalkedBlock> Walk(tlsf_t tlsf)
{
    std::vector<WalkedBlock> blocks;
    tlsf_walk_heap(tlsf, CollectBlock, &blocks);
    return blocks;
}

// Owns 16-byte aligned memory, as the heap allocator hands it in.
class TlsfPool : public ::testing::Test
{
protected:
    // Each call reassigns m_Memory, so a test has one pool at a time and an earlier tlsf_t or
    // payload pointer is dead after the next Create.
    tlsf_t Create(size_t bytes, size_t offset = 0)
    {
        // The extra chunk covers the part lost in the division and keeps the vector non-empty for
        // 0 bytes. With 8192 bytes at offset 3 this gives 513 chunks, 8208 bytes, enough for the
        // 8195 needed.
        m_Memory.assign((bytes + offset) / 16 + 1, Chunk());
        return tlsf_create(reinterpret_cast<char*>(m_Memory.data()) + offset, bytes);
    }

    // The alignment of the element type is what gives the vector's storage its 16-byte aligned
    // start.
    struct alignas(16) Chunk
    {
        unsigned char bytes[16];
    };
    std::vector<Chunk> m_Memory;
};

// Contiguity: each payload starts one size word after the previous payload's end.
void ExpectContiguous(const std::vector<WalkedBlock>& blocks)
{
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i - 1].ptr + blocks[i - 1].size + tlsf_block_overhead(), blocks[i].ptr) << "block " << i;
}
} // namespace

TEST_F(TlsfPool, CreationBoundsAndMessage)
{
    struct Case
    {
        size_t bytes;
        bool created;
        size_t poolBlock; // payload of the single free block
    };
    // A pool of n bytes leaves n - 3196 for the block, rounded down to the form 8k + 4. For 3215
    // that is 19, which becomes 12; for 3216 it is 20, which already fits.
    const Case cases[] = {
        {0, false, 0},
        {3195, false, 0},
        {3207, false, 0},
        {3208, true, 12},
        {3211, true, 12},
        {3215, true, 12}, // rounded down to keep payloads 8-byte aligned
        {3216, true, 20},
        {65536, true, 65536 - 3196},
    };
    for (const Case& c : cases)
    {
        ::testing::internal::CaptureStdout();
        tlsf_t tlsf = Create(c.bytes);
        // The capture ends before the first ASSERT, since an early return would otherwise leave
        // stdout redirected for the tests that follow.
        const std::string output = ::testing::internal::GetCapturedStdout();
        SCOPED_TRACE(c.bytes);
        if (!c.created)
        {
            EXPECT_EQ(nullptr, tlsf);
            EXPECT_EQ(kCreateMessage, output);
            continue;
        }
        ASSERT_NE(nullptr, tlsf);
        EXPECT_EQ("", output);
        EXPECT_EQ(0, tlsf_check(tlsf));
        const std::vector<WalkedBlock> blocks = Walk(tlsf);
        ASSERT_EQ(1u, blocks.size());
        EXPECT_EQ(c.poolBlock, blocks[0].size);
        EXPECT_EQ(0, blocks[0].used);
        // The first payload lies 3188 + 4 = 3192 bytes into the pool, a multiple of 8, so no
        // padding is needed when the memory itself is aligned.
        EXPECT_EQ(reinterpret_cast<char*>(tlsf) + tlsf_size() + tlsf_block_overhead(), blocks[0].ptr);
        tlsf_destroy(tlsf);
    }
    EXPECT_EQ(3188u, tlsf_size());
    EXPECT_EQ(4u, tlsf_block_overhead());
}

TEST(TlsfLargePool, AcceptsTheLargestPoolAndMapsItsTopBlock)
{
    ::testing::internal::CaptureStdout();
    // Address 64 is not backed by memory the test owns, so the size has to be rejected before
    // anything is written to the pool.
    EXPECT_EQ(nullptr, tlsf_create(reinterpret_cast<void*>(uintptr_t(64)), 1073745024u));
    EXPECT_EQ(kCreateMessage, ::testing::internal::GetCapturedStdout());

    const size_t bytes = 1073745020u;
    // Private anonymous pages are backed only once touched, and the allocator writes just its
    // control structure and a few block headers, so the gigabyte is mostly address space.
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED)
        GTEST_SKIP() << "no address space for a full-size pool";
    tlsf_t tlsf = tlsf_create(mem, bytes);
    ASSERT_NE(nullptr, tlsf);
    EXPECT_EQ(0, tlsf_check(tlsf));
    std::vector<WalkedBlock> blocks = Walk(tlsf);
    ASSERT_EQ(1u, blocks.size());
    // 1073745020 - 3196 is exactly 2^30, and the largest 8k + 4 size not above it is 2^30 - 4.
    EXPECT_EQ((size_t(1) << 30) - 4, blocks[0].size);

    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, size_t(1) << 30));
    // 2^29 is rounded up to 2^29 + 4, so the split leaves a free block of 2^29 - 12 bytes behind
    // it, which the later free has to merge back.
    void* half = tlsf_malloc(tlsf, size_t(1) << 29);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(0, tlsf_check(tlsf));
    tlsf_free(tlsf, half);
    EXPECT_EQ(0, tlsf_check(tlsf));
    EXPECT_EQ(1u, Walk(tlsf).size());
    munmap(mem, bytes);
}

TEST_F(TlsfPool, UnalignedMemoryStillYieldsAlignedPayloads)
{
    // From an aligned start, 3 + 3188 + 4 = 3195 is no multiple of 8, so the payloads come out
    // aligned only if tlsf_create makes up for the offset itself.
    tlsf_t tlsf = Create(8192, 3);
    ASSERT_NE(nullptr, tlsf);
    for (size_t size : {1, 5, 13, 24, 100})
    {
        void* p = tlsf_malloc(tlsf, size);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 8) << size;
    }
    EXPECT_EQ(0, tlsf_check(tlsf));
}

TEST_F(TlsfPool, RequestSizes)
{
    tlsf_t tlsf = Create(65536);
    ASSERT_NE(nullptr, tlsf);
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, 0));
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, size_t(1) << 30));
    // Rounding SIZE_MAX up would wrap round to a tiny size, so the limit has to be applied before
    // the rounding.
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, SIZE_MAX));
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, 65536)); // exhaustion is silent and leaves the pool intact
    EXPECT_EQ(0, tlsf_check(tlsf));

    struct Case
    {
        size_t request;
        size_t block;
    };
    // A request becomes the smallest 8k + 4 size that holds it, and at least 12. So 12 stays 12,
    // 13 goes to 20, and 127 goes to 132 because 124 is too small.
    const Case cases[] = {{1, 12}, {12, 12}, {13, 20}, {20, 20}, {21, 28}, {127, 132}, {1000, 1004}};
    for (const Case& c : cases)
    {
        void* p = tlsf_malloc(tlsf, c.request);
        ASSERT_NE(nullptr, p) << c.request;
        EXPECT_EQ(c.block, tlsf_block_size(p)) << c.request;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 8) << c.request;
    }
    EXPECT_EQ(0u, tlsf_block_size(nullptr));
    EXPECT_EQ(0, tlsf_check(tlsf));
}

// Block sizes sit on the 4-mod-8 lattice while lists from 256 bytes on are 8 or more bytes
// wide. A request at the start of a list (as the heap above rounds them) must still find the
// list that holds blocks of exactly its size, so a freed block serves the same request again.
TEST_F(TlsfPool, FreedBlockServesTheSameRequestAgain)
{
    tlsf_t tlsf = Create(262144);
    ASSERT_NE(nullptr, tlsf);
    for (size_t size : {1, 100, 252, 256, 283, 292, 300, 508, 512, 992, 4096, 98304})
    {
        SCOPED_TRACE(size);
        void* p = tlsf_malloc(tlsf, size);
        ASSERT_NE(nullptr, p);
        void* fence = tlsf_malloc(tlsf, 16); // keeps p apart from the free rest of the pool
        tlsf_free(tlsf, p);
        ASSERT_EQ(p, tlsf_malloc(tlsf, size));
        tlsf_free(tlsf, p);
        // The size is read from a block that is already free. The fence has kept it from merging,
        // so its size word still describes p alone.
        ASSERT_EQ(p, tlsf_malloc(tlsf, tlsf_block_size(p)));
        tlsf_free(tlsf, p);
        tlsf_free(tlsf, fence);
        EXPECT_EQ(0, tlsf_check(tlsf));
    }

    // A list may also hold smaller blocks than the request: those are passed over.
    void* small = tlsf_malloc(tlsf, 516);
    void* fence = tlsf_malloc(tlsf, 16);
    tlsf_free(tlsf, small);
    void* larger = tlsf_malloc(tlsf, 524);
    ASSERT_NE(nullptr, larger);
    EXPECT_NE(small, larger);
    EXPECT_GE(tlsf_block_size(larger), 524u);
    // The skipped block has to stay in its list, ready for a request it does fit.
    EXPECT_EQ(small, tlsf_malloc(tlsf, 516));
    EXPECT_EQ(0, tlsf_check(tlsf));
    (void)fence;
}

TEST_F(TlsfPool, SmallestPoolServesOneTinyBlock)
{
    tlsf_t tlsf = Create(3208);
    ASSERT_NE(nullptr, tlsf);
    // 13 bytes need a 20-byte block, and the whole pool holds one of 12.
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, 13));
    void* p = tlsf_malloc(tlsf, 1);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(12u, tlsf_block_size(p));
    EXPECT_EQ(nullptr, tlsf_malloc(tlsf, 1));
    tlsf_free(tlsf, p);
    EXPECT_EQ(0, tlsf_check(tlsf));
    // With a single block, getting p again shows that the free put it back in a list that both a
    // request of 1 and one of 12 can reach.
    EXPECT_EQ(p, tlsf_malloc(tlsf, 12));
}

TEST_F(TlsfPool, AdjacentFreesMergeInEveryOrder)
{
    // std::next_permutation yields all six orders only when it starts from the sorted one.
    int order[] = {0, 1, 2};
    do
    {
        tlsf_t tlsf = Create(16384);
        ASSERT_NE(nullptr, tlsf);
        void* blocks[3];
        for (void*& b : blocks)
            b = tlsf_malloc(tlsf, 100);
        void* fence = tlsf_malloc(tlsf, 100); // keeps the three apart from the free tail
        // Merging also absorbs the size words between the blocks: 3 * 100 + 2 * 4 = 308.
        const size_t merged = 3 * tlsf_block_size(blocks[0]) + 2 * tlsf_block_overhead();

        for (int i : order)
        {
            tlsf_free(tlsf, blocks[i]);
            EXPECT_EQ(0, tlsf_check(tlsf));
        }
        const std::vector<WalkedBlock> walked = Walk(tlsf);
        // The merged block, the fence and the free tail. More than three would mean that a
        // neighbour was missed in this order.
        ASSERT_EQ(3u, walked.size()) << order[0] << order[1] << order[2];
        EXPECT_EQ(static_cast<char*>(blocks[0]), walked[0].ptr);
        EXPECT_EQ(merged, walked[0].size);
        EXPECT_EQ(0, walked[0].used);
        EXPECT_EQ(static_cast<char*>(fence), walked[1].ptr);

        tlsf_free(tlsf, fence);
        EXPECT_EQ(0, tlsf_check(tlsf));
        const std::vector<WalkedBlock> whole = Walk(tlsf);
        ASSERT_EQ(1u, whole.size());
        // Freeing the fence joins it with free blocks on both sides at once, which restores the
        // single block of 13188 bytes.
        EXPECT_EQ(16384u - 3196u, whole[0].size);
    } while (std::next_permutation(order, order + 3));
}

TEST_F(TlsfPool, WalkVisitsBlocksInAddressOrderUpToTheSentinel)
{
    tlsf_t tlsf = Create(4096);
    ASSERT_NE(nullptr, tlsf);
    // 4096 - 3196 = 900 bytes. The requests below take 44, 204 and 12 of them plus three size
    // words, which leaves a free tail of 628.
    const size_t poolBlock = Walk(tlsf)[0].size;
    void* a = tlsf_malloc(tlsf, 40);
    void* b = tlsf_malloc(tlsf, 200);
    void* c = tlsf_malloc(tlsf, 8);
    tlsf_free(tlsf, b);

    const std::vector<WalkedBlock> blocks = Walk(tlsf);
    ASSERT_EQ(4u, blocks.size());
    EXPECT_EQ(static_cast<char*>(a), blocks[0].ptr);
    EXPECT_EQ(static_cast<char*>(b), blocks[1].ptr);
    EXPECT_EQ(static_cast<char*>(c), blocks[2].ptr);
    // The tail is a free block of its own, as c stands between it and the freed b.
    const int used[] = {1, 0, 1, 0};
    size_t total = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_EQ(used[i], blocks[i].used) << i;
        total += blocks[i].size;
    }
    ExpectContiguous(blocks);
    // The last block ends where the pool ends: the sentinel follows and is not visited.
    EXPECT_EQ(poolBlock, total + (blocks.size() - 1) * tlsf_block_overhead());

    ::testing::internal::CaptureStdout();
    // A null callback selects the built-in printer, which writes one line per block to stdout.
    tlsf_walk_heap(tlsf, nullptr, nullptr);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    std::string expected;
    for (const WalkedBlock& block : blocks)
    {
        char line[128];
        // The address in brackets is the block header, 8 bytes before the payload: the back link
        // word followed by the size word. The size is printed in hex without the flag bits.
        std::snprintf(line, sizeof(line), "\t%p %s size: %x (%p)\n", static_cast<void*>(block.ptr),
                      block.used ? "used" : "free", static_cast<unsigned>(block.size),
                      static_cast<void*>(block.ptr - 8));
        expected += line;
    }
    EXPECT_EQ(expected, printed);
}

TEST_F(TlsfPool, ReallocInPlaceMovingAndFailing)
{
    tlsf_t tlsf = Create(8192);
    ASSERT_NE(nullptr, tlsf);

    EXPECT_EQ(nullptr, tlsf_realloc(tlsf, nullptr, 0));
    char* a = static_cast<char*>(tlsf_realloc(tlsf, nullptr, 100));
    ASSERT_NE(nullptr, a);
    std::memset(a, 0x5A, 100);

    // Grows into the free block behind it.
    EXPECT_EQ(a, tlsf_realloc(tlsf, a, 1000));
    EXPECT_EQ(1004u, tlsf_block_size(a));
    EXPECT_EQ(0, tlsf_check(tlsf));

    // Shrinks in place; a remainder of 16 bytes or more goes back to the pool, a smaller one stays.
    EXPECT_EQ(a, tlsf_realloc(tlsf, a, 100));
    EXPECT_EQ(100u, tlsf_block_size(a));
    // 90 rounds up to 92, so only 8 bytes would be left over, too few for a block of their own,
    // and the size stays 100.
    EXPECT_EQ(a, tlsf_realloc(tlsf, a, 90));
    EXPECT_EQ(100u, tlsf_block_size(a));
    EXPECT_EQ(0, tlsf_check(tlsf));

    // Blocked by a used neighbour: moves, keeps the data and frees the old block.
    char* fence = static_cast<char*>(tlsf_malloc(tlsf, 16));
    // Confirms that the fence directly follows a's 100 bytes and one size word; without that the
    // next realloc could grow in place.
    ASSERT_EQ(a + 100 + 4, fence);
    char* moved = static_cast<char*>(tlsf_realloc(tlsf, a, 300));
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(a, moved);
    for (int i = 0; i < 90; ++i)
        ASSERT_EQ(0x5A, static_cast<unsigned char>(moved[i])) << i;
    // a was the first block of the pool, so the first entry of the walk shows whether the move
    // released it.
    EXPECT_EQ(0, Walk(tlsf)[0].used);
    EXPECT_EQ(0, tlsf_check(tlsf));

    // Too large for the pool, or for any pool: nothing changes and the old block survives.
    for (size_t size : {size_t(8000), size_t(1) << 30, SIZE_MAX})
    {
        EXPECT_EQ(nullptr, tlsf_realloc(tlsf, moved, size)) << size;
        EXPECT_EQ(300u, tlsf_block_size(moved));
        EXPECT_EQ(0x5A, static_cast<unsigned char>(moved[89]));
        EXPECT_EQ(0, tlsf_check(tlsf));
    }

    // Size 0 frees.
    EXPECT_EQ(nullptr, tlsf_realloc(tlsf, moved, 0));
    tlsf_free(tlsf, fence);
    EXPECT_EQ(0, tlsf_check(tlsf));
    EXPECT_EQ(1u, Walk(tlsf).size());
}

TEST_F(TlsfPool, CheckCountsCorruption)
{
    tlsf_t tlsf = Create(8192);
    ASSERT_NE(nullptr, tlsf);
    char* a = static_cast<char*>(tlsf_malloc(tlsf, 64));
    // b keeps a from merging with the free tail, so a's size word stays a live header that can be
    // edited below.
    char* b = static_cast<char*>(tlsf_malloc(tlsf, 64));
    tlsf_free(tlsf, a);
    ASSERT_EQ(0, tlsf_check(tlsf));

    uint32_t size;
    // The size word sits in the 4 bytes before the payload, and its lowest bit marks the block as
    // free.
    std::memcpy(&size, a - 4, sizeof(size));
    const uint32_t freeBit = size & 1u;
    size ^= 1u; // the freed block now claims to be used
    std::memcpy(a - 4, &size, sizeof(size));
    // The block is still in a free list while its own word says it is used, and tlsf_check has to
    // report such a disagreement as a positive count.
    EXPECT_GT(tlsf_check(tlsf), 0);
    size |= freeBit;
    std::memcpy(a - 4, &size, sizeof(size));
    EXPECT_EQ(0, tlsf_check(tlsf));
    (void)b;
}

TEST_F(TlsfPool, RandomisedRunMatchesModel)
{
    const size_t kPoolBytes = 64 * 1024;
    tlsf_t tlsf = Create(kPoolBytes);
    ASSERT_NE(nullptr, tlsf);
    const size_t poolBlock = Walk(tlsf)[0].size;

    // The model's view of one allocation: its address, the requested size and the byte that fills
    // it.
    struct Live
    {
        unsigned char* ptr;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    std::mt19937 rng(20240611u);
    // One request in ten goes up to 8191 bytes, three in ten stay below 16, where 0 and the
    // minimum block size matter, and the rest stay below 600.
    auto randomSize = [&rng]() -> size_t {
        const unsigned kind = rng() % 10;
        if (kind == 0)
            return rng() % 8192;
        if (kind < 4)
            return rng() % 16;
        return rng() % 600;
    };
    // Neighbouring allocations get different fill bytes, so a write into the wrong block shows up;
    // the value wraps after 255.
    unsigned char nextFill = 1;
    int refused = 0;

    for (int step = 0; step < 6000; ++step)
    {
        // With nothing live only an allocation is possible; otherwise allocation, free and realloc
        // are equally likely.
        const unsigned op = live.empty() ? 0 : rng() % 3;
        if (op == 0)
        {
            const size_t size = randomSize();
            unsigned char* p = static_cast<unsigned char*>(tlsf_malloc(tlsf, size));
            if (size == 0)
            {
                ASSERT_EQ(nullptr, p);
            }
            if (p != nullptr)
            {
                ASSERT_GE(tlsf_block_size(p), size);
                std::memset(p, nextFill, size);
                live.push_back({p, size, nextFill++});
            }
            else
                ++refused;
        }
        else
        {
            const size_t index = rng() % live.size();
            Live& block = live[index];
            if (op == 1)
            {
                tlsf_free(tlsf, block.ptr);
                // The erase ends the life of the reference named block, so the pointer is freed
                // first and nothing uses the reference afterwards.
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
            }
            else
            {
                const size_t size = randomSize();
                unsigned char* p = static_cast<unsigned char*>(tlsf_realloc(tlsf, block.ptr, size));
                if (size == 0)
                {
                    ASSERT_EQ(nullptr, p);
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
                }
                else if (p == nullptr)
                {
                    ++refused; // the old block must be untouched: checked below with the others
                }
                else
                {
                    ASSERT_GE(tlsf_block_size(p), size);
                    // Only the shorter of the old and new sizes is guaranteed to carry over; bytes
                    // gained by growing are undefined until the memset below fills them.
                    for (size_t i = 0; i < std::min(size, block.size); ++i)
                        ASSERT_EQ(block.fill, p[i]) << "step " << step << " byte " << i;
                    std::memset(p, block.fill, size);
                    block.ptr = p;
                    block.size = size;
                }
            }
        }

        ASSERT_EQ(0, tlsf_check(tlsf)) << "step " << step;

        // The model keeps its blocks in order of allocation, so a copy sorted by address is needed
        // to compare neighbours and to follow the walk.
        std::vector<Live> sorted = live;
        std::sort(sorted.begin(), sorted.end(), [](const Live& l, const Live& r) { return l.ptr < r.ptr; });
        for (size_t i = 0; i < sorted.size(); ++i)
        {
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(sorted[i].ptr) % 8);
            if (i > 0)
            {
                // The full block size counts here, not the request, so an overlap within the
                // rounding slack is caught too.
                ASSERT_LE(sorted[i - 1].ptr + tlsf_block_size(sorted[i - 1].ptr), sorted[i].ptr) << "step " << step;
            }
            for (size_t j = 0; j < sorted[i].size; ++j)
                ASSERT_EQ(sorted[i].fill, sorted[i].ptr[j]) << "step " << step;
        }

        const std::vector<WalkedBlock> walked = Walk(tlsf);
        size_t total = 0;
        size_t usedIndex = 0;
        for (const WalkedBlock& w : walked)
        {
            total += w.size;
            if (w.used)
            {
                // The walk reports blocks by rising address, so its used blocks have to match the
                // sorted model one for one; this bound stops an extra used block from reading past
                // the end.
                ASSERT_LT(usedIndex, sorted.size()) << "step " << step;
                ASSERT_EQ(reinterpret_cast<char*>(sorted[usedIndex].ptr), w.ptr) << "step " << step;
                ++usedIndex;
            }
        }
        ASSERT_EQ(sorted.size(), usedIndex) << "step " << step;
        // Nothing may leak: the payloads plus one size word between each two blocks always add up
        // to the original single block.
        ASSERT_EQ(poolBlock, total + (walked.size() - 1) * tlsf_block_overhead()) << "step " << step;
    }
    EXPECT_GT(refused, 0); // the run reached exhaustion at least once

    for (const Live& block : live)
        tlsf_free(tlsf, block.ptr);
    EXPECT_EQ(0, tlsf_check(tlsf));
    EXPECT_EQ(1u, Walk(tlsf).size());
}

namespace
{
// Everything the heap's future depends on: the control structure, every block's size word,
// the list links of free blocks and the back link behind each free block. Used payloads are
// left out, and so is the null block's back link, which list updates scribble on harmlessly.
// Links are offsets, so the state of a copy at another address compares equal.
std::vector<uint32_t> HeapState(tlsf_t tlsf)
{
    const uint32_t* control = static_cast<const uint32_t*>(tlsf);
    // The control structure is compared word by word, 3188 / 4 = 797 of them, which covers the
    // list heads as well.
    std::vector<uint32_t> state(control, control + tlsf_size() / 4);
    // The structure begins with the null block, laid out like any other: back link, size, next and
    // previous links, so its word 3 is the link to leave out.
    state[3] = 0;
    bool prevFree = false;
    char* end = nullptr;
    for (const WalkedBlock& b : Walk(tlsf))
    {
        uint32_t words[4];
        // The four words are the back link, the size with its flags, and the two list links, which
        // lie at the start of a free block's payload.
        std::memcpy(words, b.ptr - 8, sizeof(words));
        state.push_back(words[1]);
        // The back link shares its 4 bytes with the end of the previous payload, so it means
        // something only if that block is free; otherwise it is user data.
        if (prevFree)
            state.push_back(words[0]);
        if (!b.used)
        {
            state.push_back(words[2]);
            state.push_back(words[3]);
        }
        prevFree = !b.used;
        end = b.ptr + b.size;
    }
    uint32_t sentinel[2];
    // The sentinel has no payload, but its size word at end carries flags about the last block,
    // and the word before it is the back link under the same rule.
    std::memcpy(sentinel, end - 4, sizeof(sentinel));
    state.push_back(sentinel[1]);
    if (prevFree)
        state.push_back(sentinel[0]);
    return state;
}

// Whether a free of ptr and an allocation of bytes answer ptr and leave the state as it was,
// tried on a copy of the pool memory so that the original stays untouched.
bool PairIsIdentity(tlsf_t tlsf, const std::vector<unsigned char>& memory, const void* memoryStart, void* ptr, size_t bytes)
{
    std::vector<unsigned char> copy(memory);
    // One distance translates both the heap and the block pointer into the copy, so memory must
    // have been taken from memoryStart while the heap was in its present state.
    const std::ptrdiff_t shift = reinterpret_cast<char*>(copy.data()) - static_cast<const char*>(memoryStart);
    tlsf_t twin = static_cast<char*>(tlsf) + shift;
    char* twinPtr = static_cast<char*>(ptr) + shift;
    tlsf_free(twin, twinPtr);
    // Both halves are needed: the address may come back with a different block size or list order.
    // A refused request gives null, which never equals twinPtr.
    return tlsf_malloc(twin, bytes) == twinPtr && HeapState(twin) == HeapState(tlsf);
}

class TlsfIdentity : public TlsfPool
{
protected:
    std::vector<unsigned char> Snapshot() const
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_Memory.data());
        return std::vector<unsigned char>(bytes, bytes + m_Memory.size() * sizeof(Chunk));
    }
    // Takes a fresh snapshot per call, so it always judges the heap as it is now.
    bool RealPair(tlsf_t tlsf, void* ptr, size_t bytes) const
    {
        return PairIsIdentity(tlsf, Snapshot(), m_Memory.data(), ptr, bytes);
    }
};
} // namespace

// The pooled heap holds a freed block back on this answer, so it has to be exact: true when,
// and only when, the free and the allocation would give the block back and change nothing.
TEST_F(TlsfIdentity, AnswerMatchesTheRealPairOnEachLayout)
{
    struct Layout
    {
        void* ptr;
        size_t bytes;
    };
    struct Case
    {
        const char* name;
        bool identity;
        // A plain function pointer is enough because none of the lambdas capture anything.
        Layout (*build)(tlsf_t);
    };
    // Each layout starts with a used block, so the block asked about never starts the pool.
    const Case cases[] = {
        {"followed by the free rest, same size", true,
         [](tlsf_t t) { tlsf_malloc(t, 44); return Layout{tlsf_malloc(t, 44), 44}; }},
        {"followed by the free rest, a request rounding to its size", true,
         [](tlsf_t t) { tlsf_malloc(t, 44); return Layout{tlsf_malloc(t, 44), 41}; }},
        {"followed by the free rest, larger request", false,
         [](tlsf_t t) { tlsf_malloc(t, 44); return Layout{tlsf_malloc(t, 44), 52}; }},
        {"followed by the free rest, smaller request", false,
         [](tlsf_t t) { tlsf_malloc(t, 44); return Layout{tlsf_malloc(t, 44), 36}; }},
        {"followed by the free rest, another free block fits first", false,
         [](tlsf_t t) {
             void* early = tlsf_malloc(t, 196);
             tlsf_malloc(t, 44);
             void* p = tlsf_malloc(t, 44);
             // p merges with the rest when freed, but the 196-byte hole is in a lower list than
             // that large block, so the allocation would land in early.
             tlsf_free(t, early);
             return Layout{p, 44};
         }},
        {"between used blocks, exact size", true,
         [](tlsf_t t) { tlsf_malloc(t, 44); void* p = tlsf_malloc(t, 44); tlsf_malloc(t, 44); return Layout{p, 44}; }},
        {"between used blocks, large enough to split", false,
         [](tlsf_t t) { tlsf_malloc(t, 44); void* p = tlsf_malloc(t, 100); tlsf_malloc(t, 44); return Layout{p, 44}; }},
        {"between used blocks, in a list the search passes over", false,
         [](tlsf_t t) { tlsf_malloc(t, 44); void* p = tlsf_malloc(t, 524); tlsf_malloc(t, 44); return Layout{p, 524}; }},
        {"after a free block", false,
         [](tlsf_t t) {
             tlsf_malloc(t, 44);
             void* before = tlsf_malloc(t, 44);
             void* p = tlsf_malloc(t, 44);
             tlsf_malloc(t, 44);
             // Freeing p would merge it backwards, and the allocation would return the start of
             // the merged block, which is before and not p.
             tlsf_free(t, before);
             return Layout{p, 44};
         }},
        {"before the only block of a lower list", true,
         [](tlsf_t t) {
             tlsf_malloc(t, 44);
             void* p = tlsf_malloc(t, 44);
             void* after = tlsf_malloc(t, 196);
             tlsf_malloc(t, 44);
             // The free gives 44 + 4 + 196 = 244 bytes at p. Allocating 44 splits off 196 again,
             // which returns alone to its list, so every word ends as it was.
             tlsf_free(t, after);
             return Layout{p, 44};
         }},
        {"before the only block of a lower first level", true,
         [](tlsf_t t) {
             tlsf_malloc(t, 44);
             void* p = tlsf_malloc(t, 44);
             void* after = tlsf_malloc(t, 252); // below 256; merged with p it is above
             tlsf_malloc(t, 44);
             tlsf_free(t, after);
             return Layout{p, 44};
         }},
        {"before the head of a lower list with more blocks in it", false,
         [](tlsf_t t) {
             tlsf_malloc(t, 44);
             void* p = tlsf_malloc(t, 44);
             void* after = tlsf_malloc(t, 196);
             tlsf_malloc(t, 44);
             void* other = tlsf_malloc(t, 196);
             tlsf_malloc(t, 44);
             tlsf_free(t, other);
             // Freed last, so after is the head. Merging it into p still leaves other in the 196
             // list, which the search reaches before the merged 244 bytes.
             tlsf_free(t, after);
             return Layout{p, 44};
         }},
        {"before the head of the list the merged block stays in", true,
         [](tlsf_t t) {
             tlsf_malloc(t, 44);
             void* p = tlsf_malloc(t, 44);
             void* after = tlsf_malloc(t, 2052);
             tlsf_malloc(t, 44);
             // The merged block has 44 + 4 + 2052 = 2100 bytes and belongs to the same list as
             // 2052, so removing and reinserting both happen at its head.
             tlsf_free(t, after);
             return Layout{p, 44};
         }},
        {"before a block behind another in that list", false,
         [](tlsf_t t) {
             tlsf_malloc(t, 44);
             void* p = tlsf_malloc(t, 44);
             void* after = tlsf_malloc(t, 2052);
             tlsf_malloc(t, 44);
             void* other = tlsf_malloc(t, 2060);
             tlsf_malloc(t, 44);
             tlsf_free(t, after);
             // Freeing other second puts it in front of after. The pair would still return p, but
             // the split-off remainder goes in at the head, so the order of the two is reversed.
             tlsf_free(t, other);
             return Layout{p, 44};
         }},
        {"a request the heap refuses", false,
         [](tlsf_t t) { tlsf_malloc(t, 44); return Layout{tlsf_malloc(t, 44), 0}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tlsf_t tlsf = Create(16384);
        ASSERT_NE(nullptr, tlsf);
        const Layout layout = c.build(tlsf);
        ASSERT_NE(nullptr, layout.ptr);
        ASSERT_EQ(0, tlsf_check(tlsf));
        const std::vector<unsigned char> before = Snapshot();
        // Checks the expectation against the real operations first, so a failure here points to
        // the layout and one on the next check to the prediction.
        ASSERT_EQ(c.identity, RealPair(tlsf, layout.ptr, layout.bytes)) << "the layout does not show the case";
        EXPECT_EQ(c.identity, tlsf_free_malloc_is_identity(tlsf, layout.ptr, layout.bytes));
        EXPECT_EQ(before, Snapshot()) << "asking changes nothing";
    }
}

TEST_F(TlsfIdentity, AnswerMatchesTheRealPairOverARandomHeap)
{
    tlsf_t tlsf = Create(16384);
    ASSERT_NE(nullptr, tlsf);
    std::vector<void*> live;
    std::mt19937 rng(977u);
    int identities = 0;
    int others = 0;
    for (int step = 0; step < 3000; ++step)
    {
        // Three steps in five allocate, so the heap tends to fill up and both free holes and
        // refused requests occur.
        if (live.empty() || rng() % 5 < 3)
        {
            const size_t size = rng() % 4 == 0 ? 1 + rng() % 2000 : 1 + rng() % 120;
            if (void* p = tlsf_malloc(tlsf, size))
                live.push_back(p);
        }
        else
        {
            const size_t index = rng() % live.size();
            tlsf_free(tlsf, live[index]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
        }
        if (live.empty())
            continue;
        void* p = live[rng() % live.size()];
        const size_t own = tlsf_block_size(p);
        // With a block of 44 these are 44, 41 which rounds back to 44, 36 which is the next
        // smaller size, and 48 which needs 52. The smallest block is 12, so the subtractions
        // cannot wrap.
        const size_t requests[] = {own, own - 3, own - 8, own + 4, 1 + rng() % 300};
        const size_t bytes = requests[rng() % 5];
        const bool identity = tlsf_free_malloc_is_identity(tlsf, p, bytes);
        ASSERT_EQ(RealPair(tlsf, p, bytes), identity) << "step " << step << ", block of " << own << ", request " << bytes;
        ++(identity ? identities : others);
    }
    // Both answers have to turn up often; otherwise a function that always gave the same one could
    // pass.
    EXPECT_GT(identities, 100);
    EXPECT_GT(others, 100);
}
