/*
 * Answers storage questions about a texture format from its numeric code, without any shared
 * state. Uncompressed formats take their size from the per-texel table, while compressed ones have
 * their own formulas in CalculateImageSize. The mip functions add up those level sizes, so a
 * change to one formula moves every later level's offset.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

namespace
{
// Indexed by format code; 37 (BGRA32) lies outside the original table and is answered apart.
const uint8_t kBytesPerPixel[48] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}  // namespace

bool IsValidTextureFormat(int f)
{
    return (f >= 1 && f <= 13) || (f >= 30 && f <= 47);
}

bool IsAnyCompressedTextureFormat(int f)
{
    return (f >= 10 && f <= 12) || (f >= 30 && f <= 47 && f != 37);
}

bool IsViewableTextureFormat(int f)
{
    return (f >= 1 && f <= 8) || f == 13 || f == 37;
}

int GetTextureFormatBlockSize(int f)
{
    return (f >= 10 && f <= 12) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47) ? 4 : 1;
}

int GetBytesFromTextureFormat(int f)
{
    // The table holds 0 for this code, so it has to be caught first.
    if (f == kTexFormatBGRA32)
        return 4;
    return f >= 0 && f < 48 ? kBytesPerPixel[f] : 0;
}

size_t GetRowBytesFromWidthAndFormat(int width, int format)
{
    return size_t(std::max(width, 0)) * size_t(GetBytesFromTextureFormat(format));
}

int GetMinimumDecodeSize(int f)
{
    if (f == 30 || f == 31)
        return 16;
    if (f == 32 || f == 33)
        return 8;
    if ((f >= 10 && f <= 12) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47))
        return 4;
    return 1;
}

size_t CalculateImageSize(int width, int height, int format)
{
    const size_t w = size_t(std::max(width, 0)), h = size_t(std::max(height, 0));
    // Partial blocks count as whole ones: 5x5 texels take 2 x 2 = 4 blocks.
    const size_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format)
    {
    case 10: case 35: return blocks * 8;
    case 11: case 12: case 36: return blocks * 16;
    // Small levels are padded to a minimum size, so 4x4 is stored as 8x8: 8 * 4 * 8 bits, or 32
    // bytes.
    case 32: case 33: return (std::max<size_t>(w, 8) * 4 * std::max<size_t>(h, 8) + 7) / 8;
    case 30: case 31: return (std::max<size_t>(w, 16) * 2 * std::max<size_t>(h, 8) + 7) / 8;
    case 34: case 41: case 42: case 45: case 46: return (std::max<size_t>(w, 4) * 4 * std::max<size_t>(h, 4) + 7) / 8;
    case 43: case 44: case 47: return (std::max<size_t>(w, 4) * 8 * std::max<size_t>(h, 4) + 7) / 8;
    case 38: case 39: case 40: return 0;
    default: return h * GetRowBytesFromWidthAndFormat(int(w), format);
    }
}

int HighestBit(uint32_t v)
{
    int n = 0;
    while (v)
    {
        ++n;
        v >>= 1;
    }
    return n;
}

bool IsPowerOfTwo(uint32_t v)
{
    // Zero also passes, because 0 & 0xFFFFFFFF is 0; callers that cannot take 0 must test for it.
    return (v & (v - 1)) == 0;
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    // Subtracting first lets a power of two map to itself. 5 becomes 4 (100), the shifts fill it
    // to 7 (111), and adding 1 gives 8. An input of 0 wraps round and returns 0.
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

int CalculateMipMapCount(int width, int height, int depth)
{
    const int side = std::max(std::max(width, height), depth);
    // The longest side decides: 256x4 has 9 levels, and the short side stays at 1 once it gets
    // there.
    return side > 0 ? HighestBit(uint32_t(side)) : 1;
}

size_t CalculateMipMapOffset(int width, int height, int format, int level)
{
    if (width == 0 || height == 0 || level <= 0)
        return 0;
    size_t offset = 0;
    // The shift is capped at 31, as shifting a 32-bit int by 32 or more is undefined.
    for (int i = 0; i < level; ++i)
        offset += CalculateImageSize(std::max(1, width >> std::min(i, 31)), std::max(1, height >> std::min(i, 31)),
                                     format);
    return offset;
}

size_t CalculateImageMipMapSize(int width, int height, int format)
{
    // The offset of the level just past the last one is the size of the whole chain.
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount(width, height, 1));
}

bool IsDepthRTFormat(int f)
{
    return f == 1 || f == 3;
}

bool IsHalfFloatFilterRTFormat(int f)
{
    return f == 1 || f == 2 || f == 3 || f == 13 || f == 15;
}
