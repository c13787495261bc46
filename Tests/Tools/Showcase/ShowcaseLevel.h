#pragma once

// What the showcase level holds, for its writer and for the test that checks its pictures.
// "Main Camera" sits at kShowcaseCameraPosition looking along +z (vertical field of view
// kShowcaseFieldOfView degrees) and clears to the sky of its own Skybox component: the six-pass
// skybox shader tinted kShowcaseSkyTint over white faces, kShowcaseSkyColor on the screen. Its
// ShowcaseDirector script takes "before.png" at frame kShowcaseBeforeFrame, switches to quality
// level 0 ("Fastest", no pixel lights) at kShowcaseSwitchFrame, takes "after.png" at
// kShowcaseAfterFrame and quits after kShowcaseFrames frames.
//
// "Lit Cube", a white unit cube drawn with "Diffuse", stands at kShowcaseCubePosition, lit by
// the ambient kShowcaseAmbient, the directional light "Sun" shining along +z in
// kShowcaseSunColor, and the point light "Green Light" at kShowcaseGreenLightPosition, which
// the forward loop draws only as a pixel light. "Grab Quad", a unit quad facing the camera at
// kShowcaseQuadPosition scaled by kShowcaseQuadSize, is drawn after the sky by a shader that
// grabs the screen and shows it at kShowcaseGrabScale. "Wakers" carries two script components,
// EarlyWaker (execution order -100) and LateWaker (order 0), that log their Awake; the director
// clones it at its first frame, after logging "cloning Wakers".
const float kShowcaseCameraPosition[3] = {0.0f, 0.0f, -3.0f};
const float kShowcaseFieldOfView = 60.0f;
const float kShowcaseSkyTint[3] = {0.25f, 0.125f, 0.375f};
const float kShowcaseSkyColor[3] = {0.5f, 0.25f, 0.75f};
const float kShowcaseAmbient[3] = {0.2f, 0.2f, 0.2f};
const float kShowcaseSunColor[3] = {0.5f, 0.5f, 0.5f};
const float kShowcaseCubePosition[3] = {-0.5f, 0.0f, 0.0f};
const float kShowcaseGreenLightPosition[3] = {-0.5f, 0.0f, -1.2f};
const float kShowcaseQuadPosition[3] = {0.1f, 0.0f, -1.0f};
const float kShowcaseQuadSize = 0.8f;
const float kShowcaseGrabScale = 0.5f;
const int kShowcaseEarlyOrder = -100;
const int kShowcaseBeforeFrame = 3;
const int kShowcaseSwitchFrame = 4;
const int kShowcaseAfterFrame = 7;
const int kShowcaseFrames = 9;
