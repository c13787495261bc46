/*
 * Checks the image functions that work on plain memory: size calculations, clipped views, pixel
 * and block access, DXT decoding, edge padding, block copies and mip creation. The tests allocate
 * their own buffers, wrap them in an ImageReference or pass the raw pointer with width, height and
 * format, and then compare bytes or colours. Calls that reject their input are checked through the
 * message that ReportCapture collects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Tests/Support/ReportCapture.h"

TEST(TextureFormat, ImageSizesOfOneTexelAndOfAMipChain)
{
    // Format 10 has a block side of 4, as checked below, so even one texel costs a whole 8-byte
    // block. Formats 38 to 40 give a size of 0, yet 38 still counts as valid.
    struct Case
    {
        int format;
        size_t bytes;
    } cases[] = {{10, 8}, {12, 16}, {32, 32}, {30, 32}, {34, 8}, {38, 0}, {39, 0}, {40, 0}, {5, 4}, {47, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, CalculateImageSize(1, 1, c.format)) << "format " << c.format;
    // The levels 4x4, 2x2 and 1x1 at four bytes per texel add up to 64 + 16 + 4 = 84. The count
    // includes the base level, so 16, 8, 4, 2, 1 makes five.
    EXPECT_EQ(84u, CalculateImageMipMapSize(4, 4, kTexFormatRGBA32));
    EXPECT_EQ(3, CalculateMipMapCount(4, 4, 1));
    EXPECT_EQ(5, CalculateMipMapCount(16, 16, 16));
    // A 16384-texel float image needs 4 GiB: more than a 32-bit count holds.
    EXPECT_EQ(size_t(4294967296ull), CalculateImageSize(16384, 16384, 6));
    EXPECT_EQ(4, GetTextureFormatBlockSize(10));
    EXPECT_EQ(1, GetTextureFormatBlockSize(30));
    EXPECT_EQ(16, GetMinimumDecodeSize(31));
    EXPECT_EQ(4, GetBytesFromTextureFormat(37));
    // Valid numbers have gaps: 14 and 29 are refused while 38 is accepted, so a plain range test
    // would not do.
    EXPECT_FALSE(IsValidTextureFormat(14));
    EXPECT_FALSE(IsValidTextureFormat(29));
    EXPECT_TRUE(IsValidTextureFormat(38));
}

TEST(ImageReference, ClipImageClampsToTheSource)
{
    std::vector<UInt8> texels(10 * 10 * 4);
    // The view points into the vector and does not copy it, as the pointer comparisons below show,
    // so the vector has to outlive it. Rows are 10 * 4 = 40 bytes.
    ImageReference source(10, 10, 40, kTexFormatRGBA32, texels.data());
    // From (8, 8) only 10 - 8 = 2 texels remain each way. The clipped view keeps the source's
    // 40-byte rows and merely starts 8 * 4 + 8 * 40 = 352 bytes further on.
    ImageReference corner = source.ClipImage(8, 8, 5, 5);
    EXPECT_EQ(2, corner.GetWidth());
    EXPECT_EQ(2, corner.GetHeight());
    EXPECT_EQ(texels.data() + 8 * 4 + 8 * 40, corner.GetImageData());
    EXPECT_EQ(40, corner.GetRowBytes());
    // A negative origin is moved to 0, but the width stays 5; it is not cut down to the 2 columns
    // that overlap.
    ImageReference left = source.ClipImage(-3, 0, 5, 5);
    EXPECT_EQ(texels.data(), left.GetImageData());
    EXPECT_EQ(5, left.GetWidth());
    // Starting at the right edge leaves no columns, which gives an invalid view instead of an
    // error.
    EXPECT_FALSE(source.ClipImage(10, 0, 5, 5).IsValidImage());
    EXPECT_FALSE(ImageReference(4, 4, 16, 9, texels.data()).IsValidImage()) << "Raw16 cannot be viewed";
}

TEST(ImagePixels, WrapAndClampAddressing)
{
    std::vector<UInt8> texels(4 * 4, 0);
    ImageReference image(4, 1, 4, kTexFormatAlpha8, texels.data());
    // Mode 0 wraps, so x = -1 lands on texel 3. With mode 1 below, the same x is clamped to texel
    // 0.
    SetImagePixel(image, -1, 0, 0, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(255, texels[3]);
    // 0.5 * 255 = 127.5 is rounded up to 128, not cut to 127.
    SetImagePixel(image, -1, 0, 1, ColorRGBAf(0, 0, 0, 0.5f));
    EXPECT_EQ(128, texels[0]);
    // x = 9 wraps to 9 - 2 * 4 = 1, and the alpha of 2.0 is clamped to 255 instead of overflowing
    // the byte.
    SetImagePixel(image, 9, 0, 0, ColorRGBAf(0, 0, 0, 2.0f));
    EXPECT_EQ(255, texels[1]);

    ReportCapture capture;
    SetImagePixel(ImageReference(4, 1, 8, 7, texels.data()), 0, 0, 0, ColorRGBAf());
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", capture.Reports()[0].message);
}

TEST(ImagePixels, BilinearSamplesHaveNoHalfTexelOffset)
{
    const UInt8 texels[] = {255, 10, 20, 30, 255, 40, 50, 60};  // ARGB32, 2x1
    ColorRGBAf c = GetImagePixelBilinear(texels, 2, 1, kTexFormatARGB32, 1, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(10 / 255.0f, c.r);
    // 0.5 * 2 texels = 1.0, which is exactly texel 1. Sampling with texel centres at half
    // positions would return an even mix of the two here.
    c = GetImagePixelBilinear(texels, 2, 1, kTexFormatARGB32, 1, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(40 / 255.0f, c.r);
    EXPECT_FLOAT_EQ(60 / 255.0f, c.b);
    // 0.25 * 2 = 0.5 lies midway between the texels, so red is (10 + 40) / 2 = 25.
    c = GetImagePixelBilinear(texels, 2, 1, kTexFormatARGB32, 1, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(25 / 255.0f, c.r);
    const UInt8 alpha[] = {51};
    // An Alpha8 texel reads as white with its alpha, 51 / 255 = 0.2. With a single texel, the
    // coordinates make no difference.
    c = GetImagePixelBilinear(alpha, 1, 1, kTexFormatAlpha8, 0, 0.3f, 0.7f);
    EXPECT_FLOAT_EQ(1.0f, c.g);
    EXPECT_FLOAT_EQ(0.2f, c.a);
}

// A rectangle may break two rules at once but gives one report. In the first case x is negative
// and -1 + 6 = 5 exceeds 4; the message about the sum is the one reported.
TEST(ImagePixels, BlockBoundsMessagesLetTheLaterCheckWin)
{
    std::vector<UInt8> texels(4 * 4 * 4);
    std::vector<ColorRGBAf> out(64);
    struct Case
    {
        int x, y, w, h;
        const char* message;
    } cases[] = {
        {-1, 0, 6, 1, "Texture rectangle is out of bounds (-1 + 6 > 4)"},
        {-1, 0, 2, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {0, -2, 1, 1, "Texture rectangle is out of bounds (-2 < 0)"},
        {0, 2, 1, 3, "Texture rectangle is out of bounds (2 + 3 > 4)"},
        {0, 0, 0, 1, "Width and height must be positive"},
    };
    for (const Case& c : cases)
    {
        ReportCapture capture;
        EXPECT_FALSE(GetImagePixelBlock(texels.data(), 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, out.data()));
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ(c.message, capture.Reports()[0].message);
    }
    ReportCapture capture;
    // The three writes fail for separate reasons: 3 + 2 = 5 exceeds the width of 4, 3 colours are
    // fewer than 2 * 2, and DXT1 blocks can be read but not written. Messages for writes carry no
    // numbers.
    EXPECT_FALSE(SetImagePixelBlock(texels.data(), 4, 4, kTexFormatRGBA32, 3, 0, 2, 1, 2, out.data()));
    EXPECT_FALSE(SetImagePixelBlock(texels.data(), 4, 4, kTexFormatRGBA32, 0, 0, 2, 2, 3, out.data()));
    EXPECT_FALSE(SetImagePixelBlock(texels.data(), 4, 4, kTexFormatDXT1, 0, 0, 1, 1, 1, out.data()));
    ASSERT_EQ(3u, capture.Count());
    EXPECT_EQ("Texture rectangle is out of bounds", capture.Reports()[0].message);
    EXPECT_EQ("Array size must be at least width*height", capture.Reports()[1].message);
    EXPECT_EQ("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", capture.Reports()[2].message);
}

TEST(ImagePixels, BlockWriteThenReadRoundTripsByteValues)
{
    std::vector<UInt8> texels(3 * 2 * 3, 0);
    const ColorRGBAf in[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}};
    ASSERT_TRUE(SetImagePixelBlock(texels.data(), 3, 2, kTexFormatRGB24, 1, 0, 2, 2, 4, in));
    // Rows are 9 bytes without padding, so texel (1, 0) starts at byte 3, and byte 7 is the green
    // of texel (2, 0).
    EXPECT_EQ(255, texels[3]);           // (1, 0) red
    EXPECT_EQ(255, texels[7]);           // (2, 0) green
    ColorRGBAf out[4];
    ASSERT_TRUE(GetImagePixelBlock(texels.data(), 3, 2, kTexFormatRGB24, 1, 0, 2, 2, out));
    EXPECT_FLOAT_EQ(1.0f, out[1].g);
    // Stored as a byte, 0.5 becomes 128 and so reads back as 128 / 255. RGB24 has no alpha, which
    // therefore reads as 1.
    EXPECT_FLOAT_EQ(128 / 255.0f, out[3].r);
    EXPECT_FLOAT_EQ(1.0f, out[3].a);
}

namespace
{
// One 4x4 block: colour endpoints (565) and 2-bit indices, texel 0 in the low bits.
void ColorBlock(UInt8* out, uint16_t c0, uint16_t c1, uint32_t indices)
{
    // Written byte by byte, low byte first, so the layout does not depend on the host's byte
    // order. Texel i takes bits 2i and 2i + 1 of the indices.
    out[0] = UInt8(c0), out[1] = UInt8(c0 >> 8), out[2] = UInt8(c1), out[3] = UInt8(c1 >> 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = UInt8(indices >> (8 * i));
}
}  // namespace

TEST(DXTDecoding, ColourModesAndAlphaBlocks)
{
    // DXT1 four-colour mode: red (0xF800) and blue (0x001F); texel 1 index 1, texel 2 index 2.
    UInt8 dxt1[8];
    // c0 > c1 selects the four-colour mode, where index 2 is two thirds c0 and one third c1: red 2
    // * 255 / 3 = 170, blue 255 / 3 = 85.
    ColorBlock(dxt1, 0xF800, 0x001F, (1u << 2) | (2u << 4));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), GetImagePixel(dxt1, 4, 4, kTexFormatDXT1, 0, 0, 0));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), GetImagePixel(dxt1, 4, 4, kTexFormatDXT1, 0, 1, 0));
    EXPECT_EQ(ColorRGBA32(170, 0, 85, 255), GetImagePixel(dxt1, 4, 4, kTexFormatDXT1, 0, 2, 0));
    // Three-colour mode (c0 <= c1): index 3 is transparent black, index 2 the midpoint.
    ColorBlock(dxt1, 0x001F, 0xF800, (3u << 2) | (2u << 4));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), GetImagePixel(dxt1, 4, 4, kTexFormatDXT1, 0, 1, 0));
    // The midpoint (255 + 0) / 2 is truncated to 127.
    EXPECT_EQ(ColorRGBA32(127, 0, 127, 255), GetImagePixel(dxt1, 4, 4, kTexFormatDXT1, 0, 2, 0));

    // DXT3: explicit 4-bit alpha; texel 1 (the high nibble of byte 0) 0x8 -> 136.
    UInt8 dxt3[16] = {0x8F};
    // The colour block follows the eight alpha bytes. A 4-bit alpha is scaled by 17: 0xF gives 255
    // and 0x8 gives 136.
    ColorBlock(dxt3 + 8, 0x07E0, 0x0000, 0);
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 255), GetImagePixel(dxt3, 4, 4, kTexFormatDXT3, 0, 0, 0));
    EXPECT_EQ(136, GetImagePixel(dxt3, 4, 4, kTexFormatDXT3, 0, 1, 0).a);

    // DXT5: endpoints 255 and 0 with 3-bit indices; index 2 = (6*255 + 0) / 7 = 218.
    UInt8 dxt5[16] = {255, 0, UInt8(1 << 3 | 2 << 6)};
    ColorBlock(dxt5 + 8, 0xFFFF, 0xFFFF, 0);
    EXPECT_EQ(255, GetImagePixel(dxt5, 4, 4, kTexFormatDXT5, 0, 0, 0).a);
    EXPECT_EQ(0, GetImagePixel(dxt5, 4, 4, kTexFormatDXT5, 0, 1, 0).a);
    // Texel 2's index occupies bits 6 to 8 and so crosses into the next byte, which is zero here.
    // 1530 / 7 = 218.57 is truncated to 218.
    EXPECT_EQ(218, GetImagePixel(dxt5, 4, 4, kTexFormatDXT5, 0, 2, 0).a);
    // Six-value mode (a0 <= a1): index 6 is 0, index 7 is 255.
    UInt8 six[16] = {10, 20, 0xFE};  // texel 0 index 6, texel 1 index 7
    // 0xFE is 11 111 110 in binary: the low three bits give index 6 and the next three index 7.
    // Both are fixed values, independent of the endpoints 10 and 20.
    ColorBlock(six + 8, 0, 0, 0);
    EXPECT_EQ(0, GetImagePixel(six, 4, 4, kTexFormatDXT5, 0, 0, 0).a);
    EXPECT_EQ(255, GetImagePixel(six, 4, 4, kTexFormatDXT5, 0, 1, 0).a);

    // A block read across two blocks of an 8x4 DXT1 image.
    UInt8 two[16];
    ColorBlock(two, 0xF800, 0, 0);
    ColorBlock(two + 8, 0x001F, 0, 0);
    ColorRGBAf block[2];
    // The two texels at x = 3 and x = 4 lie in different blocks, so the block has to be chosen per
    // texel.
    ASSERT_TRUE(GetImagePixelBlock(two, 8, 4, kTexFormatDXT1, 3, 1, 2, 1, block));
    EXPECT_FLOAT_EQ(1.0f, block[0].r);
    EXPECT_FLOAT_EQ(1.0f, block[1].b);
}

TEST(ImageOperations, PadEdgesCopyBlocksAndMipChains)
{
    // 3x2 used area of a 4x3 RGBA32 image.
    std::vector<UInt8> texels(4 * 3 * 4, 0);
    // Only red is set: row 0 holds 10, 11, 12 and row 1 holds 20, 21, 22, so a padded texel shows
    // which one it was copied from.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            texels[size_t(y * 4 + x) * 4] = UInt8(10 * (y + 1) + x);
    PadImageEdges(ImageReference(4, 3, 16, kTexFormatRGBA32, texels.data()), 3, 2);
    EXPECT_EQ(12, texels[3 * 4]);            // (3, 0) repeats (2, 0)
    EXPECT_EQ(22, texels[(4 + 3) * 4]);      // (3, 1) repeats (2, 1)
    EXPECT_EQ(20, texels[(8 + 0) * 4]);      // row 2 repeats row 1
    EXPECT_EQ(22, texels[(8 + 3) * 4]);

    // One DXT1 block row into an 8x8 area: the second block and the second row zeroed.
    UInt8 block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // An 8x8 DXT1 area is 2 x 2 blocks of 8 bytes. The 0xAA filling makes any byte that was not
    // zeroed visible.
    std::vector<UInt8> area(4 * 8, 0xAA);
    CopyCompressedBlocks(kTexFormatDXT1, block, 4, 4, area.data(), 8, 8, true);
    EXPECT_EQ(0, std::memcmp(area.data(), block, 8));
    EXPECT_EQ(std::vector<UInt8>(24, 0), std::vector<UInt8>(area.begin() + 8, area.end()));

    std::vector<UInt8> dxt5(16);
    // A DXT5 block is 8 alpha bytes followed by 8 colour bytes. With all alpha bytes 0xFF the
    // endpoints are equal, which selects the six-value mode, and index 7 there means 255, so the
    // block is opaque.
    ExpandDXT1BlocksToDXT5(block, 4, 4, dxt5.data(), 4);
    EXPECT_EQ(std::vector<UInt8>(8, 0xFF), std::vector<UInt8>(dxt5.begin(), dxt5.begin() + 8));
    EXPECT_EQ(0, std::memcmp(dxt5.data() + 8, block, 8));

    // A 2x2x2 Alpha8 volume: the 1x1x1 level averages the two slices' downscaled values.
    UInt8 volume[8 + 1] = {100, 100, 100, 100, 200, 200, 200, 200, 0};
    // The next level is written directly behind the base level, here at byte 8, so the buffer must
    // already have room for it. (100 + 200) / 2 = 150.
    CreateMipMap(volume, 2, 2, 2, kTexFormatAlpha8);
    EXPECT_EQ(150, volume[8]);
}
