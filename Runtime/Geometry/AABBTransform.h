#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <emmintrin.h>
#include <xmmintrin.h>

// The box of `aabb` under `matrix`, for callers that want it inline (TransformAABB is this
// same body out of line). A column of the matrix per register, each row's sums in the scalar
// order: the centre is ((m0 x + m1 y) + m2 z) + m3, the extent (|m0 ex| + |m1 ey|) + |m2 ez|.
// The last lane is the matrix's bottom row and is dropped.
inline void TransformAABBInline(const AABB& aabb, const Matrix4x4f& matrix, AABB& out)
{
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
