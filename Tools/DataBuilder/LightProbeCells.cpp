#include "Tools/DataBuilder/LightProbeCells.h"

#include <cmath>
#include <utility>
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Utilities/LogAssert.h"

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
    D3 ToD(const Vector3f& v) { return {v.x, v.y, v.z}; }

    // The plane through the extruded triangle (A + t nA, B + t nB, C + t nC) passes through P
    // where (P - A(t)) . ((B(t) - A(t)) x (C(t) - A(t))) = 0, a cubic in t whose leading
    // coefficient does not depend on P: the cell stores the other three over it, each as a
    // linear function of P.
    bool OuterCell(const D3 p[4], const D3 n[4], const int f[3], LightProbeCell& cell)
    {
        const D3 a = p[f[0]], e1 = p[f[1]] - a, e2 = p[f[2]] - a;
        const D3 na = n[f[0]], d1 = n[f[1]] - na, d2 = n[f[2]] - na;
        const D3 x0 = Cross(e1, e2), x1 = Cross(e1, d2) + Cross(d1, e2), x2 = Cross(d1, d2);
        const double lead = -Dot(na, x2);
        if (std::fabs(lead) < 1e-9)
            return false;
        cell.indices[0] = f[0], cell.indices[1] = f[1], cell.indices[2] = f[2], cell.indices[3] = -1;
        const D3 linear[3] = {x2, x1, x0};
        const double constant[3] = {-Dot(a, x2) - Dot(na, x1), -Dot(a, x1) - Dot(na, x0), -Dot(a, x0)};
        for (int c = 0; c < 3; ++c)
        {
            cell.matrix[c + 0] = float(linear[c].x / lead);
            cell.matrix[c + 3] = float(linear[c].y / lead);
            cell.matrix[c + 6] = float(linear[c].z / lead);
            cell.matrix[c + 9] = float(constant[c] / lead);
        }
        return true;
    }
}

bool BuildTetrahedronProbes(const Vector3f positions[4], const LightProbeCoefficients coefficients[4], LightProbes& out)
{
    D3 p[4], n[4];
    D3 centre = {0, 0, 0};
    for (int i = 0; i < 4; ++i)
        p[i] = ToD(positions[i]), centre = centre + p[i] * 0.25;
    const D3 cols[3] = {p[0] - p[3], p[1] - p[3], p[2] - p[3]};
    const D3 r0 = Cross(cols[1], cols[2]), r1 = Cross(cols[2], cols[0]), r2 = Cross(cols[0], cols[1]);
    const double det = Dot(cols[0], r0);
    if (std::fabs(det) < 1e-9)
    {
        ErrorString("The light probes span no volume");
        return false;
    }
    dynamic_array<Vector3f> points, normals;
    dynamic_array<LightProbeCoefficients> light;
    dynamic_array<LightProbeCell> cells;
    for (int i = 0; i < 4; ++i)
    {
        const D3 out = p[i] - centre;
        n[i] = out * (1.0 / std::sqrt(Dot(out, out)));
        points.push_back(positions[i]);
        normals.push_back(Vector3f(float(n[i].x), float(n[i].y), float(n[i].z)));
        light.push_back(coefficients[i]);
    }
    // The inner cell maps the position relative to probe 3 through the inverse of the columns
    // P0 - P3, P1 - P3, P2 - P3, stored by columns.
    LightProbeCell inner = {};
    const D3 rows[3] = {r0 * (1 / det), r1 * (1 / det), r2 * (1 / det)};
    for (int row = 0; row < 3; ++row)
    {
        inner.matrix[row + 0] = float(rows[row].x);
        inner.matrix[row + 3] = float(rows[row].y);
        inner.matrix[row + 6] = float(rows[row].z);
    }
    for (int i = 0; i < 4; ++i)
        inner.indices[i] = i, inner.neighbors[i] = 1 + i;
    cells.push_back(inner);
    for (int i = 0; i < 4; ++i)
    {
        int f[3], k = 0;
        for (int j = 0; j < 4; ++j)
            if (j != i)
                f[k++] = j;
        // (C - A) x (B - A) points out of the hull.
        if (Dot(Cross(p[f[2]] - p[f[0]], p[f[1]] - p[f[0]]), p[f[0]] - p[i]) < 0)
            std::swap(f[1], f[2]);
        LightProbeCell cell = {};
        if (!OuterCell(p, n, f, cell))
        {
            ErrorString("The light probes' hull cannot be extruded");
            return false;
        }
        // Across the edge opposite a triangle's probe lies the hull triangle opposite that probe.
        for (int j = 0; j < 3; ++j)
            cell.neighbors[j] = 1 + f[j];
        cell.neighbors[3] = 0;
        cells.push_back(cell);
    }
    return out.SetData(points, light, cells, normals);
}
