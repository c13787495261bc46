#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"

void BehaviourListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

void BehaviourList::push_back(BehaviourListNode& node)
{
    node.RemoveFromList();
    node.previous = m_Root.previous;
    node.next = &m_Root;
    m_Root.previous->next = &node;
    m_Root.previous = &node;
}

void BehaviourList::splice_back(BehaviourList& other)
{
    if (&other == this || other.empty())
        return;
    BehaviourListNode* first = other.m_Root.next;
    BehaviourListNode* last = other.m_Root.previous;
    other.m_Root.next = other.m_Root.previous = &other.m_Root;

    first->previous = m_Root.previous;
    m_Root.previous->next = first;
    last->next = &m_Root;
    m_Root.previous = last;
}

void BehaviourList::clear()
{
    while (!empty())
        m_Root.next->RemoveFromList();
}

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
            (node.behaviour->*call)();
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
