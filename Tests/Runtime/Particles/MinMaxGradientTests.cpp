/*
 * Checks the particle colour code at several levels: the 8-bit blend and multiply, a gradient
 * baked into a key table, and a colour picked by state from age and a random byte. The gradient's
 * own Evaluate is the reference, so a table test bakes a gradient first and then asks both at the
 * same times. The last test pins the random generator to fixed values, since a seed has to keep
 * giving the same draws.
 */
#include <gtest/gtest.h>

#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/XorShiftRandom.h"

namespace
{
    // Every channel within steps of the other's.
    bool Within(ColorRGBA32 a, ColorRGBA32 b, int steps)
    {
        // Channels are promoted to int, so a difference may be negative and both directions need a
        // test: 0 against 1 gives -1 and 1.
        const auto near = [steps](int x, int y) { return x - y <= steps && y - x <= steps; };
        return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
    }

    // Colour keys at 0, 0.3, 0.75 and 1 meet alpha keys at 0, 0.5 and 0.9. Only time 0 is shared,
    // so the baked table needs six entries: 0, 0.3, 0.5, 0.75, 0.9 and 1.
    GradientNEW MakeGradient()
    {
        const GradientColorKey colors[] = {
            {ColorRGBAf(1, 0, 0), 0.0f}, {ColorRGBAf(0, 1, 0.5f), 0.3f}, {ColorRGBAf(0.2f, 0.1f, 1), 0.75f}, {ColorRGBAf(1, 1, 1), 1.0f}};
        const GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.2f, 0.5f}, {0.9f, 0.9f}};
        GradientNEW g;
        g.SetKeys(colors, 4, alphas, 3);
        return g;
    }

    ::testing::AssertionResult SameColor(ColorRGBA32 expected, ColorRGBA32 actual)
    {
        if (expected == actual)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << std::hex << expected.GetUInt32() << ", got " << actual.GetUInt32();
    }
}

// The table's weight, (2^24 / w + 1) · offset / 2^16, runs up to one 256th above the
// gradient's own, offset · 2^16 / w / 256: between its entries the table answers the gradient's
// colour or one step above it in a channel, and within two steps where an alpha key splits a
// colour span (an interpolation between interpolated colours). On its entries it is exact.
TEST(GradientKeyTable, EqualsTheGradientAtAThousandTimes)
{
    // Colour and alpha keys at the same times: every table span is a gradient span.
    const GradientColorKey colors[] = {
        {ColorRGBAf(1, 0, 0), 0.0f}, {ColorRGBAf(0, 1, 0.5f), 0.3f}, {ColorRGBAf(0.2f, 0.1f, 1), 0.75f}, {ColorRGBAf(1, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.2f, 0.3f}, {0.9f, 0.75f}, {0.4f, 1.0f}};
    GradientNEW g;
    g.SetKeys(colors, 4, alphas, 4);
    GradientKeyTable table;
    BakeGradient(g, table);
    ASSERT_EQ(4u, table.count);
    for (int i = 0; i < 1000; ++i)
    {
        const float t = float(i) / 999.0f;
        EXPECT_TRUE(Within(g.Evaluate(t), EvaluateKeyTable(table, t), 1)) << "t = " << t << SameColor(g.Evaluate(t), EvaluateKeyTable(table, t));
    }
    // Table times are fractions of 65535; dividing gives back the entry's own time, where no
    // interpolation error is allowed.
    for (std::uint32_t k = 0; k < table.count; ++k)
        EXPECT_TRUE(SameColor(g.Evaluate(float(table.times[k]) / 65535.0f), EvaluateKeyTable(table, float(table.times[k]) / 65535.0f)));
}

// The alpha keys at 0.5 and 0.9 cut colour spans in two. The colour stored there is already
// rounded, and blending from it rounds again, hence a tolerance of 2 instead of 1.
TEST(GradientKeyTable, SplitSpansStayWithinTwoSteps)
{
    const GradientNEW g = MakeGradient();
    GradientKeyTable table;
    BakeGradient(g, table);
    ASSERT_EQ(6u, table.count);
    for (int i = 0; i < 1000; ++i)
    {
        const float t = float(i) / 999.0f;
        const ColorRGBA32 a = g.Evaluate(t), b = EvaluateKeyTable(table, t);
        EXPECT_TRUE(Within(a, b, 2)) << "t = " << t << SameColor(a, b);
    }
    for (std::uint32_t k = 0; k < table.count; ++k)
        EXPECT_TRUE(SameColor(g.Evaluate(float(table.times[k]) / 65535.0f), table.colors[k])) << "on the table's own times";
}

// A span needs two entries, so a table with a count of 1 answers white and not its stored colour
// (1, 2, 3, 4).
TEST(GradientKeyTable, OneEntryIsWhiteAndTimesClamp)
{
    GradientKeyTable table;
    table.count = 1;
    table.times[0] = 0;
    table.colors[0] = ColorRGBA32(1, 2, 3, 4);
    EXPECT_TRUE(SameColor(ColorRGBA32(255, 255, 255, 255), EvaluateKeyTable(table, 0.5f)));

    const GradientNEW g = MakeGradient();
    BakeGradient(g, table);
    EXPECT_TRUE(SameColor(EvaluateKeyTable(table, 0.0f), EvaluateKeyTable(table, -1.0f)));
    EXPECT_TRUE(SameColor(EvaluateKeyTable(table, 1.0f), EvaluateKeyTable(table, 2.0f)));
    EXPECT_TRUE(SameColor(ColorRGBA32(255, 0, 0, 255), EvaluateKeyTable(table, 0.0f)) ) << "on a key: that key's colour";
}

// Weights run up to 256, which gives the second colour exactly, while 128 takes 255 down to 127.
// Some channels fall while their neighbours rise, so a borrow between them would show.
TEST(Lerp8, ChannelsDoNotBorrow)
{
    EXPECT_TRUE(SameColor(ColorRGBA32(127, 0, 0, 0), Lerp8(ColorRGBA32(255, 0, 0, 0), ColorRGBA32(0, 0, 0, 0), 128)));
    EXPECT_TRUE(SameColor(ColorRGBA32(0, 200, 10, 255), Lerp8(ColorRGBA32(255, 0, 10, 0), ColorRGBA32(0, 200, 10, 255), 256)));
    EXPECT_TRUE(SameColor(ColorRGBA32(12, 34, 56, 78), MultiplyColor(ColorRGBA32(12, 34, 56, 78), ColorRGBA32(255, 255, 255, 255))));
    EXPECT_TRUE(SameColor(ColorRGBA32(0, 0, 0, 78), MultiplyColor(ColorRGBA32(12, 34, 56, 78), ColorRGBA32(0, 0, 0, 255))));
    // The results fit a factor of (c + 1) / 256: 200 · 128 / 256 = 100, and 101 · 128 / 256 = 50.5
    // is cut to 50.
    EXPECT_TRUE(SameColor(ColorRGBA32(100, 50, 0, 0), MultiplyColor(ColorRGBA32(200, 101, 255, 1), ColorRGBA32(127, 127, 0, 0))));
}

TEST(MinMaxGradient, States)
{
    MinMaxGradient m;
    EXPECT_TRUE(SameColor(ColorRGBA32(255, 255, 255, 255), m.Evaluate(0.3f, 7)));
    m.maxGradient = MakeGradient();
    m.minColor = ColorRGBA32(0, 0, 0, 0);
    m.maxColor = ColorRGBA32(200, 100, 0, 255);
    m.minMaxState = kMMGColor;
    EXPECT_TRUE(SameColor(m.maxColor, m.Evaluate(0.0f, 0)));
    EXPECT_TRUE(SameColor(m.maxColor, m.Evaluate(0.9f, 255))) << "one colour, whatever the age";
    m.minMaxState = kMMGGradient;
    EXPECT_TRUE(SameColor(m.maxGradient.Evaluate(0.6f), m.Evaluate(0.6f, 99)));
    m.minMaxState = kMMGRandomBetweenTwoColors;
    EXPECT_TRUE(SameColor(ColorRGBA32(100, 50, 0, 127), m.Evaluate(0.5f, 128)));
    m.minMaxState = kMMGRandomBetweenTwoGradients;
    GradientKeyTable tables[2];
    m.BuildKeyTables(tables);
    for (float t : {0.0f, 0.33f, 0.8f})
    {
        EXPECT_TRUE(SameColor(Lerp8(m.minGradient.Evaluate(t), m.maxGradient.Evaluate(t), 64), m.Evaluate(t, 64)));
        EXPECT_TRUE(SameColor(m.Evaluate(t, 64), EvaluateKeyTablePair(tables, t, 64)));
    }
}

TEST(XorShiftRandom, Goldens)
{
    // The expected words fit a chain in which each is the one before times 0x6C078965 plus 1: 0,
    // 1, 0x6C078966. Seed 0 thus avoids the all-zero state, from which xorshift yields only zeros.
    XorShiftRandom zero(0);
    EXPECT_EQ(0u, zero.x);
    EXPECT_EQ(1u, zero.y);
    EXPECT_EQ(0x6C078966u, zero.z);
    EXPECT_EQ(0x714ACB3Fu, zero.w);

    // The published xorshift-128 sequence from its reference seed.
    XorShiftRandom reference;
    reference.x = 123456789u;
    reference.y = 362436069u;
    reference.z = 521288629u;
    reference.w = 88675123u;
    const std::uint32_t expected[] = {3701687786u, 458299110u, 2500872618u, 3633119408u};
    for (std::uint32_t e : expected)
        EXPECT_EQ(e, reference.Next());

    // Only the low 23 bits count: all set gives 1, all clear gives 0 whatever the upper nine hold.
    // Code that scales a draw to an index must allow for the 1.
    EXPECT_EQ(1.0f, XorShiftRandom::ToFloat(0x7FFFFFu)) << "the largest draw is exactly 1";
    EXPECT_EQ(0.0f, XorShiftRandom::ToFloat(0xFF800000u));
    EXPECT_EQ(0xAB, XorShiftRandom::ToByte(0xAB << 15 | 0x7FFF));
    EXPECT_EQ(0xAB, XorShiftRandom::ToByte(0xFF800000u | 0xAB << 15)) << "the top 8 of the float's 23 bits";

    // Per-particle factors: draws of a generator seeded with seed + offset.
    XorShiftRandom r(77u + 0x12460F3Bu);
    // Each declarator is evaluated in turn, so the draws come in order. The last argument below
    // counts draws from 1, not from 0.
    const float d1 = r.NextFloat(), d2 = r.NextFloat(), d3 = r.NextFloat();
    EXPECT_EQ(d1, ParticleRandomFloat(77u, 0x12460F3Bu, 1));
    EXPECT_EQ(d2, ParticleRandomFloat(77u, 0x12460F3Bu, 2));
    EXPECT_EQ(d3, ParticleRandomFloat(77u, 0x12460F3Bu, 3));
}
