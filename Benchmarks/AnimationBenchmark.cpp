#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>
#include "Runtime/Animation/AnimationCurve.h"

// A 64-key curve evaluated at 1,000,000 random times: through the cache, without it, and the
// floor, a plain binary search with the Hermite segment written out here.

namespace
{
    const int kKeys = 64;
    const int kTimes = 1000000;

    struct Fixture
    {
        AnimationCurve curve;
        std::vector<float> times;
        std::vector<Keyframe> keys;

        Fixture()
        {
            std::mt19937 random(1234);
            std::uniform_real_distribution<float> value(-1.0f, 1.0f);
            for (int i = 0; i < kKeys; ++i)
            {
                Keyframe key(float(i) * 0.25f, value(random));
                key.inSlope = key.outSlope = value(random);
                keys.push_back(key);
            }
            curve.Assign(keys.data(), keys.data() + keys.size());
            std::uniform_real_distribution<float> time(0.0f, float(kKeys - 1) * 0.25f);
            times.resize(kTimes);
            for (float& t : times)
                t = time(random);
        }
    };

    Fixture& GetFixture()
    {
        static Fixture fixture;
        return fixture;
    }

    float Floor(const std::vector<Keyframe>& keys, float t)
    {
        const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
        const size_t r = std::min(size_t(it - keys.begin()), keys.size() - 1);
        const size_t l = r == 0 ? 0 : r - 1;
        const Keyframe& a = keys[l];
        const Keyframe& b = keys[r];
        const float dx = b.time - a.time;
        const float u = dx != 0.0f ? (t - a.time) / dx : 0.0f;
        const float u2 = u * u, u3 = u2 * u;
        return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * a.outSlope * dx + (u3 - u2) * b.inSlope * dx + (3 * u2 - 2 * u3) * b.value;
    }

    template<class F>
    double Seconds(F f)
    {
        double best = 1e9;
        for (int run = 0; run < 5; ++run)
        {
            const auto start = std::chrono::steady_clock::now();
            f();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }

    void BM_EvaluateCached(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        for (auto _ : state)
            for (float t : f.times)
                benchmark::DoNotOptimize(f.curve.Evaluate(t));
        state.SetItemsProcessed(state.iterations() * kTimes);
    }
    BENCHMARK(BM_EvaluateCached)->Unit(benchmark::kMillisecond);

    void BM_EvaluateUncached(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        for (auto _ : state)
            for (float t : f.times)
                benchmark::DoNotOptimize(f.curve.EvaluateWithoutCache(t));
        state.SetItemsProcessed(state.iterations() * kTimes);
    }
    BENCHMARK(BM_EvaluateUncached)->Unit(benchmark::kMillisecond);

    void BM_BinarySearchHermiteFloor(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        for (auto _ : state)
            for (float t : f.times)
                benchmark::DoNotOptimize(Floor(f.keys, t));
        state.SetItemsProcessed(state.iterations() * kTimes);
    }
    BENCHMARK(BM_BinarySearchHermiteFloor)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    Fixture& f = GetFixture();
    volatile float sink = 0.0f;
    const double cached = Seconds([&] { for (float t : f.times) sink = sink + f.curve.Evaluate(t); });
    const double uncached = Seconds([&] { for (float t : f.times) sink = sink + f.curve.EvaluateWithoutCache(t); });
    const double floor = Seconds([&] { for (float t : f.times) sink = sink + Floor(f.keys, t); });
    std::printf("64 keys, %d random times: cached %.2f ms, uncached %.2f ms, floor %.2f ms\n", kTimes, cached * 1e3, uncached * 1e3, floor * 1e3);
    std::printf("ratio cached/floor %.2f, uncached/floor %.2f\n", cached / floor, uncached / floor);
    benchmark::Shutdown();
    return 0;
}
