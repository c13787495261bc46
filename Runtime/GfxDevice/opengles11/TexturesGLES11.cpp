/*
 * Moves pixels between engine memory and ES 1.1 textures or the framebuffer. An upload first
 * chooses a format GL accepts, then binds the texture at unit 0 through the device, converts each
 * level where needed and hands it to GL. A format table drives both the choice and the arguments
 * of the GL calls, and readback uses it to see whether the driver can deliver the wanted layout
 * directly. Source images are read as tightly packed rows, with mip levels following each other
 * from the largest down.
 */
#include "Runtime/GfxDevice/opengles11/TexturesGLES11.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles11/GfxDeviceGLES.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

#ifndef GL_COMPRESSED_RGB_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGB_S3TC_DXT1_EXT 0x83F0
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif
#ifndef GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG
// One guard covers all four PVRTC names: a header that has the first is taken to have the rest.
#define GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG 0x8C00
#define GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG 0x8C01
#define GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG 0x8C02
#define GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG 0x8C03
#endif
#ifndef GL_ETC1_RGB8_OES
#define GL_ETC1_RGB8_OES 0x8D64
#endif
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_TEXTURE_MAX_LEVEL_APPLE
#define GL_TEXTURE_MAX_LEVEL_APPLE 0x813D
#endif

namespace
{
// An internal value of 0 means GL does not take the format as it is, and fallback names the format
// to convert to. Compressed rows leave format and type at 0, because glCompressedTexImage2D has no
// such arguments.
struct FormatRow
{
    GLenum internal;
    GLenum format;
    GLenum type;
    int fallback;
};

// Format 5, for example, has no GL layout of its own and falls back to 4, which goes up as 8-bit
// RGBA. An unlisted format gets a row of zeros, with neither a GL format nor a fallback.
FormatRow Row(int f)
{
    switch (f)
    {
    case 1: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 2: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 3: return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0};
    case 4: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    case 5: return {0, 0, 0, 4};
    case 6: return {0, 0, 0, 4};
    case 7: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case 8: return {0, 0, 0, 3};
    case 9: return {0, 0, 0, 1};
    case 10: return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, 0};
    case 11: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0};
    case 12: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0};
    case 13: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 30: return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0};
    case 31: return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0};
    case 32: return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0};
    case 33: return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0};
    case 34: return {GL_ETC1_RGB8_OES, 0, 0, 0};
    case 37: return {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    default: return {0, 0, 0, 0};
    }
}

GLuint GetOrCreateTextureName(int textureID)
{
    GLuint name = GfxDevice::GetNativeTexture(textureID);
    if (name == 0)
    {
        gGL11.GenTextures(1, &name);
        GfxDevice::RegisterNativeTexture(textureID, name);
    }
    return name;
}

}  // namespace

GLenum GetInternalFormatGLES11(int format)
{
    return Row(format).internal;
}

GLenum GetPixelFormatGLES11(int format)
{
    return Row(format).format;
}

GLenum GetPixelTypeGLES11(int format)
{
    return Row(format).type;
}

// The index of the last level in a full mip chain for the largest texture: 1024 gives 10, as
// levels 0 to 10 run from 1024 down to 1. A size of zero or less gives 0.
int GetMaxUploadLevelGLES11(int maxTextureSize)
{
    if (maxTextureSize <= 0)
        return 0;
    return int(std::log(float(maxTextureSize)) / std::log(2.0f));
}

UploadFormatGLES11 ChooseUploadFormatGLES11(int f)
{
    return ChooseUploadFormatGLES(f, Row(f).internal != 0, Row(f).fallback);
}

void GfxDeviceGLES::UploadTexture2D(int textureID, TextureDimension dim, const uint8_t* data, int width, int height,
                                    int format, int mipCount, int skipMipLevels, int)
{
    if (dim != kTexDim2D)
    {
        ErrorString("Incorrect texture dimension! (dimension = " + std::to_string(int(dim)) + ")");
        return;
    }
    const UploadFormatGLES11 up = ChooseUploadFormatGLES11(format);
    // The texture ID, cast to a pointer, is only a key for the memory statistics and is never
    // dereferenced. Dropping the old entry first keeps a second upload from being counted on top
    // of the first.
    UnregisterAllocation(reinterpret_cast<const void*>(intptr_t(textureID)));
    GetOrCreateTextureName(textureID);
    SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, std::numeric_limits<float>::infinity());
    // Rows are packed without padding. GL's default alignment of 4 would misread an RGB image 3
    // pixels wide, taking its 9-byte rows as 12.
    gGL11.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    mipCount = std::max(mipCount, 1);
    // At least one level always remains: with 3 levels and a request to skip 5, skip becomes 2 and
    // the smallest level is still uploaded.
    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    if (gGraphicsCaps.hasMipMaxLevel)
        gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
    const int maxLevel = GetMaxUploadLevelGLES11(gGraphicsCaps.maxTextureSize);
    // Declared outside the loop, so its memory is reused from level to level and outlives each GL
    // call that may read from it.
    std::vector<uint8_t> scratch;
    int w = width, h = height, oversized = 0;
    size_t total = 0;
    const uint8_t* src = data;
    for (int level = 0; level < mipCount; ++level)
    {
        // Measured in the source format, even when another format is uploaded, because it is also
        // the step to the next level in the caller's data.
        const size_t levelSize = GetLevelByteSize(format, w, h);
        total += levelSize;
        bool upload = level >= skip;
        // Levels too large for the GPU are dropped, and the rest move up. With a limit of 2048, a
        // 4096 texture and no skip, level 0 is dropped and level 1, at 2048, becomes GL level 0.
        if (upload && (w > gGraphicsCaps.maxTextureSize || h > gGraphicsCaps.maxTextureSize))
        {
            ++oversized;
            upload = false;
        }
        const int glLevel = level - skip - oversized;
        if (upload && glLevel > maxLevel)
            upload = false;
        // Null data uploads nothing: the texture gets its name and binding, but no image is
        // allocated.
        if (upload && src != nullptr)
        {
            const GLenum internal = GetInternalFormatGLES11(up.format);
            if (internal == 0)
            {
                ErrorString("Format not supported: " + std::to_string(up.format) + "!");
                return;
            }
            const uint8_t* pixels = PrepareLevelGLES(up, format, src, w, h, true, true, scratch);
            // Here the size is taken in the upload format, since GL checks the byte count against
            // the format it is given.
            if (up.isCompressedUpload)
                gGL11.CompressedTexImage2D(GL_TEXTURE_2D, glLevel, internal, w, h, 0,
                                           GLsizei(GetLevelByteSize(up.format, w, h)), pixels);
            else
                gGL11.TexImage2D(GL_TEXTURE_2D, glLevel, GLint(internal), w, h, 0, GetPixelFormatGLES11(up.format),
                                 GetPixelTypeGLES11(up.format), pixels);
        }
        if (src != nullptr)
            src += levelSize;
        // Each side halves but stops at 1, so 8x2 goes on as 4x1, 2x1 and 1x1.
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    RegisterAllocation(reinterpret_cast<const void*>(intptr_t(textureID)), total, nullptr, __FILE__, __LINE__);
}

// Replaces a rectangle of a level that already has an image. mipLevel is GL's own level number,
// which is lower than the source level when the full upload skipped or dropped large levels.
void GfxDeviceGLES::UploadTextureSubData2D(int textureID, const uint8_t* data, int mipLevel, int x, int y, int width,
                                           int height, int format, int)
{
    const UploadFormatGLES11 up = ChooseUploadFormatGLES11(format);
    // Compressed data cannot go through glTexSubImage2D as plain pixels, so such formats are left
    // alone without an error.
    if (up.needsDecompression || up.isCompressedUpload)
        return;
    GetOrCreateTextureName(textureID);
    SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, std::numeric_limits<float>::infinity());
    gGL11.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> scratch;
    const uint8_t* pixels = PrepareLevelGLES(up, format, data, width, height, true, true, scratch);
    gGL11.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GetPixelFormatGLES11(up.format),
                        GetPixelTypeGLES11(up.format), pixels);
}

bool GfxDeviceGLES::ReadbackImage(GfxImageView& image, int x, int y, int width, int height, int destX, int destY)
{
    const int f = image.format;
    // Only these formats can be read back; for others the image stays untouched and the caller
    // gets false.
    if (f != 1 && f != 3 && f != 4 && f != 5 && f != 7)
        return false;
    const int bpp = GetBytesPerPixel(f);
    // Widened before multiplying, so large images do not overflow an int. At 64 bytes per row and
    // 4 bytes per pixel, destX 3 and destY 2 start 2 * 64 + 3 * 4 = 140 bytes in.
    uint8_t* dest = image.data + ptrdiff_t(destY) * image.rowBytes + ptrdiff_t(destX) * bpp;
    gGL11.PixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint readFormat = 0, readType = 0;
    gGL11.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &readFormat);
    gGL11.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &readType);
    // Besides RGBA bytes, ES lets the driver offer one format and type pair of its own choice; if
    // that is the image's layout, no conversion is needed. The width must match because ES writes
    // rows back to back and cannot leave gaps for the rest of a wider image.
    if (f != 5 && GLint(GetPixelFormatGLES11(f)) == readFormat && GLint(GetPixelTypeGLES11(f)) == readType &&
        width == image.width)
    {
        gGL11.ReadPixels(x, y, width, height, GLenum(readFormat), GLenum(readType), dest);
        return true;
    }
    // The general path reads RGBA bytes, which ES always supports, and converts them. The
    // conversion steps by image.rowBytes in the destination, so a part of a wider image is filled
    // without touching its neighbours.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    gGL11.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ConvertTextureImage(f, dest, image.rowBytes, kTexFormatRGBA32, rgba.data(), width * 4, width, height);
    return true;
}
