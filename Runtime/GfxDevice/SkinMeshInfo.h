#pragma once

#include "Runtime/Math/Matrix4x4.h"

// One skinning job: one mesh's vertices deformed by a weighted blend of one, two or four bone
// matrices per vertex, from a source stream into a destination. Filled by the skinned mesh
// renderer, run by the device's skinning group (or at once by a bake). The description owns
// its bone matrices (64-byte aligned); it holds pointers, so its size follows the machine.
struct SkinMeshInfo
{
    int bonesPerVertex;          // 1, 2 or 4
    const void* compactSkin;     // a bone index, BoneInfluence2 or BoneInfluence per vertex
    int boneCount;               // 0 copies the vertices unchanged
    const void* inVertices;
    void* outVertices;
    int inStride;
    int outStride;
    int extraOffset;             // bytes copied unchanged per vertex, 4 at a time
    int extraSize;
    int normalOffset;            // three floats
    int tangentOffset;           // four floats, w copied
    bool skinNormals;
    bool skinTangents;
    int vertexCount;
    Matrix4x4f* cachedPose;      // boneCount matrices, owned
    // The renderer's GPU skinning fields; no device here skins on the GPU.
    void* reserved;
    bool useGPU;
    void* gpuSkinningInfo;

    SkinMeshInfo() { Clear(); }
    // Zeroes every field; the bone matrices are forgotten, not freed.
    void Clear();
    // False (and no matrices) when the count is not positive or the allocation fails.
    bool AllocateBoneMatrices(int count);
    void Release();
};

inline bool AllocateSkinMeshInfoBuffer(SkinMeshInfo& info, int boneCount) { return info.AllocateBoneMatrices(boneCount); }
inline void FreeSkinMeshInfoBuffer(SkinMeshInfo& info) { info.Release(); }

// Runs the job on the calling thread.
void SkinMesh(SkinMeshInfo& info);
// The job scheduler's entry: the description is the argument; answers null.
void* SkinMeshJob(void* info);
// The packed-vertex kernels: false (nothing written) when the layout is not the packed
// position, normal, tangent stream they read, or the info has tangents but no normals.
bool SkinMeshVectorized(SkinMeshInfo& info);
// Any layout: positions at offset 0, normals and tangents at their offsets, extra bytes
// copied, strides as given.
void SkinMeshGeneric(SkinMeshInfo& info);
