#pragma once

#include <cstdint>
#include "Runtime/Motivo/Clip.h"
#include "Runtime/Motivo/HumanPose.h"
#include "Runtime/Motivo/Skeleton.h"

// A leaf clip evaluated at a state's time: the time mapping, the clip's curve slots, the
// generic root motion and the skeleton pose its curves drive.
namespace motivo
{
    enum ClipSlot
    {
        kRootSlot = 0,    // translation x, y, z, rotation x, y, z, w
        kMotionSlot = 7,  // the body, likewise
        kGoalSlot = 14,   // 7 per goal
        kDoFSlot = 42,
        kLeftHandSlot = 94,
        kRightHandSlot = 114
    };

    struct ClipSampleArgs
    {
        float m_Time;
        float m_PreviousTime;
        int32_t m_TargetIndex;
        float m_TargetTime;
        bool m_Reverse;
        bool m_Mirror;
        float m_CycleOffset;
    };

    struct ClipCurveBinding
    {
        int32_t m_Node;
        uint32_t m_Channel;
    };

    // The clip's curve memory: the binding of each curve to a skeleton channel, then the
    // sampler's state.
    struct ClipCurveMemory
    {
        ClipCurveBinding* m_Bindings;
        uint32_t m_BindingCount;
        ClipMemory* m_ClipMemory;
    };

    struct ClipScratch
    {
        ClipCurveMemory* m_Memory;
        HumanPose* m_ReferencePose;
        SkeletonPose* m_ReferenceSkeletonPose;
        // The clip's gravity-weight curve among its bindings (-1 for none), found once.
        int32_t m_GravityIndex;
    };

    struct alignas(16) ClipResult
    {
        ClipOutput* m_Values;
        HumanPose m_Pose;
        xform m_DX;
        xform m_RootX;
        xform m_StartX;
        xform m_StopX;
        xform m_PrevLeftFootX;
        xform m_PrevRightFootX;
        xform m_TargetX;
        float m_NormalizedTime;
    };

    ClipResult* CreateClipResult(const ClipMuscleConstant& clip, memory::Allocator& allocator);
    void DestroyClipResult(ClipResult* result, memory::Allocator& allocator);
    // human: make the additive reference human pose; skeleton: the reference skeleton pose.
    ClipScratch* CreateClipScratch(const ClipMuscleConstant& clip, bool human, const Skeleton* skeleton, memory::Allocator& allocator);
    void DestroyClipScratch(ClipScratch* scratch, memory::Allocator& allocator);

    // A state time to the clip's normalised time and clip time (cycle offsets, loop, reverse).
    float MapClipTime(const ClipMuscleConstant& clip, float time, bool reverse, float cycleOffset, float& normalized);
    void SampleClipAtTime(const ClipMuscleConstant& clip, const ClipSampleArgs& input, ClipResult& output, ClipScratch& scratch);
    void SampleClipRootX(xform& out, const ClipMuscleConstant& clip, ClipScratch& scratch, float time);
    void SampleClipMotionX(xform& out, const ClipMuscleConstant& clip, ClipScratch& scratch, float time);
    void SampleClipGoalX(xform& out, const ClipMuscleConstant& clip, ClipScratch& scratch, float time, int goal);
    void FillClipHumanPose(const ClipMuscleConstant& clip, ClipResult& output);

    // The rotation about the vertical axis that q holds; upside down, a half turn about x
    // stands in for the vanishing arc to the up axis.
    float4 Heading(const float4& q);
    float4 Yaw(const float4& q);
    float4 RotationY(float degrees);
    // A⁻¹ × B without dividing the translation by A's scale.
    xform InverseMul(const xform& a, const xform& b);

    void EvaluateGenericRootMotion(const ClipMuscleConstant& clip, const ClipSampleArgs& input, ClipResult& output, ClipScratch& scratch);

    // The leaf's local pose from its sampled curves, the default pose for channels no curve
    // drives, the root-motion node's motion taken out and the loop corrected.
    void WriteClipSkeletonPose(const Skeleton& skeleton, int32_t rootMotionNode, SkeletonPose& pose, SkeletonPose& modelSpace, uint32_t* flags,
                               SkeletonPose& startPose, SkeletonPose& stopPose, const SkeletonPose& defaultPose,
                               const ClipMuscleConstant& clip, const ClipResult& result, const ClipCurveBinding* bindings);
}
