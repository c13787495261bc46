/*
 * Supplies the small vector, bounds, bit and distance helpers that the navigation code is built
 * from. Vectors are plain float pointers with the output first, and nothing is allocated or
 * checked. The 2D area and perpendicular products carry a sign that callers use to tell sides, so
 * their argument order matters. The point-to-segment distance is the base of the polygon edge
 * test, which calls it once per edge.
 */
#pragma once

#include <cmath>

// Vector helpers of the navigation library: 3 floats, y up; 2D means the x/z plane.

inline void NavVcopy(float* d, const float* a) { d[0] = a[0]; d[1] = a[1]; d[2] = a[2]; }
inline void NavVset(float* d, float x, float y, float z) { d[0] = x; d[1] = y; d[2] = z; }
inline void NavVadd(float* d, const float* a, const float* b) { d[0] = a[0] + b[0]; d[1] = a[1] + b[1]; d[2] = a[2] + b[2]; }
inline void NavVsub(float* d, const float* a, const float* b) { d[0] = a[0] - b[0]; d[1] = a[1] - b[1]; d[2] = a[2] - b[2]; }
inline void NavVmin(float* d, const float* a) { d[0] = std::fmin(d[0], a[0]); d[1] = std::fmin(d[1], a[1]); d[2] = std::fmin(d[2], a[2]); }
inline void NavVmax(float* d, const float* a) { d[0] = std::fmax(d[0], a[0]); d[1] = std::fmax(d[1], a[1]); d[2] = std::fmax(d[2], a[2]); }
// t is not clamped; callers that need a point between a and b must pass 0 to 1.
inline void NavVlerp(float* d, const float* a, const float* b, float t)
{
    d[0] = a[0] + (b[0] - a[0]) * t; d[1] = a[1] + (b[1] - a[1]) * t; d[2] = a[2] + (b[2] - a[2]) * t;
}
inline void NavVmad(float* d, const float* a, const float* b, float s)
{
    d[0] = a[0] + b[0] * s; d[1] = a[1] + b[1] * s; d[2] = a[2] + b[2] * s;
}
inline float NavVdot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float NavVdistSqr(const float* a, const float* b)
{
    const float x = b[0] - a[0], y = b[1] - a[1], z = b[2] - a[2];
    return x * x + y * y + z * z;
}
inline float NavVdist(const float* a, const float* b) { return std::sqrt(NavVdistSqr(a, b)); }
inline float NavVdist2DSqr(const float* a, const float* b)
{
    const float x = b[0] - a[0], z = b[2] - a[2];
    return x * x + z * z;
}
inline float NavVlen(const float* a) { return std::sqrt(NavVdot(a, a)); }
inline bool NavVequal(const float* a, const float* b)
{
    // Points closer than 1/16384 of a unit count as equal; the threshold is squared to match the
    // squared distance.
    static const float kThr = (1.0f / 16384.0f) * (1.0f / 16384.0f);
    return NavVdistSqr(a, b) < kThr;
}
// Twice the signed area of the triangle in x/z. For a (0,0), b (1,0), c (0,1) it is -1, and
// swapping b and c makes it 1; it is 0 when the three lie on a line.
inline float NavTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}
inline float NavPerp2D(const float* u, const float* v) { return u[2] * v[0] - u[0] * v[2]; }
// The comparisons are strict, so boxes that only touch count as overlapping.
inline bool NavOverlapQuantBounds(const unsigned short* amin, const unsigned short* amax, const unsigned short* bmin, const unsigned short* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2] || amax[2] < bmin[2]);
}
inline bool NavOverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2] || amax[2] < bmin[2]);
}
// Rounds up to a power of two by filling in every bit below the highest one: 5 becomes 4, then 7,
// then 8. The first decrement keeps exact powers as they are, so 8 stays 8. An input of 0 wraps
// round and gives 0.
inline unsigned NavNextPow2(unsigned v)
{
    v--;
    v |= v >> 1; v |= v >> 2; v |= v >> 4; v |= v >> 8; v |= v >> 16;
    return v + 1;
}
// Rounds down: 8 to 15 give 3, and 0 gives 0 like 1. The limit of 31 keeps the shift within the
// width of the type.
inline unsigned NavIlog2(unsigned v)
{
    unsigned r = 0;
    while (r < 31 && (1u << (r + 1)) <= v)
        ++r;
    return r;
}
// Sides are numbered 0 to 7 around the tile, so the opposite one is four steps on: 1 gives 5 and 6
// gives 2.
inline int NavOppositeTile(int side) { return (side + 4) & 7; }

void NavClosestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
bool NavIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
    float& tmin, float& tmax, int& segMin, int& segMax);
bool NavPointInConvexPolygon2D(const float* pt, const float* verts, int nverts);
bool NavOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb);
void NavProjectPolygon2D(const float* axis, const float* poly, int npoly, float& rmin, float& rmax);

// Inline: the path search and the nearest-point queries run them for every polygon they reach.
inline float NavDistancePointSegmentSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0], pqz = q[2] - p[2];
    float dx = pt[0] - p[0], dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    // From p (0,0) to q (4,0), the point (1,3) gives t = 4/16 = 0.25 and a squared distance of 9.
    // The point (6,0) gives 1.5, which is clamped to 1, and a squared distance of 4. A segment of
    // no length keeps t at 0 and measures to p.
    t = pqx * dx + pqz * dz;
    if (d > 0)
        t /= d;
    else
        t = 0;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

inline bool NavClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h)
{
    float v0[3], v1[3], v2[3];
    NavVsub(v0, c, a);
    NavVsub(v1, b, a);
    NavVsub(v2, p, a);
    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
    const float denom = dot00 * dot11 - dot01 * dot01;
    // The triangle has no area in x/z, for example because it stands upright, so no single height
    // exists. As with a point outside the triangle, h is left unwritten.
    if (denom == 0.0f)
        return false;
    const float invDenom = 1.0f / denom;
    const float u = (dot11 * dot02 - dot01 * dot12) * invDenom;
    const float v = (dot00 * dot12 - dot01 * dot02) * invDenom;
    // The small tolerance lets a point on an edge shared by two triangles hit at least one of them
    // despite rounding.
    const float kEps = 1e-4f;
    if (u >= -kEps && v >= -kEps && (u + v) <= 1 + kEps)
    {
        h = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

// Returns whether pt is inside, by counting edge crossings, and fills ed and et with the squared
// distance and the position along each edge. Both arrays need room for nverts values.
inline bool NavDistancePointPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    bool c = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) && (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            c = !c;
        // Slot j describes the edge from vertex j to the next one, so the last slot is the closing
        // edge back to vertex 0.
        ed[j] = NavDistancePointSegmentSqr2D(pt, vj, vi, et[j]);
    }
    return c;
}
