/*
 * Turns a serialized mesh blob into a live tile set with a query engine, answers one-shot path
 * queries on it, and hands the level's mesh to the navigation manager. Loading a NavMesh runs
 * Create, which replaces the earlier tile set and engine. NavMeshSettings then passes the tile set
 * and heightmaps on, so the mesh has to be built before the settings wake for the manager to
 * receive them.
 */
#include "Runtime/NavMesh/NavMesh.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(NavMesh)
IMPLEMENT_OBJECT_SERIALIZE(NavMesh)
IMPLEMENT_CLASS(NavMeshSettings)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

NavMesh::NavMesh(MemLabelId label)
    : NamedObject(label), m_QueryExtents(0, 0, 0), m_TileSet(nullptr), m_QueryEngine(nullptr)
{
}

NavMesh::~NavMesh()
{
    Release();
}

void NavMesh::Release()
{
    // The manager is told while the tile set still exists. The engine goes before the tile set it
    // was created on.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->OnTileSetReleased(m_TileSet);
    DestroyNavMeshQueryEngine(m_QueryEngine);
    DestroyNavTileSet(m_TileSet);
    m_QueryEngine = nullptr;
    m_TileSet = nullptr;
}

void NavMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Create();
}

void NavMesh::Create()
{
    Release();
    if (m_MeshData.empty())
        return;
    m_TileSet = CreateNavTileSet();
    // The steps run left to right and stop at the first failure, so the engine is built only on a
    // tile set that accepted the blob. Release then cleans up whatever was made.
    if (m_TileSet == nullptr || NavStatusFailed(m_TileSet->InitFromData(m_MeshData.data(), m_MeshData.size()))
        || (m_QueryEngine = CreateNavMeshQueryEngine(m_TileSet, 2048)) == nullptr)
    {
        VIREO_REPORT("Creating NavMesh failed", kReportError, GetInstanceID());
        Release();
        return;
    }
    const NavTile* first = m_TileSet->GetMaxTiles() > 0 ? m_TileSet->GetTile(0) : nullptr;
    // The search box for nearest-polygon lookups follows the baked agent size of the first tile;
    // without a tile header it is 1 in each direction.
    if (first != nullptr && first->header != nullptr)
        m_QueryExtents = Vector3f(first->header->walkableRadius, first->header->walkableHeight, first->header->walkableRadius);
    else
        m_QueryExtents = Vector3f(1, 1, 1);
}

int NavMesh::CalculatePath(const Vector3f& source, const Vector3f& target, const NavMeshQueryFilter& filter, NavMeshPath& path) const
{
    if (m_QueryEngine == nullptr)
        return 0;
    const float* extents = &m_QueryExtents.x;
    NavPolyRef targetRef = 0, sourceRef = 0;
    float targetPos[3], sourcePos[3];
    // Both ends must land on a polygon within the query extents. Returning here leaves the path
    // record untouched.
    m_QueryEngine->FindNearestPoly(&target.x, extents, &filter, &targetRef, targetPos);
    if (targetRef == 0)
        return 0;
    m_QueryEngine->FindNearestPoly(&source.x, extents, &filter, &sourceRef, sourcePos);
    if (sourceRef == 0)
        return 0;
    // Layer costs go into a copy, so the caller's filter keeps its own.
    NavMeshQueryFilter costs = filter;
    if (const NavMeshLayers* layers = GetNavMeshLayers())
        for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
            costs.areaCost[i] = layers->GetLayerCost(i);
    int count = 0;
    NavStatus status = m_QueryEngine->InitSlicedFindPath(sourceRef, targetRef, sourcePos, targetPos, &costs);
    // The sliced search runs in a single call here, with a large iteration limit in place of a
    // budget per step.
    if (!NavStatusFailed(status))
        status = m_QueryEngine->UpdateSlicedFindPath(65535, nullptr);
    if (!NavStatusFailed(status))
        status = m_QueryEngine->FinalizeSlicedFindPath(path.polygons, &count, NavMeshPath::kMaxPolygons);
    path.stamp = m_TileSet->GetStamp();
    path.polygonCount = count;
    path.sourcePosition = Vector3f(sourcePos[0], sourcePos[1], sourcePos[2]);
    path.targetPosition = Vector3f(targetPos[0], targetPos[1], targetPos[2]);
    if (NavStatusFailed(status))
    {
        path.status = NavMeshPath::kInvalid;
        return 0;
    }
    // A path whose last polygon is not the target's only leads towards it: ending at C when the
    // target lies on D is partial.
    path.status = count >= 1 && path.polygons[count - 1] != targetRef ? NavMeshPath::kPartial : NavMeshPath::kComplete;
    return count;
}

template<class TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MeshData, "m_MeshData");
    // The byte blob can end at any offset, so the stream is realigned before the heightmaps.
    transfer.Align();
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}

NavMeshSettings* GetNavMeshSettings()
{
    return static_cast<NavMeshSettings*>(GetManagerFromTable(ManagerContext::kNavMeshSettings));
}

NavMeshSettings::NavMeshSettings(MemLabelId label) : LevelGameManager(label)
{
}

NavMeshSettings::~NavMeshSettings()
{
}

void NavMeshSettings::InitializeClass()
{
    CreateNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    DestroyNavMeshManager();
}

void NavMeshSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The player always plays: a plain awake while playing leaves the manager as it is.
    if (mode == kDefaultAwakeFromLoad)
        return;
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr)
        return;
    NavMesh* mesh = m_NavMesh;
    // The manager receives a pointer to the mesh's own heightmap list, not a copy, so that list
    // has to outlive its use there. No mesh clears both.
    if (mesh != nullptr)
        manager->SetNavMesh(mesh->GetTileSet(), &mesh->GetHeightmaps());
    else
        manager->SetNavMesh(nullptr, nullptr);
}

template<class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}
