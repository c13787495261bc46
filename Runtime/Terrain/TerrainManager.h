#pragma once

#include "Runtime/BaseClasses/ITerrainManager.h"

// The terrain module's answer to height queries: the heightmap of a TerrainData, interpolated.
class TerrainManager final : public ITerrainManager
{
public:
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                               float& height) override;
};

// Class 156's initialise and clean-up callbacks: the one manager, stored with SetTerrainManager.
void CreateTerrainManager();
void DestroyTerrainManager();
