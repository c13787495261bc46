// Light-probe interpolation of 1,000 renderers that move every frame, each walking from the
// cell it ended in last frame, against the floor: a plain loop over copies of the same cells
// computing the same weights (inner and outer cells, the cubic in double precision) and the
// same 27-float sums. Each renderer's 27 sums are stored in its own slot of one array, in both
// loops, so that neither can drop the sums nobody reads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Camera/LightProbes.h"
#include "Tools/DataBuilder/LightProbeCells.h"

namespace
{
    const int kRenderers = 1000;

    // Both benchmarks read the same probes and paths and write to the same out array; only the
    // engine's benchmark uses cells.
    struct Scene
    {
        LightProbes probes{kMemRenderer};
        std::vector<Vector3f> base;
        // The cell each renderer ended in, or -1 before its first search.
        std::vector<int> cells;
        std::vector<float> out;  // 27 coefficients per renderer
        Scene()
        {
            const Vector3f at[4] = {{-3, 0, -3}, {-3, 0, 3}, {3, -3, 0}, {3, 3, 0}};
            LightProbeCoefficients light[4];
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 27; ++k)
                    light[i].sh[k] = float(i * 27 + k) * 0.01f;
            BuildTetrahedronProbes(at, light, probes);
            // A third of them outside the hull, walking through the outer cells.
            for (int i = 0; i < kRenderers; ++i)
            {
                // The faces of this tetrahedron lie about 1.34 from the origin. A renderer at 1.2
                // therefore starts inside, and the drift that At adds, up to 0.42 long, can carry
                // it across a face.
                const float r = (i % 3 == 0) ? 4.0f : 1.2f;
                const float a = float(i) * 0.618f, b = float(i) * 0.377f;
                base.push_back(Vector3f(r * std::cos(a) * std::cos(b), r * std::sin(b), r * std::sin(a) * std::cos(b)));
            }
            cells.assign(kRenderers, -1);
            out.assign(size_t(kRenderers) * 27, 0.0f);
        }
        // The position depends only on i and t and does not build up from frame to frame, so both
        // benchmarks, which start t at 0 and add 0.016, see the same paths.
        Vector3f At(int i, float t) const
        {
            return base[size_t(i)] + Vector3f(std::sin(t + float(i)), std::cos(t * 0.7f + float(i)), 0.0f) * 0.3f;
        }
    };

    Scene& GetScene()
    {
        // Built on the first call, which both benchmarks make ahead of their timed loops.
        static Scene scene;
        return scene;
    }

    void BM_InterpolateProbes(benchmark::State& state)
    {
        Scene& s = GetScene();
        float t = 0.0f;
        for (auto _ : state)
        {
            t += 0.016f;
            for (int i = 0; i < kRenderers; ++i)
            {
                Vector4f w;
                LightProbes::InterpolateProbes(s.probes, s.At(i, t), nullptr, &s.out[size_t(i) * 27], s.cells[size_t(i)], w);
            }
            // Together these two calls make the compiler treat the whole array as read here, so
            // the stores of each frame have to be carried out.
            benchmark::DoNotOptimize(s.out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kRenderers);
    }
    BENCHMARK(BM_InterpolateProbes);

    // The floor: the same arithmetic over plain copies of the arrays.
    struct Plain
    {
        // Both are indexed by a cell's probe indices; the normals are needed only for outer cells.
        std::vector<Vector3f> positions, normals;
        std::vector<LightProbeCoefficients> light;
        std::vector<LightProbeCell> cells;
    };

    // Fills w so that four non-negative values mean x belongs to cell c, and a negative one tells
    // the caller which neighbour to try next.
    void Weights(const Plain& p, const LightProbeCell& c, const Vector3f& x, float w[4])
    {
        const float* m = c.matrix;
        // A fourth index of zero or more marks an inner cell, a tetrahedron; a negative one marks
        // an outer cell standing on a hull triangle.
        if (c.indices[3] >= 0)
        {
            // The matrix is stored by columns and turns the offset from the fourth probe into the
            // first three weights. The fourth takes the rest, so they sum to 1: at the fourth
            // probe itself d is zero and w is 0, 0, 0, 1.
            const Vector3f d = x - p.positions[size_t(c.indices[3])];
            w[0] = m[0] * d.x + m[3] * d.y + m[6] * d.z;
            w[1] = m[1] * d.x + m[4] * d.y + m[7] * d.z;
            w[2] = m[2] * d.x + m[5] * d.y + m[8] * d.z;
            w[3] = 1.0f - w[0] - w[1] - w[2];
            return;
        }
        const Vector3f &a = p.positions[size_t(c.indices[0])], &b = p.positions[size_t(c.indices[1])],
                       &cc = p.positions[size_t(c.indices[2])];
        // On the inner side of the hull triangle there is nothing to solve. With w[3] the only
        // negative weight, the caller steps through neighbors[3].
        if (Dot(x - a, Cross(cc - a, b - a)) < 0.0f)
        {
            w[0] = w[1] = w[2] = 0.0f, w[3] = -1.0f;
            return;
        }
        // These are the coefficients of t^3 + c0 t^2 + c1 t + c2 = 0, whose root is how far the
        // triangle's corners must move along their normals for its plane to pass through x.
        const double c0 = m[0] * x.x + m[3] * x.y + m[6] * x.z + m[9];
        const double c1 = m[1] * x.x + m[4] * x.y + m[7] * x.z + m[10];
        const double c2 = m[2] * x.x + m[5] * x.y + m[8] * x.z + m[11];
        const double pp = c0 / 3.0, q = c1 / 3.0 - pp * pp, h = pp * pp * pp - pp * c1 / 2.0 + c2 / 2.0;
        const double d = q * q * q + h * h;
        double t;
        // A negative d means three real roots, and the cosine form gives the largest. It also
        // implies q < 0, so the square root is real and k is above zero. For c0 = 0, c1 = -3, c2 =
        // 0: q = -1, h = 0, k = 1 and t = 2 cos(30 degrees), about 1.732.
        if (d < 0.0)
        {
            const double r = std::sqrt(-q * q * q), k = std::pow(r, 1.0 / 3.0);
            t = (k - q / k) * std::cos(std::acos(-h / r) / 3.0) - pp;
        }
        else
        {
            double s = std::sqrt(d) - h;
            // std::pow gives NaN for a negative base with a fractional exponent, so the sign is
            // taken out first. For c0 = c1 = 0 and c2 = -8: h = -4, d = 16, s goes from 8 to 2,
            // and t = 2.
            s = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
            t = s - q / s - pp;
        }
        const float tf = float(t);
        const Vector3f q0 = a + p.normals[size_t(c.indices[0])] * tf, q1 = b + p.normals[size_t(c.indices[1])] * tf,
                       q2 = cc + p.normals[size_t(c.indices[2])] * tf;
        const Vector3f n = Cross(q1 - q0, q2 - q0);
        const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
        // The axis on which the normal is largest is dropped, which keeps the projected triangle
        // from collapsing to a line. A normal along z leaves x and y.
        auto u = [&](const Vector3f& v) { return nx >= ny && nx >= nz ? v.y : v.x; };
        auto v = [&](const Vector3f& v) { return nx >= ny && nx >= nz ? v.z : (ny >= nz ? v.z : v.y); };
        auto area = [&](const Vector3f& e, const Vector3f& f, const Vector3f& g) {
            return (u(f) - u(e)) * (v(g) - v(e)) - (u(g) - u(e)) * (v(f) - v(e));
        };
        // These are doubled signed areas; the factor and the sign cancel in the quotients, so a
        // point beyond an edge gets a negative weight whichever way the triangle winds.
        const float all = area(q0, q1, q2);
        w[0] = area(x, q1, q2) / all;
        w[1] = area(q0, x, q2) / all;
        w[2] = 1.0f - w[0] - w[1];
        w[3] = 0.0f;
    }

    void BM_PlainLoopFloor(benchmark::State& state)
    {
        Scene& s = GetScene();
        Plain p;
        p.positions.assign(s.probes.GetPositions().begin(), s.probes.GetPositions().end());
        p.normals.assign(s.probes.GetHullNormals().begin(), s.probes.GetHullNormals().end());
        p.light.assign(s.probes.GetCoefficients().begin(), s.probes.GetCoefficients().end());
        p.cells.assign(s.probes.GetCells().begin(), s.probes.GetCells().end());
        // Starts afresh at each call of this function, unlike the scene's cells, which live on
        // between calls.
        std::vector<int> hints(kRenderers, -1);
        const int count = int(p.cells.size());
        float t = 0.0f;
        for (auto _ : state)
        {
            t += 0.016f;
            for (int i = 0; i < kRenderers; ++i)
            {
                const Vector3f x = s.At(i, t);
                int cell = hints[size_t(i)] < 0 ? 0 : hints[size_t(i)];
                float w[4];
                // The cell count caps the walk, so a point that rounding sends back and forth
                // across a face cannot keep it going for ever.
                for (int step = 0; step < count; ++step)
                {
                    Weights(p, p.cells[size_t(cell)], x, w);
                    if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && w[3] >= 0)
                        break;
                    // Picks the smallest weight; on a tie the later index wins, so 0.5, -0.2, 0.9,
                    // -0.2 gives face 3.
                    const int face = w[0] < w[1] && w[0] < w[2] && w[0] < w[3] ? 0
                                     : w[1] < w[2] && w[1] < w[3]              ? 1
                                     : w[2] < w[3]                             ? 2
                                                                               : 3;
                    cell = p.cells[size_t(cell)].neighbors[face];
                }
                hints[size_t(i)] = cell;
                // Each sum written once, over three or four probes, in a local array.
                float sh[27];
                const LightProbeCell& c = p.cells[size_t(cell)];
                const float* l0 = p.light[size_t(c.indices[0])].sh;
                const float* l1 = p.light[size_t(c.indices[1])].sh;
                const float* l2 = p.light[size_t(c.indices[2])].sh;
                // An outer cell has no fourth probe, so its negative index must not reach the
                // light array.
                if (c.indices[3] < 0)
                    for (int j = 0; j < 27; ++j)
                        sh[j] = w[0] * l0[j] + w[1] * l1[j] + w[2] * l2[j];
                else
                {
                    const float* l3 = p.light[size_t(c.indices[3])].sh;
                    for (int j = 0; j < 27; ++j)
                        sh[j] = w[0] * l0[j] + w[1] * l1[j] + w[2] * l2[j] + w[3] * l3[j];
                }
                std::memcpy(&s.out[size_t(i) * 27], sh, sizeof(sh));
            }
            benchmark::DoNotOptimize(s.out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kRenderers);
    }
    BENCHMARK(BM_PlainLoopFloor);
}

BENCHMARK_MAIN();
