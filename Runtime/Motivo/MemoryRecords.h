/*
 * Lays out the records that carry an animator from one evaluation to the next and declares the
 * calls that flatten them. An AvatarState is the root: it links to one ControllerMemory, which
 * links to the state machine memories, the captured blending states, the layer weights and masks,
 * and the current values. Each link is an offset from its own address, so a record cannot be
 * copied alone; the graph is packed into one block and moved as a whole. The static_asserts pin
 * sizes and offsets, so a change that shifts a pinned field stops the build.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/HumanPose.h"
#include "Runtime/Motivo/OffsetPtr.h"
#include "Runtime/Motivo/Skeleton.h"
#include "Runtime/Motivo/ValueArray.h"
#include "Runtime/Utilities/dynamic_array.h"

class BlobWriter;

// An animator's evaluation memory: flat records linked by offset pointers, built piecewise
// and then packed depth first into one block that can be copied anywhere as a whole.
namespace motivo
{
    struct StateMemory
    {
        float m_PreviousTime;
        float m_Duration;
    };
    static_assert(sizeof(StateMemory) == 8, "state memory");

    struct StateMachineMemory
    {
        uint32_t m_MotionSetCount;
        OffsetPtr<float> m_MotionSetAutoWeightArray;
        uint32_t m_StateMemoryCount;
        // Two hops: the array holds offset pointers, and each entry's offset counts from that
        // entry's own address, not from the start of the array or of this record.
        OffsetPtr<OffsetPtr<StateMemory>> m_StateMemoryArray;
        uint32_t m_CurrentStateIndex;
        uint32_t m_NextStateIndex;
        uint32_t m_TransitionId;
        float m_TransitionTime;
        float m_TransitionDuration;
        float m_TransitionOffset;
        // The flags take bytes 48 and 49; two bytes of padding then bring the record to 52, a
        // multiple of its 4-byte alignment.
        bool m_InInterruptedTransition;
        bool m_InTransition;
    };
    static_assert(sizeof(StateMachineMemory) == 52 && offsetof(StateMachineMemory, m_StateMemoryCount) == 12 &&
                  offsetof(StateMachineMemory, m_StateMemoryArray) == 16 && offsetof(StateMachineMemory, m_CurrentStateIndex) == 24 &&
                  offsetof(StateMachineMemory, m_TransitionTime) == 36 && offsetof(StateMachineMemory, m_TransitionOffset) == 44 &&
                  offsetof(StateMachineMemory, m_InInterruptedTransition) == 48 && offsetof(StateMachineMemory, m_InTransition) == 49,
                  "state machine memory");

    // A layer's result as the memory keeps it for interruptions.
    struct alignas(16) BlendingState
    {
        OffsetPtr<HumanPose> m_Pose;
        OffsetPtr<SkeletonPose> m_SkeletonPose;
        // Counts whole 32-bit words in m_SkeletonPoseMask: CreateControllerMemory allots one word
        // per avatar skeleton node, not one bit.
        uint32_t m_SkeletonPoseMaskCount;
        OffsetPtr<uint32_t> m_SkeletonPoseMask;
        // The mask link ends at byte 28 and alignment moves this transform to 32. Each transform
        // takes 48 bytes, so the next three start at 80, 128 and 176.
        xform m_DX;
        xform m_TargetX;
        xform m_PrevLeftFootX;
        xform m_PrevRightFootX;
        float m_GravityWeight;
        float m_BlendFactor;
        uint32_t m_AdditionalValueCount;
        // CreateControllerMemory does not set this link and DestroyControllerMemory does not free
        // its target, so the memory does not own the constant.
        OffsetPtr<ValueArrayConstant> m_AdditionalValueConstant;
        OffsetPtr<ValueArray> m_AdditionalValue;
        // Ends at byte 260; the record's 16-byte alignment rounds its size up to 272, which keeps
        // the transforms aligned in an array of these records.
        OffsetPtr<int32_t> m_AdditionalValueIndexArray;
    };
    static_assert(sizeof(BlendingState) == 272 && offsetof(BlendingState, m_SkeletonPose) == 8 &&
                  offsetof(BlendingState, m_SkeletonPoseMaskCount) == 16 && offsetof(BlendingState, m_SkeletonPoseMask) == 20 &&
                  offsetof(BlendingState, m_DX) == 32 && offsetof(BlendingState, m_TargetX) == 80 &&
                  offsetof(BlendingState, m_PrevLeftFootX) == 128 && offsetof(BlendingState, m_PrevRightFootX) == 176 &&
                  offsetof(BlendingState, m_GravityWeight) == 224 && offsetof(BlendingState, m_BlendFactor) == 228 &&
                  offsetof(BlendingState, m_AdditionalValueCount) == 232 && offsetof(BlendingState, m_AdditionalValueConstant) == 236 &&
                  offsetof(BlendingState, m_AdditionalValue) == 244 && offsetof(BlendingState, m_AdditionalValueIndexArray) == 252,
                  "layer blending state");

    struct ControllerMemory
    {
        uint32_t m_StateMachineCount;
        OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
        // Set to the controller's total layer count, whatever the kind of avatar. It is the length
        // of three arrays: the captured blending states, the layer weights and the skeleton masks.
        uint32_t m_HumanLayerCount;
        OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
        OffsetPtr<float> m_LayerWeights;
        // One slot per layer, null at creation. A mask placed here belongs to the memory:
        // DestroyControllerMemory destroys the mask of each slot.
        OffsetPtr<OffsetPtr<SkeletonNodeWeights>> m_LayerSkeletonMask;
        // The length of m_IsAdditionalArray, equal to the number of controller values; it does not
        // count the entries that are true.
        uint32_t m_AdditionalCount;
        OffsetPtr<bool> m_IsAdditionalArray;
        OffsetPtr<ValueArray> m_Values;
    };
    static_assert(sizeof(ControllerMemory) == 60 && alignof(ControllerMemory) == 4 && offsetof(ControllerMemory, m_HumanLayerCount) == 12 &&
                  offsetof(ControllerMemory, m_InteruptedTransitionsBlendingStateArray) == 16 && offsetof(ControllerMemory, m_LayerWeights) == 24 &&
                  offsetof(ControllerMemory, m_LayerSkeletonMask) == 32 && offsetof(ControllerMemory, m_AdditionalCount) == 40 &&
                  offsetof(ControllerMemory, m_IsAdditionalArray) == 44 && offsetof(ControllerMemory, m_Values) == 52,
                  "controller memory");

    struct alignas(16) AvatarState
    {
        // CreateAvatarState does not set this link and DestroyAvatarState does not follow it: the
        // controller memory has its own create and destroy calls. The link's 8 bytes are followed
        // by 8 of padding, so that the first transform starts at 16.
        OffsetPtr<ControllerMemory> m_ControllerMemory;
        xform m_AvatarX;
        xform m_LeftFootX;
        xform m_RightFootX;
        float4 m_Pivot;
        float m_PivotWeight;
        bool m_FirstEval;
    };
    static_assert(sizeof(AvatarState) == 192 && offsetof(AvatarState, m_AvatarX) == 16 && offsetof(AvatarState, m_LeftFootX) == 64 &&
                  offsetof(AvatarState, m_RightFootX) == 112 && offsetof(AvatarState, m_Pivot) == 160 &&
                  offsetof(AvatarState, m_PivotWeight) == 176 && offsetof(AvatarState, m_FirstEval) == 180, "avatar state");
    static_assert(sizeof(SkeletonNodeWeight) == 8 && sizeof(SkeletonNodeWeights) == 12 && offsetof(SkeletonNodeWeights, m_Data) == 4,
                  "layer skeleton mask");

    // The blob transfers: fields in record order, pointees appended depth first.
    void BlobTransfer(BlobWriter& writer, AvatarState& state, const char* name);
    void BlobTransfer(BlobWriter& writer, ControllerMemory& memory, const char* name);
    void BlobTransfer(BlobWriter& writer, StateMachineMemory& memory, const char* name);
    void BlobTransfer(BlobWriter& writer, BlendingState& state, const char* name);
    void BlobTransfer(BlobWriter& writer, SkeletonNodeWeights& mask, const char* name);
    void BlobTransfer(BlobWriter& writer, ValueArray& values, const char* name);
    void BlobTransfer(BlobWriter& writer, ValueArrayConstant& constant, const char* name);
    void BlobTransfer(BlobWriter& writer, HumanPose& pose, const char* name);

    // Packs the graph under state into bytes (running layout, no duplicate folding, name "Base").
    void PackAvatarState(AvatarState& state, dynamic_array<uint8_t>& bytes);
    // The packed image copied into one 16-aligned block of the allocator; its size in size.
    AvatarState* PackAvatarState(AvatarState& state, memory::Allocator& allocator, size_t& size);
}
