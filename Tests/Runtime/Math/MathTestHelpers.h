/*
 * Supplies the matrix and vector tests with comparison predicates and small builders. The
 * predicates return a gtest AssertionResult, so a failing EXPECT_TRUE prints the values or the
 * element index at fault. Product is a plain reference multiplication that lets tests judge the
 * library's own products and inverses without relying on them.
 */
#pragma once

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

// The tolerance is per component and inclusive, so 0.0f demands equal values. A NaN component
// fails because its comparison is false.
inline ::testing::AssertionResult Vec3Near(const Vector3f& a, const Vector3f& b, float tolerance)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult QuatNear(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    // For unit quaternions the dot is the cosine of half the angle between them, so the tolerance
    // applies to that cosine: 0.02 radians apart gives cos(0.01), about 5e-5 below 1.
    if (std::fabs(std::fabs(Dot(a, b)) - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return QuatNear(a, b, 0.0f);
}

inline ::testing::AssertionResult MatNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // Negating <= instead of testing > makes a NaN element fail.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m_Data[i] << " vs " << b.m_Data[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult AllZero(const float* data, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (data[i] != 0.0f)
            return ::testing::AssertionFailure() << "element " << i << " is " << data[i];
    }
    return ::testing::AssertionSuccess();
}

inline Matrix4x4f Identity4()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

inline Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Summing in double keeps rounding well below the float tolerances of the tests.
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += double(a.Get(r, k)) * double(b.Get(k, c));
            out.Get(r, c) = float(s);
        }
    return out;
}

inline Quaternionf AxisAngle(float x, float y, float z, float angle)
{
    return AxisAngleToQuaternion(Normalize(Vector3f(x, y, z)), angle);
}
