/*
 * Answers class lookups by name or by runtime pointer from two maps, and asks the type provider
 * only on a miss. One mutex guards both maps and stays held across the provider call, so two
 * threads that miss on the same key cause one wrap, not two.
 */
#include "Runtime/Scripting/ScriptingClassTable.h"

#include "Runtime/Scripting/IScriptingTypeProvider.h"

ScriptingClass* ScriptingClassTable::FindClass(const char* nameSpace, const char* name)
{
    // Null strings become empty ones, so null and "" share one entry.
    std::pair<std::string, std::string> key(nameSpace != nullptr ? nameSpace : "", name != nullptr ? name : "");
    AutoLock lock(m_Mutex);
    std::map<std::pair<std::string, std::string>, ScriptingClass*>::iterator found = m_ByName.find(key);
    if (found != m_ByName.end())
        return found->second;

    ScriptingClass* runtimeClass = m_Provider.FindClass(key.first.c_str(), key.second.c_str());
    ScriptingClass* klass = runtimeClass != nullptr ? m_Provider.WrapClass(runtimeClass) : nullptr;
    m_ByName.insert(std::make_pair(key, klass));
    return klass;
}

ScriptingClass* ScriptingClassTable::GetClass(ScriptingClass* runtimeClass)
{
    if (runtimeClass == nullptr)
        return nullptr;
    AutoLock lock(m_Mutex);
    std::map<ScriptingClass*, ScriptingClass*>::iterator found = m_ByPointer.find(runtimeClass);
    if (found != m_ByPointer.end())
        return found->second;
    ScriptingClass* klass = m_Provider.WrapClass(runtimeClass);
    m_ByPointer.insert(std::make_pair(runtimeClass, klass));
    return klass;
}

void ScriptingClassTable::Clear()
{
    AutoLock lock(m_Mutex);
    // Drops only the remembered pointers; the handles themselves aren't freed here.
    m_ByName.clear();
    m_ByPointer.clear();
}
