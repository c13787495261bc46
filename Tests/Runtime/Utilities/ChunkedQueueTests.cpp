#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <vector>
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/ChunkedQueue.h"

namespace
{
    struct Entry
    {
        int value;
        int check;
    };
    typedef ChunkedQueue<Entry, 4> SmallQueue;

    Entry& Push(SmallQueue& queue, int value)
    {
        Entry& entry = queue.push_back_uninitialized();
        entry.value = value;
        entry.check = -value;
        return entry;
    }

    // The queue's contents front to back, read by index, by iterator and block by block; all
    // three must agree with the model, and every entry kept where it was made.
    void ExpectContents(SmallQueue& queue, const std::deque<int>& model, const std::vector<Entry*>& addressOf)
    {
        ASSERT_EQ(model.size(), queue.size());
        std::vector<int> byIndex, byIterator, byBlock;
        for (size_t i = 0; i < queue.size(); ++i)
            byIndex.push_back(queue[i].value);
        for (SmallQueue::iterator it = queue.begin(); it != queue.end(); ++it)
            byIterator.push_back(it->value);
        queue.for_each([&](Entry& entry) {
            byBlock.push_back(entry.value);
            EXPECT_EQ(-entry.value, entry.check);
            EXPECT_EQ(addressOf[size_t(entry.value)], &entry);
        });
        const std::vector<int> expected(model.begin(), model.end());
        EXPECT_EQ(expected, byIndex);
        EXPECT_EQ(expected, byIterator);
        EXPECT_EQ(expected, byBlock);
        if (!model.empty())
        {
            EXPECT_EQ(model.front(), queue.front().value);
            EXPECT_EQ(model.back(), queue.back().value);
        }
    }

    size_t AllocatedUnder(MemLabelId label)
    {
        return GetMemoryManager().GetAllocator(label)->GetAllocatedMemorySize();
    }

    // The AddressSanitizer build of the tests sends labelled allocations to the C library,
    // which counts nothing under the labels: there only the blocks' reuse can be checked.
#if defined(__SANITIZE_ADDRESS__)
    const bool kLabelsCounted = false;
#else
    const bool kLabelsCounted = true;
#endif
}

// Pushes and pops in uneven runs, so that the front wanders through many blocks and the
// array of block slots is compacted while entries are live.
TEST(ChunkedQueue, EntriesStayInPlaceAndInOrderWhileTheFrontAndBackMove)
{
    SmallQueue queue(kMemDynamicArray, 2);
    std::deque<int> model;
    std::vector<Entry*> addressOf;
    int next = 0;
    const int runs[][2] = {{9, 0}, {0, 5}, {7, 3}, {1, 1}, {13, 11}, {2, 9}, {30, 4}, {0, 20}, {6, 0}};
    for (const auto& run : runs)
    {
        for (int i = 0; i < run[0]; ++i, ++next)
        {
            addressOf.push_back(&Push(queue, next));
            model.push_back(next);
        }
        for (int i = 0; i < run[1]; ++i)
        {
            queue.pop_front();
            model.pop_front();
        }
        ExpectContents(queue, model, addressOf);
        EXPECT_LE(queue.spare_blocks(), 2u);
    }

    // The iterators serve a binary search of ascending entries.
    const int sought = model[model.size() / 2];
    SmallQueue::iterator found = std::lower_bound(queue.begin(), queue.end(), sought,
                                                  [](const Entry& entry, int value) { return entry.value < value; });
    ASSERT_NE(queue.end(), found);
    EXPECT_EQ(addressOf[size_t(sought)], &*found);
}

// Emptied blocks, by draining or by clear, serve the next fill up to the bound; the rest go
// back to the memory manager, and nothing outlives the queue.
TEST(ChunkedQueue, EmptiedBlocksAreKeptForTheNextFillUpToTheBound)
{
    const size_t before = AllocatedUnder(kMemDynamicArray);
    {
        SmallQueue queue(kMemDynamicArray, 3);
        std::vector<Entry*> firstFill;
        for (int i = 0; i < 20; ++i)
            firstFill.push_back(&Push(queue, i));

        for (int i = 0; i < 6; ++i)
            queue.pop_front();
        EXPECT_EQ(1u, queue.spare_blocks());
        const size_t drained = AllocatedUnder(kMemDynamicArray);
        queue.clear();
        EXPECT_TRUE(queue.empty());
        EXPECT_EQ(3u, queue.spare_blocks());
        const size_t kept = AllocatedUnder(kMemDynamicArray);
        if (kLabelsCounted)
            EXPECT_EQ(drained - 2 * SmallQueue::kBlockBytes, kept);

        // Three blocks' worth reuses the kept blocks and allocates nothing.
        std::vector<Entry*> secondFill;
        for (int i = 0; i < 12; ++i)
            secondFill.push_back(&Push(queue, i));
        EXPECT_EQ(0u, queue.spare_blocks());
        if (kLabelsCounted)
            EXPECT_EQ(kept, AllocatedUnder(kMemDynamicArray));
        for (size_t i = 0; i < secondFill.size(); i += SmallQueue::kBlockCount)
            EXPECT_NE(firstFill.end(), std::find(firstFill.begin(), firstFill.end(), secondFill[i]));

        // Drained one by one, the last pop leaves the queue as clear does.
        for (int i = 0; i < 12; ++i)
            queue.pop_front();
        EXPECT_TRUE(queue.empty());
        EXPECT_EQ(3u, queue.spare_blocks());
        Push(queue, 7);
        EXPECT_EQ(7, queue.front().value);
        EXPECT_EQ(&queue.front(), &queue.back());
    }
    EXPECT_EQ(before, AllocatedUnder(kMemDynamicArray));
}

TEST(ChunkedQueue, ABoundOfZeroKeepsNoBlock)
{
    SmallQueue queue(kMemDynamicArray, 0);
    Push(queue, 0);
    const size_t oneBlock = AllocatedUnder(kMemDynamicArray);
    for (int i = 1; i < 9; ++i)
        Push(queue, i);
    for (int i = 0; i < 5; ++i)
        queue.pop_front();
    queue.clear();
    EXPECT_EQ(0u, queue.spare_blocks());
    // Only the emptied array of block slots is left.
    if (kLabelsCounted)
        EXPECT_EQ(oneBlock - SmallQueue::kBlockBytes, AllocatedUnder(kMemDynamicArray));
}
