/*
 * Composes bone matrices and applies them to packed vertex streams. Each generated kernel wraps
 * SkinVector or SkinScalar with the bone count, vertex layout and influence record fixed at
 * compile time. Per vertex, the influence record picks matrices from the bone array, their
 * weighted sum is formed, and that one blend transforms position, normal and tangent. No state is
 * kept between calls, and bone indices are not range-checked.
 */
#include "Runtime/Math/SkinningKernels.h"

#include "Runtime/Math/SimdKernels.h"

using namespace SimdKernels;

// Works in place because lhs[i] and rhs[i] are both loaded in full before result[i] is stored;
// base is read once, ahead of all stores.
void MultiplyMatrixArrayWithBase4x4Kernel(const float* base, const float* lhs, const float* rhs, float* result, int count)
{
    const Columns b = LoadColumns(base);
    for (int i = 0; i < count; ++i)
    {
        const Columns t = Multiply(LoadColumns(lhs + 16 * i), LoadColumns(rhs + 16 * i));
        StoreColumns(result + 16 * i, Multiply(b, t));
    }
}

namespace
{
// Bone indices and weights of one influence record, whatever its kind.
inline int BoneIndex(const std::int32_t* inf, int) { return *inf; }
inline int BoneIndex(const BoneInfluence2* inf, int k) { return inf->boneIndex[k]; }
inline int BoneIndex(const BoneInfluence* inf, int k) { return inf->boneIndex[k]; }
inline float BoneWeight(const BoneInfluence2* inf, int k) { return inf->weight[k]; }
inline float BoneWeight(const BoneInfluence* inf, int k) { return inf->weight[k]; }
inline float BoneWeight(const std::int32_t*, int) { return 1.0f; }

template<int kBones, class Influence>
inline void PrefetchBones(const float* bones, const Influence* inf)
{
    for (int k = 0; k < kBones; ++k)
        Prefetch(bones + 16 * BoneIndex(inf, k));
}

// Sums the matrices column by column in slot order. With weights 0.75 and 0.25 and x translations
// 4 and 8, c3.x becomes 3 and then 5.
template<int kBones, class Influence>
inline Columns BlendBones(const float* bones, const Influence* inf)
{
    Columns m = LoadColumns(bones + 16 * BoneIndex(inf, 0));
    // A single bone is returned unscaled; its record holds an index and no weight.
    if constexpr (kBones > 1)
    {
        const __m128 w0 = _mm_set1_ps(BoneWeight(inf, 0));
        m.c0 = _mm_mul_ps(m.c0, w0);
        m.c1 = _mm_mul_ps(m.c1, w0);
        m.c2 = _mm_mul_ps(m.c2, w0);
        m.c3 = _mm_mul_ps(m.c3, w0);
        for (int k = 1; k < kBones; ++k)
        {
            const Columns b = LoadColumns(bones + 16 * BoneIndex(inf, k));
            const __m128 w = _mm_set1_ps(BoneWeight(inf, k));
            m.c0 = _mm_add_ps(m.c0, _mm_mul_ps(b.c0, w));
            m.c1 = _mm_add_ps(m.c1, _mm_mul_ps(b.c1, w));
            m.c2 = _mm_add_ps(m.c2, _mm_mul_ps(b.c2, w));
            m.c3 = _mm_add_ps(m.c3, _mm_mul_ps(b.c3, w));
        }
    }
    return m;
}

// While one vertex is computed the next one's bone matrices are already on their way; the
// vertex stream (and, with four bones, the influences) is prefetched 256 bytes ahead.
template<int kBones, bool kNormal, bool kTangent, class Influence>
inline void SkinVector(const float* bones, const void* srcBegin, const void* srcEnd, const Influence* inf, void* dstBegin)
{
    // 12, 24 or 40 bytes. The normal and tangent offsets below are fixed at 12 and 24, so kTangent
    // is only valid together with kNormal.
    constexpr int kStride = 12 + (kNormal ? 12 : 0) + (kTangent ? 16 : 0);
    const std::ptrdiff_t count = VertexCount(srcBegin, srcEnd, kStride);
    const std::uint8_t* src = static_cast<const std::uint8_t*>(srcBegin);
    std::uint8_t* dst = static_cast<std::uint8_t*>(dstBegin);

    for (std::ptrdiff_t i = 0; i < count; ++i, ++inf, src += kStride, dst += kStride)
    {
        // The last vertex has no successor, and PrefetchBones really reads the indices of the
        // record it is given. The stream prefetches need no such test: a prefetch hint does not
        // fault on a bad address.
        if (i + 1 < count)
            PrefetchBones<kBones>(bones, inf + 1);
        Prefetch(src + 256);
        if constexpr (kBones == 4)
            Prefetch(reinterpret_cast<const std::uint8_t*>(inf) + 256);

        const Columns m = BlendBones<kBones>(bones, inf);

        // Adding c3 unscaled gives the position its w of 1. Loading one float at a time keeps the
        // read inside the 12 position bytes.
        const __m128 p = _mm_add_ps(TransformDirection(m, LoadSplat(src), LoadSplat(src + 4), LoadSplat(src + 8)), m.c3);
        // The 16-byte store spills its fourth lane into bytes 12 to 15, which the normal then
        // overwrites, so the position must be stored first. With positions only, the last vertex
        // would spill past the buffer, so exactly 12 bytes are written.
        if constexpr (kNormal)
            Store4(dst, p);
        else
            Store3(dst, p);

        if constexpr (kNormal)
        {
            const __m128 n = TransformDirection(m, LoadSplat(src + 12), LoadSplat(src + 16), LoadSplat(src + 20));
            // Here the spill reaches bytes 24 to 27, so the tangent has to be stored after the
            // normal.
            if constexpr (kTangent)
                Store4(dst + 12, n);
            else
                Store3(dst + 12, n);
        }

        if constexpr (kTangent)
        {
            // The tangent fills the last 16 bytes of the 40-byte vertex, so a full-width load and
            // store end exactly at its boundary.
            const __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(src + 24));
            const __m128 r = TransformDirection(m, Splat<0>(t), Splat<1>(t), Splat<2>(t));
            Store4(dst + 24, WithW(r, t));
        }
    }
}

// Only rows 0..2 of the blend reach the output, so the scalar form blends those twelve floats.
template<int kBones, bool kNormal, bool kTangent, class Influence>
inline void SkinScalar(const float* bones, const void* srcBegin, const void* srcEnd, const Influence* inf, void* dstBegin)
{
    constexpr int kStride = 12 + (kNormal ? 12 : 0) + (kTangent ? 16 : 0);
    const std::ptrdiff_t count = VertexCount(srcBegin, srcEnd, kStride);
    const std::uint8_t* src = static_cast<const std::uint8_t*>(srcBegin);
    std::uint8_t* dst = static_cast<std::uint8_t*>(dstBegin);

    for (std::ptrdiff_t i = 0; i < count; ++i, ++inf, src += kStride, dst += kStride)
    {
        __builtin_prefetch(src + 1024);

        // Indexed as m[column][row]. The index 4 * c + r steps over the fourth float of each
        // source column, so m[3][0] comes from float 12, the x translation.
        float m[4][3];
        const float* b0 = bones + 16 * BoneIndex(inf, 0);
        if constexpr (kBones == 1)
        {
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 3; ++r)
                    m[c][r] = b0[4 * c + r];
        }
        else
        {
            const float w0 = BoneWeight(inf, 0);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 3; ++r)
                    m[c][r] = w0 * b0[4 * c + r];
            for (int k = 1; k < kBones; ++k)
            {
                const float* bk = bones + 16 * BoneIndex(inf, k);
                const float wk = BoneWeight(inf, k);
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 3; ++r)
                        m[c][r] = m[c][r] + wk * bk[4 * c + r];
            }
        }

        const float x = LoadFloat(src), y = LoadFloat(src + 4), z = LoadFloat(src + 8);
        // The translation m[3] is added first here but last in SkinVector, so the two forms can
        // round differently in the lowest bits.
        for (int r = 0; r < 3; ++r)
            StoreFloat(dst + 4 * r, ((m[3][r] + m[0][r] * x) + m[1][r] * y) + m[2][r] * z);

        if constexpr (kNormal)
        {
            const float nx = LoadFloat(src + 12), ny = LoadFloat(src + 16), nz = LoadFloat(src + 20);
            for (int r = 0; r < 3; ++r)
                StoreFloat(dst + 12 + 4 * r, (m[0][r] * nx + m[1][r] * ny) + m[2][r] * nz);
        }

        if constexpr (kTangent)
        {
            const float tx = LoadFloat(src + 24), ty = LoadFloat(src + 28), tz = LoadFloat(src + 32);
            for (int r = 0; r < 3; ++r)
                StoreFloat(dst + 24 + 4 * r, (m[0][r] * tx + m[1][r] * ty) + m[2][r] * tz);
            std::memcpy(dst + 36, src + 36, 4);
        }
    }
}
} // namespace

// Defines name and nameScalar from the same template arguments. The bone count must not exceed the
// slots in Influence, and the signatures must match the header's declarations, or those stay
// undefined at link time.
#define VIREO_SKIN_KERNEL(name, bones, normal, tangent, Influence)                                                   \
    void name(const float* b, const void* src, const void* srcEnd, const Influence* influences, void* dst)           \
    {                                                                                                                \
        SkinVector<bones, normal, tangent>(b, src, srcEnd, influences, dst);                                         \
    }                                                                                                                \
    void name##Scalar(const float* b, const void* src, const void* srcEnd, const Influence* influences, void* dst)    \
    {                                                                                                                \
        SkinScalar<bones, normal, tangent>(b, src, srcEnd, influences, dst);                                         \
    }

VIREO_SKIN_KERNEL(SkinPos1Bone, 1, false, false, std::int32_t)
VIREO_SKIN_KERNEL(SkinPosNormal1Bone, 1, true, false, std::int32_t)
VIREO_SKIN_KERNEL(SkinPosNormalTangent1Bone, 1, true, true, std::int32_t)
VIREO_SKIN_KERNEL(SkinPos2Bones, 2, false, false, BoneInfluence2)
VIREO_SKIN_KERNEL(SkinPosNormal2Bones, 2, true, false, BoneInfluence2)
VIREO_SKIN_KERNEL(SkinPosNormalTangent2Bones, 2, true, true, BoneInfluence2)
VIREO_SKIN_KERNEL(SkinPos4Bones, 4, false, false, BoneInfluence)
VIREO_SKIN_KERNEL(SkinPosNormal4Bones, 4, true, false, BoneInfluence)
VIREO_SKIN_KERNEL(SkinPosNormalTangent4Bones, 4, true, true, BoneInfluence)
