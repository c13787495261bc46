/*
 * Ties native class IDs to managed classes and owns the tables through which managed classes and
 * methods are found. The constructor builds the class table before the method table, which works
 * through it and the factory, and then enters the manager in the slot that GetScriptingManagerPtr
 * reads back. RebuildClassIDToScriptingClass fills two maps in one pass over the registered native
 * classes. The lookups in both directions answer from those maps alone, so they give null and -1
 * until the rebuild has run.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/IScriptingTypeProvider.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"

namespace
{
    // Compares the address and ignores the class ID, so a search key can carry any ID;
    // GetClassIDForClass passes 0.
    bool ByClassAddress(const std::pair<ScriptingClass*, int>& a, const std::pair<ScriptingClass*, int>& b)
    {
        return a.first < b.first;
    }
}

ScriptingManager::ScriptingManager(MemLabelId label, IScriptingTypeProvider& provider, IScriptingMethodFactory* factory)
    : GlobalGameManager(label)
    , m_MethodFactory(factory)
    , m_ClassTable(new ScriptingClassTable(provider))
    , m_MethodTable(new ScriptingMethodTable(*factory, *m_ClassTable))
{
    ClearCoreScriptingClasses(m_CoreScriptingClasses);
    SetManagerInTable(ManagerContext::kMonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // The records go back to the factory before it is destroyed.
    m_MethodTable.reset();
    // The method table holds a reference to the class table, so the class table may go only after
    // it.
    m_ClassTable.reset();
    m_MethodFactory.reset();
}

// With both maps empty, GetClassForClassID fails its range test for every ID and answers null, and
// GetClassIDForClass answers -1.
void ScriptingManager::ClearClassIDMaps()
{
    m_ClassIDToClass.clear();
    m_ClassToClassID.clear();
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> classIDs;
    Object::CollectDerivedClassIDs(ClassID_Object, classIDs, false);
    // The last collected ID has to be the highest, because it sets the size of a table that is
    // indexed by ID below. IDs 1, 4 and 8 give nine slots, and the unused ones stay null.
    const int size = classIDs.empty() ? 1 : classIDs.back() + 1;
    m_ClassIDToClass.assign(size_t(size), nullptr);
    m_ClassToClassID.clear();

    ScriptingClass* engineObject = m_ClassTable->FindClass("VireoEngine", "Object");
    auto managedClassOf = [&](int classID) -> ScriptingClass*
    {
        const std::string& name = Object::ClassIDToString(classID);
        // Without VireoEngine.Object no class can be shown to derive from it, so the forward map
        // then holds nulls and the reverse map stays empty.
        if (name.empty() || engineObject == nullptr)
            return nullptr;
        ScriptingClass* klass = m_ClassTable->FindClass("VireoEngine", name.c_str());
        // The name alone is not enough: a managed class that merely shares a native class's name
        // is refused unless it is engineObject or derives from it.
        return klass != nullptr && ScriptingObjectIsSubclassOf(klass, engineObject) ? klass : nullptr;
    };

    for (int classID : classIDs)
    {
        ScriptingClass* own = managedClassOf(classID);
        ScriptingClass* mapped = own;
        // Climbs one native base at a time and tries ClassID_Object last. For a class A below B
        // below Object, where only Object has a managed class, it tries B, then Object, and maps A
        // to the managed Object.
        for (int base = classID; mapped == nullptr && base != ClassID_Object;)
        {
            base = Object::GetSuperClassID(base);
            mapped = managedClassOf(base);
        }
        m_ClassIDToClass[size_t(classID)] = mapped;
        // A class that borrows a base's managed class stays out of the reverse map; otherwise the
        // borrowed class would lead back to the derived ID instead of the base's own.
        if (own == nullptr)
            continue;
        std::pair<ScriptingClass*, int> entry(own, classID);
        // Inserting at the lower bound keeps the vector sorted, which the binary search in
        // GetClassIDForClass relies on. If two IDs yield the same managed class, the later one
        // replaces the earlier, so a class has one entry.
        std::vector<std::pair<ScriptingClass*, int> >::iterator at =
            std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), entry, ByClassAddress);
        if (at != m_ClassToClassID.end() && at->first == own)
            at->second = classID;
        else
            m_ClassToClassID.insert(at, entry);
    }
}

ScriptingClass* ScriptingManager::GetClassForClassID(int classID) const
{
    if (classID < 0 || size_t(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[size_t(classID)];
}

int ScriptingManager::GetClassIDForClass(ScriptingClass* klass) const
{
    std::pair<ScriptingClass*, int> key(klass, 0);
    std::vector<std::pair<ScriptingClass*, int> >::const_iterator at =
        std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), key, ByClassAddress);
    // The lower bound may be the entry of the next higher address, so the class has to be compared
    // before its ID is used.
    return at != m_ClassToClassID.end() && at->first == klass ? at->second : -1;
}

ScriptingManager* GetScriptingManagerPtr()
{
    // The cast is unchecked: whatever is registered in this slot must be a ScriptingManager.
    return static_cast<ScriptingManager*>(GetManagerPtrFromTable(ManagerContext::kMonoManager));
}

// For callers that know a manager is registered; others take the pointer form and test it for
// null.
ScriptingManager& GetScriptingManager()
{
    return *GetScriptingManagerPtr();
}

ScriptingObject* CreateScriptingObjectOfClass(ScriptingClass* klass)
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}
