#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/LightProbes.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    struct D3
    {
        double x, y, z;
    };
    D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    D3 Unit(D3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }
    D3 ToD(const Vector3f& v) { return {v.x, v.y, v.z}; }
    Vector3f ToF(D3 v) { return Vector3f(float(v.x), float(v.y), float(v.z)); }

    // The real roots of a polynomial (highest power first) in [-bound, bound], by sign changes
    // on a fine grid refined by bisection.
    std::vector<double> RealRoots(const std::vector<double>& c, double bound)
    {
        auto f = [&](double t) {
            double v = 0.0;
            for (double k : c)
                v = v * t + k;
            return v;
        };
        std::vector<double> roots;
        const int steps = 200000;
        double a = -bound, fa = f(a);
        for (int i = 1; i <= steps; ++i)
        {
            const double b = -bound + 2.0 * bound * i / steps, fb = f(b);
            if (fa == 0.0)
                roots.push_back(a);
            else if ((fa < 0.0) != (fb < 0.0) && fb != 0.0)
            {
                double lo = a, hi = b, flo = fa;
                for (int k = 0; k < 200; ++k)
                {
                    const double mid = 0.5 * (lo + hi), fm = f(mid);
                    if ((fm < 0.0) == (flo < 0.0))
                        lo = mid, flo = fm;
                    else
                        hi = mid;
                }
                roots.push_back(0.5 * (lo + hi));
            }
            a = b, fa = fb;
        }
        return roots;
    }

    // The probes of one tetrahedron (the origin and a point 2 along each axis) as five cells:
    // cell 0 the tetrahedron, cell 1 + i the hull triangle opposite probe i, extruded along
    // hull normals pointing away from the centre. Probe i's light is constant term i + 1 in
    // red, 10 (i + 1) in green and 100 (i + 1) in blue, and its other terms are 0.
    struct Tetrahedron
    {
        D3 p[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
        D3 n[4];
        dynamic_array<Vector3f> positions, normals;
        dynamic_array<LightProbeCoefficients> coefficients;
        dynamic_array<LightProbeCell> cells;
        // The hull triangles, ordered so that (C - A) x (B - A) points out.
        int faces[4][3];

        Tetrahedron()
        {
            const D3 centre = {0.5, 0.5, 0.5};
            for (int i = 0; i < 4; ++i)
            {
                n[i] = Unit(p[i] - centre);
                positions.push_back(ToF(p[i]));
                normals.push_back(ToF(n[i]));
                LightProbeCoefficients c;
                std::memset(c.sh, 0, sizeof(c.sh));
                c.sh[0] = float(i + 1);
                c.sh[1] = float(10 * (i + 1));
                c.sh[2] = float(100 * (i + 1));
                coefficients.push_back(c);
            }
            LightProbeCell inner = {};
            for (int i = 0; i < 4; ++i)
                inner.indices[i] = i, inner.neighbors[i] = 1 + i;
            // The inverse of the columns P0 - P3, P1 - P3, P2 - P3, stored by columns.
            const D3 cols[3] = {p[0] - p[3], p[1] - p[3], p[2] - p[3]};
            const D3 r0 = Cross(cols[1], cols[2]), r1 = Cross(cols[2], cols[0]), r2 = Cross(cols[0], cols[1]);
            const double det = Dot(cols[0], r0);
            const D3 rows[3] = {r0 * (1 / det), r1 * (1 / det), r2 * (1 / det)};
            for (int row = 0; row < 3; ++row)
            {
                inner.matrix[row + 0] = float(rows[row].x);
                inner.matrix[row + 3] = float(rows[row].y);
                inner.matrix[row + 6] = float(rows[row].z);
            }
            cells.push_back(inner);
            for (int i = 0; i < 4; ++i)
            {
                int f[3], k = 0;
                for (int j = 0; j < 4; ++j)
                    if (j != i)
                        f[k++] = j;
                const D3 out = p[f[0]] - p[i];
                if (Dot(Cross(p[f[2]] - p[f[0]], p[f[1]] - p[f[0]]), out) < 0)
                    std::swap(f[1], f[2]);
                std::copy(f, f + 3, faces[i]);
                cells.push_back(OuterCell(f));
            }
        }

        // f(t) = (P - A(t)) . ((B(t) - A(t)) x (C(t) - A(t))), with X(t) = X + t nX, is cubic in
        // t with a leading coefficient that does not depend on P; the cell stores its other
        // coefficients over the leading one as linear functions of P.
        LightProbeCell OuterCell(const int f[3]) const
        {
            const D3 a = p[f[0]], e1 = p[f[1]] - a, e2 = p[f[2]] - a;
            const D3 na = n[f[0]], d1 = n[f[1]] - na, d2 = n[f[2]] - na;
            const D3 x0 = Cross(e1, e2), x1 = Cross(e1, d2) + Cross(d1, e2), x2 = Cross(d1, d2);
            const double lead = -Dot(na, x2);
            LightProbeCell cell = {};
            cell.indices[0] = f[0], cell.indices[1] = f[1], cell.indices[2] = f[2], cell.indices[3] = -1;
            for (int j = 0; j < 3; ++j)
                cell.neighbors[j] = 1 + f[j];
            cell.neighbors[3] = 0;
            const D3 linear[3] = {x2, x1, x0};
            const double constant[3] = {-Dot(a, x2) - Dot(na, x1), -Dot(a, x1) - Dot(na, x0), -Dot(a, x0)};
            for (int c = 0; c < 3; ++c)
            {
                cell.matrix[c + 0] = float(linear[c].x / lead);
                cell.matrix[c + 3] = float(linear[c].y / lead);
                cell.matrix[c + 6] = float(linear[c].z / lead);
                cell.matrix[c + 9] = float(constant[c] / lead);
            }
            return cell;
        }

        // The weights of an outside point in the hull triangle opposite probe i, worked out in
        // double precision from the triangle itself: the largest root of f, then the point's
        // barycentric coordinates in the extruded triangle.
        void ExpectedOuterWeights(int i, D3 point, double w[3]) const
        {
            const int* f = faces[i];
            const D3 a = p[f[0]], e1 = p[f[1]] - a, e2 = p[f[2]] - a;
            const D3 na = n[f[0]], d1 = n[f[1]] - na, d2 = n[f[2]] - na;
            const D3 x0 = Cross(e1, e2), x1 = Cross(e1, d2) + Cross(d1, e2), x2 = Cross(d1, d2);
            const D3 q = point - a;
            const std::vector<double> roots =
                RealRoots({-Dot(na, x2), Dot(q, x2) - Dot(na, x1), Dot(q, x1) - Dot(na, x0), Dot(q, x0)}, 50.0);
            ASSERT_FALSE(roots.empty());
            const double t = *std::max_element(roots.begin(), roots.end());
            const D3 q0 = a + na * t, q1 = p[f[1]] + n[f[1]] * t, q2 = p[f[2]] + n[f[2]] * t;
            const D3 normal = Cross(q1 - q0, q2 - q0);
            const double area = Dot(normal, normal);
            w[0] = Dot(Cross(q1 - point, q2 - point), normal) / area;
            w[1] = Dot(Cross(q2 - point, q0 - point), normal) / area;
            w[2] = 1.0 - w[0] - w[1];
        }
    };

    class LightProbesTest : public RendererTest
    {
    protected:
        LightProbes& MakeProbes()
        {
            LightProbes* probes = static_cast<LightProbes*>(
                Object::CreateObjectOfClass(ClassID_LightProbes, 0, kMemRenderer, kCreateObjectDefault));
            m_Assets.push_back(probes->GetInstanceID());
            return *probes;
        }
        LightProbes& MakeTetrahedron(const Tetrahedron& t)
        {
            LightProbes& probes = MakeProbes();
            EXPECT_TRUE(probes.SetData(t.positions, t.coefficients, t.cells, t.normals));
            return probes;
        }
        void TearDown() override
        {
            for (int id : m_Assets)
                if (Object* o = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(o, true);
            m_Assets.clear();
            RendererTest::TearDown();
        }
        std::vector<int> m_Assets;
    };

    float Sum(const Vector4f& w) { return w.x + w.y + w.z + w.w; }
}

TEST(LightProbeSolves, TheCubicGivesItsLargestRealRoot)
{
    // (c0, c1, c2) of t³ + c0 t² + c1 t + c2: three real roots, one real root with the cube
    // root's argument positive and negative, and the case S = 0 (Q = 0, H > 0).
    const float cases[][3] = {{-6, 11, -6}, {0, -7, 6}, {2, -5, -6}, {1, 1, 1}, {0, 3, 10}, {-3, 3, 7},
                              {0, 0, 8},    {3, 3, 9},  {0.5f, -0.25f, 0.01f}};
    for (const auto& c : cases)
    {
        const std::vector<double> roots = RealRoots({1.0, c[0], c[1], c[2]}, 100.0);
        ASSERT_FALSE(roots.empty());
        const double expected = *std::max_element(roots.begin(), roots.end());
        const float t = LightProbes::SolveCubic(c[0], c[1], c[2]);
        EXPECT_NEAR(expected, t, 1e-4 * std::max(1.0, std::fabs(expected))) << c[0] << " " << c[1] << " " << c[2];
    }
}

TEST(LightProbeSolves, TheQuadraticGivesTheRootOfThePositiveSquareRoot)
{
    struct Case
    {
        float c0, c1, c2;
    } cases[] = {{1, -3, 2}, {-2, 1, 6}, {0.5f, 2, -1}, {3, 0, -12}};
    for (const Case& c : cases)
    {
        const std::vector<double> roots = RealRoots({c.c0, c.c1, c.c2}, 100.0);
        ASSERT_EQ(2u, roots.size());
        // (√disc - c1) / (2 c0) is the larger root for c0 > 0, the smaller for c0 < 0.
        const double expected = c.c0 > 0 ? std::max(roots[0], roots[1]) : std::min(roots[0], roots[1]);
        EXPECT_NEAR(expected, LightProbes::SolveQuadratic(c.c0, c.c1, c.c2), 1e-4) << c.c0 << " " << c.c1 << " " << c.c2;
    }
    // No square term: the linear root; neither root formula: c1 itself.
    EXPECT_FLOAT_EQ(-2.0f, LightProbes::SolveQuadratic(1e-6f, 3.0f, 6.0f));
    EXPECT_FLOAT_EQ(7e-6f, LightProbes::SolveQuadratic(1e-6f, 7e-6f, 6.0f));
    EXPECT_FLOAT_EQ(0.5f, LightProbes::SolveQuadratic(1.0f, 0.5f, 1.0f)) << "negative discriminant";
}

// At a probe the probe's own light; inside the tetrahedron four non-negative weights summing
// to one; outside the hull an outer cell whose three probes alone contribute, with the
// weights of the extruded triangle.
TEST_F(LightProbesTest, InterpolatesInsideAtAndOutsideTheProbes)
{
    const Tetrahedron t;
    LightProbes& probes = MakeTetrahedron(t);
    TestRenderer& renderer = MakeRenderer("Lit");
    struct Case
    {
        D3 at;
        int cell;
        // -1: the weights follow from the cell's geometry.
        int onlyProbe;
    } cases[] = {{{0, 0, 0}, 0, 0},         {{2, 0, 0}, 0, 1},       {{0, 2, 0}, 0, 2},        {{0, 0, 2}, 0, 3},
                 {{0.3, 0.4, 0.5}, 0, -1}, {{0.1, 0.1, 0.1}, 0, -1}, {{2, 2, 2}, 1, -1},        {{-1, 0.3, 0.4}, 2, -1},
                 {{0.4, -0.5, 0.3}, 3, -1}, {{0.2, 0.6, -2}, 4, -1},  {{-0.2, -0.2, -0.2}, -1, -1}};
    for (const Case& c : cases)
    {
        float sh[27];
        int hint = -1;
        Vector4f w;
        renderer.SetLastLightProbeTetIndex(-1);
        LightProbes::InterpolateProbes(probes, ToF(c.at), &renderer, sh, hint, w);
        const std::string where = std::to_string(c.at.x) + ", " + std::to_string(c.at.y) + ", " + std::to_string(c.at.z);
        if (c.cell >= 0)
            EXPECT_EQ(c.cell, hint) << where;
        EXPECT_EQ(hint, renderer.GetLastLightProbeTetIndex()) << where;
        ASSERT_TRUE(hint >= 0 && hint < 5) << where;
        const float weights[4] = {w.x, w.y, w.z, w.w};
        EXPECT_NEAR(1.0f, Sum(w), 1e-5f) << where;
        for (float v : weights)
            EXPECT_GE(v, -1e-6f) << where;
        const LightProbeCell& cell = t.cells[size_t(hint)];
        if (c.onlyProbe >= 0)
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(cell.indices[i] == c.onlyProbe ? 1.0f : 0.0f, weights[i], 1e-5f) << where << " weight " << i;
        if (cell.IsOuter())
        {
            EXPECT_EQ(0.0f, w.w) << where;
            double expected[3];
            t.ExpectedOuterWeights(hint - 1, c.at, expected);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(expected[i], weights[i], 2e-4) << where << " weight " << i;
        }
        // The light is the weighted sum of the cell's probes: three for an outer cell.
        const int used = cell.IsOuter() ? 3 : 4;
        for (int channel = 0; channel < 3; ++channel)
        {
            double expected = 0.0;
            for (int i = 0; i < used; ++i)
                expected += weights[i] * t.coefficients[size_t(cell.indices[i])].sh[channel];
            EXPECT_NEAR(expected, sh[channel], 1e-3) << where << " channel " << channel;
        }
        for (int k = 3; k < 27; ++k)
            EXPECT_EQ(0.0f, sh[k]) << where;
    }
}

// Hand-built cells whose weights are set by their matrices: cells 1 to 4 take every position,
// so a walk from cell 0 stops at the neighbour it chose.
TEST_F(LightProbesTest, TheWalkLeavesThroughTheSmallestWeightTiesToTheHigherVertex)
{
    dynamic_array<Vector3f> positions(4, Vector3f(0, 0, 0)), normals(4, Vector3f(0, 1, 0));
    dynamic_array<LightProbeCoefficients> coefficients(4, LightProbeCoefficients());
    struct Case
    {
        float w0, w1, w2;
        int neighbour;
    } cases[] = {{-1, 0.5f, 0.5f, 0}, {-1, -1, 0.5f, 1}, {-1, 0, -1, 2}, {-1, -1, -1, 2}, {0.5f, 0.5f, 1, 3},
                 {0.2f, -0.5f, 0.4f, 1}};
    for (const Case& c : cases)
    {
        dynamic_array<LightProbeCell> cells;
        LightProbeCell first = {};
        for (int i = 0; i < 4; ++i)
            first.indices[i] = i, first.neighbors[i] = 1 + i;
        // The position (1, 0, 0) reads the first column: (w0, w1, w2), w3 = 1 - their sum.
        first.matrix[0] = c.w0, first.matrix[1] = c.w1, first.matrix[2] = c.w2;
        cells.push_back(first);
        for (int i = 0; i < 4; ++i)
        {
            LightProbeCell open = {};
            for (int k = 0; k < 4; ++k)
                open.indices[k] = k, open.neighbors[k] = 0;
            cells.push_back(open);
        }
        LightProbes& probes = MakeProbes();
        ASSERT_TRUE(probes.SetData(positions, coefficients, cells, normals));
        Vector4f w;
        EXPECT_EQ(1 + c.neighbour, probes.FindCell(Vector3f(1, 0, 0), 0, w)) << c.w0 << " " << c.w1 << " " << c.w2;
        EXPECT_EQ(Vector4f(0, 0, 0, 1), w);
    }
}

// The remembered cell starts the walk when it is valid, else cell 0; an asset without cells
// leaves everything zero and the remembered cell alone; a walk that runs out of steps returns
// the weights of the cell it ends in.
TEST_F(LightProbesTest, StartEmptyAssetAndExhaustedWalk)
{
    dynamic_array<Vector3f> positions(4, Vector3f(0, 0, 0)), normals(4, Vector3f(0, 1, 0));
    dynamic_array<LightProbeCoefficients> coefficients(4, LightProbeCoefficients());
    dynamic_array<LightProbeCell> open;
    for (int c = 0; c < 3; ++c)
    {
        LightProbeCell cell = {};
        for (int k = 0; k < 4; ++k)
            cell.indices[k] = k, cell.neighbors[k] = 0;
        open.push_back(cell);
    }
    LightProbes& probes = MakeProbes();
    ASSERT_TRUE(probes.SetData(positions, coefficients, open, normals));
    TestRenderer& renderer = MakeRenderer("Lit");
    const int remembered[][2] = {{2, 2}, {1, 1}, {-5, 0}, {3, 0}, {99, 0}};
    for (const auto& r : remembered)
    {
        renderer.SetLastLightProbeTetIndex(r[0]);
        float sh[27];
        int hint = -1;
        Vector4f w;
        LightProbes::InterpolateProbes(probes, Vector3f(1, 2, 3), &renderer, sh, hint, w);
        EXPECT_EQ(r[1], hint) << "remembered " << r[0];
        EXPECT_EQ(r[1], renderer.GetLastLightProbeTetIndex());
    }
    // An explicit hint in range wins over the remembered cell.
    renderer.SetLastLightProbeTetIndex(2);
    {
        float sh[27];
        int hint = 1;
        Vector4f w;
        LightProbes::InterpolateProbes(probes, Vector3f(1, 2, 3), &renderer, sh, hint, w);
        EXPECT_EQ(1, hint);
    }

    LightProbes& empty = MakeProbes();
    renderer.SetLastLightProbeTetIndex(3);
    float sh[27];
    std::fill(sh, sh + 27, 5.0f);
    int hint = 2;
    Vector4f w(1, 1, 1, 1);
    LightProbes::InterpolateProbes(empty, Vector3f(0, 0, 0), &renderer, sh, hint, w);
    EXPECT_EQ(-1, hint);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), w);
    for (float v : sh)
        EXPECT_EQ(0.0f, v);
    EXPECT_EQ(3, renderer.GetLastLightProbeTetIndex());

    // Two cells that send the walk to each other: after two steps it is back in cell 0, and
    // the weights are cell 0's, not those last computed in cell 1.
    dynamic_array<LightProbeCell> loop;
    for (int c = 0; c < 2; ++c)
    {
        LightProbeCell cell = {};
        for (int k = 0; k < 4; ++k)
            cell.indices[k] = k, cell.neighbors[k] = 1 - c;
        cell.matrix[0] = c == 0 ? -1.0f : -2.0f;
        loop.push_back(cell);
    }
    LightProbes& cycle = MakeProbes();
    ASSERT_TRUE(cycle.SetData(positions, coefficients, loop, normals));
    Vector4f weights;
    EXPECT_EQ(0, cycle.FindCell(Vector3f(1, 0, 0), 0, weights));
    EXPECT_EQ(Vector4f(-1, 0, 0, 2), weights);
}

// Probe indices are checked against the probe count and neighbours against the cell count,
// by the setter and at load; a damaged asset is refused with a message and has no cells.
TEST_F(LightProbesTest, DamagedDataIsRefused)
{
    const Tetrahedron good;
    struct Case
    {
        int cell, word;
        SInt32 value;
        const char* message;
    } cases[] = {
        {0, 3, 4, "cell 0 names probe 4 of 4"},
        {0, 0, -1, "cell 0 names probe -1 of 4"},
        {2, 2, 7, "cell 2 names probe 7 of 4"},
        {1, 4, 5, "cell 1 names neighbour 5 of 5 cells"},
        {3, 7, -1, "cell 3 names neighbour -1 of 5 cells"},
    };
    const std::string prefix = "The light probes are damaged and are not used: ";
    for (const Case& c : cases)
    {
        Tetrahedron t;
        reinterpret_cast<SInt32*>(&t.cells[size_t(c.cell)])[c.word] = c.value;
        LightProbes& probes = MakeProbes();
        ReportCapture capture;
        EXPECT_FALSE(probes.SetData(t.positions, t.coefficients, t.cells, t.normals));
        EXPECT_EQ(1, capture.Count(prefix + c.message)) << c.message;
        EXPECT_EQ(0, probes.GetCellCount());

        // The same damage in a stored asset: written whole, patched, read back.
        LightProbes& stored = MakeTetrahedron(good);
        std::vector<UInt8> bytes = WriteObject(stored);
        // After the name (empty: its length), the positions and the coefficients, each array
        // with its count, then the cells' count.
        const size_t cellsAt = 4 + (4 + 12 * 4) + (4 + 108 * 4) + 4;
        const size_t at = cellsAt + size_t(c.cell) * 80 + size_t(c.word) * 4;
        ASSERT_LT(at + 4, bytes.size());
        SInt32 before;
        std::memcpy(&before, bytes.data() + at, 4);
        ASSERT_EQ(reinterpret_cast<const SInt32*>(&good.cells[size_t(c.cell)])[c.word], before);
        std::memcpy(bytes.data() + at, &c.value, 4);
        LightProbes& loaded = MakeProbes();
        ASSERT_TRUE(ReadObject(loaded, bytes));
        ReportCapture loadCapture;
        loaded.AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(1, loadCapture.Count(prefix + c.message)) << c.message;
        EXPECT_EQ(0, loaded.GetCellCount());
    }

    // Counts that disagree.
    Tetrahedron t;
    LightProbes& probes = MakeProbes();
    ReportCapture capture;
    dynamic_array<LightProbeCoefficients> fewer = t.coefficients;
    fewer.pop_back();
    EXPECT_FALSE(probes.SetData(t.positions, fewer, t.cells, t.normals));
    dynamic_array<Vector3f> normals = t.normals;
    normals.push_back(Vector3f(0, 1, 0));
    EXPECT_FALSE(probes.SetData(t.positions, t.coefficients, t.cells, normals));
    EXPECT_EQ(1, capture.Count(prefix + "3 coefficient sets for 4 probes"));
    EXPECT_EQ(1, capture.Count(prefix + "5 hull normals for 4 probes"));

    // A sound asset survives the round trip.
    LightProbes& stored = MakeTetrahedron(good);
    LightProbes& loaded = MakeProbes();
    ASSERT_TRUE(ReadObject(loaded, WriteObject(stored)));
    loaded.AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(5, loaded.GetCellCount());
    EXPECT_EQ(0, std::memcmp(good.cells.data(), loaded.GetCells().data(), 5 * sizeof(LightProbeCell)));
    EXPECT_EQ(0, std::memcmp(good.coefficients.data(), loaded.GetCoefficients().data(), 4 * sizeof(LightProbeCoefficients)));
}
