#include "Runtime/Mono/MonoDisplayScripting.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

void RecreateDisplaysInScripts(void* const* screens, size_t count)
{
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr)
        return;
    // A player whose assemblies hold no display class has no script display list to rebuild.
    ScriptingMethod* method = FindEngineMethod("Display", "RecreateDisplays");
    if (method == nullptr)
        return;
    MonoArray* handles = mono_array_new(domain, mono_get_intptr_class(), uintptr_t(count));
    if (handles == nullptr)
        return;
    // Pointer-sized values, no references: plain element stores need no barrier.
    for (size_t i = 0; i < count; ++i)
        mono_array_set(handles, void*, i, screens[i]);
    void* arguments[] = {handles};
    CallMethodByNameChecked(method, arguments);
}
