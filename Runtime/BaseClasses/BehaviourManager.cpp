#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"

BaseBehaviourManager::~BaseBehaviourManager()
{
    // The lists' destructors detach every node, so behaviours outliving the manager keep
    // null links rather than pointers into freed heads.
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    m_Lists[executionOrder].pending.push_back(node);
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*call)())
{
    for (auto& entry : m_Lists)
        entry.second.active.splice_back(entry.second.pending);

    // Entries created during the walk do not invalidate the iterator; their behaviours sit in
    // the pending list and the active list they are visited with is empty.
    for (auto& entry : m_Lists)
    {
        BehaviourList& active = entry.second.active;
        BehaviourList walking;
        walking.splice_back(active);
        while (!walking.empty())
        {
            BehaviourListNode& node = walking.front();
            active.push_back(node);
            (node.owner->*call)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::LateUpdate);
}

void UpdateManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

namespace
{
    BehaviourManager* gBehaviourManager = nullptr;
    FixedBehaviourManager* gFixedBehaviourManager = nullptr;
    LateBehaviourManager* gLateBehaviourManager = nullptr;
    UpdateManager* gUpdateManager = nullptr;
}

BehaviourManager& GetBehaviourManager() { return *gBehaviourManager; }
FixedBehaviourManager& GetFixedBehaviourManager() { return *gFixedBehaviourManager; }
LateBehaviourManager& GetLateBehaviourManager() { return *gLateBehaviourManager; }
UpdateManager& GetUpdateManager() { return *gUpdateManager; }

bool BehaviourManagersExist()
{
    return gBehaviourManager != nullptr;
}

void InitializeBehaviourManagers()
{
    if (gBehaviourManager != nullptr)
        return;
    gBehaviourManager = new BehaviourManager();
    gFixedBehaviourManager = new FixedBehaviourManager();
    gLateBehaviourManager = new LateBehaviourManager();
    gUpdateManager = new UpdateManager();
}

void CleanupBehaviourManagers()
{
    delete gBehaviourManager;
    gBehaviourManager = nullptr;
    delete gFixedBehaviourManager;
    gFixedBehaviourManager = nullptr;
    delete gLateBehaviourManager;
    gLateBehaviourManager = nullptr;
    delete gUpdateManager;
    gUpdateManager = nullptr;
}
