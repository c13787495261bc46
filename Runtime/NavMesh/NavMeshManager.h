#pragma once

#include <vector>
#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"

struct HeightmapData;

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

    const NavTileSet* GetTileSet() const { return m_TileSet; }
    const std::vector<HeightmapData>* GetHeightmaps() const { return m_Heightmaps; }

private:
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
