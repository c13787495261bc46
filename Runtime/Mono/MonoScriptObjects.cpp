/*
 * Looks up script assets and creates, wraps and destroys engine objects on behalf of managed code.
 * Lookups walk a MonoScriptSet, and those by class name try a store of earlier results first. The
 * overloads without a set use the scripting manager's. To create a scriptable object, a managed
 * class is matched to its script and checked, and only then is a native object made and awakened.
 * Creating and destroying can run script code, so both keep instance IDs and test them before
 * using a pointer that may be dead.
 */
#include "Runtime/Mono/MonoScriptObjects.h"
#include <unordered_map>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Returns the first match in set order and erases entries that resolve to null on the way, so
    // even a lookup can shrink the set. Entries behind the match are not visited and may still be
    // dead.
    template<class Match>
    MonoScript* FindScript(MonoScriptSet& scripts, Match match)
    {
        for (MonoScriptSet::iterator it = scripts.begin(); it != scripts.end();)
        {
            MonoScript* script = it->Get();
            if (script == nullptr)
            {
                it = scripts.erase(it);
                continue;
            }
            if (match(*script))
                return script;
            ++it;
        }
        return nullptr;
    }

    MonoScriptSet* ManagerScripts()
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetScripts() : nullptr;
    }

    // Empty for a null class or without a runtime, so the error texts below can be put together in
    // either case.
    std::string ClassNameOf(ScriptingClass* klass)
    {
        const ScriptCacheRuntime* runtime = GetScriptCacheRuntime();
        return klass != nullptr && runtime != nullptr ? runtime->getClassName(klass) : std::string();
    }

    void DisableBehaviours(GameObject& go)
    {
        // The count and the component are read anew at each step, because disabling can run script
        // code that changes the component list.
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            Component* component = go.GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFrom(ClassID_Behaviour))
                static_cast<Behaviour*>(component)->SetEnabled(false);
        }
    }

    // Compares addresses and does not read through object, so it can be asked about a pointer that
    // may already be freed. The ID has to be taken while the object is still alive.
    bool StillAlive(int instanceID, const Object* object)
    {
        return Object::FindLoadedObject(instanceID) == object;
    }
}

namespace
{
    // The script last found for a class name, kept while its set keeps its size and still
    // holds it: scripts add and look up components by class name every frame, and the set
    // holds a script for every class of the game's assemblies. Main thread only, as the
    // scripts that ask.
    struct FoundByName
    {
        const MonoScriptSet* scripts;
        size_t size;
        PPtr<MonoScript> script;
    };
    std::unordered_map<std::string, FoundByName> gFoundByName;
}

MonoScript* FindScriptByClassName(MonoScriptSet& scripts, const std::string& className)
{
    const auto found = gFoundByName.find(className);
    // With 40 scripts at the time of the search, registering a 41st makes the next lookup walk the
    // set again. The name is compared once more below, so a script whose class name has changed is
    // not returned under its old one.
    if (found != gFoundByName.end() && found->second.scripts == &scripts && found->second.size == scripts.size() &&
        scripts.count(found->second.script) != 0)
    {
        MonoScript* script = found->second.script.Get();
        if (script != nullptr && script->GetScriptClassName() == className)
            return script;
    }
    MonoScript* script = FindScript(scripts, [&](MonoScript& s) { return s.GetScriptClassName() == className; });
    // The size is read after the search, which may have erased entries, so it fits the set as it
    // now stands. Misses are not stored: a name without a script costs a full walk each time.
    if (script != nullptr)
        gFoundByName[className] = {&scripts, scripts.size(), PPtr<MonoScript>(script)};
    return script;
}

MonoScript* FindScriptByFullName(MonoScriptSet& scripts, const std::string& className, const std::string& nameSpace,
                                 const std::string& assemblyName)
{
    // All three parts must be equal, so an empty nameSpace finds only scripts whose namespace is
    // empty; it does not mean any namespace.
    return FindScript(scripts, [&](MonoScript& s) {
        return s.GetScriptClassName() == className && s.GetNameSpace() == nameSpace && s.GetAssemblyName() == assemblyName;
    });
}

MonoScript* FindScriptForClass(MonoScriptSet& scripts, ScriptingClass* klass)
{
    // A script's GetClass can be null, so searching for null could return a script that has no
    // class.
    if (klass == nullptr)
        return nullptr;
    return FindScript(scripts, [&](MonoScript& s) { return s.GetClass() == klass; });
}

// A newly added script changes the set's size, which makes FindScriptByClassName distrust its
// stored results for this set.
void RegisterScript(MonoScriptSet& scripts, MonoScript* script)
{
    if (script != nullptr)
        scripts.insert(PPtr<MonoScript>(script));
}

MonoScript* FindScriptByClassName(const std::string& className)
{
    MonoScriptSet* scripts = ManagerScripts();
    return scripts != nullptr ? FindScriptByClassName(*scripts, className) : nullptr;
}

MonoScript* FindScriptByFullName(const std::string& className, const std::string& nameSpace, const std::string& assemblyName)
{
    MonoScriptSet* scripts = ManagerScripts();
    return scripts != nullptr ? FindScriptByFullName(*scripts, className, nameSpace, assemblyName) : nullptr;
}

MonoScript* FindScriptForClass(ScriptingClass* klass)
{
    MonoScriptSet* scripts = ManagerScripts();
    return scripts != nullptr ? FindScriptForClass(*scripts, klass) : nullptr;
}

void RegisterScript(MonoScript* script)
{
    if (MonoScriptSet* scripts = ManagerScripts())
        RegisterScript(*scripts, script);
}

ScriptingObject* InstanceIDToScriptingObject(int instanceID, bool threadedLoad)
{
    if (instanceID == 0)
        return nullptr;
    if (!threadedLoad)
        return ObjectToScriptingObject(InstanceIDToObject(instanceID));

    // The lock is held until the managed object has been obtained, so the map cannot change
    // between finding the object and using it. Both ways out must unlock.
    LockInstanceIDMap();
    if (Object* loaded = Object::FindLoadedObject(instanceID))
    {
        ScriptingObject* result = ObjectToScriptingObject(loaded);
        UnlockInstanceIDMap();
        return result;
    }
    // Released before the provider is asked, so that a load does not run with the map locked.
    UnlockInstanceIDMap();
    PersistentObjectProvider* provider = GetPersistentObjectProvider();
    return provider != nullptr ? ObjectToScriptingObject(provider->LoadObject(instanceID)) : nullptr;
}

// A delay of 0 or less disables the object at once, but its destruction still goes through
// DestroyObjectDelayed. With a delay of 2.5 the disabling step is skipped and the object stays
// enabled for now.
void DestroyObjectFromScript(int instanceID, float delay)
{
    Object* object = InstanceIDToObject(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0F)
    {
        // Disabling runs OnDisable, which may destroy the object or its children: every step
        // re-checks what it is about to touch.
        if (object->IsDerivedFrom(ClassID_Behaviour))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->IsDerivedFrom(ClassID_GameObject))
        {
            GameObject& go = *static_cast<GameObject*>(object);
            DisableBehaviours(go);
            // The children's IDs are gathered before any child is disabled, since OnDisable may
            // change the hierarchy or destroy a sibling. Each ID is looked up again in the loop
            // below, and one that no longer resolves is skipped.
            std::vector<int> children;
            if (StillAlive(instanceID, object))
            {
                if (Transform* transform = go.QueryComponentExact<Transform>())
                {
                    for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    {
                        Transform* child = transform->begin()[i].Resolve();
                        if (GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
                            children.push_back(childObject->GetInstanceID());
                    }
                }
            }
            for (int childID : children)
            {
                Object* child = Object::FindLoadedObject(childID);
                if (child != nullptr && child->IsDerivedFrom(ClassID_GameObject))
                    DisableBehaviours(*static_cast<GameObject*>(child));
            }
        }
        // If OnDisable has already destroyed the object, its pointer must not reach
        // DestroyObjectDelayed.
        if (!StillAlive(instanceID, object))
            return;
    }
    if (GetDelayedCallManagerPtr() != nullptr)
        DestroyObjectDelayed(object, delay);
}

void DestroyImmediateFromScript(Object* object)
{
    DestroyObjectHighLevel(object, false);
}

// Goes straight to DestroyLocked, without the disabling pass of DestroyObjectFromScript. Null is
// ignored.
void UnloadObjectFromScript(Object* object)
{
    if (object != nullptr)
        Object::DestroyLocked(object);
}

// Gives back a script only if it is of the ScriptableObject type and has a class; each refusal
// logs an error and returns null. A null klass finds no script and so ends in the first error with
// an empty name.
MonoScript* CheckScriptableObjectClass(MonoScriptSet& scripts, ScriptingClass* klass)
{
    MonoScript* script = FindScriptForClass(scripts, klass);
    const std::string name = ClassNameOf(klass);
    if (script == nullptr)
    {
        ErrorString(FormatString("Instance of %s couldn't be created because there is no script with that name.", name.c_str()));
        return nullptr;
    }
    if (script->GetScriptType() == kScriptTypeScriptableObjectDerived)
    {
        if (script->GetClass() != nullptr)
            return script;
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!", name.c_str()));
        return nullptr;
    }
    ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name.c_str()));
    return nullptr;
}

MonoScript* CheckScriptableObjectClass(ScriptingClass* klass)
{
    MonoScriptSet* scripts = ManagerScripts();
    if (scripts == nullptr)
    {
        // An empty set sends the call through the usual path, so a missing manager is reported
        // with the same error as a missing script.
        MonoScriptSet none;
        return CheckScriptableObjectClass(none, klass);
    }
    return CheckScriptableObjectClass(*scripts, klass);
}

// The native side is a MonoBehaviour for scriptable objects too. With existing null the call is
// for a new instance; otherwise the script is set with the managed object the caller already has.
ScriptingObject* CreateScriptableObjectForScript(MonoScript& script, ScriptingObject* existing)
{
    Object* object = Object::CreateObjectOfClass(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(object);
    // Taken before AwakeAfterLoad, after which behaviour may be gone and could no longer be asked
    // for its ID.
    const int instanceID = behaviour.GetInstanceID();
    behaviour.SetScript(PPtr<MonoScript>(&script), existing);
    behaviour.Reset();
    behaviour.ResetAfterCreate();
    behaviour.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Awake or OnEnable may have destroyed it.
    return StillAlive(instanceID, &behaviour) ? behaviour.GetInstance() : nullptr;
}

// A type that gives no class returns null without a message; a class that is unsuitable gets its
// error from CheckScriptableObjectClass.
ScriptingObject* CreateScriptableObjectFromType(ScriptingObject* type)
{
    ScriptingClass* klass = ScriptingTypeToClass(type);
    if (klass == nullptr)
        return nullptr;
    MonoScript* script = CheckScriptableObjectClass(klass);
    return script != nullptr ? CreateScriptableObjectForScript(*script, nullptr) : nullptr;
}

void CreateScriptableObjectForManagedObject(ScriptingObject* object)
{
    // A non-zero ID means the managed object already belongs to a native one, so it must not be
    // given a second.
    if (object == nullptr || GetInstanceIDFromScriptingObject(object) != 0)
        return;
    ScriptingClass* klass = ScriptingObjectGetClass(object);
    const char* nameSpace = klass != nullptr ? ScriptingClassGetNamespace(klass) : nullptr;
    const std::string ns = nameSpace != nullptr ? nameSpace : "";
    const std::string name = ClassNameOf(klass);
    // For class Stats in namespace Game the text starts "Game.Stats must be"; with an empty
    // namespace the dot is left out too. The object is still given its native side afterwards if
    // its class passes the check.
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                               ns.c_str(), ns.empty() ? "" : ".", name.c_str(), name.c_str()));
    if (MonoScript* script = CheckScriptableObjectClass(klass))
        CreateScriptableObjectForScript(*script, object);
}
