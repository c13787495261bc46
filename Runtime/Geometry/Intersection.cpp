#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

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
