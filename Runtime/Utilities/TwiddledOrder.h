#pragma once

#include <algorithm>
#include <cstdint>

// Index of block (x, y) of a blocksX x blocksY grid stored in twiddled order: the low bits of
// row and column interleave, row bits in the even places, for as many bits as the smaller side
// has; the larger side's remaining bits follow above them.
inline uint32_t TwiddledBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    const uint32_t minSide = std::min(blocksX, blocksY);
    uint32_t index = 0, bit = 1, shift = 0;
    while (bit < minSide)
    {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
        bit <<= 1;
        ++shift;
    }
    const uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
    return index | (rest << (2 * shift));
}
