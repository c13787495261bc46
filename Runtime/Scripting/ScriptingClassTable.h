#pragma once

#include <map>
#include <string>
#include <utility>
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"

class IScriptingTypeProvider;

// Remembers every (namespace, class name) answer of the type provider, including the answer
// that no class has that name, so a name is searched once per load of the script assemblies.
// Locked: the loading thread builds script caches while the main thread runs frames.
class ScriptingClassTable
{
public:
    explicit ScriptingClassTable(IScriptingTypeProvider& provider) : m_Provider(provider) {}

    // Null when no class has that name.
    ScriptingClass* FindClass(const char* nameSpace, const char* name);
    // The handle for a runtime class, remembered on first use.
    ScriptingClass* GetClass(ScriptingClass* runtimeClass);
    void Clear();

    IScriptingTypeProvider& GetProvider() const { return m_Provider; }

private:
    ScriptingClassTable(const ScriptingClassTable&) = delete;
    ScriptingClassTable& operator=(const ScriptingClassTable&) = delete;

    std::map<std::pair<std::string, std::string>, ScriptingClass*> m_ByName;
    std::map<ScriptingClass*, ScriptingClass*> m_ByPointer;
    IScriptingTypeProvider& m_Provider;
    Mutex m_Mutex;
};
