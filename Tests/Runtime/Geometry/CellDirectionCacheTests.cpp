/*
 * Checks a hash table that caches a four-float record and two ints per grid cell and dominant
 * signed direction axis. The key comes from position, direction and cell size, so a lookup can hit
 * from another position in the same cell, as long as the cell size matches the one used at
 * insertion. The tests go from key computation through overwriting, growth and clearing to
 * unusable cell sizes and positions at the end of the float range.
 */
#include <gtest/gtest.h>

#include <limits>
#include "Runtime/Geometry/CellDirectionCache.h"

namespace
{
    CellDirectionCache::Record R(float a) { return CellDirectionCache::Record{{a, a + 1.0f, a + 2.0f, a + 3.0f}}; }
}

TEST(CellDirectionCache, CellsAreFourTimesTallerAndTheAxisSplitsKeys)
{
    // With cell size 1 a cell is 1 wide and 4 high: y = 1.0 and 3.9 both give floor(y / 4) = 0,
    // while the 4.0 below starts cell 1.
    const Vector3f a(0.5f, 1.0f, 0.5f), b(0.9f, 3.9f, 0.1f);
    EXPECT_EQ(CellDirectionCache::ComputeKey(a, Vector3f(1, 0, 0), 1.0f), CellDirectionCache::ComputeKey(b, Vector3f(1, 0, 0), 1.0f));
    EXPECT_FALSE(CellDirectionCache::ComputeKey(a, Vector3f(1, 0, 0), 1.0f) ==
                 CellDirectionCache::ComputeKey(b, Vector3f(0, -1, 0), 1.0f));
    EXPECT_FALSE(CellDirectionCache::ComputeKey(a, Vector3f(1, 0, 0), 1.0f) ==
                 CellDirectionCache::ComputeKey(Vector3f(0.5f, 4.0f, 0.5f), Vector3f(1, 0, 0), 1.0f));

    struct Case { Vector3f d; int index; };
    // Indices run +x, -x, +y, -y, +z, -z. On equal magnitudes x wins over y and y over z, and a
    // component counts as positive only above 0, so the zero vector lands on -x, index 1.
    const Case cases[] = {{{1, 0, 0}, 0}, {{-1, 0, 0}, 1}, {{0, 2, 0}, 2}, {{0, -1, 0}, 3}, {{0, 0, 3}, 4},
                          {{0, 0, -1}, 5}, {{1, -1, 0}, 0}, {{-1, 1, 1}, 1}, {{0, 1, 1}, 2}, {{0, -1, -1}, 3},
                          {{0, 0, 0}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, CellDirectionCache::DirectionIndex(c.d)) << c.d.x << " " << c.d.y << " " << c.d.z;
}

TEST(CellDirectionCache, FindsWhatWasInsertedAndOverwritesOnTheSameKey)
{
    CellDirectionCache cache;
    CellDirectionCache::Record out = R(0.0f);
    int first = 7, second = 8;
    EXPECT_FALSE(cache.Find(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1.0f, out, first, second));
    // A miss leaves the caller's value alone.
    EXPECT_EQ(7, first);

    EXPECT_TRUE(cache.Insert(Vector3f(0.5f, 1.0f, 0.5f), Vector3f(1, 0, 0), R(10.0f), 1, 2, 1.0f));
    EXPECT_TRUE(cache.Insert(Vector3f(0.9f, 3.9f, 0.1f), Vector3f(1, 0, 0), R(20.0f), 3, 4, 1.0f));
    EXPECT_EQ(1u, cache.GetEntryCount());
    ASSERT_TRUE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(5, 1, 1), 1.0f, out, first, second));
    EXPECT_EQ(20.0f, out.value[0]);
    EXPECT_EQ(23.0f, out.value[3]);
    EXPECT_EQ(3, first);
    EXPECT_EQ(4, second);
    EXPECT_FALSE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(-5, 1, 1), 1.0f, out, first, second));
}

TEST(CellDirectionCache, GrowsToSixtyFourBucketsAtTheSeventeenthEntryAndKeepsAll)
{
    CellDirectionCache cache;
    for (int i = 0; i < 16; ++i)
        cache.Insert(Vector3f(float(i), 0, 0), Vector3f(1, 0, 0), R(float(i)), i, -i, 1.0f);
    // Sixteen entries fill half of 32 buckets, which is still allowed; a seventeenth would need 2
    // * 17 = 34, so the table doubles.
    EXPECT_EQ(32u, cache.GetBucketCount());
    EXPECT_EQ(16u, cache.GetEntryCount());
    cache.Insert(Vector3f(16.0f, 0, 0), Vector3f(1, 0, 0), R(16.0f), 16, -16, 1.0f);
    EXPECT_EQ(64u, cache.GetBucketCount());
    for (int i = 0; i < 300; ++i)
        cache.Insert(Vector3f(float(i), float(i % 7) * 4.0f, -float(i)), Vector3f(0, 0, 1), R(float(i)), i, -i, 1.0f);
    // Direction +z keeps these 300 keys apart from the 17 stored under +x, even where the cells
    // coincide, as at i = 0.
    EXPECT_EQ(17u + 300u, cache.GetEntryCount());
    EXPECT_GE(cache.GetBucketCount(), 2u * cache.GetEntryCount());
    CellDirectionCache::Record out;
    int first = 0, second = 0;
    for (int i = 0; i <= 16; ++i)
    {
        ASSERT_TRUE(cache.Find(Vector3f(float(i) + 0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), 1.0f, out, first, second)) << i;
        EXPECT_EQ(float(i), out.value[0]);
        EXPECT_EQ(-i, second);
    }
    cache.Clear();
    EXPECT_EQ(32u, cache.GetBucketCount());
    EXPECT_FALSE(cache.Find(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), 1.0f, out, first, second));
}

// A cell size of 0 or below must not divide by zero: every position would fall into one
// saturated cell (or NaN) and all particles would share one cached plane.
TEST(CellDirectionCache, NonPositiveOrNaNCellSizesStillSeparateCells)
{
    // NaN needs its own case because ordered comparisons with it are false, so a guard written as
    // size <= 0 would let it through.
    const float sizes[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float s : sizes)
    {
        CellDirectionCache cache;
        cache.Insert(Vector3f(1, 0, 0), Vector3f(1, 0, 0), R(1.0f), 1, 1, s);
        cache.Insert(Vector3f(2, 0, 0), Vector3f(1, 0, 0), R(2.0f), 2, 2, s);
        EXPECT_EQ(2u, cache.GetEntryCount()) << s;
        CellDirectionCache::Record out;
        int first = 0, second = 0;
        ASSERT_TRUE(cache.Find(Vector3f(1, 0, 0), Vector3f(1, 0, 0), s, out, first, second)) << s;
        EXPECT_EQ(1, first);
    }
}

// The far corner cell computes the empty marker's key: storing it would count an entry no
// probe can find and leave a bucket that looks empty.
TEST(CellDirectionCache, TheSaturatedCornerCellIsNeverStored)
{
    const float inf = std::numeric_limits<float>::infinity();
    CellDirectionCache cache;
    cache.Insert(Vector3f(inf, inf, inf), Vector3f(1, 0, 0), R(1.0f), 1, 1, 1.0f);
    cache.Insert(Vector3f(3e38f, 3e38f, 3e38f), Vector3f(1, 0, 0), R(1.0f), 1, 1, 1.0f);
    EXPECT_EQ(0u, cache.GetEntryCount());
    cache.Insert(Vector3f(3e38f, 3e38f, 3e38f), Vector3f(0, 1, 0), R(5.0f), 5, 6, 1.0f);
    CellDirectionCache::Record out;
    int first = 0, second = 0;
    EXPECT_FALSE(cache.Find(Vector3f(inf, inf, inf), Vector3f(1, 0, 0), 1.0f, out, first, second));
    // Infinity and 3e38 saturate to the same cell, so this finds the record stored from 3e38.
    // Under +y the key differs from the marker, so the entry is kept.
    ASSERT_TRUE(cache.Find(Vector3f(inf, inf, inf), Vector3f(0, 1, 0), 1.0f, out, first, second));
    EXPECT_EQ(5, first);
}
