// Not built yet: see the header.
#include "Runtime/NavMesh/NavMeshEntryPoints.h"

NavMeshManagerInterface* GetNavMeshManagerInterface() { return nullptr; }
