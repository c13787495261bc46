// Pixel conversion of a 1024 x 1024 image against memcpy of the same bytes, in MB/s of source.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/ImageBlitter.h"

namespace
{
const int kSize = 1024;

// Times one format conversion of the whole image. The source must have 4 bytes per pixel, as its
// size and row length are fixed to that; dstBytes must fit dstFormat, or the destination is sized
// wrongly.
void Convert(benchmark::State& state, int dstFormat, int dstBytes, int srcFormat)
{
    std::vector<uint8_t> src(size_t(kSize) * kSize * 4, 0x5A), dst(size_t(kSize) * kSize * size_t(dstBytes));
    const BlitSurface from(kSize, kSize, kSize * 4, BlitFormatForTextureFormat(srcFormat), src.data());
    const BlitSurface to(kSize, kSize, kSize * dstBytes, BlitFormatForTextureFormat(dstFormat), dst.data());
    for (auto _ : state)
    {
        blitImage(to, from, kBlitCopy);
        // Makes the result count as used, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(dst.data());
    }
    // Counts source bytes, 4 MB per pass, even when the output is only 2 MB, so all three rates
    // compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

void Blit_RGBA32_To_RGB565(benchmark::State& state)
{
    // The order is destination format, destination bytes per pixel, source format.
    Convert(state, 7, 2, 4);
}

void Blit_ARGB32_To_RGBA32(benchmark::State& state)
{
    Convert(state, 4, 4, 5);
}

void Memcpy_4MB(benchmark::State& state)
{
    std::vector<uint8_t> src(size_t(kSize) * kSize * 4, 0x5A), dst(src.size());
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
}  // namespace

BENCHMARK(Blit_RGBA32_To_RGB565)->Unit(benchmark::kMillisecond);
BENCHMARK(Blit_ARGB32_To_RGBA32)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy_4MB)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
