#pragma once

#include "Runtime/Math/Vector3.h"

// Plane as normal and distance: the signed distance of p is normal·p + d, positive inside.
struct Plane
{
    Vector3f normal;
    float d;

    constexpr Plane() : normal(), d(0.0f) {}
    constexpr Plane(float a, float b, float c, float inD) : normal(a, b, c), d(inD) {}
    constexpr Plane(const Vector3f& n, float inD) : normal(n), d(inD) {}

    const Vector3f& GetNormal() const { return normal; }
    void SetABCD(float a, float b, float c, float inD) { normal.Set(a, b, c); d = inD; }
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + d; }
};
