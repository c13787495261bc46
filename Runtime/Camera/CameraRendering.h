#pragma once

// What a camera's frame reads of the time manager, the quality level and the player settings.
// Those live in later libraries, which install a source at start-up; without one the values
// are those below (time 0, no anti-aliasing, forward path, gamma colour space).
struct CameraFrameValues
{
    double time = 0.0;
    double timeOffset = 0.0;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    float inverseFrameTime = 0.0f;
    int antiAliasing = 0;
    bool softParticles = false;
    int playerRenderingPath = 1;
    bool linearColorSpace = false;
};
typedef CameraFrameValues (*CameraFrameValuesSource)();
void SetCameraFrameValuesSource(CameraFrameValuesSource source);
CameraFrameValues GetCameraFrameValues();

// Installs the camera's frame as the camera render function.
void InstallCameraRendering();

