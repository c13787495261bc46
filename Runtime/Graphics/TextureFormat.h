#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/TextureImage.h"

// Storage rules of the texture formats. Sizes are computed in 64 bits: a 16384-texel side
// overflows a 32-bit byte count long before the format tables run out.

enum
{
    kTexFormatRaw16 = 9,
    kTexFormatRGB24Alt = 8,
    kTexFormatRGBAFloat4 = 6
};

bool IsValidTextureFormat(int format);
// 10 to 12 and 30 to 47, except 37.
bool IsAnyCompressedTextureFormat(int format);
// The formats an ImageReference can hold texels of.
bool IsViewableTextureFormat(int format);
// 4 for the 4x4-block formats, else 1.
int GetTextureFormatBlockSize(int format);
// Bytes of one texel; 0 for compressed formats.
int GetBytesFromTextureFormat(int format);
size_t GetRowBytesFromWidthAndFormat(int width, int format);
// The side a level is padded to before software decoding.
int GetMinimumDecodeSize(int format);

// Bytes of one level.
size_t CalculateImageSize(int width, int height, int format);
int CalculateMipMapCount(int width, int height, int depth = 1);
// Bytes of the levels before `level`.
size_t CalculateMipMapOffset(int width, int height, int format, int level);
// Bytes of a whole mip chain.
size_t CalculateImageMipMapSize(int width, int height, int format);

bool IsDepthRTFormat(int format);
bool IsHalfFloatFilterRTFormat(int format);

// 1 + floor(log2(v)) for v >= 1, 0 for 0.
int HighestBit(uint32_t v);
bool IsPowerOfTwo(uint32_t v);
uint32_t NextPowerOfTwo(uint32_t v);
