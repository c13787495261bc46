/*
 * Checks vector constants, products, stepping, rotation, interpolation and normalization against
 * hand-computed results. Exact comparisons cover values a float holds precisely, while results
 * that go through roots or angles are compared within a small tolerance. The tests share no state
 * and can run in any order. The expected turns between opposite vectors depend on the axis that
 * OrthoNormalVector picks, so changing that choice also changes the RotateTowards and Slerp
 * results.
 */
#include "Runtime/Math/Vector3.h"

#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(Vector3, ConstantsAreExact)
{
    EXPECT_EQ(Vector3f(0, 0, 0), Vector3f::zero);
    EXPECT_EQ(Vector3f(1, 1, 1), Vector3f::one);
    EXPECT_EQ(0.00001f, Vector3f::epsilon);
    EXPECT_TRUE(std::isinf(Vector3f::infinityVec.x) && Vector3f::infinityVec.y > 0.0f);

    // One unit in the last place off the nearest floats of pi/180 and 180/pi.
    EXPECT_EQ(std::nextafter(0.01745329238474369f, 1.0f), kDeg2Rad);
    // The second argument of nextafter only gives the direction: this constant is one float below
    // the nearest value, whereas kDeg2Rad is one above.
    EXPECT_EQ(std::nextafter(57.295780181884766f, 0.0f), kRad2Deg);
    EXPECT_EQ(3.1415927f, kPI);
    EXPECT_EQ(6.2831855f, k2PI);
    // The literal is the same float as kDeg2Rad, and the comparison is exact, so Deg2Rad has to
    // round like this single multiplication.
    EXPECT_EQ(90.0f * 0.01745329424738884f, Deg2Rad(90.0f));
}

TEST(Vector3, CrossAndDot)
{
    EXPECT_EQ(Vector3f(0, 0, 1), Cross(Vector3f(1, 0, 0), Vector3f(0, 1, 0)));
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3); swapping the operands would flip the signs.
    EXPECT_EQ(Vector3f(-3, 6, -3), Cross(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    EXPECT_EQ(32.0f, Dot(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    EXPECT_EQ(5.0f, Magnitude(Vector3f(3, 0, 4)));
}

TEST(Vector3, MoveTowards)
{
    struct Case { Vector3f current, target; float maxDistance; Vector3f expected; };
    // The distance from (0, 0, 0) to (3, 4, 0) is 5, so a step of 2.5 covers half of it and -2.5
    // moves as far the other way. The last row has distance 0 and must not turn into 0/0.
    const Case cases[] = {
        { Vector3f(0, 0, 0), Vector3f(3, 4, 0), 10.0f, Vector3f(3, 4, 0) },
        { Vector3f(0, 0, 0), Vector3f(3, 4, 0), 5.0f, Vector3f(3, 4, 0) },   // exactly the distance
        { Vector3f(0, 0, 0), Vector3f(3, 4, 0), 2.5f, Vector3f(1.5f, 2, 0) },
        { Vector3f(0, 0, 0), Vector3f(3, 4, 0), -10.0f, Vector3f(3, 4, 0) }, // |max| above the distance
        { Vector3f(0, 0, 0), Vector3f(3, 4, 0), -2.5f, Vector3f(-1.5f, -2, 0) },
        { Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0.0f, Vector3f(1, 1, 1) },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Vec3Near(c.expected, Vector3MoveTowards(c.current, c.target, c.maxDistance), 1e-6f)) << c.maxDistance;
}

TEST(Vector3, OrthoNormalVector)
{
    const Vector3f normals[] = { Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0), Normalize(Vector3f(1, 2, 3)),
                                 Normalize(Vector3f(0.1f, 0.2f, -0.9f)) };
    for (const Vector3f& n : normals)
    {
        const Vector3f v = OrthoNormalVector(n);
        EXPECT_NEAR(0.0f, Dot(v, n), 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(v), 1e-6f);
    }
    // The loop accepts any unit perpendicular; this pins the exact one.
    EXPECT_EQ(Vector3f(0, 1, 0), OrthoNormalVector(Vector3f(1, 0, 0)));
}

TEST(Vector3, RotateTowards)
{
    // Opposite: turns about OrthoNormalVector((1, 0, 0)) = (0, 1, 0).
    EXPECT_TRUE(Vec3Near(Vector3f(0, 0, -1), Vector3RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), kPI * 0.5f, 0.0f), 1e-6f));

    // The vectors are 90 degrees apart and the step allows 45; the length may grow from 1 towards
    // 2 by 0.25, giving 1.25.
    const Vector3f r = Vector3RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), kPI * 0.25f, 0.25f);
    EXPECT_TRUE(Vec3Near(Vector3f(1, 1, 0) * (1.25f / std::sqrt(2.0f)), r, 1e-6f));
    // Does not overshoot the angle or the length.
    EXPECT_TRUE(Vec3Near(Vector3f(0, 2, 0), Vector3RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 3.0f, 5.0f), 1e-6f));
    // With no angle allowed only the length changes: the target's is about 1.414, so 2 - 0.5 = 1.5
    // does not reach it.
    EXPECT_TRUE(Vec3Near(Vector3f(0, 1.5f, 0), Vector3RotateTowards(Vector3f(0, 2, 0), Vector3f(0, 1, 1), 0.0f, 0.5f), 1e-6f));
    // A zero vector falls back to moving.
    EXPECT_TRUE(Vec3Near(Vector3f(0.5f, 0, 0), Vector3RotateTowards(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 1.0f, 0.5f), 1e-6f));
}

TEST(Vector3, Slerp)
{
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(Vec3Near(Vector3f(h, h, 0), Vector3Slerp(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0.5f), 1e-6f));
    // Length blends linearly.
    EXPECT_TRUE(Vec3Near(Vector3f(h, h, 0) * 3.0f, Vector3Slerp(Vector3f(2, 0, 0), Vector3f(0, 4, 0), 0.5f), 1e-5f));
    // Not clamped.
    EXPECT_TRUE(Vec3Near(Vector3f(-1, 0, 0), Vector3Slerp(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 2.0f), 1e-6f));
    // Opposite vectors turn about OrthoNormalVector.
    EXPECT_TRUE(Vec3Near(Vector3f(0, 0, -1), Vector3Slerp(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f), 1e-6f));
    // Degenerate: linear blend.
    EXPECT_TRUE(Vec3Near(Vector3f(1, 0, 0), Vector3Slerp(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 0.5f), 0.0f));
    // Parallel vectors have a zero angle, whose sine cannot be divided by; the blend gives 1 + (2
    // - 1) * 0.5 = 1.5.
    EXPECT_TRUE(Vec3Near(Vector3f(1.5f, 0, 0), Vector3Slerp(Vector3f(1, 0, 0), Vector3f(2, 0, 0), 0.5f), 0.0f));
}

TEST(Vector3, NormalizeRobust)
{
    struct Case { Vector3f in; Vector3f out; float invLength; };
    const float h = 0.70710677f;
    const Case cases[] = {
        { Vector3f(0.000001f, 0, 0), Vector3f(0, 1, 0), 0.0f },
        { Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f },
        { Vector3f(3, 3, 0), Vector3f(h, h, 0), h / 3.0f },
        { Vector3f(-4, 0, 3), Vector3f(-0.8f, 0, 0.6f), 0.2f },
        { Vector3f(0, -2, 2), Vector3f(0, -h, h), h / 2.0f },
        { Vector3f(1e30f, 1e30f, 0), Vector3f(h, h, 0), h / 1e30f }, // squares would overflow
        { Vector3f(5, 0.000005f, 0), Vector3f(1, 0, 0), 0.2f },
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so an output left unwritten fails the check below.
        float invLength = -1.0f;
        EXPECT_TRUE(Vec3Near(c.out, NormalizeRobustInvLength(c.in, invLength), 1e-6f)) << c.in.x << " " << c.in.y << " " << c.in.z;
        // The tolerance scales with the expected value, since a fixed 1e-6 would accept almost
        // anything near h / 1e30. Where 0 is expected it becomes 0, demanding an exact match.
        EXPECT_NEAR(c.invLength, invLength, 1e-6f * c.invLength);
    }
    float k, largest;
    NormalizeRobust(Vector3f(0, 0, 0), k, largest);
    EXPECT_EQ(0.0f, k);
    // For a zero vector largest is 1 rather than the real maximum of 0, so dividing by it stays
    // defined.
    EXPECT_EQ(1.0f, largest);
}
