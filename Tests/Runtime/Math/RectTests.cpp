/*
 * Checks rectangle clipping and the byte layout of a 32-bit colour.
 */
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Rect, IntersectClipsToTheOther)
{
    struct Case { Rectf a, b, expected; };
    const Case cases[] = {
        { Rectf(0, 0, 10, 10), Rectf(5, 5, 10, 10), Rectf(5, 5, 5, 5) },
        { Rectf(0, 0, 10, 10), Rectf(2, 3, 4, 5), Rectf(2, 3, 4, 5) },
        { Rectf(2, 3, 4, 5), Rectf(0, 0, 10, 10), Rectf(2, 3, 4, 5) },
        { Rectf(0, 0, 10, 10), Rectf(20, -5, 4, 50), Rectf(20, 0, 0, 10) }, // disjoint on x: zero width
        { Rectf(0, 0, 10, 10), Rectf(-5, 12, 30, 2), Rectf(0, 12, 10, 0) },
    };
    for (const Case& c : cases)
    {
        Rectf r = c.a;
        // Clipping changes r in place. In the fourth case the x edges are max(0, 20) = 20 and
        // min(10, 24) = 10, and the negative width becomes 0.
        r.Intersect(c.b);
        EXPECT_EQ(c.expected, r) << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
    EXPECT_EQ(Rectf(0, 0, 0, 0), Rectf());
}

TEST(Color, RGBA32CarriesItsBytesInMemoryOrder)
{
    ColorRGBA32 c(1, 2, 3, 4);
    uint32_t word;
    std::memcpy(&word, &c, 4);
    EXPECT_EQ(word, c.GetUInt32());
    ColorRGBA32 back;
    back.SetUInt32(word);
    EXPECT_EQ(c, back);
    // The first constructor argument must sit at the lowest address, whatever the byte order.
    EXPECT_EQ(1, reinterpret_cast<const uint8_t*>(&c)[0]);
}
