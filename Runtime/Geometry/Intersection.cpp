#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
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
    // Planes in groups of four, one component per register; the padding planes are all zero,
    // which never reject a box (0 < 0 is false, and so is NaN < 0).
    const int kMaxGroups = 4;
    const int groups = (planeCount + 3) / 4;
    if (planeCount <= 0 || groups > kMaxGroups)
    {
        int visible = 0;
        for (int i = 0; i < boxCount; ++i)
            if (IntersectAABBPlanes(boxes[i], planes, planeCount))
                visibleIndices[visible++] = i;
        return visible;
    }
    alignas(16) float lanes[kMaxGroups][7][4] = {};
    for (int i = 0; i < planeCount; ++i)
    {
        const Plane& p = planes[i];
        float (*g)[4] = lanes[i / 4];
        const int lane = i % 4;
        g[0][lane] = p.normal.x;
        g[1][lane] = p.normal.y;
        g[2][lane] = p.normal.z;
        g[3][lane] = p.d;
        g[4][lane] = std::fabs(p.normal.x);
        g[5][lane] = std::fabs(p.normal.y);
        g[6][lane] = std::fabs(p.normal.z);
    }
    __m128 n[kMaxGroups][7];
    for (int g = 0; g < groups; ++g)
        for (int c = 0; c < 7; ++c)
            n[g][c] = _mm_load_ps(lanes[g][c]);

    const __m128 zero = _mm_setzero_ps();
    int visible = 0;
    for (int i = 0; i < boxCount; ++i)
    {
        const AABB& box = boxes[i];
        const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
        const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
        __m128 outside = zero;
        for (int g = 0; g < groups; ++g)
        {
            // The scalar test's operations in its order: Dot(n, c) + d, then the radius.
            const __m128 dist = _mm_add_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(n[g][0], cx), _mm_mul_ps(n[g][1], cy)), _mm_mul_ps(n[g][2], cz)), n[g][3]);
            const __m128 radius =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(n[g][4], ex), _mm_mul_ps(n[g][5], ey)), _mm_mul_ps(n[g][6], ez));
            outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_add_ps(dist, radius), zero));
        }
        visibleIndices[visible] = i;
        visible += _mm_movemask_ps(outside) == 0 ? 1 : 0;
    }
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
