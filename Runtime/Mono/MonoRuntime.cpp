#include "Runtime/Mono/MonoRuntime.h"

#include <cstdlib>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    std::vector<std::string>* gSearchPaths = nullptr;
    MonoDomain* gRootDomain = nullptr;
    bool gRunning = false;
    bool gStarted = false;
    const char* const kApplicationConfigFile = "Vireo.config";

    mono_bool PlatformAssemblyCallback(const char* imageName)
    {
        return IsPlatformAssembly(imageName) ? 1 : 0;
    }
}

bool InitializeManagedRuntime(const std::vector<std::string>& searchPaths, const std::string& configPath,
                              InternalCallRegistration registerInternalCalls)
{
    // The runtime starts once per process; after its clean-up it cannot start again.
    if (gStarted)
        return gRunning;
    gStarted = true;
    // Native-to-managed transitions are several times cheaper when threads are suspended by
    // signal; the runtime reads the mode once, at start.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    gSearchPaths = new std::vector<std::string>();
    for (size_t i = 0; i < searchPaths.size(); ++i)
        PrintConsole("Mono path[%d] = '%s'\n", int(i), searchPaths[i].c_str());
    PrintConsole("Mono config path = '%s'\n", configPath.c_str());

    // The class library is not shipped beside the game: the installed runtime keeps its own
    // library and configuration folders, and the game's folders come first on the search path.
    mono_set_dirs(nullptr, nullptr);
    std::string joined;
    for (const std::string& path : searchPaths)
    {
        if (!joined.empty())
            joined += ':';
        joined += path;
    }
    if (!joined.empty())
        mono_set_assemblies_path(joined.c_str());
    *gSearchPaths = searchPaths;

    mono_config_parse(nullptr);
    // Debug information gives managed stack traces their files and lines.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    gRootDomain = mono_jit_init_version("Vireo Root Domain", "v4.0.30319");
    if (gRootDomain == nullptr)
        return false;
    // The class library's configuration system (behind the XML serializer, among others)
    // refuses to start while the domain names no application configuration file. The file
    // need not exist: the installed runtime's machine configuration is read either way.
    if (!configPath.empty())
        mono_domain_set_config(gRootDomain, configPath.c_str(), AppendPathName(configPath, kApplicationConfigFile).c_str());

    mono_thread_set_main(mono_thread_current());
    gRunning = true;
    if (registerInternalCalls != nullptr)
        registerInternalCalls();
    return true;
}

void CleanupManagedRuntime()
{
    if (!gRunning)
        return;
    SetLogMessageRewriteCallback(nullptr);
    mono_runtime_set_shutting_down();
    // Stops the other managed threads and the thread pool, then shuts the root domain down.
    mono_jit_cleanup(gRootDomain);
    gRootDomain = nullptr;
    gRunning = false;
    delete gSearchPaths;
    gSearchPaths = nullptr;
}

bool IsManagedRuntimeRunning()
{
    return gRunning;
}

ScriptingDomain* GetScriptingRootDomain()
{
    return ToScripting(gRootDomain);
}

const std::vector<std::string>& GetManagedSearchPaths()
{
    static const std::vector<std::string> kNone;
    return gSearchPaths != nullptr ? *gSearchPaths : kNone;
}

bool IsPlatformAssembly(const char* path)
{
    std::string folder = path != nullptr ? path : "";
    for (char& c : folder)
    {
        if (c == '\\')
            c = '/';
    }
    folder = DeleteLastPathNameComponent(folder);
    bool platform = false;
    for (const std::string& searchPath : GetManagedSearchPaths())
        platform = platform || folder == searchPath;
    PrintConsole(platform ? "Platform assembly: %s (this message is harmless)\n"
                          : "Non platform assembly: %s (this message is harmless)\n",
                 path != nullptr ? path : "");
    return platform;
}

void InstallPlatformAssemblyCallback()
{
    mono_security_set_core_clr_platform_callback(&PlatformAssemblyCallback);
}
