// Image decoding through the texture loaders against the libraries alone on the same bytes
// (the loaders add only the row flip and the format work), and atlas packing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Graphics/ImageCodecs.h"
#include "Runtime/Graphics/ImageDecoders.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePacker.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Times the engine's PNG, JPEG, PVRTC and ETC2 decoders and its atlas packer, mostly on generated
// 1024 x 1024 input. The input comes from fixed random seeds and, for the image files and
// compressed blocks, is kept in function-local statics, so an engine benchmark and its floor read
// identical bytes. Textures are created and destroyed around the timed loops, not in them. main
// prepares memory, logging and the texture limit first, then lists which benchmark is set against
// which floor; some appear in several rows.
const int kSide = 1024;

// A picture with structure (gradients and noise), so the codecs do typical work.
std::vector<UInt8> Picture(int channels)
{
    std::vector<UInt8> pixels(size_t(kSide) * kSide * size_t(channels));
    std::mt19937 random(7);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            UInt8* p = &pixels[(size_t(y) * kSide + size_t(x)) * size_t(channels)];
            const int noise = int(random() & 15);
            // The noise of 0 to 15 can carry past 255 and wraps: x = 1023 gives 255, and with
            // noise 15 that is 270, stored as 14. Near the right and bottom edges this makes hard
            // jumps.
            p[0] = UInt8(x / 4 + noise);
            p[1] = UInt8(y / 4 + noise);
            p[2] = UInt8((x + y) / 8);
            if (channels == 4)
                p[3] = UInt8(255 - noise);
        }
    return pixels;
}

const std::vector<UInt8>& PNGFile()
{
    // Written with the plain API: no gamma chunk, so neither side converts gamma.
    static std::vector<UInt8> file = [] {
        std::vector<UInt8> pixels = Picture(4);
        std::vector<UInt8> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng hands over the file in pieces, and the callback appends each to the vector passed
        // as its I/O pointer. It has no captures, as a plain C function pointer is required.
        png_set_write_fn(png, &out, [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<UInt8>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        }, nullptr);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kSide; ++y)
            png_write_row(png, &pixels[size_t(y) * kSide * 4]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

const std::vector<UInt8>& JPEGFile()
{
    // Also encoded once and then shared by both JPEG benchmarks.
    static std::vector<UInt8> file = [] {
        std::vector<UInt8> pixels = Picture(3);
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        // The error manager has to be in place before jpeg_create_compress, which already reports
        // its own failures through it.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = kSide;
        cinfo.image_height = kSide;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // Picks its defaults from in_color_space, so that field must be set beforehand; the
        // quality comes after, or the defaults would replace it.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        // jpeg_write_scanlines moves next_scanline forward, which is what ends the loop.
        while (cinfo.next_scanline < cinfo.image_height)
        {
            JSAMPROW row = &pixels[size_t(cinfo.next_scanline) * kSide * 3];
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        // The buffer's final address and size are only stored by jpeg_finish_compress, so the copy
        // cannot be made earlier. jpeg_mem_dest allocates the memory with malloc and leaves it to
        // the caller to free.
        std::vector<UInt8> out(buffer, buffer + size);
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return out;
    }();
    return file;
}

// Gives the texture an instance ID, which plain new does not do here. The caller owns the result
// and passes it to Object::DestroyObject.
Texture2D* NewTexture()
{
    Texture2D* t = new Texture2D(kMemTexture);
    Object::AssignNewInstanceID(t);
    return t;
}

void BM_EnginePNGDecode(benchmark::State& state)
{
    const std::vector<UInt8>& file = PNGFile();
    // One texture receives every decode, so making the object is not timed.
    Texture2D* texture = NewTexture();
    for (auto _ : state)
    {
        UInt8* temporary = nullptr;
        if (!LoadPNGIntoTexture(*texture, file.data(), file.size(), false, &temporary))
            state.SkipWithError("PNG decode failed");
        benchmark::DoNotOptimize(texture->GetRawImageData());
    }
    Object::DestroyObject(texture);
}

void BM_LibpngSimplifiedDecode(benchmark::State& state)
{
    const std::vector<UInt8>& file = PNGFile();
    std::vector<UInt8> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        png_image image;
        // libpng requires a cleared structure with the version filled in before the read begins.
        // It is set up anew each time because a finished read releases the image's state.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_ARGB;
        // Negative stride: bottom-up rows, as the texture keeps them.
        if (!png_image_finish_read(&image, nullptr, pixels.data(), -int(kSide * 4), nullptr))
            state.SkipWithError("libpng decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_EngineJPEGDecode(benchmark::State& state)
{
    const std::vector<UInt8>& file = JPEGFile();
    Texture2D* texture = NewTexture();
    for (auto _ : state)
    {
        UInt8* temporary = nullptr;
        if (!LoadJPEGIntoTexture(*texture, file.data(), file.size(), false, &temporary))
            state.SkipWithError("JPEG decode failed");
        benchmark::DoNotOptimize(texture->GetRawImageData());
    }
    Object::DestroyObject(texture);
}

void BM_LibjpegDecode(benchmark::State& state)
{
    const std::vector<UInt8>& file = JPEGFile();
    std::vector<UInt8> pixels(size_t(kSide) * kSide * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        // The decoder is created and destroyed inside the loop, so its set-up counts as part of
        // each decode, and the error manager again has to come first.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), file.size());
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height)
        {
            // Turns the picture over while decoding: scanline 0 goes to row 1023 and scanline 1023
            // to row 0, with no second pass. output_scanline advances with each read.
            JSAMPROW row = &pixels[size_t(kSide - 1 - int(cinfo.output_scanline)) * kSide * 3];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_PackAtlas500(benchmark::State& state)
{
    std::mt19937 random(11);
    std::vector<Texture2D*> textures;
    double area = 0.0;
    for (int i = 0; i < 500; ++i)
    {
        // Sides run from 8 to 128, since the remainder is 0 to 120. The fixed seed gives the same
        // 500 sizes in each run, which keeps the results comparable.
        const int w = 8 + int(random() % 121), h = 8 + int(random() % 121);
        Texture2D* t = NewTexture();
        t->InitTexture(w, h, kTexFormatARGB32);
        std::memset(t->GetRawImageData(), i & 255, t->GetRawImageDataSize());
        textures.push_back(t);
        area += double(w) * h;
    }
    Texture2D* atlas = NewTexture();
    std::vector<Rectf> rects(textures.size());
    for (auto _ : state)
    {
        // Only the packing is timed. Each pass overwrites the same atlas and rectangles, so the
        // counters below describe the last one.
        if (!PackTextures(*atlas, 4096, int(textures.size()), textures.data(), rects.data(), 0, false, false))
            state.SkipWithError("packing failed");
    }
    double packed = 0.0;
    for (const Rectf& r : rects)
        packed += double(r.width) * r.height;
    // The plain sum of the rectangles' areas, in whatever units PackTextures writes them.
    state.counters["fill"] = packed;
    state.counters["atlas_side"] = atlas->GetDataWidth();
    (void)area;
    for (Texture2D* t : textures)
        Object::DestroyObject(t);
    Object::DestroyObject(atlas);
}

// Software decoding of the phone formats, 1024 x 1024, in megapixels per second; the floors are
// a copy of the decoded bytes and, for ETC2, Mesa decoding the same blocks on upload.
const std::vector<UInt8>& RandomBlocks(size_t bytes)
{
    static std::map<size_t, std::vector<UInt8>> cache;
    std::vector<UInt8>& data = cache[bytes];
    if (data.empty())
    {
        std::mt19937 random(11);
        data.resize(bytes);
        for (UInt8& b : data)
            b = UInt8(random());
    }
    return data;
}

// Format 47 takes the ETC2 path and any other value the PVRTC one, so a new format needs its own
// branch both in the size and in the loop.
void DecodeBenchmark(benchmark::State& state, int format)
{
    // ETC2 RGBA8 stores a 4 x 4 block in 16 bytes, one byte per pixel, hence 1,048,576 bytes for
    // the image.
    const size_t bytes = format == 47 ? size_t(kSide) * kSide : PVRTCLevelBytes(format, kSide, kSide);
    const std::vector<UInt8>& data = RandomBlocks(bytes);
    std::vector<UInt8> out(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        if (format == 47)
            DecodeETC2Image(format, kSide, kSide, data.data(), data.size(), kSide, kSide, out.data());
        else
            DecodePVRTCImage(format, kSide, kSide, data.data(), data.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // A rate counter is divided by the measured time. One image is 1.048576 megapixels, so 10 ms
    // per decode would show as about 105. iterations() is read after the loop, once the count is
    // complete.
    state.counters["Mpixel/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_DecodePVRTC4(benchmark::State& state)
{
    DecodeBenchmark(state, 33);
}

void BM_DecodePVRTC2(benchmark::State& state)
{
    DecodeBenchmark(state, 31);
}

void BM_DecodeETC2RGBA8(benchmark::State& state)
{
    DecodeBenchmark(state, 47);
}

void BM_CopyDecodedBytes(benchmark::State& state)
{
    // Four bytes per pixel, 4,194,304 in all, the same amount DecodeBenchmark writes per image.
    std::vector<UInt8> in(size_t(kSide) * kSide * 4, 1), out(in.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_MesaETC2RGBA8Upload(benchmark::State& state)
{
    // The GL calls below need a current context, so without one the benchmark is skipped, leaving
    // the others to run.
    if (!MakeHeadlessGLContext())
    {
        state.SkipWithError("no GL context");
        return;
    }
    // The same size as in the ETC2 decode, so the cache returns the very same blocks.
    const std::vector<UInt8>& data = RandomBlocks(size_t(kSide) * kSide);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (auto _ : state)
    {
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, 0x9278, kSide, kSide, 0, GLsizei(data.size()), data.data());
        // Waits until the driver has finished; otherwise the upload could return with work still
        // queued and the time would come out too short.
        glFinish();
    }
    // GL keeps an error until it is read, so one check after the loop catches a refused upload
    // without adding to the timing.
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("the context takes no ETC2");
    glDeleteTextures(1, &texture);
}

}  // namespace

// The macro registers each function under its own name, and the strings in main's table repeat
// those names exactly.
BENCHMARK(BM_EnginePNGDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngSimplifiedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineJPEGDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackAtlas500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePVRTC4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePVRTC2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeETC2RGBA8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDecodedBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MesaETC2RGBA8Upload)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Comes before everything that may allocate through the engine, and its counterpart
    // ThreadCleanup is called last, after the benchmarks have destroyed their textures.
    GetMemoryManager().ThreadInitialize();
    SetConsoleLogSink(&QuietBenchmarkConsole);
    // Set by hand, to the same 4096 that BM_PackAtlas500 passes as its limit.
    gGraphicsCaps.maxTextureSize = 4096;
    benchmark::Initialize(&argc, argv);
    // BM_PackAtlas500 is the one entry held against a fixed time and not a second benchmark: 0.02
    // is the label's 20 ms in seconds. The ETC2 decode has two rows, one for each floor.
    RatioReporter reporter({{"PNG decode, loader / libpng simplified API", "BM_EnginePNGDecode",
                             "BM_LibpngSimplifiedDecode", 1.2, 1.0},
                            {"JPEG decode, loader / libjpeg-turbo", "BM_EngineJPEGDecode", "BM_LibjpegDecode", 1.2, 1.0},
                            {"Atlas of 500 rectangles / 20 ms", "BM_PackAtlas500", "", 1.0, 0.02},
                            {"ETC2 RGBA8 decode / Mesa's decode on upload", "BM_DecodeETC2RGBA8",
                             "BM_MesaETC2RGBA8Upload", 2.0, 1.0},
                            {"PVRTC 4 bpp decode / copy of the decoded bytes", "BM_DecodePVRTC4", "BM_CopyDecodedBytes",
                             0.0, 1.0},
                            {"PVRTC 2 bpp decode / copy of the decoded bytes", "BM_DecodePVRTC2", "BM_CopyDecodedBytes",
                             0.0, 1.0},
                            {"ETC2 RGBA8 decode / copy of the decoded bytes", "BM_DecodeETC2RGBA8",
                             "BM_CopyDecodedBytes", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return 0;
}
