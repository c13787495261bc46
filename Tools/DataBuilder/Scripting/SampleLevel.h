#pragma once

#include <string>

class DataFolderBuilder;
class ScriptDataBuilder;

// What the sample level holds, for the builder and for whoever checks the picture it draws.
// The camera "Main Camera" sits at kSampleCameraPosition looking along +z (vertical field of
// view kSampleFieldOfView degrees), clears to kSampleClearColor and carries FrameLogger. The
// light "Directional Light" is turned kSampleLightYaw degrees about +y, so it shines along
// (sin yaw, 0, cos yaw). With one cube, "Cube" is the unit cube at the origin, drawn with
// "Diffuse" tinted kSampleCubeColor and the texture "Sample Frame" (kSampleTextureSize
// square: the middle half kSampleTextureInner, the rim kSampleTextureRim); its Spinner
// script sets its turn about +y to kSampleDegreesPerFrame x the frame number at every
// frame. FrameLogger captures kSampleScreenshot at frame kSampleScreenshotFrame and quits
// after kSampleFrames frames.
//
// With more cubes the same camera, light and material look at a grid of still cubes (each
// turned a little more than the last) set back far enough to be seen whole; no screenshot.
const float kSampleCameraPosition[3] = {0.0f, 0.0f, -3.0f};
const float kSampleFieldOfView = 60.0f;
const float kSampleClearColor[3] = {0.125f, 0.25f, 0.375f};
const float kSampleAmbient[3] = {0.2f, 0.2f, 0.25f};
const float kSampleLightColor[3] = {1.0f, 0.9375f, 0.75f};
const float kSampleLightYaw = -30.0f;
const float kSampleCubeColor[3] = {1.0f, 1.0f, 0.875f};
const int kSampleTextureSize = 64;
const float kSampleTextureInner[3] = {1.0f, 0.75f, 0.25f};
const float kSampleTextureRim[3] = {0.25f, 0.5f, 1.0f};
const float kSampleDegreesPerFrame = 3.0f;
const int kSampleScreenshotFrame = 10;
const char* const kSampleScreenshot = "sample.png";
const int kSampleFrames = 60;
const int kSampleMaxCubes = 4096;

// How the single cube's sample is played, for runs that look at the screen's orientation:
// the player settings' default orientation and allowed autorotations, an orientation the
// script asks for at its first frame (Screen.orientation; 0 asks for none), whether the cube
// holds still from the screenshot's frame on (so every later frame shows the screenshot's
// picture) and the frame count after which the script quits.
struct SampleOptions
{
    int cubeCount = 1;
    int defaultOrientation = 0;
    // Portrait, portrait upside down, landscape right, landscape left.
    bool allowedAutorotation[4] = {true, true, true, true};
    int requestedOrientation = 0;
    bool holdAfterScreenshot = false;
    int frames = kSampleFrames;
};

// Level 0 of the builder as above, with cubeCount cubes (1 to kSampleMaxCubes). The scripts'
// assemblies must be loaded already (ScriptDataBuilder::Start with sampleAssembly); the
// built-in resources, shaders and primitive meshes are added here, and the player settings
// take the options' orientations. False, reported, when an object or a script cannot be made.
bool AddSampleLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly,
                    const SampleOptions& options);
