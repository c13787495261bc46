/*
 * Answers what scripts ask about game objects: which components they have, who receives a message,
 * and which tag they carry. Type searches reduce the managed type to a SearchType and test
 * components with Matches; the array form gathers everything first and then allocates an array of
 * the exact size. Messages to ancestors and descendants are repeated calls of
 * SendMessageToGameObject. Since a receiver runs script code that can destroy objects, the message
 * functions keep instance IDs across those calls and look the objects up again.
 */
#include "Runtime/Mono/MonoObjectQueries.h"

#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    struct SearchType
    {
        // Null when the managed type resolved to no class; the searches then find nothing.
        ScriptingClass* klass = nullptr;
        // -1 for a script type.
        int classID = -1;
    };

    SearchType ResolveSearchType(ScriptingObject* type)
    {
        SearchType search;
        search.klass = ScriptingTypeToClass(type);
        // The class ID stays -1 unless the manager maps this very class, so a script's subclass of
        // an engine class is searched for as a script type.
        if (search.klass != nullptr)
            if (ScriptingManager* manager = GetScriptingManagerPtr())
                search.classID = manager->GetClassIDForClass(search.klass);
        return search;
    }

    bool Matches(Component& component, const SearchType& search)
    {
        // An engine type is judged by native class ID alone. Searching for Component accepts a
        // Transform, whose ID derives from it, while searching for Transform demands that exact
        // ID.
        if (search.classID != -1)
        {
            const int classID = component.GetClassID();
            if (search.classID == ClassID_Transform || search.classID == ClassID_Animation || search.classID == ClassID_Camera)
                return classID == search.classID;
            return IsDerivedFromClassID(classID, search.classID);
        }
        // This check also makes the cast below valid.
        if (component.GetClassID() != ClassID_MonoBehaviour)
            return false;
        ScriptingClass* klass = static_cast<MonoBehaviour&>(component).GetClass();
        // A script matches its own class and its base classes: a search for B finds a component of
        // class D derived from B. A behaviour without a class matches nothing.
        return klass != nullptr && (klass == search.klass || ScriptingObjectIsSubclassOf(klass, search.klass));
    }

    // Appends in depth-first order: the object's own matches by component index, then each child's
    // whole subtree in child order.
    void Gather(GameObject& go, const SearchType& search, bool recursive, bool includeInactive, std::vector<MonoObject*>& out)
    {
        if (includeInactive || go.IsActive())
        {
            for (int i = 0; i < go.GetComponentCount(); ++i)
            {
                Component* component = go.GetComponentPtrAtIndex(i);
                if (component == nullptr || !Matches(*component, search))
                    continue;
                // A match without a managed object is left out, so the array never holds a null
                // for it.
                if (ScriptingObject* managed = ObjectToScriptingObject(component))
                    out.push_back(ToMono(managed));
            }
        }
        if (!recursive)
            return;
        Transform* transform = go.QueryComponentExact<Transform>();
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                Gather(*child, search, recursive, includeInactive, out);
    }

    // Null once the object is gone. Instance IDs cover every kind of Object, so the type is
    // checked before the cast.
    GameObject* FindGameObject(int instanceID)
    {
        Object* object = Object::FindLoadedObject(instanceID);
        return object != nullptr && object->IsDerivedFrom(ClassID_GameObject) ? static_cast<GameObject*>(object) : nullptr;
    }

    // Elements are stored through mono_array_setref, which tells the collector about each
    // reference. No objects give a zero-length array, not null.
    ScriptingArray* NewObjectArray(ScriptingClass* elementClass, const std::vector<MonoObject*>& objects)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), ToMono(elementClass), objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            mono_array_setref(array, i, objects[i]);
        return ToScripting(array);
    }
}

// The first match in component order wins, and the search ends there.
ScriptingObject* GetComponentByScriptingType(GameObject& go, ScriptingObject* type)
{
    const SearchType search = ResolveSearchType(type);
    if (search.klass == nullptr)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component != nullptr && Matches(*component, search))
            return ObjectToScriptingObject(component);
    }
    return nullptr;
}

ScriptingArray* GetComponentsByScriptingType(GameObject& go, ScriptingObject* type, bool typedResult, bool recursive,
                                             bool includeInactive)
{
    const SearchType search = ResolveSearchType(type);
    std::vector<MonoObject*> found;
    // An unresolved type skips the search, and the script receives an empty array.
    if (search.klass != nullptr)
        Gather(go, search, recursive, includeInactive, found);
    // A type without a class has no element class of its own: Component serves.
    ScriptingClass* elementClass = typedResult && search.klass != nullptr
        ? search.klass : GetScriptingManager().GetCoreScriptingClasses().component;
    return NewObjectArray(elementClass, found);
}

ScriptingObject* GetComponentByName(GameObject& go, const char* name)
{
    const int classID = Object::StringToClassID(name);
    // Once the name is an engine component class, the answer is final: if the object has no such
    // component, scripts of the same name are not tried. An engine class that is not a component
    // falls through to the script lookup.
    if (classID != -1 && IsDerivedFromClassID(classID, ClassID_Component))
        return ObjectToScriptingObject(go.FindComponentDerivedFrom(classID));

    MonoScript* script = GetScriptingBackend().FindScriptForClassName(name);
    ScriptingClass* klass = script != nullptr ? GetScriptingBackend().GetScriptClass(script) : nullptr;
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(ClassID_MonoBehaviour))
            continue;
        // Compares the class of the live managed object, so a behaviour that has none is passed
        // over.
        ScriptingObject* managed = component->GetManagedObject();
        if (managed != nullptr && ScriptingObjectIsSubclassOf(ScriptingObjectGetClass(managed), klass))
            return managed;
    }
    return nullptr;
}

bool SendMessageToGameObject(GameObject& go, const char* methodName, ScriptingObject* value)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || !go.IsActive())
        return false;
    // Read before any script runs, because go itself may be gone after an invoke.
    const int goID = go.GetInstanceID();
    bool received = false;
    // A receiver may add or remove components: the count is read at every step.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr || component->GetClassID() != ClassID_MonoBehaviour)
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*component);
        ScriptingObject* instance = behaviour.GetInstance();
        ScriptingClass* klass = behaviour.GetClass();
        if (instance == nullptr || klass == nullptr)
            continue;
        ScriptingMethod* method = manager->GetMethodTable().GetMethod(klass, methodName);
        if (method == nullptr)
            continue;
        // Counts as received as soon as a method is found, whatever the invoke then does.
        received = true;
        InvokeMethodOrCoroutineChecked(behaviour, behaviour.GetActiveCoroutines(), instance, method, value);
        // If the ID no longer leads to this same object, go must not be touched again, not even
        // for the loop's count.
        if (Object::FindLoadedObject(goID) != &go)
            return true;
    }
    return received;
}

// The walk starts at go itself and passes through inactive objects, which receive nothing but do
// not end it.
bool SendMessageUpwards(GameObject& go, const char* methodName, ScriptingObject* value)
{
    // Each step re-resolves by instance ID: a receiver may destroy what lies above it.
    bool received = false;
    int currentID = go.GetInstanceID();
    while (GameObject* current = FindGameObject(currentID))
    {
        received |= SendMessageToGameObject(*current, methodName, value);
        // The parent is read after delivery, so a move made by a receiver counts: if A sits under
        // B and its script moves it under C, the walk goes on at C.
        current = FindGameObject(currentID);
        Transform* transform = current != nullptr ? current->QueryComponentExact<Transform>() : nullptr;
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* next = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        if (next == nullptr)
            break;
        currentID = next->GetInstanceID();
    }
    return received;
}

bool BroadcastMessageToHierarchy(GameObject& go, const char* methodName, ScriptingObject* value)
{
    const int goID = go.GetInstanceID();
    bool received = SendMessageToGameObject(go, methodName, value);
    // The call above may have destroyed go, so from here on it is reached only through its ID.
    GameObject* self = FindGameObject(goID);
    Transform* transform = self != nullptr ? self->QueryComponentExact<Transform>() : nullptr;
    if (transform == nullptr)
        return received;
    // Children by instance ID, read up front: a receiver may reparent or destroy them.
    std::vector<int> children;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            children.push_back(child->GetInstanceID());
    // A destroyed child no longer resolves and is skipped, and one that was moved elsewhere still
    // gets the message. Children added while this loop runs are not visited, whereas those added
    // by go's own receivers were in time for the list.
    for (int childID : children)
        if (GameObject* child = FindGameObject(childID))
            received |= BroadcastMessageToHierarchy(*child, methodName, value);
    return received;
}

int TagFromScriptingString(ScriptingString* name)
{
    const std::string text = ScriptingStringToStdString(name);
    const int tag = TagFromName(text);
    if (tag == -1)
        RaiseVireoException("Tag: %s is not defined!", text.c_str());
    return tag;
}

ScriptingString* GetGameObjectTagForScripting(GameObject& go)
{
    const std::string& name = TagName(go.GetTag());
    // An empty name stands for a tag number that has no name.
    if (name.empty())
    {
        RaiseVireoException("GameObject has undefined tag!");
        return nullptr;
    }
    return CreateScriptingString(name);
}

void SetGameObjectTagFromScripting(GameObject& go, ScriptingString* name)
{
    // With -1 the exception has already been raised, so the old tag is simply kept.
    const int tag = TagFromScriptingString(name);
    if (tag != -1)
        go.SetTag(tag);
}
