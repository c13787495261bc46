/*
 * Runs the crowd that moves the navigation agents over the current mesh. SetNavMesh prepares the
 * crowd, its height query and its avoidance presets for a tile set and then places the listed
 * agents; OnTileSetReleased undoes this before the mesh goes away. Once a frame the player loop
 * reaches Update through the installed module, which steps the crowd and then lets agents copy
 * their results. HeightMeshQuery gives the crowd's query engine ground heights from detail
 * triangles and terrain. The tile set and heightmaps are borrowed, while the crowd, height query
 * and profiler are owned.
 */
#include "Runtime/NavMesh/NavMeshManager.h"

#include <cmath>
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/BaseClasses/ITerrainManager.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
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

// The crowd and height query stay null until a usable mesh arrives, so the other methods test them
// before use.
NavMeshManager::NavMeshManager()
    : m_Crowd(nullptr), m_HeightQuery(nullptr), m_Profiler(new CrowdProfiler()), m_TileSet(nullptr), m_Heightmaps(nullptr)
{
}

NavMeshManager::~NavMeshManager()
{
    // Agents can outlive the manager; -1 makes their IsListed answer false.
    for (NavMeshAgent* agent : m_Agents)
        agent->ManagerIndex() = -1;
    delete m_Crowd;
    delete m_HeightQuery;
    delete m_Profiler;
}

void NavMeshManager::SetNavMesh(const NavTileSet* tileSet, const std::vector<HeightmapData>* heightmaps)
{
    OnTileSetReleased(tileSet);
    if (tileSet == nullptr)
    {
        if (m_Crowd != nullptr)
            m_Crowd->Purge();
        if (m_HeightQuery != nullptr)
            m_HeightQuery->Clear();
        m_TileSet = nullptr;
        m_Heightmaps = nullptr;
        return;
    }
    // The first tile's header supplies the radius, climb and flags used below, so a set without
    // one is turned down before the crowd is initialized.
    if (tileSet->GetTileCount() == 0 || tileSet->GetMaxTiles() == 0 || tileSet->GetTile(0)->header == nullptr)
        return;
    const NavTileHeader* first = tileSet->GetTile(0)->header;
    if (m_Crowd == nullptr)
        m_Crowd = new CrowdSimulation();
    // The second argument scales with the mesh's agent radius: a walkableRadius of 0.5 gives 5.
    m_Crowd->Init(4, 10.0f * first->walkableRadius, tileSet, 100);
    NavMeshQueryEngine* query = m_Crowd->GetQuery();
    if (query == nullptr)
        return;
    m_TileSet = tileSet;
    m_Heightmaps = heightmaps;
    if ((heightmaps != nullptr && !heightmaps->empty()) || (first->flags & 1) != 0)
    {
        if (m_HeightQuery == nullptr)
            m_HeightQuery = new HeightMeshQuery();
        m_HeightQuery->Init(query, heightmaps, first->walkableClimb);
        query->SetHeightQuery(m_HeightQuery);
    }
    else
        query->SetHeightQuery(nullptr);
    const_cast<NavTileSet*>(tileSet)->ResetOffMeshStates();

    static const UInt8 kPresets[4][3] = { { 5, 2, 1 }, { 5, 2, 2 }, { 7, 2, 3 }, { 7, 3, 3 } };
    // Copied by value, so preset 0 stays as it is and presets 1 to 4 differ from it only in the
    // three table fields. Row 0, for example, gives preset 1 with 5 divisions, 2 rings and depth
    // 1.
    const VelocitySamplerParams base = *m_Crowd->GetAvoidancePreset(0);
    for (int i = 0; i < 4; ++i)
    {
        VelocitySamplerParams p = base;
        p.ringDivisions = kPresets[i][0];
        p.rings = kPresets[i][1];
        p.depth = kPresets[i][2];
        m_Crowd->SetAvoidancePreset(i + 1, p);
    }
    // Comes last, because members are created in the crowd that the steps above set up.
    PlaceAllAgents();
}

void NavMeshManager::OnTileSetReleased(const NavTileSet* tileSet)
{
    const NavMeshQueryEngine* query = GetCrowdQuery();
    // Null means whichever set is in use. A set that the crowd's query does not use has nothing to
    // release here.
    if (tileSet != nullptr && (query == nullptr || query->GetTileSet() != tileSet))
        return;
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveFromCrowd();
    if (m_Crowd != nullptr)
        m_Crowd->Purge();
    // The height query points into the mesh and the crowd's engine: both are gone now.
    if (m_HeightQuery != nullptr)
        m_HeightQuery->Clear();
    m_TileSet = nullptr;
    m_Heightmaps = nullptr;
}

void NavMeshManager::RegisterAgent(NavMeshAgent* agent, int& index)
{
    // The size before the push is the new agent's position: with three agents listed it gets index
    // 3. The agent must not be listed already, as duplicates are not looked for.
    index = (int)m_Agents.size();
    m_Agents.push_back(agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    // An index out of range, such as the -1 of an agent not listed, leaves the list alone, so a
    // repeated call changes nothing.
    if (index < 0 || index >= (int)m_Agents.size())
    {
        index = -1;
        return;
    }
    // The last agent fills the gap, which avoids shifting the others but does not keep their
    // order. Removing index 0 of three moves the agent at 2 to 0 and updates its index. The
    // caller's index is set to -1 last, which also gives the right result when the removed agent
    // is itself the last one.
    NavMeshAgent* last = m_Agents.back();
    m_Agents[(size_t)index] = last;
    last->ManagerIndex() = index;
    m_Agents.pop_back();
    index = -1;
}

void NavMeshManager::PlaceAllAgents()
{
    // Placing may warn but never changes the list.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->CreateCrowdAgent();
}

void NavMeshManager::Update()
{
    if (m_Crowd == nullptr || m_Crowd->GetQuery() == nullptr)
        return;
    const float dt = GetTimeManager().GetFrameTime().deltaTime;
    // With no time passed there is nothing to simulate, and the transforms stay as they are.
    if (dt == 0.0f)
        return;
    // The step must precede the loop, so that agents copy this frame's positions and not those of
    // the frame before.
    m_Crowd->Update(dt, nullptr, m_Profiler);
    for (size_t i = 0; i < m_Agents.size(); ++i)
        if (m_Agents[i]->GetCrowdHandle() != -1)
            m_Agents[i]->UpdateFromCrowd(dt);
}

void HeightMeshQuery::Init(const NavMeshQueryEngine* queryEngine, const std::vector<HeightmapData>* heightmaps, float walkableClimb)
{
    m_QueryEngine = queryEngine;
    m_Heightmaps = heightmaps;
    // Lifts the probe a little more than one climb step above the queried point: a climb of 0.4
    // gives 0.42. Surfaces up to a step higher than the point thus still lie below the probe.
    m_ProbeOffset = 1.05f * walkableClimb;
}

bool HeightMeshQuery::GetHeight(NavPolyRef ref, const float* pos, float* height) const
{
    return !NavStatusFailed(GetHeightStatus(ref, pos, height));
}

NavStatus HeightMeshQuery::GetHeightStatus(NavPolyRef ref, const float* pos, float* height) const
{
    const float probe[3] = { pos[0], pos[1] + m_ProbeOffset, pos[2] };
    bool detailFound = false;
    float detail = 0;
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    // A reference that does not resolve only rules out the polygon's height; terrain can still
    // answer.
    if (m_QueryEngine != nullptr && m_QueryEngine->GetTileSet() != nullptr
        && !NavStatusFailed(m_QueryEngine->GetTileSet()->GetTileAndPolyByRef(ref, &tile, &poly)))
    {
        if (poly->GetType() == kNavPolyTypeOffMeshConnection)
        {
            const float* v0 = &tile->verts[poly->verts[0] * 3];
            const float* v1 = &tile->verts[poly->verts[1] * 3];
            const float d0 = NavVdist(probe, v0), d1 = NavVdist(probe, v1);
            const float sum = d0 + d1;
            // Blends the end heights by the distance to each end: heights 0 and 3 at distances 1
            // and 2 give 0 + 3 * 1 / 3 = 1. The test avoids a division by zero when both ends
            // coincide with the probe.
            detail = sum > 0 ? v0[1] + (v1[1] - v0[1]) * d0 / sum : v0[1];
            detailFound = true;
        }
        else
        {
            // Detail meshes share the polygons' numbering, so the offset in the polygon array
            // selects the matching one.
            const uint32_t ip = (uint32_t)(poly - tile->polys);
            if ((int)ip < tile->header->detailMeshCount)
            {
                const NavPolyDetail* pd = &tile->detailMeshes[ip];
                for (int j = 0; j < pd->triCount; ++j)
                {
                    const uint16_t* t = &tile->detailTris[(pd->triBase + j) * 4];
                    const float* v[3];
                    // Indices below vertCount name the polygon's own corners and the rest name
                    // extra detail vertices. With vertCount 4, index 2 is corner 2 and index 5 is
                    // detail vertex vertBase + 1.
                    for (int k = 0; k < 3; ++k)
                        v[k] = t[k] < poly->vertCount ? &tile->verts[poly->verts[t[k]] * 3]
                                                      : &tile->detailVerts[(pd->vertBase + (t[k] - poly->vertCount)) * 3];
                    float h;
                    if (NavClosestHeightPointTriangle(probe, v[0], v[1], v[2], h))
                    {
                        // The first hit is taken whatever its distance, because detailFound is set
                        // only afterwards; later hits must be strictly nearer to the probe.
                        if (!detailFound || std::fabs(h - probe[1]) < std::fabs(detail - probe[1]))
                            detail = h;
                        detailFound = true;
                    }
                }
            }
        }
    }
    bool terrainFound = false;
    float terrain = 0;
    ITerrainManager* terrains = GetTerrainManager();
    if (terrains != nullptr && m_Heightmaps != nullptr)
    {
        for (const HeightmapData& entry : *m_Heightmaps)
        {
            Object* data = entry.terrainData;
            if (data == nullptr)
                continue;
            float h = 0;
            if (!terrains->GetInterpolatedHeight(data, entry.position, Vector3f(probe[0], probe[1], probe[2]), h))
                continue;
            // Terrain must lie below the probe, and the highest such surface wins: with the probe
            // at 2.42 and terrains at 1, 2 and 3, the result is 2.
            if (h < probe[1] && (!terrainFound || h > terrain))
            {
                terrain = h;
                terrainFound = true;
            }
        }
    }
    // On equal distances the terrain height is used, as the comparison is strict.
    if (detailFound && terrainFound)
        *height = std::fabs(detail - probe[1]) < std::fabs(terrain - probe[1]) ? detail : terrain;
    else if (detailFound)
        *height = detail;
    else if (terrainFound)
        *height = terrain;
    else
    {
        *height = pos[1];
        return kNavFailure;
    }
    return kNavSuccess;
}

void CreateNavMeshManager()
{
    // A second call keeps the existing manager along with its agents and crowd.
    if (gNavMeshManager != nullptr)
        return;
    gNavMeshManager = new NavMeshManager();
    SetNavMeshManagerInterface(gNavMeshManager);
    SetNavMeshModule(&gNavMeshModule);
}

void DestroyNavMeshManager()
{
    // The module and the interface are withdrawn before the delete, so neither the player loop nor
    // a lookup can reach a manager that is already gone.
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
    SetEngineClassCallbacks(ClassID_NavMeshAgent, &NavMeshAgent::RegisterClass, &NavMeshAgent::InitializeClass, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_NavMeshSettings, &NavMeshSettings::RegisterClass, &NavMeshSettings::InitializeClass, nullptr,
        &NavMeshSettings::CleanupClass);
}
