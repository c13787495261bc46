/*
 * Measures and transforms axis-aligned boxes, kept either as center and extent or as minimum and
 * maximum corners. Growing and combining go through the min/max form, while the transforms work on
 * center and extent: the center moves as a point, and the absolute matrix terms give the new
 * extent. The result encloses the transformed box and can be larger than it.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/AABBTransform.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

const AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

void AABB::GetVertices(Vector3f out[8]) const
{
    // The bits of k choose the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
    for (int k = 0; k < 8; ++k)
    {
        out[k] = Vector3f(m_Center.x + ((k & 1) ? m_Extent.x : -m_Extent.x),
                          m_Center.y + ((k & 2) ? m_Extent.y : -m_Extent.y),
                          m_Center.z + ((k & 4) ? m_Extent.z : -m_Extent.z));
    }
}

void AABB::Encapsulate(const Vector3f& point)
{
    // A point outside moves one face, which changes both center and extent; in min/max form it is
    // a plain comparison.
    MinMaxAABB minMax(*this);
    minMax.Encapsulate(point);
    *this = AABB(minMax);
}

// Goes around the face at minimum z, then the one at maximum z. The order differs from
// AABB::GetVertices, so corner numbers cannot be exchanged between the two.
void MinMaxAABB::GetVertices(Vector3f out[8]) const
{
    out[0] = m_Min;
    out[1] = Vector3f(m_Max.x, m_Min.y, m_Min.z);
    out[2] = Vector3f(m_Max.x, m_Max.y, m_Min.z);
    out[3] = Vector3f(m_Min.x, m_Max.y, m_Min.z);
    out[4] = Vector3f(m_Min.x, m_Min.y, m_Max.z);
    out[5] = Vector3f(m_Max.x, m_Min.y, m_Max.z);
    out[6] = m_Max;
    out[7] = Vector3f(m_Min.x, m_Max.y, m_Max.z);
}

MinMaxAABB CombineMinMaxAABBs(const MinMaxAABB& a, const MinMaxAABB& b)
{
    MinMaxAABB result;
    // An empty box has no meaningful corners, so each side is tested before it contributes.
    if (!a.IsEmpty())
        result = a;
    if (!b.IsEmpty())
    {
        result.Encapsulate(b.m_Min);
        result.Encapsulate(b.m_Max);
    }
    return result;
}

// Adds up the squared overshoot per axis; a point inside gives 0. With extent 1 on each axis and
// an offset of (3, 0, -2), the sum is 4 + 0 + 1 = 5.
float CalculateSqrDistance(const Vector3f& point, const AABB& aabb)
{
    const Vector3f d = point - aabb.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = aabb.m_Extent[i];
        if (d[i] < -e)
        {
            const float delta = d[i] + e;
            sqrDistance += delta * delta;
        }
        else if (d[i] > e)
        {
            const float delta = d[i] - e;
            sqrDistance += delta * delta;
        }
    }
    return sqrDistance;
}

namespace
{
    // Each new extent sums the absolute contributions of the old ones. A 45 degree turn about z
    // takes (1, 1, 0) to about (1.41, 1.41, 0).
    inline Vector3f RotateExtent(const Matrix3x3f& r, const Vector3f& e)
    {
        Vector3f out;
        for (int row = 0; row < 3; ++row)
        {
            out[row] = std::fabs(r.Get(row, 0) * e.x) + std::fabs(r.Get(row, 1) * e.y) + std::fabs(r.Get(row, 2) * e.z);
        }
        return out;
    }
}

AABB TransformAABB(const AABB& aabb, const Matrix4x4f& matrix)
{
    AABB result;
    result.m_Center = matrix.MultiplyPoint3(aabb.m_Center);
    const Vector3f& e = aabb.m_Extent;
    for (int row = 0; row < 3; ++row)
    {
        // The translation is left out, as it moves the center alone. The absolute value keeps
        // extents positive under mirroring: scale -2 on extent 3 gives 6.
        result.m_Extent[row] = std::fabs(matrix.Get(row, 0) * e.x) + std::fabs(matrix.Get(row, 1) * e.y) + std::fabs(matrix.Get(row, 2) * e.z);
    }
    return result;
}

void TransformAABB(const AABB& aabb, const Matrix4x4f& matrix, AABB& out)
{
    TransformAABBInline(aabb, matrix, out);
}

AABB TransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation)
{
    const Matrix3x3f r = QuaternionToMatrix3x3(rotation);
    return AABB(r.MultiplyVector3(aabb.m_Center) + position, RotateExtent(r, aabb.m_Extent));
}

AABB InverseTransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation)
{
    // The conjugate equals the inverse for a unit quaternion. The position is subtracted before
    // rotating, the reverse of the forward order.
    const Matrix3x3f r = QuaternionToMatrix3x3(Conjugate(rotation));
    return AABB(r.MultiplyVector3(aabb.m_Center - position), RotateExtent(r, aabb.m_Extent));
}

// Transforms all eight corners and bounds them, as any of them may become an extreme after
// rotation or mirroring.
AABB TransformAABBSlow(const AABB& aabb, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    aabb.GetVertices(corners);
    MinMaxAABB minMax;
    for (const Vector3f& corner : corners)
        minMax.Encapsulate(matrix.MultiplyPoint3(corner));
    return AABB(minMax);
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Half the parallelogram spanned by two edges: legs of 3 and 4 at a right angle give 6, and
    // points on one line give 0.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
