#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/MediaKit/PixelBuffer.h"

// GL textures made from pixel buffers, owned by a cache of the context current when the
// cache was made. This machine's GL cannot alias pixel memory, so a texture is an upload of
// the pixels; BGRA sources are reordered on the way, because the ES 2 implementation takes
// BGRA only with a BGRA internal format.

class MKTextureCacheTexture
{
public:
    ~MKTextureCacheTexture();
    uint32_t name() const { return m_Name; }
    uint32_t target() const { return m_Target; }

private:
    friend class MKTextureCache;
    uint32_t m_Name = 0;
    uint32_t m_Target = 0;
};
typedef std::shared_ptr<MKTextureCacheTexture> MKTextureCacheTextureRef;

class MKTextureCache
{
public:
    // 0 on success, else an error code (as the system's cache answers).
    static int create(std::shared_ptr<MKTextureCache>* cache);

    // 0 and a texture on success; -6661 (invalid argument) for a missing buffer, a zero size or
    // a plane other than 0; -6683 when GL refused the upload.
    int createTextureFromImage(const MKPixelBufferRef& image, uint32_t target, int internalFormat, int width,
                               int height, uint32_t format, uint32_t type, int plane,
                               MKTextureCacheTextureRef* texture);
    // Textures released since the last flush give their GL names back (nothing else to do here).
    void flush() {}

    int texturesMade() const { return m_Made; }

private:
    int m_Made = 0;
};
typedef std::shared_ptr<MKTextureCache> MKTextureCacheRef;

// Writes a copy of BGRA rows as RGBA, dropping any row padding.
void MKCopyBGRAToRGBA(const uint8_t* src, int srcBytesPerRow, int width, int height, std::vector<uint8_t>& dst);
