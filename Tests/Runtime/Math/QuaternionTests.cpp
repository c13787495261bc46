/*
 * Pins down the conventions of the quaternion functions: operand order, Euler order and range, the
 * answers for degenerate input, and interpolation outside 0 to 1. Inputs are mostly built with
 * AxisAngle, with angles in radians, and compared through the tolerance helpers. Exact comparison
 * serves results that must come out as a fixed value, such as identity or an output left
 * untouched.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Quaternion, ProductAppliesTheRightOperandFirst)
{
    const Quaternionf aboutX = AxisAngle(1, 0, 0, kPI * 0.5f);
    const Quaternionf aboutY = AxisAngle(0, 1, 0, kPI * 0.5f);
    const Vector3f v(0, 1, 0);
    // x first turns (0, 1, 0) into (0, 0, 1), then y turns it into (1, 0, 0).
    EXPECT_TRUE(Vec3Near(Vector3f(1, 0, 0), RotateVectorByQuat(aboutY * aboutX, v), 1e-6f));
    EXPECT_TRUE(Vec3Near(RotateVectorByQuat(aboutY, RotateVectorByQuat(aboutX, v)), RotateVectorByQuat(aboutY * aboutX, v), 1e-6f));
    EXPECT_TRUE(Vec3Near(v, InverseRotateVectorByQuat(aboutX, RotateVectorByQuat(aboutX, v)), 1e-6f));

    // A quaternion of almost no length gives identity instead of being divided by its tiny length;
    // one of length 5 gives 3/5 and 4/5.
    EXPECT_TRUE(QuatNear(Quaternionf(0, 0, 0, 1), NormalizeSafe(Quaternionf(0.000001f, 0, 0, 0.000001f)), 0.0f));
    EXPECT_TRUE(QuatNear(Quaternionf(0, 0.6f, 0, 0.8f), NormalizeSafe(Quaternionf(0, 3, 0, 4)), 1e-7f));
}

TEST(Quaternion, EulerIsZThenXThenY)
{
    const Vector3f angles[] = { Vector3f(0.3f, 0.5f, 0.7f), Vector3f(-1.2f, 4.0f, 2.5f), Vector3f(kPI * 0.5f, 0.7f, 0.0f) };
    for (const Vector3f& e : angles)
    {
        // The rightmost factor acts first, so this product turns about z, then x, then y.
        const Quaternionf expected = AxisAngle(0, 1, 0, e.y) * AxisAngle(1, 0, 0, e.x) * AxisAngle(0, 0, 1, e.z);
        EXPECT_TRUE(QuatNear(expected, EulerToQuaternion(e), 1e-6f));
    }
}

TEST(Quaternion, EulerRoundTripsAndGimbalAngles)
{
    // regular is the expected return value: false at the poles, where x is a quarter turn up or
    // down, though euler is still written. Negative angles come back one full turn higher, so -0.4
    // becomes about 5.883. At the upper pole y = 0.7 and z = 0.2 leave y = 0.5 and z = 0.
    struct Case { Vector3f euler; bool regular; Vector3f expected; };
    const Case cases[] = {
        { Vector3f(0.3f, 0.5f, 0.7f), true, Vector3f(0.3f, 0.5f, 0.7f) },
        { Vector3f(1.2f, 4.0f, 2.5f), true, Vector3f(1.2f, 4.0f, 2.5f) },
        { Vector3f(-0.4f, -1.0f, -2.0f), true, Vector3f(k2PI - 0.4f, k2PI - 1.0f, k2PI - 2.0f) },
        { Vector3f(kPI * 0.5f, 0.7f, 0.0f), false, Vector3f(1.5707964f, 0.7f, 0.0f) },
        { Vector3f(-kPI * 0.5f, 0.7f, 0.0f), false, Vector3f(4.712389f, 0.7f, 0.0f) },
        // At the poles z folds into y.
        { Vector3f(kPI * 0.5f, 0.7f, 0.2f), false, Vector3f(1.5707964f, 0.5f, 0.0f) },
    };
    for (const Case& c : cases)
    {
        const Quaternionf q = EulerToQuaternion(c.euler);
        Vector3f euler(9, 9, 9);
        EXPECT_EQ(c.regular, QuaternionToEuler(q, euler));
        EXPECT_TRUE(Vec3Near(c.expected, euler, 2e-3f)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        if (!c.regular)
        {
            EXPECT_EQ(0.0f, euler.z);
        }
        EXPECT_TRUE(SameRotation(q, EulerToQuaternion(euler), 1e-5f));
    }

    Vector3f euler(9, 9, 9);
    EXPECT_TRUE(QuaternionToEuler(Quaternionf(0, 0, 0, 1), euler));
    EXPECT_EQ(Vector3f(0, 0, 0), euler);

    // Just below zero stays negative; further below wraps to almost a full turn.
    EXPECT_TRUE(QuaternionToEuler(AxisAngle(0, 1, 0, -0.00005f), euler));
    // Callers can therefore get an angle slightly below zero.
    EXPECT_NEAR(-0.00005f, euler.y, 1e-7f);
    EXPECT_TRUE(QuaternionToEuler(AxisAngle(0, 1, 0, -0.001f), euler));
    EXPECT_NEAR(k2PI - 0.001f, euler.y, 1e-6f);
}

TEST(Quaternion, MatrixToQuaternionInEveryBranch)
{
    // The trace is 1 + 2 cos(angle): about 2.76 for 0.5 radians and -1 for a half turn, where the
    // largest diagonal element decides instead.
    const Quaternionf rotations[] = {
        AxisAngle(1, 2, 3, 0.5f),        // trace > 0
        AxisAngle(1, 0, 0, kPI),         // largest diagonal at x
        AxisAngle(0, 1, 0, kPI),         // at y
        AxisAngle(0, 0, 1, kPI),         // at z
        AxisAngle(1, 1, 0.2f, 3.0f),
        AxisAngle(-0.2f, 0.3f, 1, 2.9f),
    };
    for (const Quaternionf& q : rotations)
    {
        Quaternionf out;
        MatrixToQuaternion(QuaternionToMatrix3x3(q), out);
        EXPECT_TRUE(SameRotation(q, out, 1e-6f));
        EXPECT_NEAR(1.0f, Magnitude(out), 1e-6f);
    }
}

TEST(Quaternion, FromToQuaternion)
{
    // For opposite vectors a half turn about many axes would do; these two lines fix the choice, y
    // for x and x for z.
    EXPECT_TRUE(QuatNear(Quaternionf(0, 1, 0, 0), FromToQuaternion(Vector3f(1, 0, 0), Vector3f(-1, 0, 0)), 1e-6f));
    EXPECT_TRUE(QuatNear(Quaternionf(1, 0, 0, 0), FromToQuaternion(Vector3f(0, 0, 1), Vector3f(0, 0, -1)), 1e-6f));
    // Zero or tiny vectors have no usable direction, and the last pair is only about 0.0003
    // radians apart; all three give exact identity.
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), FromToQuaternion(Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), FromToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 0.000001f, 0)));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), FromToQuaternion(Vector3f(0, 3, 0), Vector3f(0, 3, 0.001f)));

    const Vector3f from(2, -1, 0.5f), to(-0.3f, 4, 1);
    const Quaternionf q = FromToQuaternion(from, to);
    EXPECT_TRUE(Vec3Near(Normalize(to), RotateVectorByQuat(q, Normalize(from)), 1e-5f));
}

TEST(Quaternion, LookRotationToQuaternion)
{
    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(3, 0, 0), Vector3f(0, 1, 0), q));
    EXPECT_TRUE(SameRotation(AxisAngle(0, 1, 0, kPI * 0.5f), q, 1e-6f));

    const Quaternionf before(0.1f, 0.2f, 0.3f, 0.4f);
    q = before;
    // Forward along up, or of zero length, fixes no rotation. The call must return false and leave
    // q as it was, which the four distinct values would reveal.
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 2, 0), Vector3f(0, 1, 0), q));
    EXPECT_EQ(before, q);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), Vector3f(0, 1, 0), q));
    EXPECT_EQ(before, q);
}

TEST(Quaternion, SlerpDoesNotClampAndTakesTheShortArc)
{
    const Quaternionf q = AxisAngle(1, 2, -1, 0.9f);
    for (float t : { 0.0f, 0.3f, 1.0f, 2.0f })
    {
        // The second input is negated to the same rotation, so every t answers q.
        EXPECT_TRUE(QuatNear(q, QuaternionSlerp(q, -q, t), 1e-6f)) << t;
        // Equal inputs have a zero angle between them, where the plain formula would divide by
        // sin(0).
        EXPECT_TRUE(QuatNear(q, QuaternionSlerp(q, q, t), 1e-6f)) << t;
    }

    const Quaternionf identity;
    const Quaternionf aboutZ = AxisAngle(0, 0, 1, 1.2f);
    EXPECT_TRUE(QuatNear(AxisAngle(0, 0, 1, 0.6f), QuaternionSlerp(identity, aboutZ, 0.5f), 1e-6f));
    // t = 2 runs on past the end to 2.4, and -0.5 runs back before the start to -0.6.
    EXPECT_TRUE(QuatNear(AxisAngle(0, 0, 1, 2.4f), QuaternionSlerp(identity, aboutZ, 2.0f), 1e-5f));
    EXPECT_TRUE(QuatNear(AxisAngle(0, 0, 1, -0.6f), QuaternionSlerp(identity, aboutZ, -0.5f), 1e-6f));

    // 359° is 1° the other way: halfway is -0.5°.
    const Quaternionf nearlyFull = AxisAngle(0, 0, 1, Deg2Rad(359.0f));
    EXPECT_TRUE(SameRotation(AxisAngle(0, 0, 1, Deg2Rad(-0.5f)), QuaternionSlerp(identity, nearlyFull, 0.5f), 1e-6f));
    EXPECT_NEAR(1.0f, Magnitude(QuaternionSlerp(identity, nearlyFull, 0.5f)), 1e-6f);

    // Close rotations use the normalised blend.
    const Quaternionf close = AxisAngle(0, 0, 1, 0.2f);
    EXPECT_TRUE(SameRotation(AxisAngle(0, 0, 1, 0.1f), QuaternionSlerp(identity, close, 0.5f), 1e-6f));
}
