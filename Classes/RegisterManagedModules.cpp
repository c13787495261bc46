#include "Classes/RegisterManagedModules.h"

#include "Classes/MotionSensors.h"
#include "Runtime/Scripting/ScriptingMethod.h"

// The game's plug-in pass, its main scripts and its second-language scripts sort first; the
// second language's runtime library sorts between the engine API and the core library.
const char* const kManagedModuleNames[kManagedModuleCount] = {
    "AppCode-Plugins",
    "AppCode",
    "AppCodeBoo",
    "Boo.Lang",
    "HOTween",
    "Mono.Security",
    "RestUtilities",
    "System.Core",
    "System.Xml",
    "System",
    "VireoEngine",
    "VireoScript.Lang",
    "mscorlib",
};

const char* const kBannerAdsSymbols[kBannerAdsSymbolCount] = {
    "_BannerAdsInit",
    "_BannerAdsCreateBanner",
    "_BannerAdsDestroyBanner",
    "_BannerAdsRequestInterstitial",
    "_BannerAdsIsInterstitialReady",
    "_BannerAdsShowInterstitial",
    "_BannerAdsRegisterAppDownloadByStoreId",
    "_BannerAdsRegisterAppDownloadBySiteId",
};

const char* const kMoreAppsSymbols[kMoreAppsSymbolCount] = {
    "_MoreAppsInit",
    "_MoreAppsCacheInterstitial",
    "_MoreAppsHasCachedInterstitial",
    "_MoreAppsShowInterstitial",
    "_MoreAppsCacheMoreApps",
    "_MoreAppsShowMoreApps",
    "_MoreAppsForceOrientation",
    "_MoreAppsTrackEvent",
    "_MoreAppsTrackEventWithMetadata",
    "_MoreAppsTrackEventWithValue",
    "_MoreAppsTrackEventWithValueAndMetadata",
};

namespace
{
    const char* const* gRegisteredModules = nullptr;
}

const void* registerManagedModules()
{
    SetGyroscopeEnabled(false);
    // Every script method goes through the runtime's general invocation.
    SetScriptingDirectCallsEnabled(false);
    // The runtime here compiles at run time: there is no ahead-of-time-only mode and no
    // per-module tables to hand over (the installed class libraries are not compiled ahead
    // of time), so the list is kept as the build's record of what it contains. The plug-ins
    // are not part of this build; their symbol lists stay data until they are.
    gRegisteredModules = kManagedModuleNames;
    return kManagedModuleNames;
}

const char* const* GetRegisteredManagedModules()
{
    return gRegisteredModules;
}
