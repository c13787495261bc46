#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// A level of a terrain, for whoever checks what the player makes of it. "Terrain" stands at the
// origin with a TerrainCollider on the asset "Hill": 33 x 33 samples kTerrainSpacing apart, a
// flat top kTerrainTopHeight high within 4 samples of the middle, falling to 0 by 12; two
// splats ("Grass", "Rock") weighted by the alpha map "Hill Splat", a detail quad of the grass
// texture, and one tree of the inactive prefab "Tree" (a cube with an upright capsule collider
// of radius 0.5 and height 4 whose centre is 2 above its foot) at kTerrainTreeX, 0,
// kTerrainTreeZ, where the ground is 0.
//
// "Ball", a rigid-body sphere of radius kTerrainBallRadius drawn red, is dropped from
// kTerrainDropHeight above the middle of the top; its TerrainProbe logs "ball <frame> <time> <y>"
// every frame and, at its first frame, casts a ray down onto the tree and logs "tree <name of
// the hit collider's game object> <hit y>" (or "tree none"). The level's assembly defines
// VireoEngine.Terrain.CullAllTerrains, which logs "cull <mask>".
//
// "Main Camera" (culling mask kTerrainCullingMask) stands kTerrainCameraBack before the ball's
// resting point at its height, looking along +z with kTerrainFieldOfView, clearing to
// kTerrainClearColor; its FrameLogger takes kTerrainScreenshot at kTerrainScreenshotFrame and
// quits after kTerrainFrames frames. "Blind Camera" renders first with culling mask 0.
const float kTerrainSpacing = 2.0f;
const float kTerrainMaxHeight = 8.0f;
const float kTerrainTopHeight = 4.0f;
const float kTerrainBallRadius = 0.5f;
const float kTerrainDropHeight = 1.5f;
const float kTerrainTreeX = 8.0f;
const float kTerrainTreeZ = 8.0f;
const float kTerrainTreeTop = 4.0f;
const float kTerrainCameraBack = 6.0f;
const float kTerrainFieldOfView = 60.0f;
const float kTerrainClearColor[3] = {0.125f, 0.25f, 0.375f};
const unsigned kTerrainCullingMask = 0xFFFF;
const int kTerrainScreenshotFrame = 90;
const char* const kTerrainScreenshot = "terrain.png";
const int kTerrainFrames = 100;

// Level 0 of the builder as above; the scripts' assemblies must be loaded already.
bool AddTerrainLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly,
                     const std::string& terrainAssembly);
