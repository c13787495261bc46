/*
 * Hands the engine's class list the static callbacks of RenderSettings and Light; a null stands
 * where Light has no post-initialize step, while RenderSettings supplies all four.
 */
#include "Runtime/Camera/LightClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"

void RegisterLightClasses()
{
    SetEngineClassCallbacks(ClassID_RenderSettings, &RenderSettings::RegisterClass, &RenderSettings::InitializeClass,
                            &RenderSettings::PostInitializeClass, &RenderSettings::CleanupClass);
    SetEngineClassCallbacks(ClassID_Light, &Light::RegisterClass, &Light::InitializeClass, nullptr, &Light::CleanupClass);
}
