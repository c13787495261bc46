/*
 * Builds, multiplies and inverts 3x3 matrices and converts rotations between matrix, quaternion,
 * Euler and direction-vector forms. Inversion borrows the elimination of the 4x4 class, so both
 * sizes treat singular input alike. The setters overwrite all nine elements and return the matrix
 * for chaining, while operations with a failure or special case report it through a bool.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>
#include <cstring>

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    return SetScale(Vector3f::one);
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    std::memset(m_Data, 0, sizeof(m_Data));
    m_Data[0] = scale.x;
    m_Data[4] = scale.y;
    m_Data[8] = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& b)
{
    float tmp[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            tmp[r + c * 3] = Get(r, 0) * b.Get(0, c) + Get(r, 1) * b.Get(1, c) + Get(r, 2) * b.Get(2, c);
    std::memcpy(m_Data, tmp, sizeof(tmp));
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m;
    // The added row and column are those of the identity, so the upper-left block of the 4x4
    // inverse is the 3x3 inverse. On failure InvertFull zeroes m, and the copy back carries the
    // zeros here.
    m.FromMatrix3x3(*this);
    const bool ok = Matrix4x4f::InvertFull(m, m);
    FromMatrix4x4(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    float t = Get(0, 1); Get(0, 1) = Get(1, 0); Get(1, 0) = t;
    t = Get(0, 2); Get(0, 2) = Get(2, 0); Get(2, 0) = t;
    t = Get(1, 2); Get(1, 2) = Get(2, 1); Get(2, 1) = t;
    return ok;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    // angle is in radians. Axis (0, 0, 1) with a quarter turn makes column 0 about (0, 1, 0), so x
    // turns towards y.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;

    Get(0, 0) = t * x * x + c;
    Get(1, 0) = t * x * y + z * s;
    Get(2, 0) = t * x * z - y * s;

    Get(0, 1) = t * x * y - z * s;
    Get(1, 1) = t * y * y + c;
    Get(2, 1) = t * y * z + x * s;

    Get(0, 2) = t * x * z + y * s;
    Get(1, 2) = t * y * z - x * s;
    Get(2, 2) = t * z * z + c;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    // Möller and Hughes; the thresholds are compared in double precision.
    const float e = Dot(from, to);
    // For nearly parallel vectors the cross product used below vanishes, and h would become 0 / 0.
    if (static_cast<double>(e) > 0.999999)
        return SetIdentity();

    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite vectors: a half turn about any axis perpendicular to from.
        Vector3f u = Cross(from, Vector3f(1.0f, 0.0f, 0.0f));
        // When from lies almost along x, its cross product with x is too short to normalise, so y
        // replaces it.
        if (static_cast<double>(from.y * from.y + from.z * from.z) < 0.000001)
            u = Cross(from, Vector3f(0.0f, 1.0f, 0.0f));
        u = Normalize(u);
        const Vector3f w = Cross(u, from);
        // u, from and w are perpendicular unit vectors. This sum keeps w and negates the other
        // two, so from lands on -from.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = w[r] * w[c] - from[r] * from[c] - u[r] * u[c];
        return *this;
    }

    const Vector3f v = Cross(from, to);
    // For unit vectors Dot(v, v) is 1 - e², which makes h equal 1 / (1 + e); at a right angle e =
    // 0 and h = 1.
    const float h = (1.0f - e) / Dot(v, v);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = h * v[r] * v[c];
    Get(0, 0) += e;
    Get(1, 1) += e;
    Get(2, 2) += e;
    Get(0, 1) -= v.z;
    Get(1, 0) += v.z;
    Get(0, 2) += v.y;
    Get(2, 0) -= v.y;
    Get(1, 2) -= v.x;
    Get(2, 1) += v.x;
    return *this;
}

Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    Matrix3x3f m;
    m.m_Data[0] = 1.0f - (yy + zz);
    m.m_Data[1] = xy + wz;
    m.m_Data[2] = xz - wy;

    m.m_Data[3] = xy - wz;
    m.m_Data[4] = 1.0f - (xx + zz);
    m.m_Data[5] = yz + wx;

    m.m_Data[6] = xz + wy;
    m.m_Data[7] = yz - wx;
    m.m_Data[8] = 1.0f - (xx + yy);
    return m;
}

namespace
{
    // Keeps angles in [-0.0001, 2π - 0.0001]; the small margin stops a value a hair below zero
    // from jumping to a full turn.
    inline float WrapEulerAngle(float a)
    {
        // One turn is enough because asin and atan2 stay within -π … π: -0.1 becomes about 6.183.
        if (a < -0.0001f)
            a += k2PI;
        if (a > 6.283085346221924f)
            a -= k2PI;
        return a;
    }
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    const float m12 = m.Get(1, 2);
    // m12 is -sin(x). Near ±1 the cosine of x almost vanishes from the elements read below, and
    // atan2 would lose its direction.
    if (m12 < 0.999f && m12 > -0.999f)
    {
        euler.x = WrapEulerAngle(std::asin(-m12));
        euler.y = WrapEulerAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        euler.z = WrapEulerAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    if (m12 <= -0.999f)
    {
        euler.x = kPI * 0.5f;
        // Here y and z turn about the same axis and only y - z can be recovered: y = 50° and z =
        // 20° come back as 30° and 0.
        euler.y = WrapEulerAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
        euler.z = 0.0f;
        return false;
    }
    euler.x = kPI * 1.5f;
    // At this pole the sum is recovered instead, so the same angles give y = 70°.
    euler.y = WrapEulerAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    euler.z = 0.0f;
    return false;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m)
{
    const float n = Magnitude(forward);
    if (n < Vector3f::epsilon)
    {
        m.SetIdentity();
        return false;
    }
    const Vector3f f = forward / n;
    Vector3f r = Cross(up, f);
    const float rn = Magnitude(r);
    // An up vector parallel to forward, or a zero one, leaves no side direction.
    if (rn < Vector3f::epsilon)
    {
        m.SetIdentity();
        return false;
    }
    r = r / rn;
    const Vector3f u = Cross(f, r);
    // Written as a negated test so that a NaN length is rejected as well.
    if (!(std::fabs(SqrMagnitude(u) - 1.0f) < 0.000001f))
        return false;

    const Vector3f* columns[3] = { &r, &u, &f };
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            m.Get(row, c) = (*columns[c])[row];
    return true;
}
