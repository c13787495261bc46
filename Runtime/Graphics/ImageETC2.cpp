/*
 * Decodes 4 x 4 texel blocks of the ETC2 colour formats into 32-bit texels on the CPU.
 * DecodeETC2Image checks the format and data length, then walks the blocks row by row, turning
 * each 8-byte half into a big-endian 64-bit word so that fields can be picked out by bit number.
 * DecodeColorBlock fills a 64-byte scratch block with colour and alpha, and for format 47
 * DecodeAlphaBlock then overwrites the alpha bytes, so the two must run in that order. The scratch
 * block is finally copied into the destination, clipped to both the image and the destination
 * size.
 */
#include "Runtime/Graphics/ImageDecoders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Each row holds a small and a large brightness step. The low bit of the texel index picks the
// column and the high bit the sign, so only magnitudes are stored.
const int kIntensityTable[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kDistanceTable[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Rows are signed already, unlike the intensity table: indices 0 to 3 lower the alpha, 4 to 7
// raise or keep it.
const int kAlphaTable[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Byte 0 ends up in bits 63 to 56, whatever the host byte order, and reading single bytes puts no
// alignment demand on the source pointer.
inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Both ends are inclusive, so Bits(word, 63, 60) is the top 4 bits. A full 64-bit range is not
// allowed, as it would shift by the width of the type.
inline unsigned Bits(uint64_t word, int high, int low)
{
    return unsigned((word >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

inline uint8_t Clamp255(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Multiplying by 17 copies the 4 bits into both halves of the byte: 15 becomes 255 and 8 becomes
// 136.
inline int Extend4(unsigned v)
{
    return int(v * 17);
}

// The top bits are repeated in the freed low bits so that full scale stays full scale: 31 gives
// 248 | 7 = 255, where a plain shift would stop at 248.
inline int Extend5(unsigned v)
{
    return int((v << 3) | (v >> 2));
}

inline int Extend6(unsigned v)
{
    return int((v << 2) | (v >> 4));
}

inline int Extend7(unsigned v)
{
    return int((v << 1) | (v >> 6));
}

// The 2-bit index of texel (x, y): its low bit at bit x * 4 + y, its high bit 16 bits above.
inline unsigned TexelIndex(uint64_t word, int x, int y)
{
    // Texels are numbered down the columns, unlike the row order of the output: texel (1, 2) is
    // number 6, with its bits at 6 and 22.
    const int i = x * 4 + y;
    return unsigned(((word >> (16 + i)) & 1) << 1 | ((word >> i) & 1));
}

// 16 texels in row order (y * 4 + x), 4 bytes each. With punchThrough the block's bit 33 is
// the opaque flag rather than the individual/differential choice.
void DecodeColorBlock(uint64_t word, bool punchThrough, uint8_t out[64])
{
    // Punch-through blocks have no individual mode, because bit 33 is taken by the opaque flag;
    // they go through the differential path whatever that bit says.
    const bool differential = punchThrough || Bits(word, 33, 33) != 0;
    const bool opaque = !punchThrough || Bits(word, 33, 33) != 0;
    auto put = [&](int x, int y, int r, int g, int b, int a) {
        uint8_t* t = out + (y * 4 + x) * 4;
        t[0] = Clamp255(r);
        t[1] = Clamp255(g);
        t[2] = Clamp255(b);
        t[3] = uint8_t(a);
    };
    int base[2][3];
    if (!differential)
    {
        base[0][0] = Extend4(Bits(word, 63, 60));
        base[1][0] = Extend4(Bits(word, 59, 56));
        base[0][1] = Extend4(Bits(word, 55, 52));
        base[1][1] = Extend4(Bits(word, 51, 48));
        base[0][2] = Extend4(Bits(word, 47, 44));
        base[1][2] = Extend4(Bits(word, 43, 40));
    }
    else
    {
        int c[3], d[3];
        for (int k = 0; k < 3; ++k)
        {
            // Each channel has a 5-bit base followed by a 3-bit two's complement delta, one byte
            // per channel from the top of the word. A raw delta of 6 means -2.
            c[k] = int(Bits(word, 63 - 8 * k, 59 - 8 * k));
            const int delta = int(Bits(word, 58 - 8 * k, 56 - 8 * k));
            d[k] = delta >= 4 ? delta - 8 : delta;
        }
        // A base plus delta outside 0 to 31 is not a colour but the sign of another mode: 30 + 3 =
        // 33 in red selects T mode. The tests must stay in the order red, green, blue, since an
        // earlier mode reuses the bits of the later channels for its own data.
        if (c[0] + d[0] < 0 || c[0] + d[0] > 31)
        {
            // T mode: two colours, the second spread by a distance.
            const int c1[3] = {Extend4((Bits(word, 60, 59) << 2) | Bits(word, 57, 56)), Extend4(Bits(word, 55, 52)),
                               Extend4(Bits(word, 51, 48))};
            const int c2[3] = {Extend4(Bits(word, 47, 44)), Extend4(Bits(word, 43, 40)), Extend4(Bits(word, 39, 36))};
            // Bit 33 is skipped because it still holds the differential or opaque flag, so the
            // 3-bit distance index is split around it.
            const int dist = kDistanceTable[(Bits(word, 35, 34) << 1) | Bits(word, 32, 32)];
            int paint[4][3];
            for (int k = 0; k < 3; ++k)
            {
                paint[0][k] = c1[k];
                paint[1][k] = std::min(255, c2[k] + dist);
                paint[2][k] = c2[k];
                paint[3][k] = std::max(0, c2[k] - dist);
            }
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const unsigned idx = TexelIndex(word, x, y);
                    // Without the opaque flag, index 2 stands for transparent black instead of its
                    // paint colour.
                    if (!opaque && idx == 2)
                        put(x, y, 0, 0, 0, 0);
                    else
                        put(x, y, paint[idx][0], paint[idx][1], paint[idx][2], 255);
                }
            return;
        }
        if (c[1] + d[1] < 0 || c[1] + d[1] > 31)
        {
            // H mode: two colours, each spread both ways by a distance.
            const int r1 = int(Bits(word, 62, 59)), g1 = int((Bits(word, 58, 56) << 1) | Bits(word, 52, 52));
            const int b1 = int((Bits(word, 51, 51) << 3) | Bits(word, 49, 47));
            const int r2 = int(Bits(word, 46, 43)), g2 = int(Bits(word, 42, 39)), b2 = int(Bits(word, 38, 35));
            // The order of the two colours carries the lowest bit of the distance index. With bit
            // 34 set, bit 32 clear and the first colour larger or equal, the index is 5 and the
            // distance 32.
            const bool firstLarger = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2);
            const int dist =
                kDistanceTable[(Bits(word, 34, 34) << 2) | (Bits(word, 32, 32) << 1) | (firstLarger ? 1 : 0)];
            const int c1[3] = {Extend4(unsigned(r1)), Extend4(unsigned(g1)), Extend4(unsigned(b1))};
            const int c2[3] = {Extend4(unsigned(r2)), Extend4(unsigned(g2)), Extend4(unsigned(b2))};
            int paint[4][3];
            for (int k = 0; k < 3; ++k)
            {
                paint[0][k] = std::min(255, c1[k] + dist);
                paint[1][k] = std::max(0, c1[k] - dist);
                paint[2][k] = std::min(255, c2[k] + dist);
                paint[3][k] = std::max(0, c2[k] - dist);
            }
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const unsigned idx = TexelIndex(word, x, y);
                    if (!opaque && idx == 2)
                        put(x, y, 0, 0, 0, 0);
                    else
                        put(x, y, paint[idx][0], paint[idx][1], paint[idx][2], 255);
                }
            return;
        }
        if (c[2] + d[2] < 0 || c[2] + d[2] > 31)
        {
            // Planar mode: a colour at the origin and its slopes across and down; always opaque.
            const int o[3] = {Extend6(Bits(word, 62, 57)), Extend7((Bits(word, 56, 56) << 6) | Bits(word, 54, 49)),
                              Extend6((Bits(word, 48, 48) << 5) | (Bits(word, 44, 43) << 3) | Bits(word, 41, 39))};
            const int h[3] = {Extend6((Bits(word, 38, 34) << 1) | Bits(word, 32, 32)), Extend7(Bits(word, 31, 25)),
                              Extend6(Bits(word, 24, 19))};
            const int v[3] = {Extend6(Bits(word, 18, 13)), Extend7(Bits(word, 12, 6)), Extend6(Bits(word, 5, 0))};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    int rgb[3];
                    // h and v are the colours four texels right of and below the origin, so each
                    // step adds a quarter of the difference, with 2 added for rounding. With o =
                    // 0, h = 255 and v = 0, x = 3 gives 767 >> 2 = 191. At the far corner the
                    // plane can leave 0 to 255, which the clamp in put absorbs.
                    for (int k = 0; k < 3; ++k)
                        rgb[k] = (x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2;
                    put(x, y, rgb[0], rgb[1], rgb[2], 255);
                }
            return;
        }
        for (int k = 0; k < 3; ++k)
        {
            // The three range tests above have returned for any sum outside 0 to 31, so both
            // values fit the 5 bits Extend5 expects.
            base[0][k] = Extend5(unsigned(c[k]));
            base[1][k] = Extend5(unsigned(c[k] + d[k]));
        }
    }
    const unsigned tables[2] = {Bits(word, 39, 37), Bits(word, 36, 34)};
    const bool flip = Bits(word, 32, 32) != 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The block is split into two halves with their own base colour and table: upper and
            // lower when flip is set, left and right otherwise.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const unsigned idx = TexelIndex(word, x, y);
            if (!opaque && idx == 2)
            {
                put(x, y, 0, 0, 0, 0);
                continue;
            }
            // Indices 0 to 3 mean plus small, plus large, minus small, minus large; table 2 with
            // index 3 gives -29. The same step goes to all three channels and put clamps the sum.
            int modifier = kIntensityTable[tables[sub]][idx & 1];
            // A block that is not opaque gives up its small step: index 0 is the bare base colour
            // and index 2 was handled above as transparent, leaving only the large steps.
            if (!opaque && idx == 0)
                modifier = 0;
            if (idx >= 2)
                modifier = -modifier;
            put(x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
}

// The alpha of 16 texels from an EAC block, written into byte 3 of each texel.
void DecodeAlphaBlock(uint64_t word, uint8_t out[64])
{
    const int base = int(Bits(word, 63, 56));
    const int multiplier = int(Bits(word, 55, 52));
    const int* table = kAlphaTable[Bits(word, 51, 48)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // Column order again, but with 3-bit indices running from bit 47 downwards: texel (1,
            // 0) is number 4 and uses bits 35 to 33.
            const int i = x * 4 + y;
            const unsigned idx = Bits(word, 47 - 3 * i, 45 - 3 * i);
            // For base 128, multiplier 2 and table row 0, index 7 gives 128 + 14 * 2 = 156. A
            // multiplier of 0 leaves the whole block at the base.
            out[(y * 4 + x) * 4 + 3] = Clamp255(base + table[idx] * multiplier);
        }
}
}  // namespace

bool DecodeETC2Image(int format, int width, int height, const void* src, size_t srcSize, int dstWidth,
                     int dstHeight, void* dstRGBA32)
{
    if (format < 45 || format > 47 || dstRGBA32 == nullptr)
        return false;
    uint8_t* dst = static_cast<uint8_t*>(dstRGBA32);
    // Partial blocks at the right and bottom are stored whole, so the count rounds up: a width of
    // 5 needs 2 blocks. Negative sides count as zero.
    const int blocksX = (std::max(width, 0) + 3) / 4, blocksY = (std::max(height, 0) + 3) / 4;
    const size_t blockBytes = format == 47 ? 16 : 8;
    const size_t need = size_t(blocksX) * size_t(blocksY) * blockBytes;
    if (src == nullptr || srcSize < need)
    {
        ErrorString("ETC2 texture data is too short: " + std::to_string(srcSize) + " bytes for " +
                    std::to_string(width) + "x" + std::to_string(height) + " texels (" + std::to_string(need) +
                    " needed)");
        // The destination's own size is cleared, not the image's. The answer is still true,
        // because false is kept for an unsupported format or a null destination.
        std::memset(dst, 0, size_t(std::max(dstWidth, 0)) * size_t(std::max(dstHeight, 0)) * 4);
        return true;
    }
    const int w = std::min(width, dstWidth), h = std::min(height, dstHeight);
    const uint8_t* block = static_cast<const uint8_t*>(src);
    uint8_t texels[64];
    // The source pointer moves on for every block, including those clipped away entirely, as later
    // blocks are found only by this running position.
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, block += blockBytes)
        {
            if (format == 47)
            {
                // The alpha block comes first in the data but is decoded second, because the
                // colour decoder writes 255 into every alpha byte here.
                DecodeColorBlock(ReadBigEndian64(block + 8), false, texels);
                DecodeAlphaBlock(ReadBigEndian64(block), texels);
            }
            else
                DecodeColorBlock(ReadBigEndian64(block), format == 46, texels);
            // Texels of this block that fall inside the clipped width: for w = 5 the second block
            // gives 1. It is zero or negative for blocks beyond a narrower destination, and the
            // loop below then copies nothing.
            const int count = std::min(4, w - bx * 4);
            for (int row = 0; row < 4 && count > 0; ++row)
            {
                const int ty = by * 4 + row;
                if (ty >= h)
                    break;
                std::memcpy(dst + (size_t(ty) * size_t(dstWidth) + size_t(bx) * 4) * 4, texels + row * 16,
                            size_t(count) * 4);
            }
        }
    return true;
}
