/*
 * Holds the one pointer through which callers reach the physics manager, null until set.
 */
#include "Runtime/Physics/PhysicsManagerInterface.h"

namespace
{
    IPhysicsManager* gPhysicsManager = nullptr;
}

IPhysicsManager* GetPhysicsManagerInterface()
{
    return gPhysicsManager;
}

void SetPhysicsManagerInterface(IPhysicsManager* manager)
{
    gPhysicsManager = manager;
}
