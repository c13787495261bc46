#pragma once

// SSE building blocks shared by the kernel sources; not for use outside them.
// SSE2 is part of the x86-64 baseline, so no target flags are needed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <xmmintrin.h>

namespace SimdKernels
{
struct Columns
{
    __m128 c0, c1, c2, c3;
};

inline Columns LoadColumns(const float* m)
{
    Columns c;
    c.c0 = _mm_loadu_ps(m + 0);
    c.c1 = _mm_loadu_ps(m + 4);
    c.c2 = _mm_loadu_ps(m + 8);
    c.c3 = _mm_loadu_ps(m + 12);
    return c;
}

inline void StoreColumns(float* m, const Columns& c)
{
    _mm_storeu_ps(m + 0, c.c0);
    _mm_storeu_ps(m + 4, c.c1);
    _mm_storeu_ps(m + 8, c.c2);
    _mm_storeu_ps(m + 12, c.c3);
}

// pshufd rather than shufps: it does not overwrite its source, which saves a register copy
// per broadcast.
template<int kLane>
inline __m128 Splat(__m128 v)
{
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), _MM_SHUFFLE(kLane, kLane, kLane, kLane)));
}

// One column of a * b from the matching column of b:
// ((a.c0 * b0 + a.c1 * b1) + a.c2 * b2) + a.c3 * b3.
inline __m128 MultiplyColumn(const Columns& a, __m128 b)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(a.c0, Splat<0>(b)), _mm_mul_ps(a.c1, Splat<1>(b)));
    r = _mm_add_ps(r, _mm_mul_ps(a.c2, Splat<2>(b)));
    return _mm_add_ps(r, _mm_mul_ps(a.c3, Splat<3>(b)));
}

inline Columns Multiply(const Columns& a, const Columns& b)
{
    Columns r;
    r.c0 = MultiplyColumn(a, b.c0);
    r.c1 = MultiplyColumn(a, b.c1);
    r.c2 = MultiplyColumn(a, b.c2);
    r.c3 = MultiplyColumn(a, b.c3);
    return r;
}

// (c0 * x + c1 * y) + c2 * z: the upper 3x3 applied to a direction.
inline __m128 TransformDirection(const Columns& m, __m128 x, __m128 y, __m128 z)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, x), _mm_mul_ps(m.c1, y)), _mm_mul_ps(m.c2, z));
}

inline __m128 LoadSplat(const std::uint8_t* p)
{
    return _mm_load1_ps(reinterpret_cast<const float*>(p));
}

// Exactly 12 bytes, for the last item of a packed vertex.
inline void Store3(std::uint8_t* dst, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(dst), v);
    _mm_store_ss(reinterpret_cast<float*>(dst + 8), _mm_movehl_ps(v, v));
}

// All 16 bytes; only where the following write covers the fourth lane.
inline void Store4(std::uint8_t* dst, __m128 v)
{
    _mm_storeu_ps(reinterpret_cast<float*>(dst), v);
}

// xyz from v, w taken bit for bit from wSource.
inline __m128 WithW(__m128 v, __m128 wSource)
{
    const __m128 xyzMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_or_ps(_mm_and_ps(xyzMask, v), _mm_andnot_ps(xyzMask, wSource));
}

inline void Prefetch(const void* p)
{
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
}

inline float LoadFloat(const std::uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof(f));
    return f;
}

inline void StoreFloat(std::uint8_t* p, float f)
{
    std::memcpy(p, &f, sizeof(f));
}

// Vertices in [begin, end) at the given stride; no vertices for an empty or inverted range.
inline std::ptrdiff_t VertexCount(const void* begin, const void* end, int stride)
{
    const std::ptrdiff_t bytes = static_cast<const std::uint8_t*>(end) - static_cast<const std::uint8_t*>(begin);
    if (stride <= 0 || bytes <= 0)
        return 0;
    return (bytes + stride - 1) / stride;
}
} // namespace SimdKernels
