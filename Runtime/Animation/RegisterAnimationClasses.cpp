/*
 * Ties four class IDs to their callbacks in the engine's class list: each row gets a register
 * function, AnimationClip and Animation also an initialize callback, and Animation alone a cleanup
 * callback, with null for the rest.
 */
#include "Runtime/Animation/RegisterAnimationClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/EngineClassList.h"

void RegisterAnimationClasses()
{
    SetEngineClassCallbacks(ClassID_Motion, &Motion::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_AnimationClip, &AnimationClip::RegisterClass, &AnimationClip::InitializeClass, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_Animation, &Animation::RegisterClass, &Animation::InitializeClass, nullptr, &Animation::CleanupClass);
    SetEngineClassCallbacks(ClassID_AnimationManager, &AnimationManager::RegisterClass, nullptr, nullptr, nullptr);
}
