#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// The tween sample: the sample's camera, light and lit cube material, with "Cube" at
// (kTweenCubeStartX, 0, 0) and the camera carrying TweenShowcase of the tween sample
// assembly, which slides the cube to x = 0.5 with the tween library's engine, then sets
// the time scale to 0 and shakes the camera in real time, capturing a screenshot before,
// during and after the shake. The level's shared assets hold the script asset of the
// engine's TweenEngine, so adding the component by its class name finds it.
const char* const kTweenSampleAssembly = "VireoTweenSample.dll";
const char* const kTweenEngineAssembly = "VireoTween.dll";
const float kTweenCubeStartX = -0.5f;
const char* const kTweenStillShot = "tween-still.png";
const char* const kTweenShakenShot = "tween-shaken.png";
const char* const kTweenSettledShot = "tween-settled.png";
const char* const kTweenFadedShot = "tween-faded.png";

// Level 0 of the builder as above. The assemblies must be loaded already (ScriptDataBuilder::
// Start with both). False, reported, when an object or a script cannot be made.
bool AddTweenLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts);
