/*
 * Wraps the system's texture cache so that callers can use it without checking for support
 * themselves. Every function asks TextureCacheSupported first and does nothing, or returns null or
 * 0, when the cache is unavailable. Failures are printed and also come back as null, so a null
 * result can be passed along the chain from cache to texture to name.
 */
#include "Classes/Vireo/CVTextureCache.h"

#include <GLES2/gl2.h>
#include <cstdio>

#include "Classes/ShellEnvironment.h"
#include "Classes/Vireo/GlesHelper.h"

namespace
{
bool gSupported = false;
bool gDecided = false;
}

bool TextureCacheSupported()
{
    // The first call settles the answer, so it belongs after the version flags and the main
    // context are set up; later changes go unnoticed.
    if (!gDecided)
    {
        gSupported = ios50OrLater && MainContextIsES2();
        gDecided = true;
    }
    return gSupported;
}

void ResetTextureCacheSupportForTests() { gDecided = false; }

MKTextureCacheRef CreateTextureCache()
{
    if (!TextureCacheSupported())
        return nullptr;
    MKTextureCacheRef cache;
    int err = MKTextureCache::create(&cache);
    if (err != 0)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d\n", err);
        return nullptr;
    }
    return cache;
}

void FlushTextureCache(const MKTextureCacheRef& cache)
{
    if (TextureCacheSupported() && cache)
        cache->flush();
}

MKTextureCacheTextureRef CreateTextureFromImage(const MKTextureCacheRef& cache, const MKPixelBufferRef& image,
                                                int width, int height, uint32_t format, int internalFormat,
                                                uint32_t type)
{
    if (!TextureCacheSupported() || !cache || !image)
        return nullptr;
    MKTextureCacheTextureRef texture;
    // The cache takes internalFormat before the size and format after it, while this function's
    // own parameters have format first. Both are plain integers, so a mix-up would compile.
    int err = cache->createTextureFromImage(image, GL_TEXTURE_2D, internalFormat, width, height, format, type, 0,
                                            &texture);
    if (err != 0)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", err);
        return nullptr;
    }
    return texture;
}

uint32_t TextureCacheTextureName(const MKTextureCacheTextureRef& texture)
{
    if (!TextureCacheSupported() || !texture)
        return 0;
    return texture->name();
}
