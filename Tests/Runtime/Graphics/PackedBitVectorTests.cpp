/*
 * Packs float, integer and quaternion arrays into bit streams, checks the stored size, range and
 * bytes, then unpacks them and compares the results. The vector types expose their fields, so the
 * tests can read the packed bytes directly and can also break a field by hand to see unpacking
 * answer false. Floats and quaternions may come back off by part of a quantisation step, integers
 * come back exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/Graphics/PackedBitVector.h"

TEST(PackedBitVector, FloatsQuantiseOverTheirRange)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedFloatVector packed;
    // One value per chunk, 4 bytes apart, 3 chunks, 2 bits. The largest code is 3, so 0.5 scales
    // to 1.5, is cut to 1 and unpacks as 1/3.
    packed.PackFloats(values, 1, 4, 3, 2, false);
    EXPECT_EQ(3u, packed.m_NumItems);
    EXPECT_EQ(0.0f, packed.m_Start);
    EXPECT_EQ(1.0f, packed.m_Range);
    EXPECT_EQ(2, packed.m_BitSize);
    // Codes 0, 1 and 3, two bits each from the lowest bit up: 0b110100.
    ASSERT_EQ(1u, packed.m_Data.size());
    EXPECT_EQ(0x34, packed.m_Data[0]);
    float out[3];
    ASSERT_TRUE(packed.UnpackFloats(out, 1, 4));
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(1.0f / 3.0f, out[1]);
    EXPECT_EQ(1.0f, out[2]);
}

TEST(PackedBitVector, EqualFloatsHaveRangeZeroAndUnpackToTheStart)
{
    const float values[] = {2.5f, 2.5f, 2.5f, 2.5f};
    PackedFloatVector packed;
    packed.PackFloats(values, 1, 4, 4, 6, false);
    EXPECT_EQ(0.0f, packed.m_Range);
    for (UInt8 byte : packed.m_Data)
        EXPECT_EQ(0, byte);
    float out[4];
    ASSERT_TRUE(packed.UnpackFloats(out, 1, 4));
    for (float v : out)
        EXPECT_EQ(2.5f, v);
}

TEST(PackedBitVector, RangeAdjustmentFollowsTheRange)
{
    const float spans[] = {1.0f, 4.0f, 0.25f};
    const int bits[] = {16, 18, 14};
    for (int i = 0; i < 3; ++i)
    {
        const float values[] = {0.0f, spans[i]};
        PackedFloatVector packed;
        // One chunk of two floats. The adjusted size is 16 plus log2 of the range, so 18 for 4 and
        // 14 for 0.25, which keeps the step near 1/65536.
        packed.PackFloats(values, 2, 8, 1, 16, true);
        EXPECT_EQ(bits[i], packed.m_BitSize) << spans[i];
    }
    // 32 bits at t = 1 saturate instead of leaving the unsigned range.
    const float wide[] = {0.0f, 1.0f};
    PackedFloatVector packed;
    // The request for 40 bits is cut to 32. As a float, 4294967295 rounds up to 4294967296, one
    // more than a UInt32 can hold.
    packed.PackFloats(wide, 1, 4, 2, 40, false);
    EXPECT_EQ(32, packed.m_BitSize);
    float out[2];
    ASSERT_TRUE(packed.UnpackFloats(out, 1, 4));
    EXPECT_EQ(1.0f, out[1]);
}

TEST(PackedBitVector, IntegerBitSizes)
{
    struct Case { std::vector<UInt32> values; int bits; };
    // The size is what the largest value needs: 73 lies between 64 and 127, so 7 bits, and three
    // such items take 21 bits or 3 bytes. All-zero and empty input takes no bytes.
    const Case cases[] = {
        {{0, 1, 2, 3}, 2}, {{0, 1, 2, 3, 4}, 3}, {{0, 0, 0}, 0}, {{}, 0}, {{0xFFFFFFFFu, 7}, 32}, {{0, 50, 73}, 7},
    };
    for (const Case& c : cases)
    {
        PackedIntVector packed;
        packed.PackInts(c.values.data(), int(c.values.size()));
        EXPECT_EQ(c.bits, packed.m_BitSize);
        EXPECT_EQ((c.values.size() * size_t(c.bits) + 7) / 8, packed.m_Data.size());
        // Filled with 99 so that zero-bit items must really be written as 0.
        std::vector<UInt32> out(c.values.size(), 99);
        ASSERT_TRUE(packed.UnpackInts(out.data()));
        EXPECT_EQ(c.values, out);
    }
    const UInt16 shorts[] = {5, 65535, 0};
    PackedIntVector packed;
    packed.PackInts(shorts, 3);
    EXPECT_EQ(16, packed.m_BitSize);
    UInt16 out[3];
    ASSERT_TRUE(packed.UnpackInts(out));
    EXPECT_EQ(65535, out[1]);
}

TEST(PackedBitVector, QuaternionWords)
{
    const float identity[] = {0, 0, 0, 1};
    PackedQuatVector packed;
    packed.PackQuats(identity, 1);
    ASSERT_EQ(4u, packed.m_Data.size());
    const UInt32 word = UInt32(packed.m_Data[0]) | UInt32(packed.m_Data[1]) << 8 | UInt32(packed.m_Data[2]) << 16 | UInt32(packed.m_Data[3]) << 24;
    // Header 3, then 255 in 9 bits and 511, 511 in 10 bits.
    EXPECT_EQ(0x7FDFF7FBu, word);
    // The 9-bit code 255 maps to 255 * 2 / 511 - 1 = -1/511, and the 10-bit code 511 to -1/1023.
    float out[4];
    ASSERT_TRUE(packed.UnpackQuats(out));
    // Mid-range codes sit half a step below 0, so w is rebuilt just below 1.
    EXPECT_NEAR(-0.00196f, out[0], 1e-5f);
    EXPECT_NEAR(0.999997f, out[3], 1e-6f);

    const float negative[] = {0, 0, 0, -1};
    packed.PackQuats(negative, 1);
    // The low two bits hold the index of the rebuilt component, here 3, and the next bit its sign:
    // 3 + 4 = 7.
    EXPECT_EQ(7, packed.m_Data[0] & 7);
    ASSERT_TRUE(packed.UnpackQuats(out));
    EXPECT_NEAR(-0.00196f, out[0], 1e-5f);
    EXPECT_NEAR(-0.00098f, out[1], 1e-5f);
    EXPECT_NEAR(-0.999997f, out[3], 1e-6f);

    // Ties keep the earlier component.
    const float tie[] = {0.5f, -0.5f, 0.5f, -0.5f};
    packed.PackQuats(tie, 1);
    EXPECT_EQ(0, packed.m_Data[0] & 7);
}

TEST(PackedBitVector, DamagedVectorsAreRefused)
{
    PackedIntVector ints;
    const UInt32 values[] = {1, 2, 3};
    ints.PackInts(values, 3);
    ints.m_BitSize = 33;
    UInt32 out[3];
    EXPECT_FALSE(ints.UnpackInts(out));
    ints.m_BitSize = 2;
    // 100 items of 2 bits need 25 bytes, but the three packed items fill only 1.
    ints.m_NumItems = 100;  // more items than the data holds
    EXPECT_FALSE(ints.UnpackInts(out));

    PackedFloatVector floats;
    const float f[] = {0, 1, 2};
    floats.PackFloats(f, 1, 4, 3, 8, false);
    floats.m_Data.resize_initialized(1);
    float fout[3];
    EXPECT_FALSE(floats.UnpackFloats(fout, 1, 4));
    floats.PackFloats(f, 1, 4, 3, 8, false);
    EXPECT_FALSE(floats.UnpackFloats(fout, 1, 4, 2, 2));  // past the stored items

    PackedQuatVector quats;
    quats.m_NumItems = 2;
    quats.m_Data.resize_initialized(5);
    float qout[8];
    EXPECT_FALSE(quats.UnpackQuats(qout));
}

TEST(PackedBitVector, NonFiniteRangesKeepTheGivenBitSize)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[][2] = {{0.0f, inf}, {-inf, inf}, {std::nanf(""), 1.0f}};
    for (const auto& v : values)
    {
        PackedFloatVector packed;
        // Adjustment is on, but an infinite or NaN range gives no usable bit count, so the 10
        // stays.
        packed.PackFloats(v, 1, 4, 2, 10, true);
        EXPECT_EQ(10, packed.m_BitSize) << v[0] << " " << v[1];
    }
}

TEST(PackedBitVector, BoundedIntPrefix)
{
    const UInt32 values[] = {5, 6, 7, 1};
    PackedIntVector ints;
    ints.PackInts(values, 4);
    UInt32 out[2] = {0, 0};
    ASSERT_TRUE(ints.UnpackInts(out, 2));
    EXPECT_EQ(5u, out[0]);
    EXPECT_EQ(6u, out[1]);
    // out has room for 2, so the refusal of 5 has to come before any write.
    EXPECT_FALSE(ints.UnpackInts(out, 5));
}
