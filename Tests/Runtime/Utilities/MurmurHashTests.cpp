/*
 * Checks the 32-bit and 64-bit Murmur hashes against their published verification values, then for
 * empty input, unaligned input and the default seed. VerificationValue works for both widths by
 * taking the hash as a callable that returns 64 bits.
 */
#include <gtest/gtest.h>
#include "Runtime/Utilities/MurmurHash.h"
#include <cstring>
#include <vector>

// The published verification: hash the keys {}, {0}, {0,1}, ... {0..254}, key i with seed
// 256 - i, then hash the concatenated little-endian results with seed 0 and take the low
// 32 bits.
template<typename Hash>
static std::uint32_t VerificationValue(int hashBytes, Hash hash)
{
    unsigned char key[256];
    std::vector<unsigned char> hashes(256 * hashBytes);
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<unsigned char>(i);
        // i is also the key length, so key[i], set just above, is first hashed in the next round;
        // round 0 hashes an empty key with seed 256.
        const std::uint64_t h = hash(key, i, 256 - i);
        // Shifting the bytes out keeps the stored order little-endian on any host.
        for (int b = 0; b < hashBytes; ++b)
            hashes[i * hashBytes + b] = static_cast<unsigned char>(h >> (8 * b));
    }
    const std::uint64_t final = hash(hashes.data(), hashes.size(), 0);
    return static_cast<std::uint32_t>(final);
}

TEST(MurmurHash, MatchesPublishedVerificationValues)
{
    EXPECT_EQ(0x7FBD4396u, VerificationValue(4, [](const void* key, std::size_t length, std::uint32_t seed) {
                  return std::uint64_t(ComputeMurmurHash2(key, length, seed));
              }));
    EXPECT_EQ(0x1F0D3804u, VerificationValue(8, [](const void* key, std::size_t length, std::uint32_t seed) {
                  return ComputeMurmurHash64(key, length, seed);
              }));
}

TEST(MurmurHash, EmptyInputWithSeedZeroIsZero)
{
    EXPECT_EQ(0u, ComputeMurmurHash2("", 0, 0));
}

TEST(MurmurHash, UnalignedInputHashesLikeAligned)
{
    alignas(8) unsigned char buffer[64];
    for (int i = 0; i < 64; ++i)
        buffer[i] = static_cast<unsigned char>(i * 7 + 3);
    // The lengths cover whole words and leftover tails: 31 is three 8-byte words plus 7 bytes.
    for (std::size_t length : { 1u, 4u, 7u, 12u, 31u })
    {
        alignas(8) unsigned char shifted[64];
        // buffer is 8-byte aligned, so shifted + 1 is certain to be misaligned.
        std::memcpy(shifted + 1, buffer, length);
        EXPECT_EQ(ComputeMurmurHash2(buffer, length, 5), ComputeMurmurHash2(shifted + 1, length, 5));
        EXPECT_EQ(ComputeMurmurHash64(buffer, length), ComputeMurmurHash64(shifted + 1, length));
    }
    // The fixed seed is the default.
    EXPECT_EQ(ComputeMurmurHash64(buffer, 12, kMurmurHash64Seed), ComputeMurmurHash64(buffer, 12));
}
