#pragma once

#include <map>
#include <string>
#include <vector>
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Threads/Mutex.h"

class IScriptingMethodFactory;
class ScriptingClassTable;

// Remembers every (class, method name) answer, found in the class or one of its bases, and
// the one record kept per runtime method. A lookup that found nothing is remembered as null
// and answers null for any flags until Clear. Owns its records. Locked (recursively, for the
// lookups through the bases): the loading thread builds script caches while the main thread
// runs frames.
class ScriptingMethodTable
{
public:
    ScriptingMethodTable(IScriptingMethodFactory& factory, ScriptingClassTable& classTable)
        : m_Factory(factory), m_ClassTable(classTable) {}
    ~ScriptingMethodTable() { Clear(); }

    ScriptingMethod* GetMethod(ScriptingClass* klass, const char* name, int searchFlags = kScriptingMethodAny);
    ScriptingMethod* GetMethodFromRuntimeMethod(ScriptingRuntimeMethod* method);
    // Appends the class's own methods in declaration order, then (unless searchFlags has
    // kScriptingMethodThisClassOnly) those of its parent, grandparent and so on.
    void GetMethods(ScriptingClass* klass, std::vector<ScriptingMethod*>& out, int searchFlags = kScriptingMethodAny);
    // Releases every record; handles obtained before are invalid afterwards.
    void Clear();
    // Changes at every Clear of any table, so what was worked out from the records handed out
    // before can tell it is stale.
    static unsigned GetGeneration();

    ScriptingClassTable& GetClassTable() const { return m_ClassTable; }
    IScriptingMethodFactory& GetFactory() const { return m_Factory; }

private:
    ScriptingMethodTable(const ScriptingMethodTable&) = delete;
    ScriptingMethodTable& operator=(const ScriptingMethodTable&) = delete;

    typedef std::map<std::string, std::vector<ScriptingMethod*> > MethodsByName;
    std::map<ScriptingClass*, MethodsByName> m_ByClass;
    std::map<ScriptingRuntimeMethod*, ScriptingMethod*> m_ByRuntimeMethod;
    IScriptingMethodFactory& m_Factory;
    ScriptingClassTable& m_ClassTable;
    Mutex m_Mutex;
};

// The class through the table's class table, then the method; null when no class has that
// name. The second form uses the scripting manager's tables (null without a manager).
ScriptingMethod* FindScriptingMethod(ScriptingMethodTable& table, const char* nameSpace, const char* className,
                                     const char* methodName, int searchFlags);
ScriptingMethod* FindScriptingMethod(const char* nameSpace, const char* className, const char* methodName,
                                     int searchFlags);
