#pragma once

#include <cstdint>
#include <vector>

// Navigation meshes baked from a grid of square cells: one quad per free cell, tiles of
// cellsPerTile × cellsPerTile cells, packed into a tile-set blob.

struct NavMeshGridLink
{
    float start[3];
    float end[3];
    float radius;
    bool bidirectional;
    int layer;
};

struct NavMeshGrid
{
    float origin[3] = { 0, 0, 0 };
    float cellSize = 1;
    int cellsPerTile = 16;
    int width = 0;                  // cells along x
    int depth = 0;                  // cells along z
    std::vector<uint8_t> blocked;   // width × depth, row by row along x
    std::vector<uint8_t> layers;    // navigation layer per cell (empty: all 0)
    float walkableRadius = 0.5f;
    float walkableHeight = 2.0f;
    float walkableClimb = 0.5f;
    std::vector<NavMeshGridLink> links;

    bool IsFree(int x, int z) const;
    int LayerAt(int x, int z) const;
};

// The tile data of tile (tx, tz), empty when the grid has no free cell there.
std::vector<unsigned char> BuildNavMeshTile(const NavMeshGrid& grid, int tx, int tz);
// The tile-set blob of the whole grid ("MSET" header and one entry per tile).
std::vector<unsigned char> BuildNavMeshTileSet(const NavMeshGrid& grid);
