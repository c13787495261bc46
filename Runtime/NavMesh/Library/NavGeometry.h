#pragma once

#include <cmath>

// Vector helpers of the navigation library: 3 floats, y up; 2D means the x/z plane.

inline void NavVcopy(float* d, const float* a) { d[0] = a[0]; d[1] = a[1]; d[2] = a[2]; }
inline void NavVset(float* d, float x, float y, float z) { d[0] = x; d[1] = y; d[2] = z; }
inline void NavVadd(float* d, const float* a, const float* b) { d[0] = a[0] + b[0]; d[1] = a[1] + b[1]; d[2] = a[2] + b[2]; }
inline void NavVsub(float* d, const float* a, const float* b) { d[0] = a[0] - b[0]; d[1] = a[1] - b[1]; d[2] = a[2] - b[2]; }
inline void NavVmin(float* d, const float* a) { d[0] = std::fmin(d[0], a[0]); d[1] = std::fmin(d[1], a[1]); d[2] = std::fmin(d[2], a[2]); }
inline void NavVmax(float* d, const float* a) { d[0] = std::fmax(d[0], a[0]); d[1] = std::fmax(d[1], a[1]); d[2] = std::fmax(d[2], a[2]); }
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
    static const float kThr = (1.0f / 16384.0f) * (1.0f / 16384.0f);
    return NavVdistSqr(a, b) < kThr;
}
inline float NavTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}
inline float NavPerp2D(const float* u, const float* v) { return u[2] * v[0] - u[0] * v[2]; }
inline bool NavOverlapQuantBounds(const unsigned short* amin, const unsigned short* amax, const unsigned short* bmin, const unsigned short* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2] || amax[2] < bmin[2]);
}
inline bool NavOverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2] || amax[2] < bmin[2]);
}
inline unsigned NavNextPow2(unsigned v)
{
    v--;
    v |= v >> 1; v |= v >> 2; v |= v >> 4; v |= v >> 8; v |= v >> 16;
    return v + 1;
}
inline unsigned NavIlog2(unsigned v)
{
    unsigned r = 0;
    while (r < 31 && (1u << (r + 1)) <= v)
        ++r;
    return r;
}
inline int NavOppositeTile(int side) { return (side + 4) & 7; }

void NavClosestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
bool NavIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
    float& tmin, float& tmax, int& segMin, int& segMax);
float NavDistancePointSegmentSqr2D(const float* pt, const float* p, const float* q, float& t);
bool NavClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h);
bool NavPointInConvexPolygon2D(const float* pt, const float* verts, int nverts);
bool NavDistancePointPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et);
bool NavOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb);
void NavProjectPolygon2D(const float* axis, const float* poly, int npoly, float& rmin, float& rmax);
