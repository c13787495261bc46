/*
 * Implements the float kernels for 4x4 matrices and the transforms that turn an interleaved vertex
 * stream into a tightly packed one. Every public vertex kernel is a thin wrapper that fixes two
 * flags and an extra-word count at compile time, then calls one shared vector body or one shared
 * scalar body. The vector body sends bare 12-byte positions through a packed path four at a time,
 * and everything else through a general per-vertex routine whose last call is a variant that stays
 * within its own bytes. Vertices must be written in ascending order, because each one may spill
 * four bytes into its successor. The table at the end exposes the vector kernels by row and word
 * count.
 */
#include "Runtime/Math/MatrixKernels.h"

#include "Runtime/Math/SimdKernels.h"

using namespace SimdKernels;

void MultiplyMatrix4x4Kernel(const float* lhs, const float* rhs, float* result)
{
    const Columns a = LoadColumns(lhs);
    const Columns b = LoadColumns(rhs);
    StoreColumns(result, Multiply(a, b));
}

void MultiplyMatrix4x4KernelScalar(const float* lhs, const float* rhs, float* result)
{
    // A private copy of lhs is needed because the first pass already stores result columns 0 and
    // 1; with result equal to lhs, the second pass would otherwise multiply by overwritten
    // columns.
    float a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = lhs[i];

    // Two columns of rhs are buffered at a time. When result is rhs, pass 0 overwrites only floats
    // 0 to 7, which are already in b, and pass 1 still finds floats 8 to 15 intact.
    float b[8];
    for (int half = 0; half < 2; ++half)
    {
        for (int k = 0; k < 8; ++k)
            b[k] = rhs[8 * half + k];
        for (int j = 0; j < 2; ++j)
        {
            // For half = 1 and j = 1, bj is column 3 of rhs and out points at result + 12, the
            // matching column of the product.
            const float* bj = b + 4 * j;
            float* out = result + 8 * half + 4 * j;
            for (int r = 0; r < 4; ++r)
                out[r] = ((a[r] * bj[0] + a[4 + r] * bj[1]) + a[8 + r] * bj[2]) + a[12 + r] * bj[3];
        }
    }
}

void MultiplyMatrixArray4x4Kernel(const float* lhs, const float* rhs, float* result, int count)
{
    // Products run strictly in order, so result may coincide with either input array, but a
    // shifted overlap changes the outcome: with result = lhs + 16, product 1 would read product 0
    // as its left operand. A count of zero or less does nothing.
    for (int i = 0; i < count; ++i)
        MultiplyMatrix4x4Kernel(lhs + 16 * i, rhs + 16 * i, result + 16 * i);
}

void MultiplyMatrixArray4x4KernelScalar(const float* lhs, const float* rhs, float* result, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyMatrix4x4KernelScalar(lhs + 16 * i, rhs + 16 * i, result + 16 * i);
}

void CopyMatrix(const float* src, float* dst)
{
    StoreColumns(dst, LoadColumns(src));
}

void TransposeMatrix4x4(const float* src, float* dst)
{
    Columns m = LoadColumns(src);
    // The macro rewrites its four arguments in place, which is why m is a mutable local and the
    // store comes afterwards.
    _MM_TRANSPOSE4_PS(m.c0, m.c1, m.c2, m.c3);
    StoreColumns(dst, m);
}

namespace
{
// One packed destination vertex. Every vertex but the last may read and write 16 bytes where
// it needs 12: the surplus reads fall inside the source range, and the surplus lane written is
// overwritten by the next item of the same vertex or by the next vertex. The last vertex reads
// and writes exactly its own bytes, so nothing past either range is touched.
template<int kExtraWords, bool kNormal, bool kTangent, bool kLast, bool kPrefetch = true>
inline void TransformVertex(const Columns& m, const std::uint8_t* src, const std::uint8_t* extras,
                            const std::uint8_t* tangent, std::uint8_t* out)
{
    if constexpr (kPrefetch)
        Prefetch(src + 512);

    __m128 x, y, z;
    if constexpr (kLast)
    {
        // Three separate 4-byte loads stop at byte 12. A 16-byte load would run 4 bytes past the
        // source when the final vertex is a bare position with stride 12.
        x = LoadSplat(src);
        y = LoadSplat(src + 4);
        z = LoadSplat(src + 8);
    }
    else
    {
        const __m128 v = _mm_loadu_ps(reinterpret_cast<const float*>(src));
        x = Splat<0>(v);
        y = Splat<1>(v);
        z = Splat<2>(v);
    }
    // The sum starts from the translation and then adds the x, y and z terms. Float addition is
    // not associative, so the scalar body uses this same order; changing one without the other
    // would make their results differ in the last bits.
    __m128 p = _mm_add_ps(m.c3, _mm_mul_ps(m.c0, x));
    p = _mm_add_ps(p, _mm_mul_ps(m.c1, y));
    p = _mm_add_ps(p, _mm_mul_ps(m.c2, z));
    // The three-lane store is needed only when the position is the final item of the final vertex.
    // In the other cases the fourth lane lands on bytes that a later store fills, so stores within
    // a vertex must keep their ascending order.
    if (kLast && !kNormal && kExtraWords == 0)
        Store3(out, p);
    else
        Store4(out, p);
    out += 12;

    if constexpr (kNormal)
    {
        // The same split as for the position: a 16-byte load at src + 12 ends at byte 28, which is
        // 4 bytes too far for a last vertex with stride 24.
        if constexpr (kLast)
        {
            x = LoadSplat(src + 12);
            y = LoadSplat(src + 16);
            z = LoadSplat(src + 20);
        }
        else
        {
            const __m128 v = _mm_loadu_ps(reinterpret_cast<const float*>(src + 12));
            x = Splat<0>(v);
            y = Splat<1>(v);
            z = Splat<2>(v);
        }
        const __m128 n = TransformDirection(m, x, y, z);
        if (kLast && !kTangent && kExtraWords == 0)
            Store3(out, n);
        else
            Store4(out, n);
        out += 12;
    }

    if constexpr (kExtraWords > 0)
    {
        // This has to follow the position and normal stores, since their surplus lane falls on the
        // first extra word. Copying raw bytes also keeps words that are not valid floats
        // unchanged.
        std::memcpy(out, extras, 4 * kExtraWords);
        out += 4 * kExtraWords;
    }

    if constexpr (kTangent)
    {
        // A tangent is exactly 16 bytes in both source and destination, so the full-width load and
        // store need no special form for the last vertex.
        const __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(tangent));
        const __m128 r = TransformDirection(m, Splat<0>(t), Splat<1>(t), Splat<2>(t));
        Store4(out, WithW(r, t));
    }
}

// Broadcasts and lane selections for the packed position path: lanes (a, b, c, d) of one
// register, or lanes a, b of lhs and c, d of rhs.
template<int a, int b, int c, int d>
inline __m128 Lanes(__m128 v)
{
    // _MM_SHUFFLE takes the highest lane first, so the arguments are reversed to let callers list
    // lanes from lowest to highest. The casts only relabel the bits.
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), _MM_SHUFFLE(d, c, b, a)));
}

template<int a, int b, int c, int d>
inline __m128 Lanes(__m128 lhs, __m128 rhs)
{
    return _mm_shuffle_ps(lhs, rhs, _MM_SHUFFLE(d, c, b, a));
}

// Positions packed 12 bytes apart in and out: four vertices are three registers in and three
// out, (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3). Each output register takes the matrix rows
// its lanes need, so no lane is wasted on w; the sums keep the order of the general path.
struct PackedPositionMatrix
{
    explicit PackedPositionMatrix(const Columns& m)
    {
        // Each matrix column is rearranged once to follow the output lanes. For column k,
        // rows012_0 holds its elements 0, 1, 2, 0, matching an output register that contains x0 y0
        // z0 x1.
        const __m128* c[4] = { &m.c0, &m.c1, &m.c2, &m.c3 };
        for (int k = 0; k < 4; ++k)
        {
            rows012_0[k] = Lanes<0, 1, 2, 0>(*c[k]);
            rows120_1[k] = Lanes<1, 2, 0, 1>(*c[k]);
            rows201_2[k] = Lanes<2, 0, 1, 2>(*c[k]);
        }
    }

    // Each lane is an independent dot product: x, y and z must hold, lane by lane, the source
    // coordinates of the vertex that the output lane belongs to.
    static __m128 Apply(const __m128* rows, __m128 x, __m128 y, __m128 z)
    {
        __m128 r = _mm_add_ps(rows[3], _mm_mul_ps(rows[0], x));
        r = _mm_add_ps(r, _mm_mul_ps(rows[1], y));
        return _mm_add_ps(r, _mm_mul_ps(rows[2], z));
    }

    // Reads and writes exactly 48 bytes, so it can handle the final vertices of a stream without a
    // special tail.
    void TransformFour(const std::uint8_t* src, std::uint8_t* out) const
    {
        const __m128 in0 = _mm_loadu_ps(reinterpret_cast<const float*>(src));
        const __m128 in1 = _mm_loadu_ps(reinterpret_cast<const float*>(src + 16));
        const __m128 in2 = _mm_loadu_ps(reinterpret_cast<const float*>(src + 32));

        // The inputs are in0 = (x0 y0 z0 x1) and in1 = (y1 z1 x2 y2). The x operand becomes (x0 x0
        // x0 x1); the y operand goes through (y0 y0 y1 y1) to (y0 y0 y0 y1), and z likewise,
        // giving the transformed x0 y0 z0 x1.
        const __m128 out0 = Apply(rows012_0, Lanes<0, 0, 0, 3>(in0),
                                  Lanes<0, 0, 0, 2>(Lanes<1, 1, 0, 0>(in0, in1)),
                                  Lanes<0, 0, 0, 2>(Lanes<2, 2, 1, 1>(in0, in1)));
        // Lanes are y1 z1 x2 y2, so the operands are (x1 x1 x2 x2), (y1 y1 y2 y2) and (z1 z1 z2
        // z2), each reachable with one shuffle.
        const __m128 out1 = Apply(rows120_1, Lanes<3, 3, 2, 2>(in0, in1), Lanes<0, 0, 3, 3>(in1),
                                  Lanes<1, 1, 0, 0>(in1, in2));
        // Lanes are z2 x3 y3 z3, so each operand takes one value from vertex 2 and three from
        // vertex 3, for example (x2 x3 x3 x3).
        const __m128 out2 = Apply(rows201_2, Lanes<0, 2, 2, 2>(Lanes<2, 2, 1, 1>(in1, in2)),
                                  Lanes<0, 2, 2, 2>(Lanes<3, 3, 2, 2>(in1, in2)), Lanes<0, 3, 3, 3>(in2));

        _mm_storeu_ps(reinterpret_cast<float*>(out), out0);
        _mm_storeu_ps(reinterpret_cast<float*>(out + 16), out1);
        _mm_storeu_ps(reinterpret_cast<float*>(out + 32), out2);
    }

    __m128 rows012_0[4], rows120_1[4], rows201_2[4];
};

template<int kExtraWords, bool kNormal, bool kTangent>
inline void TransformVerticesVector(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* extras,
                                    const float* matrix, std::uint8_t* out, int stride, const std::uint8_t* tangent)
{
    // An empty range must leave here, because the call at the end of the function transforms one
    // vertex unconditionally.
    const std::ptrdiff_t count = VertexCount(begin, end, stride);
    if (count == 0)
        return;

    // With a normal, two extra words and a tangent this is 12 + 12 + 8 + 16 = 48 bytes.
    constexpr int kOutStride = 12 + (kNormal ? 12 : 0) + 4 * kExtraWords + (kTangent ? 16 : 0);
    const Columns m = LoadColumns(matrix);
    const std::uint8_t* src = begin;
    std::ptrdiff_t remaining = count;

    if constexpr (!kNormal && !kTangent && kExtraWords == 0)
    {
        if (stride == 12)
        {
            const PackedPositionMatrix packed(m);
            // Four remaining vertices are enough here, unlike in the general loop below, since
            // this path never touches bytes beyond its group. Ten vertices take two rounds and
            // leave two for the general code.
            for (; remaining >= 4; remaining -= 4, src += 48, out += 48)
            {
                Prefetch(src + 512);
                packed.TransformFour(src, out);
            }
            // A count divisible by four is finished at this point; falling through would transform
            // a vertex past the end.
            if (remaining == 0)
                return;
        }
    }

    // Four at a time to spread the loop overhead, with one prefetch per group, 512 bytes ahead
    // of its first vertex.
    const std::ptrdiff_t s1 = stride, s2 = 2 * s1, s3 = 3 * s1, s4 = 4 * s1;
    // The strict comparison keeps at least one vertex back for the exact-size variant. Eight
    // vertices make one group of four, then three single steps, then the last; nine make two
    // groups and the last.
    for (; remaining > 4; remaining -= 4)
    {
        TransformVertex<kExtraWords, kNormal, kTangent, false, true>(m, src, extras, tangent, out);
        TransformVertex<kExtraWords, kNormal, kTangent, false, false>(m, src + s1, extras + s1, tangent + s1, out + kOutStride);
        TransformVertex<kExtraWords, kNormal, kTangent, false, false>(m, src + s2, extras + s2, tangent + s2, out + 2 * kOutStride);
        TransformVertex<kExtraWords, kNormal, kTangent, false, false>(m, src + s3, extras + s3, tangent + s3, out + 3 * kOutStride);
        src += s4;
        extras += s4;
        tangent += s4;
        out += 4 * kOutStride;
    }
    for (; remaining > 1; --remaining)
    {
        TransformVertex<kExtraWords, kNormal, kTangent, false>(m, src, extras, tangent, out);
        src += stride;
        extras += stride;
        tangent += stride;
        out += kOutStride;
    }
    // Exactly one vertex remains here, whatever the count was.
    TransformVertex<kExtraWords, kNormal, kTangent, true>(m, src, extras, tangent, out);
}

template<int kExtraWords, bool kNormal, bool kTangent>
inline void TransformVerticesScalarImpl(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* extras,
                                        const float* matrix, std::uint8_t* out, int stride, const std::uint8_t* tangent)
{
    const std::ptrdiff_t count = VertexCount(begin, end, stride);
    if (count == 0)
        return;

    // The matrix is copied before any output is written, so stores through out cannot alter the
    // coefficients midway.
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = matrix[i];

    const std::uint8_t* src = begin;
    for (std::ptrdiff_t i = 0; i < count; ++i)
    {
        const float x = LoadFloat(src), y = LoadFloat(src + 4), z = LoadFloat(src + 8);
        // Same order of additions as the vector position path, translation first. The normal and
        // tangent sums below have no translation term and start with the x product.
        for (int r = 0; r < 3; ++r)
            StoreFloat(out + 4 * r, ((m[12 + r] + m[r] * x) + m[4 + r] * y) + m[8 + r] * z);
        out += 12;

        if constexpr (kNormal)
        {
            const float nx = LoadFloat(src + 12), ny = LoadFloat(src + 16), nz = LoadFloat(src + 20);
            for (int r = 0; r < 3; ++r)
                StoreFloat(out + 4 * r, (m[r] * nx + m[4 + r] * ny) + m[8 + r] * nz);
            out += 12;
        }

        if constexpr (kExtraWords > 0)
        {
            std::memcpy(out, extras, 4 * kExtraWords);
            // extras and tangent advance only inside their own branches, so kernels without these
            // items never use the pointers.
            extras += stride;
            out += 4 * kExtraWords;
        }

        if constexpr (kTangent)
        {
            const float tx = LoadFloat(tangent), ty = LoadFloat(tangent + 4), tz = LoadFloat(tangent + 8);
            for (int r = 0; r < 3; ++r)
                StoreFloat(out + 4 * r, (m[r] * tx + m[4 + r] * ty) + m[8 + r] * tz);
            std::memcpy(out + 12, tangent + 12, 4);
            tangent += stride;
            out += 16;
        }

        src += stride;
    }
}
} // namespace

#define VIREO_TRANSFORM_VERTICES_ARGS                                                           \
    const std::uint8_t *begin, const std::uint8_t *end, const std::uint8_t *extras, const float *matrix, \
        std::uint8_t *out, int stride, const std::uint8_t *tangent
// Must list the names in the same order as the parameter macro: begin, end and extras share one
// type, so a swap would compile silently.
#define VIREO_TRANSFORM_VERTICES_PASS begin, end, extras, matrix, out, stride, tangent

template<int N>
void TransformVerticesPos(VIREO_TRANSFORM_VERTICES_ARGS)
{
    TransformVerticesVector<N, false, false>(VIREO_TRANSFORM_VERTICES_PASS);
}

template<int N>
void TransformVerticesPosNormal(VIREO_TRANSFORM_VERTICES_ARGS)
{
    TransformVerticesVector<N, true, false>(VIREO_TRANSFORM_VERTICES_PASS);
}

// This is the only tangent form, and it always includes normals; no wrapper combines a tangent
// with a bare position.
template<int N>
void TransformVerticesPosNormalTangent(VIREO_TRANSFORM_VERTICES_ARGS)
{
    TransformVerticesVector<N, true, true>(VIREO_TRANSFORM_VERTICES_PASS);
}

template<int N>
void TransformVerticesPosScalar(VIREO_TRANSFORM_VERTICES_ARGS)
{
    TransformVerticesScalarImpl<N, false, false>(VIREO_TRANSFORM_VERTICES_PASS);
}

template<int N>
void TransformVerticesPosNormalScalar(VIREO_TRANSFORM_VERTICES_ARGS)
{
    TransformVerticesScalarImpl<N, true, false>(VIREO_TRANSFORM_VERTICES_PASS);
}

template<int N>
void TransformVerticesPosNormalTangentScalar(VIREO_TRANSFORM_VERTICES_ARGS)
{
    TransformVerticesScalarImpl<N, true, true>(VIREO_TRANSFORM_VERTICES_PASS);
}

// The header declares these same instantiations extern, so the definitions must be emitted here.
// Supporting a larger word count means extending this list, the header's declarations, the maximum
// constant and the table rows together.
#define VIREO_INSTANTIATE_TRANSFORM_VERTICES(N)                                        \
    template void TransformVerticesPos<N>(VIREO_TRANSFORM_VERTICES_ARGS);               \
    template void TransformVerticesPosNormal<N>(VIREO_TRANSFORM_VERTICES_ARGS);         \
    template void TransformVerticesPosNormalTangent<N>(VIREO_TRANSFORM_VERTICES_ARGS);  \
    template void TransformVerticesPosScalar<N>(VIREO_TRANSFORM_VERTICES_ARGS);         \
    template void TransformVerticesPosNormalScalar<N>(VIREO_TRANSFORM_VERTICES_ARGS);   \
    template void TransformVerticesPosNormalTangentScalar<N>(VIREO_TRANSFORM_VERTICES_ARGS);
VIREO_INSTANTIATE_TRANSFORM_VERTICES(0)
VIREO_INSTANTIATE_TRANSFORM_VERTICES(1)
VIREO_INSTANTIATE_TRANSFORM_VERTICES(2)
VIREO_INSTANTIATE_TRANSFORM_VERTICES(3)
VIREO_INSTANTIATE_TRANSFORM_VERTICES(4)
VIREO_INSTANTIATE_TRANSFORM_VERTICES(5)

#define VIREO_TRANSFORM_VERTICES_ROW(kernel) \
    { &kernel<0>, &kernel<1>, &kernel<2>, &kernel<3>, &kernel<4>, &kernel<5> }

const TransformVerticesKernel TransformVerticesKernelTable[3][kTransformVerticesMaxExtraWords + 1] = {
    VIREO_TRANSFORM_VERTICES_ROW(TransformVerticesPos),
    VIREO_TRANSFORM_VERTICES_ROW(TransformVerticesPosNormal),
    VIREO_TRANSFORM_VERTICES_ROW(TransformVerticesPosNormalTangent),
};
