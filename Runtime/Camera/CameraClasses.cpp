/*
 * Binds the camera, graphics-settings and skybox classes to their class callbacks, and installs
 * the function that draws a camera's frame.
 */
#include "Runtime/Camera/CameraClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Skybox.h"

void RegisterCameraClasses()
{
    SetEngineClassCallbacks(ClassID_Camera, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, &Camera::CleanupClass);
    SetEngineClassCallbacks(ClassID_GraphicsSettings, &GraphicsSettings::RegisterClass, &GraphicsSettings::InitializeClass,
                            nullptr, &GraphicsSettings::CleanupClass);
    InstallCameraRendering();
}

void RegisterSkyboxClass()
{
    // The callback table outlives every registration pass: the entry goes in once per process.
    static bool registered = false;
    // The flag is set only when registration returns an entry, so a call that gets null leaves the
    // next call free to try again.
    if (!registered)
        registered = RegisterClassCallbacks(ClassID_Skybox, &Skybox::RegisterClass, nullptr, nullptr, nullptr) != nullptr;
}
