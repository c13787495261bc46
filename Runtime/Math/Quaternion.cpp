/*
 * Converts rotations between Euler angles, 3x3 matrices and quaternions, and interpolates between
 * quaternions. Look and from-to rotations are first built as a matrix and then passed to the
 * shared matrix conversion, which normalises its result. Reading Euler angles back also goes
 * through a matrix, while building from Euler angles and interpolating work on the components
 * directly.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"

#include <cmath>

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    // qY ⊗ qX ⊗ qZ written out.
    const float cx = std::cos(euler.x * 0.5f), sx = std::sin(euler.x * 0.5f);
    const float cy = std::cos(euler.y * 0.5f), sy = std::sin(euler.y * 0.5f);
    const float cz = std::cos(euler.z * 0.5f), sz = std::sin(euler.z * 0.5f);
    // With x and z zero this reduces to (0, sy, 0, cy), a plain turn about y.
    return Quaternionf(cy * sx * cz + sy * cx * sz,
                       sy * cx * cz - cy * sx * sz,
                       cy * cx * sz - sy * sx * cz,
                       cy * cx * cz + sy * sx * sz);
}

bool QuaternionToEuler(const Quaternionf& q, Vector3f& euler)
{
    euler = Vector3f::zero;
    const Matrix3x3f m = QuaternionToMatrix3x3(q);
    return MatrixToEuler(m, euler);
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    // Shoemake: pick the largest of w, x, y, z to divide by.
    const float trace = (m.Get(0, 0) + m.Get(1, 1)) + m.Get(2, 2);
    // For a rotation matrix the trace is 4w² - 1, so a positive trace keeps the divisor above 1.
    // Identity gives trace 3, root 2 and w = 1.
    if (trace > 0.0f)
    {
        const float root = std::sqrt(trace + 1.0f);
        q.w = root * 0.5f;
        const float k = 0.5f / root;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * k;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * k;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * k;
    }
    else
    {
        static const int next[3] = { 1, 2, 0 };
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i is the largest diagonal element and j, k follow it cyclically, which keeps the signs
        // right. A half turn about x has diagonal (1, -1, -1): i = 0, root = 2, x = 1 and w = 0.
        const int j = next[i];
        const int k = next[j];

        const float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* v[3] = { &q.x, &q.y, &q.z };
        *v[i] = root * 0.5f;
        const float s = 0.5f / root;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        *v[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        *v[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    q = Normalize(q);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    MatrixToQuaternion(m, q);
    return true;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    const float lf = Magnitude(from);
    const float lt = Magnitude(to);
    // Both lengths are checked before the divisions below.
    if (lf < Vector3f::epsilon || lt < Vector3f::epsilon)
        return Quaternionf::identity();

    Matrix3x3f m;
    m.SetFromToRotation(from / lf, to / lt);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

Quaternionf QuaternionSlerp(const Quaternionf& q1, const Quaternionf& q2In, float t)
{
    float dot = Dot(q1, q2In);
    Quaternionf q2 = q2In;
    // Take the shorter arc.
    if (dot < 0.0f)
    {
        // q and -q are the same rotation, so flipping one endpoint changes only the path taken.
        dot = -dot;
        q2 = -q2;
    }

    if (dot < 0.95f)
    {
        // dot is now in [0, 0.95) for unit inputs, so the angle lies between about 18 and 90
        // degrees and its sine is well away from zero.
        const float angle = std::acos(dot);
        const float a = std::sin((1.0f - t) * angle);
        const float b = std::sin(t * angle);
        const float invSin = 1.0f / std::sin(angle);
        return Quaternionf((q1.x * a + q2.x * b) * invSin,
                           (q1.y * a + q2.y * b) * invSin,
                           (q1.z * a + q2.z * b) * invSin,
                           (q1.w * a + q2.w * b) * invSin);
    }

    // Close rotations: the sine ratio loses precision, a normalised blend does not.
    return Normalize(q1 + (q2 - q1) * t);
}
