/*
 * Computes texture sizes from format numbers, and passes pixel conversion and decoding on to two
 * installed callbacks. The callbacks are plain globals without a lock, so install them before
 * other threads use them.
 */
#include "Runtime/GfxDevice/TextureImage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
TextureImageConverter s_Converter = nullptr;
TextureImageDecoder s_Decoder = nullptr;
}  // namespace

bool IsCompressedTextureFormat(int f)
{
    // The ranges break at 37 because that format is uncompressed, four bytes per pixel.
    return (f >= 10 && f <= 12) || (f >= 30 && f <= 36) || (f >= 38 && f <= 47);
}

int GetBytesPerPixel(int format)
{
    switch (format)
    {
    case 1:
    case 9: return 1;
    case 2:
    case 7:
    case 13: return 2;
    case 3:
    case 8: return 3;
    case 4:
    case 5:
    case 37: return 4;
    case 6: return 8;
    default: return 0;
    }
}

size_t GetLevelByteSize(int format, int w, int h)
{
    // Partial blocks count as whole ones: 5x3 texels need 2 * 1 blocks.
    const size_t blocks = size_t((w + 3) / 4) * size_t((h + 3) / 4);
    switch (format)
    {
    case 10:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46: return 8 * blocks;
    case 11:
    case 12:
    case 36: return 16 * blocks;
    // Two bits per texel with a floor of 16x8, so a 4x4 level still takes 32 bytes.
    case 30:
    case 31: return (size_t(std::max(w, 16)) * 2 * size_t(std::max(h, 8)) + 7) / 8;
    // Four bits per texel with a floor of 8x8, again 32 bytes at least.
    case 32:
    case 33: return (size_t(std::max(w, 8)) * 4 * size_t(std::max(h, 8)) + 7) / 8;
    // The width rounds up to whole 8-byte blocks: 5 texels give 16 bytes per block row.
    case 34: return size_t((2 * w + 6) / 8 * 8) * size_t((h + 3) / 4);
    default:
        if (IsCompressedTextureFormat(format))
            return 16 * blocks;
        // An unknown format has 0 bytes per pixel, so its level size is 0.
        return size_t(w) * size_t(h) * size_t(GetBytesPerPixel(format));
    }
}

void SetTextureImageConverter(TextureImageConverter converter)
{
    s_Converter = converter;
}

bool ConvertTextureImage(int dstFormat, void* dst, int dstPitch, int srcFormat, const void* src, int srcPitch,
                         int width, int height)
{
    if (!s_Converter)
        return false;
    // The callback reports nothing back, so true means only that it was called.
    s_Converter(dstFormat, dst, dstPitch, srcFormat, src, srcPitch, width, height);
    return true;
}

void SetTextureImageDecoder(TextureImageDecoder decoder)
{
    s_Decoder = decoder;
}

bool DecompressNativeTextureFormat(int format, int width, int height, const void* src, size_t srcSize, int dstWidth,
                                   int dstHeight, void* dstRGBA32)
{
    if (s_Decoder && s_Decoder(format, width, height, src, srcSize, dstWidth, dstHeight, dstRGBA32))
        return true;
    // Clearing the whole destination also wipes pixels a failed decoder may have left.
    std::memset(dstRGBA32, 0, size_t(dstWidth) * size_t(dstHeight) * 4);
    ErrorString("Texture format " + std::to_string(format) + " cannot be decompressed; uploading an empty image");
    return false;
}
