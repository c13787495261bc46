// 10,000 billboards written by the quad writer, against a plain loop writing the same 52-byte
// vertices (the floor) and a memcpy of as many bytes; and the sort of 10,000 particles by
// depth, against std::sort of the keys alone followed by one permutation pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRendering.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
    const int kParticles = 10000;

    struct Fixture
    {
        ParticleArrays particles;
        ParticleRenderValues values;
        ParticleSystemRenderer* renderer = nullptr;
        ParticleSystem* system = nullptr;
        ParticleRenderContext context;
        Matrix4x4f identity;

        Fixture()
        {
            StartBenchmarkEngine([] {}, [] { ParticleSystem::InitializeClass(); });
            renderer = static_cast<ParticleSystemRenderer*>(
                Object::CreateObjectOfClass(ClassID_ParticleSystemRenderer, 0, kMemBaseObject, kCreateObjectDefault));
            system = static_cast<ParticleSystem*>(
                Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
            identity.SetIdentity();
            Fill();
            SetupParticleRenderContext(context, *renderer, *system, identity, identity, false);
        }
        void Fill()
        {
            particles.Resize(kParticles);
            values.Allocate(kParticles);
            for (int i = 0; i < kParticles; ++i)
            {
                particles.position[i] = Vector3f(float(i % 100) * 0.1f, float(i / 100) * 0.1f, -float((i * 7919) % 1000) * 0.01f);
                particles.velocity[i] = particles.animatedVelocity[i] = Vector3f(0, 0, 0);
                particles.rotation[i] = float(i) * 0.001f;
                particles.size[i] = 0.5f;
                particles.color[i] = ColorRGBA32(255, 200, 100, 255);
                particles.randomSeed[i] = UInt32(i);
                particles.lifetime[i] = particles.startLifetime[i] = 1.0f;
                values.color[i] = particles.color[i];
                values.size[i] = particles.size[i];
            }
        }
    };

    Fixture& GetFixture()
    {
        static Fixture fixture;
        return fixture;
    }

    void GenerateBillboards(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        std::vector<ParticleQuadVertex> out(size_t(kParticles) * 4);
        for (auto _ : state)
        {
            GenerateParticleQuads(f.context, *f.renderer, f.identity, f.identity, f.particles, f.values, out.data(), 0, kParticles,
                                  kParticleRenderBillboard);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    // The same camera-space corners, normals, colours and coordinates by a loop that knows it
    // draws camera-facing squares without texture sheets.
    void PlainBillboardLoop(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        std::vector<ParticleQuadVertex> out(size_t(kParticles) * 4);
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (auto _ : state)
        {
            ParticleQuadVertex* v = out.data();
            for (int i = 0; i < kParticles; ++i, v += 4)
            {
                const Vector3f p = f.identity.MultiplyPoint3(f.particles.position[i]);
                const float half = 0.5f * std::min(f.values.size[i], p.z * f.context.maxSizeSlope + f.context.maxSizeOffset);
                const float cs = std::cos(f.particles.rotation[i]), sn = std::sin(f.particles.rotation[i]);
                const Vector3f e0(sn - cs, sn + cs, 0.0f), e1(sn + cs, cs - sn, 0.0f);
                const Vector3f e[4] = {e0, e1, -e0, -e1};
                for (int k = 0; k < 4; ++k)
                {
                    v[k].position = p + e[k] * half;
                    v[k].normal = f.context.facingNormal + e[k] * f.context.cornerWeight;
                    v[k].color = f.values.color[i];
                    v[k].u = v[k].nextU = uv[k][0];
                    v[k].v = v[k].nextV = uv[k][1];
                    v[k].blend = v[k].unused = 0.0f;
                }
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    void CopyBillboardBytes(benchmark::State& state)
    {
        std::vector<ParticleQuadVertex> in(size_t(kParticles) * 4), out(size_t(kParticles) * 4);
        for (auto _ : state)
        {
            std::memcpy(out.data(), in.data(), out.size() * sizeof(ParticleQuadVertex));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    void SortByDistance(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        for (auto _ : state)
        {
            state.PauseTiming();
            f.Fill();
            state.ResumeTiming();
            SortParticles(f.identity, f.particles, kParticleSortByDistance, nullptr);
            benchmark::DoNotOptimize(f.particles.position.data());
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    void CopyParticleBetween(ParticleArrays& to, size_t k, const ParticleArrays& from, size_t i)
    {
        to.position[k] = from.position[i];
        to.velocity[k] = from.velocity[i];
        to.animatedVelocity[k] = from.animatedVelocity[i];
        to.rotation[k] = from.rotation[i];
        to.size[k] = from.size[i];
        to.color[k] = from.color[i];
        to.randomSeed[k] = from.randomSeed[i];
        to.lifetime[k] = from.lifetime[i];
        to.startLifetime[k] = from.startLifetime[i];
    }

    // std::sort of (key, index) pairs, then one gather of every array into a second set.
    void PlainSortAndPermute(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        ParticleArrays sorted;
        sorted.Resize(kParticles);
        std::vector<std::pair<int, int>> keys(kParticles);
        for (auto _ : state)
        {
            state.PauseTiming();
            f.Fill();
            state.ResumeTiming();
            for (int i = 0; i < kParticles; ++i)
                keys[size_t(i)] = {int(f.particles.position[i].z * 40000.0f), i};
            std::sort(keys.begin(), keys.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
            for (int k = 0; k < kParticles; ++k)
                CopyParticleBetween(sorted, size_t(k), f.particles, size_t(keys[size_t(k)].second));
            benchmark::DoNotOptimize(sorted.position.data());
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }
}

BENCHMARK(GenerateBillboards)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainBillboardLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyBillboardBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortByDistance)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSortAndPermute)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"10,000 billboards vs plain loop", "GenerateBillboards", "PlainBillboardLoop", 1.3, 1.0},
                            {"10,000 billboards vs memcpy of their bytes", "GenerateBillboards", "CopyBillboardBytes", 0.0, 1.0},
                            {"sorting 10,000 by depth vs std::sort and one permutation", "SortByDistance", "PlainSortAndPermute", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
