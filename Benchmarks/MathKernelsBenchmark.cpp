// The matrix product and the point transforms against glm doing the same work on the same
// data. Each benchmark runs over an array large enough to defeat constant folding but small
// enough to stay in cache, so the figures compare arithmetic rather than memory bandwidth.
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/SkinningKernels.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <random>
#include <vector>

namespace
{
// Runs the matrix and vertex kernels and their glm counterparts over arrays filled from fixed
// seeds. A kernel benchmark and its glm twin use the same seeds, 1 and 2 for the factors, 3 for
// the base, 4 for the transform and 5 for the vertices, so both work on the same floats. Each
// timed iteration processes a whole array and then clobbers memory to keep the stores. Items
// processed count matrices or vertices, which makes the rates comparable between benchmarks of the
// same work.
const int kMatrixCount = 256;
const int kVertexCount = 4096;

// Draws from [-2, 2) with a generator seeded afresh on each call, so equal count and seed give
// equal data. The benchmarks depend on this to compare kernels on the same input.
std::vector<float> RandomFloats(size_t count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    std::vector<float> v(count);
    for (float& f : v)
        f = d(rng);
    return v;
}

// Cuts the flat sequence of RandomFloats into runs of 16, so matrix i holds floats 16i to 16i +
// 15, the same ones a kernel reads at &a[16 * i]. Matrix 2, for example, takes floats 32 to 47.
std::vector<glm::mat4> RandomGlmMatrices(int count, unsigned seed)
{
    const std::vector<float> f = RandomFloats(16 * size_t(count), seed);
    std::vector<glm::mat4> m(count);
    for (int i = 0; i < count; ++i)
        m[i] = glm::make_mat4(&f[16 * size_t(i)]);
    return m;
}

// Vector i takes floats 3i to 3i + 2, which matches the tightly packed positions given to the
// vertex kernels for the same seed.
std::vector<glm::vec3> RandomGlmVectors(int count, unsigned seed)
{
    const std::vector<float> f = RandomFloats(3 * size_t(count), seed);
    std::vector<glm::vec3> v(count);
    for (int i = 0; i < count; ++i)
        v[i] = glm::make_vec3(&f[3 * size_t(i)]);
    return v;
}

// ---- 4x4 product ------------------------------------------------------------------------

void BM_MultiplyMatrix4x4Kernel(benchmark::State& state)
{
    const std::vector<float> a = RandomFloats(16 * kMatrixCount, 1), b = RandomFloats(16 * kMatrixCount, 2);
    std::vector<float> out(16 * kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            MultiplyMatrix4x4Kernel(&a[16 * i], &b[16 * i], &out[16 * i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatrix4x4Kernel);

void BM_MultiplyMatrix4x4KernelScalar(benchmark::State& state)
{
    // Same seeds and loop as the benchmark above, so the difference between the two figures comes
    // from the kernel alone.
    const std::vector<float> a = RandomFloats(16 * kMatrixCount, 1), b = RandomFloats(16 * kMatrixCount, 2);
    std::vector<float> out(16 * kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            MultiplyMatrix4x4KernelScalar(&a[16 * i], &b[16 * i], &out[16 * i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatrix4x4KernelScalar);

void BM_GlmMat4Multiply(benchmark::State& state)
{
    const std::vector<glm::mat4> a = RandomGlmMatrices(kMatrixCount, 1), b = RandomGlmMatrices(kMatrixCount, 2);
    std::vector<glm::mat4> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            out[i] = a[i] * b[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_GlmMat4Multiply);

void BM_MultiplyMatrixArrayWithBase4x4Kernel(benchmark::State& state)
{
    const std::vector<float> base = RandomFloats(16, 3);
    const std::vector<float> a = RandomFloats(16 * kMatrixCount, 1), b = RandomFloats(16 * kMatrixCount, 2);
    std::vector<float> out(16 * kMatrixCount);
    for (auto _ : state)
    {
        // One call covers the whole array, so the loop over the 256 pairs is inside the kernel,
        // unlike the single-product benchmarks, which pay for a call per pair.
        MultiplyMatrixArrayWithBase4x4Kernel(base.data(), a.data(), b.data(), out.data(), kMatrixCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatrixArrayWithBase4x4Kernel);

void BM_GlmMat4MultiplyWithBase(benchmark::State& state)
{
    // Copied by value because the vector it comes from is a temporary that is gone after this
    // statement.
    const glm::mat4 base = RandomGlmMatrices(1, 3)[0];
    const std::vector<glm::mat4> a = RandomGlmMatrices(kMatrixCount, 1), b = RandomGlmMatrices(kMatrixCount, 2);
    std::vector<glm::mat4> out(kMatrixCount);
    for (auto _ : state)
    {
        // Each item costs two products, a times b and then base times the result, so an iteration
        // does 512 products but reports 256 items. Compare this rate with the base kernel's, not
        // with the single product's.
        for (int i = 0; i < kMatrixCount; ++i)
            out[i] = base * (a[i] * b[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_GlmMat4MultiplyWithBase);

// ---- point transforms ---------------------------------------------------------------------

template<TransformVerticesKernel kKernel, int kFloatsPerVertex>
void BM_TransformVertices(benchmark::State& state)
{
    const std::vector<float> m = RandomFloats(16, 4);
    // kFloatsPerVertex sizes both buffers and the stride, so it has to agree with what the chosen
    // kernel reads and writes per vertex; too small a value would let the kernel run past the end.
    const std::vector<float> src = RandomFloats(size_t(kFloatsPerVertex) * kVertexCount, 5);
    std::vector<float> out(static_cast<size_t>(kFloatsPerVertex) * kVertexCount);
    const std::uint8_t* begin = reinterpret_cast<const std::uint8_t*>(src.data());
    // In bytes, at 4 per float: 12 for a position alone, 24 for a position with a normal.
    const int stride = kFloatsPerVertex * 4;
    for (auto _ : state)
    {
        // The second pointer is one past the last vertex: with a stride of 12 it lies 12 * 4096 =
        // 49152 bytes after begin.
        kKernel(begin, begin + size_t(stride) * kVertexCount, nullptr, m.data(),
                reinterpret_cast<std::uint8_t*>(out.data()), stride, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
// The explicit names replace the generated ones, which would carry the template arguments.
BENCHMARK_TEMPLATE(BM_TransformVertices, &TransformVerticesPos<0>, 3)->Name("BM_TransformVerticesPos");
BENCHMARK_TEMPLATE(BM_TransformVertices, &TransformVerticesPosScalar<0>, 3)->Name("BM_TransformVerticesPosScalar");
BENCHMARK_TEMPLATE(BM_TransformVertices, &TransformVerticesPosNormal<0>, 6)->Name("BM_TransformVerticesPosNormal");
BENCHMARK_TEMPLATE(BM_TransformVertices, &TransformVerticesPosNormalScalar<0>, 6)->Name("BM_TransformVerticesPosNormalScalar");

void BM_GlmTransformPoints(benchmark::State& state)
{
    const glm::mat4 m = RandomGlmMatrices(1, 4)[0];
    const std::vector<glm::vec3> src = RandomGlmVectors(kVertexCount, 5);
    std::vector<glm::vec3> out(kVertexCount);
    for (auto _ : state)
    {
        // A w of 1 lets the translation take part; the conversion back to vec3 drops w without
        // dividing by it.
        for (int i = 0; i < kVertexCount; ++i)
            out[i] = glm::vec3(m * glm::vec4(src[i], 1.0f));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_GlmTransformPoints);

// Keeps position and normal side by side, as the six-float vertices of the kernels do, so both
// versions walk memory in the same pattern.
struct GlmPosNormal
{
    glm::vec3 position, normal;
};

void BM_GlmTransformPointsAndNormals(benchmark::State& state)
{
    const glm::mat4 m = RandomGlmMatrices(1, 4)[0];
    // The upper-left 3x3 part turns normals without translating them. It is taken once, outside
    // the timed loop, and the results are not normalised again.
    const glm::mat3 m3(m);
    const std::vector<glm::vec3> v = RandomGlmVectors(2 * kVertexCount, 5);
    std::vector<GlmPosNormal> src(kVertexCount), out(kVertexCount);
    // Pairs up consecutive vectors: vertex 1 gets v[2] and v[3], floats 6 to 11 of the sequence,
    // just where a six-float stride puts them.
    for (int i = 0; i < kVertexCount; ++i)
        src[i] = { v[2 * size_t(i)], v[2 * size_t(i) + 1] };
    for (auto _ : state)
    {
        for (int i = 0; i < kVertexCount; ++i)
        {
            out[i].position = glm::vec3(m * glm::vec4(src[i].position, 1.0f));
            out[i].normal = m3 * src[i].normal;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_GlmTransformPointsAndNormals);
} // namespace

BENCHMARK_MAIN();
