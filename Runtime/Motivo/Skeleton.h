/*
 * Declares the skeleton and pose records and the functions that work on them. The records reach
 * their arrays through OffsetPtr, and static_asserts pin sizes and key offsets, so a change of
 * layout stops the build. Nodes, ids, pose transforms and mask words share one index, the node
 * number, while bone axes have an index of their own.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/Float4.h"
#include "Runtime/Motivo/OffsetPtr.h"

// The skeleton (a read-only node hierarchy shared by every animator of an avatar), its poses
// (one transform per node, owned by one animator) and the kernels between local and global
// poses, blending, masks and bone axes. Kernels check nothing and allocate nothing.
namespace motivo
{
    // A parent of -1 marks the root. m_AxesId is an index into m_AxesArray, or -1 for a node
    // without axes. Parents must be stored before their children for ComputeGlobalPose.
    struct SkeletonNode
    {
        int32_t m_ParentId;
        int32_t m_AxesId;
    };
    static_assert(sizeof(SkeletonNode) == 8, "skeleton node");

    // Describes how a local rotation maps to per-axis values. The five 16-byte vectors put
    // m_Length at 80 and m_Type at 84, and the alignment rounds the 88 bytes up to 96.
    struct alignas(16) BoneAxes
    {
        float4 m_PreQ;
        float4 m_PostQ;
        // Only the signs of x, y and z are used.
        float4 m_Sgn;
        // Limits are in radians per axis, and each one scales the angles on its own side of zero.
        float4 m_LimitMin;
        float4 m_LimitMax;
        float m_Length;
        // 1 and 2 select the order of the x rotation and the joint y and z rotation, 3 works with
        // three separate angles, and other values treat the three axes as one rotation.
        int32_t m_Type;
    };
    static_assert(sizeof(BoneAxes) == 96 && offsetof(BoneAxes, m_Length) == 80 && offsetof(BoneAxes, m_Type) == 84, "bone axes");

    struct Skeleton
    {
        uint32_t m_Count;
        OffsetPtr<SkeletonNode> m_Node;
        OffsetPtr<uint32_t> m_ID;
        uint32_t m_AxesCount;
        OffsetPtr<BoneAxes> m_AxesArray;
    };
    // An OffsetPtr takes 8 bytes with 4-byte alignment, so m_ID sits at 4 + 8 = 12 and m_AxesArray
    // at 12 + 8 + 4 = 24.
    static_assert(sizeof(Skeleton) == 32 && offsetof(Skeleton, m_ID) == 12 && offsetof(Skeleton, m_AxesArray) == 24, "skeleton");

    struct alignas(16) SkeletonPose
    {
        uint32_t m_Count;
        OffsetPtr<xform> m_X;
    };
    static_assert(sizeof(SkeletonPose) == 16 && offsetof(SkeletonPose, m_X) == 4, "skeleton pose");

    struct SkeletonNodeWeight
    {
        int32_t m_Index;
        float m_Weight;
    };
    struct SkeletonNodeWeights
    {
        uint32_t m_Count;
        OffsetPtr<SkeletonNodeWeight> m_Data;
    };
    static_assert(sizeof(SkeletonNodeWeights) == 12, "node weights");

    // Bits of a node's word in the animator's per-node mask array.
    enum : uint32_t
    {
        // CopySkeletonPoseMasked tests this bit alone, while the layer blends need both bits set.
        kNodeSelectedBit = 1u << 24,
        kNodeWrittenBit = 1u << 25,
        kNodeLayerBits = kNodeSelectedBit | kNodeWrittenBit
    };

    SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator);
    inline SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator) { return CreateSkeletonPose(skeleton.m_Count, allocator); }
    void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
    SkeletonNodeWeights* CreateSkeletonNodeWeights(uint32_t count, const SkeletonNodeWeight* pairs, memory::Allocator& allocator);
    void DestroySkeletonNodeWeights(SkeletonNodeWeights* weights, memory::Allocator& allocator);

    void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
    void CopySkeletonPoseMasked(const SkeletonPose& source, SkeletonPose& destination, const uint32_t* mask);
    void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices);
    int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t id);
    void MarkSkeletonChain(const Skeleton& skeleton, uint32_t* mask, int32_t node, int32_t stopNode, uint32_t bits);

    void ComputeGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
    void ComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stopNode);
    void ComputeGlobalChainRotation(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stopNode);
    void ComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stopNode);
    void ComputeLocalChainRotation(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stopNode);

    void DiffSkeletonPoses(SkeletonPose& result, const SkeletonPose& a, const SkeletonPose& b);
    void BlendSkeletonPoses(SkeletonPose& result, const SkeletonPose* const* poses, const float* weights, uint32_t count);
    // Only weight.x is read, and the mask needs one word for each node of pose. A weight of 1 or
    // more replaces the masked nodes outright.
    void BlendSkeletonLayerOverride(SkeletonPose& pose, const SkeletonPose& layer, const float4& weight, const uint32_t* mask);
    void BlendSkeletonLayerAdditive(SkeletonPose& pose, const SkeletonPose& layer, const float4& weight, const uint32_t* mask);

    void RotationToAxesValues(float4& values, const Skeleton& skeleton, const SkeletonPose& local, int32_t node);
    void AxesValuesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& values, int32_t node);
    // The conversions on one record, for code that carries them out inline.
    float4 RotationToAxesValues(const BoneAxes& axes, const float4& q);
    float4 AxesValuesToRotation(const BoneAxes& axes, const float4& values);
    // The local rotation that all-zero values give: normalise(pre ⊗ conj(post)).
    inline float4 ZeroAxesRotation(const BoneAxes& axes) { return Normalize(QuatMul(axes.m_PreQ, Conj(axes.m_PostQ))); }
}
