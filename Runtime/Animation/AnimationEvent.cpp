/*
 * Delivers a clip's event to the script components of a game object through one installed hook,
 * holding back immediate destruction while a handler runs.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Animation/Animation.h"

namespace
{
    AnimationEventInvoker gInvoker = nullptr;
}

void SetAnimationEventInvoker(AnimationEventInvoker invoker)
{
    gInvoker = invoker;
}

bool FireAnimationEvent(AnimationEvent& event, AnimationState& state, Animation& animation)
{
    GameObject* go = animation.GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return false;
    // Handlers may add or remove components: the count is read again for every step.
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (go->GetComponentClassIDAtIndex(i) != ClassID_MonoBehaviour)
            continue;
        Component* behaviour = go->GetComponentPtrAtIndex(i);
        if (behaviour == nullptr || gInvoker == nullptr)
            continue;
        // The previous setting is restored rather than cleared, so an event fired from inside
        // another handler leaves the outer ban in force.
        const bool forbidden = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        event.stateSender = &state;
        gInvoker(event, *behaviour);
        event.stateSender = nullptr;
        SetImmediateDestroyForbidden(forbidden);
    }
    return true;
}
