/*
 * Checks dynamic_array's growth, labels, borrowed storage and ownership through its public calls.
 * Two kinds of evidence recur: comparing data pointers before and after a call tells whether
 * storage moved, and asking the global memory manager's allocator for Contains tells where it now
 * lives. The arrays are locals, so their destructors take part in each test as well. The element
 * types are plain ints and a two-int struct, which lets a wrongly copied or shifted element show
 * up as a wrong number.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    struct Pair
    {
        int32_t a;
        int32_t b;
    };
}

TEST(DynamicArray, AppendingToAFullArrayDoublesItsCapacity)
{
    dynamic_array<int> array;
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    // The fifth append finds all 4 slots used, so capacity goes to 8 and stays there until the
    // ninth append takes it to 16.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(array[i], i);

    int* data = array.data();
    array.reserve(16); // already there: nothing happens
    array.reserve(3);
    EXPECT_EQ(array.data(), data);
    EXPECT_EQ(array.capacity(), 16u);
    // An explicit reserve gives exactly the count asked for, 40, rather than a further doubling of
    // 16.
    array.reserve(40);
    EXPECT_EQ(array.capacity(), 40u);
    EXPECT_EQ(array[8], 8);
}

TEST(DynamicArray, StorageCarriesTheArraysLabel)
{
    dynamic_array<Pair> array(kMemBaseObject);
    Pair p = {1, 2};
    array.push_back(p);
    EXPECT_EQ(array.get_memory_label(), kMemBaseObject);
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemBaseObject)->Contains(array.data()));
    // Going from 1 element to 100 forces a move, and the new block must come from the same label's
    // allocator as the old one.
    array.resize_initialized(100, p);
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemBaseObject)->Contains(array.data()));
    EXPECT_EQ(array[99].b, 2);

    dynamic_array<Pair> copy(array);
    EXPECT_EQ(copy.get_memory_label(), kMemBaseObject);
    EXPECT_NE(copy.data(), array.data());
    EXPECT_EQ(copy.size(), 100u);
}

TEST(DynamicArray, NonOwnedStorageIsNeverFreedAndIsLeftOnGrowth)
{
    int outside[4] = {10, 20, 30, 40};
    {
        dynamic_array<int> view(outside, 4, kMemDefault);
        EXPECT_FALSE(view.owns_data());
        EXPECT_EQ(view.capacity(), 4u);
        view.reserve(4); // has it already: stays on the outside storage
        EXPECT_EQ(view.data(), outside);
        view[0] = 11; // writing is fine, it is growing in place that is not
    } // destroying it must not free the stack array
    EXPECT_EQ(outside[0], 11);

    dynamic_array<int> grown(outside, 4, kMemDefault);
    grown.push_back(50);
    EXPECT_TRUE(grown.owns_data());
    EXPECT_NE(grown.data(), outside);
    // Borrowed storage that is full doubles like owned storage, from 4 to 8.
    EXPECT_EQ(grown.capacity(), 8u);
    EXPECT_EQ(grown.size(), 5u);
    EXPECT_EQ(grown[0], 11);
    EXPECT_EQ(grown[4], 50);
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemDefault)->Contains(grown.data()));
    EXPECT_EQ(outside[3], 40) << "the outside storage is left as it was";
}

TEST(DynamicArray, AppendingAnElementOfItsOwnStorage)
{
    dynamic_array<Pair> pairs;
    Pair first = {1, 2};
    pairs.push_back(first);
    pairs.push_back(pairs[0]); // full: the element's storage moves while it is copied
    pairs.push_back(pairs[1]);
    // The fill value lies inside the array, and 9 elements do not fit the old block, so the value
    // must outlive the move.
    pairs.resize_initialized(9, pairs[2]);
    ASSERT_EQ(pairs.size(), 9u);
    EXPECT_EQ(pairs[8].a, 1);
    EXPECT_EQ(pairs[8].b, 2);
    pairs.erase(pairs.begin());
    Pair zero = {0, 0};
    pairs.insert(pairs.begin(), zero);
    EXPECT_EQ(pairs[0].a, 0);
    EXPECT_EQ(pairs[1].a, 1);
    EXPECT_EQ(pairs.size(), 9u);
}

TEST(DynamicArray, FailedGrowthKeepsTheArrayAsItWas)
{
    dynamic_array<int> array;
    array.push_back(7);
    int* data = array.data();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(array.reserve(size_t(1) << 30)); // 4 GiB: more than the heap takes at once
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Could not allocate memory: System out of memory!"), std::string::npos);
    EXPECT_FALSE(array.reserve(SIZE_MAX / 2));
    EXPECT_EQ(array.data(), data);
    EXPECT_EQ(array.capacity(), 1u);
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0], 7);
}

TEST(DynamicArray, MoveAndSwapTransferOwnership)
{
    dynamic_array<int> a;
    a.push_back(1);
    a.push_back(2);
    int* data = a.data();
    dynamic_array<int> b(std::move(a));
    EXPECT_EQ(b.data(), data);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
    dynamic_array<int> c(kMemBaseObject);
    c.swap(b);
    EXPECT_EQ(c.data(), data);
    // The label travels with the storage in a swap: c started under kMemBaseObject but now holds
    // the block that a allocated under its default label, and b takes c's label in return.
    EXPECT_EQ(c.get_memory_label(), kMemDynamicArray);
    EXPECT_EQ(b.get_memory_label(), kMemBaseObject);
}
