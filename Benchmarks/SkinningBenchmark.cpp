// SkinMesh on 10,000 packed vertices (position, normal, tangent) at 1, 2 and 4 bones per
// vertex against a plain C++ loop computing the same blend and transforms (the floor), and
// bone count 0 against memcpy. Then 100 meshes of 2,000 vertices through the device's
// skinning group with every worker and with none.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>
#include "Benchmarks/RatioReporter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
    const int kVertices = 10000;
    const int kBones = 32;
    // Each vertex is ten packed floats, 40 bytes: position at byte 0, normal at 12, and a
    // four-float tangent at 24. The tens in the vector sizes, the offsets in Info and the pointer
    // steps in PlainSkin all depend on this layout, so they must change together.
    const int kStride = 40;

    struct Skin
    {
        std::vector<float> source, destination;
        std::vector<std::int32_t> one;
        std::vector<BoneInfluence2> two;
        std::vector<BoneInfluence> four;
        std::vector<Matrix4x4f> bones;

        explicit Skin(int vertices) : source(size_t(vertices) * 10), destination(size_t(vertices) * 10)
        {
            // The fixed seed gives every Skin of the same size the same data, so the kernel, the
            // plain loop and repeated runs work on equal input.
            std::mt19937 random(7);
            std::uniform_real_distribution<float> value(-1.0f, 1.0f), weight(0.0f, 1.0f);
            std::uniform_int_distribution<int> bone(0, kBones - 1);
            for (float& f : source)
                f = value(random);
            for (int v = 0; v < vertices; ++v)
            {
                BoneInfluence b;
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                {
                    b.weight[k] = weight(random);
                    sum += b.weight[k];
                    b.boneIndex[k] = bone(random);
                }
                // Dividing by the sum makes the four weights add up to 1: 0.2, 0.6, 0.8, 0.4 sum
                // to 2.0 and become 0.1, 0.3, 0.4, 0.2.
                for (float& w : b.weight)
                    w /= sum;
                four.push_back(b);
                // The smaller sets reuse the first influences of the four-bone set, weights as
                // they stand, and SkinMesh and PlainSkin read the same arrays.
                two.push_back(BoneInfluence2{{b.weight[0], b.weight[1]}, {b.boneIndex[0], b.boneIndex[1]}});
                one.push_back(b.boneIndex[0]);
            }
            bones.resize(kBones);
            for (Matrix4x4f& m : bones)
            {
                for (float& f : m.m_Data)
                    f = value(random);
                // Matrices are stored by column, so elements 3, 7, 11 and 15 form the bottom row.
                // Keeping it at 0, 0, 0, 1 makes each bone affine, which lets PlainSkin leave out
                // the fourth output row.
                m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
                m.m_Data[15] = 1.0f;
            }
        }

        // The result points into this Skin's vectors, so the Skin must outlive it and the vectors
        // must not be resized meanwhile. boneCount may not exceed kBones, since that many matrices
        // are copied out of bones.
        SkinMeshInfo Info(int bonesPerVertex, int boneCount, void* out) const
        {
            SkinMeshInfo info;
            info.bonesPerVertex = bonesPerVertex;
            // The three arrays have different element types, so the casts give the conditional one
            // common type. Any count other than 1 or 2 selects the four-bone array.
            info.compactSkin = bonesPerVertex == 1 ? static_cast<const void*>(one.data())
                               : bonesPerVertex == 2 ? static_cast<const void*>(two.data())
                                                     : static_cast<const void*>(four.data());
            info.boneCount = boneCount;
            info.inVertices = source.data();
            info.outVertices = out;
            info.inStride = info.outStride = kStride;
            info.skinNormals = info.skinTangents = true;
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.vertexCount = int(source.size() / 10);
            if (boneCount > 0)
            {
                info.AllocateBoneMatrices(boneCount);
                std::memcpy(info.cachedPose, bones.data(), sizeof(Matrix4x4f) * size_t(boneCount));
            }
            return info;
        }
    };

    Skin& Shared()
    {
        // Built on the first call, before the caller's timed loop starts. The benchmarks sharing
        // it overwrite destination but leave source alone, so their order does not matter.
        static Skin skin(kVertices);
        return skin;
    }

    void BM_SkinMesh(benchmark::State& state)
    {
        Skin& skin = Shared();
        // Prepared once outside the loop, so allocating and copying the bone matrices is not
        // timed.
        SkinMeshInfo info = skin.Info(int(state.range(0)), kBones, skin.destination.data());
        for (auto _ : state)
        {
            SkinMesh(info);
            benchmark::DoNotOptimize(skin.destination.data());
            benchmark::ClobberMemory();
        }
        info.Release();
    }
    BENCHMARK(BM_SkinMesh)->Arg(1)->Arg(2)->Arg(4);

    // The floor: the blend and the three transforms written out plainly.
    template<int kCount>
    void PlainSkin(const Skin& skin, float* out)
    {
        const float* in = skin.source.data();
        // Treats the matrices as one flat float array, in which bone b starts at 16 * b.
        const float* bones = skin.bones[0].m_Data;
        for (int v = 0; v < kVertices; ++v, in += 10, out += 10)
        {
            float m[16];
            // kCount is a template constant, so this choice and the inner loop's length are known
            // at compile time. A single bone needs no blend, and its matrix is copied whole.
            if (kCount == 1)
                std::memcpy(m, bones + 16 * skin.one[size_t(v)], sizeof(m));
            else
            {
                const int* index = kCount == 2 ? skin.two[size_t(v)].boneIndex : skin.four[size_t(v)].boneIndex;
                const float* weight = kCount == 2 ? skin.two[size_t(v)].weight : skin.four[size_t(v)].weight;
                for (int e = 0; e < 16; ++e)
                {
                    // Blends one matrix element across the bones. For bones 2 and 5, element 12 is
                    // read at 44 and 92; values 4 and 8 with weights 0.25 and 0.75 give 7.
                    float sum = 0;
                    for (int k = 0; k < kCount; ++k)
                        sum += bones[16 * index[k] + e] * weight[k];
                    m[e] = sum;
                }
            }
            // Only the position adds the translation in elements 12 to 14; normal and tangent are
            // directions and take just the 3x3 part, without renormalizing.
            for (int r = 0; r < 3; ++r)
            {
                out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
                out[3 + r] = m[r] * in[3] + m[4 + r] * in[4] + m[8 + r] * in[5];
                out[6 + r] = m[r] * in[6] + m[4 + r] * in[7] + m[8 + r] * in[8];
            }
            // The tangent's fourth component is not part of the direction, so it passes through
            // unchanged.
            out[9] = in[9];
        }
    }

    void BM_PlainLoop(benchmark::State& state)
    {
        Skin& skin = Shared();
        for (auto _ : state)
        {
            switch (state.range(0))
            {
            case 1: PlainSkin<1>(skin, skin.destination.data()); break;
            case 2: PlainSkin<2>(skin, skin.destination.data()); break;
            default: PlainSkin<4>(skin, skin.destination.data()); break;
            }
            benchmark::DoNotOptimize(skin.destination.data());
            benchmark::ClobberMemory();
        }
    }
    BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(2)->Arg(4);

    void BM_SkinMeshNoBones(benchmark::State& state)
    {
        Skin& skin = Shared();
        // With no bones, Info allocates no matrices, so there is nothing to release afterwards.
        SkinMeshInfo info = skin.Info(4, 0, skin.destination.data());
        for (auto _ : state)
        {
            SkinMesh(info);
            benchmark::ClobberMemory();
        }
    }
    BENCHMARK(BM_SkinMeshNoBones);

    void BM_Memcpy(benchmark::State& state)
    {
        Skin& skin = Shared();
        for (auto _ : state)
        {
            std::memcpy(skin.destination.data(), skin.source.data(), skin.source.size() * sizeof(float));
            benchmark::ClobberMemory();
        }
    }
    BENCHMARK(BM_Memcpy);

    // 100 meshes of 2,000 vertices, four bones, in one group: range 1 with every worker,
    // 0 on the calling thread alone.
    void BM_SkinningGroup(benchmark::State& state)
    {
        // The library may call this function several times per argument while it settles the
        // iteration count; the static keeps the meshes from being rebuilt.
        static std::vector<std::unique_ptr<Skin>> meshes;
        if (meshes.empty())
            for (int m = 0; m < 100; ++m)
                meshes.emplace_back(new Skin(2000));
        DestroyJobScheduler();
        if (state.range(0) == 1)
            CreateJobScheduler();
        else
            CreateJobScheduler(1);
        std::unique_ptr<GfxDevice> device(CreateNullGfxDevice());
        for (auto _ : state)
        {
            device->BeginSkinning(100);
            // Info runs inside the timed loop, so every mesh's matrix allocation and pose copy
            // counts in both variants.
            for (auto& mesh : meshes)
                device->SkinMesh(mesh->Info(4, kBones, mesh->destination.data()), nullptr);
            device->EndSkinning();
        }
        // Read while the scheduler still exists, just before it is destroyed.
        state.counters["workers"] = double(GetJobScheduler().GetThreadCount());
        DestroyJobScheduler();
    }
    // Wall time is measured because the calling thread's CPU time would miss work done on the
    // workers. It also appends "/real_time" to the names, which the table in main must match.
    BENCHMARK(BM_SkinningGroup)->Arg(0)->Arg(1)->UseRealTime();
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("processors: %u\n", std::thread::hardware_concurrency());
    RatioReporter reporter({
        {"SkinMesh 1 bone against the plain loop", "BM_SkinMesh/1", "BM_PlainLoop/1", 1.2, 1.0},
        {"SkinMesh 2 bones against the plain loop", "BM_SkinMesh/2", "BM_PlainLoop/2", 1.2, 1.0},
        {"SkinMesh 4 bones against the plain loop", "BM_SkinMesh/4", "BM_PlainLoop/4", 1.2, 1.0},
        {"SkinMesh 0 bones against memcpy", "BM_SkinMeshNoBones", "BM_Memcpy", 1.2, 1.0},
        {"skinning group, all workers against one thread", "BM_SkinningGroup/1/real_time", "BM_SkinningGroup/0/real_time", 0.0, 1.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
