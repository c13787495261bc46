#include "Runtime/Camera/CameraClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/GraphicsSettings.h"

void RegisterCameraClasses()
{
    SetEngineClassCallbacks(ClassID_Camera, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_GraphicsSettings, &GraphicsSettings::RegisterClass, &GraphicsSettings::InitializeClass,
                            nullptr, &GraphicsSettings::CleanupClass);
    InstallCameraRendering();
}
