/*
 * Hands the player a table of functions that start and stop the managed runtime, call a static
 * managed method by its name and collect garbage. The bridge and the coroutine runtime go in only
 * once the runtime has started, so a failed start installs neither. Stopping takes the bridge out
 * first, while the runtime it calls into still exists.
 */
#include "Runtime/Mono/MonoPlayerHooks.h"

#include <string>
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/CoroutineRuntime_Mono.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
    bool StartManagedRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder)
    {
        if (!InitializeManagedRuntime(assemblyFolders, configFolder))
            return false;
        InstallMonoScriptBridge();
        InstallMonoCoroutineRuntime();
        return true;
    }

    void StopManagedRuntime()
    {
        UninstallMonoScriptBridge();
        CleanupManagedRuntime();
    }

    // "Namespace.Class::Method"; a method the engine assembly lacks was reported when the core
    // classes were filled and is skipped here.
    void InvokeStaticMethod(const char* qualifiedName, const int* intArguments, int count)
    {
        const std::string name(qualifiedName != nullptr ? qualifiedName : "");
        const size_t separator = name.find("::");
        // The search runs backwards from the separator: in "A.B.C::Run" the separator is at 5 and
        // the dot at 3, giving namespace "A.B", class "C" and method "Run". "C::Run" has no dot
        // and returns without a call.
        const size_t lastDot = name.rfind('.', separator);
        if (separator == std::string::npos || lastDot == std::string::npos)
            return;
        const std::string nameSpace = name.substr(0, lastDot);
        const std::string className = name.substr(lastDot + 1, separator - lastDot - 1);
        ScriptingInvocation invocation(nameSpace.c_str(), className.c_str(), name.substr(separator + 2).c_str());
        if (invocation.method == nullptr)
            return;
        for (int i = 0; i < count; ++i)
            invocation.arguments.AddInt(intArguments[i]);
        invocation.Call();
    }

    void CollectGarbage()
    {
        mono_gc_collect(mono_gc_max_generation());
    }

    const PlayerScriptingHooks kHooks = {&StartManagedRuntime, &StopManagedRuntime, &InvokeStaticMethod, &CollectGarbage};
}

void InstallMonoPlayerHooks()
{
    SetPlayerScriptingHooks(&kHooks);
}
