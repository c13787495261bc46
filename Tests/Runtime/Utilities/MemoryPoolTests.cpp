/*
 * Checks the fixed-size block pool, the global list that owns registered pools, and the index
 * allocator. A pool gets memory in bubbles, cuts each into blocks and chains the free ones through
 * their own storage, so the tests look at addresses and bubble counts to see how blocks are handed
 * out and reused. Misuse is answered with an error report instead of a crash, which the fixture
 * collects for the tests to count.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // Collects the error reports of a test; their console lines go to the captured stdout.
    class MemoryPoolTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { ExecuteRuntimeInitializations(); }
        // gtest allows one standard output capture at a time, so each start here needs the
        // matching end in TearDown.
        void SetUp() override { testing::internal::CaptureStdout(); }
        void TearDown() override { testing::internal::GetCapturedStdout(); }

        // Builds a new list on each call, so a later call also sees reports made since the
        // previous one.
        std::vector<std::string> Errors() const
        {
            std::vector<std::string> errors;
            for (const CapturedReport& report : m_Reports.Reports())
            {
                if (report.type == LogType_Error)
                    errors.push_back(report.message);
            }
            return errors;
        }

        ReportCapture m_Reports;
    };
}

TEST_F(MemoryPoolTest, BlockAndBubbleSizes)
{
    struct Case { int blockSize, bubbleSize, expectedBlock, expectedBubble, expectedPerBubble; };
    const int link = int(sizeof(void*));
    // Blocks per bubble is a rounded-down division: 1024 / 24 gives 42 and leaves 16 bytes unused,
    // 100 / 12 gives 8 and leaves 4.
    const Case cases[] = {
        {24, 1024, 24, 1024, 42},
        {2, 1024, link, 1024, 1024 / link}, // raised so that a free block holds the link
        {0, 64, link, 64, 64 / link},
        {16, 4, 16, 16, 1}, // a bubble smaller than a block would never yield one
        {12, 100, 12, 100, 8},
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(c.blockSize, c.bubbleSize, kMemPoolAlloc);
        EXPECT_EQ(c.expectedBlock, pool.GetBlockSize()) << c.blockSize << "/" << c.bubbleSize;
        EXPECT_EQ(c.expectedBubble, pool.GetBubbleSize()) << c.blockSize << "/" << c.bubbleSize;
        EXPECT_EQ(c.expectedPerBubble, pool.GetBlocksPerBubble()) << c.blockSize << "/" << c.bubbleSize;
        // Construction takes no bubble; the first one comes with the first Allocate.
        EXPECT_EQ(0u, pool.GetBubbleCount());

        // Every block of two bubbles is handed out once, within its bubble and without overlap.
        std::vector<char*> blocks;
        for (int i = 0; i < 2 * c.expectedPerBubble; ++i)
        {
            char* block = static_cast<char*>(pool.Allocate());
            ASSERT_NE(nullptr, block);
            // Fills the whole block, including the bytes that held the free-list link, so the pool
            // must be done with that link once the block is handed out. With 8-byte pointers the
            // largest row has 2 * 128 = 256 blocks, so every block in a row has its own byte
            // value.
            std::memset(block, i & 0xFF, size_t(c.expectedBlock));
            blocks.push_back(block);
        }
        EXPECT_EQ(2u, pool.GetBubbleCount());
        // Compared after all the writes, so a block overwritten by a later one is found.
        for (size_t i = 0; i < blocks.size(); ++i)
            for (int b = 0; b < c.expectedBlock; ++b)
                ASSERT_EQ(char(i & 0xFF), blocks[i][b]) << "block " << i << " overlaps another";
    }
}

TEST_F(MemoryPoolTest, BubblesThreadBlocksInAddressOrder)
{
    MemoryPool pool(24, 1024, kMemPoolAlloc);
    char* first = static_cast<char*>(pool.Allocate());
    for (int i = 1; i < 42; ++i)
        EXPECT_EQ(first + 24 * i, pool.Allocate());
    EXPECT_EQ(1u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.Allocate()); // the 43rd
    EXPECT_EQ(2u, pool.GetBubbleCount());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % 16);
}

TEST_F(MemoryPoolTest, FreedBlocksComeBackLastInFirstOut)
{
    MemoryPool pool(24, 1024, kMemPoolAlloc);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Deallocate(a);
    pool.Deallocate(b);
    // Freeing null changes nothing: the next Allocate still returns b, the last block freed.
    pool.Deallocate(nullptr);
    EXPECT_EQ(b, pool.Allocate());
    // A request smaller than the block size gets an ordinary block.
    EXPECT_EQ(a, pool.Allocate(10));
    EXPECT_EQ(1u, pool.GetBubbleCount());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MemoryPoolTest, OversizedRequestIsReportedAndAnsweredNull)
{
    MemoryPool pool(24, 1024, kMemPoolAlloc);
    EXPECT_NE(nullptr, pool.Allocate(24));
    EXPECT_EQ(nullptr, pool.Allocate(25));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("requested larger amount than block size! requested: 25, blocksize: 24", Errors()[0]);
}

TEST_F(MemoryPoolTest, DeallocateAllReturnsEveryBubble)
{
    MemoryPool pool(32, 256, kMemPoolAlloc);
    for (int i = 0; i < 20; ++i)
        pool.Allocate();
    // 256 / 32 gives 8 blocks per bubble, so 20 blocks take 8 + 8 + 4, three bubbles.
    EXPECT_EQ(3u, pool.GetBubbleCount());
    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetBubbleCount());
    char* again = static_cast<char*>(pool.Allocate()); // starts over with a fresh bubble
    EXPECT_NE(nullptr, again);
    EXPECT_EQ(1u, pool.GetBubbleCount());
    // The neighbouring address shows that the free list was rebuilt from the new bubble and holds
    // no links into released ones.
    EXPECT_EQ(again + 32, pool.Allocate());
}

TEST_F(MemoryPoolTest, PoolListOwnsRegisteredPoolsUntilCleanup)
{
    StaticDestroyMemoryPool();
    // Lives on the stack, so the list must not take it over: it would later free memory that did
    // not come from the heap.
    MemoryPool early(16, 64, kMemPoolAlloc);
    RegisterMemoryPool(&early); // no list: refused, the owner keeps it
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("RegisterMemoryPool"));

    StaticInitializeMemoryPool();
    for (int i = 0; i < 3; ++i)
    {
        // The list frees what it owns, so these pools are placed in heap memory and the test never
        // destroys them itself.
        void* memory = MallocWithLabel(sizeof(MemoryPool), kMemPoolAlloc, __FILE__, __LINE__);
        MemoryPool* pool = new (memory) MemoryPool(16, 64, kMemPoolAlloc);
        // At 64 / 16 = 4 blocks per bubble, ten blocks give each pool three bubbles to release.
        for (int j = 0; j < 10; ++j)
            pool->Allocate();
        RegisterMemoryPool(pool);
    }
    // Frees every registered pool with its bubbles (a leak or bad free shows under the
    // sanitizers), then leaves an empty list for the rest of the run.
    StaticDestroyMemoryPool();
    StaticInitializeMemoryPool();
    // Still the one refusal from above, so the three later registrations were accepted without a
    // report.
    EXPECT_EQ(1u, Errors().size());
}

TEST_F(MemoryPoolTest, IndexAllocatorHandsOutFromOneAndReusesLastFreed)
{
    IndexAllocator indices;
    EXPECT_EQ(1u, indices.Allocate());
    EXPECT_EQ(2u, indices.Allocate());
    EXPECT_EQ(3u, indices.Allocate());
    indices.Free(2);
    EXPECT_EQ(2u, indices.Allocate());
    EXPECT_EQ(4u, indices.Allocate());

    // Freed indices return in reverse order, 3 then 1, and once none are left the count goes on
    // with 5.
    indices.Free(1);
    indices.Free(3);
    EXPECT_EQ(3u, indices.Allocate());
    EXPECT_EQ(1u, indices.Allocate());
    EXPECT_EQ(5u, indices.Allocate());
    EXPECT_TRUE(Errors().empty());

    // Indices never handed out would corrupt the free list or hand out 0.
    indices.Free(0);
    // The highest index so far is 5. Had 6 been accepted, it would be handed out twice, once from
    // the free list and once as the next new index; the calls below get 6 and 7 once each.
    indices.Free(6);
    EXPECT_EQ(2u, Errors().size());
    EXPECT_EQ("IndexAllocator::Free: index 0 was never handed out", Errors()[0]);
    EXPECT_EQ(6u, indices.Allocate());
    EXPECT_EQ(7u, indices.Allocate());
}
