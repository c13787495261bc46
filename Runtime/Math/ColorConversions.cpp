#include "Runtime/Math/ColorConversions.h"

namespace
{
int gActiveColorSpace = -1;
ITerrainManager* gTerrainManager = nullptr;
INavMeshManager* gNavMeshManager = nullptr;
}

int GetActiveColorSpace() { return gActiveColorSpace; }
void SetActiveColorSpace(int colorSpace) { gActiveColorSpace = colorSpace; }

ITerrainManager* GetTerrainManager() { return gTerrainManager; }
void SetTerrainManager(ITerrainManager* manager) { gTerrainManager = manager; }

INavMeshManager* GetNavMeshManagerInterface() { return gNavMeshManager; }
void SetNavMeshManagerInterface(INavMeshManager* manager) { gNavMeshManager = manager; }

void InitializeGradientModule() {}
