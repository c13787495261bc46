/*
 * Writes two navigation test levels into a data folder: baked meshes and terrain go to shared
 * assets file 0, settings and agents to level file 0. Both entry points first link the level to
 * the shared file, then bake a cell grid into a mesh asset, point the level's settings at it and
 * place agents. The grid, crowd and hill functions depend on their arguments and constants alone,
 * so a player of the level can compute the same places again. A failed creation ends the build
 * with false and leaves the objects made before it in the builder.
 */
#include "Tools/DataBuilder/NavMeshLevel.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
    // One sample more than the 32 one-unit cells, because both borders need a height: samples 0 to
    // 32 span 32 units.
    const int kTerrainSamples = 33;

    NavMesh* AddMesh(DataFolderBuilder& builder, SerializedFileWriter& file, const char* name, const NavMeshGrid& grid)
    {
        NavMesh* mesh = builder.CreateObject<NavMesh>(file);
        if (mesh == nullptr)
            return nullptr;
        mesh->SetName(name);
        const std::vector<unsigned char> blob = BuildNavMeshTileSet(grid);
        mesh->SetMeshData(std::vector<UInt8>(blob.begin(), blob.end()));
        return mesh;
    }

    bool AddSettings(DataFolderBuilder& builder, SerializedFileWriter& level, NavMesh* mesh)
    {
        NavMeshSettings* settings = builder.CreateObject<NavMeshSettings>(level);
        if (settings == nullptr)
            return false;
        settings->SetNavMesh(mesh);
        return true;
    }

    NavMeshAgent* AddAgent(DataFolderBuilder& builder, SerializedFileWriter& level, const std::string& name, const float* at)
    {
        GameObject* go = builder.CreateGameObject(level, name);
        if (go == nullptr)
            return nullptr;
        go->QueryComponent<Transform>()->SetLocalPosition(Vector3f(at[0], at[1], at[2]));
        NavMeshAgent* agent = builder.CreateObject<NavMeshAgent>(level);
        if (agent == nullptr)
            return nullptr;
        agent->Reset();
        // Set after Reset so that these values are the ones that stay.
        agent->SetSpeed(kNavLevelAgentSpeed);
        agent->SetRadius(0.4f);
        go->AttachComponentQuiet(*agent);
        go->Activate();
        return agent;
    }

    SerializedFileWriter& LevelWithShared(DataFolderBuilder& builder, SerializedFileWriter*& shared)
    {
        // The level's settings name a mesh stored in the shared file, so the level has to list
        // that file as an external reference. The shared file is handed back through the reference
        // parameter.
        SerializedFileWriter& level = builder.GetLevelFile(0);
        shared = &builder.GetSharedAssetsFile(0);
        level.AddExternalReference(FileIdentifier(shared->GetPathName(), 0, VireoGUID()));
        return level;
    }
}

NavMeshGrid NavigationLevelGrid()
{
    NavMeshGrid grid;
    grid.width = 32;
    grid.depth = 32;
    grid.cellsPerTile = 16;
    grid.blocked.assign((size_t)grid.width * grid.depth, 0);
    auto block = [&](int x, int z) { grid.blocked[(size_t)z * grid.width + x] = 1; };
    // Both arms of the L in one pass, sharing cell (18, 18). The grid's own border closes the
    // other two sides, so skipping x = 30 leaves the only way in.
    for (int i = 18; i < 32; ++i)
    {
        if (i != 30)
            block(i, 18);
        block(18, i);
    }
    for (int x = 0; x < 32; ++x)
        block(x, 8);
    // Runs from the centre of cell (4, 7) to the centre of cell (4, 9), over the blocked row 8.
    // Both ends lie in tile (0, 0).
    NavMeshGridLink link = {{4.5f, 0, 7.5f}, {4.5f, 0, 9.5f}, 0.6f, true, 0};
    grid.links.push_back(link);
    return grid;
}

void NavLevelCrowdStart(int i, float* out)
{
    // Five agents to a row, two units apart: i = 7 gives x = 24.5 and z = 13.5, between the trench
    // and the wall.
    out[0] = 20.5f + (float)(i % 5) * 2.0f;
    out[1] = 0;
    out[2] = 11.5f + (float)(i / 5) * 2.0f;
}

void NavLevelCrowdGoal(int i, float* out)
{
    // Same columns as the starts, rows four units apart: i = 7 goes to (24.5, 26.5), inside the
    // walled corner.
    out[0] = 20.5f + (float)(i % 5) * 2.0f;
    out[1] = 0;
    out[2] = 22.5f + (float)(i / 5) * 4.0f;
}

float NavTerrainHillHeightAt(float x, float z)
{
    // A cone around (16, 16) that falls evenly to zero at radius 12: at (10, 16) the distance is 6
    // and the height 0.75. The clamp keeps the ground beyond it flat.
    const float r = std::sqrt((x - 16) * (x - 16) + (z - 16) * (z - 16));
    return kNavTerrainHillHeight * std::max(0.0f, 1.0f - r / 12.0f);
}

bool AddNavMeshWalledLevel(DataFolderBuilder& builder)
{
    SerializedFileWriter* shared = nullptr;
    SerializedFileWriter& level = LevelWithShared(builder, shared);
    NavMesh* mesh = AddMesh(builder, *shared, "Walled Mesh", NavigationLevelGrid());
    if (mesh == nullptr || !AddSettings(builder, level, mesh))
        return false;
    if (AddAgent(builder, level, "Walker", kNavLevelWalkerStart) == nullptr)
        return false;
    // The walker counts as one of the agents, which leaves ten for the crowd.
    for (int i = 0; i < kNavLevelAgentCount - 1; ++i)
    {
        float at[3];
        NavLevelCrowdStart(i, at);
        if (AddAgent(builder, level, "Crowd " + std::to_string(i), at) == nullptr)
            return false;
    }
    return true;
}

bool AddNavMeshTerrainLevel(DataFolderBuilder& builder)
{
    SerializedFileWriter* shared = nullptr;
    SerializedFileWriter& level = LevelWithShared(builder, shared);
    TerrainData* hill = builder.CreateObject<TerrainData>(*shared);
    if (hill == nullptr)
        return false;
    hill->SetName("Low Hill");
    Heightmap& heights = hill->GetHeightmap();
    heights.m_Width = kTerrainSamples;
    heights.m_Height = kTerrainSamples;
    heights.m_Scale = Vector3f(1.0f, 2.0f, 1.0f);
    heights.m_Heights.resize(size_t(kTerrainSamples) * kTerrainSamples);
    // Samples are stored column by column, z running fastest. A height is divided by the vertical
    // scale of 2 and then spread over 32766 steps, so the 1.5 peak becomes 0.75 * 32766, rounded
    // to 24575.
    for (int x = 0; x < kTerrainSamples; ++x)
        for (int z = 0; z < kTerrainSamples; ++z)
            heights.m_Heights[size_t(x) * kTerrainSamples + size_t(z)] =
                SInt16(std::lround(NavTerrainHillHeightAt((float)x, (float)z) / 2.0f * 32766.0f));

    NavMeshGrid grid;
    grid.width = 32;
    grid.depth = 32;
    grid.cellsPerTile = 16;
    grid.blocked.assign((size_t)grid.width * grid.depth, 0);
    NavMesh* mesh = AddMesh(builder, *shared, "Terrain Mesh", grid);
    if (mesh == nullptr)
        return false;
    // The baked mesh is flat at y = 0; the hill's shape reaches it through this entry alone.
    HeightmapData entry;
    entry.position = Vector3f(0, 0, 0);
    entry.terrainData = hill;
    mesh->SetHeightmaps(std::vector<HeightmapData>(1, entry));
    if (!AddSettings(builder, level, mesh))
        return false;
    return AddAgent(builder, level, "Climber", kNavTerrainClimberStart) != nullptr;
}
