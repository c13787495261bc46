#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Terrain/TerrainData.h"

bool TerrainManager::GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                           float& height)
{
    if (terrainData == nullptr ||
        (terrainData->GetClassID() != ClassID_TerrainData && !IsDerivedFromClassID(terrainData->GetClassID(), ClassID_TerrainData)))
        return false;
    const Heightmap& heightmap = static_cast<const TerrainData*>(terrainData)->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // A grid under two samples wide has size 0: the fractions are then infinite or NaN, and
    // NaN fails both tests written this way round.
    const float u = (worldPosition.x - terrainPosition.x) * (1.0f / size.x);
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const float v = (worldPosition.z - terrainPosition.z) * (1.0f / size.z);
    if (!(v >= 0.0f && v <= 1.0f))
        return false;
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void CreateTerrainManager()
{
    DestroyTerrainManager();
    SetTerrainManager(new TerrainManager());
}

void DestroyTerrainManager()
{
    delete static_cast<TerrainManager*>(GetTerrainManager());
    SetTerrainManager(nullptr);
}
