/*
 * Hands the engine function pointers to the collector and to the class callbacks of the settings
 * and asset classes. Nothing is collected or initialised here; the pointers are only stored for
 * later. A null stands for a step the class does not have.
 */
#include "Runtime/Misc/MiscClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CreatePrimitive.h"
#include "Runtime/Misc/GarbageCollector.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"

void RegisterMiscClasses()
{
    SetUnloadUnusedAssetsFunction(&UnloadUnusedAssets);
    InstallMeshHooks();
    SetEngineClassCallbacks(ClassID_PreloadData, &PreloadData::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_AssetBundle, &AssetBundle::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_QualitySettings, &QualitySettings::RegisterClass, &QualitySettings::InitializeClass,
                            nullptr, &QualitySettings::CleanupClass);
    // The only row with a post-initialise step: it looks up the loaded settings to set the default
    // cursor, and does nothing if there are none.
    SetEngineClassCallbacks(ClassID_PlayerSettings, &PlayerSettings::RegisterClass, &PlayerSettings::InitializeClass,
                            &PlayerSettings::PostInitializeClass, &PlayerSettings::CleanupClass);
    SetEngineClassCallbacks(ClassID_BuildSettings, &BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_ResourceManager, &ResourceManager::RegisterClass, nullptr, nullptr, nullptr);
}
