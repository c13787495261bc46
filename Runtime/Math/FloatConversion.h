/*
 * Stateless inline helpers that compare, clamp, interpolate and test single floats.
 */
#pragma once

#include <cmath>

// Small scalar helpers shared by the math code.

inline bool CompareApproximately(float a, float b, float tolerance = 0.00001f)
{
    return std::fabs(a - b) < tolerance;
}

inline float Clamp(float v, float lo, float hi)
{
    // Both comparisons fail for NaN, so a NaN comes out unchanged.
    return v < lo ? lo : (v > hi ? hi : v);
}

inline float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}

inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

inline bool IsFinite(float v)
{
    return std::isfinite(v);
}
