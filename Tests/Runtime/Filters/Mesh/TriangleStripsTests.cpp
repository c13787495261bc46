/*
 * Checks strip-to-triangle conversion in its 16-bit, 32-bit and appending forms, then Stripify in
 * the other direction. The round trip converts a strip back to triangles and compares both lists
 * in a form that ignores triangle order but not winding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include "Runtime/Filters/Mesh/TriangleStrips.h"

namespace
{
    // The output is sized by CountTrianglesInStrip, so the count must agree with what the
    // conversion writes; too low a count would let it write past the end.
    std::vector<UInt32> ToTriangles32(const std::vector<UInt32>& strip)
    {
        std::vector<UInt32> out(size_t(CountTrianglesInStrip(strip.data(), int(strip.size()))) * 3);
        ConvertStripToTriangles(strip.data(), int(strip.size()), out.data());
        return out;
    }

    // Triangles rotated to start at their smallest index: equal when winding is equal.
    std::vector<std::array<UInt32, 3>> Canonical(const std::vector<UInt32>& list)
    {
        std::vector<std::array<UInt32, 3>> out;
        for (size_t i = 0; i + 2 < list.size(); i += 3)
        {
            std::array<UInt32, 3> t = {list[i], list[i + 1], list[i + 2]};
            // Rotation keeps the cyclic order: 2 0 1 becomes 0 1 2, while the mirrored 0 2 1 stays
            // different.
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            out.push_back(t);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Claims success but reports two strips, and counts how often it is asked to release them.
    class TwoStripBuilder : public TriangleStripBuilder
    {
    public:
        bool BuildStrips(const UInt32*, int) override { return true; }
        int GetStripCount() const override { return 2; }
        const UInt32* GetStrip(int, int& length) const override { length = 3; return m_Strip; }
        void ReleaseStrips() override { ++released; }
        UInt32 m_Strip[3] = {0, 1, 2};
        int released = 0;
    };
}

TEST(TriangleStrips, StripToTriangles)
{
    struct Case { std::vector<UInt32> strip; std::vector<UInt32> triangles; };
    // Triangles with a repeated index are skipped, yet they still advance the odd/even winding: in
    // 0 1 2 2 3 4 the last triangle sits at position 3, which is odd, so it comes out as 3 2 4.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1}, {}},
        {{}, {}},
        {{5, 5, 5, 5}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.triangles, ToTriangles32(c.strip));
        EXPECT_EQ(int(c.triangles.size() / 3), CountTrianglesInStrip(c.strip.data(), int(c.strip.size())));
    }
}

TEST(TriangleStrips, SixteenBitFormsAndAppend)
{
    const UInt16 strip[6] = {0, 1, 2, 2, 3, 4};
    EXPECT_EQ(2, CountTrianglesInStrip(strip, 6));
    UInt16 out16[6];
    EXPECT_EQ(6, ConvertStripToTriangles(strip, 6, out16));
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 3, 2, 4}), std::vector<UInt16>(out16, out16 + 6));

    dynamic_array<UInt32> list;
    // An entry already present shows that appending keeps earlier contents: 1 + 6 + 6 = 13 at the
    // end.
    list.push_back(9);
    AppendStripAsTriangles(strip, 6, list);
    EXPECT_EQ((std::vector<UInt32>{9, 0, 1, 2, 3, 2, 4}), std::vector<UInt32>(list.begin(), list.end()));
    const UInt32 strip32[4] = {0, 1, 2, 3};
    AppendStripAsTriangles(strip32, 4, list);
    EXPECT_EQ(13u, list.size());
    EXPECT_EQ(3u, list[12]);
}

TEST(TriangleStrips, StripifyRoundTripKeepsWinding)
{
    // A 3x3 grid of quads, two triangles each, counter-clockwise, plus a detached triangle.
    std::vector<UInt32> list;
    for (UInt32 y = 0; y < 3; ++y)
        for (UInt32 x = 0; x < 3; ++x)
        {
            const UInt32 a = y * 4 + x, b = a + 1, c = a + 4, d = a + 5;
            list.insert(list.end(), {a, b, d, a, d, c});
        }
    list.insert(list.end(), {20, 22, 21});
    dynamic_array<UInt32> strip;
    ASSERT_TRUE(Stripify(list.data(), int(list.size()), strip));
    // The result is trimmed to its exact size, with no spare capacity.
    EXPECT_EQ(strip.size(), strip.capacity());
    EXPECT_EQ(Canonical(list), Canonical(ToTriangles32(std::vector<UInt32>(strip.begin(), strip.end()))));
}

TEST(TriangleStrips, StripifyFailures)
{
    dynamic_array<UInt32> strip;
    strip.push_back(1);
    EXPECT_FALSE(Stripify(nullptr, 0, strip));
    EXPECT_TRUE(strip.empty());

    TwoStripBuilder two;
    // Stripify needs a single strip, so two count as failure: the output is emptied and the strips
    // are still released once.
    SetTriangleStripBuilder(&two);
    const UInt32 list[6] = {0, 1, 2, 2, 1, 3};
    strip.push_back(1);
    const bool ok = Stripify(list, 6, strip);
    // Reset before the checks, because the builder is a local object and the global pointer would
    // outlive it.
    SetTriangleStripBuilder(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(strip.empty());
    EXPECT_EQ(1, two.released);
}
