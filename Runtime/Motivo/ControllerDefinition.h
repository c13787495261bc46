#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Motivo/Human.h"
#include "Runtime/Motivo/OffsetPtr.h"
#include "Runtime/Motivo/Skeleton.h"
#include "Runtime/Motivo/StateMachine.h"
#include "Runtime/Motivo/ValueArray.h"

// The two shared constants an animator plays: the avatar (its skeleton, the skeleton's
// default pose, an optional human description, the root-motion node) and the controller (its
// layers, state machines and parameters). Each is one relocatable block of records linked by
// offset pointers, read by every animator that uses it and never written.
namespace motivo
{
    struct AvatarDefinition
    {
        OffsetPtr<Skeleton> m_AvatarSkeleton;
        OffsetPtr<SkeletonPose> m_DefaultPose;
        OffsetPtr<HumanConstant> m_Human;
        int32_t m_RootMotionBoneIndex;
        // Per node of the human skeleton, the avatar skeleton node it drives: entry 0 the
        // root, entry 1 the hips. Empty for generic avatars.
        uint32_t m_HumanSkeletonIndexCount;
        OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    };

    // The nodes a layer drives, by the identifier of each node's path (0 for the root), each
    // with a weight: a node of weight 0 or less is left to the layers below.
    struct SkeletonMaskElement
    {
        uint32_t m_PathID;
        float m_Weight;
    };
    struct SkeletonMaskConstant
    {
        uint32_t m_Count;
        OffsetPtr<SkeletonMaskElement> m_Data;
    };

    struct LayerDefinition
    {
        uint32_t m_StateMachineIndex;
        uint32_t m_MotionSetIndex;
        uint32_t m_BlendingMode;  // 0 override, any other value additive
        float m_DefaultWeight;
        bool m_IKPass;
        bool m_SyncedLayerAffectsTiming;
        // The parts of the human pose the layer drives (bit 0 the body and its motion).
        HumanPoseMask m_HumanLayerMask;
        // Null: the layer drives every node it binds.
        OffsetPtr<SkeletonMaskConstant> m_SkeletonMask;
    };

    struct ControllerDefinition
    {
        uint32_t m_LayerCount;
        OffsetPtr<OffsetPtr<LayerDefinition>> m_LayerArray;
        uint32_t m_StateMachineCount;
        OffsetPtr<OffsetPtr<statemachine::StateMachineConstant>> m_StateMachineArray;
        OffsetPtr<ValueArrayConstant> m_Values;
        OffsetPtr<ValueArray> m_DefaultValues;
    };

    // Whether a block read from a file can be handed to the kernels, which check nothing:
    // every offset lands inside the block, aligned, with its count of records fitting; parents
    // come before their node; axes, state, transition, tree child, leaf and value indices are
    // in range. block must be 16-aligned. On failure, failure names the first fault found.
    bool ValidateAvatarDefinition(const void* block, size_t size, const char*& failure);
    bool ValidateControllerDefinition(const void* block, size_t size, const char*& failure);

    // A human avatar: a human description whose skeleton has nodes.
    inline bool IsHuman(const AvatarDefinition& avatar)
    {
        const HumanConstant* human = avatar.m_Human.Get();
        return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count != 0;
    }
}
