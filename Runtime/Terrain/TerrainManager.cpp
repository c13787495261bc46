#include "Runtime/Terrain/TerrainManager.h"

#include <cstring>
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
    // What a query derives from a heightmap's grid and scale alone, kept per thread for the
    // last grid and scale asked about (compared bit for bit): queries over one terrain then
    // divide nothing, and any change of the grid or scale is seen on the next query.
    struct GridFactors
    {
        bool filled;
        int width, height;
        float scale[3];
        float inverseSizeX, inverseSizeZ;
        Heightmap::QueryFactors query;

        bool Matches(const Heightmap& heightmap) const
        {
            return filled && width == heightmap.m_Width && height == heightmap.m_Height &&
                   std::memcmp(scale, &heightmap.m_Scale.x, sizeof(scale)) == 0;
        }
    };

    // Initial-exec: the engine's libraries are linked into the program, so the factors sit in
    // the static thread-local block and a query reaches them without a call.
    __attribute__((tls_model("initial-exec"))) thread_local GridFactors t_Factors = {false, 0, 0, {0, 0, 0}, 0, 0, {0, 0, 0, 0, 0, 0, false}};

    void Fill(GridFactors& factors, const Heightmap& heightmap)
    {
        const Vector3f size = heightmap.GetSize();
        factors.filled = true;
        factors.width = heightmap.m_Width;
        factors.height = heightmap.m_Height;
        std::memcpy(factors.scale, &heightmap.m_Scale.x, sizeof(factors.scale));
        factors.inverseSizeX = 1.0f / size.x;
        factors.inverseSizeZ = 1.0f / size.z;
        factors.query = heightmap.GetQueryFactors();
    }

    // The query once the object is known to be terrain data and the factors to be its own.
    inline bool HeightWithFactors(const Heightmap& heightmap, const GridFactors& factors, const Vector3f& terrainPosition,
                                  const Vector3f& worldPosition, float& height)
    {
        // A grid under two samples wide has size 0: the fractions are then infinite or NaN, and
        // NaN fails both tests written this way round.
        const float u = (worldPosition.x - terrainPosition.x) * factors.inverseSizeX;
        if (!(u >= 0.0f && u <= 1.0f))
            return false;
        const float v = (worldPosition.z - terrainPosition.z) * factors.inverseSizeZ;
        if (!(v >= 0.0f && v <= 1.0f))
            return false;
        height = terrainPosition.y + heightmap.GetInterpolatedHeightInside(u, v, factors.query);
        return true;
    }

    // Everything but the common case: no object, a class derived from terrain data, another
    // grid or scale than the last one. It takes the query's own arguments, the manager
    // included and kept (noipa), so that the query reaches it by a jump without moving them.
    __attribute__((noipa)) bool HeightAfterChecks(const TerrainManager*, const Object* terrainData, const Vector3f& terrainPosition,
                                                  const Vector3f& worldPosition, float& height)
    {
        if (terrainData == nullptr ||
            (terrainData->GetClassID() != ClassID_TerrainData && !IsDerivedFromClassID(terrainData->GetClassID(), ClassID_TerrainData)))
            return false;
        const Heightmap& heightmap = static_cast<const TerrainData*>(terrainData)->GetHeightmap();
        GridFactors& factors = t_Factors;
        if (!factors.Matches(heightmap))
            Fill(factors, heightmap);
        return HeightWithFactors(heightmap, factors, terrainPosition, worldPosition, height);
    }
}

bool TerrainManager::GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                           float& height)
{
    // The common case calls nothing, so it saves no registers.
    if (terrainData == nullptr || terrainData->GetClassID() != ClassID_TerrainData ||
        !t_Factors.Matches(static_cast<const TerrainData*>(terrainData)->GetHeightmap()))
        return HeightAfterChecks(this, terrainData, terrainPosition, worldPosition, height);
    return HeightWithFactors(static_cast<const TerrainData*>(terrainData)->GetHeightmap(), t_Factors, terrainPosition, worldPosition,
                             height);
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
