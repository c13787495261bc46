/*
 * Provides a two-float vector with componentwise arithmetic, exact comparison, indexed access and
 * a templated serialization hook.
 */
#pragma once

#include <cmath>

struct Vector2f
{
    // GetPtr and operator[] reach y by stepping from &x, so the two floats must stay adjacent and
    // in this order.
    float x, y;

    constexpr Vector2f() : x(0.0f), y(0.0f) {}
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    void Set(float inX, float inY) { x = inX; y = inY; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 or 1; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Exact comparison without tolerance: 0 equals -0, and a vector holding a NaN is unequal even
    // to itself.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    // Serialized form: x, y.
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
// A zero s is not caught and gives infinities or NaNs.
inline Vector2f operator/(const Vector2f& a, float s) { return Vector2f(a.x / s, a.y / s); }
inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
// Takes the root of the squared length: (3, 4) gives sqrt(25) = 5.
inline float Magnitude(const Vector2f& v) { return std::sqrt(Dot(v, v)); }
