/*
 * Copies, converts and rescales pixel rectangles between formats described by channel masks.
 * blitImage sums a request up in three bits (1 scale, 2 convert, 4 bilinear), lets BuildBlitPlan
 * pick a row converter with its shifts and masks, then calls it once per destination row with a
 * BlitRowJob. Pairs of well-known formats convert through s_Dedicated; other pairs use the generic
 * converters and the plan's BlitChannelParams. The lookup tables are shared state filled on first
 * use, the gray weights by blitImage and the format tables by FindWellKnownBlitFormat, so both
 * steps must come before a converter runs.
 */
#include "Runtime/Graphics/ImageBlitter.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Column order is B, G, R, like the widths of BlitFormat; the fourth column stays 0.
uint8_t s_GrayWeights[256][4];
bool s_GrayWeightsBuilt = false;

// Each product is truncated, not rounded. For 255 the three weights are 29, 149 and 76, so white
// sums to 254 and a luminance always fits in one byte.
void BuildGrayWeights()
{
    for (int i = 0; i < 256; ++i)
    {
        const float f = float(i);
        s_GrayWeights[i][0] = uint8_t(f * 0.114f);
        s_GrayWeights[i][1] = uint8_t(f * 0.587f);
        s_GrayWeights[i][2] = uint8_t(f * 0.299f);
        s_GrayWeights[i][3] = 0;
    }
    s_GrayWeightsBuilt = true;
}

// Takes channels already widened to 8 bits and adds their table entries, so there is no
// multiplication per pixel. The table must have been built; before that every result would be 0.
uint32_t Luminance(uint32_t r8, uint32_t g8, uint32_t b8)
{
    return uint32_t(s_GrayWeights[r8 & 255][2]) + s_GrayWeights[g8 & 255][1] + s_GrayWeights[b8 & 255][0];
}

// Shifting a 32-bit value by 32 or more is undefined in C++, so such counts give 0 here.
// BilinearParams relies on this: it stores a right shift of 32 for an absent channel.
inline uint32_t Shift(uint32_t v, uint32_t right, uint32_t left)
{
    v = right >= 32 ? 0 : v >> right;
    return left >= 32 ? 0 : v << left;
}

// Assembles the pixel with its first byte lowest, which is the order the format masks assume. The
// 3-byte case touches exactly three bytes, so the last pixel of a row is not read past its end.
inline uint32_t ReadPixel(const uint8_t* p, int bytes)
{
    switch (bytes)
    {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    case 3: return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    default:
    {
        // memcpy puts no alignment demand on p, which matters for rows whose pitch is not a
        // multiple of four.
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Mirror of ReadPixel: stores the low bytes of v and drops whatever lies above the pixel size.
inline void WritePixel(uint8_t* p, int bytes, uint32_t v)
{
    switch (bytes)
    {
    case 1: p[0] = uint8_t(v); break;
    case 2:
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        break;
    case 3:
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        break;
    default: std::memcpy(p, &v, 4); break;
    }
}

// Masks after shifting, so the mask is in destination position and removes the bits of
// neighbouring channels that moved along.
inline uint32_t Apply(const BlitChannelParams& c, uint32_t p)
{
    return Shift(p, c.right, c.left) & c.mask;
}

// The source pixel of destination pixel i.
inline const uint8_t* SourcePixel(const BlitRowJob& job, uint32_t i, int bytes, bool scaled)
{
    // Positions are 16.16 fixed point and the fraction is dropped. Shrinking 4 pixels to 2 gives a
    // start of 65536 and a step of 131072, so the positions 65536 and 196608 pick source pixels 1
    // and 3.
    const uint32_t index = scaled ? (job.xStart + i * job.xStep) >> 16 : i;
    return job.src + size_t(index) * size_t(bytes);
}

// ---- generic converters

template<bool kScaled>
void NearestCopyRow(const BlitPlan& plan, const BlitRowJob& job)
{
    // This converter is chosen only when both formats are equal, so the source pixel size serves
    // for both rows.
    const int bytes = plan.srcFormat.BytesPerPixel();
    for (uint32_t i = 0; i < job.count; ++i)
        std::memcpy(job.dst + size_t(i) * size_t(bytes), SourcePixel(job, i, bytes, kScaled), size_t(bytes));
}

template<bool kScaled>
void ConvertRGBARow(const BlitPlan& plan, const BlitRowJob& job)
{
    const int sb = plan.srcFormat.BytesPerPixel(), db = plan.dstFormat.BytesPerPixel();
    for (uint32_t i = 0; i < job.count; ++i)
    {
        const uint32_t p = ReadPixel(SourcePixel(job, i, sb, kScaled), sb);
        // The channels land in separate destination bits, so they can be OR-ed together. The fill
        // supplies an opaque alpha when the source has none; otherwise it is 0.
        const uint32_t out = plan.fill | Apply(plan.r, p) | Apply(plan.g, p) | Apply(plan.b, p) | Apply(plan.a, p);
        WritePixel(job.dst + size_t(i) * size_t(db), db, out);
    }
}

template<bool kScaled>
void ConvertGrayRow(const BlitPlan& plan, const BlitRowJob& job)
{
    const int sb = plan.srcFormat.BytesPerPixel(), db = plan.dstFormat.BytesPerPixel();
    for (uint32_t i = 0; i < job.count; ++i)
    {
        const uint32_t p = ReadPixel(SourcePixel(job, i, sb, kScaled), sb);
        // In a plan for a gray destination r, g and b move their channel to the top of a byte, as
        // Luminance expects. The result is then placed in the gray mask by plan.lum.
        const uint32_t lum = Luminance(Apply(plan.r, p), Apply(plan.g, p), Apply(plan.b, p));
        const uint32_t out = plan.fill | Apply(plan.lum, lum) | Apply(plan.a, p);
        WritePixel(job.dst + size_t(i) * size_t(db), db, out);
    }
}

// Filters one row between job.src and job.nextSrc when source and destination share a format. Each
// channel is shifted up to a full byte, blended across both rows, blended between them and shifted
// back.
void GenericBilinearRow(const BlitPlan& plan, const BlitRowJob& job)
{
    const int bytes = plan.srcFormat.BytesPerPixel();
    const bool gray = (plan.srcFormat.flags & BlitFormat::kGrayAlpha) != 0;
    const BlitChannelParams* channels[4] = {&plan.r, &plan.g, &plan.b, &plan.a};
    if (gray)
    {
        // A gray format has just two channels, luminance and alpha; the null entries are skipped
        // in the loop.
        channels[0] = &plan.lum;
        channels[1] = channels[2] = nullptr;
    }
    for (uint32_t i = 0; i < job.count; ++i)
    {
        const uint32_t x = job.xStart + i * job.xStep;
        const uint32_t c = x >> 16, fx = x & 65535, fy = job.yFraction;
        // The last column has no right neighbour, so it is blended with itself instead of reading
        // beyond the row.
        const uint32_t c1 = std::min(c + 1, job.srcWidth - 1);
        const uint32_t s0 = ReadPixel(job.src + size_t(c) * size_t(bytes), bytes);
        const uint32_t s1 = ReadPixel(job.src + size_t(c1) * size_t(bytes), bytes);
        const uint32_t n0 = ReadPixel(job.nextSrc + size_t(c) * size_t(bytes), bytes);
        const uint32_t n1 = ReadPixel(job.nextSrc + size_t(c1) * size_t(bytes), bytes);
        uint32_t out = 0;
        for (const BlitChannelParams* ch : channels)
        {
            if (!ch)
                continue;
            auto w = [ch](uint32_t q) { return Shift(q, ch->right, ch->left) & 255u; };
            // The two weights add up to 65536, so the sum is at most 255 * 65536 and fits in 32
            // bits. With samples 100 and 200 and fx 16384, a quarter of the way, the result is
            // 8192000 >> 16 = 125.
            const uint32_t h0 = (w(s1) * fx + w(s0) * (65536 - fx)) >> 16;
            const uint32_t h1 = (w(n1) * fx + w(n0) * (65536 - fx)) >> 16;
            const uint32_t v = (fy * h1 + (65536 - fy) * h0) >> 16;
            // Left and right are swapped on purpose: this undoes the shift made by w and returns
            // the value to its place in the pixel.
            out |= Shift(v, ch->left, ch->right) & ch->mask;
        }
        WritePixel(job.dst + size_t(i) * size_t(bytes), bytes, out);
    }
}

// The generic filter for 32-bit pixels whose channels each fill one byte (RGBA32 and its
// orders): the same sums on the bytes in place, without the per-channel shifts. A byte that no
// channel covers comes out 0, as in the generic form.
uint32_t ByteLanesOf(const BlitPlan& plan)
{
    if (plan.srcFormat.BytesPerPixel() != 4 || (plan.srcFormat.flags & BlitFormat::kGrayAlpha))
        return 0;
    uint32_t lanes = 0;
    for (const BlitChannelParams* ch : {&plan.r, &plan.g, &plan.b, &plan.a})
    {
        if (ch->mask == 0)
            continue;
        // A channel qualifies when it needs no left shift and its mask is exactly one aligned
        // byte. Mask 0xFF00 has right shift 8 and gives lane 1; a 5-bit channel fails the mask
        // test.
        if (ch->left != 0 || ch->right > 24 || ch->right % 8 != 0 || ch->mask != (0xFFu << ch->right))
            return 0;
        const uint32_t lane = 1u << (ch->right / 8);
        // Two channels on the same byte, such as repeated masks, cannot be treated as independent
        // lanes.
        if (lanes & lane)
            return 0;
        lanes |= lane;
    }
    return lanes;
}

void ByteLaneBilinearRow(const BlitPlan& plan, const BlitRowJob& job)
{
    const uint32_t lanes = ByteLanesOf(plan);
    const uint32_t fy = job.yFraction, gy = 65536 - fy;
    for (uint32_t i = 0; i < job.count; ++i)
    {
        const uint32_t x = job.xStart + i * job.xStep;
        const uint32_t c = x >> 16, fx = x & 65535, gx = 65536 - fx;
        const uint32_t c1 = std::min(c + 1, job.srcWidth - 1);
        const uint8_t* s0 = job.src + size_t(c) * 4;
        const uint8_t* s1 = job.src + size_t(c1) * 4;
        const uint8_t* n0 = job.nextSrc + size_t(c) * 4;
        const uint8_t* n1 = job.nextSrc + size_t(c1) * 4;
        uint8_t* d = job.dst + size_t(i) * 4;
        for (int l = 0; l < 4; ++l)
        {
            const uint32_t h0 = (uint32_t(s1[l]) * fx + uint32_t(s0[l]) * gx) >> 16;
            const uint32_t h1 = (uint32_t(n1[l]) * fx + uint32_t(n0[l]) * gx) >> 16;
            d[l] = (lanes >> l) & 1 ? uint8_t((fy * h1 + gy * h0) >> 16) : uint8_t(0);
        }
    }
}

// ---- the well-known formats and their dedicated converters

BlitFormat s_WellKnown[kWellKnownBlitFormatCount];
// Guards the building of both s_WellKnown and s_Dedicated.
std::once_flag s_WellKnownOnce;

// The positions in this list are used as plain numbers elsewhere: by the weights in
// BuildDedicated, by the alpha exception for 4 in DedicatedBilinearRow and by the exclusion of 1
// in BuildBlitPlan. Reordering it means changing those too.
void BuildWellKnown()
{
    const uint32_t u = BlitFormat::kUnsignedInt;
    s_WellKnown[0].InitGrayAlpha(8, 0xFF, 0, u);
    s_WellKnown[1].InitRGBA(8, 0xE0, 0x1C, 0x03, 0, u);
    s_WellKnown[2].InitRGBA(16, 0xF800, 0x07E0, 0x001F, 0, u);
    s_WellKnown[3].InitRGBA(24, 0xFF0000, 0xFF00, 0xFF, 0, u);
    s_WellKnown[4].InitRGBA(16, 0x7C00, 0x03E0, 0x001F, 0x8000, u);
    s_WellKnown[5].InitRGBA(16, 0x0F00, 0x00F0, 0x000F, 0xF000, u);
    s_WellKnown[6].InitRGBA(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, u);
}

struct Channel
{
    uint32_t mask;
    int shift;  // lowest bit
    int width;
};

// Splits a mask into lowest bit and width: 0x07E0 gives shift 5 and width 6. An empty mask returns
// early with width 0, because the search for its lowest bit would never end.
Channel ChannelOf(uint32_t mask)
{
    Channel c = {mask, 0, 0};
    if (!mask)
        return c;
    while (!((mask >> c.shift) & 1))
        ++c.shift;
    uint8_t width, top;
    GetMaskWidthAndTopBit(mask, &width, &top);
    c.width = width;
    return c;
}

inline uint32_t Extract(const Channel& c, uint32_t p)
{
    return (p & c.mask) >> c.shift;
}

// A colour value of width sw top-aligned into width dw (narrowing keeps the top bits).
inline uint32_t Align(uint32_t v, int sw, int dw)
{
    // The added low bits are zero: a 5-bit 31 becomes 31 << 3 = 248 in 8 bits, not 255.
    return dw >= sw ? v << (dw - sw) : v >> (sw - dw);
}

// Widening alpha replicates its bits; narrowing keeps the top ones.
inline uint32_t AlignAlpha(uint32_t v, int sw, int dw)
{
    // Also covers equal widths, where the shift is 0.
    if (dw <= sw)
        return v >> (sw - dw);
    // Scales full range to full range, so opaque stays opaque: a 4-bit 15 becomes 15 * 255 / 15 =
    // 255, and a one-bit 1 becomes 255. The source width must not be 0, which the caller ensures
    // by testing the source alpha mask.
    return v * ((1u << dw) - 1) / ((1u << sw) - 1);
}

// A well-known format with its masks already split into shifts and widths, so that the row
// converters need no search per pixel.
struct DedicatedFormat
{
    Channel r, g, b, a;
    bool gray;
    int bytes;
    // Number of fraction bits the bilinear filter keeps for this format.
    int weightBits;
};
DedicatedFormat s_Dedicated[kWellKnownBlitFormatCount];

void BuildDedicated()
{
    // One entry per well-known format, in the order of BuildWellKnown. Format 1 has 0 because
    // BuildBlitPlan sends it to the generic filter, so its entry goes unused.
    static const int kWeights[kWellKnownBlitFormatCount] = {8, 0, 5, 8, 5, 4, 8};
    for (int i = 0; i < kWellKnownBlitFormatCount; ++i)
    {
        const BlitFormat& f = s_WellKnown[i];
        DedicatedFormat& d = s_Dedicated[i];
        d.gray = (f.flags & BlitFormat::kGrayAlpha) != 0;
        // A gray format keeps its luminance in the B mask. Pointing all three colours at it makes
        // a gray source spread to R, G and B without a special case in ConvertDedicated.
        d.r = ChannelOf(d.gray ? f.bMask : f.rMask);
        d.g = ChannelOf(d.gray ? f.bMask : f.gMask);
        d.b = ChannelOf(f.bMask);
        d.a = ChannelOf(f.aMask);
        d.bytes = f.BytesPerPixel();
        d.weightBits = kWeights[i];
    }
}

// Converts one pixel value between two well-known formats and returns it in the layout of the
// destination, with bits outside the channels left 0.
inline uint32_t ConvertDedicated(const DedicatedFormat& s, const DedicatedFormat& d, uint32_t p)
{
    uint32_t out = 0;
    if (d.gray)
    {
        const uint32_t r8 = Align(Extract(s.r, p), s.r.width, 8);
        const uint32_t g8 = Align(Extract(s.g, p), s.g.width, 8);
        const uint32_t b8 = Align(Extract(s.b, p), s.b.width, 8);
        // Gray to gray takes the stored value unchanged; passing it through the weights would
        // darken it, for example 255 to 254.
        const uint32_t lum = s.gray ? Extract(s.b, p) : Luminance(r8, g8, b8);
        return (lum << d.b.shift) & d.b.mask;
    }
    const Channel* sc[3] = {&s.r, &s.g, &s.b};
    const Channel* dc[3] = {&d.r, &d.g, &d.b};
    for (int i = 0; i < 3; ++i)
        out |= (Align(Extract(*sc[i], p), sc[i]->width, dc[i]->width) << dc[i]->shift) & dc[i]->mask;
    if (d.a.mask)
    {
        // A source without alpha counts as opaque, so all destination alpha bits are set. Red
        // 0xF800 in 16-bit 5-6-5 thus becomes 0xFFF80000 in the 32-bit format.
        if (!s.a.mask)
            out |= d.a.mask;
        else
            out |= (AlignAlpha(Extract(s.a, p), s.a.width, d.a.width) << d.a.shift) & d.a.mask;
    }
    return out;
}

template<bool kScaled>
void DedicatedConvertRow(const BlitPlan& plan, const BlitRowJob& job)
{
    // Both indices must be 0 or higher; BuildBlitPlan picks this converter only when it found both
    // formats in the list.
    const DedicatedFormat& s = s_Dedicated[plan.srcWellKnown];
    const DedicatedFormat& d = s_Dedicated[plan.dstWellKnown];
    for (uint32_t i = 0; i < job.count; ++i)
    {
        const uint32_t p = ReadPixel(SourcePixel(job, i, s.bytes, kScaled), s.bytes);
        WritePixel(job.dst + size_t(i) * size_t(d.bytes), d.bytes, ConvertDedicated(s, d, p));
    }
}

// Same filter as GenericBilinearRow, but each channel is blended at its own width and with fewer
// fraction bits, so samples are not shifted to bytes and back.
void DedicatedBilinearRow(const BlitPlan& plan, const BlitRowJob& job)
{
    const DedicatedFormat& f = s_Dedicated[plan.srcWellKnown];
    const int k = f.weightBits;
    const uint32_t one = 1u << k;
    const Channel* channels[4] = {&f.r, &f.g, &f.b, &f.a};
    const int channelCount = f.gray ? 1 : 4;
    if (f.gray)
        channels[0] = &f.b;
    // Format 4 has a one-bit alpha. Blending truncates, so it would drop to 0 as soon as one
    // contributing sample is 0; the bit of the left pixel in the upper row is copied instead.
    const bool filterAlpha = plan.srcWellKnown != 4;
    for (uint32_t i = 0; i < job.count; ++i)
    {
        const uint32_t x = job.xStart + i * job.xStep;
        const uint32_t c = x >> 16, c1 = std::min(c + 1, job.srcWidth - 1);
        // Only the top k bits of each fraction count. With k = 5, a fraction of 32768 becomes 16
        // of 32, still one half.
        const uint32_t fx = (x & 65535) >> (16 - k), fy = job.yFraction >> (16 - k);
        const uint32_t s0 = ReadPixel(job.src + size_t(c) * size_t(f.bytes), f.bytes);
        const uint32_t s1 = ReadPixel(job.src + size_t(c1) * size_t(f.bytes), f.bytes);
        const uint32_t n0 = ReadPixel(job.nextSrc + size_t(c) * size_t(f.bytes), f.bytes);
        const uint32_t n1 = ReadPixel(job.nextSrc + size_t(c1) * size_t(f.bytes), f.bytes);
        uint32_t out = 0;
        for (int ch = 0; ch < channelCount; ++ch)
        {
            const Channel& cc = *channels[ch];
            if (!cc.mask)
                continue;
            if (ch == 3 && !filterAlpha)
            {
                out |= s0 & cc.mask;
                continue;
            }
            const uint32_t h0 = (Extract(cc, s0) * (one - fx) + Extract(cc, s1) * fx) >> k;
            const uint32_t h1 = (Extract(cc, n0) * (one - fx) + Extract(cc, n1) * fx) >> k;
            const uint32_t v = (h0 * (one - fy) + h1 * fy) >> k;
            out |= (v << cc.shift) & cc.mask;
        }
        WritePixel(job.dst + size_t(i) * size_t(f.bytes), f.bytes, out);
    }
}

// Lines up the top bits of two channels, so narrowing drops low bits and widening leaves the new
// low bits 0. From 0xF800 to 0xFF0000 the top bits are 15 and 23, which gives left 8 and mask
// 0xF80000.
void ChannelParams(BlitChannelParams& out, uint32_t srcMask, uint32_t dstMask)
{
    out = BlitChannelParams{0, 0, 0};
    // A channel missing on either side keeps a zero mask, so Apply yields 0 for it.
    if (!srcMask || !dstMask)
        return;
    uint8_t w, sTop, dTop;
    GetMaskWidthAndTopBit(srcMask, &w, &sTop);
    GetMaskWidthAndTopBit(dstMask, &w, &dTop);
    const int d = int(dTop) - int(sTop);
    out.left = d > 0 ? uint32_t(d) : 0;
    out.right = d < 0 ? uint32_t(-d) : 0;
    out.mask = dstMask & Shift(srcMask, out.right, out.left);
}

// Moves the channel's top bit to bit 7 for the luminance sum. Mask 0x07E0 has top bit 10 and gives
// right 3 and mask 0xFC; 0x001F gives left 3 and mask 0xF8.
void ToByteParams(BlitChannelParams& out, uint32_t srcMask)
{
    out = BlitChannelParams{0, 0, 0};
    if (!srcMask)
        return;
    uint8_t w, top;
    GetMaskWidthAndTopBit(srcMask, &w, &top);
    const int d = 7 - int(top);
    out.left = d > 0 ? uint32_t(d) : 0;
    out.right = d < 0 ? uint32_t(-d) : 0;
    out.mask = Shift(srcMask, out.right, out.left);
}

// Sets the shift to a byte for the filter, while the mask stays in pixel position, because it is
// applied after shifting back.
void BilinearParams(BlitChannelParams& out, uint32_t mask)
{
    if (!mask)
    {
        out = BlitChannelParams{0, 32, 0};
        return;
    }
    uint8_t w, top;
    GetMaskWidthAndTopBit(mask, &w, &top);
    const int d = 7 - int(top);
    out.left = d > 0 ? uint32_t(d) : 0;
    out.right = d < 0 ? uint32_t(-d) : 0;
    // Of a channel wider than 8 bits only the top 8 remain, as that is all the byte-sized blend
    // carries.
    out.mask = mask & Shift(255u, out.left, out.right);
}
}  // namespace

// The width runs from the lowest to the highest set bit, gaps included. 0x07E0 gives width 6 and
// top bit 10; an empty mask gives width 0 and top bit 255, so callers that calculate with the top
// bit test for an empty mask first.
void GetMaskWidthAndTopBit(uint32_t mask, uint8_t* width, uint8_t* topBit)
{
    if (!mask)
    {
        *width = 0;
        *topBit = 255;
        return;
    }
    int low = 0, high = 31;
    while (!((mask >> low) & 1))
        ++low;
    while (!((mask >> high) & 1))
        --high;
    *width = uint8_t(high - low + 1);
    *topBit = uint8_t(high);
}

void BlitFormat::InitRGBA(int bitsPerPixel, uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t numberType)
{
    // The pixel size occupies the low 16 bits of the flags, and the kind and number type use high
    // bits, so the parts do not collide.
    flags = uint32_t(bitsPerPixel) | numberType | kRGBA;
    rMask = r;
    gMask = g;
    bMask = b;
    aMask = a;
    // The order B, G, R, A has to match the layout of widths and topBits.
    const uint32_t masks[4] = {b, g, r, a};
    for (int i = 0; i < 4; ++i)
        GetMaskWidthAndTopBit(masks[i], &widths[i], &topBits[i]);
}

void BlitFormat::InitGrayAlpha(int bitsPerPixel, uint32_t luminance, uint32_t a, uint32_t numberType)
{
    flags = uint32_t(bitsPerPixel) | numberType | kGrayAlpha;
    rMask = gMask = 0;
    bMask = luminance;
    aMask = a;
    GetMaskWidthAndTopBit(luminance, &widths[0], &topBits[0]);
    // The unused G and R slots get 0 here, not the 255 that an empty mask would give as top bit.
    widths[1] = widths[2] = topBits[1] = topBits[2] = 0;
    GetMaskWidthAndTopBit(a, &widths[3], &topBits[3]);
}

bool BlitFormat::Equals(const BlitFormat& o) const
{
    // Widths and top bits follow from the flags and masks, so comparing them as well would add
    // nothing.
    return flags == o.flags && rMask == o.rMask && gMask == o.gMask && bMask == o.bMask && aMask == o.aMask;
}

// Masks apply to the pixel read lowest byte first, so a red mask of 0xFF means that red is the
// first byte in memory. An unlisted format comes back all zero.
BlitFormat BlitFormatForTextureFormat(int format)
{
    BlitFormat f;
    std::memset(&f, 0, sizeof(f));
    const uint32_t u = BlitFormat::kUnsignedInt;
    switch (format)
    {
    case 1: f.InitGrayAlpha(8, 0, 0xFF, u); break;
    case 2: f.InitRGBA(16, 0x0F00, 0x00F0, 0x000F, 0xF000, u); break;
    case 3:
    case 8: f.InitRGBA(24, 0xFF, 0xFF00, 0xFF0000, 0, u); break;
    case 4: f.InitRGBA(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, u); break;
    case 5: f.InitRGBA(32, 0xFF00, 0xFF0000, 0xFF000000u, 0xFF, u); break;
    // The float flag excludes this format from conversion and scaling; blitImage accepts it only
    // for a plain copy.
    case 6: f.InitRGBA(128, 2, 4, 8, 1, BlitFormat::kFloat); break;
    case 7: f.InitRGBA(16, 0xF800, 0x07E0, 0x001F, 0, u); break;
    case 13: f.InitRGBA(16, 0xF000, 0x0F00, 0x00F0, 0x000F, u); break;
    case 37: f.InitRGBA(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, u); break;
    default: break;
    }
    return f;
}

int FindWellKnownBlitFormat(const BlitFormat& format)
{
    std::call_once(s_WellKnownOnce, [] {
        BuildWellKnown();
        // Must follow BuildWellKnown, whose masks it splits.
        BuildDedicated();
    });
    for (int i = 0; i < kWellKnownBlitFormatCount; ++i)
        if (s_WellKnown[i].Equals(format))
            return i;
    return -1;
}

const BlitFormat& GetWellKnownBlitFormat(int index)
{
    // Called only to make sure the tables are built; its result is ignored. The index is not
    // checked and must lie between 0 and 6.
    FindWellKnownBlitFormat(s_WellKnown[0]);
    return s_WellKnown[index];
}

// Chooses the row converter for the type bits and fills the parameters it reads. The converter
// stays null for pixels above 32 bits and for types other than 1, 2, 3 and 5, and the caller must
// test for that.
void BuildBlitPlan(BlitPlan& plan, const BlitFormat& dst, const BlitFormat& src, uint32_t type)
{
    std::memset(&plan, 0, sizeof(plan));
    plan.dstFormat = dst;
    plan.srcFormat = src;
    plan.type = type;
    // These lookups also build s_Dedicated, which the dedicated converters read.
    plan.srcWellKnown = FindWellKnownBlitFormat(src);
    plan.dstWellKnown = FindWellKnownBlitFormat(dst);
    if (dst.BitsPerPixel() > 32 || src.BitsPerPixel() > 32)
        return;
    const bool dstGray = (dst.flags & BlitFormat::kGrayAlpha) != 0;
    const bool srcGray = (src.flags & BlitFormat::kGrayAlpha) != 0;
    const bool dedicated = plan.srcWellKnown >= 0 && plan.dstWellKnown >= 0;
    switch (type)
    {
    case 1: plan.converter = &NearestCopyRow<true>; break;
    case 2:
    case 3:
        if (dedicated)
            plan.converter = type == 3 ? &DedicatedConvertRow<true> : &DedicatedConvertRow<false>;
        else if (dstGray)
            plan.converter = type == 3 ? &ConvertGrayRow<true> : &ConvertGrayRow<false>;
        else
            plan.converter = type == 3 ? &ConvertRGBARow<true> : &ConvertRGBARow<false>;
        break;
    case 5:
        // Type 5 implies equal formats, so looking up the source is enough.
        plan.converter =
            plan.srcWellKnown >= 0 && plan.srcWellKnown != 1 ? &DedicatedBilinearRow : &GenericBilinearRow;
        break;
    default: return;
    }

    if (type & 2)
    {
        // A gray source feeds its luminance to all three colour channels.
        const uint32_t sr = srcGray ? src.bMask : src.rMask;
        const uint32_t sg = srcGray ? src.bMask : src.gMask;
        const uint32_t sb = src.bMask;
        if (dstGray)
        {
            ToByteParams(plan.r, sr);
            ToByteParams(plan.g, sg);
            ToByteParams(plan.b, sb);
            ChannelParams(plan.a, src.aMask, dst.aMask);
            // A format with alpha only has no luminance mask; plan.lum then stays zero and
            // contributes nothing to the pixel.
            if (dst.bMask)
            {
                uint8_t w, top;
                GetMaskWidthAndTopBit(dst.bMask, &w, &top);
                // The luminance is an 8-bit value with its top bit at 7, so the distance to the
                // top of the destination mask gives the shift.
                const int d = int(top) - 7;
                plan.lum.left = d > 0 ? uint32_t(d) : 0;
                plan.lum.right = d < 0 ? uint32_t(-d) : 0;
                plan.lum.mask = dst.bMask & Shift(255u, plan.lum.right, plan.lum.left);
            }
        }
        else
        {
            ChannelParams(plan.r, sr, dst.rMask);
            ChannelParams(plan.g, sg, dst.gMask);
            ChannelParams(plan.b, sb, dst.bMask);
            ChannelParams(plan.a, src.aMask, dst.aMask);
        }
        plan.fill = src.aMask == 0 ? dst.aMask : 0;
    }
    else if (type & 4)
    {
        if (srcGray)
            BilinearParams(plan.lum, src.bMask);
        else
        {
            BilinearParams(plan.r, src.rMask);
            BilinearParams(plan.g, src.gMask);
            BilinearParams(plan.b, src.bMask);
        }
        BilinearParams(plan.a, src.aMask);
        // Has to come after the BilinearParams calls, whose results ByteLanesOf examines. Formats
        // on the dedicated filter are left alone.
        if (plan.converter == &GenericBilinearRow && ByteLanesOf(plan) != 0)
            plan.converter = &ByteLaneBilinearRow;
    }
}

// Empty surfaces and null data are ignored without a message. When sizes differ in copy mode, just
// the common top-left area is written and the rest of dst keeps its content.
void blitImage(const BlitSurface& dst, const BlitSurface& src, int mode)
{
    if (!s_GrayWeightsBuilt)
        BuildGrayWeights();
    if (dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0 || !dst.data || !src.data)
        return;
    // The largest accepted side, 32767, times 65536 still fits in a signed 32-bit integer, which
    // the step calculation depends on.
    if (dst.width >= 32768 || dst.height >= 32768 || src.width >= 32768 || src.height >= 32768)
    {
        ErrorString("Image blitting supports sizes below 32768 pixels only");
        return;
    }
    const bool sizeDiffers = dst.width != src.width || dst.height != src.height;
    uint32_t type = dst.format.Equals(src.format) ? 0u : 2u;
    if (mode == kBlitBilinear && sizeDiffers)
        type |= 1 | 4;
    else if (mode == kBlitNearest && sizeDiffers)
        type |= 1;

    uint8_t* dstRow = static_cast<uint8_t*>(dst.data);
    const uint8_t* srcRow = static_cast<const uint8_t*>(src.data);
    if (type == 0)
    {
        const int rows = std::min(dst.height, src.height);
        // Equal formats need no plan. This path comes before the number type test, so float pixels
        // can still be copied.
        const size_t bytes = size_t(std::min(dst.width, src.width)) * size_t(dst.format.BitsPerPixel() / 8);
        for (int y = 0; y < rows; ++y)
            std::memcpy(dstRow + ptrdiff_t(y) * dst.pitch, srcRow + ptrdiff_t(y) * src.pitch, bytes);
        return;
    }
    if (!(dst.format.flags & BlitFormat::kUnsignedInt) || !(src.format.flags & BlitFormat::kUnsignedInt))
    {
        ErrorString("Float blitting is not supported in the standalone player");
        return;
    }
    // No row converter both filters and converts. A bilinear request between different formats,
    // type 7, becomes 3 and is sampled nearest.
    if (type & 2)
        type &= ~4u;
    BlitPlan plan;
    BuildBlitPlan(plan, dst.format, src.format, type);
    if (!plan.converter)
        return;

    BlitRowJob job;
    std::memset(&job, 0, sizeof(job));
    job.srcWidth = uint32_t(src.width);
    if (!(type & 1))
    {
        const int rows = std::min(dst.height, src.height);
        job.count = uint32_t(std::min(dst.width, src.width));
        job.xStep = 65536;
        for (int y = 0; y < rows; ++y)
        {
            job.dst = dstRow + ptrdiff_t(y) * dst.pitch;
            // Without vertical filtering both source rows are the same.
            job.src = job.nextSrc = srcRow + ptrdiff_t(y) * src.pitch;
            plan.converter(plan, job);
        }
        return;
    }
    // Computes the 16.16 start and step for one axis. Nearest starts half a step in, so that
    // samples sit in the middle of each destination pixel's span.
    auto axis = [&type](int s, int d, int32_t& start, int32_t& step) {
        if (!(type & 4))
        {
            step = (s * 65536) / d;
            start = step / 2;
        }
        else if (d < s)
        {
            step = (s * 65536) / d;
            // The half-pixel offset puts samples between pixel centres: shrinking 4 to 2 starts at
            // 32768, position 0.5, and blends pixels 0 and 1 equally. The step is at least 65536
            // here, so the start is not negative.
            start = step / 2 - 32768;
        }
        else
        {
            // First and last pixels map onto each other: 2 to 3 has a step of 32768 and positions
            // 0, 0.5 and 1. The max avoids a division by zero for a single destination pixel.
            step = ((s - 1) * 65536) / std::max(d - 1, 1);
            start = 0;
        }
    };
    int32_t xStart, xStep, yStart, yStep;
    axis(src.width, dst.width, xStart, xStep);
    axis(src.height, dst.height, yStart, yStep);
    job.count = uint32_t(dst.width);
    job.xStart = uint32_t(xStart);
    job.xStep = uint32_t(xStep);
    for (int r = 0; r < dst.height; ++r)
    {
        const uint32_t y = uint32_t(yStart) + uint32_t(r) * uint32_t(yStep);
        const uint32_t row = std::min(y >> 16, uint32_t(src.height - 1));
        // The last row is its own lower neighbour, like the last column in the filters.
        const uint32_t next = row + 1 < uint32_t(src.height) ? row + 1 : row;
        job.dst = dstRow + ptrdiff_t(r) * dst.pitch;
        job.src = srcRow + ptrdiff_t(row) * src.pitch;
        job.nextSrc = srcRow + ptrdiff_t(next) * src.pitch;
        job.yFraction = y & 65535;
        plan.converter(plan, job);
    }
}

namespace
{
// Both surfaces get the same size, so this copies or converts but never scales. The const_cast is
// needed because BlitSurface has one pointer type for both roles; blitImage reads the source
// through a const pointer.
void ConvertForTextures(int dstFormat, void* dst, int dstPitch, int srcFormat, const void* src, int srcPitch,
                        int width, int height)
{
    blitImage(BlitSurface(width, height, dstPitch, BlitFormatForTextureFormat(dstFormat), dst),
              BlitSurface(width, height, srcPitch, BlitFormatForTextureFormat(srcFormat), const_cast<void*>(src)),
              kBlitCopy);
}
}  // namespace

void InstallImageBlitterForTextures()
{
    SetTextureImageConverter(&ConvertForTextures);
}
