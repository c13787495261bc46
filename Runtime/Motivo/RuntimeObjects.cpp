#include "Runtime/Motivo/RuntimeObjects.h"

namespace motivo
{
AvatarStepArgs* CreateAvatarStepArgs(memory::Allocator& allocator)
{
    AvatarStepArgs* args = memory::AllocateRecord<AvatarStepArgs>(allocator, 4);
    if (args == nullptr)
        return nullptr;
    args->m_DeltaTime = 0.0f;
    args->m_TargetIndex = -1;
    args->m_TargetTime = 1.0f;
    args->m_FeetPivotFactor = 1.0f;
    args->m_StabilizeFeet = args->m_UseForcedTime = args->m_SinglePose = false;
    args->m_ForcedTime = 0.0f;
    return args;
}

void DestroyAvatarStepArgs(AvatarStepArgs* args, memory::Allocator& allocator)
{
    memory::Free(allocator, args);
}

AvatarState* CreateAvatarState(memory::Allocator& allocator)
{
    AvatarState* state = memory::AllocateRecord<AvatarState>(allocator, 16);
    if (state == nullptr)
        return nullptr;
    state->m_AvatarX = state->m_LeftFootX = state->m_RightFootX = IdentityXForm();
    state->m_Pivot = Float4(0, 0, 0, 0);
    state->m_PivotWeight = 0.5f;
    state->m_FirstEval = true;
    return state;
}

void DestroyAvatarState(AvatarState* state, memory::Allocator& allocator)
{
    memory::Free(allocator, state);
}

AvatarStepResult* CreateAvatarStepResult(const Skeleton* skeleton, memory::Allocator& allocator)
{
    AvatarStepResult* result = memory::AllocateRecord<AvatarStepResult>(allocator, 16);
    if (result == nullptr)
        return nullptr;
    InitHumanPose(result->m_HumanPose[0]);
    InitHumanPose(result->m_HumanPose[1]);
    result->m_SkeletonPose = skeleton != nullptr ? CreateSkeletonPose(*skeleton, allocator) : nullptr;
    result->m_DX = result->m_TargetX = IdentityXForm();
    result->m_GravityWeight = 0.0f;
    return result;
}

void DestroyAvatarStepResult(AvatarStepResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    DestroySkeletonPose(result->m_SkeletonPose, allocator);
    allocator.Deallocate(result);
}
}
