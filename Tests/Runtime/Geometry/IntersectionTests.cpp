#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The unit cube -1..1 seen from inside.
void CubePlanes(Plane planes[6])
{
    planes[0] = Plane(1, 0, 0, 1);
    planes[1] = Plane(-1, 0, 0, 1);
    planes[2] = Plane(0, 1, 0, 1);
    planes[3] = Plane(0, -1, 0, 1);
    planes[4] = Plane(0, 0, 1, 1);
    planes[5] = Plane(0, 0, -1, 1);
}
}

TEST(Intersection, AABBAABB)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case { Vector3f center; bool strict, inclusive; };
    const Case cases[] = {
        { Vector3f(2, 0, 0), false, true },    // touching faces
        { Vector3f(1.9f, 0, 0), true, true },
        { Vector3f(2.1f, 0, 0), false, false },
        { Vector3f(1, 1, -2), false, true },   // touching on z only
        { Vector3f(1, 1, 3), false, false },
    };
    for (const Case& c : cases)
    {
        const AABB b(c.center, Vector3f(1, 1, 1));
        EXPECT_EQ(c.strict, IntersectAABBAABB(a, b)) << c.center.x << " " << c.center.z;
        EXPECT_EQ(c.inclusive, IntersectAABBAABBInclusive(a, b)) << c.center.x << " " << c.center.z;
    }
}

TEST(Intersection, AABBSphere)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(1, 0, 0), 0.0f)));   // 0 < 0 is false
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(1, 0, 0), 0.001f)));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(0, 0, 0), 0.0f)));   // strict even inside
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(3, 0, 0), 2.0f)));    // touches only
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(2, 2, 0), 1.5f)));     // edge at distance √2
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(2, 2, 2), 1.7f)));    // corner at distance √3
}

TEST(Intersection, AABBAndSphereAgainstPlanes)
{
    Plane planes[6];
    CubePlanes(planes);
    struct Case { Vector3f center; Vector3f extent; bool visible; };
    const Case cases[] = {
        { Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), true },
        { Vector3f(3, 0, 0), Vector3f(2, 1, 1), true },        // its nearest face lies on x = 1
        { Vector3f(3.001f, 0, 0), Vector3f(2, 1, 1), false },
        { Vector3f(0, -5, 0), Vector3f(1, 3.5f, 1), false },
        { Vector3f(5, 5, 5), Vector3f(10, 10, 10), true },     // encloses the whole volume
    };
    for (const Case& c : cases)
    {
        const AABB box(c.center, c.extent);
        EXPECT_EQ(c.visible, IntersectAABBPlanes(box, planes, 6)) << c.center.x << " " << c.center.y;
        EXPECT_EQ(c.visible, IntersectAABBFrustumFull(box, planes));
        EXPECT_EQ(c.visible, IntersectAABBPlanesMasked(box, planes, 0x3f));
    }

    EXPECT_TRUE(IntersectSpherePlanes(Vector3f(2, 0, 0), 1.0f, planes, 6));   // touching
    EXPECT_FALSE(IntersectSpherePlanes(Vector3f(2.01f, 0, 0), 1.0f, planes, 6));
    EXPECT_TRUE(IntersectSphereFrustumFull(Vector3f(0, 0, 0.5f), 0.0f, planes));
    EXPECT_FALSE(IntersectSphereFrustumFull(Vector3f(0, 0, -3), 1.5f, planes));
    EXPECT_TRUE(IntersectSpherePlanes(Vector3f(0, 0, -3), 1.5f, planes, 4)); // z planes not tested
}

// The batch cull answers exactly as the box test does, box by box: for every plane count the
// scene's cameras and shadow passes use (and none, and more than it takes at once), with
// boxes that touch a plane, straddle it, enclose everything, or hold infinities and NaNs.
TEST(Intersection, BatchCullMatchesThePlaneTestBoxByBox)
{
    const float inf = INFINITY, nan = NAN;
    Plane planes[18];
    CubePlanes(planes);
    for (int i = 6; i < 18; ++i)
        planes[i] = Plane(Normalize(Vector3f(float(i % 3) - 1.0f, 1.0f, float(i % 5) - 2.0f)), 1.5f + 0.25f * float(i % 4));
    planes[7] = Plane(-0.0f, 0.0f, -1.0f, 2.0f);
    std::vector<AABB> boxes;
    const float centres[] = {0.0f, 0.999f, 1.0f, 1.5f, 2.0f, 2.001f, -3.0f, 1e30f, inf, -inf, nan};
    const float extents[] = {0.0f, 0.5f, 1.0f, 1e30f, inf, nan};
    for (float cx : centres)
        for (float cy : {0.0f, 1.0f, -2.5f, nan})
            for (float e : extents)
                boxes.push_back(AABB(Vector3f(cx, cy, 0.5f * cx), Vector3f(e, 0.5f * e, e)));
    std::vector<int> indices(boxes.size());
    // Box counts that leave 0 to 3 boxes after the last full group of four.
    for (int count = 0; count <= 18; ++count)
        for (int boxCount = int(boxes.size()) - 3; boxCount <= int(boxes.size()); ++boxCount)
        {
            std::vector<int> expected;
            for (int i = 0; i < boxCount; ++i)
                if (IntersectAABBPlanes(boxes[size_t(i)], planes, count))
                    expected.push_back(i);
            const int visible = CullAABBsByPlanes(boxes.data(), boxCount, planes, count, indices.data());
            EXPECT_EQ(expected, std::vector<int>(indices.begin(), indices.begin() + visible)) << count << " planes, " << boxCount << " boxes";
        }
    EXPECT_EQ(0, CullAABBsByPlanes(boxes.data(), 0, planes, 6, indices.data()));
}

// A camera's last two planes face each other at different distances along an oblique axis:
// the batch cull answers as the box test for boxes on, just inside and just outside either
// plane, and a pair that is one step from opposite answers the same way.
TEST(Intersection, BatchCullOfFacingLastPlanesMatchesThePlaneTest)
{
    const Vector3f axis = Normalize(Vector3f(1.0f, 2.0f, 3.0f));
    Plane planes[6];
    for (int i = 0; i < 4; ++i)
        planes[i] = Plane(0, 0, 0, 1);    // accepts everything
    planes[4] = Plane(axis * -1.0f, 10.0f); // axis . p <= 10
    planes[5] = Plane(axis, -2.0f);         // axis . p >= 2
    std::vector<AABB> boxes;
    for (float t : {1.0f, 1.5f, 2.0f, 2.5f, 6.0f, 9.5f, 10.0f, 10.5f, 11.0f})
        for (float e : {0.0f, 0.25f, 0.5f})
            for (int step = -2; step <= 2; ++step)
            {
                Vector3f c = axis * t;
                for (int k = 0; k < std::abs(step); ++k)
                    c.x = std::nextafter(c.x, step < 0 ? -INFINITY : INFINITY);
                boxes.push_back(AABB(c, Vector3f(e, e, e)));
            }
    std::vector<int> indices(boxes.size());
    for (int variant = 0; variant < 2; ++variant)
    {
        if (variant == 1)
            planes[5].normal.y = std::nextafter(planes[5].normal.y, 1.0f);
        std::vector<int> expected;
        for (int i = 0; i < int(boxes.size()); ++i)
            if (IntersectAABBPlanes(boxes[size_t(i)], planes, 6))
                expected.push_back(i);
        ASSERT_GT(expected.size(), boxes.size() / 4);
        ASSERT_LT(expected.size(), boxes.size() * 3 / 4) << "both planes cull some boxes";
        const int visible = CullAABBsByPlanes(boxes.data(), int(boxes.size()), planes, 6, indices.data());
        EXPECT_EQ(expected, std::vector<int>(indices.begin(), indices.begin() + visible)) << "variant " << variant;
    }
}

TEST(Intersection, MaskedPlanesTestOnlyTheirBits)
{
    Plane planes[6];
    CubePlanes(planes);
    const AABB outsideLeft(Vector3f(-5, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBPlanesMasked(outsideLeft, planes, 0));
    EXPECT_TRUE(IntersectAABBPlanesMasked(outsideLeft, planes, 0x3e)); // plane 0 (x ≥ -1) masked out
    EXPECT_FALSE(IntersectAABBPlanesMasked(outsideLeft, planes, 0x01));

    // Only plane 5 is read, so planes 0 to 4 rejecting everything does not matter.
    Plane rejecting[6];
    for (int i = 0; i < 5; ++i)
        rejecting[i] = Plane(0, 0, 0, -1);
    rejecting[5] = Plane(0, 0, -1, 1);
    const AABB inside(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(IntersectAABBPlanesMasked(inside, rejecting, 0x20));
    EXPECT_FALSE(IntersectAABBPlanesMasked(inside, rejecting, 0x21));

    // Nothing above the highest set bit is read: one plane is enough for mask 1.
    const Plane single[1] = { Plane(1, 0, 0, 1) };
    EXPECT_TRUE(IntersectAABBPlanesMasked(inside, single, 0x1));
}

TEST(Intersection, SegmentPlane)
{
    const Plane plane(0, 1, 0, -2); // y = 2
    struct Case { Vector3f p0, p1; bool hit; Vector3f point; };
    const Case cases[] = {
        { Vector3f(0, 0, 0), Vector3f(0, 4, 0), true, Vector3f(0, 2, 0) },
        { Vector3f(1, 3, 1), Vector3f(3, 1, 1), true, Vector3f(2, 2, 1) },
        { Vector3f(0, 2, 0), Vector3f(0, 5, 0), true, Vector3f(0, 2, 0) },  // start on the plane
        { Vector3f(0, 0, 0), Vector3f(0, 2, 0), true, Vector3f(0, 2, 0) },  // end on the plane
        { Vector3f(0, 0, 0), Vector3f(0, 1, 0), false, Vector3f() },        // crossing beyond the end
        { Vector3f(0, 3, 0), Vector3f(0, 5, 0), false, Vector3f() },        // crossing before the start
        { Vector3f(0, 1, 0), Vector3f(5, 1, 0), false, Vector3f() },        // parallel
        { Vector3f(0, 2, 0), Vector3f(5, 2, 0), false, Vector3f() },        // in the plane
    };
    for (const Case& c : cases)
    {
        Vector3f hit(9, 9, 9);
        EXPECT_EQ(c.hit, IntersectSegmentPlane(c.p0, c.p1, plane, hit));
        if (c.hit)
        {
            EXPECT_TRUE(Vec3Near(c.point, hit, 1e-6f));
        }
        else
        {
            EXPECT_EQ(Vector3f(9, 9, 9), hit);
        }
    }
}

TEST(Intersection, ClipPolygonByPlane)
{
    const Plane plane(1, 0, 0, 0); // keeps x ≥ 0
    const Vector3f square[4] = { Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0) };
    Vector3f out[8], cap[8];
    uint8_t outCount = 99;
    uint8_t capCount = 1; // the cap list only grows
    cap[0] = Vector3f(7, 7, 7);
    ASSERT_TRUE(ClipPolygonByPlane(4, square, plane, outCount, out, capCount, cap));
    ASSERT_EQ(4, outCount);
    EXPECT_TRUE(Vec3Near(Vector3f(0, -1, 0), out[0], 1e-6f));
    EXPECT_TRUE(Vec3Near(Vector3f(1, -1, 0), out[1], 0.0f));
    EXPECT_TRUE(Vec3Near(Vector3f(1, 1, 0), out[2], 0.0f));
    EXPECT_TRUE(Vec3Near(Vector3f(0, 1, 0), out[3], 1e-6f));
    ASSERT_EQ(3, capCount);
    EXPECT_EQ(Vector3f(7, 7, 7), cap[0]);
    EXPECT_TRUE(Vec3Near(Vector3f(0, -1, 0), cap[1], 1e-6f));
    EXPECT_TRUE(Vec3Near(Vector3f(0, 1, 0), cap[2], 1e-6f));

    // Entirely in front: every vertex, starting from the end of the first edge.
    const Vector3f front[3] = { Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 1, 0) };
    capCount = 0;
    ASSERT_TRUE(ClipPolygonByPlane(3, front, plane, outCount, out, capCount, cap));
    ASSERT_EQ(3, outCount);
    EXPECT_EQ(front[1], out[0]);
    EXPECT_EQ(front[0], out[2]);
    EXPECT_EQ(0, capCount);

    const Vector3f behind[3] = { Vector3f(-1, 0, 0), Vector3f(-2, 0, 0), Vector3f(-1, 1, 0) };
    EXPECT_FALSE(ClipPolygonByPlane(3, behind, plane, outCount, out, capCount, cap));
    EXPECT_EQ(0, outCount);
    EXPECT_EQ(0, capCount);

    outCount = 5;
    EXPECT_FALSE(ClipPolygonByPlane(2, square, plane, outCount, out, capCount, cap));
    EXPECT_EQ(0, outCount);
}

TEST(Intersection, ClipPolygonStopsAtTheByteLimit)
{
    // 300 vertices in front would wrap a byte counter; output stops at 255 instead.
    const Plane plane(0, 0, 1, 1);
    Vector3f polygon[300];
    for (int i = 0; i < 300; ++i)
        polygon[i] = Vector3f(std::cos(i * 0.02f), std::sin(i * 0.02f), 0);
    Vector3f out[255], cap[4];
    uint8_t outCount = 0, capCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(300, polygon, plane, outCount, out, capCount, cap));
    EXPECT_EQ(255, outCount);
}
