// Per-object costs of the math values: inverses, TRS, bounds transforms and culling tests.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <benchmark/benchmark.h>

namespace
{
// Times single calls of the math functions on small fixed inputs, one call per iteration. The two
// inversions and the bounds transform share the matrix built here, so their figures refer to the
// same translation, rotation and scale. Rotations, boxes and planes are made before the timed
// loop, and results pass through DoNotOptimize so that the compiler cannot drop the work.
Matrix4x4f SampleTRS()
{
    Matrix4x4f m;
    // The scale factors multiply to 2 * 1 * 0.5 = 1 and the rotation axis is normalised, so the
    // determinant is 1 and both inversions have an inverse to find.
    m.SetTRS(Vector3f(1, -2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7f), Vector3f(2, 1, 0.5f));
    return m;
}

void BM_InvertFull(benchmark::State& state)
{
    Matrix4x4f m = SampleTRS(), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Matrix4x4f::InvertFull(m, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvertFull);

void BM_InvertAffine(benchmark::State& state)
{
    Matrix4x4f m = SampleTRS(), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Matrix4x4f::InvertAffine(m, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvertAffine);

void BM_SetTRS(benchmark::State& state)
{
    // Made outside the loop, so the figure leaves out the cost of turning axis and angle into a
    // quaternion.
    const Quaternionf q = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7f);
    Matrix4x4f m;
    for (auto _ : state)
    {
        m.SetTRS(Vector3f(1, -2, 3), q, Vector3f(2, 1, 0.5f));
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_SetTRS);

void BM_TransformAABB(benchmark::State& state)
{
    const Matrix4x4f m = SampleTRS();
    AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    for (auto _ : state)
    {
        AABB r = TransformAABB(box, m);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TransformAABB);

void BM_IntersectAABBFrustumFull(benchmark::State& state)
{
    Plane planes[6] = { Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                        Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10) };
    AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    for (auto _ : state)
        benchmark::DoNotOptimize(IntersectAABBFrustumFull(box, planes));
}
BENCHMARK(BM_IntersectAABBFrustumFull);

void BM_QuaternionSlerp(benchmark::State& state)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.3f);
    const Quaternionf b = AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 2.0f);
    float t = 0.25f;
    for (auto _ : state)
    {
        // Makes the compiler treat t as changed on each pass; otherwise it could compute the slerp
        // once and reuse it.
        benchmark::DoNotOptimize(t);
        Quaternionf q = QuaternionSlerp(a, b, t);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_QuaternionSlerp);
}

BENCHMARK_MAIN();
