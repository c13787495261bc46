#include "Runtime/Camera/CameraClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Skybox.h"

void RegisterCameraClasses()
{
    SetEngineClassCallbacks(ClassID_Camera, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_GraphicsSettings, &GraphicsSettings::RegisterClass, &GraphicsSettings::InitializeClass,
                            nullptr, &GraphicsSettings::CleanupClass);
    // The skybox is not a row of the engine's class list: its callbacks go straight into the
    // class table, once per process (the table outlives every registration pass).
    static bool skyboxRegistered = false;
    if (!skyboxRegistered)
        skyboxRegistered = RegisterClassCallbacks(ClassID_Skybox, &Skybox::RegisterClass, nullptr, nullptr, nullptr) != nullptr;
    InstallCameraRendering();
}
