/*
 * Checks the 4x4 matrix from its storage layout up to inverses, determinants, products,
 * projections, scale classification and array transforms. Expected values come from hand-computed
 * numbers, from the double-precision Product helper, or from a second library route to the same
 * result. SampleTRS is the shared affine input, and several expectations depend on its exact
 * values. Calls that may fail or must write an output are given a recognizable starting value, so
 * that an untouched output shows up.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Literals are read row by row while storage runs by column: rows[1] is m(0,1), which lives in
// m_Data[4].
Matrix4x4f FromRows(const float rows[16])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r * 4 + c];
    return m;
}

// The unequal scale keeps the upper 3x3 from being orthogonal, so a transpose can't pass for its
// inverse. The scale product, 2 * 0.5 * 3 = 3, is the determinant expected further down.
Matrix4x4f SampleTRS()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, -2.0f, 3.5f), AxisAngle(0.3f, 1.0f, -0.5f, 1.1f), Vector3f(2.0f, 0.5f, 3.0f));
    return m;
}
}

TEST(Matrix4x4, LayoutIsColumnMajorWithTranslationIn12To14)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(7.0f, m.m_Data[12]);
    EXPECT_EQ(8.0f, m.m_Data[13]);
    EXPECT_EQ(9.0f, m.m_Data[14]);
    // Comparing addresses proves that Get refers into m_Data at column * 4 + row, so writes
    // through it reach the matrix.
    EXPECT_EQ(&m.m_Data[12], &m.Get(0, 3));
    EXPECT_EQ(&m.m_Data[1], &m.Get(1, 0));
    EXPECT_EQ(m.m_Data, m.GetPtr());
    // Translation moves points, (1,2,3) to (8,10,12), but leaves directions alone. Small whole
    // numbers allow the zero tolerance.
    EXPECT_TRUE(Vec3Near(Vector3f(8.0f, 10.0f, 12.0f), m.MultiplyPoint3(Vector3f(1.0f, 2.0f, 3.0f)), 0.0f));
    EXPECT_TRUE(Vec3Near(Vector3f(1.0f, 2.0f, 3.0f), m.MultiplyVector3(Vector3f(1.0f, 2.0f, 3.0f)), 0.0f));
}

TEST(Matrix4x4, InvertFullGivesTheInverseOfInvertibleMatrices)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    // Zero on the diagonal: needs the row exchanges.
    const float permutedRows[16] = { 0, 2, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 5, 0 };
    const float denseRows[16] = { 2, -1, 0, 3, 1, 4, -2, 0, 0, 1, 5, -1, 3, 0, 1, 2 };
    const Matrix4x4f cases[] = { Identity4(), SampleTRS(), perspective, FromRows(permutedRows), FromRows(denseRows) };

    for (const Matrix4x4f& m : cases)
    {
        Matrix4x4f inverse;
        ASSERT_TRUE(Matrix4x4f::InvertFull(m, inverse));
        // Both orders are checked, so an inverse that holds on one side only through rounding luck
        // is caught.
        EXPECT_TRUE(MatNear(Identity4(), Product(m, inverse), 2e-4f));
        EXPECT_TRUE(MatNear(Identity4(), Product(inverse, m), 2e-4f));

        Matrix4x4f inPlace = m;
        // Input and output are the same object, and the result must equal the separate-output one
        // exactly, so the source has to be consumed before the output is written.
        ASSERT_TRUE(Matrix4x4f::InvertFull(inPlace, inPlace));
        EXPECT_TRUE(MatNear(inverse, inPlace, 0.0f));
    }
}

TEST(Matrix4x4, FailedInversesGiveZerosAndFalse)
{
    const float zeroRows[16] = {};
    const float equalRows[16] = { 1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 0 };
    // The last row is the sum of the other three. The first three columns are independent, so the
    // singularity shows only in the fourth.
    const float rank3Rows[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0 };
    const float zeroColumnRows[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1 };
    for (const float* rows : { zeroRows, equalRows, rank3Rows, zeroColumnRows })
    {
        // The identity as starting value makes sure that the zeros are written by the failing
        // call.
        Matrix4x4f out = Identity4();
        EXPECT_FALSE(Matrix4x4f::InvertFull(FromRows(rows), out));
        EXPECT_TRUE(AllZero(out.m_Data, 16));
    }

    Matrix4x4f flat;
    // Flattening y gives a determinant of 0, so the affine inverse has to refuse it as well.
    flat.SetScale(Vector3f(1.0f, 0.0f, 1.0f));
    Matrix4x4f out = Identity4();
    EXPECT_FALSE(Matrix4x4f::InvertAffine(flat, out));
    EXPECT_TRUE(AllZero(out.m_Data, 16));
}

TEST(Matrix4x4, InvertAffineMatchesInvertFullAndRejectsTinyDeterminants)
{
    const Matrix4x4f m = SampleTRS();
    Matrix4x4f affine, full;
    ASSERT_TRUE(Matrix4x4f::InvertAffine(m, affine));
    ASSERT_TRUE(Matrix4x4f::InvertFull(m, full));
    EXPECT_TRUE(MatNear(full, affine, 1e-5f));
    // The bottom row is compared exactly: an affine inverse ends in (0, 0, 0, 1) without rounding.
    EXPECT_EQ(0.0f, affine.Get(3, 0));
    EXPECT_EQ(1.0f, affine.Get(3, 3));

    // det = 1e-15, det² = 1e-30 < 1e-25: refused though invertible.
    Matrix4x4f tiny;
    tiny.SetScale(Vector3f(0.00001f, 0.00001f, 0.00001f));
    Matrix4x4f out = Identity4();
    EXPECT_FALSE(Matrix4x4f::InvertAffine(tiny, out));
    EXPECT_TRUE(AllZero(out.m_Data, 16));
    // The full inverse has no such cutoff at this size and returns 1 / 0.00001 = 100000. For a
    // uniform scale s, det² is s to the sixth, so the affine limit lies near s = 7e-5.
    EXPECT_TRUE(Matrix4x4f::InvertFull(tiny, out));
    EXPECT_NEAR(100000.0f, out.Get(0, 0), 0.5f);

    // det = 1e-9, det² = 1e-18: accepted.
    Matrix4x4f small;
    small.SetScale(Vector3f(0.001f, 0.001f, 0.001f));
    EXPECT_TRUE(Matrix4x4f::InvertAffine(small, out));
    EXPECT_NEAR(1000.0f, out.Get(2, 2), 0.01f);
}

TEST(Matrix4x4, DeterminantInDouble)
{
    Matrix4x4f diag;
    diag.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    // SetScale leaves 1 in the corner; 5 there brings the last row and column into the result: 2 *
    // 3 * 4 * 5 = 120.
    diag.Get(3, 3) = 5.0f;
    EXPECT_DOUBLE_EQ(120.0, diag.GetDeterminant());

    // Exchanging two rows of the identity flips the sign.
    const float swapRows[16] = { 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    EXPECT_DOUBLE_EQ(-1.0, FromRows(swapRows).GetDeterminant());

    // Expanding along the first row gives 2 * 48 + 1 * 17 + 0 - 3 * 67 = -88.
    const float denseRows[16] = { 2, -1, 0, 3, 1, 4, -2, 0, 0, 1, 5, -1, 3, 0, 1, 2 };
    EXPECT_DOUBLE_EQ(-88.0, FromRows(denseRows).GetDeterminant());

    EXPECT_NEAR(3.0, SampleTRS().GetDeterminant(), 1e-5);
}

TEST(Matrix4x4, ProductsScaleAndTranslateAgreeWithTheFullProduct)
{
    const Matrix4x4f a = SampleTRS();
    Matrix4x4f b;
    b.SetTRS(Vector3f(-4.0f, 0.5f, 2.0f), AxisAngle(1.0f, 0.0f, 1.0f, -0.7f), Vector3f(1.0f, 2.0f, 1.0f));
    // Computed before the library products, and used as the reference for the in-place, general
    // and affine versions alike.
    const Matrix4x4f expected = Product(a, b);

    Matrix4x4f m = a;
    m.MultiplyInPlace(b);
    EXPECT_TRUE(MatNear(expected, m, 1e-5f));

    Matrix4x4f self = a;
    // Multiplying by itself must not read elements that were already replaced.
    self.MultiplyInPlace(self);
    EXPECT_TRUE(MatNear(Product(a, a), self, 1e-4f));

    Matrix4x4f general;
    MultiplyMatrices4x4(a, b, general);
    EXPECT_TRUE(MatNear(expected, general, 1e-5f));

    Matrix4x4f affine;
    // The 3x4 version agrees with the full product here because both inputs have (0, 0, 0, 1) as
    // bottom row.
    MultiplyMatrices3x4(a, b, affine);
    EXPECT_TRUE(MatNear(expected, affine, 1e-5f));
    // The bottom row is forced even when the inputs' is not (0, 0, 0, 1).
    Matrix4x4f projective = a;
    projective.Get(3, 0) = 0.5f;
    MultiplyMatrices3x4(projective, b, affine);
    EXPECT_EQ(0.0f, affine.Get(3, 0));
    EXPECT_EQ(1.0f, affine.Get(3, 3));

    Matrix4x4f s, t;
    s.SetScale(Vector3f(2.0f, -3.0f, 0.5f));
    t.SetTranslate(Vector3f(1.0f, 2.0f, -3.0f));
    Matrix4x4f scaled = a;
    // Scale and Translate multiply on the right, so they act on a point before a does. The
    // negative factor covers mirroring.
    scaled.Scale(Vector3f(2.0f, -3.0f, 0.5f));
    EXPECT_TRUE(MatNear(Product(a, s), scaled, 1e-5f));
    Matrix4x4f translated = a;
    translated.Translate(Vector3f(1.0f, 2.0f, -3.0f));
    EXPECT_TRUE(MatNear(Product(a, t), translated, 1e-5f));

    Matrix4x4f transposed = a;
    transposed.Transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a.Get(r, c), transposed.Get(c, r));
}

TEST(Matrix4x4, TRSAndTheInverseOfTranslationRotation)
{
    // These repeat the values inside SampleTRS and must change together with it.
    const Vector3f pos(1.0f, -2.0f, 3.5f);
    const Quaternionf q = AxisAngle(0.3f, 1.0f, -0.5f, 1.1f);
    const Vector3f s(2.0f, 0.5f, 3.0f);
    const Vector3f v(0.7f, -1.3f, 2.0f);

    const Matrix4x4f trs = SampleTRS();
    // Spells out the order in a TRS matrix: scale, then rotate, then translate.
    EXPECT_TRUE(Vec3Near(pos + RotateVectorByQuat(q, Scale(s, v)), trs.MultiplyPoint3(v), 1e-5f));
    EXPECT_EQ(0.0f, trs.Get(3, 0));
    EXPECT_EQ(1.0f, trs.Get(3, 3));

    Matrix4x4f tr, trInverse;
    tr.SetTranslationRotation(pos, q);
    trInverse.SetTranslationRotationInverse(pos, q);
    // The inverse has to undo the translation in rotated space, so negating pos alone would not
    // give the identity.
    EXPECT_TRUE(MatNear(Identity4(), Product(trInverse, tr), 1e-5f));
    EXPECT_TRUE(Vec3Near(pos + RotateVectorByQuat(q, v), tr.MultiplyPoint3(v), 1e-5f));

    Matrix4x4f basis;
    // A quarter turn about z given as its three axes. The entries are 0 and ±1, which allows the
    // exact comparisons.
    const Vector3f x(0.0f, 1.0f, 0.0f), y(-1.0f, 0.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    basis.SetPositionAndOrthoNormalBasis(pos, x, y, z);
    Matrix4x4f basisInverse;
    basisInverse.SetOrthoNormalBasisInverse(x, y, z);
    // The axes become columns, so (0,2,0) lands at pos + 2y = (-1, -2, 3.5).
    EXPECT_TRUE(Vec3Near(pos + y * 2.0f, basis.MultiplyPoint3(Vector3f(0.0f, 2.0f, 0.0f)), 0.0f));
    // The basis inverse is built without a position, hence a direction is used: (-2,0,0) goes back
    // to (0,2,0).
    EXPECT_TRUE(Vec3Near(Vector3f(0.0f, 2.0f, 0.0f), basisInverse.MultiplyVector3(y * 2.0f), 0.0f));
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f p;
    p.SetPerspective(90.0f, 2.0f, 1.0f, 10.0f);
    // The angle is vertical and in degrees: cot(45°) = 1 goes to m(1,1), and dividing by the
    // aspect of 2 gives 0.5 in m(0,0).
    EXPECT_NEAR(0.5f, p.Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.0f, p.Get(1, 1), 1e-6f);
    // With near 1 and far 10 these are -(10 + 1) / (10 - 1) and -2 * 10 * 1 / (10 - 1).
    EXPECT_NEAR(-11.0f / 9.0f, p.Get(2, 2), 1e-6f);
    EXPECT_NEAR(-20.0f / 9.0f, p.Get(2, 3), 1e-6f);
    EXPECT_EQ(-1.0f, p.Get(3, 2));
    EXPECT_EQ(0.0f, p.Get(3, 3));
    EXPECT_EQ(0.0f, p.Get(0, 2));

    Matrix4x4f cotan;
    cotan.SetPerspectiveCotan(3.0f, 1.0f, 10.0f);
    // The cotangent is used for both axes, with no aspect ratio applied.
    EXPECT_EQ(3.0f, cotan.Get(0, 0));
    EXPECT_EQ(3.0f, cotan.Get(1, 1));
    EXPECT_EQ(p.Get(2, 3), cotan.Get(2, 3));

    // The near and far planes map to clip depth -1 and +1.
    for (float depth : { 1.0f, 10.0f })
    {
        const Vector3f v(0.0f, 0.0f, -depth);
        // MultiplyPoint3 does not divide by w, so w is worked out here. At depth 10, z is 110/9 -
        // 20/9 = 10 and w is 10, giving +1; at depth 1, z is -1 and w is 1.
        const float w = p.Get(3, 2) * v.z + p.Get(3, 3);
        EXPECT_NEAR(depth == 1.0f ? -1.0f : 1.0f, p.MultiplyPoint3(v).z / w, 1e-5f);
    }

    Matrix4x4f o;
    o.SetOrtho(-2.0f, 6.0f, -1.0f, 3.0f, 0.5f, 10.5f);
    // The view looks down -z, so the near distance 0.5 is the plane z = -0.5, and the box corners
    // map to -1 and +1.
    EXPECT_TRUE(Vec3Near(Vector3f(-1.0f, -1.0f, -1.0f), o.MultiplyPoint3(Vector3f(-2.0f, -1.0f, -0.5f)), 1e-6f));
    EXPECT_TRUE(Vec3Near(Vector3f(1.0f, 1.0f, 1.0f), o.MultiplyPoint3(Vector3f(6.0f, 3.0f, -10.5f)), 1e-6f));
    EXPECT_EQ(1.0f, o.Get(3, 3));
}

TEST(Matrix4x4, CompareApproximatelyIsStrict)
{
    Matrix4x4f a = Identity4(), b = Identity4();
    // 0.5 is exact in float, so the difference equals the first epsilon and must be rejected,
    // unlike in MatNear, which accepts equality.
    b.m_Data[7] = 0.5f;
    EXPECT_FALSE(CompareApproximately(a, b, 0.5f));
    EXPECT_TRUE(CompareApproximately(a, b, 0.5001f));
}

TEST(Matrix4x4, ClassifyMatrixScale)
{
    struct Case { Vector3f scale; Quaternionf rotation; int kind; float uniformScale; };
    // Kind 0 is no scale, 1 uniform and 2 non-uniform. Deviations of 5e-6 stay within the 1e-5
    // epsilon, a mirrored axis still counts as uniform with a positive factor, and kind 2 reports
    // 1.
    const Case cases[] = {
        { Vector3f(1.0f, 1.0f, 1.0f), AxisAngle(1, 2, 3, 0.8f), 0, 1.0f },
        { Vector3f(1.000005f, 0.999995f, 1.0f), Quaternionf(), 0, 1.0f },
        { Vector3f(2.0f, 2.0f, 2.0f), AxisAngle(1, 2, 3, 0.8f), 1, 2.0f },
        { Vector3f(-3.0f, 3.0f, 3.0f), Quaternionf(), 1, 3.0f },
        { Vector3f(1.0f, 2.0f, 1.0f), Quaternionf(), 2, 1.0f },
        { Vector3f(2.0f, 0.0f, 2.0f), Quaternionf(), 2, 1.0f }, // zero-length column: scale stays 1
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(5.0f, 6.0f, 7.0f), c.rotation, c.scale);
        // -1 is not an expected result, so a call that fails to write the scale is noticed.
        float scale = -1.0f;
        EXPECT_EQ(c.kind, ClassifyMatrixScale(m, scale, 0.00001f)) << c.scale.x << " " << c.scale.y;
        EXPECT_NEAR(c.uniformScale, scale, 1e-5f);
    }
}

TEST(Matrix4x4, TransformsOfArrays)
{
    const Matrix4x4f m = SampleTRS();
    const Vector3f in[3] = { Vector3f(1, 0, 0), Vector3f(0, 2, 0), Vector3f(-1, 1, 3) };

    Vector3f out[3];
    TransformDirections(m, in, out, 3);
    // Zero tolerance: the array version must give the same floats as transforming one vector at a
    // time.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Vec3Near(m.MultiplyVector3(in[i]), out[i], 0.0f));

    // The pad splits the two vectors, so a wrong stride or a write past three floats would disturb
    // the 42.
    struct Vertex { Vector3f position; float pad; Vector3f normal; };
    Vertex vertices[3];
    for (int i = 0; i < 3; ++i)
        vertices[i] = { in[i], 42.0f, in[i] };
    Vector3f points[3];
    // Strides are in bytes and may differ: interleaved vertices are read here and packed points
    // written.
    TransformPointsStrided(m, &vertices[0].position, sizeof(Vertex), points, sizeof(Vector3f), 3);
    // Source and destination are the same normals, so each one must be read in full before it is
    // overwritten.
    TransformDirectionsStrided(m, &vertices[0].normal, sizeof(Vertex), &vertices[0].normal, sizeof(Vertex), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Vec3Near(m.MultiplyPoint3(in[i]), points[i], 0.0f));
        EXPECT_TRUE(Vec3Near(m.MultiplyVector3(in[i]), vertices[i].normal, 0.0f));
        EXPECT_EQ(42.0f, vertices[i].pad);
    }

    Vector3f untouched[1] = { Vector3f(9, 9, 9) };
    // A count of zero or below must write nothing, so the 9s survive.
    TransformDirections(m, in, untouched, 0);
    TransformPointsStrided(m, in, 12, untouched, 12, -1);
    EXPECT_EQ(Vector3f(9, 9, 9), untouched[0]);
}
