#pragma once

#include <cstdint>

// The xorshift-128 generator of the particle system. Modules that need a stable factor per
// particle seed a temporary one from the particle's seed plus an offset of their own.
struct XorShiftRandom
{
    std::uint32_t x, y, z, w;

    XorShiftRandom() { Seed(0); }
    explicit XorShiftRandom(std::uint32_t seed) { Seed(seed); }

    void Seed(std::uint32_t s)
    {
        x = s;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    std::uint32_t Next()
    {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // 23 bits times one unit above 2^-23: the largest draw rounds to exactly 1.
    static float ToFloat(std::uint32_t v) { return float(v & 0x7FFFFFu) * 1.192093e-7f; }
    static int ToByte(std::uint32_t v) { return int((v >> 15) & 0xFFu); }

    float NextFloat() { return ToFloat(Next()); }
    int NextByte() { return ToByte(Next()); }
};

// Draw k (1 to 3) of the generator seeded with seed + offset.
inline float ParticleRandomFloat(std::uint32_t seed, std::uint32_t offset, int k = 1)
{
    XorShiftRandom r(seed + offset);
    std::uint32_t v = r.Next();
    for (int i = 1; i < k; ++i)
        v = r.Next();
    return XorShiftRandom::ToFloat(v);
}

// The three first draws at once, for modules with one factor per axis.
inline void ParticleRandomFloat3(std::uint32_t seed, std::uint32_t offset, float out[3])
{
    XorShiftRandom r(seed + offset);
    out[0] = r.NextFloat();
    out[1] = r.NextFloat();
    out[2] = r.NextFloat();
}

inline int ParticleRandomByte(std::uint32_t seed, std::uint32_t offset)
{
    XorShiftRandom r(seed + offset);
    return r.NextByte();
}
