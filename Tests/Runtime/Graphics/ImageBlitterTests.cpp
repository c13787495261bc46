#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/ImageBlitter.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
const uint32_t kU = BlitFormat::kUnsignedInt;

BlitFormat WellKnown(int index)
{
    return GetWellKnownBlitFormat(index);
}

BlitFormat LuminanceOnly()
{
    BlitFormat f;
    f.InitGrayAlpha(8, 0xFF, 0, kU);
    return f;
}

// One pixel of src (bytes little-endian) converted into dst.
uint32_t ConvertPixel(const BlitFormat& dst, const BlitFormat& src, uint32_t pixel)
{
    uint8_t in[4], out[4] = {0, 0, 0, 0};
    std::memcpy(in, &pixel, 4);
    blitImage(BlitSurface(1, 1, 4, dst, out), BlitSurface(1, 1, 4, src, in), kBlitCopy);
    uint32_t v;
    std::memcpy(&v, out, 4);
    const int bytes = dst.BytesPerPixel();
    return bytes == 4 ? v : (v & ((1u << (bytes * 8)) - 1));
}

TEST(ImageBlitter, FormatDescriptors)
{
    const BlitFormat rgba32 = BlitFormatForTextureFormat(4);
    EXPECT_EQ(32u | BlitFormat::kRGBA | kU, rgba32.flags);
    EXPECT_EQ(0xFFu, rgba32.rMask);
    EXPECT_EQ(8, rgba32.widths[0]);
    EXPECT_EQ(23, rgba32.topBits[0]);  // blue first
    const BlitFormat alpha8 = BlitFormatForTextureFormat(1);
    EXPECT_EQ(8u | BlitFormat::kGrayAlpha | kU, alpha8.flags);
    EXPECT_EQ(0u, alpha8.bMask);
    EXPECT_EQ(255, alpha8.topBits[0]);
    EXPECT_EQ(0u, BlitFormatForTextureFormat(10).flags);
    // Texture formats that are well known: 7, 2 and 37; the others are not.
    EXPECT_EQ(2, FindWellKnownBlitFormat(BlitFormatForTextureFormat(7)));
    EXPECT_EQ(5, FindWellKnownBlitFormat(BlitFormatForTextureFormat(2)));
    EXPECT_EQ(6, FindWellKnownBlitFormat(BlitFormatForTextureFormat(37)));
    for (int f : {1, 3, 4, 5, 8, 13})
        EXPECT_EQ(-1, FindWellKnownBlitFormat(BlitFormatForTextureFormat(f))) << f;
    uint8_t width, top;
    GetMaskWidthAndTopBit(0, &width, &top);
    EXPECT_EQ(0, width);
    EXPECT_EQ(255, top);
    GetMaskWidthAndTopBit(0x07E0, &width, &top);
    EXPECT_EQ(6, width);
    EXPECT_EQ(10, top);
}

TEST(ImageBlitter, GenericConversions)
{
    struct Case
    {
        int dst, src;
        uint32_t pixel, expected;
    } cases[] = {
        {1, 4, 0xFFFFFFFF, 0xFF},        // white into alpha-only keeps alpha 255
        {4, 2, 0xFF00, 0xF00000F0},      // alpha and red widen without bit replication
        {4, 7, 0x0000, 0xFF000000},      // no source alpha: opaque
        {4, 1, 0x80, 0x80000000},        // alpha-only has no luminance
        {4, 5, 0x30201080, 0x80302010},  // ARGB32 to RGBA32
        {4, 37, 0x80102030, 0x80302010}, // BGRA32 to RGBA32 (the source is well known, the target not)
        {3, 4, 0x80302010, 0x302010},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertPixel(BlitFormatForTextureFormat(c.dst), BlitFormatForTextureFormat(c.src),
                                           c.pixel))
            << c.dst << " <- " << c.src;
    // White into a luminance-only format: 76 + 149 + 29.
    EXPECT_EQ(254u, ConvertPixel(LuminanceOnly(), BlitFormatForTextureFormat(4), 0xFFFFFFFF));
}

TEST(ImageBlitter, FastPathConversions)
{
    struct Case
    {
        int dst, src;
        uint32_t pixel, expected;
    } cases[] = {
        {6, 5, 0x1234, 0x11203040},   // ARGB4444 to ARGB8888: alpha replicated, colours padded
        {5, 4, 0x8000, 0xF000},       // ARGB1555 alpha to ARGB4444
        {6, 4, 0x8000, 0xFF000000},
        {5, 4, 0x7FFF, 0x0FFF},
        {6, 2, 0xFFFF, 0xFFF8FCF8},   // RGB565 white
        {4, 2, 0xFFFF, 0xFFFF},
        {4, 2, 0x07E0, 0x83E0},       // green 0x3F becomes 0x1F, alpha opaque
        {1, 0, 0xFF, 0xFF},           // luminance to RGB332
        {2, 0, 0xFF, 0xFFFF},
        {6, 0, 0xFF, 0xFFFFFFFF},
        {2, 0, 0x80, 0x8410},
        {0, 2, 0xFFFF, 249},          // RGB565 white to luminance
        {0, 1, 0xFF, 218},
        {0, 6, 0xFFFFFFFF, 254},
        {4, 6, 0x80000000, 0x8000},   // alpha narrows to its top bit
        {5, 6, 0x80000000, 0x8000},
        {3, 6, 0x00112233, 0x112233},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertPixel(WellKnown(c.dst), WellKnown(c.src), c.pixel))
            << c.dst << " <- " << c.src << " " << std::hex << c.pixel;
    // Format 2 to 37 (both well known) replicates alpha; to 4 (generic) it pads.
    EXPECT_EQ(0xFF000000u, ConvertPixel(BlitFormatForTextureFormat(37), BlitFormatForTextureFormat(2), 0xF000));
    EXPECT_EQ(0xF0000000u, ConvertPixel(BlitFormatForTextureFormat(4), BlitFormatForTextureFormat(2), 0xF000));
}

TEST(ImageBlitter, NearestScalingSamplesByStep)
{
    const BlitFormat f = BlitFormatForTextureFormat(1);
    struct Case
    {
        std::vector<uint8_t> src;
        int dstWidth;
        std::vector<uint8_t> expected;
    } cases[] = {{{10, 20}, 4, {10, 10, 20, 20}}, {{10, 20, 30, 40}, 2, {20, 40}}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> dst(size_t(c.dstWidth), 0);
        blitImage(BlitSurface(c.dstWidth, 1, c.dstWidth, f, dst.data()),
                  BlitSurface(int(c.src.size()), 1, int(c.src.size()), f, const_cast<uint8_t*>(c.src.data())),
                  kBlitNearest);
        EXPECT_EQ(c.expected, dst);
    }
}

TEST(ImageBlitter, BilinearScaling)
{
    // Generic RGBA32: 2 -> 4 samples at 0, 1/3, 2/3, 1; 4 -> 2 blends pairs equally.
    const BlitFormat rgba = BlitFormatForTextureFormat(4);
    const uint32_t two[2] = {0x000000FF, 0x00000000};
    uint32_t four[4] = {};
    blitImage(BlitSurface(4, 1, 16, rgba, four), BlitSurface(2, 1, 8, rgba, const_cast<uint32_t*>(two)), kBlitBilinear);
    EXPECT_EQ(0xFFu, four[0] & 0xFF);
    EXPECT_EQ(170u, four[1] & 0xFF);  // 255 * (65536 - 21845) >> 16
    EXPECT_EQ(85u, four[2] & 0xFF);
    EXPECT_EQ(0u, four[3] & 0xFF);
    const uint32_t src4[4] = {0x00000000, 0x000000C8, 0x00000064, 0x00000064};
    uint32_t dst2[2] = {};
    blitImage(BlitSurface(2, 1, 8, rgba, dst2), BlitSurface(4, 1, 16, rgba, const_cast<uint32_t*>(src4)), kBlitBilinear);
    EXPECT_EQ(100u, dst2[0] & 0xFF);
    EXPECT_EQ(100u, dst2[1] & 0xFF);

    // RGB565 dedicated: halfway between 0x0000 and 0xF800 gives red 15.
    const BlitFormat rgb565 = WellKnown(2);
    const uint16_t pair[2] = {0x0000, 0xF800};
    uint16_t out3[3] = {};
    blitImage(BlitSurface(3, 1, 6, rgb565, out3), BlitSurface(2, 1, 4, rgb565, const_cast<uint16_t*>(pair)), kBlitBilinear);
    EXPECT_EQ(0x7800, out3[1]);
    // ARGB1555 keeps the alpha of the left pixel.
    const BlitFormat argb1555 = WellKnown(4);
    const uint16_t alphaPair[2] = {0x8000, 0x0000};
    blitImage(BlitSurface(3, 1, 6, argb1555, out3), BlitSurface(2, 1, 4, argb1555, const_cast<uint16_t*>(alphaPair)),
              kBlitBilinear);
    EXPECT_EQ(0x8000, out3[1] & 0x8000);
}

// Formats of four byte channels filter each byte on its own, whatever the channels' order; a
// byte no channel covers comes out 0. 2x2 -> 3x3: the middle row and column sit halfway.
TEST(ImageBlitter, BilinearScalingOfByteChannelsInEveryOrder)
{
    const uint8_t src[2][2][4] = {{{10, 20, 30, 40}, {50, 61, 70, 255}}, {{0, 1, 2, 3}, {100, 200, 250, 7}}};
    BlitFormat bgra, noAlpha;
    bgra.InitRGBA(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kU);
    noAlpha.InitRGBA(32, 0xFF, 0xFF00, 0xFF0000, 0, kU);
    struct Case
    {
        const char* name;
        BlitFormat format;
        bool lastByteFiltered;
    };
    const Case cases[] = {{"RGBA32", BlitFormatForTextureFormat(4), true}, {"BGRA", bgra, true}, {"no alpha", noAlpha, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint8_t dst[3][3][4];
        std::memset(dst, 0xEE, sizeof(dst));
        blitImage(BlitSurface(3, 3, 12, c.format, dst), BlitSurface(2, 2, 8, c.format, const_cast<uint8_t(*)[2][4]>(src)),
                  kBlitBilinear);
        for (int l = 0; l < 4; ++l)
        {
            const bool filtered = l < 3 || c.lastByteFiltered;
            auto half = [](int a, int b) { return (a + b) >> 1; };
            EXPECT_EQ(filtered ? src[0][0][l] : 0, dst[0][0][l]) << "byte " << l;
            EXPECT_EQ(filtered ? src[1][1][l] : 0, dst[2][2][l]) << "byte " << l;
            EXPECT_EQ(filtered ? half(src[0][0][l], src[0][1][l]) : 0, dst[0][1][l]) << "byte " << l;
            EXPECT_EQ(filtered ? half(src[0][1][l], src[1][1][l]) : 0, dst[1][2][l]) << "byte " << l;
            EXPECT_EQ(filtered ? half(half(src[0][0][l], src[0][1][l]), half(src[1][0][l], src[1][1][l])) : 0, dst[1][1][l])
                << "byte " << l;
        }
    }
}

TEST(ImageBlitter, CopiesAndRefusals)
{
    // Mode 0 with different sizes copies the overlapping top-left rectangle.
    const BlitFormat f = BlitFormatForTextureFormat(1);
    uint8_t src[4] = {1, 2, 3, 4};  // 2x2
    uint8_t dst[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    blitImage(BlitSurface(3, 3, 3, f, dst), BlitSurface(2, 2, 2, f, src), kBlitCopy);
    const uint8_t expected[9] = {1, 2, 9, 3, 4, 9, 9, 9, 9};
    EXPECT_EQ(0, std::memcmp(expected, dst, 9));

    // Float images of one size and format copy; anything else with them is refused.
    const BlitFormat half = BlitFormatForTextureFormat(6);
    float a[4] = {1, 2, 3, 4}, b[4] = {};
    blitImage(BlitSurface(1, 1, 16, half, b), BlitSurface(1, 1, 16, half, a), kBlitCopy);
    EXPECT_EQ(0, std::memcmp(a, b, 16));
    ReportCapture reports;
    uint32_t rgba = 0;
    blitImage(BlitSurface(1, 1, 4, BlitFormatForTextureFormat(4), &rgba), BlitSurface(1, 1, 16, half, a), kBlitCopy);
    EXPECT_EQ(1, reports.Count("Float blitting is not supported in the standalone player"));
    EXPECT_EQ(0u, rgba);

    // Sizes of 32768 and more would overflow the 16.16 steps: refused.
    blitImage(BlitSurface(1, 1, 1, f, dst), BlitSurface(32768, 1, 32768, f, src), kBlitNearest);
    EXPECT_EQ(1, reports.CountContaining("below 32768"));
    // Nothing to read: nothing happens.
    blitImage(BlitSurface(1, 1, 1, f, dst), BlitSurface(1, 1, 1, f, nullptr), kBlitCopy);
}
}  // namespace
