#pragma once

#include <cstddef>
#include <cstdint>

// Texture format numbers and their byte sizes, and what the device needs of the image side:
// pixel conversion between formats and decoding of compressed formats. The image side installs
// both; without them conversions write nothing and decoding yields a zeroed image.

enum TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatRGBAHalf = 6,
    kTexFormatRGB565 = 7,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatBGRA32 = 37,
    kTexFormatCount = 48
};

bool IsCompressedTextureFormat(int format);
// Bytes of an uncompressed pixel (0 for compressed or unknown formats).
int GetBytesPerPixel(int format);
// Bytes of one level of that size.
size_t GetLevelByteSize(int format, int width, int height);

// Converts a width x height rectangle between two uncompressed formats.
typedef void (*TextureImageConverter)(int dstFormat, void* dst, int dstPitch, int srcFormat, const void* src,
                                      int srcPitch, int width, int height);
void SetTextureImageConverter(TextureImageConverter converter);
// False (writing nothing) without an installed converter.
bool ConvertTextureImage(int dstFormat, void* dst, int dstPitch, int srcFormat, const void* src, int srcPitch,
                         int width, int height);

// Decodes one compressed level of srcSize bytes into RGBA32 pixels in rows dstWidth texels long
// (callers pass the level's own width, so every format shares one layout); false when the
// format cannot be decoded.
typedef bool (*TextureImageDecoder)(int format, int width, int height, const void* src, size_t srcSize,
                                    int dstWidth, int dstHeight, void* dstRGBA32);
void SetTextureImageDecoder(TextureImageDecoder decoder);
// A level that cannot be decoded leaves a zeroed image and reports it, so nothing unwritten
// is ever uploaded.
bool DecompressNativeTextureFormat(int format, int width, int height, const void* src, size_t srcSize,
                                   int dstWidth, int dstHeight, void* dstRGBA32);

// An image the read-back writes into.
struct GfxImageView
{
    int format;
    int width;
    int height;
    int rowBytes;
    uint8_t* data;
};
