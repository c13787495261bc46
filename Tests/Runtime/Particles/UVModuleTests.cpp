/*
 * Checks how a particle's age becomes a position from 0 to 1 across a tile sheet, and how that
 * position becomes a tile index and a blend towards the next tile. Update writes the position from
 * the frame curve, over the whole sheet or within one row, and GetTile then splits it for a given
 * number of tiles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/XorShiftRandom.h"

namespace
{
    // Must equal the offset the module uses for its row draw; otherwise the seed found by the
    // search below would not give the module a factor of 1.
    const std::uint32_t kRowOffset = 0xAF502044u;

    ParticleArrays HalfLived(std::uint32_t seed)
    {
        ParticleArrays p;
        p.Resize(1);
        p.startLifetime[0] = 2.0f;
        p.lifetime[0] = 1.0f;
        p.randomSeed[0] = seed;
        return p;
    }

    UVModule Sheet(int x, int y, int type)
    {
        UVModule m;
        m.tilesX = x;
        m.tilesY = y;
        m.animationType = type;
        m.randomRow = false;
        m.frameOverTime.minMaxState = kMMCCurve;
        m.frameOverTime.maxCurve = AnimationCurve();
        Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
        for (Keyframe& k : keys)
            k.inSlope = k.outSlope = 1.0f;
        m.frameOverTime.maxCurve.Assign(keys, keys + 2);
        m.CheckConsistency();
        return m;
    }
}

TEST(UVModule, SheetPositionsFollowTheCurveWithinTheSheetOrOneRow)
{
    float frame = -1.0f;
    const UVModule whole = Sheet(4, 4, 0);
    whole.Update(HalfLived(1), &frame, 0, 1);
    EXPECT_FLOAT_EQ(0.5f, frame);
    int index = -1;
    float blend = -1.0f;
    UVModule::GetTile(frame, 16, index, blend);
    EXPECT_EQ(8, index);

    // Row 2 of 4 covers 0.5 to 0.75, and the curve at half life picks its middle: (2 + 0.5) / 4 =
    // 0.625.
    UVModule row = Sheet(4, 4, 1);
    row.rowIndex = 2;
    row.Update(HalfLived(1), &frame, 0, 1);
    EXPECT_FLOAT_EQ(0.625f, frame) << "halfway from 0.5 to 0.75";

    ParticleArrays ended = HalfLived(1);
    ended.lifetime[0] = 0.0f;
    whole.Update(ended, &frame, 0, 1);
    EXPECT_EQ(0.0f, frame) << "a curve reaching 1 shows the first tile again";
}

// The row factor can be exactly 1: the row after the last would put the positions past the
// end of the sheet.
TEST(UVModule, ARandomRowNeverPassesTheLastRow)
{
    std::uint32_t seed = 0;
    bool found = false;
    // The search stops at the first seed whose factor reaches 1. Such a factor times 4 rows gives
    // row 4, which has to be held to row 3.
    for (std::uint32_t s = 0; s < (1u << 27) && !found; ++s)
        if (ParticleRandomFloat(s, kRowOffset, 1) >= 1.0f)
        {
            seed = s;
            found = true;
        }
    ASSERT_TRUE(found);
    UVModule row = Sheet(4, 4, 1);
    row.randomRow = true;
    float frame = -1.0f;
    row.Update(HalfLived(seed), &frame, 0, 1);
    EXPECT_FLOAT_EQ(0.75f + 0.125f, frame) << "the middle of the last row";
}

TEST(UVModule, TilesWrapRoundTheSheet)
{
    struct Case { float position; int index; float blend; };
    // A position is wrapped into 0..1 and multiplied by 16: 0.53125 gives 8.5, so tile 8 with
    // blend 0.5; 1.25 wraps to 0.25, tile 4; -0.0625 wraps to 0.9375, tile 15. Values that are not
    // finite fall back to tile 0.
    const Case cases[] = {{0.0f, 0, 0.0f}, {0.53125f, 8, 0.5f}, {1.0f, 0, 0.0f}, {1.25f, 4, 0.0f},
                          {-0.0625f, 15, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0, 0.0f},
                          {std::numeric_limits<float>::infinity(), 0, 0.0f}};
    for (const Case& c : cases)
    {
        int index = -1;
        float blend = -1.0f;
        UVModule::GetTile(c.position, 16, index, blend);
        EXPECT_EQ(c.index, index) << c.position;
        EXPECT_FLOAT_EQ(c.blend, blend) << c.position;
    }
}
