/*
 * Decodes PVRTC data at 2 or 4 bits per texel into 32-bit texels on the CPU. Each block stores two
 * low-resolution colours and a set of modulation weights, and a texel's result blends the two
 * colours after each has been interpolated between four neighbouring block centres.
 * DecodePVRTCImage therefore works on quads that straddle four blocks: it loads them, unpacks
 * their modulation into one QuadModulation, then for each texel upscales both colours and mixes
 * them by Weight. All four blocks must be unpacked before Weight is asked, since the same object
 * is reused from quad to quad. Quads at the right and bottom edges wrap round to the first blocks.
 */
#include "Runtime/Graphics/ImageDecoders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TwiddledOrder.h"

namespace
{
// Colour channels at 5 bits, alpha at 4.
struct BlockColor
{
    // Whatever layout the block used, r, g and b are widened to 0 to 31 and a to 0 to 15, so
    // opaque and translucent blocks can be interpolated together.
    int r, g, b, a;
};

// An 8-byte block taken apart: the first four bytes are the modulation bits, the last four hold
// both colours and, in their lowest bit, the mode flag.
struct UnpackedBlock
{
    BlockColor colorA, colorB;
    uint32_t modulation;
    bool modeFlag;
};

// Bit 15 marks an opaque colour. Bit 0 belongs to the block's mode flag, so blue has one bit fewer
// here than in colour B and is widened by repeating its top bits: an opaque blue of 9 becomes 18 |
// 1 = 19. Translucent alpha is 3 bits doubled, so it reaches at most 14 and stays below the opaque
// 15.
BlockColor UnpackColorA(uint32_t c)
{
    if (c & 0x8000u)
    {
        const int b4 = int((c >> 1) & 0xF);
        return {int((c >> 10) & 0x1F), int((c >> 5) & 0x1F), (b4 << 1) | (b4 >> 3), 15};
    }
    const int r = int((c >> 8) & 0xF), g = int((c >> 4) & 0xF), b = int((c >> 1) & 0x7);
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 2) | (b >> 1), int((c >> 12) & 0x7) << 1};
}

// Same layout as colour A, except that blue keeps its lowest bit because the mode flag sits only
// in the lower half of the colour word.
BlockColor UnpackColorB(uint32_t c)
{
    if (c & 0x8000u)
        return {int((c >> 10) & 0x1F), int((c >> 5) & 0x1F), int(c & 0x1F), 15};
    const int r = int((c >> 8) & 0xF), g = int((c >> 4) & 0xF), b = int(c & 0xF);
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 1) | (b >> 3), int((c >> 12) & 0x7) << 1};
}

bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// The index counts blocks, not bytes. Both words are assembled as little-endian from single bytes,
// so neither host byte order nor alignment matters.
UnpackedBlock LoadBlock(const uint8_t* data, uint32_t index)
{
    const uint8_t* p = data + size_t(index) * 8;
    const uint32_t modulation = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    const uint32_t color = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    return {UnpackColorA(color & 0xFFFF), UnpackColorB(color >> 16), modulation, (color & 1) != 0};
}

// Eighths of colour B for each 2-bit modulation value: 0 is pure A, 3 is pure B.
const int kWeights[4] = {0, 3, 5, 8};

// The modulation of one block quad: a 2 x 2 arrangement of blocks, each blockWidth x 4 texels.
// Weights are in eighths; a punch-through texel holds its weight plus 16.
struct QuadModulation
{
    // Per texel of the quad: the stored 2-bit value (or direct bit as 0 / 3) and the block's mode
    // (0 direct, 1 both neighbour pairs, 2 left and right, 3 above and below; 4 bpp: 4).
    int value[8][16];
    int mode[8][16];

    // (ox, oy) is the block's top left corner within the quad. Both offsets are even, which keeps
    // the checkerboard parity the same in block and quad coordinates; Weight relies on that.
    void Unpack(const UnpackedBlock& block, int ox, int oy, bool twoBit)
    {
        uint32_t bits = block.modulation;
        if (!twoBit)
        {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x, bits >>= 2)
                {
                    const int v = int(bits & 3);
                    int w = kWeights[v];
                    // With the mode flag set the values mean 0, 4, 4 with punch-through, and 8.
                    // Value 2 is thus stored as 20, which the decoder splits back into weight 4
                    // and zero alpha. In this format the array holds finished weights, not 2-bit
                    // values.
                    if (block.modeFlag)
                        w = v == 0 ? 0 : (v == 3 ? 8 : (v == 1 ? 4 : 4 + 16));
                    value[oy + y][ox + x] = w;
                    mode[oy + y][ox + x] = 4;
                }
            return;
        }
        if (!block.modeFlag)
        {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x, bits >>= 1)
                {
                    // One bit per texel, stored as 0 or 3 so that the weight table turns it into
                    // pure A or pure B.
                    value[oy + y][ox + x] = (bits & 1) ? 3 : 0;
                    mode[oy + y][ox + x] = 0;
                }
            return;
        }
        // Interpolated: bit 0 picks whether bit 20 chooses the neighbour pair; both flag bits
        // then take the value of the bit above them.
        int blockMode = 1;
        if (bits & 1u)
        {
            // Bit 20 has to be read as the direction before the next line overwrites it. It is the
            // low bit of the value of texel (4, 2), which is left with one real bit and so becomes
            // 0 or 3.
            blockMode = (bits & (1u << 20)) ? 3 : 2;
            bits = (bits & (1u << 21)) ? (bits | (1u << 20)) : (bits & ~(1u << 20));
        }
        // Done for both kinds of interpolated block, and only after bit 0 has been tested: texel
        // (0, 0) also keeps a single real bit.
        bits = (bits & 2u) ? (bits | 1u) : (bits & ~1u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
            {
                mode[oy + y][ox + x] = blockMode;
                // The 32 bits hold 2-bit values for only half of the 32 texels, in a checkerboard.
                // The others get a placeholder 0 that Weight replaces with an average of their
                // neighbours.
                if (((x ^ y) & 1) == 0)
                {
                    value[oy + y][ox + x] = int(bits & 3);
                    bits >>= 2;
                }
                else
                    value[oy + y][ox + x] = 0;
            }
    }

    // (x, y) in quad texels; stays one texel away from the quad's edges.
    int Weight(int x, int y) const
    {
        const int m = mode[y][x];
        if (m == 4)
            return value[y][x];
        if (m == 0 || ((x ^ y) & 1) == 0)
            return kWeights[value[y][x]];
        // The neighbours of an odd texel are even ones, so they hold stored values even when they
        // lie in another block with another mode. Weights are averaged, not the 2-bit values,
        // since the table is not linear.
        const int left = kWeights[value[y][x - 1]], right = kWeights[value[y][x + 1]];
        const int up = kWeights[value[y - 1][x]], down = kWeights[value[y + 1][x]];
        // The added 2 rounds to nearest: weights 8, 8, 3 and 0 give 21 / 4 = 5.
        if (m == 1)
            return (left + right + up + down + 2) / 4;
        if (m == 2)
            return (left + right + 1) / 2;
        return (up + down + 1) / 2;
    }
};

// Bilinear value of one channel at offset (x, y) from P's centre, weights summing to
// blockWidth x 4, widened to 8 bits as the reference does (colour from 5 bits, alpha from 4).
inline int Upscale(int p, int q, int r, int s, int x, int y, int blockWidth, bool alpha, bool twoBit)
{
    // The four weights sum to 32 at 2 bpp and 16 at 4 bpp, and the shifts below differ to match.
    // Full scale stays full scale: colour 31 at 4 bpp gives v = 496, then 7 + 248 = 255; alpha 15
    // gives 240, then 15 + 240 = 255.
    const int v = p * (blockWidth - x) * (4 - y) + q * x * (4 - y) + r * (blockWidth - x) * y + s * x * y;
    if (twoBit)
        return alpha ? (v >> 5) + (v >> 1) : (v >> 7) + (v >> 2);
    return alpha ? (v >> 4) + v : (v >> 6) + (v >> 1);
}
}  // namespace

// The minimum of two blocks each way matters for small levels: 4 x 4 texels at 4 bpp would fit one
// block but take 2 x 2 blocks, 32 bytes. The format is not checked; anything but 30 and 31 is
// sized as 4 bpp.
size_t PVRTCLevelBytes(int format, int width, int height)
{
    const bool twoBit = format == 30 || format == 31;
    const size_t blocksX = size_t(std::max(std::max(width, 1) / (twoBit ? 8 : 4), 2));
    const size_t blocksY = size_t(std::max(std::max(height, 1) / 4, 2));
    return blocksX * blocksY * 8;
}

bool DecodePVRTCImage(int format, int width, int height, const void* src, size_t srcSize, void* dstRGBA32)
{
    if (format < 30 || format > 33 || dstRGBA32 == nullptr)
        return false;
    uint8_t* dst = static_cast<uint8_t*>(dstRGBA32);
    const size_t texelBytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
    // Checked before the size is worked out, because the block counts divide without rounding up
    // and the wrapping below assumes a power-of-two grid.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        ErrorString("PVRTC texture sides must be powers of two (" + std::to_string(width) + "x" +
                    std::to_string(height) + "); it is left empty");
        std::memset(dst, 0, texelBytes);
        return true;
    }
    const size_t need = PVRTCLevelBytes(format, width, height);
    if (src == nullptr || srcSize < need)
    {
        ErrorString("PVRTC texture data is too short: " + std::to_string(srcSize) + " bytes for " +
                    std::to_string(width) + "x" + std::to_string(height) + " texels (" + std::to_string(need) +
                    " needed)");
        std::memset(dst, 0, texelBytes);
        return true;
    }
    const bool twoBit = format == 30 || format == 31;
    const int blockWidth = twoBit ? 8 : 4;
    // Must give the same grid as PVRTCLevelBytes, as the length check above is what covers the
    // block reads below.
    const int blocksX = std::max(width / blockWidth, 2), blocksY = std::max(height / 4, 2);
    const uint8_t* data = static_cast<const uint8_t*>(src);
    QuadModulation mod;
    // Quad (qx, qy) has block (qx, qy) top left and covers the texels between the four block
    // centres; the last row and column of quads wrap onto the first blocks.
    for (int qy = 0; qy < blocksY; ++qy)
        for (int qx = 0; qx < blocksX; ++qx)
        {
            // A quad starts at the centre of its top left block, so at 4 bpp quad 0 covers columns
            // 2 to 5.
            const int baseX = qx * blockWidth + blockWidth / 2, baseY = qy * 4 + 2;
            const int gridW = blocksX * blockWidth, gridH = blocksY * 4;
            // Skip quads none of whose texels lie in the image.
            bool any = width >= gridW && height >= gridH;
            // Only matters when the grid was enlarged to two blocks. For a 4 x 4 image at 2 bpp
            // the grid is 16 wide: quad column 0 covers texels 4 to 11 and is skipped, while
            // column 1 wraps onto texels 0 to 3 and is needed.
            for (int j = 0; j < 4 && !any; ++j)
                for (int i = 0; i < blockWidth && !any; ++i)
                    any = (baseX + i) % gridW < width && (baseY + j) % gridH < height;
            if (!any)
                continue;
            const int nx = (qx + 1) % blocksX, ny = (qy + 1) % blocksY;
            // Blocks are not stored row by row, so each grid position goes through
            // TwiddledBlockIndex. p, q, r and s are top left, top right, bottom left and bottom
            // right, the order Upscale expects.
            const UnpackedBlock p = LoadBlock(data, TwiddledBlockIndex(uint32_t(qx), uint32_t(qy), uint32_t(blocksX),
                                                                 uint32_t(blocksY)));
            const UnpackedBlock q = LoadBlock(data, TwiddledBlockIndex(uint32_t(nx), uint32_t(qy), uint32_t(blocksX),
                                                                 uint32_t(blocksY)));
            const UnpackedBlock r = LoadBlock(data, TwiddledBlockIndex(uint32_t(qx), uint32_t(ny), uint32_t(blocksX),
                                                                 uint32_t(blocksY)));
            const UnpackedBlock s = LoadBlock(data, TwiddledBlockIndex(uint32_t(nx), uint32_t(ny), uint32_t(blocksX),
                                                                 uint32_t(blocksY)));
            mod.Unpack(p, 0, 0, twoBit);
            mod.Unpack(q, blockWidth, 0, twoBit);
            mod.Unpack(r, 0, 4, twoBit);
            mod.Unpack(s, blockWidth, 4, twoBit);
            for (int j = 0; j < 4; ++j)
            {
                const int ty = (baseY + j) % gridH;
                if (ty >= height)
                    continue;
                for (int i = 0; i < blockWidth; ++i)
                {
                    const int tx = (baseX + i) % gridW;
                    if (tx >= width)
                        continue;
                    const int a[4] = {
                        Upscale(p.colorA.r, q.colorA.r, r.colorA.r, s.colorA.r, i, j, blockWidth, false, twoBit),
                        Upscale(p.colorA.g, q.colorA.g, r.colorA.g, s.colorA.g, i, j, blockWidth, false, twoBit),
                        Upscale(p.colorA.b, q.colorA.b, r.colorA.b, s.colorA.b, i, j, blockWidth, false, twoBit),
                        Upscale(p.colorA.a, q.colorA.a, r.colorA.a, s.colorA.a, i, j, blockWidth, true, twoBit)};
                    const int b[4] = {
                        Upscale(p.colorB.r, q.colorB.r, r.colorB.r, s.colorB.r, i, j, blockWidth, false, twoBit),
                        Upscale(p.colorB.g, q.colorB.g, r.colorB.g, s.colorB.g, i, j, blockWidth, false, twoBit),
                        Upscale(p.colorB.b, q.colorB.b, r.colorB.b, s.colorB.b, i, j, blockWidth, false, twoBit),
                        Upscale(p.colorB.a, q.colorB.a, r.colorB.a, s.colorB.a, i, j, blockWidth, true, twoBit)};
                    // The offset is counted from P's centre, while Weight counts from P's corner,
                    // hence the half block added. At 2 bpp this keeps x within 4 to 11 and y
                    // within 2 to 5, so its neighbour reads stay inside the 16 x 8 arrays.
                    int w = mod.Weight(blockWidth / 2 + i, 2 + j);
                    const bool punchThrough = w >= 16;
                    // The marker must come off before blending, or 20 eighths would overshoot
                    // colour B.
                    if (punchThrough)
                        w -= 16;
                    uint8_t* t = dst + (size_t(ty) * size_t(width) + size_t(tx)) * 4;
                    // Weight 0 gives A exactly and 8 gives B exactly. From 255 to 0 with weight 3
                    // the result is 1275 >> 3 = 159; every result lies between the two ends, so no
                    // clamp is needed.
                    for (int k = 0; k < 4; ++k)
                        t[k] = uint8_t((a[k] * 8 + (b[k] - a[k]) * w) >> 3);
                    // Only alpha is cleared; the texel keeps its half-and-half colour.
                    if (punchThrough)
                        t[3] = 0;
                }
            }
        }
    return true;
}
