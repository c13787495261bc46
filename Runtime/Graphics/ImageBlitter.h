#pragma once

#include <cstdint>

// Pixel formats described by channel masks over the pixel read as a little-endian integer.
struct BlitFormat
{
    enum
    {
        kBitsMask = 0xFFFF,
        kGrayAlpha = 1u << 27,
        kRGBA = 1u << 28,
        kFloat = 1u << 29,
        kUnsignedInt = 1u << 31
    };
    uint32_t flags;
    uint32_t rMask, gMask, bMask, aMask;  // luminance in the B slot for the gray-alpha kind
    uint8_t widths[4];                    // B, G, R, A
    uint8_t topBits[4];                   // B, G, R, A

    void InitRGBA(int bitsPerPixel, uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t numberType);
    void InitGrayAlpha(int bitsPerPixel, uint32_t luminance, uint32_t a, uint32_t numberType);
    bool Equals(const BlitFormat& o) const;
    int BitsPerPixel() const { return int(flags & kBitsMask); }
    int BytesPerPixel() const { return BitsPerPixel() / 8; }
};

void GetMaskWidthAndTopBit(uint32_t mask, uint8_t* width, uint8_t* topBit);

// The descriptor of a texture format; all zero for formats without one (compressed).
BlitFormat BlitFormatForTextureFormat(int textureFormat);

struct BlitSurface
{
    int32_t width;
    int32_t height;
    int32_t pitch;
    BlitFormat format;
    void* data;

    BlitSurface(int w, int h, int p, const BlitFormat& f, void* d) : width(w), height(h), pitch(p), format(f), data(d) {}
};

enum BlitMode
{
    kBlitCopy = 0,
    kBlitNearest = 1,
    kBlitBilinear = 2
};

// Copies, converts or rescales src into dst, row by row. Sizes must stay below 32768 pixels
// per axis (the 16.16 steps are 32-bit); larger ones are refused with a message.
void blitImage(const BlitSurface& dst, const BlitSurface& src, int mode);

struct BlitPlan;
struct BlitRowJob
{
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* nextSrc;
    uint32_t count;
    uint32_t xStart;
    uint32_t xStep;
    uint32_t yFraction;
    uint32_t srcWidth;  // the last column is its own right neighbour
};
typedef void (*BlitRowConverter)(const BlitPlan& plan, const BlitRowJob& job);

struct BlitChannelParams
{
    uint32_t left, right, mask;
};

struct BlitPlan
{
    BlitChannelParams r, g, b, a, lum;
    uint32_t fill;
    BlitFormat dstFormat;
    BlitFormat srcFormat;
    uint32_t type;  // 1 scale, 2 convert, 4 bilinear
    BlitRowConverter converter;
    int srcWellKnown;  // index in the well-known list, -1 when none
    int dstWellKnown;
};

void BuildBlitPlan(BlitPlan& plan, const BlitFormat& dst, const BlitFormat& src, uint32_t type);
// Index of a format in the well-known list, -1 when it is not there.
int FindWellKnownBlitFormat(const BlitFormat& format);
const BlitFormat& GetWellKnownBlitFormat(int index);
enum
{
    kWellKnownBlitFormatCount = 7
};

// Installs the blitter as the texture upload's converter.
void InstallImageBlitterForTextures();
