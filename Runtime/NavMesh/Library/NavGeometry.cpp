/*
 * Works out closest points, clipping and overlap for triangles and convex polygons given as flat
 * arrays of three floats per vertex. Apart from the triangle test, which is fully 3D, the
 * functions look at x and z and ignore y. The overlap test projects both polygons onto the edge
 * normals of each in turn. The clipping and containment tests expect one winding, in which an edge
 * running towards +z has the interior on its +x side.
 */
#include <cfloat>
#include "Runtime/NavMesh/Library/NavGeometry.h"

void NavClosestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    NavVsub(ab, b, a);
    NavVsub(ac, c, a);
    NavVsub(ap, p, a);
    // The dot products tell which region of the triangle p falls in: a corner, an edge or the
    // face. Corners and edges are tested first and return early, so the face formula at the end
    // runs only when none of them claimed the point.
    const float d1 = NavVdot(ab, ap), d2 = NavVdot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        NavVcopy(closest, a);
        return;
    }
    float bp[3];
    NavVsub(bp, p, b);
    const float d3 = NavVdot(ab, bp), d4 = NavVdot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        NavVcopy(closest, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // d1 and d3 are the projections onto ab measured from a and from b, so d1 / (d1 - d3) is
        // the fraction along the edge: 3 and -1 give 0.75.
        const float v = d1 / (d1 - d3);
        NavVmad(closest, a, ab, v);
        return;
    }
    float cp[3];
    NavVsub(cp, p, c);
    const float d5 = NavVdot(ab, cp), d6 = NavVdot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        NavVcopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        NavVmad(closest, a, ac, w);
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        NavVlerp(closest, b, c, w);
        return;
    }
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    for (int i = 0; i < 3; ++i)
        closest[i] = a[i] + ab[i] * v + ac[i] * w;
}

bool NavIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
    float& tmin, float& tmax, int& segMin, int& segMax)
{
    // Clips the segment against one edge after another, narrowing [tmin, tmax]. For the square
    // (0,0), (0,1), (1,1), (1,0) in x/z and a segment from (-1,0.5) to (2,0.5), tmin becomes 1/3
    // with segMin 0 and tmax 2/3 with segMax 2. An index of -1 on success means that this end of
    // the segment was not clipped.
    const float kEps = 1e-8f;
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;
    float dir[3];
    NavVsub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        NavVsub(edge, &verts[i * 3], &verts[j * 3]);
        NavVsub(diff, p0, &verts[j * 3]);
        const float n = NavPerp2D(edge, diff);
        const float d = NavPerp2D(dir, edge);
        // A segment parallel to the edge can't cross it: it is either wholly outside, or this edge
        // puts no limit on it.
        if (std::fabs(d) < kEps)
        {
            if (n < 0)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                segMax = j;
                if (tmax < tmin)
                    return false;
            }
        }
    }
    return true;
}

bool NavPointInConvexPolygon2D(const float* pt, const float* verts, int nverts)
{
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // The comparison is strict, so a point exactly on an edge counts as inside.
        if ((vi[2] - vj[2]) * (pt[0] - vj[0]) < (vi[0] - vj[0]) * (pt[2] - vj[2]))
            return false;
    }
    return true;
}

void NavProjectPolygon2D(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
{
    rmin = rmax = axis[0] * poly[0] + axis[2] * poly[2];
    for (int i = 1; i < npoly; ++i)
    {
        const float d = axis[0] * poly[i * 3] + axis[2] * poly[i * 3 + 2];
        rmin = std::fmin(rmin, d);
        rmax = std::fmax(rmax, d);
    }
}

static bool SeparatedAlongEdges(const float* pa, int na, const float* pb, int nb)
{
    // Polygons that merely touch, such as neighbours sharing an edge, count as separated. The
    // normals are not unit length, so the margin in world units shrinks as the edge gets longer.
    const float kEps = 1e-4f;
    for (int i = 0, j = na - 1; i < na; j = i++)
    {
        const float* va = &pa[j * 3];
        const float* vb = &pa[i * 3];
        const float n[3] = { vb[2] - va[2], 0, -(vb[0] - va[0]) };
        float amin, amax, bmin, bmax;
        NavProjectPolygon2D(n, pa, na, amin, amax);
        NavProjectPolygon2D(n, pb, nb, bmin, bmax);
        if (amin + kEps > bmax || bmin > amax - kEps)
            return true;
    }
    return false;
}

bool NavOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    return !SeparatedAlongEdges(polya, npolya, polyb, npolyb) && !SeparatedAlongEdges(polyb, npolyb, polya, npolya);
}
