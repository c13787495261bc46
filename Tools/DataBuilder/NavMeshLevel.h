#pragma once

#include <string>
#include "Tools/DataBuilder/NavMeshTiles.h"

class DataFolderBuilder;

// The navigation test levels, level 0 of a builder with the global managers already made.
//
// The walled level: a NavMesh asset "Walled Mesh" baked from NavigationLevelGrid(), the level's
// NavMeshSettings naming it, and kNavLevelAgentCount game objects with a NavMeshAgent of speed
// kNavLevelAgentSpeed: "Walker" at kNavLevelWalkerStart south of the trench, and "Crowd 0" to
// "Crowd 9" north of it (NavLevelCrowdStart), each given its own goal behind the wall
// (NavLevelCrowdGoal). The goals are not stored: whoever plays the level sends the agents.
//
// The terrain level: a flat mesh "Terrain Mesh" over the 32 × 32 unit terrain asset "Low Hill"
// (kNavTerrainHillHeight high in its middle, a slope of at most 1 in 8) standing at the origin,
// listed in the mesh's "m_Heightmaps", and one agent "Climber" at kNavTerrainClimberStart.
const int kNavLevelAgentCount = 11;
const float kNavLevelAgentSpeed = 5.0f;
const float kNavLevelWalkerStart[3] = {4.5f, 0, 3.5f};
const float kNavLevelWalkerGoal[3] = {25.5f, 0, 25.5f};
const float kNavTerrainHillHeight = 1.5f;
const float kNavTerrainClimberStart[3] = {2.5f, 0, 16.0f};
const float kNavTerrainClimberGoal[3] = {29.5f, 0, 16.0f};

// 32 × 32 one-unit cells in 2 × 2 tiles: a trench across the whole width at z = 8, crossed only
// by a two-way link at x = 4.5, and an L-shaped wall closing the corner x, z > 18 but for a
// door at x = 30 in its row z = 18.
NavMeshGrid NavigationLevelGrid();
void NavLevelCrowdStart(int i, float* out);
void NavLevelCrowdGoal(int i, float* out);
// The terrain's height at (x, z), as the terrain asset stores it.
float NavTerrainHillHeightAt(float x, float z);

bool AddNavMeshWalledLevel(DataFolderBuilder& builder);
bool AddNavMeshTerrainLevel(DataFolderBuilder& builder);
