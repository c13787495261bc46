/*
 * Decides how a texture format reaches OpenGL ES and prepares the pixels for it.
 * ChooseUploadFormatGLES picks the format once, and PrepareLevelGLES then follows that decision
 * for a level, decoding, converting or passing the source through. The caller owns the scratch
 * vector and can reuse it from level to level.
 */
#include "Runtime/GfxDevice/TexturesGLESCore.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Null for other formats, which are then decompressed without a message.
    const char* DecompressWarning(int f)
    {
        if (f >= 30 && f <= 33)
            return "WARNING: PVRTC texture format is not supported, decompressing texture\n";
        if (f >= 10 && f <= 12)
            return "WARNING: DXT texture format is not supported, decompressing texture\n";
        if (f == 34)
            return "WARNING: ETC texture format is not supported, decompressing texture\n";
        if (f == 35 || f == 36)
            return "WARNING: ATC texture format is not supported, decompressing texture\n";
        return nullptr;
    }
}

UploadFormatGLES ChooseUploadFormatGLES(int f, bool hasGLFormat, int fallback)
{
    UploadFormatGLES up = {f, IsCompressedTextureFormat(f), false};
    // The range tests come first because f indexes the caps table.
    const bool supported = f >= 0 && f < kTexFormatTableSize && gGraphicsCaps.supportsTextureFormat[f];
    if (hasGLFormat && supported)
        return up;
    // Only compressed formats set needsDecompression; an uncompressed one is converted later
    // because up.format differs from its own.
    if (up.isCompressedUpload)
    {
        up.isCompressedUpload = false;
        up.needsDecompression = true;
        if (const char* warning = DecompressWarning(f))
            PrintConsole("%s", warning);
    }
    up.format = fallback > 0 ? fallback : kTexFormatRGBA32;
    return up;
}

// The result points into src or scratch, so upload it before scratch is used again or src is
// freed.
const uint8_t* PrepareLevelGLES(const UploadFormatGLES& up, int format, const uint8_t* src, int w, int h,
                                bool padToBlock, bool announceDXTSwap, std::vector<uint8_t>& scratch)
{
    if (up.needsDecompression)
    {
        // Decoded in rows of the level's own width, the row length the upload reads, so a level
        // narrower than a block needs no copying out. The decoder writes R, G, B, A, the order
        // the upload wants: the channels are announced but stay as they are.
        const size_t need = padToBlock ? size_t(std::max(w, 4)) * size_t(std::max(h, 4)) * 4 : size_t(w) * size_t(h) * 4;
        // Scratch grows but never shrinks here. padToBlock enlarges only the buffer: a 2x1 level
        // gets 64 bytes instead of 8, with rows still 2 texels long.
        if (scratch.size() < need)
            scratch.resize(need);
        // The result can be ignored because a failed decode leaves a zeroed image.
        DecompressNativeTextureFormat(format, w, h, src, GetLevelByteSize(format, w, h), w, h, scratch.data());
        if (announceDXTSwap && (format == 11 || format == 12))
            PrintConsole("swapping DXT channels\n");
        return scratch.data();
    }
    if (up.format != format)
    {
        const size_t need = GetLevelByteSize(up.format, w, h);
        if (scratch.size() < need)
            scratch.resize(need);
        // Both sides use tightly packed rows. Without a converter, scratch could still hold an
        // earlier level's pixels, so it is cleared.
        if (!ConvertTextureImage(up.format, scratch.data(), w * GetBytesPerPixel(up.format), format, src,
                                 w * GetBytesPerPixel(format), w, h))
            std::memset(scratch.data(), 0, need);
        return scratch.data();
    }
    return src;
}
