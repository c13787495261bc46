// Not built yet: see the header.
#include "Runtime/NavMesh/NavMeshEntryPoints.h"

void NavMeshManagerUpdate(INavMeshManager&) {}
