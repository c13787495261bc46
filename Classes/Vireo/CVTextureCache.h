#pragma once

#include <cstdint>

#include "Platform/MediaKit/PixelBuffer.h"
#include "Platform/MediaKit/TextureCache.h"

// GL textures made from frame pixel buffers without going through engine textures. The cache
// always belongs to the main display's context.

// Decided once: the system version is 5.0 or later and the main context is ES 2.
bool TextureCacheSupported();
// Tests decide again (after changing the version flags or the main display).
void ResetTextureCacheSupportForTests();

// Null when unsupported or when the cache could not be made ("Error at
// CVOpenGLESTextureCacheCreate: %d").
MKTextureCacheRef CreateTextureCache();
void FlushTextureCache(const MKTextureCacheRef& cache);
// Null when unsupported, when either is missing, or on a failure ("Error at
// CVOpenGLESTextureCacheCreateTextureFromImage: %d").
MKTextureCacheTextureRef CreateTextureFromImage(const MKTextureCacheRef& cache, const MKPixelBufferRef& image,
                                                int width, int height, uint32_t format, int internalFormat,
                                                uint32_t type);
// 0 when unsupported or null.
uint32_t TextureCacheTextureName(const MKTextureCacheTextureRef& texture);
