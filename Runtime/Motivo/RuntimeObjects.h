#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Motivo/ClipEvaluation.h"
#include "Runtime/Motivo/ControllerDefinition.h"
#include "Runtime/Motivo/MemoryRecords.h"

// The per-animator records of an evaluation step: the step's arguments, the avatar's packed
// state, the scratch of the avatar and of the controller, the per-clip tables and the step's
// result. All are sized from the constants at creation, so that an update allocates nothing.
// Records that only this process reads hold plain pointers; the memory that is packed keeps
// offset pointers.
namespace motivo
{
    struct AvatarStepArgs
    {
        float m_DeltaTime;
        int32_t m_TargetIndex;
        float m_TargetTime;
        float m_FeetPivotFactor;
        bool m_StabilizeFeet;
        bool m_UseForcedTime;
        float m_ForcedTime;
        bool m_SinglePose;
    };
    static_assert(sizeof(AvatarStepArgs) == 28 && offsetof(AvatarStepArgs, m_ForcedTime) == 20 && offsetof(AvatarStepArgs, m_SinglePose) == 24,
                  "step arguments hold no pointer");

    struct alignas(16) AvatarStepResult
    {
        HumanPose m_HumanPose[2];
        SkeletonPose* m_SkeletonPose;
        xform m_DX;
        xform m_TargetX;
        float m_GravityWeight;
    };
    // The one pointer sits before a 16-aligned member: the 32-bit size holds.
    static_assert(sizeof(AvatarStepResult) == 1792 && offsetof(AvatarStepResult, m_DX) == 1680, "step result");
    static_assert(sizeof(ClipResult) == 1200 && offsetof(ClipResult, m_Pose) == 16, "clip result");

    AvatarStepArgs* CreateAvatarStepArgs(memory::Allocator& allocator);
    void DestroyAvatarStepArgs(AvatarStepArgs* args, memory::Allocator& allocator);
    AvatarState* CreateAvatarState(memory::Allocator& allocator);
    // Frees the record only: a packed memory block is freed whole.
    void DestroyAvatarState(AvatarState* state, memory::Allocator& allocator);
    AvatarStepResult* CreateAvatarStepResult(const Skeleton* skeleton, memory::Allocator& allocator);
    void DestroyAvatarStepResult(AvatarStepResult* result, memory::Allocator& allocator);
    inline AvatarStepResult* CreateAvatarStepResult(const AvatarDefinition& avatar, memory::Allocator& allocator)
    {
        return CreateAvatarStepResult(avatar.m_AvatarSkeleton.Get(), allocator);
    }

    // The slots a layer evaluation blends: one per leaf clip in play (and one for a pose
    // frozen by an interruption), each with its own pose and node mask.
    struct LeafGather
    {
        HumanPose** m_HumanPose;
        SkeletonPose** m_SkeletonPose;
        uint32_t** m_NodeMask;
        xform* m_DX;
        xform* m_TargetX;
        xform* m_PrevLeftFootX;
        xform* m_PrevRightFootX;
        float* m_GravityWeight;
        float* m_Weight;
        uint32_t* m_AdditionalValueCount;
        const ValueArrayConstant** m_AdditionalValueConstant;
        const ValueArray** m_AdditionalValue;
        const int32_t** m_AdditionalValueIndexArray;
        uint32_t m_Capacity;
    };

    struct ControllerScratch
    {
        statemachine::StateMachineWorkspace** m_StateMachineWorkspace;
        statemachine::StateMachineOutput** m_StateMachineOutput;
        ValueArray* m_Values;         // the curve-driven values of the layer last evaluated
        float* m_ValueWeights;        // one per value of the controller
        uint32_t m_LayerCount;
        uint32_t m_StateMachineCount;
        ClipResult*** m_ClipResults;  // per layer, one per clip slot (filled by the animator)
        float* m_MotionSetWeights;
        LeafGather* m_LeafGather;
        // The record each layer is evaluated into before the mixer takes it: its offset
        // members need it in the runtime heap, next to the poses it names.
        BlendingState* m_LayerResult;
        bool m_IKFlag;
        bool m_WriteFlag;
    };

    struct alignas(16) AvatarScratch
    {
        SkeletonPose* m_SkeletonPose[3];
        uint32_t* m_NodeChannelFlags;     // one word per node of the avatar skeleton
        SkeletonPose* m_HumanSkeletonPose[3];  // of the human skeleton; null for generic avatars
        ControllerScratch* m_ControllerScratch;
        xform m_AvatarX;
        float4 m_FootSpeed;  // left linear, left angular, right linear, right angular
        bool m_FootIK;
    };

    // Per layer and clip slot: the clip's muscle constant (null when the slot has no clip) and
    // the size of its muscle data.
    struct ClipBinding
    {
        const ClipMuscleConstant* m_Clip;
        uint32_t m_Size;
    };
    struct ClipBindingTable
    {
        uint32_t m_LayerCount;
        uint32_t* m_ClipCount;  // per layer
        ClipBinding** m_Bindings;
    };
    // Per layer and clip slot: the clip's scratch (curve bindings, sampler state, references).
    struct ClipResultTable
    {
        uint32_t m_LayerCount;
        uint32_t* m_ClipCount;
        ClipScratch*** m_Scratch;
    };

    // The clip slots of a layer: the clips of the layer's motion set summed over the states of
    // its state machine.
    uint32_t CountLayerClips(const ControllerDefinition& controller, uint32_t layer);

    AvatarScratch* CreateAvatarScratch(const AvatarDefinition& avatar, memory::Allocator& allocator);
    // Leaves the controller scratch alone: its owner frees it.
    void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator);
    ControllerMemory* CreateControllerMemory(const ControllerDefinition& controller, const AvatarDefinition& avatar, memory::Allocator& allocator);
    void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
    ControllerScratch* CreateControllerScratch(const ControllerDefinition& controller, const AvatarDefinition& avatar, memory::Allocator& allocator);
    // Frees the per-layer tables but not the clip results they point to.
    void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator);
    LeafGather* CreateLeafGather(uint32_t capacity, const AvatarDefinition& avatar, memory::Allocator& allocator);
    void DestroyLeafGather(LeafGather* gather, memory::Allocator& allocator);
    ClipBindingTable* CreateClipBindingTable(const ControllerDefinition& controller, memory::Allocator& allocator);
    void DestroyClipBindingTable(ClipBindingTable* table, memory::Allocator& allocator);
    ClipResultTable* CreateClipResultTable(const ControllerDefinition& controller, memory::Allocator& allocator);
    // Frees the table, not the clip scratches in it.
    void DestroyClipResultTable(ClipResultTable* table, memory::Allocator& allocator);

    // One layer of the controller into one layer result: the leaves of the states in play
    // (or the pose an interruption froze) evaluated into the gather's slots and blended; the
    // curve-driven values land in the controller scratch. result's poses, mask and foot
    // transforms are the caller's; it lives in the runtime heap (its members are offsets).
    void EvaluateLayerMotions(uint32_t layer, const AvatarDefinition& avatar, const AvatarStepArgs& args, BlendingState& result,
                              AvatarState& state, AvatarScratch& scratch, const ControllerDefinition& controller,
                              const ClipBindingTable& bindings, const ClipResultTable& clips);
    // The weighted transform blend of the layer evaluation: translations summed by weight,
    // rotations summed with sign alignment and the missing weight on the identity, scales
    // multiplied as signed powers.
    xform BlendXForms(const xform* transforms, const float* weights, uint32_t count);
}
