/*
 * Checks axis-aligned boxes in both forms, centre with half extent and min with max, against
 * results that can be worked out by hand. Box comparisons use a tolerance of 0 where the
 * arithmetic is exact in floats and a small one where rotations bring rounding. The transform
 * cases also play implementations against each other: fast against corner by corner, returned
 * against written in place, matrix against position with rotation.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
::testing::AssertionResult AABBNear(const AABB& a, const AABB& b, float tolerance)
{
    ::testing::AssertionResult center = Vec3Near(a.m_Center, b.m_Center, tolerance);
    if (!center)
        return center << " (centre)";
    ::testing::AssertionResult extent = Vec3Near(a.m_Extent, b.m_Extent, tolerance);
    if (!extent)
        return extent << " (extent)";
    return ::testing::AssertionSuccess();
}
}

TEST(AABB, VerticesInTheirTwoOrders)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    Vector3f v[8];
    box.GetVertices(v);
    // Bit 0 of the index picks the x side, bit 1 y and bit 2 z: v[5], binary 101, is (2, 0, 6).
    const Vector3f bitOrder[8] = { Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 4, 0), Vector3f(2, 4, 0),
                                   Vector3f(0, 0, 6), Vector3f(2, 0, 6), Vector3f(0, 4, 6), Vector3f(2, 4, 6) };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bitOrder[i], v[i]) << i;

    MinMaxAABB(box).GetVertices(v);
    // Here each z face is walked around its edge, so compared with bit order 2 and 3 trade places,
    // as do 6 and 7.
    const Vector3f faceOrder[8] = { Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 4, 0), Vector3f(0, 4, 0),
                                    Vector3f(0, 0, 6), Vector3f(2, 0, 6), Vector3f(2, 4, 6), Vector3f(0, 4, 6) };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(faceOrder[i], v[i]) << i;

    EXPECT_EQ(AABB(Vector3f::zero, Vector3f::zero), AABB::zero);
}

TEST(AABB, EncapsulateAndCombine)
{
    AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    box.Encapsulate(Vector3f(3, 0, -2));
    // The point moves max x from 1 to 3 and min z from -1 to -2. The centre becomes ((-1 + 3) / 2,
    // 0, (-2 + 1) / 2) = (1, 0, -0.5) and the extent (2, 1, 1.5).
    EXPECT_TRUE(AABBNear(AABB(Vector3f(1, 0, -0.5f), Vector3f(2, 1, 1.5f)), box, 0.0f));
    box.Encapsulate(Vector3f(0, 0, 0)); // inside: unchanged
    EXPECT_TRUE(AABBNear(AABB(Vector3f(1, 0, -0.5f), Vector3f(2, 1, 1.5f)), box, 0.0f));

    const MinMaxAABB empty;
    EXPECT_TRUE(empty.IsEmpty());
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const MinMaxAABB b(Vector3f(-1, 0.5f, 2), Vector3f(0, 0.7f, 3));

    const MinMaxAABB bothEmpty = CombineMinMaxAABBs(empty, empty);
    // Empty is stored inverted, min at +infinity and max at -infinity, so a component-wise min and
    // max with it leaves the other box as it was.
    EXPECT_EQ(Vector3f::infinityVec, bothEmpty.m_Min);
    EXPECT_EQ(-Vector3f::infinityVec, bothEmpty.m_Max);

    struct Case { MinMaxAABB a, b; Vector3f min, max; };
    const Case cases[] = {
        { empty, b, b.m_Min, b.m_Max },
        { a, empty, a.m_Min, a.m_Max },
        { a, b, Vector3f(-1, 0, 0), Vector3f(1, 1, 3) },
    };
    for (const Case& c : cases)
    {
        const MinMaxAABB r = CombineMinMaxAABBs(c.a, c.b);
        EXPECT_EQ(c.min, r.m_Min);
        EXPECT_EQ(c.max, r.m_Max);
    }
}

TEST(AABB, SqrDistance)
{
    // Spans (0, -1, -2) to (2, 3, 4), so the last point below overshoots by 1, 2 and 1.
    const AABB box(Vector3f(1, 1, 1), Vector3f(1, 2, 3));
    struct Case { Vector3f point; float sqrDistance; };
    const Case cases[] = {
        { Vector3f(1, 1, 1), 0.0f },
        { Vector3f(2, 3, 4), 0.0f },     // on a corner
        { Vector3f(4, 1, 1), 4.0f },     // beyond +x by 2
        { Vector3f(-1, 1, 1), 1.0f },    // beyond -x by 1
        { Vector3f(3, -3, 5), 1.0f + 4.0f + 1.0f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.sqrDistance, CalculateSqrDistance(c.point, box));
}

TEST(AABB, Transforms)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(3, 1, 0.5f));

    Matrix4x4f rotZ;
    rotZ.SetTranslationRotation(Vector3f(0, 0, 10), AxisAngle(0, 0, 1, kPI * 0.5f));
    EXPECT_TRUE(AABBNear(AABB(Vector3f(0, 1, 10), Vector3f(1, 3, 0.5f)), TransformAABB(box, rotZ), 1e-6f));

    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-2, 1, -1));
    const AABB mirrored = TransformAABB(box, mirror);
    // Extents must use the scale's magnitude, 3 * |-2| = 6; with the sign kept, the box's min
    // would lie above its max.
    EXPECT_TRUE(AABBNear(AABB(Vector3f(-2, 0, 0), Vector3f(6, 1, 0.5f)), mirrored, 0.0f));

    // The fast and the corner-by-corner bounds agree for affine matrices.
    Matrix4x4f general;
    general.SetTRS(Vector3f(1, -2, 3), AxisAngle(1, 2, 3, 0.7f), Vector3f(2, 0.5f, -1));
    EXPECT_TRUE(AABBNear(TransformAABBSlow(box, general), TransformAABB(box, general), 1e-5f));
    EXPECT_TRUE(AABBNear(TransformAABBSlow(box, rotZ), TransformAABB(box, rotZ), 1e-5f));

    // Into a box: the same bits, and the floats beyond the box stay untouched; a bottom row
    // that is no affine one's does not reach the box.
    Matrix4x4f odd = general;
    odd.Get(3, 0) = NAN;
    odd.Get(3, 1) = INFINITY;
    odd.Get(3, 2) = -INFINITY;
    odd.Get(3, 3) = 3.0f;
    for (const Matrix4x4f* m : {&rotZ, &mirror, &general, &odd})
    {
        // The box fills six floats; the seventh is a guard that shows a store wider than the box.
        float memory[7];
        for (float& f : memory)
            f = 42.0f;
        AABB& out = *reinterpret_cast<AABB*>(memory);
        TransformAABB(box, *m, out);
        const AABB expected = TransformAABB(box, *m);
        EXPECT_EQ(0, std::memcmp(&expected, &out, sizeof(AABB)));
        EXPECT_EQ(42.0f, memory[6]);
    }

    const Vector3f position(4, 5, 6);
    const Quaternionf rotation = AxisAngle(0.2f, 1, -0.3f, 1.3f);
    Matrix4x4f pose;
    pose.SetTranslationRotation(position, rotation);
    const AABB posed = TransformAABBByPose(box, position, rotation);
    EXPECT_TRUE(AABBNear(TransformAABB(box, pose), posed, 1e-5f));

    // A quarter turn maps the box onto a box, so the inverse gives it back exactly.
    const Quaternionf quarter = AxisAngle(0, 1, 0, kPI * 0.5f);
    // The first call swaps the x and z extents, 3 and 0.5, and the second swaps them back. At a
    // slanted angle each call would box an already rotated box and the result would come out
    // larger.
    EXPECT_TRUE(AABBNear(box, InverseTransformAABBByPose(TransformAABBByPose(box, position, quarter), position, quarter), 1e-5f));
}

TEST(AABB, TriangleArea)
{
    EXPECT_FLOAT_EQ(6.0f, TriangleArea(Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 3, 0)));
    EXPECT_FLOAT_EQ(6.0f, TriangleArea(Vector3f(0, 0, 0), Vector3f(0, 3, 0), Vector3f(4, 0, 0)));
    EXPECT_EQ(0.0f, TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
}
