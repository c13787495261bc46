/*
 * Finds managed methods by class and name, first in a cache, then through the factory, then in the
 * parent class, and keeps the resulting records until Clear releases them together. A second cache
 * serves lookups by runtime method. Both caches are read and filled under one lock, while
 * GetMethods uses neither cache nor lock and lists what the classes declare. Clear also raises a
 * generation number shared by all tables, by which holders of old records can tell that these are
 * stale.
 */
#include "Runtime/Scripting/ScriptingMethodTable.h"

#include <atomic>
#include <set>
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
    std::atomic<unsigned> gGeneration(0);

    bool PassesFilter(ScriptingMethod* method, int searchFlags)
    {
        return ScriptingMethodPassesSearchFilter(searchFlags, method->isInstance != 0,
                                                 ScriptingMethodGetParameterCount(method));
    }
}

ScriptingMethod* ScriptingMethodTable::GetMethod(ScriptingClass* klass, const char* name, int searchFlags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;

    AutoLock lock(m_Mutex);
    std::map<ScriptingClass*, MethodsByName>::iterator cachedClass = m_ByClass.find(klass);
    if (cachedClass != m_ByClass.end())
    {
        MethodsByName::iterator cachedName = cachedClass->second.find(name);
        if (cachedName != cachedClass->second.end())
        {
            // One name can have several records, since lookups with different flags can find
            // different overloads. If a class declares an instance Reset() and a static
            // Reset(int), a lookup with flag 1 remembers the first; one with flag 2 rejects that
            // record, goes on to the factory and adds the second.
            for (ScriptingMethod* method : cachedName->second)
            {
                // A base's method remembered under this class is no answer to a lookup in
                // this class only.
                if (method != nullptr && (searchFlags & kScriptingMethodThisClassOnly) != 0 &&
                    ScriptingMethodGetDeclaringClass(method) != klass)
                    continue;
                if (method == nullptr || PassesFilter(method, searchFlags))
                    return method;
            }
        }
    }

    // The factory looks at the class itself only, so the climb through the bases happens here, one
    // recursive call per level. Each level remembers the answer under its own class: a method
    // declared by A and looked up through C, which derives from B and B from A, ends up listed
    // under all three.
    ScriptingMethod* result = m_Factory.ProduceByName(klass, name, searchFlags);
    if (result == nullptr && (searchFlags & kScriptingMethodThisClassOnly) == 0)
    {
        ScriptingClass* parent = ScriptingClassGetParent(klass);
        if (parent != nullptr)
            result = GetMethod(m_ClassTable.GetClass(parent), name, searchFlags);
    }
    m_ByClass[klass][name].push_back(result);
    return result;
}

ScriptingMethod* ScriptingMethodTable::GetMethodFromRuntimeMethod(ScriptingRuntimeMethod* method)
{
    if (method == nullptr)
        return nullptr;
    AutoLock lock(m_Mutex);
    std::map<ScriptingRuntimeMethod*, ScriptingMethod*>::iterator found = m_ByRuntimeMethod.find(method);
    if (found != m_ByRuntimeMethod.end())
        return found->second;
    ScriptingMethod* record = m_Factory.ProduceFromRuntimeMethod(method);
    // A null from the factory is remembered as well, so the factory is not asked again for that
    // method until Clear.
    m_ByRuntimeMethod.insert(std::make_pair(method, record));
    return record;
}

// Nothing is removed from the list as a duplicate: an override and the base method it replaces
// both appear, the derived one first. A null class appends nothing.
void ScriptingMethodTable::GetMethods(ScriptingClass* klass, std::vector<ScriptingMethod*>& out, int searchFlags)
{
    for (ScriptingClass* c = klass; c != nullptr; c = ScriptingClassGetParent(c))
    {
        std::vector<ScriptingMethod*> own;
        ScriptingClassGetMethods(c, own);
        for (ScriptingMethod* method : own)
        {
            if (method != nullptr && PassesFilter(method, searchFlags))
                out.push_back(method);
        }
        // Tested after the first pass, so the class's own methods are listed whatever the flags
        // say about the bases.
        if ((searchFlags & kScriptingMethodThisClassOnly) != 0)
            break;
    }
}

unsigned ScriptingMethodTable::GetGeneration()
{
    return gGeneration.load(std::memory_order_acquire);
}

void ScriptingMethodTable::Clear()
{
    // A record produced by name can sit under several classes (a base's method found through
    // a derived class); each is released once.
    AutoLock lock(m_Mutex);
    // Raised before any record is released, so the old number does not outlast the records it
    // stood for. It also rises when the table is empty, and when a table is destroyed.
    gGeneration.fetch_add(1, std::memory_order_acq_rel);
    // Collecting from both maps into one set also covers a record that sits in each of them.
    // Remembered misses put a null into the set, which Release ignores.
    std::set<ScriptingMethod*> records;
    for (std::map<ScriptingClass*, MethodsByName>::value_type& byClass : m_ByClass)
        for (MethodsByName::value_type& byName : byClass.second)
            records.insert(byName.second.begin(), byName.second.end());
    for (std::map<ScriptingRuntimeMethod*, ScriptingMethod*>::value_type& byPointer : m_ByRuntimeMethod)
        records.insert(byPointer.second);
    for (ScriptingMethod* record : records)
        m_Factory.Release(record);
    m_ByClass.clear();
    m_ByRuntimeMethod.clear();
}

ScriptingMethod* FindScriptingMethod(ScriptingMethodTable& table, const char* nameSpace, const char* className,
                                     const char* methodName, int searchFlags)
{
    ScriptingClass* klass = table.GetClassTable().FindClass(nameSpace, className);
    if (klass == nullptr)
        return nullptr;
    return table.GetMethod(klass, methodName, searchFlags);
}

ScriptingMethod* FindScriptingMethod(const char* nameSpace, const char* className, const char* methodName,
                                     int searchFlags)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    return FindScriptingMethod(manager->GetMethodTable(), nameSpace, className, methodName, searchFlags);
}
