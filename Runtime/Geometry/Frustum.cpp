/*
 * Works on a frustum given as eight corner points: builds them from a matrix, cuts depth slices,
 * encloses them in a sphere and clips them against a box. The code relies on the corner order of
 * kClipCorners, where corners i and i + 4 are the two ends of one side edge. Both clipping
 * functions run packed polygon lists through ClipPolygonByPlaneBounded into fixed stack arrays,
 * and what does not fit is dropped without an error.
 */
#include "Runtime/Geometry/Frustum.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>

namespace
{
    const float kClipCorners[8][3] = {
        { -1.0f, -1.0f, -1.0f }, { 1.0f, -1.0f, -1.0f }, { 1.0f, 1.0f, -1.0f }, { -1.0f, 1.0f, -1.0f },
        { -1.0f, -1.0f, 1.0f }, { 1.0f, -1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f }, { -1.0f, 1.0f, 1.0f },
    };

    // M × (v, 1) with the division by w; w about 0 maps to the origin.
    inline Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& v)
    {
        const Vector3f p = m.MultiplyPoint3(v);
        const float w = m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3);
        if (std::fabs(w) > 0.0000001f)
            return p * (1.0f / w);
        return Vector3f::zero;
    }
}

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = ProjectPoint(clipToWorld, Vector3f(kClipCorners[i]));
}

void GetFrustumSlice(const Vector3f corners[8], float tNear, float tFar, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // These are references, and out[i] is written before out[i + 4] is computed from them, so
        // out must not be the corners array. Depths 1 and 101 with tNear 0.1 give 0.9 + 10.1 = 11.
        const Vector3f& n = corners[i];
        const Vector3f& f = corners[i + 4];
        out[i] = n * (1.0f - tNear) + f * tNear;
        out[i + 4] = n * (1.0f - tFar) + f * tFar;
    }
}

void CalculateProjectedClipBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    enum { kMaxVertices = 128 };
    Vector3f clipped[kMaxVertices];
    Vector3f crossings[kMaxVertices];
    int total = 0;
    uint8_t capCount = 0;

    const Vector3f* polygon = vertices;
    for (int i = 0; i < polygonCount; ++i)
    {
        uint8_t outCount = 0;
        // Each polygon is clipped into the space left by the ones before it. The call needs room
        // for the crossings, but they are not used here.
        ClipPolygonByPlaneBounded(counts[i], polygon, plane, outCount, clipped + total, kMaxVertices - total,
                                  capCount, crossings, kMaxVertices);
        total += outCount;
        polygon += counts[i];
    }

    for (int i = 0; i < total; ++i)
        bounds.Encapsulate(ProjectPoint(matrix, clipped[i]));

    // Each side is limited one way: x from -3 to 0.4 becomes -1 to 0.4, while 2 to 3 becomes min
    // 2, max 1, an inverted range. An empty box stays empty, and z is left alone.
    if (bounds.m_Min.x < -1.0f) bounds.m_Min.x = -1.0f;
    if (bounds.m_Min.y < -1.0f) bounds.m_Min.y = -1.0f;
    if (bounds.m_Max.x > 1.0f) bounds.m_Max.x = 1.0f;
    if (bounds.m_Max.y > 1.0f) bounds.m_Max.y = 1.0f;
}

void CalculateBoundingSphereOfFrustum(const Vector3f corners[8], Vector3f& center, float& radius)
{
    // Corners 0, 3 and 7 lie on one side face and 5 lies off it, so in a frustum with volume these
    // four are not coplanar, as the four-point solution at the end requires.
    const Vector3f q[4] = { corners[0], corners[3], corners[5], corners[7] };

    // Cheap candidates first: spheres on one pair of corners, if they hold the other two.
    Vector3f c = (q[2] + q[3]) * 0.5f;
    // With near corners (±1, ±1, 1) and far corners (±10, ±10, 10) the centre is (0, 0, 10) and r2
    // is 200; the near corners are at 1 + 1 + 81 = 83, so this sphere is taken.
    float r2 = SqrMagnitude(q[2] - c);
    if (SqrMagnitude(q[0] - c) <= r2 && SqrMagnitude(q[1] - c) <= r2)
    {
        center = c;
        radius = std::sqrt(r2);
        return;
    }

    c = (q[0] + q[1]) * 0.5f;
    r2 = SqrMagnitude(q[0] - c);
    if (SqrMagnitude(q[2] - c) <= r2 && SqrMagnitude(q[3] - c) <= r2)
    {
        center = c;
        radius = std::sqrt(r2);
        return;
    }

    CalculateSphereFrom4Points(q, center, radius);
}

namespace
{
    // Determinant of the 4x4 matrix whose rows are the four points, columns chosen per point.
    template<typename RowFn>
    float DeterminantOfRows(RowFn row)
    {
        Matrix4x4f m;
        for (int r = 0; r < 4; ++r)
        {
            float values[4];
            row(r, values);
            for (int c = 0; c < 4; ++c)
                m.Get(r, c) = values[c];
        }
        return static_cast<float>(m.GetDeterminant());
    }
}

void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& center, float& radius)
{
    // A point p on the sphere satisfies |p|² = 2 center·p + (r² - |center|²), which is linear in
    // four unknowns. Cramer's rule solves the four equations: a is the determinant of the rows (x,
    // y, z, 1), and dx, dy and dz have |p|² in place of their own coordinate's column.
    const float a = DeterminantOfRows([&](int r, float* v) {
        const Vector3f& p = points[r]; v[0] = p.x; v[1] = p.y; v[2] = p.z; v[3] = 1.0f; });
    const float dx = DeterminantOfRows([&](int r, float* v) {
        const Vector3f& p = points[r]; v[0] = SqrMagnitude(p); v[1] = p.y; v[2] = p.z; v[3] = 1.0f; });
    const float dy = DeterminantOfRows([&](int r, float* v) {
        const Vector3f& p = points[r]; v[0] = p.x; v[1] = SqrMagnitude(p); v[2] = p.z; v[3] = 1.0f; });
    const float dz = DeterminantOfRows([&](int r, float* v) {
        const Vector3f& p = points[r]; v[0] = p.x; v[1] = p.y; v[2] = SqrMagnitude(p); v[3] = 1.0f; });
    const float c = DeterminantOfRows([&](int r, float* v) {
        const Vector3f& p = points[r]; v[0] = SqrMagnitude(p); v[1] = p.x; v[2] = p.y; v[3] = p.z; });

    const double da = a;
    center = Vector3f(static_cast<float>(dx * 0.5 / da),
                      static_cast<float>(dy * 0.5 / da),
                      static_cast<float>(dz * 0.5 / da));
    // c has |p|² as its first column instead of its last, three column swaps away, which flips the
    // sign; hence r² = |center|² - c / a. The points (1,0,0), (0,1,0), (0,0,1) and the origin, in
    // that order, give a = 1, c = 0, centre (0.5, 0.5, 0.5) and radius √0.75.
    radius = std::sqrt(SqrMagnitude(center) - c / a);
}

namespace
{
    enum { kHullMaxVertices = 256, kHullMaxPolygons = 128 };

    // Polygons are packed: each starts where the one before it ends, so they are read by walking
    // the counts in order.
    struct PolygonSet
    {
        Vector3f vertices[kHullMaxVertices];
        uint8_t counts[kHullMaxPolygons];
        int polygonCount;
        int vertexCount;
    };

    // The exit point of the ray v - t·direction (t ≥ 0) from the box, by slabs.
    bool RayExitFromBox(const Vector3f& v, const Vector3f& direction, const MinMaxAABB& box, Vector3f& exit)
    {
        float tNear = 0.0f;
        float tFar = 1e30f;
        for (int i = 0; i < 3; ++i)
        {
            const float d = -direction[i];
            if (d > -0.0000000001f && d < 0.0000000001f)
            {
                if (v[i] < box.m_Min[i] || v[i] > box.m_Max[i])
                    return false;
                continue;
            }
            float t1 = (box.m_Min[i] - v[i]) / d;
            float t2 = (box.m_Max[i] - v[i]) / d;
            // For a box from x = 0 to 10, v.x = 2 and direction.x = 1, d is -1 and t1, t2 are 2
            // and -8; swapped, they put the exit at t = 2, x = 0.
            if (t1 > t2)
            {
                const float t = t1;
                t1 = t2;
                t2 = t;
            }
            if (t1 > tNear)
                tNear = t1;
            if (t2 < tFar)
                tFar = t2;
            if (tNear > tFar)
                return false;
        }
        exit = v - direction * tFar;
        return true;
    }
}

void CalculateFocusedHull(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& bounds,
                          dynamic_array<Vector3f>& points)
{
    static const int kFaces[6][4] = {
        { 0, 1, 2, 3 }, { 7, 6, 5, 4 }, { 0, 3, 7, 4 }, { 1, 5, 6, 2 }, { 4, 5, 1, 0 }, { 6, 7, 3, 2 },
    };
    // The normals point inwards: with m_Min.y = 2, a point at y = 5 has distance 3 and is kept,
    // one at y = 1 has -1 and is cut.
    const Plane planes[6] = {
        Plane(0.0f, 1.0f, 0.0f, -bounds.m_Min.y), Plane(0.0f, -1.0f, 0.0f, bounds.m_Max.y),
        Plane(1.0f, 0.0f, 0.0f, -bounds.m_Min.x), Plane(-1.0f, 0.0f, 0.0f, bounds.m_Max.x),
        Plane(0.0f, 0.0f, 1.0f, -bounds.m_Min.z), Plane(0.0f, 0.0f, -1.0f, bounds.m_Max.z),
    };

    // The polygons of one pass are clipped from one set into the other.
    PolygonSet sets[2];
    PolygonSet* current = &sets[0];
    PolygonSet* next = &sets[1];

    current->polygonCount = 6;
    current->vertexCount = 24;
    for (int f = 0; f < 6; ++f)
    {
        current->counts[f] = 4;
        for (int k = 0; k < 4; ++k)
            current->vertices[f * 4 + k] = corners[kFaces[f][k]];
    }

    for (int p = 0; p < 6; ++p)
    {
        next->polygonCount = 0;
        next->vertexCount = 0;
        Vector3f cap[kHullMaxVertices];
        uint8_t capCount = 0;

        const Vector3f* polygon = current->vertices;
        for (int i = 0; i < current->polygonCount; ++i)
        {
            const int count = current->counts[i];
            if (next->polygonCount < kHullMaxPolygons)
            {
                uint8_t outCount = 0;
                if (ClipPolygonByPlaneBounded(count, polygon, planes[p], outCount, next->vertices + next->vertexCount,
                                              kHullMaxVertices - next->vertexCount, capCount, cap, kHullMaxVertices))
                {
                    next->counts[next->polygonCount++] = outCount;
                    next->vertexCount += outCount;
                }
            }
            // Advances for skipped and fully clipped polygons too, or the next one would be read
            // from the wrong vertex.
            polygon += count;
        }

        // Close the cut with the crossing points; the last plane needs no cap.
        if (capCount > 0 && p < 5 && next->polygonCount < kHullMaxPolygons)
        {
            // The clipper also puts the crossing points into the cut polygons; the extra face is
            // there so that later planes can find crossings on the cut surface.
            int room = kHullMaxVertices - next->vertexCount;
            const int n = capCount < room ? capCount : room;
            if (n > 0)
            {
                std::memcpy(next->vertices + next->vertexCount, cap, n * sizeof(Vector3f));
                next->counts[next->polygonCount++] = static_cast<uint8_t>(n);
                next->vertexCount += n;
            }
        }

        PolygonSet* t = current;
        current = next;
        next = t;
    }

    if (current->polygonCount == 0)
        return;

    points.reserve(points.size() + 2 * static_cast<size_t>(current->vertexCount));
    const Vector3f* v = current->vertices;
    for (int i = 0; i < current->polygonCount; ++i)
    {
        for (int k = 0; k < current->counts[i]; ++k, ++v)
        {
            points.push_back(*v);
            Vector3f exit;
            // Rounding in the clipping can leave a vertex slightly outside the box, and its ray
            // may then miss; in that case the vertex is added alone.
            if (RayExitFromBox(*v, direction, bounds, exit))
                points.push_back(exit);
        }
    }
}
