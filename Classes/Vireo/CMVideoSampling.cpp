/*
 * Gives each video frame a GL texture name by one of two routes, chosen by TextureCacheSupported.
 * With the cache, a texture is made around the frame's pixel buffer and kept until the next
 * sample. Without it, the pixels are converted and uploaded into two textures that take turns.
 * VideoSamplingInit must run first, and the GL calls need a current context.
 */
#include "Classes/Vireo/CMVideoSampling.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <vector>

#include "Classes/Vireo/CVTextureCache.h"
#include "Classes/Vireo/GlesHelper.h"

void VideoSamplingInit(CMVideoSampling* sampling)
{
    sampling->cvTextureCache.reset();
    sampling->cvTextureCacheTexture.reset();
    // Zero marks the pair as not generated. On the cache route it stays so, and
    // VideoSamplingRelease then has nothing to delete.
    sampling->glTex[0] = sampling->glTex[1] = 0;
    if (TextureCacheSupported())
        sampling->cvTextureCache = CreateTextureCache();
    else
        GLESCHK(glGenTextures(2, reinterpret_cast<GLuint*>(sampling->glTex)));
}

void VideoSamplingRelease(CMVideoSampling* sampling)
{
    sampling->cvTextureCacheTexture.reset();
    sampling->cvTextureCache.reset();
    if (sampling->glTex[0])
    {
        GLESCHK(glDeleteTextures(2, reinterpret_cast<GLuint*>(sampling->glTex)));
        sampling->glTex[0] = sampling->glTex[1] = 0;
    }
}

uint32_t VideoSamplingSample(CMVideoSampling* sampling, const MKSampleBufferRef& buffer, int width, int height)
{
    MKPixelBufferRef image = buffer ? buffer->imageBuffer : nullptr;
    GLuint texture = 0;
    if (TextureCacheSupported())
    {
        if (sampling->cvTextureCacheTexture)
        {
            // A flush recycles only textures that nobody references, so the previous one is let go
            // first. Its name must not be used after this point.
            sampling->cvTextureCacheTexture.reset();
            FlushTextureCache(sampling->cvTextureCache);
        }
        sampling->cvTextureCacheTexture = CreateTextureFromImage(sampling->cvTextureCache, image, width, height,
                                                                 GL_BGRA_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
        texture = TextureCacheTextureName(sampling->cvTextureCacheTexture);
    }
    else
    {
        // glTex[0] is the latest texture and glTex[1] the older one, which is overwritten while
        // the latest may still be in use for drawing. Starting from {1, 2}, the first call fills 2
        // and leaves {2, 1}; the second fills 1 and leaves {1, 2}.
        texture = sampling->glTex[1];
        if (image && width > 0 && height > 0 && width <= image->width() && height <= image->height())
        {
            // ES 2 on this machine takes BGRA pixels only into BGRA storage, so the rows are
            // reordered to RGBA on the way in.
            std::vector<uint8_t> rgba;
            image->lockBaseAddress();
            MKCopyBGRAToRGBA(image->baseAddress(), image->bytesPerRow(), width, height, rgba);
            image->unlockBaseAddress();
            GLESCHK(glBindTexture(GL_TEXTURE_2D, texture));
            // An RGBA row is width * 4 bytes, a multiple of 4, so GL expects no padding between
            // rows.
            GLESCHK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
            GLESCHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data()));
        }
        sampling->glTex[1] = sampling->glTex[0];
        sampling->glTex[0] = texture;
    }
    GLESCHK(glBindTexture(GL_TEXTURE_2D, texture));
    // Video sizes are often not powers of two, and plain ES 2 samples such textures only with
    // clamped edges and no mipmap filter. The parameters are set per frame because the cache route
    // makes a new texture object each time.
    GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    GLESCHK(glBindTexture(GL_TEXTURE_2D, 0));
    return texture;
}

uint32_t VideoSamplingLastTexture(const CMVideoSampling* sampling)
{
    if (sampling->cvTextureCacheTexture)
        return TextureCacheTextureName(sampling->cvTextureCacheTexture);
    return sampling->glTex[0];
}
