#pragma once

#include <map>
#include "Runtime/Utilities/IntrusiveList.h"

class Behaviour;

// Per-frame lists of behaviours, walked in ascending execution order. The lists are intrusive
// (each behaviour embeds one node per manager), so a frame's walk allocates nothing; only the
// first behaviour of a new execution order allocates its map entry.

typedef IntrusiveListNode<Behaviour> BehaviourListNode;
typedef IntrusiveList<Behaviour> BehaviourList;

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() {}
    virtual ~BaseBehaviourManager();
    virtual void Update() = 0;

    // Moves the node to the end of the pending list of that order; it is first called at the
    // manager's next Update.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // Unlinks the node from whichever list holds it.
    static void RemoveBehaviour(BehaviourListNode& node) { node.RemoveFromList(); }

protected:
    // Integrates the pending lists, then calls (behaviour.*call)() of every active behaviour.
    // Nodes unlinked during the walk before their turn are skipped; nodes added during it wait
    // in the pending lists.
    void CommonUpdate(void (Behaviour::*call)());

private:
    struct Lists
    {
        BehaviourList active;
        BehaviourList pending;
    };
    // Map nodes never move, so the list heads stay where the nodes point.
    std::map<int, Lists> m_Lists;
};

// Calls Update.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls FixedUpdate, inside every fixed time step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls LateUpdate.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Update; no class registers with it in this system.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The four process-wide managers, created in this order by InitializeBehaviourManagers (the
// Behaviour class's initialize callback) and deleted in the same order by
// CleanupBehaviourManagers.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
bool BehaviourManagersExist();
void InitializeBehaviourManagers();
void CleanupBehaviourManagers();
