#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// The effects level, for the builder and for whoever checks the picture it draws. The sample's
// camera (at kEffectsCameraPosition, looking along +z, vertical field of view
// kEffectsFieldOfView) clears to kEffectsClearColor and carries FrameLogger, which captures
// kEffectsScreenshot at frame kEffectsScreenshotFrame and quits after kEffectsFrames frames.
// "Sparks" at kEffectsSparksPosition is a looping, prewarmed cone of additive particles
// rising along +y, tinted and sized over their life. "Glow Cube", the unit cube at
// kEffectsCubePosition, is drawn unlit in white; its Animation's clip holds "_Color.g" at
// kEffectsCubeGreen, so the player draws it in the renderer's own copy of the material with
// that green. "Sleeper" is a cube off screen at kEffectsSleeperPosition whose Animation
// culls by its renderers; its clip would move it to kEffectsSleeperTarget, in view, once it
// runs past time 0, so a culled animation leaves that place empty.
// "Watcher", far below the view at kEffectsWatcherPosition, holds "Swell", a skinned mesh
// renderer whose triangle's blend shape raises its bounds' top by one unit per unit of weight,
// and "Flag", a white cube. Swell's own Animation holds its weight at kEffectsSwellWeight,
// which stretches its bounds up into the view; Watcher's Animation culls by the renderers
// under it and its clip moves Flag to kEffectsFlagTarget, in view, so the cube shows there
// only when the animated weight has reached the renderer.
const float kEffectsCameraPosition[3] = {0.0f, 0.0f, -3.0f};
const float kEffectsFieldOfView = 60.0f;
const float kEffectsClearColor[3] = {0.125f, 0.25f, 0.375f};
const float kEffectsSparksPosition[3] = {-0.9f, -0.6f, 0.0f};
const float kEffectsCubePosition[3] = {0.9f, 0.0f, 0.0f};
const float kEffectsCubeGreen = 0.5f;
const float kEffectsSleeperPosition[3] = {40.0f, 0.0f, 0.0f};
const float kEffectsSleeperTarget[3] = {0.0f, 1.1f, 0.0f};
const float kEffectsWatcherPosition[3] = {0.0f, -40.0f, 0.0f};
const float kEffectsSwellWeight = 50.0f;
const float kEffectsFlagTarget[3] = {0.0f, -1.2f, 0.0f};
const int kEffectsScreenshotFrame = 10;
const char* const kEffectsScreenshot = "effects.png";
const int kEffectsFrames = 20;

bool AddEffectsLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly);
