/*
 * Updates the registered animations, choosing the list by whether the time manager is in a fixed
 * step. Without a time manager the normal list runs at time 0.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(AnimationManager)
IMPLEMENT_OBJECT_SERIALIZE(AnimationManager)

template<class TransferFunction>
void AnimationManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

AnimationManager::AnimationManager(MemLabelId label) : GlobalGameManager(label)
{
}

AnimationManager::~AnimationManager()
{
    m_UpdateList.clear();
    m_FixedUpdateList.clear();
}

void AnimationManager::Update()
{
    TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromTable(ManagerContext::kTimeManager));
    const double now = time != nullptr ? time->GetActiveTime().currentTime : 0.0;
    const bool fixed = time != nullptr && time->IsInFixedStep();
    AnimationList& list = fixed ? m_FixedUpdateList : m_UpdateList;

    // The list is drained into pending and refilled node by node, so animations appended to it by
    // an update wait for the next pass.
    AnimationList pending;
    pending.splice_back(list);
    while (!pending.empty())
    {
        IntrusiveListNode<Animation>& node = pending.front();
        // The node goes back before its update runs, so an animation that unregisters itself there
        // stays out, and node isn't touched afterwards.
        list.push_back(node);
        node.owner->UpdateAnimation(now);
    }
    pending.clear();
}

AnimationManager* GetAnimationManagerPtr()
{
    return static_cast<AnimationManager*>(GetManagerPtrFromTable(ManagerContext::kAnimationManager));
}
