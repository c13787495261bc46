#pragma once

// What the build tells the managed runtime before it starts: the script modules of the game,
// the engine API and the class libraries, and the native entry points of the two advertising
// plug-ins that scripts bind to by symbol name. Main thread, once, before the runtime starts.

// The 13 modules, in the byte order of their assemblies' file names.
const int kManagedModuleCount = 13;
extern const char* const kManagedModuleNames[kManagedModuleCount];

// Symbol names of the plug-in entry points, as the scripts' native-call declarations use
// them: a leading underscore, the plug-in's prefix and the operation.
const int kBannerAdsSymbolCount = 8;
extern const char* const kBannerAdsSymbols[kBannerAdsSymbolCount];
const int kMoreAppsSymbolCount = 11;
extern const char* const kMoreAppsSymbols[kMoreAppsSymbolCount];

// Clears the gyroscope switch of the motion sensors (nothing sets it again), switches the scripting bridge's direct calls off and records the
// module list. Answers a pointer into the module list (for the start-up diagnostic line).
const void* registerManagedModules();
// The modules registerManagedModules recorded, in order; null before it ran.
const char* const* GetRegisteredManagedModules();
