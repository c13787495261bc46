#pragma once

// What the player loop uses of navigation: the navigation-mesh manager's per-frame update.
//
// Not built yet: the navigation issue replaces this pair of files. Until then navigation is
// absent.

class NavMeshManagerInterface
{
public:
    virtual void Update() = 0;
protected:
    ~NavMeshManagerInterface() {}
};

// Null while navigation is absent.
NavMeshManagerInterface* GetNavMeshManagerInterface();
