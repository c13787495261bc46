#pragma once

#include <string>
#include <vector>
#include "Runtime/Scripting/ScriptingTypes.h"

// The embedded managed runtime: one per process, started once and never again after clean-up.

// Starts the runtime with the root domain "Vireo Root Domain" (runtime version v4.0.30319),
// the given folders as its assembly search path, and runs registerInternalCalls (the script
// API's table, which lies above the runtime) before any assembly loads. The class library and the runtime's configuration
// stay those of the installed runtime; configPath is the domain's application folder, whose
// "Vireo.config" is the application configuration file (none is shipped: the installed
// machine configuration holds all the class library reads). False when the domain cannot be
// created.
using InternalCallRegistration = void (*)();
bool InitializeManagedRuntime(const std::vector<std::string>& searchPaths, const std::string& configPath,
                              InternalCallRegistration registerInternalCalls);
void CleanupManagedRuntime();

bool IsManagedRuntimeRunning();
ScriptingDomain* GetScriptingRootDomain();
// The search paths InitializeManagedRuntime was given.
const std::vector<std::string>& GetManagedSearchPaths();

// Whether the assembly at the path lies directly in one of the search paths (the runtime's
// platform-assembly question); prints its answer.
bool IsPlatformAssembly(const char* path);
// Makes IsPlatformAssembly the runtime's platform-assembly callback.
void InstallPlatformAssemblyCallback();
