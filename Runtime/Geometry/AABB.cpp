#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>
#include <emmintrin.h>
#include <xmmintrin.h>

const AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

void AABB::GetVertices(Vector3f out[8]) const
{
    for (int k = 0; k < 8; ++k)
    {
        out[k] = Vector3f(m_Center.x + ((k & 1) ? m_Extent.x : -m_Extent.x),
                          m_Center.y + ((k & 2) ? m_Extent.y : -m_Extent.y),
                          m_Center.z + ((k & 4) ? m_Extent.z : -m_Extent.z));
    }
}

void AABB::Encapsulate(const Vector3f& point)
{
    MinMaxAABB minMax(*this);
    minMax.Encapsulate(point);
    *this = AABB(minMax);
}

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
    if (!a.IsEmpty())
        result = a;
    if (!b.IsEmpty())
    {
        result.Encapsulate(b.m_Min);
        result.Encapsulate(b.m_Max);
    }
    return result;
}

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
        result.m_Extent[row] = std::fabs(matrix.Get(row, 0) * e.x) + std::fabs(matrix.Get(row, 1) * e.y) + std::fabs(matrix.Get(row, 2) * e.z);
    }
    return result;
}

void TransformAABB(const AABB& aabb, const Matrix4x4f& matrix, AABB& out)
{
    // A column of the matrix per register, each row's sums in the scalar order: the centre is
    // ((m0 x + m1 y) + m2 z) + m3, the extent (|m0 ex| + |m1 ey|) + |m2 ez|. The last lane is
    // the matrix's bottom row and is dropped.
    const float* m = matrix.GetPtr();
    const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8), c3 = _mm_loadu_ps(m + 12);
    const Vector3f& c = aabb.m_Center;
    const Vector3f& e = aabb.m_Extent;
    const __m128 center = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(c.x)), _mm_mul_ps(c1, _mm_set1_ps(c.y))),
                                                _mm_mul_ps(c2, _mm_set1_ps(c.z))),
                                     c3);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 extent = _mm_add_ps(_mm_add_ps(_mm_and_ps(_mm_mul_ps(c0, _mm_set1_ps(e.x)), magnitude),
                                                _mm_and_ps(_mm_mul_ps(c1, _mm_set1_ps(e.y)), magnitude)),
                                     _mm_and_ps(_mm_mul_ps(c2, _mm_set1_ps(e.z)), magnitude));
    // AABB is six packed floats: the centre and the first extent, then the other two.
    static_assert(sizeof(AABB) == 6 * sizeof(float), "AABB is six packed floats");
    float* o = reinterpret_cast<float*>(&out);
    const __m128 zx = _mm_shuffle_ps(center, extent, _MM_SHUFFLE(0, 0, 2, 2));
    _mm_storeu_ps(o, _mm_shuffle_ps(center, zx, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storel_pi(reinterpret_cast<__m64*>(o + 4), _mm_shuffle_ps(extent, extent, _MM_SHUFFLE(3, 3, 2, 1)));
}

AABB TransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation)
{
    const Matrix3x3f r = QuaternionToMatrix3x3(rotation);
    return AABB(r.MultiplyVector3(aabb.m_Center) + position, RotateExtent(r, aabb.m_Extent));
}

AABB InverseTransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation)
{
    const Matrix3x3f r = QuaternionToMatrix3x3(Conjugate(rotation));
    return AABB(r.MultiplyVector3(aabb.m_Center - position), RotateExtent(r, aabb.m_Extent));
}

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
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
