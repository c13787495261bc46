#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <emmintrin.h>
#include <immintrin.h>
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

namespace
{
    const int kMaxBatchPlanes = 16;

    // The planes of a batch cull, each value repeated across eight lanes: the normal, d, then
    // the normal's absolute values.
    struct BatchPlanes
    {
        alignas(32) float lanes[kMaxBatchPlanes][7][8];
        // The planes tested in full; see lastPairOpposite.
        int fullPlanes;
        // A camera's near and far planes face each other: when the last two planes have
        // opposite normals, the last one's distance is d - Dot(n, c) from the dot product and
        // the radius of the one before it. Negation is exact and a - b is a + -b, so the
        // answers stay those of the box test (the values can differ at most in the sign of a
        // zero).
        bool lastPairOpposite;
        float lastD;

        BatchPlanes(const Plane* planes, int planeCount)
        {
            for (int i = 0; i < planeCount; ++i)
            {
                const Plane& p = planes[i];
                const float values[7] = {p.normal.x, p.normal.y, p.normal.z, p.d,
                                         std::fabs(p.normal.x), std::fabs(p.normal.y), std::fabs(p.normal.z)};
                for (int c = 0; c < 7; ++c)
                    for (int lane = 0; lane < 8; ++lane)
                        lanes[i][c][lane] = values[c];
            }
            const Plane* last = planes + planeCount - 1;
            lastPairOpposite = planeCount >= 2 && last[-1].normal.x == -last->normal.x &&
                               last[-1].normal.y == -last->normal.y && last[-1].normal.z == -last->normal.z;
            fullPlanes = lastPairOpposite ? planeCount - 1 : planeCount;
            lastD = last->d;
        }
    };

    // For each outside mask of four boxes, the lanes inside in order (padded): four indices are
    // stored at once and the count advances by the inside ones. The stores stay below i + 4,
    // within the caller's array, as at most i boxes were listed before.
    alignas(16) const int kInsideLanes[16][4] = {
        {0, 1, 2, 3}, {1, 2, 3, 0}, {0, 2, 3, 0}, {2, 3, 0, 0},
        {0, 1, 3, 0}, {1, 3, 0, 0}, {0, 3, 0, 0}, {3, 0, 0, 0},
        {0, 1, 2, 0}, {1, 2, 0, 0}, {0, 2, 0, 0}, {2, 0, 0, 0},
        {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const int kInsideCount[16] = {4, 3, 3, 2, 3, 2, 2, 1, 3, 2, 2, 1, 2, 1, 1, 0};

    inline int ListInside(int outsideMask, int first, int* visibleIndices, int visible)
    {
        const __m128i inside = _mm_load_si128(reinterpret_cast<const __m128i*>(kInsideLanes[outsideMask]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(visibleIndices + visible), _mm_add_epi32(inside, _mm_set1_epi32(first)));
        return visible + kInsideCount[outsideMask];
    }

    // Four boxes, one component of the four per register. Each box is six floats: one load of
    // its centre and the extent's x, one of the centre's z and the extent (both inside the
    // box), then a transpose. The boxes lie stride bytes apart: packed, or the first member of
    // larger records.
    struct FourBoxes
    {
        __m128 cx, cy, cz, ex, ey, ez;
    };

    inline const float* BoxAt(const AABB* boxes, size_t stride, int index)
    {
        return &reinterpret_cast<const AABB*>(reinterpret_cast<const char*>(boxes) + size_t(index) * stride)->m_Center.x;
    }

    // Inlined into both the plain and the wide cull, which compile it each for their own
    // instruction set.
    __attribute__((always_inline)) inline FourBoxes LoadFourBoxes(const AABB* boxes, size_t stride, int first)
    {
        static_assert(sizeof(AABB) == 6 * sizeof(float), "AABB is six packed floats, the centre first");
        const float *b0 = BoxAt(boxes, stride, first), *b1 = BoxAt(boxes, stride, first + 1),
                    *b2 = BoxAt(boxes, stride, first + 2), *b3 = BoxAt(boxes, stride, first + 3);
        const __m128 a0 = _mm_loadu_ps(b0), a1 = _mm_loadu_ps(b1), a2 = _mm_loadu_ps(b2), a3 = _mm_loadu_ps(b3);
        const __m128 e0 = _mm_loadu_ps(b0 + 2), e1 = _mm_loadu_ps(b1 + 2), e2 = _mm_loadu_ps(b2 + 2), e3 = _mm_loadu_ps(b3 + 2);
        const __m128 xy01 = _mm_unpacklo_ps(a0, a1), xy23 = _mm_unpacklo_ps(a2, a3);
        const __m128 zw01 = _mm_unpackhi_ps(a0, a1), zw23 = _mm_unpackhi_ps(a2, a3);
        const __m128 yz01 = _mm_unpackhi_ps(e0, e1), yz23 = _mm_unpackhi_ps(e2, e3);
        FourBoxes f;
        f.cx = _mm_movelh_ps(xy01, xy23);
        f.cy = _mm_movehl_ps(xy23, xy01);
        f.cz = _mm_movelh_ps(zw01, zw23);
        f.ex = _mm_movehl_ps(zw23, zw01);
        f.ey = _mm_movelh_ps(yz01, yz23);
        f.ez = _mm_movehl_ps(yz23, yz01);
        return f;
    }

    // The boxes from first on in groups of four, against one plane after the other with the
    // scalar test's operations in its order: Dot(n, c) + d, then the radius, then their sum
    // against zero. Answers the first box not tested.
    int CullBoxesByFour(const AABB* boxes, size_t stride, int first, int boxCount, const BatchPlanes& planes,
                        int* visibleIndices, int& visible)
    {
        const __m128 zero = _mm_setzero_ps();
        const __m128 lastD = _mm_set1_ps(planes.lastD);
        int i = first;
        for (; i + 4 <= boxCount; i += 4)
        {
            const FourBoxes b = LoadFourBoxes(boxes, stride, i);
            __m128 outside = zero, dot = zero, radius = zero;
            for (int k = 0; k < planes.fullPlanes; ++k)
            {
                const float (*n)[8] = planes.lanes[k];
                dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(n[0]), b.cx), _mm_mul_ps(_mm_load_ps(n[1]), b.cy)),
                                 _mm_mul_ps(_mm_load_ps(n[2]), b.cz));
                radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(n[4]), b.ex), _mm_mul_ps(_mm_load_ps(n[5]), b.ey)),
                                    _mm_mul_ps(_mm_load_ps(n[6]), b.ez));
                outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_add_ps(_mm_add_ps(dot, _mm_load_ps(n[3])), radius), zero));
            }
            if (planes.lastPairOpposite)
                outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_add_ps(_mm_sub_ps(lastD, dot), radius), zero));
            visible = ListInside(_mm_movemask_ps(outside), i, visibleIndices, visible);
        }
        return i;
    }

    // The same eight boxes at a time, for processors with the wide registers. No fused
    // multiply-add is allowed here: every product and sum rounds as in the scalar test.
    __attribute__((target("avx"))) int CullBoxesByEight(const AABB* boxes, size_t stride, int boxCount,
                                                         const BatchPlanes& planes, int* visibleIndices, int& visible)
    {
        const __m256 zero = _mm256_setzero_ps();
        const __m256 lastD = _mm256_set1_ps(planes.lastD);
        int i = 0;
        for (; i + 8 <= boxCount; i += 8)
        {
            const FourBoxes lo = LoadFourBoxes(boxes, stride, i), hi = LoadFourBoxes(boxes, stride, i + 4);
            const __m256 cx = _mm256_insertf128_ps(_mm256_castps128_ps256(lo.cx), hi.cx, 1);
            const __m256 cy = _mm256_insertf128_ps(_mm256_castps128_ps256(lo.cy), hi.cy, 1);
            const __m256 cz = _mm256_insertf128_ps(_mm256_castps128_ps256(lo.cz), hi.cz, 1);
            const __m256 ex = _mm256_insertf128_ps(_mm256_castps128_ps256(lo.ex), hi.ex, 1);
            const __m256 ey = _mm256_insertf128_ps(_mm256_castps128_ps256(lo.ey), hi.ey, 1);
            const __m256 ez = _mm256_insertf128_ps(_mm256_castps128_ps256(lo.ez), hi.ez, 1);
            __m256 outside = zero, dot = zero, radius = zero;
            for (int k = 0; k < planes.fullPlanes; ++k)
            {
                const float (*n)[8] = planes.lanes[k];
                dot = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_load_ps(n[0]), cx), _mm256_mul_ps(_mm256_load_ps(n[1]), cy)),
                                    _mm256_mul_ps(_mm256_load_ps(n[2]), cz));
                radius = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_load_ps(n[4]), ex), _mm256_mul_ps(_mm256_load_ps(n[5]), ey)),
                                       _mm256_mul_ps(_mm256_load_ps(n[6]), ez));
                outside = _mm256_or_ps(outside, _mm256_cmp_ps(_mm256_add_ps(_mm256_add_ps(dot, _mm256_load_ps(n[3])), radius),
                                                              zero, _CMP_LT_OQ));
            }
            if (planes.lastPairOpposite)
                outside = _mm256_or_ps(outside, _mm256_cmp_ps(_mm256_add_ps(_mm256_sub_ps(lastD, dot), radius), zero, _CMP_LT_OQ));
            const int mask = _mm256_movemask_ps(outside);
            visible = ListInside(mask & 15, i, visibleIndices, visible);
            visible = ListInside(mask >> 4, i + 4, visibleIndices, visible);
        }
        return i;
    }

    bool HasWideRegisters()
    {
        static const bool has = __builtin_cpu_supports("avx");
        return has;
    }
}

int CullAABBsByPlanes(const AABB* boxes, int boxCount, const Plane* planes, int planeCount, int* visibleIndices)
{
    return CullAABBsByPlanes(boxes, sizeof(AABB), boxCount, planes, planeCount, visibleIndices);
}

int CullAABBsByPlanes(const AABB* boxes, size_t stride, int boxCount, const Plane* planes, int planeCount,
                      int* visibleIndices)
{
    int visible = 0;
    int i = 0;
    if (planeCount > 0 && planeCount <= kMaxBatchPlanes && boxCount >= 4)
    {
        const BatchPlanes batch(planes, planeCount);
        if (HasWideRegisters())
            i = CullBoxesByEight(boxes, stride, boxCount, batch, visibleIndices, visible);
        i = CullBoxesByFour(boxes, stride, i, boxCount, batch, visibleIndices, visible);
    }
    for (; i < boxCount; ++i)
        if (IntersectAABBPlanes(*reinterpret_cast<const AABB*>(BoxAt(boxes, stride, i)), planes, planeCount))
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
