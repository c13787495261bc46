/*
 * Checks 3x3 inversion, multiplication order, and conversion between matrices and axis-angle,
 * quaternion, Euler and look-direction forms. Inputs come from literal rows or axis rotations, and
 * results are judged by their elements or by where they send known vectors. The failure cases also
 * pin what the output holds when a function returns false, which differs from one function to
 * another: zeros, the identity, still usable angles, or the old value.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Takes elements in reading order, rows[3] being m(1,0), and writes through Get so that the
// literal does not depend on the storage order.
Matrix3x3f FromRows3(const float rows[9])
{
    Matrix3x3f m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) = rows[r * 3 + c];
    return m;
}

Matrix3x3f Rotation(float x, float y, float z, float angle)
{
    Matrix3x3f m;
    m.SetAxisAngle(Normalize(Vector3f(x, y, z)), angle);
    return m;
}

// Borrows the 4x4 determinant, which equals the 3x3 one as long as FromMatrix3x3 fills the extra
// row and column from the identity.
double Determinant3(const Matrix3x3f& m)
{
    Matrix4x4f m4;
    m4.FromMatrix3x3(m);
    return m4.GetDeterminant();
}
}

TEST(Matrix3x3, InvertAndInvertTranspose)
{
    // Determinant 28.5, and not symmetric, so a result that was transposed by mistake would not
    // pass.
    const float rows[9] = { 2, 1, 0, -1, 3, 1, 0.5f, 0, 4 };
    const Matrix3x3f m = FromRows3(rows);

    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product.MultiplyInPlace(inverse);
    Matrix3x3f identity;
    identity.SetIdentity();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(identity.m_Data[i], product.m_Data[i], 1e-6f);

    Matrix3x3f inverseTranspose = m;
    ASSERT_TRUE(inverseTranspose.InvertTranspose());
    // Exact equality: both functions have to round alike, so reordering the arithmetic in just one
    // of them can break this.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(inverse.Get(r, c), inverseTranspose.Get(c, r));

    // The second row is twice the first, so the determinant is exactly 0.
    const float singularRows[9] = { 1, 2, 3, 2, 4, 6, 0, 1, 1 };
    Matrix3x3f singular = FromRows3(singularRows);
    EXPECT_FALSE(singular.Invert());
    EXPECT_TRUE(AllZero(singular.m_Data, 9));
    // The failed Invert has zeroed the matrix, so it is rebuilt to give InvertTranspose the
    // rank-deficient input rather than zeros.
    singular = FromRows3(singularRows);
    EXPECT_FALSE(singular.InvertTranspose());
    EXPECT_TRUE(AllZero(singular.m_Data, 9));
}

TEST(Matrix3x3, MultiplyInPlaceIsThisTimesArgument)
{
    const Matrix3x3f a = Rotation(0, 0, 1, kPI * 0.5f);
    Matrix3x3f s;
    s.SetScale(Vector3f(2.0f, 1.0f, 1.0f));
    Matrix3x3f m = a;
    m.MultiplyInPlace(s); // scale first, then rotate
    // (1,0,0) is scaled to (2,0,0) and then turned to (0,2,0). The opposite order would give
    // (0,1,0).
    EXPECT_TRUE(Vec3Near(Vector3f(0.0f, 2.0f, 0.0f), m.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f)), 1e-6f));

    Matrix3x3f self = a;
    // The argument is the object itself, so no element may be overwritten while it is still
    // needed. Two quarter turns make a half turn.
    self.MultiplyInPlace(self);
    EXPECT_TRUE(Vec3Near(Vector3f(-1.0f, 0.0f, 0.0f), self.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f)), 1e-6f));
}

TEST(Matrix3x3, AxisAngleAndQuaternionAgree)
{
    // These two fix the sign of the angle: a positive quarter turn takes x to y about z, and y to
    // z about x.
    EXPECT_TRUE(Vec3Near(Vector3f(0, 1, 0), Rotation(0, 0, 1, kPI * 0.5f).MultiplyVector3(Vector3f(1, 0, 0)), 1e-6f));
    EXPECT_TRUE(Vec3Near(Vector3f(0, 0, 1), Rotation(1, 0, 0, kPI * 0.5f).MultiplyVector3(Vector3f(0, 1, 0)), 1e-6f));

    const Vector3f axes[] = { Vector3f(1, 0, 0), Vector3f(0.3f, -1, 0.5f), Vector3f(1, 1, 1) };
    for (const Vector3f& axis : axes)
    {
        for (float angle : { 0.0f, 0.4f, 2.5f, -1.2f })
        {
            const Matrix3x3f fromAxis = Rotation(axis.x, axis.y, axis.z, angle);
            const Matrix3x3f fromQuat = QuaternionToMatrix3x3(AxisAngleToQuaternion(Normalize(axis), angle));
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(fromAxis.m_Data[i], fromQuat.m_Data[i], 1e-6f);
        }
    }
}

TEST(Matrix3x3, FromToRotationTurnsFromIntoTo)
{
    struct Case { Vector3f from, to; };
    const Case cases[] = {
        { Vector3f(1, 0, 0), Vector3f(0, 1, 0) },
        { Vector3f(0.3f, -0.4f, 0.866f), Vector3f(-0.9f, 0.1f, 0.2f) },
        { Vector3f(1, 0, 0), Vector3f(-1, 0, 0) },     // opposite, takes the (0, 1, 0) fallback
        { Vector3f(0, 0, 1), Vector3f(0, 0, -1) },     // opposite, crosses with (1, 0, 0)
        { Vector3f(0, 1, 0), Vector3f(0, -1, 0) },
        { Vector3f(1, 0, 0), Vector3f(1, 0.002f, 0) },   // e just below the identity threshold
    };
    for (const Case& c : cases)
    {
        // The table holds directions of arbitrary length, so both are made unit length before the
        // call.
        const Vector3f from = Normalize(c.from), to = Normalize(c.to);
        Matrix3x3f m;
        m.SetFromToRotation(from, to);
        EXPECT_TRUE(Vec3Near(to, m.MultiplyVector3(from), 1e-5f));
        // A mirror could also carry from onto to; a determinant of +1 rules that out.
        EXPECT_NEAR(1.0, Determinant3(m), 1e-5);
    }

    // Above the threshold the result is the identity, not the small turn.
    Matrix3x3f m;
    // The cosine here is about 0.9999999, against 0.999998 for the 0.002 case in the table. A real
    // small turn would leave about 0.0005 in m(1,0).
    m.SetFromToRotation(Vector3f(1, 0, 0), Normalize(Vector3f(1, 0.0005f, 0)));
    EXPECT_EQ(1.0f, m.Get(0, 0));
    EXPECT_EQ(0.0f, m.Get(1, 0));

    // Opposite vectors leave the half-turn axis open, so this pins the choice for x: the turn is
    // about y, negating x and z exactly.
    m.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    const float halfTurnAboutY[9] = { -1, 0, 0, 0, 1, 0, 0, 0, -1 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(halfTurnAboutY[i], m.m_Data[i]);
}

TEST(Matrix3x3, MatrixToEulerPolesAndWrapping)
{
    Vector3f euler;
    // +90° about x: m(1,2) = -1, the pole.
    EXPECT_FALSE(MatrixToEuler(Rotation(1, 0, 0, kPI * 0.5f), euler));
    // False marks the pole, not a missing result: the angles are still written and usable.
    EXPECT_FLOAT_EQ(1.5707964f, euler.x);
    EXPECT_EQ(0.0f, euler.z);
    EXPECT_NEAR(0.0f, euler.y, 1e-6f);

    // -90° comes out as 3π/2, never -π/2.
    EXPECT_FALSE(MatrixToEuler(Rotation(1, 0, 0, -kPI * 0.5f), euler));
    EXPECT_FLOAT_EQ(4.712389f, euler.x);
    EXPECT_EQ(0.0f, euler.z);

    // At the pole a turn about y survives in y.
    Matrix3x3f m = Rotation(0, 1, 0, 0.5f);
    m.MultiplyInPlace(Rotation(1, 0, 0, kPI * 0.5f));
    EXPECT_FALSE(MatrixToEuler(m, euler));
    // At the pole the y and z turns share one axis and can't be told apart, so z is set to 0 and y
    // takes the whole turn.
    EXPECT_NEAR(0.5f, euler.y, 1e-5f);

    // Away from the poles the angles round trip, wrapped into [0, 2π).
    m = Rotation(0, 1, 0, 0.7f);
    m.MultiplyInPlace(Rotation(1, 0, 0, -0.3f));
    m.MultiplyInPlace(Rotation(0, 0, 1, 2.0f));
    // The product is Y * X * Z, so a vector is turned about z first, then x, then y. The x angle
    // of -0.3 comes back as 2π - 0.3, about 5.983.
    EXPECT_TRUE(MatrixToEuler(m, euler));
    EXPECT_TRUE(Vec3Near(Vector3f(k2PI - 0.3f, 0.7f, 2.0f), euler, 1e-5f));
}

TEST(Matrix3x3, LookRotationToMatrix)
{
    Matrix3x3f m;
    // A forward of length 5 still gives the exact identity, so callers need not normalize it.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f(0, 1, 0), m));
    EXPECT_TRUE(Vec3Near(Vector3f(1, 0, 0), m.MultiplyVector3(Vector3f(1, 0, 0)), 0.0f));

    ASSERT_TRUE(LookRotationToMatrix(Vector3f(1, 0, 0), Vector3f(0, 1, 0), m));
    EXPECT_TRUE(Vec3Near(Vector3f(1, 0, 0), m.MultiplyVector3(Vector3f(0, 0, 1)), 1e-6f)); // column 2 = forward
    EXPECT_TRUE(Vec3Near(Vector3f(0, 0, -1), m.MultiplyVector3(Vector3f(1, 0, 0)), 1e-6f)); // right = up × forward
    EXPECT_TRUE(Vec3Near(Vector3f(0, 1, 0), m.MultiplyVector3(Vector3f(0, 1, 0)), 1e-6f));

    // Too short a forward or side vector: identity and false.
    const Vector3f degenerate[][2] = {
        { Vector3f(0, 0, 0), Vector3f(0, 1, 0) },
        { Vector3f(0, 0.000001f, 0), Vector3f(0, 1, 0) },
        { Vector3f(0, 2, 0), Vector3f(0, 1, 0) },
        { Vector3f(0, 0, 1), Vector3f(0, 0, 0) },
    };
    // In order: zero forward, forward of length 1e-6, forward parallel to up so that their cross
    // product vanishes, and zero up.
    for (const auto& d : degenerate)
    {
        // Starting from a real rotation shows that the identity is written by the call and not
        // left over.
        m = Rotation(1, 2, 3, 1.0f);
        EXPECT_FALSE(LookRotationToMatrix(d[0], d[1], m));
        Matrix3x3f identity;
        identity.SetIdentity();
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(identity.m_Data[i], m.m_Data[i]);
    }

    // A basis that fails the orthonormality check leaves the output as it was.
    m = Rotation(1, 2, 3, 1.0f);
    const Matrix3x3f before = m;
    // NaN must not be taken for a short vector, as that path would overwrite m with the identity.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(NAN, 0, 1), Vector3f(0, 1, 0), m));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(before.m_Data[i], m.m_Data[i]);
}
