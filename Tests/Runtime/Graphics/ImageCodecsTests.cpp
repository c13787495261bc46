/*
 * Encodes small PNG and JPEG files in memory with libpng and libjpeg, decodes them through the
 * texture loading code and compares texels, formats, device uploads and reported messages. The
 * bytes go in by one of two routes: Texture2D::LoadImage, which answers true with a placeholder
 * picture for unreadable data, or LoadPNGIntoTexture and LoadJPEGIntoTexture, which answer false
 * and may hand back a temporary pixel buffer. Files store rows top-down while texture rows run
 * bottom-up, so expected coordinates are flipped vertically. The tests with huge declared sizes
 * also compare peak resident memory with a baseline taken just before the load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageCodecs.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/PeakMemory.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
// Write callback for libpng. It is handed the file in pieces, so it appends to the vector that
// png_set_write_fn registered as the io pointer and must not replace what is already there.
void AppendBytes(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<UInt8>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// A PNG written by libpng itself; rows top-down, as the file stores them.
std::vector<UInt8> MakePNG(int width, int height, int colorType, int bitDepth, const std::vector<UInt8>& rows,
                           const std::vector<png_color>& palette = {}, const std::vector<UInt8>& alphas = {})
{
    std::vector<UInt8> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back to this setjmp, which then returns nonzero and runs the cleanup.
    // It has to be armed before the calls below that can fail. The test goes on with an empty file
    // and a recorded failure.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alphas must be set before png_write_info, which puts their chunks ahead
    // of the image data.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!alphas.empty())
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    png_write_info(png, info);
    // Rows are packed without padding, so their length follows from the total: a 2x1 image with
    // 2-bit pixels has 1 byte / 1 row = 1 byte. The height must not be zero, and rows must hold
    // whole rows.
    const size_t rowBytes = rows.size() / size_t(height);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rows.data() + size_t(y) * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG of one colour (RGB), written by libjpeg-turbo.
std::vector<UInt8> MakeJPEG(int width, int height, UInt8 r, UInt8 g, UInt8 b, bool progressive = false, bool grey = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // through it. The standard handler ends the process on a fatal error, so there is no failure
    // path here.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself and grows it as
    // needed. The caller then owns the memory, hence the std::free at the end.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so the fields above must be set first. Quality
    // and progression adjust those defaults and have to come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<UInt8> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x)
        row[size_t(x) * 3] = r, row[size_t(x) * 3 + 1] = g, row[size_t(x) * 3 + 2] = b;
    // A grey image is read at one byte per pixel. Left as r, g, b triples, the row would give
    // stripes of three shades, so it is filled with r alone, and g and b have no effect.
    if (grey)
        std::fill(row.begin(), row.end(), r);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop. One row buffer
    // serves the whole image because its rows are identical.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer pointer and size are final only after jpeg_finish_compress has flushed the
    // output, so the copy cannot be made earlier.
    std::vector<UInt8> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// The same bytes declaring other sides in their frame header: a small file whose scan data
// ends long before the declared image does.
std::vector<UInt8> WithDeclaredJPEGSize(std::vector<UInt8> file, int width, int height)
{
    // Skips the two-byte start marker and looks for a baseline (C0) or progressive (C2) frame
    // header. After the marker come two length bytes and one precision byte, then height and
    // width, high byte first: height 8200 = 0x2008 is written as 0x20, 0x08 at i + 5. The loop
    // bound keeps i + 8 inside the file.
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2))
        {
            file[i + 5] = UInt8(height >> 8), file[i + 6] = UInt8(height);
            file[i + 7] = UInt8(width >> 8), file[i + 8] = UInt8(width);
            return file;
        }
    ADD_FAILURE() << "no frame header";
    return file;
}

// Texel (x, y) of an ARGB32 texture as A, R, G, B.
std::vector<UInt8> ARGB(Texture2D& t, int x, int y)
{
    // Assumes four bytes per texel and tightly packed rows, without checking the format. Row 0 is
    // the bottom of the picture. The result is a copy, so it does not depend on the texture's
    // buffer afterwards.
    const UInt8* p = t.GetRawImageData() + (size_t(y) * size_t(t.GetDataWidth()) + size_t(x)) * 4;
    return std::vector<UInt8>(p, p + 4);
}
}  // namespace

using ImageCodecsTest = TextureTest;

// Four different texels make a missed row flip or a wrong channel order visible. The file's last
// pixel, RGBA 255, 255, 255, 128, has to arrive at (1, 0) as 128, 255, 255, 255.
TEST_F(ImageCodecsTest, PNGLoadsBottomUpAsARGB32)
{
    // 2x2 RGBA, top row red and green, bottom row blue and half-transparent white.
    const std::vector<UInt8> rows = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const std::vector<UInt8> file = MakePNG(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
    // Starts as a 1x1 RGB24 texture, so the load has to change both the size and the format.
    Texture2D* t = MakeTexture(1, 1, kTexFormatRGB24);
    ASSERT_TRUE(t->LoadImage(file.data(), file.size()));
    EXPECT_EQ(kTexFormatARGB32, t->GetTextureFormat());
    EXPECT_EQ(2, t->GetDataWidth());
    EXPECT_EQ((std::vector<UInt8>{255, 0, 0, 255}), ARGB(*t, 0, 0)) << "row 0 is the file's last row";
    EXPECT_EQ((std::vector<UInt8>{128, 255, 255, 255}), ARGB(*t, 1, 0));
    EXPECT_EQ((std::vector<UInt8>{255, 255, 0, 0}), ARGB(*t, 0, 1));
    EXPECT_FALSE(device.uploads.empty()) << "a loaded image goes to the device";
}

// One texture is loaded three times in a row, so a load also has to replace the result of the one
// before. Sources without transparency must come out with alpha 255.
TEST_F(ImageCodecsTest, PNGSampleDepthsGreyAndPaletteTransparency)
{
    // 16-bit RGB: the high bytes stay.
    const std::vector<UInt8> rgb16 = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    // PNG stores 16-bit samples high byte first, so 0x1234, 0x5678 and 0x9ABC reduce to 0x12, 0x56
    // and 0x9A.
    std::vector<UInt8> file = MakePNG(1, 1, PNG_COLOR_TYPE_RGB, 16, rgb16);
    Texture2D* t = MakeTexture(1, 1, kTexFormatARGB32);
    ASSERT_TRUE(t->LoadImage(file.data(), file.size()));
    EXPECT_EQ((std::vector<UInt8>{255, 0x12, 0x56, 0x9A}), ARGB(*t, 0, 0));

    file = MakePNG(1, 1, PNG_COLOR_TYPE_GRAY, 8, {77});
    ASSERT_TRUE(t->LoadImage(file.data(), file.size()));
    EXPECT_EQ((std::vector<UInt8>{255, 77, 77, 77}), ARGB(*t, 0, 0));

    // 2-bit palette of two entries, the second transparent.
    const std::vector<png_color> palette = {{10, 20, 30}, {40, 50, 60}};
    // The leftmost pixel sits in the high bits: 0x10 is 00 01 00 00, so pixel 0 uses entry 0 and
    // pixel 1 entry 1. The transparent entry must keep its colour 40, 50, 60 and not turn black.
    file = MakePNG(2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x10}, palette, {255, 0});
    ASSERT_TRUE(t->LoadImage(file.data(), file.size()));
    EXPECT_EQ((std::vector<UInt8>{255, 10, 20, 30}), ARGB(*t, 0, 0));
    EXPECT_EQ((std::vector<UInt8>{0, 40, 50, 60}), ARGB(*t, 1, 0));
}

// Unreadable data still makes LoadImage return true. The replacement is recognised by its format:
// RGB24, where a decoded PNG gives ARGB32.
TEST_F(ImageCodecsTest, JunkGivesTheQuestionMarkPlaceholder)
{
    const UInt8 junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Covers a null pointer with size 0, and ten bytes that begin with no image signature.
    for (size_t size : {size_t(0), sizeof junk})
    {
        Texture2D* t = MakeTexture(4, 4, kTexFormatARGB32);
        ASSERT_TRUE(t->LoadImage(size ? junk : nullptr, size));
        ASSERT_EQ(kTexFormatRGB24, t->GetTextureFormat());
        ASSERT_EQ(8, t->GetDataWidth());
        // Listed in memory order, bottom row first, so the question mark stands upside down here
        // with its dot in the first two strings.
        const char* rows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                               "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const UInt8* p = t->GetRawImageData() + (y * 8 + x) * 3;
                const bool red = rows[y][x] == 'R';
                // Red is 255 in both colours; only green and blue tell a red texel from a white
                // one.
                EXPECT_EQ(255, p[0]);
                EXPECT_EQ(red ? 0 : 255, p[1]) << x << "," << y;
                EXPECT_EQ(red ? 0 : 255, p[2]);
            }
    }
    // A PNG cut after its header: the decoder fails and the placeholder stands in.
    const std::vector<UInt8> whole = MakePNG(4, 4, PNG_COLOR_TYPE_GRAY, 8, std::vector<UInt8>(16, 9));
    Texture2D* t = MakeTexture(1, 1, kTexFormatARGB32);
    // Forty bytes hold the 8-byte signature, the 25-byte header chunk and 7 bytes of the next
    // chunk. The size can thus be read, but no pixel data follows.
    ASSERT_TRUE(t->LoadImage(whole.data(), 40));
    EXPECT_EQ(kTexFormatRGB24, t->GetTextureFormat());
}

TEST_F(ImageCodecsTest, AnImageTooLargeForATextureIsNeverWritten)
{
    // A 10001 x 1 PNG: the texture refuses the size and keeps its own buffer untouched.
    const std::vector<UInt8> file = MakePNG(10001, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<UInt8>(10001, 1));
    Texture2D* t = MakeTexture(2, 2, kTexFormatARGB32);
    ReportCapture capture;
    UInt8* temporary = nullptr;
    EXPECT_FALSE(LoadPNGIntoTexture(*t, file.data(), file.size(), false, &temporary));
    EXPECT_EQ(nullptr, temporary);
    EXPECT_EQ(2, t->GetDataWidth());
    // The count is asserted, not merely expected, so that the test stops before indexing an empty
    // report list.
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Texture has out of range widht / height", capture.Reports()[0].message);
}

TEST_F(ImageCodecsTest, EncodeToPNGRoundTrips)
{
    Texture2D* t = MakeTexture(3, 2, kTexFormatARGB32);
    // The 24 bytes run from 0 to 230 and are all different, so swapped channels, rows or columns
    // would show. The alphas 0, 40, 80, 120, 160 and 200 also show that colour survives partial
    // and zero alpha.
    for (int i = 0; i < 24; ++i)
        t->GetRawImageData()[i] = UInt8(i * 10);
    std::vector<UInt8> png;
    ASSERT_TRUE(t->EncodeToPNG(png));
    Texture2D* back = MakeTexture(1, 1, kTexFormatARGB32);
    ASSERT_TRUE(back->LoadImage(png.data(), png.size()));
    ASSERT_EQ(3, back->GetDataWidth());
    EXPECT_EQ(0, std::memcmp(t->GetRawImageData(), back->GetRawImageData(), 24));

    // RGB565 encodes as RGB, Alpha8 as RGBA: read back through libpng's own header.
    struct Case
    {
        int format, colorType;
    } cases[] = {{kTexFormatRGB565, PNG_COLOR_TYPE_RGB}, {kTexFormatAlpha8, PNG_COLOR_TYPE_RGB_ALPHA}};
    for (const Case& c : cases)
    {
        Texture2D* src = MakeTexture(2, 2, c.format);
        std::vector<UInt8> bytes;
        ASSERT_TRUE(src->EncodeToPNG(bytes));
        png_image image;
        // The simplified libpng reader needs a zeroed struct with its version set. Beginning the
        // read parses only the header, which is enough to learn the format; since the pixels are
        // not read, png_image_free releases the reader's state.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
        EXPECT_EQ(c.colorType == PNG_COLOR_TYPE_RGB ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA, image.format);
        png_image_free(&image);
    }
}

TEST_F(ImageCodecsTest, RedJPEGLoadsRedAndATruncatedOneWarnsOnce)
{
    const std::vector<UInt8> file = MakeJPEG(16, 16, 255, 0, 0);
    Texture2D* t = MakeTexture(1, 1, kTexFormatARGB32);
    {
        // The inner scope ends this capture before the next one starts, so the two counts stay
        // apart.
        ReportCapture capture;
        ASSERT_TRUE(t->LoadImage(file.data(), file.size()));
        EXPECT_EQ(0u, capture.Count()) << "a complete JPEG never runs out of data";
    }
    ASSERT_EQ(kTexFormatRGB24, t->GetTextureFormat());
    ASSERT_EQ(16, t->GetDataWidth());
    const UInt8* p = t->GetRawImageData() + (5 * 16 + 7) * 3;
    EXPECT_GE(p[0], 250);
    EXPECT_LE(p[1], 5);
    EXPECT_LE(p[2], 5);

    // Cut in the middle of the scan data of a larger image.
    const std::vector<UInt8> big = MakeJPEG(64, 64, 0, 0, 255);
    // Finds the start-of-scan marker. Inside compressed scan data a 0xFF byte is followed by 0x00
    // or a restart marker, so the data itself cannot give a false match.
    size_t scan = 0;
    for (size_t i = 0; i + 1 < big.size(); ++i)
        if (big[i] == 0xFF && big[i + 1] == 0xDA)
            scan = i;
    ASSERT_GT(scan, 0u);
    ReportCapture capture;
    Texture2D* cut = MakeTexture(1, 1, kTexFormatARGB32);
    UInt8* temporary = nullptr;
    // The length lies halfway between the scan marker and the end of the file: with the marker at
    // 600 and 700 bytes in all it would be 650. The headers are whole and only scan data is lost,
    // so the load succeeds.
    ASSERT_TRUE(LoadJPEGIntoTexture(*cut, big.data(), (scan + big.size()) / 2, false, &temporary));
    EXPECT_EQ(64, cut->GetDataWidth());
    // Row 63 is the last in memory but the first in the file, so it is decoded before the data
    // runs out. Byte 2 of the texel is blue.
    EXPECT_GE(cut->GetRawImageData()[(63 * 64) * 3 + 2], 250) << "the top row decoded from the data present";
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ(LogType_Warning, capture.Reports()[0].type);
    EXPECT_EQ("Premature end of JPEG file", capture.Reports()[0].message);

    // Only the start-of-image marker: the header read fails.
    Texture2D* empty = MakeTexture(1, 1, kTexFormatARGB32);
    const UInt8 soi[] = {0xFF, 0xD8};
    EXPECT_FALSE(LoadJPEGIntoTexture(*empty, soi, 2, false, &temporary));
    EXPECT_EQ(1, empty->GetDataWidth());
}

// Grey and colour images decode straight into the texture's RGB24 rows, or into RGBA rows with
// an opaque alpha for compression.
TEST_F(ImageCodecsTest, GreyAndColourJPEGsDecodeToRGBAndToOpaqueRGBA)
{
    struct Case
    {
        const char* what;
        // The first flag picks the kind of file, the second where the pixels end up: in the
        // texture's own rows, or in a temporary buffer at four bytes per pixel.
        bool grey, compress;
        UInt8 expected[3];
    };
    const Case cases[] = {{"grey", true, false, {90, 90, 90}},
                          {"grey for compression", true, true, {90, 90, 90}},
                          {"colour for compression", false, true, {250, 20, 90}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<UInt8> file = MakeJPEG(8, 4, c.grey ? 90 : 250, 20, 90, false, c.grey);
        Texture2D* t = MakeTexture(1, 1, kTexFormatARGB32);
        UInt8* temporary = nullptr;
        ASSERT_TRUE(LoadJPEGIntoTexture(*t, file.data(), file.size(), c.compress, &temporary));
        ASSERT_EQ(8, t->GetDataWidth());
        // Looks at texel (5, 2) in whichever buffer the case fills. The rows are 8 texels wide in
        // both, but a texel takes 4 bytes in one and 3 in the other.
        const UInt8* p = c.compress ? temporary + (2 * 8 + 5) * 4 : t->GetRawImageData() + (2 * 8 + 5) * 3;
        ASSERT_NE(nullptr, p);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.expected[i], p[i], 6) << i;
        if (c.compress)
            EXPECT_EQ(255, p[3]);
        // The temporary buffer belongs to the caller, so it is released on each pass before the
        // pointer goes out of scope.
        FreeDecodeTemporary(&temporary);
    }
}

// Small files declaring 9224 x 8200 on a device without non-power-of-two textures: the copies
// made for it would be 16384 x 16384 twice over (2 GB). They stop at the device's largest
// texture, so the load takes about the texture's own pixels.
TEST_F(ImageCodecsTest, ImageBombsUploadCopiesNoLargerThanTheLargestDeviceTexture)
{
    // The limits are set before the textures are made and loaded, because they decide the size of
    // the copies that are uploaded.
    gGraphicsCaps.npotSupport = 0;
    gGraphicsCaps.maxTextureSize = 2048;
    const int width = 9224, height = 8200;
    const std::vector<UInt8> jpeg = WithDeclaredJPEGSize(MakeJPEG(16, 16, 0, 200, 0), width, height);
    ASSERT_LT(jpeg.size(), 1024u);
    std::vector<UInt8> png = MakePNG(width, height, PNG_COLOR_TYPE_GRAY, 1, std::vector<UInt8>(size_t((width + 7) / 8) * height, 0x5A));
    struct Case
    {
        const char* what;
        const std::vector<UInt8>* file;
        int format;
    };
    const Case cases[] = {{"JPEG", &jpeg, kTexFormatRGB24}, {"PNG", &png, kTexFormatARGB32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Texture2D* t = MakeTexture(1, 1, kTexFormatRGB24);
        // Drops what the device recorded so far, so that the count of two below covers only the
        // load.
        device.Clear();
        // The peak cannot be reset everywhere. Where that fails, the memory bound is skipped and
        // the other checks still run.
        const bool peakReset = ResetPeakResidentSize();
        const size_t before = ResidentBytes();
        {
            // The JPEG's scan data covers only 16x16 pixels, so its load may warn about missing
            // data; the capture takes such reports in.
            ReportCapture quiet;
            ASSERT_TRUE(t->LoadImage(c.file->data(), c.file->size()));
        }
        ASSERT_EQ(width, t->GetDataWidth());
        ASSERT_EQ(height, t->GetDataHeight());
        ASSERT_EQ(c.format, t->GetTextureFormat());
        ASSERT_EQ(2u, device.uploads.size()) << "the stretched and the unscaled copy";
        for (const RecordedUpload& u : device.uploads)
        {
            EXPECT_EQ(2048, u.width);
            EXPECT_EQ(2048, u.height);
            EXPECT_EQ(1, u.mipCount);
        }
        // The image has 75,636,800 pixels: about 227 MB as RGB24 and 303 MB as ARGB32. With the
        // 128 MiB allowance on top, even one 16384 x 16384 copy at four bytes per texel (1 GiB)
        // would break the bound.
        const size_t pixels = size_t(width) * size_t(height) * size_t(GetBytesFromTextureFormat(c.format));
        if (peakReset)
            EXPECT_LT(PeakResidentBytes() - before, pixels + (size_t(128) << 20));
        // Destroyed inside the loop so that the JPEG's pixels are not still held while the PNG is
        // measured.
        Object::DestroyObject(t);
    }
}

// A progressive JPEG keeps every coefficient of the image until its scans are read: a small
// file declaring more than a texture may hold is refused from its header, before that.
TEST_F(ImageCodecsTest, AnImageLargerThanATextureIsRefusedBeforeItsBuffersExist)
{
    // Only the width, 10001, is over the limit. At two bytes per coefficient and halved colour
    // resolution, the decoder's storage for this size would be about 300 MB, far beyond the 32 MiB
    // allowed below.
    const std::vector<UInt8> file = WithDeclaredJPEGSize(MakeJPEG(16, 16, 9, 9, 9, true), 10001, 10000);
    Texture2D* t = MakeTexture(2, 2, kTexFormatARGB32);
    const bool peakReset = ResetPeakResidentSize();
    const size_t before = ResidentBytes();
    ReportCapture capture;
    UInt8* temporary = nullptr;
    EXPECT_FALSE(LoadJPEGIntoTexture(*t, file.data(), file.size(), false, &temporary));
    EXPECT_EQ(nullptr, temporary);
    if (peakReset)
        EXPECT_LT(PeakResidentBytes() - before, size_t(32) << 20);
    EXPECT_EQ(2, t->GetDataWidth());
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Texture has out of range widht / height", capture.Reports()[0].message);
    // The report must carry the texture's instance ID, which ties the message to the object that
    // refused the size.
    EXPECT_EQ(t->GetInstanceID(), capture.Reports()[0].instanceID);
}
