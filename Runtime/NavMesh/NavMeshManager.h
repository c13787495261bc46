#pragma once

#include <vector>
#include "Runtime/NavMesh/Library/CrowdSimulation.h"
#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"

struct HeightmapData;
class NavMeshAgent;

// Refines the crowd's polygon heights with the detail triangles and the level's terrains.
class HeightMeshQuery : public dtHeightQuery
{
public:
    HeightMeshQuery() : m_QueryEngine(nullptr), m_Heightmaps(nullptr), m_ProbeOffset(0) {}
    virtual ~HeightMeshQuery() {}
    void Init(const NavMeshQueryEngine* queryEngine, const std::vector<HeightmapData>* heightmaps, float walkableClimb);
    // Drops the pointers to the mesh's terrains and the crowd's engine.
    void Clear() { m_QueryEngine = nullptr; m_Heightmaps = nullptr; }
    bool GetHeight(NavPolyRef ref, const float* pos, float* height) const override;
    NavStatus GetHeightStatus(NavPolyRef ref, const float* pos, float* height) const;

private:
    const NavMeshQueryEngine* m_QueryEngine;
    const std::vector<HeightmapData>* m_Heightmaps;
    float m_ProbeOffset;
};

// The crowd step's profiling context: no log and no timings of its own.
class CrowdProfiler : public dtContext
{
public:
    void StartTimer(int) override {}
    void StopTimer(int) override {}
    int GetAccumulatedTime(int) const override { return -1; }
};

// What the player loop calls of navigation once per frame.
class INavMeshManager
{
public:
    virtual void Update() = 0;

protected:
    ~INavMeshManager() {}
};

// The process-wide owner of navigation at run time: it adopts the loaded level's mesh.
class NavMeshManager : public INavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();

    // Adopts a mesh, or none.
    void SetNavMesh(const NavTileSet* tileSet, const std::vector<HeightmapData>* heightmaps);
    // Called by a mesh before it releases its tile set.
    void OnTileSetReleased(const NavTileSet* tileSet);
    void Update() override;

    void RegisterAgent(NavMeshAgent* agent, int& index);
    void UnregisterAgent(int& index);
    void PlaceAllAgents();
    // Null while no mesh is adopted.
    NavMeshQueryEngine* GetCrowdQuery() const { return m_Crowd != nullptr ? m_Crowd->GetQuery() : nullptr; }
    CrowdSimulation* GetCrowd() const { return m_Crowd; }
    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const HeightMeshQuery* GetHeightQuery() const { return m_HeightQuery; }

    const NavTileSet* GetTileSet() const { return m_TileSet; }
    const std::vector<HeightmapData>* GetHeightmaps() const { return m_Heightmaps; }

private:
    std::vector<NavMeshAgent*> m_Agents;
    CrowdSimulation* m_Crowd;
    HeightMeshQuery* m_HeightQuery;
    CrowdProfiler* m_Profiler;
    const NavTileSet* m_TileSet;
    const std::vector<HeightmapData>* m_Heightmaps;
};

// Created and installed as the player loop's navigation interface by the initialise callback
// of the navigation settings class, removed by its clean-up.
void CreateNavMeshManager();
void DestroyNavMeshManager();
NavMeshManager* GetNavMeshManager();

// Fills the navigation classes' rows of the engine's class list.
void RegisterNavMeshClasses();
