#pragma once

#include <cmath>

// Plain 3-component float vector: positions, directions and scales.
struct Vector3f
{
    float x, y, z;

    constexpr Vector3f() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinityVec;
    // A length or quaternion norm below this counts as zero.
    static constexpr float epsilon = 0.00001f;

    // Serialized form: the floats in order; the node carries 0x200000 (a plain value the
    // transfers may copy as one block).
    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsPlainBlock() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float k2PI = 6.28318530717958647692f;
// These two are one unit in the last place off the nearest float of pi/180 and 180/pi; stored
// scenes and scripts see the exact products, so they must stay as they are.
inline constexpr float kDeg2Rad = 0.01745329424738884f;
inline constexpr float kRad2Deg = 57.2957763671875f;

inline float Deg2Rad(float deg) { return deg * kDeg2Rad; }
inline float Rad2Deg(float rad) { return rad * kRad2Deg; }

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a * (1.0f - t) + b * t; }
inline Vector3f min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float tolerance = 0.00001f)
{
    return SqrMagnitude(a - b) < tolerance * tolerance;
}

// Vector algorithms with documented thresholds (Vector3.cpp).
Vector3f OrthoNormalVector(const Vector3f& n);
Vector3f Vector3MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
Vector3f Vector3RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta);
Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t);
// Normalises components of wildly different magnitudes without overflow; k and largest give
// back the inverse length as k / largest.
Vector3f NormalizeRobust(const Vector3f& v, float& k, float& largest);
Vector3f NormalizeRobustInvLength(const Vector3f& v, float& invLength);
