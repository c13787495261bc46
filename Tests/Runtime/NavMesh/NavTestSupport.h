#pragma once

#include <memory>
#include <vector>
#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"
#include "Runtime/NavMesh/Library/NavTileSet.h"
#include "Tools/DataBuilder/NavMeshTiles.h"

struct NavTileSetDeleter
{
    void operator()(NavTileSet* set) const { DestroyNavTileSet(set); }
};
struct NavQueryDeleter
{
    void operator()(NavMeshQueryEngine* q) const { DestroyNavMeshQueryEngine(q); }
};
typedef std::unique_ptr<NavTileSet, NavTileSetDeleter> NavTileSetPtr;
typedef std::unique_ptr<NavMeshQueryEngine, NavQueryDeleter> NavQueryPtr;

// An open grid of width × depth one-metre cells.
inline NavMeshGrid OpenGrid(int width, int depth, int cellsPerTile)
{
    NavMeshGrid grid;
    grid.width = width;
    grid.depth = depth;
    grid.cellsPerTile = cellsPerTile;
    grid.blocked.assign((size_t)width * depth, 0);
    return grid;
}

inline void Block(NavMeshGrid& grid, int x, int z) { grid.blocked[(size_t)z * grid.width + x] = 1; }

// 32 × 32 cells in 2 × 2 tiles: an L-shaped wall around the corner (20..31, 20..31) with one
// door, and a trench across z = 8 bridged by a link.
inline NavMeshGrid WalledLevelGrid()
{
    NavMeshGrid grid = OpenGrid(32, 32, 16);
    for (int i = 18; i < 32; ++i)
    {
        if (i != 30)
            Block(grid, i, 18);   // the wall along x, door at x = 30
        Block(grid, 18, i);       // the wall along z
    }
    for (int x = 0; x < 18; ++x)
        Block(grid, x, 8);        // a trench from the west edge up to the wall
    NavMeshGridLink link = { { 4.5f, 0, 7.5f }, { 4.5f, 0, 9.5f }, 0.6f, true, 0 };
    grid.links.push_back(link);
    return grid;
}

inline NavTileSetPtr LoadTileSet(const std::vector<unsigned char>& blob, NavStatus* status = nullptr)
{
    NavTileSetPtr set(CreateNavTileSet());
    const NavStatus s = set->InitFromData(blob.data(), blob.size());
    if (status != nullptr)
        *status = s;
    if (NavStatusFailed(s))
        return nullptr;
    return set;
}
