#pragma once

// What the sample project (Content/Sample) holds, for the levels that share its camera and
// light and for whoever checks the picture it draws. The camera "Main Camera" sits at
// kSampleCameraPosition looking along +z (vertical field of view kSampleFieldOfView degrees),
// clears to kSampleClearColor and carries FrameLogger. The light "Directional Light" is turned
// kSampleLightYaw degrees about +y, so it shines along (sin yaw, 0, cos yaw). "Cube" is the
// unit cube at the origin, drawn with "Diffuse" tinted kSampleCubeColor and the texture
// "Textures/Frame.png" (kSampleTextureSize square: the middle half kSampleTextureInner, the
// rim kSampleTextureRim); its Spinner script sets its turn about +y to kSampleDegreesPerFrame
// x the frame number at every frame. FrameLogger captures kSampleScreenshot at frame
// kSampleScreenshotFrame and quits after kSampleFrames frames.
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
