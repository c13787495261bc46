#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Color.h"

// A view on texels someone else owns. It keeps its data only for a viewable format of
// positive size; every operation on a view without data does nothing.
class ImageReference
{
public:
    ImageReference() : m_Format(0), m_Width(0), m_Height(0), m_RowBytes(0), m_Image(nullptr) {}
    ImageReference(int width, int height, int rowBytes, int format, void* data);

    // A view on a sub-rectangle, without copying; clamped to this view.
    ImageReference ClipImage(int x, int y, int width, int height) const;
    // Copies or converts `source` into this view: mode 0 unscaled (the overlapping top-left
    // part), 1 nearest-texel scaling, 2 bilinear scaling.
    void BlitImage(const ImageReference& source, int mode = 0) const;
    // Writes the view to a PNG file.
    bool SaveAsPNG(const char* path) const;

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int y) const { return m_Image + ptrdiff_t(y) * m_RowBytes; }
    bool IsValidImage() const { return m_Image != nullptr; }

protected:
    int m_Format;
    int m_Width;
    int m_Height;
    int m_RowBytes;
    uint8_t* m_Image;
};

// A view that owns its buffer: height rows of width texels plus 16 spare bytes.
class Image : public ImageReference
{
public:
    Image() {}
    Image(int width, int height, int format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Keeps the buffer when it is large enough (exactly as large with `exact`), else a new,
    // uninitialised one.
    void ReformatImage(int width, int height, int format, bool exact = false);
    // Converts the present texels into the new description.
    void ConvertImage(int width, int height, int format, int blitMode = 2);
    void ConvertImageIfNeeded(int width, int height, int format, int blitMode = 2);

private:
    void Allocate(int width, int height, int format);
    void Free();
    size_t m_BufferSize = 0;
};

// Repeats each used row's last texel to the right and the last used row downwards.
void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight);
// Copies the block rows of a compressed level into the top left of a larger block area.
void CopyCompressedBlocks(int format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                          int dstHeight, bool zeroRest);
// DXT1 blocks as DXT5 blocks with a fully opaque alpha half.
void ExpandDXT1BlocksToDXT5(const uint8_t* src, int width, int height, uint8_t* dst, int dstWidth);
// Levels from 1 on, each from the one before; data holds the whole chain, level 0 filled.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);

// Texel access; `clamp` is the texture's wrap mode (1 clamp, 0 repeat).
void SetImagePixel(const ImageReference& image, int x, int y, int clamp, const ColorRGBAf& color);
ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, int format, int clamp, int x, int y);
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, int clamp, float u, float v);
bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* colors);
bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors);

// Decodes a DXT1/3/5 level (10 to 12) into dstWidth x dstHeight RGBA32 texels; texels of the
// destination outside the level are left alone. False for any other format.
bool DecodeDXTImage(int format, int width, int height, const void* src, int dstWidth, int dstHeight, void* dstRGBA32);
// Installs the decoder for the device's uploads of formats it cannot take.
void InstallTextureDecoders();
