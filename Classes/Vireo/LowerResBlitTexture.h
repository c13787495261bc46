#pragma once

#include <cstdint>

// The bare GL texture the shell renders into at a render size other than the screen's,
// wrapped as a texture for the blit: no pixels of its own, answers from the size it was given.
// One instance per process, made on first use and kept.
class LowerResBlitTexture
{
public:
    LowerResBlitTexture();

    int GetDimension() const { return 2; }
    bool ExtractImage() const { return false; }
    int GetTextureID() const { return m_TextureID; }
    int GetDataWidth() const { return m_Width; }
    int GetDataHeight() const { return m_Height; }
    int GetGLWidth() const { return m_Width; }
    int GetGLHeight() const { return m_Height; }
    bool HasMipMap() const { return false; }
    int CountMipmaps() const { return 1; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    int GetHideFlags() const { return 13; }

    // Maps the texture ID to the GL texture (replacing an earlier one) and takes its size.
    void SetBlitSource(uint32_t glTexture, int width, int height);

private:
    int m_TextureID;
    int m_Width, m_Height;
    float m_TexelSizeX, m_TexelSizeY;
};

// The process-wide instance, or null before the first blit.
LowerResBlitTexture* GetLowerResBlitTexture();
// The GL texture a texture ID stands for; 0 when unmapped.
uint32_t GetGLTextureForTextureID(int textureID);

// Draws the GL texture over the whole of the current framebuffer (screen size), first cleared
// to transparent black, with depth testing off; the viewport is restored afterwards.
void BlitLowerResTexture(uint32_t glTexture, int textureWidth, int textureHeight, int screenWidth, int screenHeight);
