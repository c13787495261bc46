// A 512 x 512 base map blended from four 512 x 512 splats and a 512 x 512 alpha map against a
// plain loop doing the same 16.16 blend on the same buffers; and 1,000,000 height queries
// through the terrain manager against a plain loop interpolating the same samples. The engine's
// side does more than its floor: it also sets up the samplers, reads the alpha texture and
// builds the base map's mip levels; the manager's side makes a virtual call per query.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/ITerrainManager.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
    // Times two pairs of benchmarks over one shared scene: a terrain of 513 x 513 heights with
    // four splat textures and an alpha texture. The scene is built on the first call of
    // TheScene(), and each benchmark takes its reference before its timed loop, so the set-up
    // stays out of the figures. Plain copies of the splat texels and alpha weights sit beside the
    // engine's textures, which lets the plain loops read the same values without engine calls.
    // main passes the names of each pair to a RatioReporter, so a function and its string there
    // must be renamed together.
    const int kSide = 512;
    const int kSplats = 4;
    const int kQueries = 1000000;

    struct Scene
    {
        TerrainData* terrain = nullptr;
        std::vector<std::vector<ColorRGBA32> > splats;
        std::vector<UInt8> weights;   // interleaved, kSplats per texel
        std::vector<float> queryX, queryZ;

        // The engine is started before the first object is created, and the same local texel
        // arrays feed both the textures and the plain copies, so the two sides cannot drift apart.
        Scene()
        {
            StartBenchmarkEngine([] {}, [] { Object::RunClassInitializers(); });
            terrain = static_cast<TerrainData*>(Object::CreateObjectOfClass(ClassID_TerrainData, 0, kMemBaseObject, kCreateObjectDefault));
            Heightmap& map = terrain->GetHeightmap();
            // 513 samples a side make 512 cells of one unit each, so the terrain is 512 units wide
            // and deep, which the splat tile size and the query range below rely on.
            map.m_Width = map.m_Height = 513;
            map.m_Scale = Vector3f(1, 100, 1);
            map.m_Heights.resize(size_t(513) * 513);
            // The remainder keeps each height within 0 to 32766, which fits SInt16 and matches the
            // 32766 that PlainHeights divides by. Sample 1 is 7919 and sample 5 is 39595 - 32767 =
            // 6828, so neighbours differ sharply.
            for (size_t i = 0; i < map.m_Heights.size(); ++i)
                map.m_Heights[i] = SInt16((i * 7919) % 32767);
            SplatDatabase& db = terrain->GetSplatDatabase();
            db.m_BaseMapResolution = kSide;
            db.m_AlphamapResolution = kSide;
            std::vector<ColorRGBA32> alpha(size_t(kSide) * kSide);
            for (size_t i = 0; i < alpha.size(); ++i)
                alpha[i] = ColorRGBA32(UInt8(i), UInt8(i >> 3), UInt8(i >> 6), UInt8(255 - UInt8(i)));
            for (int s = 0; s < kSplats; ++s)
            {
                std::vector<ColorRGBA32> texels(size_t(kSide) * kSide);
                for (size_t i = 0; i < texels.size(); ++i)
                    texels[i] = ColorRGBA32(UInt8(i * (s + 1)), UInt8(i >> (s + 1)), UInt8(s * 60), 255);
                splats.push_back(texels);
                SplatPrototype splat;
                splat.texture = MakeTexture(texels);
                // One tile spans the whole 512-unit terrain, so a 512-texel splat advances one
                // texel per base map texel. PlainBlend's step of 65536 stands for exactly that;
                // another tile size needs another step.
                splat.tileSize = Vector2f(512, 512);
                db.GetSplatPrototypes().push_back(splat);
            }
            db.GetAlphaTextures().push_back(MakeTexture(alpha));
            weights.resize(alpha.size() * kSplats);
            for (size_t p = 0; p < alpha.size(); ++p)
            {
                // Splat 0 takes its weight from red, 1 from green, 2 from blue and 3 from alpha.
                // The literal 4 has to equal kSplats, which sizes this array and strides through
                // it in PlainBlend.
                weights[p * 4 + 0] = alpha[p].r;
                weights[p * 4 + 1] = alpha[p].g;
                weights[p * 4 + 2] = alpha[p].b;
                weights[p * 4 + 3] = alpha[p].a;
            }
            for (int i = 0; i < kQueries; ++i)
            {
                // Positions run from 0 to 511.99, inside the 512-unit terrain, so the range test
                // in PlainHeights drops none of them. Query 1 is (0.37, 0.91).
                queryX.push_back(float((i * 37) % 51200) / 100.0f);
                queryZ.push_back(float((i * 91) % 51200) / 100.0f);
            }
        }

        static PPtr<Texture2D> MakeTexture(const std::vector<ColorRGBA32>& texels)
        {
            Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
            t->Reset();
            t->InitTexture(kSide, kSide, kTexFormatRGBA32, 0, 1);
            // Four bytes per texel in r, g, b, a order, as kTexFormatRGBA32 holds them. The array
            // must have kSide x kSide entries to fill the level exactly.
            std::memcpy(t->GetRawImageData(), texels.data(), texels.size() * 4);
            return PPtr<Texture2D>(t);
        }
    };

    // The function-local static is built once, by whichever benchmark runs first, and so a
    // filtered run still finds it ready.
    Scene& TheScene()
    {
        static Scene scene;
        return scene;
    }

    void RecalculateBaseMap(benchmark::State& state)
    {
        SplatDatabase& db = TheScene().terrain->GetSplatDatabase();
        for (auto _ : state)
        {
            db.RecalculateBaseMap(false);
            benchmark::DoNotOptimize(db.GetBaseMap()->GetRawImageData());
        }
    }

    // The same blend: one sample per splat per texel from 16.16 coordinates that wrap by mask.
    void PlainBlend(benchmark::State& state)
    {
        Scene& scene = TheScene();
        std::vector<UInt32> out(size_t(kSide) * kSide);
        // Wrapping by mask works only while kSide is a power of two: 512 * 65536 - 1 has its low
        // 25 bits set, 9 for the texel and 16 for the fraction.
        const int64_t mask = int64_t(kSide) * 65536 - 1, step = 65536, alphaStep = 65536;
        for (auto _ : state)
        {
            // Splat coordinates start half a texel in, at 32768, while the alpha ones start at 0.
            // Shifted down by 16, both give the row number; the last splat row is 511.5, and one
            // more step wraps it to 0.5.
            int64_t y = (step / 2) & mask, alphaY = 0;
            UInt32* o = out.data();
            for (int r = 0; r < kSide; ++r)
            {
                int64_t x[kSplats];
                const ColorRGBA32* rows[kSplats];
                for (int s = 0; s < kSplats; ++s)
                {
                    x[s] = (step / 2) & mask;
                    rows[s] = scene.splats[size_t(s)].data() + size_t(y >> 16) * kSide;
                }
                int64_t alphaX = 0;
                for (int c = 0; c < kSide; ++c)
                {
                    const UInt8* w = scene.weights.data() + (size_t(alphaY >> 16) * kSide + size_t(alphaX >> 16)) * kSplats;
                    UInt32 sum = 0;
                    for (int s = 0; s < kSplats; ++s)
                    {
                        const ColorRGBA32& t = rows[s][x[s] >> 16];
                        x[s] = (x[s] + step) & mask;
                        // Each product is cut to 8 bits before it is shifted into its channel:
                        // weight 255 on a value of 255 gives 65025 >> 8 = 254. The top byte of the
                        // sum receives no term of its own.
                        sum += ((w[s] * t.r) >> 8) | (((w[s] * t.g) >> 8) << 8) | (((w[s] * t.b) >> 8) << 16);
                    }
                    *o++ = sum;
                    alphaX += alphaStep;
                }
                y = (y + step) & mask;
                alphaY += alphaStep;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }

    // With the origin at zero, the query positions are already relative to the terrain. A height
    // joins the total only when the manager reports success, since h otherwise may hold the
    // previous answer.
    void HeightsThroughTheManager(benchmark::State& state)
    {
        Scene& scene = TheScene();
        ITerrainManager* manager = GetTerrainManager();
        const Vector3f origin(0, 0, 0);
        for (auto _ : state)
        {
            float total = 0, h = 0;
            for (int i = 0; i < kQueries; ++i)
                if (manager->GetInterpolatedHeight(scene.terrain, origin, Vector3f(scene.queryX[size_t(i)], 0, scene.queryZ[size_t(i)]), h))
                    total += h;
            benchmark::DoNotOptimize(total);
        }
    }

    // The cell's triangle, straight on the samples.
    void PlainHeights(benchmark::State& state)
    {
        Scene& scene = TheScene();
        const Heightmap& map = scene.terrain->GetHeightmap();
        const SInt16* heights = map.m_Heights.data();
        const int w = map.m_Width, hgt = map.m_Height;
        const float scale = map.m_Scale.y / 32766.0f, sizeX = map.m_Scale.x * float(w - 1), sizeZ = map.m_Scale.z * float(hgt - 1);
        // Samples are stored column by column: z runs within a column and x picks it. Clamping
        // matters at the far edge, where u = 1 gives ix = 512 and the neighbour 513 would lie past
        // the last sample.
        auto H = [&](int x, int z) {
            x = x < 0 ? 0 : (x > w - 1 ? w - 1 : x);
            z = z < 0 ? 0 : (z > hgt - 1 ? hgt - 1 : z);
            return float(heights[size_t(x) * size_t(hgt) + size_t(z)]) * scale;
        };
        for (auto _ : state)
        {
            float total = 0;
            for (int i = 0; i < kQueries; ++i)
            {
                const float u = scene.queryX[size_t(i)] / sizeX, v = scene.queryZ[size_t(i)] / sizeZ;
                // Written as a negated range test so that a NaN, which fails every comparison, is
                // skipped as well.
                if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1))
                    continue;
                const float fx = u * float(w - 1), fz = v * float(hgt - 1);
                const int ix = int(fx), iz = int(fz);
                const float dx = fx - float(ix), dz = fz - float(iz);
                const float h00 = H(ix, iz), h11 = H(ix + 1, iz + 1);
                // The cell is split along the diagonal from (0, 0) to (1, 1), and on it both
                // formulas agree. Query 1 has dx = 0.37 and dz = 0.91, so the second applies: with
                // raw samples 0, 7919 and 7258 it gives 0.91 * 7919 + 0.37 * (7258 - 7919), about
                // 6962, or 21.2 units high.
                total += dx > dz ? h00 + dx * (H(ix + 1, iz) - h00) + dz * (h11 - H(ix + 1, iz))
                                 : h00 + dz * (H(ix, iz + 1) - h00) + dx * (h11 - H(ix, iz + 1));
            }
            benchmark::DoNotOptimize(total);
        }
    }
}

BENCHMARK(RecalculateBaseMap)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(HeightsThroughTheManager)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainHeights)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own flags out of argv, so whatever is left is a
    // mistake, and the run stops before the scene is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Base map 512 of four splats / plain blend", "RecalculateBaseMap", "PlainBlend", 1.2, 1.0},
                            {"1,000,000 heights through the manager / plain loop", "HeightsThroughTheManager", "PlainHeights", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
