#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <emmintrin.h>
#include <xmmintrin.h>

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBSphere(const AABB& aabb, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.m_Center, aabb) < sphere.m_Radius * sphere.m_Radius;
}

namespace
{
    // Signed distance of the box's extreme point along the plane normal.
    inline bool AABBOutsidePlane(const AABB& aabb, const Plane& p)
    {
        const Vector3f& n = p.normal;
        const Vector3f& e = aabb.m_Extent;
        const float dist = Dot(n, aabb.m_Center) + p.d;
        const float radius = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
        return dist + radius < 0.0f;
    }
}

bool IntersectAABBPlanes(const AABB& aabb, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (AABBOutsidePlane(aabb, planes[i]))
            return false;
    }
    return true;
}

int CullAABBsByPlanes(const AABB* boxes, int boxCount, const Plane* planes, int planeCount, int* visibleIndices)
{
    // Four boxes at a time, one component of the four per register, against one plane after
    // the other with the scalar test's operations in its order: Dot(n, c) + d, then the
    // radius, then their sum against zero.
    const int kMaxPlanes = 16;
    if (planeCount <= 0 || planeCount > kMaxPlanes)
    {
        int visible = 0;
        for (int i = 0; i < boxCount; ++i)
            if (IntersectAABBPlanes(boxes[i], planes, planeCount))
                visibleIndices[visible++] = i;
        return visible;
    }
    alignas(16) float lanes[kMaxPlanes][7][4];
    for (int i = 0; i < planeCount; ++i)
    {
        const Plane& p = planes[i];
        const float values[7] = {p.normal.x, p.normal.y, p.normal.z, p.d,
                                 std::fabs(p.normal.x), std::fabs(p.normal.y), std::fabs(p.normal.z)};
        for (int c = 0; c < 7; ++c)
            for (int lane = 0; lane < 4; ++lane)
                lanes[i][c][lane] = values[c];
    }

    // For each outside mask, the lanes inside in order (padded): four indices are stored at
    // once and the count advances by the inside ones. The stores stay below i + 4, within the
    // caller's array, as at most i boxes were listed before.
    alignas(16) static const int kInsideLanes[16][4] = {
        {0, 1, 2, 3}, {1, 2, 3, 0}, {0, 2, 3, 0}, {2, 3, 0, 0},
        {0, 1, 3, 0}, {1, 3, 0, 0}, {0, 3, 0, 0}, {3, 0, 0, 0},
        {0, 1, 2, 0}, {1, 2, 0, 0}, {0, 2, 0, 0}, {2, 0, 0, 0},
        {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    static const int kInsideCount[16] = {4, 3, 3, 2, 3, 2, 2, 1, 3, 2, 2, 1, 2, 1, 1, 0};
    const __m128 zero = _mm_setzero_ps();
    int visible = 0;
    int i = 0;
    for (; i + 4 <= boxCount; i += 4)
    {
        const AABB* b = boxes + i;
        const __m128 cx = _mm_setr_ps(b[0].m_Center.x, b[1].m_Center.x, b[2].m_Center.x, b[3].m_Center.x);
        const __m128 cy = _mm_setr_ps(b[0].m_Center.y, b[1].m_Center.y, b[2].m_Center.y, b[3].m_Center.y);
        const __m128 cz = _mm_setr_ps(b[0].m_Center.z, b[1].m_Center.z, b[2].m_Center.z, b[3].m_Center.z);
        const __m128 ex = _mm_setr_ps(b[0].m_Extent.x, b[1].m_Extent.x, b[2].m_Extent.x, b[3].m_Extent.x);
        const __m128 ey = _mm_setr_ps(b[0].m_Extent.y, b[1].m_Extent.y, b[2].m_Extent.y, b[3].m_Extent.y);
        const __m128 ez = _mm_setr_ps(b[0].m_Extent.z, b[1].m_Extent.z, b[2].m_Extent.z, b[3].m_Extent.z);
        __m128 outside = zero;
        for (int k = 0; k < planeCount; ++k)
        {
            const float (*n)[4] = lanes[k];
            const __m128 dist = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(n[0]), cx), _mm_mul_ps(_mm_load_ps(n[1]), cy)),
                                                      _mm_mul_ps(_mm_load_ps(n[2]), cz)),
                                           _mm_load_ps(n[3]));
            const __m128 radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(n[4]), ex), _mm_mul_ps(_mm_load_ps(n[5]), ey)),
                                             _mm_mul_ps(_mm_load_ps(n[6]), ez));
            outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_add_ps(dist, radius), zero));
        }
        const int mask = _mm_movemask_ps(outside);
        const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kInsideLanes[mask]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(visibleIndices + visible), _mm_add_epi32(lanes, _mm_set1_epi32(i)));
        visible += kInsideCount[mask];
    }
    for (; i < boxCount; ++i)
        if (IntersectAABBPlanes(boxes[i], planes, planeCount))
            visibleIndices[visible++] = i;
    return visible;
}

bool IntersectAABBFrustumFull(const AABB& aabb, const Plane planes[6])
{
    return IntersectAABBPlanes(aabb, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& aabb, const Plane* planes, uint32_t mask)
{
    for (int i = 0; mask != 0; ++i, mask >>= 1)
    {
        if ((mask & 1u) && AABBOutsidePlane(aabb, planes[i]))
            return false;
    }
    return true;
}

bool IntersectSpherePlanes(const Vector3f& center, float radius, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (Dot(planes[i].normal, center) + planes[i].d + radius < 0.0f)
            return false;
    }
    return true;
}

bool IntersectSphereFrustumFull(const Vector3f& center, float radius, const Plane planes[6])
{
    return IntersectSpherePlanes(center, radius, planes, 6);
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& hit)
{
    const Vector3f dir = p1 - p0;
    const float denom = Dot(plane.normal, dir);
    if (std::fabs(denom) < 0.000001f)
        return false;
    const float t = (-Dot(plane.normal, p0) - plane.d) / denom;
    if (t < 0.0f || t > 1.0f)
        return false;
    hit = p0 + dir * t;
    return true;
}

bool ClipPolygonByPlaneBounded(int count, const Vector3f* in, const Plane& plane,
                               uint8_t& outCount, Vector3f* out, int outCapacity,
                               uint8_t& capCount, Vector3f* cap, int capCapacity)
{
    outCount = 0;
    if (count <= 2)
        return false;
    if (outCapacity > 255)
        outCapacity = 255;
    if (capCapacity > 255)
        capCapacity = 255;

    // A byte counter would wrap past 255 and report a wrong count, so output stops when full.
    auto emit = [&](const Vector3f& v) {
        if (outCount < outCapacity)
            out[outCount++] = v;
    };
    auto emitCap = [&](const Vector3f& v) {
        if (capCount < capCapacity)
            cap[capCount++] = v;
    };

    bool startBehind = plane.GetDistanceToPoint(in[0]) < 0.0f;
    for (int j = 0; j < count; ++j)
    {
        const Vector3f& start = in[j];
        const Vector3f& end = in[(j + 1) % count];
        const bool endBehind = plane.GetDistanceToPoint(end) < 0.0f;

        if (!startBehind && !endBehind)
        {
            emit(end);
        }
        else if (!startBehind && endBehind)
        {
            Vector3f hit;
            if (IntersectSegmentPlane(start, end, plane, hit))
            {
                emit(hit);
                emitCap(hit);
            }
        }
        else if (startBehind && !endBehind)
        {
            Vector3f hit;
            if (IntersectSegmentPlane(start, end, plane, hit))
            {
                emit(hit);
                emitCap(hit);
            }
            emit(end);
        }
        startBehind = endBehind;
    }
    return outCount > 0;
}

bool ClipPolygonByPlane(int count, const Vector3f* in, const Plane& plane,
                        uint8_t& outCount, Vector3f* out, uint8_t& capCount, Vector3f* cap)
{
    return ClipPolygonByPlaneBounded(count, in, plane, outCount, out, 255, capCount, cap, 255);
}
