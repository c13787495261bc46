#pragma once

class INavMeshManager;

// What the player loop uses of navigation: the navigation-mesh manager's per-frame update.
// The manager is found through GetNavMeshManagerInterface (null while navigation is absent).
//
// Not built yet: the null form answers until navigation lands and installs its module.

class INavMeshModule
{
public:
    virtual void NavMeshManagerUpdate(INavMeshManager& manager) = 0;

protected:
    ~INavMeshModule() {}
};

// The installed module, or the null form (which does nothing) while the area has not landed.
INavMeshModule& GetNavMeshModule();
// Null restores the null form.
void SetNavMeshModule(INavMeshModule* module);
