#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshEntryPoints.h"
#include "Runtime/NavMesh/NavMeshLayers.h"

namespace
{
    NavMeshManager* gNavMeshManager = nullptr;

    class NavMeshModule : public INavMeshModule
    {
    public:
        void NavMeshManagerUpdate(INavMeshManager& manager) override { manager.Update(); }
    };

    NavMeshModule gNavMeshModule;
}

NavMeshManager::NavMeshManager() : m_TileSet(nullptr), m_Heightmaps(nullptr)
{
}

NavMeshManager::~NavMeshManager()
{
}

void NavMeshManager::SetNavMesh(const NavTileSet* tileSet, const std::vector<HeightmapData>* heightmaps)
{
    OnTileSetReleased(tileSet);
    if (tileSet == nullptr || tileSet->GetTileCount() == 0 || tileSet->GetTile(0)->header == nullptr)
        return;
    m_TileSet = tileSet;
    m_Heightmaps = heightmaps;
    const_cast<NavTileSet*>(tileSet)->ResetOffMeshStates();
}

void NavMeshManager::OnTileSetReleased(const NavTileSet* tileSet)
{
    if (tileSet != nullptr && tileSet != m_TileSet)
        return;
    m_TileSet = nullptr;
    m_Heightmaps = nullptr;
}

void NavMeshManager::Update()
{
    if (m_TileSet == nullptr)
        return;
    if (GetTimeManager().GetFrameTime().deltaTime == 0.0f)
        return;
}

void CreateNavMeshManager()
{
    if (gNavMeshManager != nullptr)
        return;
    gNavMeshManager = new NavMeshManager();
    SetNavMeshManagerInterface(gNavMeshManager);
    SetNavMeshModule(&gNavMeshModule);
}

void DestroyNavMeshManager()
{
    SetNavMeshModule(nullptr);
    SetNavMeshManagerInterface(nullptr);
    delete gNavMeshManager;
    gNavMeshManager = nullptr;
}

NavMeshManager* GetNavMeshManager()
{
    return gNavMeshManager;
}

void RegisterNavMeshClasses()
{
    SetEngineClassCallbacks(ClassID_NavMeshLayers, &NavMeshLayers::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_NavMesh, &NavMesh::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_NavMeshSettings, &NavMeshSettings::RegisterClass, &NavMeshSettings::InitializeClass, nullptr,
        &NavMeshSettings::CleanupClass);
}
