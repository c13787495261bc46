/*
 * Defines the shared vector constants and the longer vector algorithms. Vector3RotateTowards and
 * Vector3Slerp handle direction and length separately: they find an axis, rotate the unit vector
 * with a Matrix3x3f, then scale it. Both turn to linear movement when a vector is too short or the
 * directions nearly agree.
 */
#include "Runtime/Math/Vector3.h"

#include <limits>

// Constexpr constructors with constant arguments make these ready before any dynamic initializer
// runs.
const Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
const Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
const Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
const Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
const Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);
const Vector3f Vector3f::infinityVec(std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::infinity());

#include "Runtime/Math/Matrix3x3.h"

#include <cmath>

// Expects a unit n. The threshold is 1/sqrt(2), so the two squares under the root always sum to
// about 0.5 or more and k stays bounded. (0, 0, 1) gives (0, -1, 0).
Vector3f OrthoNormalVector(const Vector3f& n)
{
    if (std::fabs(n.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

// Returns target itself once it is within reach, so steps do not overshoot: from 0 towards x = 10
// with a limit of 3 gives x = 3.
Vector3f Vector3MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    const Vector3f d = target - current;
    const float sqrDistance = SqrMagnitude(d);
    if (sqrDistance > maxDistance * maxDistance)
    {
        const float len = std::sqrt(sqrDistance);
        if (len > 0.00001f)
            return current + d / len * maxDistance;
        return current;
    }
    return target;
}

Vector3f Vector3RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    const float lc = Magnitude(current);
    const float lt = Magnitude(target);
    if (lc <= 0.00001f || lt <= 0.00001f)
        return Vector3MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3f c = current / lc;
    const Vector3f d = target / lt;
    const float dot = Dot(c, d);
    // Nearly parallel vectors have a cross product too short to give a reliable axis.
    if (dot > 0.99999f)
        return Vector3MoveTowards(current, target, maxMagnitudeDelta);

    Vector3f axis;
    float angle;
    // Opposite vectors have no unique rotation plane, so an arbitrary perpendicular axis is
    // chosen.
    if (dot < -0.99999f)
    {
        axis = OrthoNormalVector(c);
        angle = maxRadiansDelta;
    }
    else
    {
        const Vector3f cross = Cross(c, d);
        axis = cross / Magnitude(cross);
        angle = std::fmin(std::acos(dot), maxRadiansDelta);
    }

    Matrix3x3f m;
    m.SetAxisAngle(axis, angle);
    const Vector3f dir = m.MultiplyVector3(c);

    const float delta = lt - lc;
    // Length moves towards lt by at most maxMagnitudeDelta: from 5 towards 2 with a limit of 1
    // gives 4.
    const float length = delta > 0.0f ? lc + std::fmin(delta, maxMagnitudeDelta)
                                      : lc - std::fmin(-delta, maxMagnitudeDelta);
    return dir * length;
}

Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float la = Magnitude(a);
    const float lb = Magnitude(b);
    if (la < 0.00001f || lb < 0.00001f)
        return a * (1.0f - t) + b * t;

    const float dot = Dot(a, b) / (la * lb);
    if (dot > 0.99999f)
        return a * (1.0f - t) + b * t;

    // Length is interpolated linearly while the angle scales with t: lengths 1 and 3 at t = 0.5
    // give 2. t is not clamped.
    const float length = lb * t + la * (1.0f - t);
    const Vector3f c = a / la;

    Vector3f axis;
    float angle;
    if (dot < -0.99999f)
    {
        axis = OrthoNormalVector(c);
        angle = t * kPI;
    }
    else
    {
        const Vector3f cross = Cross(a, b);
        axis = cross / Magnitude(cross);
        angle = t * std::acos(dot);
    }

    Matrix3x3f m;
    m.SetAxisAngle(axis, angle);
    return m.MultiplyVector3(c) * length;
}

Vector3f NormalizeRobust(const Vector3f& v, float& k, float& largest)
{
    Vector3f a = v;
    for (int i = 0; i < 3; ++i)
    {
        // Tiny components are flushed before scaling, so a vector made only of them counts as
        // zero.
        if (std::fabs(a[i]) < 0.00001f)
            a[i] = 0.0f;
    }

    // Strict comparisons: x wins ties over y and z, y over z.
    int li = 0;
    if (std::fabs(a.y) > std::fabs(a.x))
        li = 1;
    if (std::fabs(a.z) > std::fabs(a[li]))
        li = 2;

    if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f)
    {
        // With k = 0 and largest = 1, k / largest yields an inverse length of 0 instead of
        // dividing by zero.
        k = 0.0f;
        largest = 1.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // Dividing by the largest component keeps both ratios within 1, so their squares cannot
    // overflow. For (3, 0, 4), p = 0.75 and k = 0.8, giving (0.6, 0, 0.8) and an inverse length of
    // 0.8 / 4 = 0.2.
    const int pi = (li + 1) % 3;
    const int qi = (li + 2) % 3;
    const float absL = std::fabs(a[li]);
    const float p = a[pi] / absL;
    const float q = a[qi] / absL;
    k = 1.0f / std::sqrt(p * p + q * q + 1.0f);

    Vector3f result;
    result[li] = a[li] < 0.0f ? -k : k;
    result[pi] = p * k;
    result[qi] = q * k;
    largest = absL;
    return result;
}

Vector3f NormalizeRobustInvLength(const Vector3f& v, float& invLength)
{
    float k, largest;
    const Vector3f result = NormalizeRobust(v, k, largest);
    invLength = k / largest;
    return result;
}
