#pragma once

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

// The bare GL texture the shell renders into at a render size other than the screen's,
// wrapped as a texture for the blit: no pixels of its own, answers from the size it was given.
// One instance per process, made on first use and kept; not in the class registry, so it
// answers the Texture class ID.
class LowerResBlitTexture : public Texture
{
public:
    explicit LowerResBlitTexture(MemLabelId label);

    void AwakeAfterLoad(AwakeFromLoadMode) override {}
    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int = 0) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Maps the texture ID to the GL texture (replacing an earlier one) and takes its size.
    void SetBlitSource(uint32_t glTexture, int width, int height);

private:
    int m_Width, m_Height;
};

// Allocates, constructs and registers the object, then resets and awakens it.
LowerResBlitTexture* CreateLowerResBlitTexture();
// The process-wide instance, or null before the first blit.
LowerResBlitTexture* GetLowerResBlitTexture();
// The GL texture a texture ID stands for; 0 when unmapped.
uint32_t GetGLTextureForTextureID(int textureID);

// Draws the GL texture over the whole of the current framebuffer (screen size), first cleared
// to transparent black, with depth testing off; the viewport is restored afterwards.
void BlitLowerResTexture(uint32_t glTexture, int textureWidth, int textureHeight, int screenWidth, int screenHeight);
