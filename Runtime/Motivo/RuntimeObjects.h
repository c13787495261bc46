#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Motivo/ClipEvaluation.h"
#include "Runtime/Motivo/MemoryRecords.h"

// The per-animator records of one evaluation step that need no controller: the step's
// arguments, the avatar's packed state and the step's result.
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
}
