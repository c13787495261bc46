/*
 * Builds 4x4 column-major transforms from positions, rotations, scales and projection values, then
 * composes, inverts, classifies and applies them. Scale and Translate multiply on the right, so
 * they act before the transform already held. The rotation builders start from
 * QuaternionToMatrix4x4, which resets the translation column, and therefore set the position
 * afterwards. Products are gathered in a local buffer, so the output may be one of the inputs.
 * Both inverses zero their output and return false when they reject a matrix.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>
#include <cstring>

// The sixteen floats are copied as they lie, so data must be in column order, with the translation
// at 12 to 14.
Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetIdentity();
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    SetIdentity();
    SetPosition(translation);
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
    }
    m_Data[12] = m_Data[13] = m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
    return *this;
}

// For perpendicular unit axes the transpose is the inverse, so storing them as rows undoes the
// basis that has them as columns.
Matrix4x4f& Matrix4x4f::SetOrthoNormalBasisInverse(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f* rows[3] = { &x, &y, &z };
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = rows[r]->x;
        Get(r, 1) = rows[r]->y;
        Get(r, 2) = rows[r]->z;
        Get(r, 3) = 0.0f;
    }
    Get(3, 0) = Get(3, 1) = Get(3, 2) = 0.0f;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f* columns[4] = { &x, &y, &z, &pos };
    for (int c = 0; c < 4; ++c)
    {
        Get(0, c) = columns[c]->x;
        Get(1, c) = columns[c]->y;
        Get(2, c) = columns[c]->z;
        Get(3, c) = 0.0f;
    }
    Get(3, 3) = 1.0f;
    return *this;
}

// Computes this × scale matrix by scaling the first three columns; the translation column is left
// alone.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= v.x;
        m_Data[r + 4] *= v.y;
        m_Data[r + 8] *= v.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // v is measured along the matrix's own axes: with column 0 equal to (2, 0, 0, 0), v = (1, 0,
    // 0) adds 2 to the x translation. Row 3 takes part, so the result also holds for projections.
    for (int r = 0; r < 4; ++r)
        m_Data[r + 12] += m_Data[r] * v.x + m_Data[r + 4] * v.y + m_Data[r + 8] * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& b)
{
    float tmp[16];
    MultiplyMatrix4x4Kernel(m_Data, b.m_Data, tmp);
    CopyMatrix(tmp, m_Data);
    return *this;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float tmp[16];
    MultiplyMatrix4x4Kernel(a.m_Data, b.m_Data, tmp);
    CopyMatrix(tmp, out.m_Data);
}

// Treats the last row of both inputs as 0, 0, 0, 1 without reading it, so projection matrices must
// go through MultiplyMatrices4x4.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float tmp[16];
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            float sum = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
            // The assumed 1 at the bottom of b's last column brings in a's translation; the other
            // columns have 0 there.
            if (c == 3)
                sum += a.Get(r, 3);
            tmp[r + c * 4] = sum;
        }
    }
    tmp[3] = tmp[7] = tmp[11] = 0.0f;
    tmp[15] = 1.0f;
    std::memcpy(out.m_Data, tmp, sizeof(tmp));
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        // Starting right of the diagonal exchanges each pair once; a full loop would swap
        // everything back.
        for (int c = r + 1; c < 4; ++c)
        {
            float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    }
    return *this;
}

double Matrix4x4f::GetDeterminant() const
{
    // The 24 signed products each take one element from every row and column. Doubles limit the
    // rounding error when large products nearly cancel.
    const double m00 = Get(0, 0), m01 = Get(0, 1), m02 = Get(0, 2), m03 = Get(0, 3);
    const double m10 = Get(1, 0), m11 = Get(1, 1), m12 = Get(1, 2), m13 = Get(1, 3);
    const double m20 = Get(2, 0), m21 = Get(2, 1), m22 = Get(2, 2), m23 = Get(2, 3);
    const double m30 = Get(3, 0), m31 = Get(3, 1), m32 = Get(3, 2), m33 = Get(3, 3);

    return m03 * m12 * m21 * m30 - m02 * m13 * m21 * m30 - m03 * m11 * m22 * m30 + m01 * m13 * m22 * m30
         + m02 * m11 * m23 * m30 - m01 * m12 * m23 * m30 - m03 * m12 * m20 * m31 + m02 * m13 * m20 * m31
         + m03 * m10 * m22 * m31 - m00 * m13 * m22 * m31 - m02 * m10 * m23 * m31 + m00 * m12 * m23 * m31
         + m03 * m11 * m20 * m32 - m01 * m13 * m20 * m32 - m03 * m10 * m21 * m32 + m00 * m13 * m21 * m32
         + m01 * m10 * m23 * m32 - m00 * m11 * m23 * m32 - m02 * m11 * m20 * m33 + m01 * m12 * m20 * m33
         + m02 * m10 * m21 * m33 - m00 * m12 * m21 * m33 - m01 * m10 * m22 * m33 + m00 * m11 * m22 * m33;
}

namespace
{
    // Row r of the augmented system: [m(r, 0..3) | identity(r, 0..3)].
    typedef float AugmentedRow[8];

    // Exchanges the pointers rather than the eight floats, so r0 to r3 follow the pivoted order
    // while the rows stay where they are in wtmp.
    inline void SwapRows(float*& a, float*& b)
    {
        float* t = a;
        a = b;
        b = t;
    }

    // Exchange when the lower row's entry is strictly larger in magnitude.
    inline void PivotPair(float*& upper, float*& lower, int column)
    {
        if (std::fabs(lower[column]) > std::fabs(upper[column]))
            SwapRows(upper, lower);
    }

    // row -= factor × pivotRow from column `from` on; identity-half terms whose pivot-row value
    // is exactly zero are skipped, so that infinities and NaNs are not spread into them.
    inline void EliminateRow(float* row, const float* pivotRow, int pivotColumn, bool skipZeros)
    {
        // The pivot must be nonzero, which the caller tests first. The entry under the pivot is
        // not written back as zero because nothing reads it again.
        const float factor = row[pivotColumn] / pivotRow[pivotColumn];
        for (int j = pivotColumn + 1; j < 4; ++j)
            row[j] -= factor * pivotRow[j];
        for (int j = 4; j < 8; ++j)
        {
            const float s = pivotRow[j];
            if (!skipZeros || s != 0.0f)
                row[j] -= factor * s;
        }
    }
}

bool Matrix4x4f::InvertFull(const Matrix4x4f& m, Matrix4x4f& out)
{
    AugmentedRow wtmp[4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            wtmp[r][c] = m.Get(r, c);
            wtmp[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }
    float* r0 = wtmp[0];
    float* r1 = wtmp[1];
    float* r2 = wtmp[2];
    float* r3 = wtmp[3];

    bool ok = false;
    do
    {
        // Column 0: one bubbling pass brings the largest entry into row 0.
        PivotPair(r2, r3, 0);
        PivotPair(r1, r2, 0);
        PivotPair(r0, r1, 0);
        // Row 0 now holds the column's largest magnitude, so an exact zero means that the whole
        // column is zero and the matrix singular. There is no tolerance: a tiny pivot is accepted.
        if (r0[0] == 0.0f)
            break;
        EliminateRow(r1, r0, 0, true);
        EliminateRow(r2, r0, 0, true);
        EliminateRow(r3, r0, 0, true);

        // Row 0 is settled and takes no further part in the pivoting; each later column searches
        // only the rows still open.
        PivotPair(r2, r3, 1);
        PivotPair(r1, r2, 1);
        if (r1[1] == 0.0f)
            break;
        EliminateRow(r2, r1, 1, true);
        EliminateRow(r3, r1, 1, true);

        PivotPair(r2, r3, 2);
        if (r2[2] == 0.0f)
            break;
        EliminateRow(r3, r2, 2, false);
        if (r3[3] == 0.0f)
            break;

        // Back substitution.
        float s = 1.0f / r3[3];
        for (int j = 4; j < 8; ++j)
            r3[j] *= s;

        // The finished r3 clears column 3 from the rows above. Only the right half is updated, so
        // the multipliers read from the left half keep their eliminated values.
        float m2 = r2[3];
        s = 1.0f / r2[2];
        for (int j = 4; j < 8; ++j)
            r2[j] = s * (r2[j] - r3[j] * m2);
        float m1 = r1[3];
        for (int j = 4; j < 8; ++j)
            r1[j] -= r3[j] * m1;
        float m0 = r0[3];
        for (int j = 4; j < 8; ++j)
            r0[j] -= r3[j] * m0;

        // r2 is complete now and can clear column 2. Each row relies on the finished rows below
        // it, so the order must run from the bottom up.
        m1 = r1[2];
        s = 1.0f / r1[1];
        for (int j = 4; j < 8; ++j)
            r1[j] = s * (r1[j] - r2[j] * m1);
        m0 = r0[2];
        for (int j = 4; j < 8; ++j)
            r0[j] -= r2[j] * m0;

        m0 = r0[1];
        s = 1.0f / r0[0];
        for (int j = 4; j < 8; ++j)
            r0[j] = s * (r0[j] - r1[j] * m0);

        ok = true;
    } while (false);

    if (!ok)
    {
        std::memset(out.m_Data, 0, sizeof(out.m_Data));
        return false;
    }

    // The right halves, taken in pivoted order, are the rows of the inverse. out is first written
    // after m has been fully copied, so both may be the same matrix, as Matrix3x3f::Invert relies
    // on.
    const float* rows[4] = { r0, r1, r2, r3 };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = rows[r][c + 4];
    return true;
}

// Inverts the 3x3 part by cofactors and derives the translation from it. The last row of m is not
// read but taken as 0, 0, 0, 1.
bool Matrix4x4f::InvertAffine(const Matrix4x4f& m, Matrix4x4f& out)
{
    const float m00 = m.Get(0, 0), m01 = m.Get(0, 1), m02 = m.Get(0, 2);
    const float m10 = m.Get(1, 0), m11 = m.Get(1, 1), m12 = m.Get(1, 2);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);

    // Positive and negative triple products are summed apart to limit cancellation.
    float pos = 0.0f, neg = 0.0f;
    const float terms[6] = {
        m00 * m11 * m22, m10 * m21 * m02, m20 * m01 * m12,
        -m20 * m11 * m02, -m10 * m01 * m22, -m00 * m21 * m12
    };
    for (float t : terms)
    {
        if (t >= 0.0f)
            pos += t;
        else
            neg += t;
    }
    float det = neg + pos;

    const float detSqr = det * det;
    // The square makes the test independent of sign; the limit corresponds to a determinant of
    // about 3.2e-13. A uniform scale of 0.0001 has determinant 1e-12 and passes, while 0.00005
    // gives 1.25e-13 and is rejected.
    if (static_cast<double>(detSqr) < 1e-25)
    {
        std::memset(out.m_Data, 0, sizeof(out.m_Data));
        return false;
    }

    det = 1.0f / det;
    out.Get(0, 0) = (m11 * m22 - m21 * m12) * det;
    out.Get(0, 1) = -(m01 * m22 - m21 * m02) * det;
    out.Get(0, 2) = (m01 * m12 - m11 * m02) * det;
    out.Get(1, 0) = -(m10 * m22 - m20 * m12) * det;
    out.Get(1, 1) = (m00 * m22 - m20 * m02) * det;
    out.Get(1, 2) = -(m00 * m12 - m10 * m02) * det;
    out.Get(2, 0) = (m10 * m21 - m20 * m11) * det;
    out.Get(2, 1) = -(m00 * m21 - m20 * m01) * det;
    out.Get(2, 2) = (m00 * m11 - m10 * m01) * det;

    // Read before the loop overwrites column 3, so that out may be m.
    const float tx = m.Get(0, 3), ty = m.Get(1, 3), tz = m.Get(2, 3);
    // The inverse moves by the negated translation seen through the inverted 3x3 part: scale 2
    // with translation (4, 0, 0) gives scale 0.5 and translation (-2, 0, 0).
    for (int r = 0; r < 3; ++r)
        out.Get(r, 3) = -(out.Get(r, 0) * tx + out.Get(r, 1) * ty + out.Get(r, 2) * tz);

    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    const Matrix3x3f r = QuaternionToMatrix3x3(q);
    out.FromMatrix3x3(r);
}

Matrix4x4f& Matrix4x4f::SetTranslationRotation(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix4x4(q, *this);
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix4x4(q, *this);
    for (int r = 0; r < 3; ++r)
    {
        // Scaling the columns gives translation × rotation × scale, so a point is scaled along its
        // own axes before it is turned and moved.
        m_Data[r] *= s.x;
        m_Data[r + 4] *= s.y;
        m_Data[r + 8] *= s.z;
    }
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslationRotationInverse(const Vector3f& pos, const Quaternionf& q)
{
    // The conjugate is the inverse rotation only for a unit quaternion. Translating on the right
    // subtracts pos from a point before turning it back.
    QuaternionToMatrix4x4(Conjugate(q), *this);
    Translate(-pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    std::memset(m_Data, 0, sizeof(m_Data));
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    // The view looks along negative z, and depth maps to -1 … 1 after the divide by w = -z. With
    // near 1 and far 3 the two terms are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 /
    // 3 = 1.
    Get(2, 2) = (zNear + zFar) / (zNear - zFar);
    Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    // Half the vertical angle in radians: 90 degrees gives π/4 and a cotangent of 1.
    const float half = ((fovyDegrees * 0.5f) / 360.0f) * 2.0f * kPI;
    const float cotangent = std::cos(half) / std::sin(half);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow SetPerspectiveCotan, which writes the same cotangent for x and y; only x is
    // narrowed by the aspect.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    std::memset(m_Data, 0, sizeof(m_Data));
    Get(0, 0) = 2.0f / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    // Together with the scale this maps left to -1 and right to 1: for 0 … 10 the scale is 0.2 and
    // the offset -1. Equal bounds on an axis would divide by zero.
    Get(0, 3) = -(right + left) / (right - left);
    Get(1, 3) = -(top + bottom) / (top - bottom);
    Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // The negated test makes a NaN difference count as a mismatch, which includes two equal
        // infinities.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < tolerance))
            return false;
    }
    return true;
}

// Returns 0 when all axis lengths are about 1, 1 for a uniform scale and 2 for an uneven or
// collapsed one. scale differs from 1 only with result 1. Lengths carry no sign, so mirroring goes
// unreported.
int ClassifyMatrixScale(const Matrix4x4f& m, float& scale, float tolerance)
{
    const float l0 = Magnitude(m.GetAxisX());
    const float l1 = Magnitude(m.GetAxisY());
    const float l2 = Magnitude(m.GetAxisZ());
    scale = 1.0f;

    const float lo = std::fmin(l0, std::fmin(l1, l2));
    const float hi = std::fmax(l0, std::fmax(l1, l2));
    const double tol = tolerance;
    if (lo >= 1.0 - tol && hi <= 1.0 + tol)
        return 0;
    // A collapsed axis has to leave here, before lo becomes the divisor.
    if (lo == 0.0f)
        return 2;
    // The tolerance is relative: lengths 2, 2 and 2.00001 with tolerance 0.0001 count as uniform,
    // with scale 2.
    if (hi / lo < 1.0 + tol)
    {
        scale = lo;
        return 1;
    }
    return 2;
}

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

// Strides are in bytes, so vectors can sit inside larger vertex records; the bytes between them in
// the output stay as they were.
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        // Copying through a local avoids any alignment demand on the buffers and lets a vector be
        // transformed in place.
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

// Walks the buffers as TransformDirectionsStrided does, but through MultiplyPoint3; a count of
// zero or less touches neither buffer.
void TransformPointsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyPoint3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}
