/*
 * Skins mesh vertices on the CPU. SkinMesh filters out jobs with nothing to do, copies meshes
 * without bones, then tries the vector kernels and falls back to the generic templates when the
 * vertex layout does not suit them. A job's bone matrices must be allocated and filled before it
 * runs, and Release must be called afterwards because no destructor frees them. Both paths read
 * the untyped influence stream by bonesPerVertex, so the two must agree.
 */
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Memory/MemoryMacros.h"

void SkinMeshInfo::Clear()
{
    bonesPerVertex = 0;
    compactSkin = nullptr;
    boneCount = 0;
    inVertices = nullptr;
    outVertices = nullptr;
    inStride = 0;
    outStride = 0;
    extraOffset = 0;
    extraSize = 0;
    normalOffset = 0;
    tangentOffset = 0;
    skinNormals = false;
    skinTangents = false;
    vertexCount = 0;
    cachedPose = nullptr;
    reserved = nullptr;
    useGPU = false;
    gpuSkinningInfo = nullptr;
}

bool SkinMeshInfo::AllocateBoneMatrices(int count)
{
    // The old matrices go first, so repeated calls do not leak and a failed call leaves none
    // behind. boneCount is not set here; the caller keeps it in step with the allocation.
    Release();
    if (count <= 0)
        return false;
    cachedPose = static_cast<Matrix4x4f*>(VIREO_MALLOC_ALIGNED(kMemSkinning, size_t(count) * sizeof(Matrix4x4f), 64));
    return cachedPose != nullptr;
}

void SkinMeshInfo::Release()
{
    if (cachedPose != nullptr)
        VIREO_FREE(kMemSkinning, cachedPose);
    // Clearing the pointer makes a second Release do nothing.
    cachedPose = nullptr;
}

namespace
{
    // These overloads let one template read all three influence layouts. A single-bone stream is
    // bare indices, so k is ignored and the weight is taken as 1.
    inline int IndexOf(const std::int32_t* skin, int) { return *skin; }
    inline int IndexOf(const BoneInfluence2* skin, int k) { return skin->boneIndex[k]; }
    inline int IndexOf(const BoneInfluence* skin, int k) { return skin->boneIndex[k]; }
    inline float WeightOf(const std::int32_t*, int) { return 1.0f; }
    inline float WeightOf(const BoneInfluence2* skin, int k) { return skin->weight[k]; }
    inline float WeightOf(const BoneInfluence* skin, int k) { return skin->weight[k]; }

    // Bone count and channels are template constants, so the tests on them inside the vertex loop
    // are settled at compile time.
    template<int kBones, bool kNormal, bool kTangent, class Influence>
    void SkinGeneric(const SkinMeshInfo& info)
    {
        const float* bones = info.cachedPose->m_Data;
        const std::uint8_t* in = static_cast<const std::uint8_t*>(info.inVertices);
        std::uint8_t* out = static_cast<std::uint8_t*>(info.outVertices);
        const Influence* skin = static_cast<const Influence*>(info.compactSkin);
        for (int v = 0; v < info.vertexCount; ++v, in += info.inStride, out += info.outStride, ++skin)
        {
            float m[16];
            // A matrix spans 16 floats, so bone 3 starts at float 48. Each index must lie within
            // the allocated matrices.
            const float* first = bones + 16 * IndexOf(skin, 0);
            const float w0 = WeightOf(skin, 0);
            // Matrices are blended first and the vertex transformed once: weights 0.75 and 0.25
            // give 0.75 * A + 0.25 * B. Weights are used as given, not normalised, so they should
            // sum to 1.
            for (int e = 0; e < 16; ++e)
                m[e] = kBones == 1 ? first[e] : first[e] * w0;
            for (int k = 1; k < kBones; ++k)
            {
                const float* b = bones + 16 * IndexOf(skin, k);
                const float w = WeightOf(skin, k);
                for (int e = 0; e < 16; ++e)
                    m[e] += b[e] * w;
            }
            float p[3];
            // Copying through a local array lets strides and offsets be any byte count, with no
            // float alignment needed.
            std::memcpy(p, in, sizeof(p));
            // The matrix is stored by columns, so the translation sits in elements 12 to 14 and
            // the position counts as having w = 1.
            const float position[3] = {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                                       m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                                       m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
            std::memcpy(out, position, sizeof(position));
            if (kNormal)
            {
                float n[3];
                std::memcpy(n, in + info.normalOffset, sizeof(n));
                // Directions use the upper 3x3 part without translation, and keep whatever length
                // the blended matrix gives them.
                const float normal[3] = {m[0] * n[0] + m[4] * n[1] + m[8] * n[2], m[1] * n[0] + m[5] * n[1] + m[9] * n[2],
                                         m[2] * n[0] + m[6] * n[1] + m[10] * n[2]};
                std::memcpy(out + info.normalOffset, normal, sizeof(normal));
            }
            // Only whole groups of four bytes are copied: an extraSize of 12 takes three rounds,
            // and 0 takes none.
            for (int e = 0; e + 4 <= info.extraSize; e += 4)
                std::memcpy(out + info.extraOffset + e, in + info.extraOffset + e, 4);
            if (kTangent)
            {
                float t[4];
                std::memcpy(t, in + info.tangentOffset, sizeof(t));
                const float tangent[4] = {m[0] * t[0] + m[4] * t[1] + m[8] * t[2], m[1] * t[0] + m[5] * t[1] + m[9] * t[2],
                                          m[2] * t[0] + m[6] * t[1] + m[10] * t[2], t[3]};
                std::memcpy(out + info.tangentOffset, tangent, sizeof(tangent));
            }
        }
    }

    template<int kBones, class Influence>
    void SkinGenericByChannels(const SkinMeshInfo& info)
    {
        // Tangents are skinned only together with normals; skinTangents alone ends in the
        // position-only variant.
        if (!info.skinNormals)
            SkinGeneric<kBones, false, false, Influence>(info);
        else if (info.skinTangents)
            SkinGeneric<kBones, true, true, Influence>(info);
        else
            SkinGeneric<kBones, true, false, Influence>(info);
    }

    // Touches one address per 64 bytes, so 130 bytes give offsets 0, 64 and 128. These are hints
    // and do not change the result.
    void Prefetch(const void* p, size_t bytes)
    {
        const std::uint8_t* at = static_cast<const std::uint8_t*>(p);
        for (size_t b = 0; b < bytes; b += 64)
            __builtin_prefetch(at + b);
    }
}

bool SkinMeshVectorized(SkinMeshInfo& info)
{
    if (info.skinTangents && !info.skinNormals)
        return false;
    // The vector kernels read and write the packed stream of a skinned mesh and nothing else.
    const int packed = info.skinTangents ? 40 : info.skinNormals ? 24 : 12;
    // The packed stride is 12 bytes for a position, 24 with a normal and 40 with a four-float
    // tangent. Any other layout answers false, which sends SkinMesh to the generic path.
    if (info.inStride != packed || info.outStride != packed || info.extraSize != 0 ||
        (info.skinNormals && info.normalOffset != 12) || (info.skinTangents && info.tangentOffset != 24))
        return false;
    // True tells SkinMesh that the generic path need not run; it has no case for such a bone count
    // either, so nothing is written.
    if (info.bonesPerVertex != 1 && info.bonesPerVertex != 2 && info.bonesPerVertex != 4)
        return true;
    const float* bones = info.cachedPose->m_Data;
    const std::uint8_t* begin = static_cast<const std::uint8_t*>(info.inVertices);
    const std::uint8_t* end = begin + size_t(info.vertexCount) * size_t(packed);
    // The limits keep the hints inside the data and stop a large mesh from prefetching more than
    // its first few kilobytes.
    Prefetch(bones, std::min<size_t>(4096, size_t(info.boneCount) * sizeof(Matrix4x4f)));
    Prefetch(begin, std::min<size_t>(512, size_t(end - begin)));
    const int channels = info.skinTangents ? 2 : info.skinNormals ? 1 : 0;
    void* out = info.outVertices;
    // Channels run from 0 to 2, so three values per bone count never collide: two bones with
    // normals give 2 * 3 + 1 = 7. The only key left for the default is 14, four bones with
    // tangents.
    switch (info.bonesPerVertex * 3 + channels)
    {
    case 3: SkinPos1Bone(bones, begin, end, static_cast<const std::int32_t*>(info.compactSkin), out); break;
    case 4: SkinPosNormal1Bone(bones, begin, end, static_cast<const std::int32_t*>(info.compactSkin), out); break;
    case 5: SkinPosNormalTangent1Bone(bones, begin, end, static_cast<const std::int32_t*>(info.compactSkin), out); break;
    case 6: SkinPos2Bones(bones, begin, end, static_cast<const BoneInfluence2*>(info.compactSkin), out); break;
    case 7: SkinPosNormal2Bones(bones, begin, end, static_cast<const BoneInfluence2*>(info.compactSkin), out); break;
    case 8: SkinPosNormalTangent2Bones(bones, begin, end, static_cast<const BoneInfluence2*>(info.compactSkin), out); break;
    case 12: SkinPos4Bones(bones, begin, end, static_cast<const BoneInfluence*>(info.compactSkin), out); break;
    case 13: SkinPosNormal4Bones(bones, begin, end, static_cast<const BoneInfluence*>(info.compactSkin), out); break;
    default: SkinPosNormalTangent4Bones(bones, begin, end, static_cast<const BoneInfluence*>(info.compactSkin), out); break;
    }
    return true;
}

// bonesPerVertex picks the type the influence stream is read as; a count other than 1, 2 or 4
// leaves the output untouched.
void SkinMeshGeneric(SkinMeshInfo& info)
{
    switch (info.bonesPerVertex)
    {
    case 1: SkinGenericByChannels<1, std::int32_t>(info); break;
    case 2: SkinGenericByChannels<2, BoneInfluence2>(info); break;
    case 4: SkinGenericByChannels<4, BoneInfluence>(info); break;
    default: break;
    }
}

void SkinMesh(SkinMeshInfo& info)
{
    if (info.vertexCount <= 0 || info.inVertices == nullptr || info.outVertices == nullptr)
        return;
    if (info.boneCount == 0)
    {
        // One block of vertexCount * inStride bytes, 2400 for 100 vertices of 24, so the output
        // takes the source's layout. This comes before the null tests below because a job without
        // bones needs neither matrices nor influences.
        std::memcpy(info.outVertices, info.inVertices, size_t(info.vertexCount) * size_t(info.inStride));
        return;
    }
    if (info.cachedPose == nullptr || info.compactSkin == nullptr)
        return;
    if (!SkinMeshVectorized(info))
        SkinMeshGeneric(info);
}

// The description is borrowed, not freed, so it and its buffers must stay alive until the job has
// run.
void* SkinMeshJob(void* info)
{
    SkinMesh(*static_cast<SkinMeshInfo*>(info));
    return nullptr;
}
