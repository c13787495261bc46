// Mixing 32 voices of 44.1 kHz stereo for 10 seconds of output through the audio kit's pull
// output, against the floor: a plain loop summing the same buffers.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "Benchmarks/RatioReporter.h"
#include "Platform/AudioKit/AudioKit.h"

namespace
{
const int kVoices = 32;
const unsigned kRate = 44100;
const unsigned kSeconds = 10;
const unsigned kBlock = 1024;
const unsigned kClipFrames = kRate;  // one looping second each

// Voice 0 is a 220 Hz sine and voice 31 one of 530 Hz. Whole hertz fit a whole number of cycles
// into the one-second clip, so it loops without a click. Left and right carry the same sample.
std::vector<short> ClipData(int voice)
{
    std::vector<short> data(size_t(kClipFrames) * 2);
    for (unsigned i = 0; i < kClipFrames; ++i)
    {
        short v = short(8000.0 * std::sin(6.283185307 * (220.0 + voice * 10.0) * i / kRate));
        data[size_t(i) * 2] = data[size_t(i) * 2 + 1] = v;
    }
    return data;
}

void BM_KitMix32StereoVoices(benchmark::State& state)
{
    AudioKit::System* system = nullptr;
    AudioKit::CreateSystem(&system);
    // The output type is chosen before Init; the mix is then fetched by PullOutput calls in the
    // timed loop.
    system->SetOutput(AudioKit::kOutputPull);
    system->Init(100, 0, nullptr);
    std::vector<std::vector<short> > clips;
    for (int v = 0; v < kVoices; ++v)
    {
        // Growing the outer vector moves the inner ones without moving their samples, so the
        // addresses given to CreateSound stay valid. The samples are freed after the system is
        // released.
        clips.push_back(ClipData(v));
        AudioKit::CreateSoundInfo info = {};
        // The length is in bytes: 88,200 samples of 2 bytes make 176,400.
        info.length = unsigned(clips.back().size() * 2);
        info.numChannels = 2;
        info.defaultFrequency = int(kRate);
        info.format = AudioKit::kFormatPCM16;
        info.suggestedSoundType = AudioKit::kTypeRaw;
        AudioKit::Sound* sound = nullptr;
        system->CreateSound(clips.back().data(), AudioKit::kModeOpenMemory | AudioKit::kModeLoopNormal | AudioKit::kMode2D, &info, &sound);
        AudioKit::Channel channel;
        system->PlaySound(sound, false, &channel);
        // At 1/32 each, 32 voices peaking at 8000 cannot sum above 8000, so the mix does not clip.
        channel.SetVolume(1.0f / kVoices);
    }
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state)
    {
        // Ten seconds are 441,000 frames, which takes 431 blocks and so slightly overshoots. The
        // plain loop rounds up the same way, so the ratio is fair.
        for (unsigned done = 0; done < kRate * kSeconds; done += kBlock)
            system->PullOutput(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of sound per second of run time: 10 seconds mixed in 50 ms gives 200.
    state.counters["realtime_factor"] = benchmark::Counter(double(kSeconds) * double(state.iterations()),
                                                           benchmark::Counter::kIsRate);
    system->Release();
}
BENCHMARK(BM_KitMix32StereoVoices)->Unit(benchmark::kMillisecond);

void BM_PlainSum32StereoBuffers(benchmark::State& state)
{
    std::vector<std::vector<short> > clips;
    for (int v = 0; v < kVoices; ++v)
        clips.push_back(ClipData(v));
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state)
    {
        size_t at = 0;
        for (unsigned done = 0; done < kRate * kSeconds; done += kBlock)
        {
            std::fill(out.begin(), out.end(), 0.0f);
            for (const std::vector<short>& clip : clips)
                for (unsigned i = 0; i < kBlock * 2; ++i)
                    out[i] += float(clip[(at + i) % clip.size()]) * (1.0f / 32768.0f / kVoices);
            at += kBlock * 2;
            // Done per block, since the next block clears the buffer and the compiler could
            // otherwise drop the earlier sums.
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["realtime_factor"] = benchmark::Counter(double(kSeconds) * double(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainSum32StereoBuffers)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The two names must match the functions registered above, as they pick the pair whose times
    // are divided.
    RatioReporter reporter({{"Kit mix of 32 voices / plain summing loop", "BM_KitMix32StereoVoices",
                             "BM_PlainSum32StereoBuffers", 3.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
