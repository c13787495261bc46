#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// The shadows level, for the builder and for whoever checks the picture it draws. The camera
// "Main Camera" sits at kShadowsCameraPosition, pitched down kShadowsCameraPitch degrees
// about +x (vertical field of view kShadowsFieldOfView), clears to kShadowsClearColor and
// carries FrameLogger, which captures kShadowsScreenshot at frame kShadowsScreenshotFrame and
// quits after kShadowsFrames frames. Every quality level draws hard shadows of stable fit in
// one cascade out to kShadowsDistance.
//
// "Sun", a directional light of colour kShadowsLightColor travelling along
// kShadowsLightDirection, casts hard shadows of full strength and is baked into the lightmap
// (so it does not light the lightmapped patch); the ambient is kShadowsAmbient.
// "Floor" is a white square facing up at y = 0, centred on kShadowsFloorCenter with half size
// kShadowsFloorHalf; "Box", the unit cube at kShadowsBoxCenter, stands over it; both are drawn
// with "Diffuse" in white. The box is stored on layer kShadowsUnlitLayer, which the light
// neither lights nor takes casters from, and its LayerSwitch puts it on the default layer at
// frame kShadowsSwitchFrame, once the scene holds its renderer: its shadow shows only when the
// change reached the scene's culling. "Baked Patch" is a white square facing up at y = 0 around
// kShadowsPatchCenter (half size kShadowsPatchHalf), lightmapped with lightmap 0 of the
// level's lightmap settings: a 2 x 2 PNG image the builder encodes, texel (x, y) of colour
// kShadowsLightmapTexels[y * 2 + x], drawn with point filtering, and the scale-offset
// kShadowsPatchScaleOffset, so each quarter of the patch shows one texel at twice its colour.
const float kShadowsCameraPosition[3] = {0.0f, 4.0f, -5.0f};
const float kShadowsCameraPitch = 38.65981f;  // atan(4 / 5): looking at the origin
const float kShadowsFieldOfView = 60.0f;
const float kShadowsClearColor[3] = {0.125f, 0.25f, 0.375f};
const float kShadowsAmbient[3] = {0.2f, 0.2f, 0.2f};
const float kShadowsLightColor[3] = {1.0f, 1.0f, 1.0f};
const float kShadowsLightDirection[3] = {0.6f, -1.0f, -0.6f};
const float kShadowsDistance = 20.0f;
const float kShadowsFloorCenter[3] = {1.0f, 0.0f, 0.5f};
const float kShadowsFloorHalf = 1.5f;
const float kShadowsBoxCenter[3] = {1.0f, 1.0f, 0.8f};
const float kShadowsPatchCenter[3] = {-1.6f, 0.0f, 0.5f};
const float kShadowsPatchHalf = 0.9f;
const float kShadowsLightmapTexels[4][3] = {
    {0.25f, 0.5f, 0.125f}, {0.5f, 0.25f, 0.125f}, {0.125f, 0.25f, 0.5f}, {0.375f, 0.375f, 0.375f}};
const float kShadowsPatchScaleOffset[4] = {0.5f, 0.5f, 0.25f, 0.25f};
const int kShadowsScreenshotFrame = 10;
const char* const kShadowsScreenshot = "shadows.png";
const int kShadowsFrames = 20;
const int kShadowsUnlitLayer = 9;
const int kShadowsSwitchFrame = 3;

// The camera draws on renderingPath (1 forward, 2 deferred lighting).
bool AddShadowsLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly,
                     int renderingPath = 1);
