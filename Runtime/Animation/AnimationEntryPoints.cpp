/*
 * Forwards the player loop's call to the animation manager, if there is one.
 */
#include "Runtime/Animation/AnimationEntryPoints.h"

#include "Runtime/Animation/AnimationManager.h"

void AnimationManagerUpdate()
{
    if (AnimationManager* manager = GetAnimationManagerPtr())
        manager->Update();
}
