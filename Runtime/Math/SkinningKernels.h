#pragma once

#include <cstdint>

// Leaf kernels for skinning on the processor: the per-bone skinning matrices, and nine kernels
// that blend one, two or four bone matrices per vertex and apply the blend to positions,
// normals and tangents. Matrices are 16 consecutive floats, column-major; a bone array is
// 16 floats per bone, indexed by bone index.
//
// Each skinning kernel has a vector form (SSE) and a scalar twin with the same contract.
// Callers call the vector forms; the twins exist to check them against.

// Per-vertex influence of two bones: 16 bytes.
struct BoneInfluence2
{
    float weight[2];
    std::int32_t boneIndex[2];
};

// The mesh's per-vertex skin record, four bones: 32 bytes.
struct BoneInfluence
{
    float weight[4];
    std::int32_t boneIndex[4];
};

static_assert(sizeof(BoneInfluence2) == 16, "BoneInfluence2 is a packed 16-byte record");
static_assert(sizeof(BoneInfluence) == 32, "BoneInfluence is a packed 32-byte record");

// result[i] = base * (lhs[i] * rhs[i]) for i in [0, count). result may equal lhs or rhs.
void MultiplyMatrixArrayWithBase4x4Kernel(const float* base, const float* lhs, const float* rhs, float* result, int count);

// Source and destination share one packed layout: P = position (12 bytes), PN = position and
// normal (24), PNT = position, normal and tangent (40). srcEnd = src + count * stride; nothing
// is written when srcEnd <= src. The destination must not overlap the source.
//
// The blend is w0 * bones[i0] (+ w1 * bones[i1] ...), weights used as stored. Positions take
// the whole blend (w = 1), normals and tangents its upper 3x3, without renormalising; the
// tangent's w is copied unchanged.
void SkinPos1Bone(const float* bones, const void* src, const void* srcEnd, const std::int32_t* influences, void* dst);
void SkinPosNormal1Bone(const float* bones, const void* src, const void* srcEnd, const std::int32_t* influences, void* dst);
void SkinPosNormalTangent1Bone(const float* bones, const void* src, const void* srcEnd, const std::int32_t* influences, void* dst);
void SkinPos2Bones(const float* bones, const void* src, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinPosNormal2Bones(const float* bones, const void* src, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinPosNormalTangent2Bones(const float* bones, const void* src, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinPos4Bones(const float* bones, const void* src, const void* srcEnd, const BoneInfluence* influences, void* dst);
void SkinPosNormal4Bones(const float* bones, const void* src, const void* srcEnd, const BoneInfluence* influences, void* dst);
void SkinPosNormalTangent4Bones(const float* bones, const void* src, const void* srcEnd, const BoneInfluence* influences, void* dst);

void SkinPos1BoneScalar(const float* bones, const void* src, const void* srcEnd, const std::int32_t* influences, void* dst);
void SkinPosNormal1BoneScalar(const float* bones, const void* src, const void* srcEnd, const std::int32_t* influences, void* dst);
void SkinPosNormalTangent1BoneScalar(const float* bones, const void* src, const void* srcEnd, const std::int32_t* influences, void* dst);
void SkinPos2BonesScalar(const float* bones, const void* src, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinPosNormal2BonesScalar(const float* bones, const void* src, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinPosNormalTangent2BonesScalar(const float* bones, const void* src, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinPos4BonesScalar(const float* bones, const void* src, const void* srcEnd, const BoneInfluence* influences, void* dst);
void SkinPosNormal4BonesScalar(const float* bones, const void* src, const void* srcEnd, const BoneInfluence* influences, void* dst);
void SkinPosNormalTangent4BonesScalar(const float* bones, const void* src, const void* srcEnd, const BoneInfluence* influences, void* dst);
