#pragma once

#include <cstdint>

#include "Platform/MediaKit/PixelBuffer.h"
#include "Platform/MediaKit/TextureCache.h"

// Turns video frames into GL textures: through the texture cache when it is supported, else by
// uploading the pixels into one of two textures in turn.
struct CMVideoSampling
{
    MKTextureCacheRef cvTextureCache;
    MKTextureCacheTextureRef cvTextureCacheTexture;
    uint32_t glTex[2];
};

void VideoSamplingInit(CMVideoSampling* sampling);
void VideoSamplingRelease(CMVideoSampling* sampling);
// The GL texture holding the frame (0 when the cache could not make one).
uint32_t VideoSamplingSample(CMVideoSampling* sampling, const MKSampleBufferRef& buffer, int width, int height);
uint32_t VideoSamplingLastTexture(const CMVideoSampling* sampling);
