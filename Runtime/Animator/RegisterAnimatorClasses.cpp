/*
 * Gives the engine's class list the callbacks of the three animator classes: registration for
 * each, initialization for two and cleanup for Animator.
 */
#include "Runtime/Animator/AnimatorEntryPoints.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/BaseClasses/EngineClassList.h"

void RegisterAnimatorClasses()
{
    SetEngineClassCallbacks(ClassID_Avatar, &Avatar::RegisterClass, nullptr, nullptr, nullptr);
    // InitializeClass installs the handler that passes clip changes on to animators.
    SetEngineClassCallbacks(ClassID_AnimatorController, &AnimatorController::RegisterClass, &AnimatorController::InitializeClass, nullptr,
                            nullptr);
    SetEngineClassCallbacks(ClassID_Animator, &Animator::RegisterClass, &Animator::InitializeClass, nullptr, &Animator::CleanupClass);
}
