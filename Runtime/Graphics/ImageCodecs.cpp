/*
 * Decodes JPEG and PNG bytes into a Texture2D and encodes images as PNG. LoadImage tries the JPEG
 * loader, then the PNG loader, and paints a small placeholder when both fail. Each loader fills a
 * DecodeTarget, and once the header is known the decoder calls PrepareTarget, which directs the
 * rows either into the texture or into a temporary RGBA buffer for compression. That buffer goes
 * back to the caller, who frees it after success and failure alike. Texture rows are stored bottom
 * first and file rows top first, so decoding and encoding both flip the image.
 */
#include "Runtime/Graphics/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/JPEGMemorySource.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

// libpng and libjpeg report errors by longjmp. The frames that a longjmp crosses or lands in
// (the decode functions below and the library callbacks) hold only plain data: every C++
// object lives in the callers.

namespace
{
// ---- decode destination, shared by both loaders

struct DecodeTarget
{
    // Borrowed from the caller; the decoders do not own it.
    Texture2D* texture;
    bool compress;
    // Width and height start at 0 and are set from the image header before PrepareTarget runs.
    int width;
    int height;
    int textureFormat;  // ARGB32 / RGB24, or the DXT format when compressing
    // Filled by PrepareTarget.
    UInt8* destination;
    // Distance between rows, which comes from the texture view and need not equal the pixel bytes
    // of a row.
    size_t rowBytes;
    // Allocated with malloc only when compressing, else null. The decoders leave it in place on
    // failure, so the caller has to release it.
    UInt8* temporary;
};

// Sizes the texture and picks the rows to write; false when the texture refused the size or
// its view does not match it, so no row is ever written outside the texture's pixels.
bool PrepareTarget(DecodeTarget* t)
{
    Texture2D& texture = *t->texture;
    // A texture that already has the right size and format keeps its storage; otherwise it is set
    // up again, keeping its choice of mipmaps.
    if (texture.GetDataWidth() != t->width || texture.GetDataHeight() != t->height ||
        texture.GetTextureFormat() != t->textureFormat)
    {
        if (!texture.InitTexture(t->width, t->height, t->textureFormat,
                                 texture.HasMipMap() ? Texture2D::kMipmapMask : 0, 1, 0))
            return false;
    }
    if (t->compress)
    {
        // The buffer has room for the mip levels too when the texture has them, although the
        // decoders write just the full-size image at its start.
        const uint64_t bytes = texture.HasMipMap() ? CalculateImageMipMapSize(t->width, t->height, kTexFormatRGBA32)
                                                   : CalculateImageSize(t->width, t->height, kTexFormatRGBA32);
        if (bytes == 0 || bytes > 0xFFFFFFFFull)
            return false;
        t->temporary = static_cast<UInt8*>(std::malloc(size_t(bytes)));
        if (t->temporary == nullptr)
            return false;
        t->destination = t->temporary;
        t->rowBytes = size_t(t->width) * 4;
        return true;
    }
    ImageReference view;
    // The view is checked again because the decoders trust width, height and pixel size from here
    // on when they write rows.
    if (!texture.GetImageReference(&view, 0, 0) || view.GetWidth() != t->width || view.GetHeight() != t->height ||
        view.GetFormat() != t->textureFormat)
        return false;
    t->destination = view.GetImageData();
    t->rowBytes = size_t(view.GetRowBytes());
    return true;
}

// An image larger than a texture may be is refused from its header, as the texture would
// refuse it, before the decoder allocates its buffers or the texture its pixels.
bool AcceptImageSize(const DecodeTarget& t, uint32_t width, uint32_t height)
{
    if (width <= uint32_t(Texture2D::kMaxTextureSide) && height <= uint32_t(Texture2D::kMaxTextureSide))
        return true;
    ReportMessage("Texture has out of range widht / height", 0, __FILE__, __LINE__, kReportError,
                  t.texture->GetInstanceID());
    return false;
}

// Row 0 is the bottom of the image, so callers pass height - 1 - k for file row k. The size_t
// product avoids overflow of int for large images.
UInt8* TargetRow(const DecodeTarget* t, int imageRow)
{
    return t->destination + size_t(imageRow) * t->rowBytes;
}

// ---- PNG

struct PNGReader
{
    const UInt8* data;
    size_t size;
    // Never exceeds size, because PNGRead advances it by no more than what remains; the
    // subtraction there cannot wrap.
    size_t position;
};

void PNGRead(png_structp png, png_bytep out, png_size_t count)
{
    PNGReader* reader = static_cast<PNGReader*>(png_get_io_ptr(png));
    const size_t remaining = reader->size - reader->position;
    const size_t n = count < remaining ? count : remaining;
    std::memcpy(out, reader->data + reader->position, n);
    reader->position += n;
    // Past the end the library sees zeros, never stale memory; its checksums then fail.
    if (n < count)
        std::memset(out + n, 0, count - n);
}

// libpng requires that an error handler does not return, so this jumps to the setjmp of the
// running decode or encode. The message is dropped.
void PNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing warnings through its default one.
void PNGWarning(png_structp, png_const_charp)
{
}

struct PNGDecode
{
    PNGReader reader;
    DecodeTarget* target;
    // Kept in the job and not in a local of DecodePNG: a local changed after setjmp has no
    // reliable value after the jump, and the error branch must free this array.
    png_bytep* rows;
};

// Reads the header, requests conversion to four 8-bit channels, prepares the target and reads all
// rows into it. Its own checks also leave through png_longjmp, so every failure after setjmp
// shares one cleanup.
bool DecodePNG(PNGDecode* job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(job->rows);
        job->rows = nullptr;
        return false;
    }
    png_set_read_fn(png, &job->reader, PNGRead);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (!AcceptImageSize(*job->target, width, height))
        png_longjmp(png, 1);

    // These requests bring every PNG kind to 8 bits per channel: 16-bit samples lose their low
    // byte, packed ones get a byte each, and palettes, low-depth grays and tRNS transparency are
    // expanded.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR) && bitDepth <= 7)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    // Targets have colour channels, so gray is repeated into R, G and B.
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // The uncompressed target is ARGB32 with alpha first, while libpng delivers alpha last; the
    // compression buffer is RGBA.
    if (!job->target->compress)
        png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    // Samples are corrected from the file's gamma to a screen gamma of 2.0 only if the file states
    // one.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    // Interlaced files need seven passes, others one. This has to be requested before
    // png_read_update_info, which fixes the output layout.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // Confirms that the requests above really gave four bytes per pixel before any row is written,
    // and that both sides fit the int fields of the target.
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || png_get_rowbytes(png, info) != size_t(width) * 4)
        png_longjmp(png, 1);
    job->target->width = int(width);
    job->target->height = int(height);
    if (!PrepareTarget(job->target))
        png_longjmp(png, 1);
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(height)));
    if (job->rows == nullptr)
        png_longjmp(png, 1);
    // Flips the image by reversing the pointers: with height 4, file row 0 is written to texture
    // row 3.
    for (png_uint_32 i = 0; i < height; ++i)
        job->rows[i] = TargetRow(job->target, int(height - 1 - i));
    // Each pass of an interlaced file adds pixels to the same rows, so the whole pointer array is
    // needed at once.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, job->rows, nullptr, height);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(job->rows);
    job->rows = nullptr;
    return true;
}

struct PNGWriter
{
    // Belongs to the caller; output is appended to what it already holds.
    std::vector<UInt8>* buffer;
};

void PNGWrite(png_structp png, png_bytep data, png_size_t count)
{
    PNGWriter* writer = static_cast<PNGWriter*>(png_get_io_ptr(png));
    writer->buffer->insert(writer->buffer->end(), data, data + count);
}

// Output to memory has nothing to flush. Passing this stub keeps libpng from its default flush,
// which expects a stdio file.
void PNGFlush(png_structp)
{
}

struct PNGEncode
{
    PNGWriter writer;
    // Borrowed, bottom row first; the pixels must stay alive until EncodePNG returns.
    const UInt8* pixels;
    int width;
    int height;
    size_t rowBytes;
    int colorType;
};

// Writes an 8-bit, non-interlaced PNG through PNGWrite. After a failure the buffer may already
// hold part of the file.
bool EncodePNG(PNGEncode* job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job->writer, PNGWrite, PNGFlush);
    // Level 1 is zlib's fastest, trading file size for speed.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(job->width), png_uint_32(job->height), 8, job->colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Runs from the last row to the first, since PNG stores the top row first.
    for (int y = job->height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(job->pixels + size_t(y) * job->rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---- JPEG

struct JPEGErrorManager
{
    // Has to be the first member: JPEGErrorExit receives a pointer to it and casts that to the
    // whole structure.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// The library's default handler ends the process; this one returns control to DecodeJPEG, which
// then reports failure.
void JPEGErrorExit(j_common_ptr cinfo)
{
    JPEGErrorManager* err = reinterpret_cast<JPEGErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Sends library messages to the log as warnings instead of the default stderr.
void JPEGOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    ReportMessage(text, 0, __FILE__, __LINE__, kReportWarning);
}

struct JPEGDecode
{
    const UInt8* data;
    size_t size;
    DecodeTarget* target;
};

// Decodes scanlines straight into the target when the layouts agree, otherwise through a one-row
// buffer. Its own checks use the same jump as library errors, so the decompressor is destroyed in
// one place.
bool DecodeJPEG(JPEGDecode* job)
{
    jpeg_decompress_struct cinfo;
    JPEGErrorManager err;
    // The error handlers must be in place before jpeg_create_decompress, which may already report
    // an error.
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JPEGErrorExit;
    err.pub.output_message = JPEGOutputMessage;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_memory_src(&cinfo, job->data, job->size);
    jpeg_read_header(&cinfo, TRUE);
    if (!AcceptImageSize(*job->target, cinfo.image_width, cinfo.image_height))
        std::longjmp(err.jump, 1);
    // Grey and colour images leave the library in the layout of their destination (RGB24
    // rows, or RGBA ones for compression), so their rows decode in place.
    const bool expanded = cinfo.jpeg_color_space == JCS_GRAYSCALE || cinfo.jpeg_color_space == JCS_YCbCr ||
                          cinfo.jpeg_color_space == JCS_RGB;
    // Must be set between reading the header and starting decompression. The RGBA layout is a
    // libjpeg-turbo extension that fills alpha with 255.
    if (expanded)
        cinfo.out_color_space = job->target->compress ? JCS_EXT_RGBA : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const uint64_t rowBytes = uint64_t(cinfo.output_components) * uint64_t(cinfo.output_width);
    if (rowBytes == 0 || rowBytes > 0x7FFFFFFFu)
        std::longjmp(err.jump, 1);
    // Allocated from the library's image pool, so it is released with the decompressor and needs
    // no free on any path.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                JDIMENSION(rowBytes), 1);
    const int components = cinfo.output_components;
    // Rejects layouts the copy loop cannot read, such as four-channel CMYK; four components are
    // accepted only as the RGBA requested above.
    if (components != 1 && components != 3 && !(expanded && components == 4))
        std::longjmp(err.jump, 1);
    DecodeTarget* t = job->target;
    t->width = int(cinfo.output_width);
    t->height = int(cinfo.output_height);
    if (!PrepareTarget(t))
        std::longjmp(err.jump, 1);
    const int width = t->width, height = t->height;
    // True when a decoded pixel has the same number of bytes as a target pixel.
    const bool direct = components == (t->compress ? 4 : 3);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        const int k = int(cinfo.output_scanline);
        UInt8* out = TargetRow(t, height - 1 - k);
        if (direct)
        {
            JSAMPROW target = out;
            // Leaving the loop early does not count as success: jpeg_finish_decompress raises an
            // error when scanlines are missing, which ends in the setjmp branch.
            if (jpeg_read_scanlines(&cinfo, &target, 1) != 1)
                break;
            continue;
        }
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            break;
        const JSAMPLE* in = row[0];
        const int step = t->compress ? 4 : 3;
        for (int x = 0; x < width; ++x, out += step)
        {
            // One component is repeated into R, G and B; three are copied in order. Alpha, if the
            // target has it, becomes opaque.
            if (components == 1)
                out[0] = out[1] = out[2] = in[x];
            else
            {
                out[0] = in[x * 3];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3 + 2];
            }
            if (t->compress)
                out[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The placeholder for bytes that are neither JPEG nor PNG: a red question mark on white,
// bottom row first.
const char* const kPlaceholderRows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                         "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};
}  // namespace

// Resets the pointer after freeing, so a repeated call frees null, which does nothing.
void FreeDecodeTemporary(UInt8** temporary)
{
    std::free(*temporary);
    *temporary = nullptr;
}

bool LoadPNGIntoTexture(Texture2D& texture, const UInt8* data, size_t size, bool compress, UInt8** temporary)
{
    // The size test comes first, so the 8 signature bytes are compared only when they exist.
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    DecodeTarget target = {&texture, compress, 0, 0, compress ? int(kTexFormatDXT5) : int(kTexFormatARGB32),
                           nullptr, 0, nullptr};
    PNGDecode job = {{data, size, 0}, &target, nullptr};
    const bool ok = DecodePNG(&job);
    *temporary = target.temporary;
    return ok;
}

bool LoadJPEGIntoTexture(Texture2D& texture, const UInt8* data, size_t size, bool compress, UInt8** temporary)
{
    // A JPEG starts with its start-of-image marker; anything else goes to the PNG reader
    // without a round through the library's error path.
    if (data == nullptr || size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    DecodeTarget target = {&texture, compress, 0, 0, compress ? int(kTexFormatDXT1) : int(kTexFormatRGB24),
                           nullptr, 0, nullptr};
    JPEGDecode job = {data, size, &target};
    const bool ok = DecodeJPEG(&job);
    *temporary = target.temporary;
    return ok;
}

// Bytes that neither loader can decode are not reported as a failure in themselves: the texture
// becomes the 8 by 8 placeholder and goes through the same final steps.
bool Texture2D::LoadImage(const UInt8* data, size_t size, bool compressRequest, bool makeNonReadable)
{
    const bool compress = gGraphicsCaps.supportsTextureFormat[kTexFormatDXT1] && compressRequest;
    UInt8* temporary = nullptr;
    if (!LoadJPEGIntoTexture(*this, data, size, compress, &temporary))
    {
        // A JPEG that failed halfway may have left a buffer; it has to go before the PNG loader
        // overwrites the pointer.
        FreeDecodeTemporary(&temporary);
        if (!LoadPNGIntoTexture(*this, data, size, compress, &temporary))
        {
            FreeDecodeTemporary(&temporary);
            if (InitTexture(8, 8, kTexFormatRGB24, 0, 1, 0))
            {
                ImageReference view;
                if (GetImageReference(&view, 0, 0))
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                        {
                            UInt8* p = view.GetRowPtr(y) + x * 3;
                            // R gives 255, 0, 0 and anything else white. Table row 0 goes to
                            // texture row 0, so both are bottom first.
                            const bool red = kPlaceholderRows[y][x] == 'R';
                            p[0] = 255;
                            p[1] = p[2] = red ? 0 : 255;
                        }
            }
        }
    }
    if (GetTextureFormat() >= kTexFormatDXT1 && GetTextureFormat() <= kTexFormatDXT5)
    {
        FreeDecodeTemporary(&temporary);
        return false;
    }
    FreeDecodeTemporary(&temporary);
    if (makeNonReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    if (!IsAnyCompressedTextureFormat(GetTextureFormat()))
        ApplyWithMipMaps();
    else
        ApplyKeepMipMaps();
    return true;
}

// Appends to the buffer without clearing it. Formats without alpha, RGB24 and RGB565, are saved as
// RGB and the others as RGBA.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<UInt8>& buffer)
{
    if (!image.IsValidImage())
        return false;
    const bool rgb = image.GetFormat() == kTexFormatRGB24 || image.GetFormat() == kTexFormatRGB565;
    Image converted(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    // The blit brings the pixels into the byte order PNG expects. The job below points into
    // converted, so it has to outlive the EncodePNG call.
    converted.BlitImage(image, 0);
    buffer.reserve(buffer.size() + 4096);
    PNGEncode job = {{&buffer}, converted.GetImageData(), converted.GetWidth(), converted.GetHeight(),
                     size_t(converted.GetRowBytes()), rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA};
    const size_t before = buffer.size();
    // Success also requires that the buffer grew, measured from its length before encoding.
    return EncodePNG(&job) && buffer.size() > before;
}

// Encodes completely in memory first, so a failed conversion does not touch the file at path.
bool ImageReference::SaveAsPNG(const char* path) const
{
    std::vector<UInt8> buffer;
    if (!ConvertImageToPNGBuffer(*this, buffer))
        return false;
    return WriteBytesToFile(buffer.data(), buffer.size(), path);
}
