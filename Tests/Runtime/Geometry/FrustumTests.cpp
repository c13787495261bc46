#include "Runtime/Geometry/Frustum.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Camera at the origin looking down -z, 90° vertical field of view, aspect 1, near 1, far 10.
void CameraCorners(Vector3f corners[8])
{
    Matrix4x4f projection, clipToWorld;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ASSERT_TRUE(Matrix4x4f::InvertFull(projection, clipToWorld));
    GetFrustumPoints(clipToWorld, corners);
}
}

TEST(Frustum, PointsComeNearFaceFirstCounterClockwise)
{
    Vector3f corners[8];
    CameraCorners(corners);
    const Vector3f expected[8] = {
        Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
        Vector3f(-10, -10, -10), Vector3f(10, -10, -10), Vector3f(10, 10, -10), Vector3f(-10, 10, -10),
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Vec3Near(expected[i], corners[i], 1e-4f)) << i;

    // A corner whose w is about 0 is taken as the origin.
    Matrix4x4f flat;
    flat.SetIdentity();
    flat.Get(3, 3) = 0.0f;
    GetFrustumPoints(flat, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Vector3f(0, 0, 0), corners[i]);
}

TEST(Frustum, Slice)
{
    Vector3f corners[8];
    CameraCorners(corners);
    Vector3f slice[8];
    GetFrustumSlice(corners, 0.0f, 1.0f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Vec3Near(corners[i], slice[i], 0.0f));

    GetFrustumSlice(corners, 0.5f, 0.75f, slice);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Vec3Near((corners[i] + corners[i + 4]) * 0.5f, slice[i], 1e-5f));
        EXPECT_TRUE(Vec3Near(corners[i] * 0.25f + corners[i + 4] * 0.75f, slice[i + 4], 1e-5f));
    }
}

TEST(Frustum, SphereFrom4Points)
{
    const Vector3f center(1, 2, 3);
    const float radius = 2.0f;
    const Vector3f points[4] = { center + Vector3f(2, 0, 0), center + Vector3f(0, -2, 0), center + Vector3f(0, 0, 2),
                                 center + Normalize(Vector3f(-1, 1, -1)) * radius };
    Vector3f c;
    float r;
    CalculateSphereFrom4Points(points, c, r);
    EXPECT_TRUE(Vec3Near(center, c, 1e-4f));
    EXPECT_NEAR(radius, r, 1e-4f);

    const Vector3f coplanar[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) };
    CalculateSphereFrom4Points(coplanar, c, r);
    EXPECT_FALSE(std::isfinite(c.x) && std::isfinite(r));
}

TEST(Frustum, BoundingSphere)
{
    // A wide far face: the sphere on the far diagonal 5-7 holds the near corners.
    Vector3f corners[8];
    CameraCorners(corners);
    Vector3f c;
    float r;
    CalculateBoundingSphereOfFrustum(corners, c, r);
    EXPECT_TRUE(Vec3Near((corners[5] + corners[7]) * 0.5f, c, 1e-5f));
    EXPECT_NEAR(Magnitude(corners[5] - c), r, 1e-4f);

    // A box-shaped frustum: both cheap candidates fail and the four-point sphere is used.
    const Vector3f box[8] = { Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0),
                              Vector3f(-1, -1, -2), Vector3f(1, -1, -2), Vector3f(1, 1, -2), Vector3f(-1, 1, -2) };
    CalculateBoundingSphereOfFrustum(box, c, r);
    for (int i : { 0, 3, 5, 7 })
        EXPECT_NEAR(r, Magnitude(box[i] - c), 1e-4f) << i;
    EXPECT_TRUE(Vec3Near(Vector3f(0, 0, -1), c, 1e-5f));
}

TEST(Frustum, ProjectedClipBounds)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    const Plane nearPlane(0, 0, -1, -1); // keeps z ≤ -1

    // A small quad at depth 2, then a huge quad crossing the near plane.
    const Vector3f vertices[8] = {
        Vector3f(-0.5f, -0.5f, -2), Vector3f(1, -0.5f, -2), Vector3f(1, 0.5f, -2), Vector3f(-0.5f, 0.5f, -2),
        Vector3f(-50, 0, 0), Vector3f(50, 0, 0), Vector3f(50, 0, -5), Vector3f(-50, 0, -5),
    };
    const uint8_t counts[2] = { 4, 4 };

    MinMaxAABB bounds;
    CalculateProjectedClipBounds(vertices, counts, 1, nearPlane, projection, bounds);
    EXPECT_NEAR(-0.25f, bounds.m_Min.x, 1e-6f);
    EXPECT_NEAR(0.5f, bounds.m_Max.x, 1e-6f);
    EXPECT_NEAR(-0.25f, bounds.m_Min.y, 1e-6f);
    EXPECT_NEAR(0.25f, bounds.m_Max.y, 1e-6f);
    EXPECT_NEAR(bounds.m_Min.z, bounds.m_Max.z, 1e-6f);

    bounds.Init();
    CalculateProjectedClipBounds(vertices, counts, 2, nearPlane, projection, bounds);
    EXPECT_EQ(-1.0f, bounds.m_Min.x); // clamped
    EXPECT_EQ(1.0f, bounds.m_Max.x);
    EXPECT_NEAR(-0.25f, bounds.m_Min.y, 1e-6f);
    EXPECT_NEAR(-1.0f, bounds.m_Min.z, 1e-5f); // the cut at the near plane; z is not clamped
}

TEST(Frustum, FocusedHullInsideTheBounds)
{
    Vector3f corners[8];
    CameraCorners(corners);
    const MinMaxAABB bounds(Vector3f(-100, -100, -100), Vector3f(100, 100, 100));
    dynamic_array<Vector3f> points;
    points.push_back(Vector3f(42, 42, 42)); // appended to, not replaced
    const Vector3f direction(0, -1, 0);
    CalculateFocusedHull(corners, direction, bounds, points);

    ASSERT_EQ(1u + 48u, points.size());
    EXPECT_EQ(Vector3f(42, 42, 42), points[0]);
    static const int kFaces[6][4] = { { 0, 1, 2, 3 }, { 7, 6, 5, 4 }, { 0, 3, 7, 4 }, { 1, 5, 6, 2 }, { 4, 5, 1, 0 }, { 6, 7, 3, 2 } };
    size_t i = 1;
    for (int f = 0; f < 6; ++f)
    {
        for (int k = 0; k < 4; ++k)
        {
            // Each of the six clipping passes starts from the end of the first edge, so every face
            // comes out rotated by two places.
            const Vector3f& v = corners[kFaces[f][(k + 2) % 4]];
            EXPECT_TRUE(Vec3Near(v, points[i], 1e-4f)) << f << " " << k;
            // Pushed against the direction (up) to the top of the bounds.
            EXPECT_TRUE(Vec3Near(Vector3f(v.x, 100, v.z), points[i + 1], 1e-3f)) << f << " " << k;
            i += 2;
        }
    }
}

TEST(Frustum, FocusedHullIsCutByTheBounds)
{
    Vector3f corners[8];
    CameraCorners(corners);
    const MinMaxAABB bounds(Vector3f(-3, -3, -6), Vector3f(3, 3, -2));
    dynamic_array<Vector3f> points;
    CalculateFocusedHull(corners, Vector3f(0.3f, -1, 0.2f), bounds, points);
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(0u, points.size() % 2);
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector3f& p = points[i];
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_GE(p[a], bounds.m_Min[a] - 1e-4f) << i;
            EXPECT_LE(p[a], bounds.m_Max[a] + 1e-4f) << i;
        }
    }
    // Every extruded point lies on the box's boundary.
    for (size_t i = 1; i < points.size(); i += 2)
    {
        const Vector3f& p = points[i];
        bool onFace = false;
        for (int a = 0; a < 3; ++a)
            onFace = onFace || std::fabs(p[a] - bounds.m_Min[a]) < 1e-4f || std::fabs(p[a] - bounds.m_Max[a]) < 1e-4f;
        EXPECT_TRUE(onFace) << i;
    }

    // Bounds away from the frustum: nothing remains and the output is unchanged.
    dynamic_array<Vector3f> none;
    CalculateFocusedHull(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(50, 50, 50), Vector3f(60, 60, 60)), none);
    EXPECT_TRUE(none.empty());
}
