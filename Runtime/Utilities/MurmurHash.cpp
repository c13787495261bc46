#include "Runtime/Utilities/MurmurHash.h"

static inline std::uint32_t ReadLittleEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

static inline std::uint64_t ReadLittleEndian64(const unsigned char* p)
{
    return std::uint64_t(ReadLittleEndian32(p)) | (std::uint64_t(ReadLittleEndian32(p + 4)) << 32);
}

static inline void MurmurMix2A(std::uint32_t& h, std::uint32_t k)
{
    const std::uint32_t m = 0x5BD1E995u;
    k *= m;
    k ^= k >> 24;
    k *= m;
    h *= m;
    h ^= k;
}

std::uint32_t ComputeMurmurHash2(const void* key, std::size_t length, std::uint32_t seed)
{
    const unsigned char* data = static_cast<const unsigned char*>(key);
    const std::uint32_t l = static_cast<std::uint32_t>(length);
    std::uint32_t h = seed;

    while (length >= 4)
    {
        MurmurMix2A(h, ReadLittleEndian32(data));
        data += 4;
        length -= 4;
    }

    std::uint32_t tail = 0;
    switch (length)
    {
    case 3: tail ^= std::uint32_t(data[2]) << 16; [[fallthrough]];
    case 2: tail ^= std::uint32_t(data[1]) << 8; [[fallthrough]];
    case 1: tail ^= data[0];
    }
    MurmurMix2A(h, tail);
    MurmurMix2A(h, l);

    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

std::uint64_t ComputeMurmurHash64(const void* key, std::size_t length, std::uint64_t seed)
{
    const std::uint64_t m = 0xC6A4A7935BD1E995ULL;
    const int r = 47;
    const unsigned char* data = static_cast<const unsigned char*>(key);
    std::uint64_t h = seed ^ (std::uint64_t(length) * m);

    const unsigned char* end = data + (length / 8) * 8;
    for (; data != end; data += 8)
    {
        std::uint64_t k = ReadLittleEndian64(data);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    switch (length & 7)
    {
    case 7: h ^= std::uint64_t(data[6]) << 48; [[fallthrough]];
    case 6: h ^= std::uint64_t(data[5]) << 40; [[fallthrough]];
    case 5: h ^= std::uint64_t(data[4]) << 32; [[fallthrough]];
    case 4: h ^= std::uint64_t(data[3]) << 24; [[fallthrough]];
    case 3: h ^= std::uint64_t(data[2]) << 16; [[fallthrough]];
    case 2: h ^= std::uint64_t(data[1]) << 8; [[fallthrough]];
    case 1:
        h ^= std::uint64_t(data[0]);
        h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
