// Web containers and downloads against their floors: decoding a 20 MB LZMA container through
// a web stream against the LZMA SDK's one-call decoder on the same bytes, and a 50 MB download
// from the loopback server through the engine's download against curl's command-line client
// fetching the same URL.
#include <benchmark/benchmark.h>
#include <lzma/LzmaDec.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Benchmarks/RatioReporter.h"
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamEntryPoints.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/WebStreamFixture.h"

namespace
{
    // 20u << 20 is 20 × 1,048,576 = 20,971,520 bytes. This figure steers how much input goes into
    // the container; the container's own size is whatever bytes.size() turns out to be.
    const size_t kContainerBytes = 20u << 20;
    const size_t kDownloadBytes = 50u << 20;

    // Half noise, half text: a container of about 20 MB that LZMA still has work in.
    struct Container
    {
        std::string bytes;
        std::string payload;  // the LZMA stream: 5 property bytes, 8 size bytes, the data
        // Read from the stream's own size field. It sizes the floor's output buffer and is the
        // exact amount the one-call decoder has to produce.
        size_t decodedSize;
        Container()
        {
            // 15,728,640 noise bytes come first, then text lines until the file reaches 31,457,280
            // bytes, overshooting by less than one line. The repeated line compresses to almost
            // nothing, so the noise accounts for nearly all of the container's size.
            std::string file = NoiseBytes(kContainerBytes * 3 / 4, 7);
            const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\n";
            while (file.size() < kContainerBytes + kContainerBytes / 2)
                file += line;
            bytes = BuildContainer({FixtureFile{"CAB-bench", file}});
            // The header is parsed for its headerSize alone, because LzmaDecode needs the bytes
            // that follow it. Without a readable header neither decode benchmark has valid input,
            // so the process stops here.
            WebStreamHeader header;
            const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
            if (ReadWebStreamHeader(header, data, data + bytes.size()) != kWebStreamParseOk)
                std::abort();
            payload = bytes.substr(header.headerSize);
            decodedSize = 0;
            // The size is little-endian: bytes 00 00 E0 01 followed by zeros give 0x01E00000 =
            // 31,457,280. The uint8_t cast matters where char is signed, since a byte such as 0xE0
            // would otherwise sign-extend and set all the higher bits.
            for (int i = 0; i < 8; ++i)
                decodedSize |= size_t(uint8_t(payload[LZMA_PROPS_SIZE + i])) << (8 * i);
        }
    };

    // Built on the first call and then shared, so both decode benchmarks work on identical bytes.
    // Each calls it ahead of its timed loop, which keeps the building out of the figures.
    const Container& GetContainer()
    {
        static const Container container;
        return container;
    }

    // The SDK passes its allocator as the first argument; malloc and free need no state, so both
    // callbacks ignore it.
    void* Alloc(void*, size_t size) { return std::malloc(size); }
    void Free(void*, void* address) { std::free(address); }

    void BM_WebStreamDecode(benchmark::State& state)
    {
        const Container& container = GetContainer();
        for (auto _ : state)
        {
            // A new stream for each iteration, so its construction and release are part of the
            // measured time.
            VireoWebStream* stream = new VireoWebStream("", 0, 0);
            stream->Retain();
            stream->FeedData(reinterpret_cast<const uint8_t*>(container.bytes.data()), container.bytes.size(), true);
            stream->FinishNow();
            // SkipWithError does not leave the loop body, so the Release below still runs on
            // failure and balances the Retain.
            if (stream->HasError() || !stream->IsReady())
                state.SkipWithError("the container did not decode");
            stream->Release();
        }
        // Throughput counts container bytes, not decoded bytes, and the floor does the same, so
        // the two rates compare directly.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(container.bytes.size()));
    }

    void BM_LzmaDecodeOneCall(benchmark::State& state)
    {
        const Container& container = GetContainer();
        std::vector<Byte> out(container.decodedSize);
        ISzAlloc alloc = {Alloc, Free};
        const Byte* props = reinterpret_cast<const Byte*>(container.payload.data());
        for (auto _ : state)
        {
            // LzmaDecode takes both sizes as capacities and overwrites them with the amounts used,
            // so they are set afresh each time. The input leaves out 5 + 8 = 13 leading bytes.
            SizeT outSize = out.size();
            SizeT inSize = container.payload.size() - LZMA_PROPS_SIZE - 8;
            ELzmaStatus status;
            const SRes result = LzmaDecode(out.data(), &outSize, props + LZMA_PROPS_SIZE + 8, &inSize, props,
                                           LZMA_PROPS_SIZE, LZMA_FINISH_END, &status, &alloc);
            if (result != SZ_OK || outSize != out.size())
                state.SkipWithError("LzmaDecode failed");
            benchmark::DoNotOptimize(out.data());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(container.bytes.size()));
    }

    LoopbackHttpServer& GetServer()
    {
        static LoopbackHttpServer* server = [] {
            LoopbackHttpServer* s = new LoopbackHttpServer();
            LoopbackHttpServer::Response response;
            response.body = NoiseBytes(kDownloadBytes, 11);
            s->Route("/large.bin", response);
            return s;
        }();
        return *server;
    }

    void BM_DownloadThroughWWW(benchmark::State& state)
    {
        InstallURLConnectionDownloads();
        // Asking for the URL starts the server and makes its 50 MB body on first use, which
        // therefore stays outside the timed loop.
        const std::string url = GetServer().Url("/large.bin");
        for (auto _ : state)
        {
            WWW* www = WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
            www->BlockUntilDone();
            // The size is compared as well, so a short body that reports no error still counts as
            // a failure.
            if (www->GetError() != nullptr || www->GetSize() != kDownloadBytes)
                state.SkipWithError("the download failed");
            www->Release();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDownloadBytes));
    }

    void BM_DownloadThroughCurlClient(benchmark::State& state)
    {
        // With --fail, curl exits non-zero on HTTP errors, which std::system then reports. Each
        // iteration also pays for starting a shell and the curl process.
        const std::string command = "curl --silent --fail --output /dev/null '" + GetServer().Url("/large.bin") + "'";
        for (auto _ : state)
            if (std::system(command.c_str()) != 0)
                state.SkipWithError("curl failed");
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDownloadBytes));
    }
}

// Wall time is needed because CPU time of this process would miss work done in the curl child.
// UseRealTime also appends "/real_time" to the benchmark's name, and the reporter's entries in
// main must carry that suffix.
BENCHMARK(BM_WebStreamDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LzmaDecodeOneCall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadThroughWWW)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadThroughCurlClient)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Web container decode / LzmaDecode in one call", "BM_WebStreamDecode/real_time", "BM_LzmaDecodeOneCall/real_time", 1.2, 1.0},
                            {"Download through WWW / curl client", "BM_DownloadThroughWWW/real_time", "BM_DownloadThroughCurlClient/real_time", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
