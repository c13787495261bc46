#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// A level of a skinned mesh and of meshes that collide, for whoever checks what the player
// makes of it. The camera "Main Camera" is the sample's (kSampleCameraPosition, looking along
// +z, kSampleFieldOfView, clear colour kSampleClearColor) and its FrameLogger takes
// kSkinnedScreenshot at frame kSkinnedScreenshotFrame and quits after kSkinnedFrames frames.
//
// "Strip" is a skinned strip kSkinnedStripWidth wide from y = -1 to y = 1 on z = 0, facing the
// camera, in kSkinnedStripColor under a directional light shining along +z. Its lower half
// follows the bone "Bone0" at (0, -1, 0), its upper row the bone "Bone1" at (0, 0, 0), a child
// of Bone0, whose BoneTurner turns it about +z by kSkinnedDegreesPerFrame a frame up to 90
// degrees: bent, the upper half lies along the x axis.
//
// Far off to the side, "Plane" is the 10 x 10 primitive plane facing up at (kDropX, 0, 0)
// with a mesh collider, and "Ball" a rigid body sphere of radius 0.5 dropped from
// kDropHeight above it; its DropProbe makes a quad primitive turned to face up at
// (kDropQuadX, 0, 0) and a box primitive with a rigid body kDropHeight above it, and logs
// "drop <frame> <time> <ball y> <box y>" every frame.
const float kSkinnedStripWidth = 0.5f;
const float kSkinnedStripColor[3] = {1.0f, 0.125f, 0.125f};
const float kSkinnedDegreesPerFrame = 9.0f;
const int kSkinnedScreenshotFrame = 10;
const char* const kSkinnedScreenshot = "skinned.png";
const int kSkinnedFrames = 120;
const float kDropX = 100.0f;
const float kDropQuadX = 120.0f;
const float kDropHeight = 1.5f;

// Level 0 of the builder as above; the scripts' assemblies must be loaded already.
bool AddSkinnedLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly);
