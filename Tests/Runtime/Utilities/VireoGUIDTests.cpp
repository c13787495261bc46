/*
 * Pins down the text form of a four-word identifier and the shape of newly generated ones. Fixed
 * examples settle the digit order, random values are then decoded by a separate route through hex
 * bytes, and fresh identifiers are checked for their UUID marker bits.
 */
#include <gtest/gtest.h>
#include "Runtime/Utilities/VireoGUID.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <random>

TEST(VireoGUID, TextWritesEachWordLeastSignificantNibbleFirst)
{
    EXPECT_EQ("87654321" + std::string(24, '0'), GUIDToString(VireoGUID(0x12345678u, 0, 0, 0)));
    EXPECT_EQ("10000000f0000000edcba98700fedcba",
              GUIDToString(VireoGUID(0x00000001u, 0x0000000Fu, 0x789ABCDEu, 0xABCDEF00u)));
}

// Reversing each 8-digit group gives ordinary high-nibble-first hex of the word.
TEST(VireoGUID, TextRoundTripsThroughHexBytes)
{
    std::mt19937 random(99);
    for (int round = 0; round < 50; ++round)
    {
        // The order in which the four arguments are drawn is unspecified, which does no harm: the
        // result is compared with this same object.
        const VireoGUID guid(random(), random(), random(), random());
        const std::string text = GUIDToString(guid);
        ASSERT_EQ(32u, text.size());
        VireoGUID decoded;
        for (int word = 0; word < 4; ++word)
        {
            std::string group = text.substr(word * 8, 8);
            std::reverse(group.begin(), group.end());
            unsigned char bytes[4];
            HexStringToBytes(group.c_str(), 4, bytes);
            // The group "87654321" is reversed to "12345678", so bytes[0] is 0x12, the top byte.
            // Widening before the shift keeps bytes from 0x80 up out of an int's sign bit.
            decoded.data[word] = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                                 (std::uint32_t(bytes[2]) << 8) | bytes[3];
        }
        EXPECT_EQ(guid, decoded) << text;
    }
}

TEST(VireoGUID, NewGUIDIsFreshRandomUUID)
{
    const VireoGUID a = NewGUID();
    const VireoGUID b = NewGUID();
    EXPECT_NE(a, b);
    EXPECT_NE(VireoGUID(), a);

    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(a.data);
    // The version, 4, is the high nibble of byte 6, and the variant is the top two bits of byte 8,
    // binary 10.
    EXPECT_EQ(0x40, bytes[6] & 0xF0);
    EXPECT_EQ(0x80, bytes[8] & 0xC0);

    const std::string text = GUIDToString(a);
    EXPECT_EQ(std::string::npos, text.find_first_not_of("0123456789abcdef"));
}
