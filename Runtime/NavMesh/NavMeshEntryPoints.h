#pragma once

class INavMeshManager;

// What the player loop uses of navigation: the navigation-mesh manager's per-frame update.
// The manager is found through GetNavMeshManagerInterface (null while navigation is absent).
//
// Not built yet: the navigation issue replaces this pair of files.

void NavMeshManagerUpdate(INavMeshManager& manager);
