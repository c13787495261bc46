#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class IScriptingMethodFactory;
class IScriptingTypeProvider;
class ScriptingClassTable;
class ScriptingMethodTable;
class MonoScript;

// What the scripting bridge needs to find managed code: the script assets, the core classes,
// the class and method tables and the maps between native class IDs and managed classes. The
// MonoManager adds the runtime itself; the one instance sits in manager-table slot 5. Main
// thread only.
class ScriptingManager : public GlobalGameManager
{
public:
    // Takes ownership of the factory; the provider outlives the manager (it is the manager).
    ScriptingManager(MemLabelId label, IScriptingTypeProvider& provider, IScriptingMethodFactory* factory);
    ~ScriptingManager() override;

    // Maps every registered native class to the managed class of the same name in
    // "VireoEngine" (when it is VireoEngine.Object or derives from it), else to its nearest
    // mapped native base; the reverse map holds only classes with a managed class of their own.
    virtual void RebuildClassIDToScriptingClass();

    // Null when the class (or every class up its native hierarchy) has no managed class.
    ScriptingClass* GetClassForClassID(int classID) const;
    // -1 when the managed class belongs to no native class.
    int GetClassIDForClass(ScriptingClass* klass) const;
    int GetClassIDTableSize() const { return int(m_ClassIDToClass.size()); }

    CoreScriptingClasses& GetCoreScriptingClasses() { return m_CoreScriptingClasses; }
    ScriptingMethodTable& GetMethodTable() { return *m_MethodTable; }
    ScriptingClassTable& GetClassTable() { return *m_ClassTable; }

    typedef std::set<PPtr<MonoScript> > ScriptSet;
    ScriptSet& GetScripts() { return m_Scripts; }

protected:
    // Empties both class-ID maps.
    void ClearClassIDMaps();

    ScriptSet m_Scripts;
    CoreScriptingClasses m_CoreScriptingClasses;

private:
    std::vector<ScriptingClass*> m_ClassIDToClass;
    // Sorted by the class's address.
    std::vector<std::pair<ScriptingClass*, int> > m_ClassToClassID;
    std::unique_ptr<IScriptingMethodFactory> m_MethodFactory;
    std::unique_ptr<ScriptingClassTable> m_ClassTable;
    std::unique_ptr<ScriptingMethodTable> m_MethodTable;
};

// The manager in slot 5, or null.
ScriptingManager* GetScriptingManagerPtr();
ScriptingManager& GetScriptingManager();

// A new object of the class (no constructor run); null for a null class.
ScriptingObject* CreateScriptingObjectOfClass(ScriptingClass* klass);
