#pragma once

#include <cstdint>

// Leaf floating-point kernels for 4x4 matrices and packed vertex transforms: no state, no
// allocation, no failure path. Matrices are 16 consecutive floats, column-major (element
// (r, c) at r + 4c, translation in 12..14), needing only float alignment.
//
// Each product and vertex-transform kernel has a vector form (SSE) and a scalar twin with the
// same contract and the same summation order. Callers call the vector forms; the twins exist
// to check them against.

// result = lhs * rhs. result may be lhs or rhs: every operand is read before the first store.
void MultiplyMatrix4x4Kernel(const float* lhs, const float* rhs, float* result);
// Loads all of lhs, columns 0-1 of rhs, stores columns 0-1, then loads columns 2-3 of rhs;
// column j of the result depends only on column j of rhs, so aliasing either input is safe.
void MultiplyMatrix4x4KernelScalar(const float* lhs, const float* rhs, float* result);

// result[i] = lhs[i] * rhs[i] for i in [0, count). Matrices are 16 floats apart.
void MultiplyMatrixArray4x4Kernel(const float* lhs, const float* rhs, float* result, int count);
void MultiplyMatrixArray4x4KernelScalar(const float* lhs, const float* rhs, float* result, int count);

// Both read all 16 floats before writing, so src and dst may overlap or be equal.
void CopyMatrix(const float* src, float* dst);
void TransposeMatrix4x4(const float* src, float* dst);

// Vertex transforms into a packed buffer.
//
// Source: one interleaved stream, `stride` bytes per vertex: position (3 floats), then for the
// normal rows the normal (3 floats) right after it; kExtraWords opaque 32-bit words at `extras`;
// for the tangent row a tangent (4 floats) at `tangent`. All three addresses advance by stride.
// Destination, no gaps: position, normal, the extra words (copied bit for bit), tangent with
// its w copied unchanged. Destination stride = 12 + 12 (normal) + 4 * kExtraWords + 16 (tangent).
//
// Positions take the full matrix (w = 1); normals and tangents its upper 3x3, without
// renormalising. end = begin + count * stride; nothing is written when end <= begin.
// Every kernel takes a trailing tangent address so that all of them fit one table; the rows
// without tangents ignore it.
typedef void (*TransformVerticesKernel)(const std::uint8_t* begin, const std::uint8_t* end,
                                        const std::uint8_t* extras, const float* matrix,
                                        std::uint8_t* out, int stride, const std::uint8_t* tangent);

enum { kTransformVerticesMaxExtraWords = 5 };

template<int kExtraWords>
void TransformVerticesPos(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* extras,
                          const float* matrix, std::uint8_t* out, int stride, const std::uint8_t* tangent = nullptr);
template<int kExtraWords>
void TransformVerticesPosNormal(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* extras,
                                const float* matrix, std::uint8_t* out, int stride, const std::uint8_t* tangent = nullptr);
template<int kExtraWords>
void TransformVerticesPosNormalTangent(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* extras,
                                       const float* matrix, std::uint8_t* out, int stride, const std::uint8_t* tangent);

template<int kExtraWords>
void TransformVerticesPosScalar(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* extras,
                                const float* matrix, std::uint8_t* out, int stride, const std::uint8_t* tangent = nullptr);
template<int kExtraWords>
void TransformVerticesPosNormalScalar(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* extras,
                                      const float* matrix, std::uint8_t* out, int stride, const std::uint8_t* tangent = nullptr);
template<int kExtraWords>
void TransformVerticesPosNormalTangentScalar(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* extras,
                                             const float* matrix, std::uint8_t* out, int stride, const std::uint8_t* tangent);

#define VIREO_DECLARE_TRANSFORM_VERTICES(N)                                   \
    extern template void TransformVerticesPos<N>(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const float*, std::uint8_t*, int, const std::uint8_t*); \
    extern template void TransformVerticesPosNormal<N>(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const float*, std::uint8_t*, int, const std::uint8_t*); \
    extern template void TransformVerticesPosNormalTangent<N>(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const float*, std::uint8_t*, int, const std::uint8_t*); \
    extern template void TransformVerticesPosScalar<N>(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const float*, std::uint8_t*, int, const std::uint8_t*); \
    extern template void TransformVerticesPosNormalScalar<N>(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const float*, std::uint8_t*, int, const std::uint8_t*); \
    extern template void TransformVerticesPosNormalTangentScalar<N>(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const float*, std::uint8_t*, int, const std::uint8_t*);
VIREO_DECLARE_TRANSFORM_VERTICES(0)
VIREO_DECLARE_TRANSFORM_VERTICES(1)
VIREO_DECLARE_TRANSFORM_VERTICES(2)
VIREO_DECLARE_TRANSFORM_VERTICES(3)
VIREO_DECLARE_TRANSFORM_VERTICES(4)
VIREO_DECLARE_TRANSFORM_VERTICES(5)
#undef VIREO_DECLARE_TRANSFORM_VERTICES

// Vector forms only. Row 0: position; row 1: position and normal; row 2: position, normal and
// tangent. Column n: n extra words copied.
extern const TransformVerticesKernel TransformVerticesKernelTable[3][kTransformVerticesMaxExtraWords + 1];
