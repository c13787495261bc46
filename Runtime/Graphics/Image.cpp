/*
 * Works on texel memory: views and owned buffers, block copies, S3TC decoding, mip chains and
 * pixel access. A pixel read checks the format, wraps or clamps the coordinates, then either picks
 * bytes directly or decodes the 4 x 4 block around the texel; the bilinear read combines four such
 * reads. Scaling and conversion go through blitImage, to which views pass their own row pitch,
 * while the functions taking a bare data pointer expect rows packed without gaps. Image adds
 * ownership to a view, and its buffer moves by handing over the pointer. The decoders serve device
 * uploads only after InstallTextureDecoders has run.
 */
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <vector>

#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/ImageBlitter.h"
#include "Runtime/Graphics/ImageDecoders.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kUnsupportedRead = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

// The file and line macros expand here, so a report carries this helper's position and only the
// text tells the failures apart.
void Error(const char* message)
{
    ReportMessage(message, 0, __FILE__, __LINE__, kReportError);
}

// Meaningful only after IsDXT, because any format but DXT1 gets 16: an 8-byte alpha half followed
// by an 8-byte colour half.
int DXTBlockBytes(int format)
{
    return format == kTexFormatDXT1 ? 8 : 16;
}

// Bytes per 4 x 4 block. A format not listed counts as 16, so a new format with 8-byte blocks must
// be added here or CopyCompressedBlocks will step too far.
int CompressedBlockBytes(int format)
{
    switch (format)
    {
    case 10: case 34: case 35: case 41: case 42: case 45: case 46: return 8;
    default: return 16;
    }
}

// A range test, which relies on the DXT format values lying next to each other.
bool IsDXT(int format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

// Brings a coordinate into 0 to side - 1. With side 4, -1 becomes 0 when clamped and 3 when
// repeated, and 5 becomes 3 or 1.
int WrapCoordinate(int v, int side, int clamp)
{
    if (v >= 0 && v < side)
        return v;
    // Keeps an empty side away from the remainder below, which would divide by zero.
    if (side <= 0)
        return 0;
    if (clamp)
        return std::min(std::max(v, 0), side - 1);
    // The remainder takes the sign of v, so a negative one is moved up by one side: -5 % 4 is -1,
    // which gives 3.
    const int64_t m = int64_t(v) % int64_t(side);
    return int(m < 0 ? m + side : m);
}

uint8_t ToByte(float v)
{
    // Written as a negated comparison so that NaN also lands here; converting NaN to an integer is
    // undefined.
    if (!(v > 0.0f))
        return 0;
    if (v > 1.0f)
        return 255;
    // Adding one half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    return uint8_t(v * 255.0f + 0.5f);
}

// Widens 5, 6 and 5 bits to 8 by repeating the top bits at the bottom, so that full intensity
// stays full: 31 becomes 248 | 7 = 255, where a shift alone would stop at 248.
void Expand565(uint16_t c, uint8_t out[3])
{
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = uint8_t((r << 3) | (r >> 2));
    out[1] = uint8_t((g << 2) | (g >> 4));
    out[2] = uint8_t((b << 3) | (b >> 2));
}

// One S3TC colour block into 16 RGBA texels; DXT3/5 colour blocks always use four colours.
void DecodeColorBlock(const uint8_t* block, uint8_t out[64], bool allowPunchThrough)
{
    // The endpoints are stored low byte first; putting them together by shifts works on any host
    // byte order.
    const uint16_t c0 = uint16_t(block[0] | (block[1] << 8));
    const uint16_t c1 = uint16_t(block[2] | (block[3] << 8));
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    // The order of the endpoints selects the mode. With c0 > c1 two more colours lie at the
    // thirds: 255 and 0 give 170 and 85. Otherwise a DXT1 block has one midpoint, and index 3
    // means transparent black.
    if (c0 > c1 || !allowPunchThrough)
    {
        for (int k = 0; k < 3; ++k)
        {
            palette[2][k] = uint8_t((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = uint8_t((palette[0][k] + 2 * palette[1][k]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    }
    else
    {
        for (int k = 0; k < 3; ++k)
        {
            palette[2][k] = uint8_t((palette[0][k] + palette[1][k]) / 2);
            palette[3][k] = 0;
        }
        palette[2][3] = 255;
        palette[3][3] = 0;
    }
    // Two bits per texel, the first texel lowest: texel 5 takes bits 10 and 11.
    const uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                             uint32_t(block[7]) << 24;
    for (int i = 0; i < 16; ++i)
        std::memcpy(out + i * 4, palette[(indices >> (2 * i)) & 3], 4);
}

// Decodes one 4 x 4 block into 64 RGBA bytes, row by row. Block and output must be full size, even
// where the level ends inside the block.
void DecodeDXTBlock(int format, const uint8_t* block, uint8_t out[64])
{
    if (format == kTexFormatDXT1)
    {
        DecodeColorBlock(block, out, true);
        return;
    }
    // Colour comes first because DecodeColorBlock also writes the alpha bytes, which the alpha
    // half then replaces.
    DecodeColorBlock(block + 8, out, false);
    if (format == kTexFormatDXT3)
    {
        for (int i = 0; i < 16; ++i)
        {
            // Four bits per texel, low half first: texel 3 takes the high half of byte 1.
            // Multiplying by 17 maps 15 to 255.
            const int nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
            out[i * 4 + 3] = uint8_t(nibble * 17);
        }
        return;
    }
    const int a0 = block[0], a1 = block[1];
    uint8_t alphas[8] = {uint8_t(a0), uint8_t(a1)};
    // The endpoint order again selects the mode. Here six values are interpolated: 255 and 0 give
    // 218 for index 2 and 36 for index 7.
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            alphas[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
    else
    {
        // Only four values are interpolated, leaving the last two indices for exact 0 and 255:
        // endpoints 0 and 255 give 51, 102, 153 and 204.
        for (int i = 1; i < 5; ++i)
            alphas[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // The 16 three-bit indices are joined into one 48-bit number because some straddle bytes:
    // texel 5 takes bits 15 to 17, from two of them.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i * 4 + 3] = alphas[(bits >> (3 * i)) & 7];
}

bool TextureImageDecoderEntry(int format, int width, int height, const void* src, size_t srcSize, int dstWidth,
                              int dstHeight, void* dst)
{
    if (format >= 30 && format <= 33)
        return DecodePVRTCImage(format, width, height, src, srcSize, dst);
    if (format >= 45 && format <= 47)
        return DecodeETC2Image(format, width, height, src, srcSize, dstWidth, dstHeight, dst);
    // Whatever no range above claims ends here; DecodeDXTImage returns false for a format that is
    // not DXT, and that is how an unsupported format is refused.
    return DecodeDXTImage(format, width, height, src, dstWidth, dstHeight, dst);
}

// Texel (x, y) of a viewable format, as RGBA bytes; x and y lie inside.
ColorRGBA32 ReadTexel(const uint8_t* data, int width, int format, int x, int y)
{
    // Neither bounds nor row pitch are considered: callers wrap or check x and y first, and rows
    // must be exactly width texels apart.
    const int bpp = GetBytesFromTextureFormat(format);
    const uint8_t* p = data + (size_t(y) * size_t(width) + size_t(x)) * size_t(bpp);
    switch (format)
    {
    case kTexFormatAlpha8: return ColorRGBA32(255, 255, 255, p[0]);
    case kTexFormatRGB24: return ColorRGBA32(p[0], p[1], p[2], 255);
    case kTexFormatRGBA32: return ColorRGBA32(p[0], p[1], p[2], p[3]);
    case kTexFormatARGB32: return ColorRGBA32(p[1], p[2], p[3], p[0]);
    case kTexFormatBGRA32: return ColorRGBA32(p[2], p[1], p[0], p[3]);
    default: return ColorRGBA32(255, 255, 255, 255);
    }
}

// Keep this in step with the cases of ReadTexel: a format admitted here without a case there reads
// as white.
bool IsReadableTexelFormat(int format)
{
    return format == 1 || format == 3 || format == 4 || format == 5 || format == 37;
}

ColorRGBAf ToFloat(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Colours are clamped to 0 to 1 by ToByte. A format without a case leaves the texel untouched, so
// callers refuse such formats beforehand.
void WriteTexel(uint8_t* p, int format, const ColorRGBAf& color)
{
    const uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b), a = ToByte(color.a);
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = a; break;
    case kTexFormatRGB24: p[0] = r; p[1] = g; p[2] = b; break;
    case kTexFormatRGBA32: p[0] = r; p[1] = g; p[2] = b; p[3] = a; break;
    case kTexFormatARGB32: p[0] = a; p[1] = r; p[2] = g; p[3] = b; break;
    default: break;
    }
}

// The bounds message of a block: each later applicable text replaces the earlier one.
bool CheckBlockInside(int width, int height, int x, int y, int bw, int bh, bool detailed)
{
    // An empty message stands for a block that lies inside.
    char message[128] = {0};
    if (x < 0)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is taken in 64 bits, so a large x cannot overflow and pass as inside. With x 6,
    // width 4 and an 8-wide image the text reads 6 + 4 > 8.
    if (int64_t(x) + bw > width)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d + %d > %d)", x, bw, width);
    if (int64_t(y) + bh > height)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d + %d > %d)", y, bh, height);
    if (message[0] == 0)
        return true;
    Error(detailed ? message : "Texture rectangle is out of bounds");
    return false;
}

// Describes a view to the blitter, with its row pitch, so clipped views blit correctly too.
BlitSurface Surface(const ImageReference& image)
{
    return BlitSurface(image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
                       BlitFormatForTextureFormat(image.GetFormat()), image.GetImageData());
}
}  // namespace

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(nullptr)
{
    // Size and format are recorded even when the data is refused, so a positive width does not
    // prove that there are texels; IsValidImage does.
    if (data != nullptr && width > 0 && height > 0 && IsViewableTextureFormat(format))
        m_Image = static_cast<uint8_t*>(data);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    x = std::min(std::max(x, 0), m_Width);
    y = std::min(std::max(y, 0), m_Height);
    // The extent counts from the clamped origin: in an 8-wide view, x 6 and width 5 give 2. The
    // 64-bit sum cannot overflow, and a negative extent becomes 0, for which the constructor drops
    // the data.
    const int w = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(x) + width, m_Width) - x));
    const int h = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(y) + height, m_Height) - y));
    uint8_t* data = m_Image + size_t(x) * size_t(GetBytesFromTextureFormat(m_Format)) + size_t(y) * size_t(m_RowBytes);
    // The row pitch stays that of the parent, as the rows of the part still lie that far apart.
    return ImageReference(w, h, m_RowBytes, m_Format, data);
}

// Const concerns the view only: the texels it points to are overwritten.
void ImageReference::BlitImage(const ImageReference& source, int mode) const
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    blitImage(Surface(*this), Surface(source), mode);
}

Image::Image(int width, int height, int format)
{
    Allocate(width, height, format);
}

Image::~Image()
{
    Free();
}

// Leaves size and format as they are, and may be called again, since the pointer is cleared. The
// memory label must match the one in Allocate.
void Image::Free()
{
    if (m_Image != nullptr)
        VIREO_FREE(kMemTexture, m_Image);
    m_Image = nullptr;
    m_BufferSize = 0;
}

// Overwrites the pointer without freeing it, so an object that has a buffer must go through Free
// first. For an empty size or a format that is not viewable the description is stored but no
// buffer is made.
void Image::Allocate(int width, int height, int format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = int(GetRowBytesFromWidthAndFormat(width, format));
    m_Image = nullptr;
    m_BufferSize = 0;
    if (width > 0 && height > 0 && IsViewableTextureFormat(format))
    {
        // Rows plus the spare bytes: 50 rows of 400 bytes take 20016. ReformatImage subtracts the
        // same 16, so the two must change together.
        m_BufferSize = size_t(height) * size_t(m_RowBytes) + 16;
        m_Image = static_cast<uint8_t*>(VIREO_MALLOC_ALIGNED(kMemTexture, m_BufferSize, 16));
    }
}

void Image::ReformatImage(int width, int height, int format, bool exact)
{
    const size_t rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    const size_t need = size_t(GetBytesFromTextureFormat(format)) + size_t(std::max(height, 0)) * rowBytes;
    // Both sums add one texel to the rows. An image of 8 rows of 32 bytes at 4 bytes per texel has
    // 260; 4 such rows need 132, so the buffer is kept, unless `exact` asks for equality.
    const size_t have = m_Image != nullptr ? m_BufferSize - 16 + size_t(GetBytesFromTextureFormat(m_Format)) : 0;
    const bool keep = m_Image != nullptr && width > 0 && height > 0 && IsViewableTextureFormat(format) &&
                      (exact ? have == need : have >= need);
    if (keep)
    {
        // Only the description changes: the old bytes stay and are not converted, and m_BufferSize
        // still tells the allocated size, so a later, larger request can fit again.
        m_Format = format;
        m_Width = width;
        m_Height = height;
        m_RowBytes = int(rowBytes);
        return;
    }
    Free();
    Allocate(width, height, format);
}

// Blits into a temporary image and then takes over its buffer. The old texels are the source, so
// they may be freed only after the blit. Pointers to the old buffer are invalid afterwards. If
// this image has no texels, the blit does nothing and the new buffer stays uninitialised.
void Image::ConvertImage(int width, int height, int format, int blitMode)
{
    Image converted(width, height, format);
    converted.BlitImage(*this, blitMode);
    Free();
    *static_cast<ImageReference*>(this) = converted;
    m_BufferSize = converted.m_BufferSize;
    // The temporary must forget the buffer, or its destructor would free what this image now owns.
    converted.m_Image = nullptr;
    converted.m_BufferSize = 0;
}

void Image::ConvertImageIfNeeded(int width, int height, int format, int blitMode)
{
    // An unchanged description keeps the buffer, and pointers into it stay valid.
    if (width != m_Width || height != m_Height || format != m_Format)
        ConvertImage(width, height, format, blitMode);
}

void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight)
{
    uint8_t* data = image.GetImageData();
    if (data == nullptr || usedWidth <= 0 || usedHeight <= 0)
        return;
    // A used area larger than the image is cut down, so the last used texel and row lie inside it.
    usedWidth = std::min(usedWidth, image.GetWidth());
    usedHeight = std::min(usedHeight, image.GetHeight());
    const int bpp = GetBytesFromTextureFormat(image.GetFormat());
    // Columns come before rows, so that the row copied downwards is already padded and the corner
    // fills with the last used texel. With 5 of 8 columns used, columns 5 to 7 repeat column 4.
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* last = row + size_t(usedWidth - 1) * size_t(bpp);
        for (int x = usedWidth; x < image.GetWidth(); ++x)
            std::memcpy(row + size_t(x) * size_t(bpp), last, size_t(bpp));
    }
    const size_t rowBytes = size_t(image.GetWidth()) * size_t(bpp);
    for (int y = usedHeight; y < image.GetHeight(); ++y)
        std::memcpy(image.GetRowPtr(y), image.GetRowPtr(usedHeight - 1), rowBytes);
}

void CopyCompressedBlocks(int format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                          int dstHeight, bool zeroRest)
{
    const size_t block = size_t(CompressedBlockBytes(format));
    // Sides round up to whole blocks: 5 texels take 2 blocks, and a 1-texel level still takes one.
    const int dstBlocksX = (dstWidth + 3) / 4, dstBlocksY = (dstHeight + 3) / 4;
    const int srcBlocksX = (srcWidth + 3) / 4, srcBlocksY = (srcHeight + 3) / 4;
    // The smaller count on each axis keeps the copy inside both areas. Blocks that it does not
    // reach keep their old bytes unless zeroRest is set.
    const int copyX = std::min(srcBlocksX, dstBlocksX), copyY = std::min(srcBlocksY, dstBlocksY);
    const size_t dstRow = size_t(dstBlocksX) * block, srcRow = size_t(srcBlocksX) * block;
    for (int by = 0; by < copyY; ++by)
    {
        uint8_t* d = dst + size_t(by) * dstRow;
        std::memcpy(d, src + size_t(by) * srcRow, size_t(copyX) * block);
        if (zeroRest)
            std::memset(d + size_t(copyX) * block, 0, dstRow - size_t(copyX) * block);
    }
    if (zeroRest)
        for (int by = copyY; by < dstBlocksY; ++by)
            std::memset(dst + size_t(by) * dstRow, 0, dstRow);
}

void ExpandDXT1BlocksToDXT5(const uint8_t* src, int width, int height, uint8_t* dst, int dstWidth)
{
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    // Target rows step by the target's own width, while the source is read straight through.
    // Nothing is clipped, so the target must have room for the source's blocks.
    const size_t dstRow = size_t((dstWidth + 3) / 4) * 16;
    for (int by = 0; by < blocksY; ++by)
    {
        uint8_t* d = dst + size_t(by) * dstRow;
        for (int bx = 0; bx < blocksX; ++bx, src += 8, d += 16)
        {
            // Both alpha endpoints become 255 and each index 7. Equal endpoints select the mode in
            // which index 7 means 255, so the block decodes as opaque.
            std::memset(d, 0xFF, 8);
            std::memcpy(d + 8, src, 8);
        }
    }
}

namespace
{
// The lower average of four 8-bit channels side by side, without carries between them.
inline uint32_t LowerAverageOfBytes(uint32_t a, uint32_t b)
{
    // Shared bits plus half of the differing bits. The mask drops the bit that the shift brings in
    // from the neighbouring byte: for 5 and 8, 0 + (13 >> 1) = 6.
    return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu);
}

inline __m128i LowerAverageOfBytes(__m128i a, __m128i b)
{
    // The instruction rounds up, so 1 is taken off where the lowest bits differ: 5 and 8 give 7 -
    // 1 = 6, equal to the scalar version. Both loops below depend on that match.
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// The next level of an RGBA32 level whose sides halve exactly (a side of 1 stays 1): each
// channel the lower average of the lower averages of the two texel pairs of its 2 x 2 block,
// what the bilinear blit computes for such a halving, only without its per-texel set-up.
void HalveRGBA32Level(const uint8_t* source, int width, int height, uint8_t* target, int nextWidth, int nextHeight)
{
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < nextHeight; ++y)
    {
        const uint8_t* row0 = source + size_t(height > 1 ? 2 * y : y) * rowBytes;
        // A single row is paired with itself, and averaging equal values changes nothing.
        const uint8_t* row1 = height > 1 ? row0 + rowBytes : row0;
        uint8_t* out = target + size_t(y) * size_t(nextWidth) * 4;
        int x = 0;
        // Eight source texels per row make four target texels. As x + 4 stays within nextWidth,
        // the 32 bytes loaded end inside the row. A width of 1 has no pairs and is left to the
        // loop below.
        if (width > 1)
            for (; x + 4 <= nextWidth; x += 4)
            {
                const __m128 a0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + size_t(x) * 8)));
                const __m128 b0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + size_t(x) * 8 + 16)));
                const __m128 a1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + size_t(x) * 8)));
                const __m128 b1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + size_t(x) * 8 + 16)));
                // The shuffles split texels 0 to 7 into 0, 2, 4, 6 and 1, 3, 5, 7, so that
                // neighbours meet in one average. The casts to float only relabel the bits.
                const __m128i top = LowerAverageOfBytes(_mm_castps_si128(_mm_shuffle_ps(a0, b0, _MM_SHUFFLE(2, 0, 2, 0))),
                                                        _mm_castps_si128(_mm_shuffle_ps(a0, b0, _MM_SHUFFLE(3, 1, 3, 1))));
                const __m128i bottom = LowerAverageOfBytes(_mm_castps_si128(_mm_shuffle_ps(a1, b1, _MM_SHUFFLE(2, 0, 2, 0))),
                                                           _mm_castps_si128(_mm_shuffle_ps(a1, b1, _MM_SHUFFLE(3, 1, 3, 1))));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4), LowerAverageOfBytes(top, bottom));
            }
        for (; x < nextWidth; ++x)
        {
            const size_t left = size_t(width > 1 ? 2 * x : x) * 4, right = width > 1 ? left + 4 : left;
            uint32_t t0, t1, b0, b1;
            std::memcpy(&t0, row0 + left, 4);
            std::memcpy(&t1, row0 + right, 4);
            std::memcpy(&b0, row1 + left, 4);
            std::memcpy(&b1, row1 + right, 4);
            // Pairs within a row are averaged first, and the order matters because each step
            // rounds down: 0, 1 over 2, 1 gives 0 and 1, then 0, though the mean is 1.
            const uint32_t texel = LowerAverageOfBytes(LowerAverageOfBytes(t0, t1), LowerAverageOfBytes(b0, b1));
            std::memcpy(out + size_t(x) * 4, &texel, 4);
        }
    }
}
}  // namespace

void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    if (data == nullptr || !IsViewableTextureFormat(format))
        return;
    const int bpp = GetBytesFromTextureFormat(format);
    const int levels = CalculateMipMapCount(width, height, depth);
    uint8_t* previous = data;
    int w = width, h = height, d = depth;
    std::vector<uint8_t> scratch;
    for (int level = 1; level < levels; ++level)
    {
        const size_t previousSize = size_t(w) * size_t(h) * size_t(d) * size_t(bpp);
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        // Levels lie back to back without padding: an 8 x 4 RGBA32 image has level 1 at byte 128
        // and level 2 at byte 160. The caller's buffer must hold the whole chain.
        uint8_t* next = previous + previousSize;
        const size_t sliceBytes = size_t(w) * size_t(h) * size_t(bpp);
        const size_t nextSlice = size_t(nw) * size_t(nh) * size_t(bpp);
        // The fast path needs exact halving: a width of 5 goes to 2, fails 5 == 2 * 2 and takes
        // the bilinear blit instead.
        if (d < 2 && format == kTexFormatRGBA32 && w < 32768 && h < 32768 && (w == 1 || w == 2 * nw) && (h == 1 || h == 2 * nh))
            HalveRGBA32Level(previous, w, h, next, nw, nh);
        else if (d < 2)
        {
            ImageReference(nw, nh, nw * bpp, format, next).BlitImage(ImageReference(w, h, w * bpp, format, previous), 2);
        }
        else
        {
            // In a volume, target slice j is the average of source slices 2j and 2j + 1, each
            // first scaled in the plane. The second one passes through scratch because the target
            // already holds the first.
            scratch.resize(nextSlice + 16);
            for (int j = 0; j < nd; ++j)
            {
                uint8_t* slice = next + size_t(j) * nextSlice;
                ImageReference target(nw, nh, nw * bpp, format, slice);
                target.BlitImage(ImageReference(w, h, w * bpp, format, previous + size_t(2 * j) * sliceBytes), 2);
                ImageReference(nw, nh, nw * bpp, format, scratch.data())
                    .BlitImage(ImageReference(w, h, w * bpp, format, previous + size_t(2 * j + 1) * sliceBytes), 2);
                // The sum is formed as int, so two bytes of 255 do not overflow; the shift rounds
                // down.
                for (size_t k = 0; k < nextSlice; ++k)
                    slice[k] = uint8_t((slice[k] + scratch[k]) >> 1);
            }
        }
        previous = next;
        w = nw;
        h = nh;
        d = nd;
    }
}

void SetImagePixel(const ImageReference& image, int x, int y, int clamp, const ColorRGBAf& color)
{
    const int format = image.GetFormat();
    // The format is tested before the data, so an unsupported format is reported even for a view
    // without texels.
    if (format != 1 && format != 3 && format != 4 && format != 5)
    {
        Error(kUnsupportedWrite);
        return;
    }
    if (image.GetImageData() == nullptr)
        return;
    x = WrapCoordinate(x, image.GetWidth(), clamp);
    y = WrapCoordinate(y, image.GetHeight(), clamp);
    // GetRowPtr applies the row pitch of the view, so this also works on a clipped part.
    WriteTexel(image.GetRowPtr(y) + size_t(x) * size_t(GetBytesFromTextureFormat(format)), format, color);
}

ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, int format, int clamp, int x, int y)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    if (!IsReadableTexelFormat(format) && !IsDXT(format))
    {
        Error(kUnsupportedRead);
        return white;
    }
    // Missing texels read as white without a report, unlike an unsupported format.
    if (data == nullptr || width <= 0 || height <= 0)
        return white;
    x = WrapCoordinate(x, width, clamp);
    y = WrapCoordinate(y, height, clamp);
    if (IsDXT(format))
    {
        const size_t blocksX = size_t((width + 3) / 4);
        // In a 10-wide DXT1 level, texel (9, 5) lies in block 1 * 3 + 2 = 5, at byte 40, as its
        // texel (1, 1). A whole block is decoded per call, so GetImagePixelBlock suits larger
        // areas better.
        const uint8_t* block = data + (size_t(y / 4) * blocksX + size_t(x / 4)) * size_t(DXTBlockBytes(format));
        uint8_t texels[64];
        DecodeDXTBlock(format, block, texels);
        const uint8_t* p = texels + ((y % 4) * 4 + (x % 4)) * 4;
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }
    return ReadTexel(data, width, format, x, y);
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, int clamp, float u, float v)
{
    // Tested here as well, so that a bad format is reported once and not by each of the four
    // reads.
    if (!IsReadableTexelFormat(format) && !IsDXT(format))
    {
        Error(kUnsupportedRead);
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // NaN reads as 0; coordinates far outside any image wrap or clamp the same as their
    // int-range neighbours, infinities included.
    auto bounded = [](float c) { return std::isnan(c) ? 0.0f : std::max(-1.0e9f, std::min(1.0e9f, c)); };
    const float x = bounded(u * float(width)), y = bounded(v * float(height));
    // No half-texel shift is applied: u 0.5 on a width of 4 gives x 2 with fraction 0, exactly
    // texel 2. Floor, unlike a plain cast, keeps the fractions in 0 to 1 for negative coordinates.
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const float fx = x - fx0, fy = y - fy0;
    const int x0 = int(fx0), y0 = int(fy0);
    // The neighbour at + 1 may lie past the edge; GetImagePixel wraps it to the other side or
    // clamps it.
    const ColorRGBAf t00 = ToFloat(GetImagePixel(data, width, height, format, clamp, x0, y0));
    const ColorRGBAf t10 = ToFloat(GetImagePixel(data, width, height, format, clamp, x0 + 1, y0));
    const ColorRGBAf t01 = ToFloat(GetImagePixel(data, width, height, format, clamp, x0, y0 + 1));
    const ColorRGBAf t11 = ToFloat(GetImagePixel(data, width, height, format, clamp, x0 + 1, y0 + 1));
    return (t11 * fx + t01 * (1.0f - fx)) * fy + (t10 * fx + t00 * (1.0f - fx)) * (1.0f - fy);
}

bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* colors)
{
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        Error("Width and height must be positive");
        return false;
    }
    // From here on x and y are not negative and the block lies inside, which the address
    // arithmetic below relies on. On failure `colors` is left unwritten.
    if (!CheckBlockInside(width, height, x, y, blockWidth, blockHeight, true))
        return false;
    if (IsReadableTexelFormat(format))
    {
        if (data == nullptr)
            return false;
        // The common layout row by row, without the per-texel format dispatch.
        if (format == kTexFormatRGBA32)
        {
            for (int j = 0; j < blockHeight; ++j)
            {
                const uint8_t* p = data + (size_t(y + j) * size_t(width) + size_t(x)) * 4;
                for (int i = 0; i < blockWidth; ++i, p += 4)
                    *colors++ = ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
            }
            return true;
        }
        for (int j = 0; j < blockHeight; ++j)
            for (int i = 0; i < blockWidth; ++i)
                *colors++ = ToFloat(ReadTexel(data, width, format, x + i, y + j));
        return true;
    }
    if (IsDXT(format))
    {
        if (data == nullptr)
            return false;
        // Decode the 4-texel-aligned area around the block.
        const int ax = x & ~3, ay = y & ~3;
        // The end rounds up to a multiple of 4: x 5 with width 6 gives ax 4 and aw 12 - 4 = 8,
        // covering texels 4 to 11.
        const int aw = ((x + blockWidth + 3) & ~3) - ax, ah = ((y + blockHeight + 3) & ~3) - ay;
        const size_t bytes = size_t(aw) * size_t(ah) * 4;
        uint8_t stack[2000];
        std::vector<uint8_t> heap;
        uint8_t* area = stack;
        // Small areas avoid an allocation: 16 x 16 texels take 1024 bytes on the stack, 24 x 24
        // take 2304 and go to the heap.
        if (bytes >= sizeof stack)
        {
            heap.resize(bytes);
            area = heap.data();
        }
        const size_t blocksX = size_t((width + 3) / 4);
        const size_t blockBytes = size_t(DXTBlockBytes(format));
        uint8_t texels[64];
        for (int by = 0; by < ah / 4; ++by)
            for (int bx = 0; bx < aw / 4; ++bx)
            {
                const uint8_t* block = data + (size_t(ay / 4 + by) * blocksX + size_t(ax / 4 + bx)) * blockBytes;
                DecodeDXTBlock(format, block, texels);
                // Each decoded row of 4 texels goes to its place in the area, whose rows are aw
                // texels long.
                for (int row = 0; row < 4; ++row)
                    std::memcpy(area + ((size_t(by) * 4 + size_t(row)) * size_t(aw) + size_t(bx) * 4) * 4,
                                texels + row * 16, 16);
            }
        for (int j = 0; j < blockHeight; ++j)
            for (int i = 0; i < blockWidth; ++i)
            {
                // The requested corner lies up to 3 texels inside the aligned area, hence the
                // offsets x - ax and y - ay.
                const uint8_t* p = area + (size_t(y - ay + j) * size_t(aw) + size_t(x - ax + i)) * 4;
                *colors++ = ToFloat(ColorRGBA32(p[0], p[1], p[2], p[3]));
            }
        return true;
    }
    Error(kUnsupportedRead);
    return false;
}

bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors)
{
    if (IsAnyCompressedTextureFormat(format))
    {
        Error(kUnsupportedWrite);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        Error("Width and height must be positive");
        return false;
    }
    // The product is formed in 64 bits, so huge sides cannot overflow and pass the test. The
    // checks come before the first write, so a refused call changes no texel.
    if (int64_t(colorCount) < int64_t(blockWidth) * blockHeight)
    {
        Error("Array size must be at least width*height");
        return false;
    }
    if (!CheckBlockInside(width, height, x, y, blockWidth, blockHeight, false))
        return false;
    // Catches the uncompressed formats that WriteTexel has no case for.
    if (format != 1 && format != 3 && format != 4 && format != 5)
    {
        Error(kUnsupportedWrite);
        return false;
    }
    if (data == nullptr)
        return false;
    const size_t bpp = size_t(GetBytesFromTextureFormat(format));
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i)
            WriteTexel(data + (size_t(y + j) * size_t(width) + size_t(x + i)) * bpp, format, *colors++);
    return true;
}

bool DecodeDXTImage(int format, int width, int height, const void* src, int dstWidth, int dstHeight, void* dstRGBA32)
{
    if (!IsDXT(format) || src == nullptr || dstRGBA32 == nullptr)
        return false;
    const uint8_t* block = static_cast<const uint8_t*>(src);
    uint8_t* dst = static_cast<uint8_t*>(dstRGBA32);
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const size_t blockBytes = size_t(DXTBlockBytes(format));
    uint8_t texels[64];
    // The source pointer advances with each block, even for those that fall outside the target, so
    // the position in the source stays right when the target is smaller.
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, block += blockBytes)
        {
            DecodeDXTBlock(format, block, texels);
            for (int row = 0; row < 4; ++row)
            {
                const int ty = by * 4 + row;
                if (ty >= dstHeight)
                    break;
                // Cuts the row at the target's right edge: with dstWidth 6, block 1 writes 2
                // texels, and block 2 gets -2 and writes none.
                const int count = std::min(4, dstWidth - bx * 4);
                if (count > 0)
                    std::memcpy(dst + (size_t(ty) * size_t(dstWidth) + size_t(bx) * 4) * 4, texels + row * 16,
                                size_t(count) * 4);
            }
        }
    return true;
}

void InstallTextureDecoders()
{
    SetTextureImageDecoder(&TextureImageDecoderEntry);
}
