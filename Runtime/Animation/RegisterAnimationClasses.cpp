#include "Runtime/Animation/RegisterAnimationClasses.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"

void RegisterAnimationClasses()
{
    SetEngineClassCallbacks(ClassID_Motion, &Motion::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_AnimationClip, &AnimationClip::RegisterClass, &AnimationClip::InitializeClass, nullptr, nullptr);
}
