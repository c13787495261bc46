/*
 * Turns the pixels of a buffer into a new GL texture and hands it out in a shared object whose
 * destructor gives the GL name back. Creation checks its arguments, converts BGRA bytes when it
 * must, uploads, and reads the GL error before it builds that object. These calls work on whatever
 * GL context is current.
 */
#include "Platform/MediaKit/TextureCache.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

MKTextureCacheTexture::~MKTextureCacheTexture()
{
    if (m_Name)
    {
        GLuint name = m_Name;
        glDeleteTextures(1, &name);
    }
}

int MKTextureCache::create(std::shared_ptr<MKTextureCache>* cache)
{
    if (!cache)
        return -6661;
    *cache = std::make_shared<MKTextureCache>();
    return 0;
}

void MKCopyBGRAToRGBA(const uint8_t* src, int srcBytesPerRow, int width, int height, std::vector<uint8_t>& dst)
{
    dst.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        // The source steps by its own row size and the copy by width * 4. With width 3 and 16
        // bytes per row, row 1 is read at byte 16 and written at byte 12.
        const uint8_t* s = src + static_cast<size_t>(y) * srcBytesPerRow;
        uint8_t* d = dst.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, s += 4, d += 4)
        {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    }
}

int MKTextureCache::createTextureFromImage(const MKPixelBufferRef& image, uint32_t target, int internalFormat,
                                           int width, int height, uint32_t format, uint32_t type, int plane,
                                           MKTextureCacheTextureRef* texture)
{
    if (!image || !texture || width <= 0 || height <= 0 || plane != 0 || width > image->width() ||
        height > image->height())
        return -6661;
    std::vector<uint8_t> converted;
    const void* pixels = image->baseAddress();
    GLenum uploadFormat = format;
    GLint uploadInternal = internalFormat;
    image->lockBaseAddress();
    if (format == GL_BGRA_EXT && type == GL_UNSIGNED_BYTE)
    {
        MKCopyBGRAToRGBA(image->baseAddress(), image->bytesPerRow(), width, height, converted);
        pixels = converted.data();
        uploadFormat = GL_RGBA;
        uploadInternal = GL_RGBA;
    }
    // Empties errors left by earlier GL calls, so the check after the upload reports this texture
    // alone.
    while (glGetError() != GL_NO_ERROR) {}
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(target, 0, uploadInternal, width, height, 0, uploadFormat, type, pixels);
    image->unlockBaseAddress();
    GLenum error = glGetError();
    // Leaves the target with no texture bound and does not restore the earlier binding.
    glBindTexture(target, 0);
    if (error != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return -6683;
    }
    auto made = std::make_shared<MKTextureCacheTexture>();
    made->m_Name = name;
    made->m_Target = target;
    *texture = made;
    ++m_Made;
    return 0;
}
