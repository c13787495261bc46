#pragma once

// What the script-API level holds, for its writer and for the test that reads its log.
// "Main Camera" stands at kScriptAPICameraPosition; its ScriptAPIDirector script drives the
// rest and quits after kScriptAPIFrames frames. "Box" is a unit box collider on layer
// kScriptAPIBoxLayer at kScriptAPIBoxPosition. "Slider" is an empty object the director
// animates; "Speaker" has an AudioSource; "Effects" is a particle system with one child system
// ("Effects Child"), neither playing on awake. The level's NavMeshSettings name a navigation
// mesh of kScriptAPINavCells × kScriptAPINavCells one-metre cells from the origin with a wall
// along x = kScriptAPINavWallX, open only at its door cell z = kScriptAPINavDoorZ. "Walker"
// stands on the mesh at kScriptAPIWalkerStart with a NavMeshAgent and a ScriptAPIWalker script
// that sends it through the door to kScriptAPIWalkerTarget, on the wall's other side, after
// packing the agent with the save system's packer and unpacking it over a changed agent.
const float kScriptAPICameraPosition[3] = {0.0f, 1.0f, -10.0f};
const float kScriptAPIBoxPosition[3] = {0.0f, 1.0f, 0.0f};
const int kScriptAPIBoxLayer = 8;
const int kScriptAPINavCells = 16;
const int kScriptAPINavWallX = 8;
const int kScriptAPINavDoorZ = 14;
const int kScriptAPIFrames = 12;
const float kScriptAPIWalkerStart[3] = {6.5f, 0.0f, 12.5f};
const float kScriptAPIWalkerTarget[3] = {10.5f, 0.0f, 12.5f};
