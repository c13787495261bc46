#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Whether the first Bytes bytes at a and b are the same, as memcmp(a, b, Bytes) == 0 answers, in
// 8-byte words and a 4-byte tail without a call: for compares made on every draw. Bytes is a
// multiple of 4.
template <size_t Bytes>
inline bool BitwiseEqual(const void* a, const void* b)
{
    static_assert(Bytes % 4 == 0, "compared in 4-byte words at the least");
    const unsigned char* pa = static_cast<const unsigned char*>(a);
    const unsigned char* pb = static_cast<const unsigned char*>(b);
    uint64_t differ = 0;
    size_t i = 0;
    for (; i + 8 <= Bytes; i += 8)
    {
        uint64_t x, y;
        std::memcpy(&x, pa + i, 8);
        std::memcpy(&y, pb + i, 8);
        differ |= x ^ y;
    }
    if (i < Bytes)
    {
        uint32_t x, y;
        std::memcpy(&x, pa + i, 4);
        std::memcpy(&y, pb + i, 4);
        differ |= x ^ y;
    }
    return differ == 0;
}
