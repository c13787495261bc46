/*
 * Turns engine texture data into GL ES 2.0 textures and reads framebuffer pixels back into images.
 * One table, Row, maps a format number to its GL enums and a fallback format. The upload methods
 * pick a format GL can take, bind the texture through SetTexture, pass each level through
 * PrepareLevelGLES and send it to GL. The GL name of a texture is kept in the device's registry
 * under its texture ID, so a repeated upload reuses it.
 */
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

#ifndef GL_COMPRESSED_SRGB_S3TC_DXT1_NV
// Only the first name of each group is tested; a header that defines it is taken to define the
// rest of the group too.
#define GL_COMPRESSED_SRGB_S3TC_DXT1_NV 0x8C4C
#define GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_NV 0x8C4E
#define GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_NV 0x8C4F
#endif
#ifndef GL_ATC_RGB_AMD
#define GL_ATC_RGB_AMD 0x8C92
#define GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD 0x87EE
#endif

namespace
{
// A zero in linear means GL has no direct form of the format, and fallback then names the format
// to convert to. Compressed rows have type 0, since compressed uploads take no pixel type. A zero
// in srgb beside a nonzero linear means the format uploads in linear space only.
struct FormatRow
{
    GLenum linear;
    GLenum srgb;
    GLenum type;
    int fallback;
};

FormatRow Row(int f)
{
    switch (f)
    {
    case 1: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 2: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 3: return {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0};
    case 4: return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0};
    case 5: return {0, 0, 0, 4};
    case 6: return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES, 4};
    case 7: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case 8: return {0, 0, 0, 3};
    case 9: return {0, 0, 0, 1};
    case 10: return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_NV, 0, 0};
    case 11: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_NV, 0, 0};
    case 12: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_NV, 0, 0};
    case 13: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 30: return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0};
    case 31: return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0};
    case 32: return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0};
    case 33: return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0};
    case 34: return {GL_ETC1_RGB8_OES, 0, 0, 0};
    case 35: return {GL_ATC_RGB_AMD, 0, 0, 0};
    case 36: return {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, 0};
    case 37: return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    default: return {0, 0, 0, 0};
    }
}

bool IsSRGB(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// The name is registered as soon as it is generated, so later uploads with this ID find it instead
// of generating a second one.
GLuint GetOrCreateTextureName(int textureID)
{
    GLuint name = GfxDevice::GetNativeTexture(textureID);
    if (name == 0)
    {
        gGL.GenTextures(1, &name);
        GfxDevice::RegisterNativeTexture(textureID, name);
    }
    return name;
}

// Sends one level and returns false, after logging, when the format has no internal format in the
// requested colour space; format 34 with sRGB is such a case. The callers then abandon the
// remaining levels.
bool UploadLevel(GLenum target, int glLevel, const UploadFormatGLES20& up, bool sRGB, int w, int h,
                 const uint8_t* pixels)
{
    const GLenum internal = GetInternalFormatGLES20(up.format, sRGB);
    if (internal == 0)
    {
        ErrorString("Format not supported: " + std::to_string(unsigned(up.format)) + "!");
        return false;
    }
    if (up.isCompressedUpload)
        gGL.CompressedTexImage2D(target, glLevel, internal, w, h, 0, GLsizei(GetLevelByteSize(up.format, w, h)),
                                 pixels);
    else
        gGL.TexImage2D(target, glLevel, GLint(internal), w, h, 0, GetPixelFormatGLES20(up.format, sRGB),
                       GetPixelTypeGLES20(up.format), pixels);
    return true;
}
}  // namespace

GLenum GetInternalFormatGLES20(int format, bool sRGB)
{
    // Answered before the table is read, so the sRGB flag makes no difference to this internal
    // format.
    if (format == kTexFormatBGRA32)
        return GL_RGBA;
    const FormatRow row = Row(format);
    return sRGB ? row.srgb : row.linear;
}

GLenum GetPixelFormatGLES20(int format, bool sRGB)
{
    const FormatRow row = Row(format);
    return sRGB ? row.srgb : row.linear;
}

GLenum GetPixelTypeGLES20(int format)
{
    return Row(format).type;
}

UploadFormatGLES20 ChooseUploadFormatGLES20(int f)
{
    // Format 5 has no linear entry and passes fallback 4. Format 6 has both an entry and a
    // fallback, so the choice between them is left to the shared function.
    return ChooseUploadFormatGLES(f, Row(f).linear != 0, Row(f).fallback);
}

void GfxDeviceGLES20::UploadTexture2D(int textureID, TextureDimension dim, const uint8_t* data, int width, int height,
                                      int format, int mipCount, int skipMipLevels, int colorSpace)
{
    if (dim != kTexDim2D)
    {
        ErrorString("Incorrect texture dimension! (dimension = " + std::to_string(int(dim)) + ")");
        return;
    }
    const UploadFormatGLES20 up = ChooseUploadFormatGLES20(format);
    const bool sRGB = IsSRGB(colorSpace);
    GetOrCreateTextureName(textureID);
    SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, std::numeric_limits<float>::infinity());
    // Rows are tightly packed. With GL's default alignment of 4, an RGB row 3 pixels wide would be
    // read as 12 bytes instead of 9 and the image would shear.
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    mipCount = std::max(mipCount, 1);
    // Clamped so that the smallest level survives: with 5 mips a skip of 9 becomes 4.
    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    if (gGraphicsCaps.hasMipMaxLevel)
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
    std::vector<uint8_t> scratch;
    int w = width, h = height, oversized = 0;
    const uint8_t* src = data;
    for (int level = 0; level < mipCount; ++level)
    {
        // Measured in the source format, not the upload format, because it steps through the
        // caller's data, including levels that are not uploaded.
        const size_t levelSize = GetLevelByteSize(format, w, h);
        bool upload = level >= skip;
        if (upload && (w > gGraphicsCaps.maxTextureSize || h > gGraphicsCaps.maxTextureSize))
        {
            // Levels above the size limit are dropped and later ones move up to fill the gap. With
            // a limit of 2048, a skip of 1 and a width of 8192, level 0 is skipped, level 1 (4096)
            // is oversized and level 2 (2048) goes to GL level 2 - 1 - 1 = 0.
            ++oversized;
            upload = false;
        }
        if (upload && src)
        {
            const uint8_t* pixels = PrepareLevelGLES(up, format, src, w, h, false, true, scratch);
            if (!UploadLevel(GL_TEXTURE_2D, level - skip - oversized, up, sRGB, w, h, pixels))
                return;
        }
        if (src)
            src += levelSize;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
}

void GfxDeviceGLES20::UploadTextureCube(int textureID, const uint8_t* data, int bytesPerFace, int faceSize, int format,
                                        int mipCount, int colorSpace)
{
    const UploadFormatGLES20 up = ChooseUploadFormatGLES20(format);
    const bool sRGB = IsSRGB(colorSpace);
    GetOrCreateTextureName(textureID);
    SetTexture(kShaderFragment, 0, 0, textureID, kTexDimCUBE, std::numeric_limits<float>::infinity());
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> scratch;
    for (int face = 0; face < 6; ++face)
    {
        // Faces start bytesPerFace apart, whatever their mips add up to, and follow the order of
        // GL's consecutive face enums from positive X.
        const uint8_t* src = data + size_t(face) * size_t(bytesPerFace);
        int s = faceSize;
        for (int level = 0; level < std::max(mipCount, 1); ++level)
        {
            const uint8_t* pixels = PrepareLevelGLES(up, format, src, s, s, false, false, scratch);
            if (!UploadLevel(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, up, sRGB, s, s, pixels))
                return;
            src += GetLevelByteSize(format, s, s);
            s = std::max(s / 2, 1);
        }
    }
}

void GfxDeviceGLES20::UploadTextureSubData2D(int textureID, const uint8_t* data, int mipLevel, int x, int y, int width,
                                             int height, int format, int colorSpace)
{
    const UploadFormatGLES20 up = ChooseUploadFormatGLES20(format);
    // Only uncompressed formats can be patched. The rest, and textures without a GL name, are
    // ignored silently.
    if (GetNativeTexture(textureID) == 0 || up.needsDecompression || up.isCompressedUpload)
        return;
    const bool sRGB = IsSRGB(colorSpace);
    SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, std::numeric_limits<float>::infinity());
    gGL.ActiveTexture(GL_TEXTURE0);
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> scratch;
    const uint8_t* pixels = PrepareLevelGLES(up, format, data, width, height, false, false, scratch);
    // mipLevel goes to GL unchanged, so it counts levels as GL holds them, after those
    // UploadTexture2D left out.
    gGL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GetPixelFormatGLES20(up.format, sRGB),
                      GetPixelTypeGLES20(up.format), pixels);
}

bool GfxDeviceGLES20::ReadbackImage(GfxImageView& image, int x, int y, int width, int height, int destX, int destY)
{
    const int f = image.format;
    if (f != 1 && f != 3 && f != 4 && f != 5 && f != 7)
        return false;
    const int bpp = GetBytesPerPixel(f);
    // With 256 bytes per row and 4 per pixel, destination (2, 3) lies 3 * 256 + 2 * 4 = 776 bytes
    // in.
    uint8_t* dest = image.data + ptrdiff_t(destY) * image.rowBytes + ptrdiff_t(destX) * bpp;
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint readFormat = 0, readType = 0;
    gGL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    gGL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    // A direct read needs the driver's preferred format to match and the area to span the full
    // image width, since ReadPixels writes its rows back to back. Format 5 has no GL enums in the
    // table and takes the conversion path.
    if (f != 5 && GLint(GetPixelFormatGLES20(f, false)) == readFormat && GLint(GetPixelTypeGLES20(f)) == readType &&
        width == image.width)
    {
        gGL.ReadPixels(x, y, width, height, GLenum(readFormat), GLenum(readType), dest);
        return true;
    }
    // RGBA with unsigned bytes is the pair ES 2.0 accepts for ordinary colour framebuffers, so it
    // serves as the source for converting to the image's own format and row pitch.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    gGL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ConvertTextureImage(f, dest, image.rowBytes, kTexFormatRGBA32, rgba.data(), width * 4, width, height);
    return true;
}
