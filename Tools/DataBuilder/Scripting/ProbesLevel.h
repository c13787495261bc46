#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// The probes level, for the builder and for whoever checks the picture it draws. The camera
// "Main Camera" draws on the deferred lighting path from kProbesCameraPosition looking along
// +z (vertical field of view kProbesFieldOfView), clears to kProbesClearColor and carries
// FrameLogger, which captures kProbesScreenshot at frame kProbesScreenshotFrame and quits
// after kProbesFrames frames; the ambient is kProbesAmbient.
//
// "Wall" is a white square facing the camera at z = kProbesWallZ, half size kProbesWallHalf,
// lit by "Sun", a directional light of colour kProbesSunColor travelling along +z, and by
// "Lamp", a point light of colour kProbesLampColor and range kProbesLampRange at
// kProbesLampPosition. "Ball", the unit sphere (radius 0.5) at kProbesBallCenter on layer
// kProbesBallLayer, which neither light lights, uses light probes: the level's lightmap
// settings name a light-probe asset of four probes, two of pure red light kProbesProbeLight
// at kProbesProbes[0] and [1] and two of pure blue at [2] and [3], whose tetrahedron holds the
// ball's centre at equal weights. The level's scene settings carry an occlusion block of the
// kit's stand-in naming the wall and the ball.
const float kProbesCameraPosition[3] = {0.0f, 0.0f, -4.0f};
const float kProbesFieldOfView = 60.0f;
const float kProbesClearColor[3] = {0.125f, 0.25f, 0.375f};
const float kProbesAmbient[3] = {0.1f, 0.1f, 0.1f};
const float kProbesWallZ = 2.0f;
const float kProbesWallHalf = 3.0f;
const float kProbesSunColor[3] = {0.5f, 0.5f, 0.5f};
const float kProbesLampColor[3] = {0.0f, 0.6f, 0.0f};
const float kProbesLampPosition[3] = {1.8f, -1.0f, 1.7f};
const float kProbesLampRange = 1.5f;
const float kProbesBallCenter[3] = {0.0f, 0.0f, 0.0f};
const int kProbesBallLayer = 8;
const float kProbesProbeLight = 0.6f;
const float kProbesProbes[4][3] = {{-3, 0, -3}, {-3, 0, 3}, {3, -3, 0}, {3, 3, 0}};
const int kProbesScreenshotFrame = 10;
const char* const kProbesScreenshot = "probes.png";
const int kProbesFrames = 20;

bool AddProbesLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly);
