#pragma once

#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"

// A terrain that refines navigation heights: its world position and its data asset.
struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", 0x200000);
        transfer.Transfer(terrainData, "terrainData");
    }
};

// The result of a one-shot path query, owned by the script-side path object.
struct NavMeshPath
{
    enum Status { kComplete = 0, kPartial = 1, kInvalid = 2 };
    enum { kMaxPolygons = 256 };

    UInt32 stamp = 0;
    SInt32 status = kInvalid;
    NavPolyRef polygons[kMaxPolygons] = {};
    SInt32 polygonCount = 0;
    Vector3f sourcePosition = Vector3f(0, 0, 0);
    Vector3f targetPosition = Vector3f(0, 0, 0);

    void Clear() { polygonCount = 0; }
};

// A level's baked navigation mesh: the tile-set blob and the terrains over it.
class NavMesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(NavMesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit NavMesh(MemLabelId label);
    ~NavMesh() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Builds the tile set and the query engine from the blob; "Creating NavMesh failed" when
    // the blob is refused.
    void Create();

    // Number of polygons written to the path; 0 when nothing was computed (the record is then
    // left as it was unless the search itself failed).
    int CalculatePath(const Vector3f& source, const Vector3f& target, const NavMeshQueryFilter& filter, NavMeshPath& path) const;

    const std::vector<UInt8>& GetMeshData() const { return m_MeshData; }
    void SetMeshData(const std::vector<UInt8>& data) { m_MeshData = data; }
    const std::vector<HeightmapData>& GetHeightmaps() const { return m_Heightmaps; }
    void SetHeightmaps(const std::vector<HeightmapData>& heightmaps) { m_Heightmaps = heightmaps; }
    NavTileSet* GetTileSet() const { return m_TileSet; }
    NavMeshQueryEngine* GetQueryEngine() const { return m_QueryEngine; }
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }

private:
    void Release();

    Vector3f m_QueryExtents;
    std::vector<UInt8> m_MeshData;
    // Owned: the references become instance IDs when read, so the array is never used in place.
    std::vector<HeightmapData> m_Heightmaps;
    NavTileSet* m_TileSet;
    NavMeshQueryEngine* m_QueryEngine;
};

// The level's navigation settings: which mesh the navigation manager adopts.
class NavMeshSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit NavMeshSettings(MemLabelId label);
    ~NavMeshSettings() override;

    void Reset() override {}
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    NavMesh* GetNavMesh() const { return m_NavMesh; }
    void SetNavMesh(NavMesh* mesh) { m_NavMesh = mesh; }

    static void InitializeClass();
    static void CleanupClass();

private:
    PPtr<NavMesh> m_NavMesh;
};

// The manager in slot 21; null while no level has one.
NavMeshSettings* GetNavMeshSettings();
