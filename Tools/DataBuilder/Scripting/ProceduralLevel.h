#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// The procedural level, for the builder and for whoever checks its picture. The effects level's
// camera (at kProceduralCameraPosition looking along +z, field of view kProceduralFieldOfView)
// clears to kProceduralClearColor and its FrameLogger captures kProceduralScreenshot at frame
// kProceduralScreenshotFrame. Four unlit textured quads face it:
// - "Generated" (kProceduralGeneratedPosition): a procedural material loaded with behaviour 1
//   (linked on the loading thread, generated before the level wakes) whose one output is
//   kProceduralGeneratedColor everywhere;
// - "Deferred" (kProceduralDeferredPosition): the same package's material with behaviour 0,
//   never generated at load, so it shows its texture's opaque blue placeholder;
// - "PVRTC" (kProceduralPVRTCPosition): an 8 x 8 PVRTC 4 bpp texture of opaque blocks of
//   kProceduralPVRTCColor;
// - "ETC2" (kProceduralETC2Position): a 4 x 4 ETC2 texture of one block of kProceduralETC2Color.
const float kProceduralCameraPosition[3] = {0.0f, 0.0f, -3.0f};
const float kProceduralFieldOfView = 60.0f;
const float kProceduralClearColor[3] = {0.0f, 0.0f, 0.0f};
const float kProceduralGeneratedPosition[3] = {-0.6f, 0.6f, 0.0f};
const float kProceduralDeferredPosition[3] = {0.6f, 0.6f, 0.0f};
const float kProceduralPVRTCPosition[3] = {-0.6f, -0.6f, 0.0f};
const float kProceduralETC2Position[3] = {0.6f, -0.6f, 0.0f};
const int kProceduralGeneratedColor[3] = {240, 120, 16};
// 5-bit channels, as the PVRTC block stores them: (31, 0, 31) widens to (255, 0, 255).
const int kProceduralPVRTCColor[3] = {255, 0, 255};
// A differential block of base (16, 8, 0) at 5 bits, table 0, value 0 (+2): (134, 68, 2).
const int kProceduralETC2Color[3] = {134, 68, 2};
const int kProceduralScreenshotFrame = 10;
const char* const kProceduralScreenshot = "procedural.png";
const int kProceduralFrames = 12;

bool AddProceduralLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly);
