#pragma once

#include "Runtime/Math/Vector3.h"

#include <cmath>

class Matrix3x3f;

// Rotation quaternion (x, y, z, w); a turn by angle a about unit axis n is (n·sin(a/2), cos(a/2)).
// The product a * b applies b first, then a.
struct Quaternionf
{
    float x, y, z, w;

    constexpr Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    // Serialized form: the floats in order; the node carries 0x200000 (a plain value the
    // transfers may copy as one block).
    static const char* GetTypeString() { return "Quaternionf"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsPlainBlock() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }

// a ⊗ b: b is applied first.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// The order of the sum is fixed: slerp's thresholds observe it.
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// Inverse of a unit quaternion.
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q); }
inline Quaternionf Normalize(const Quaternionf& q) { return q * (1.0f / Magnitude(q)); }
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float n = Magnitude(q);
    if (n < Vector3f::epsilon)
        return Quaternionf::identity();
    return Quaternionf(q.x / n, q.y / n, q.z / n, q.w / n);
}
// axis must be unit length.
inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// Rotates v by the unit quaternion q; the same numbers as QuaternionToMatrix3x3(q) × v.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}
inline Vector3f InverseRotateVectorByQuat(const Quaternionf& q, const Vector3f& v) { return RotateVectorByQuat(Conjugate(q), v); }

// Euler angles (radians) (x, y, z) mean: turn about z, then x, then y.
Quaternionf EulerToQuaternion(const Vector3f& euler);
// False at the poles (z is then 0).
bool QuaternionToEuler(const Quaternionf& q, Vector3f& euler);
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
// False (q untouched) when forward is too short or parallel to up.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q);
// Identity when either vector is too short.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
// t is not clamped.
Quaternionf QuaternionSlerp(const Quaternionf& q1, const Quaternionf& q2, float t);
