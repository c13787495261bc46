/*
 * Creates game objects, adds and removes their components under the class and script rules, and
 * destroys objects, hierarchies and components. Each way of adding a component ends in
 * AddComponent, which first adds what the class requires, by recursion, and then hands over to
 * ProduceAndAttachComponent. High-level destruction starts at DestroyObjectHighLevel, which queues
 * the request while a deferral is open and otherwise picks the path for the object's class.
 * Callbacks can destroy objects in the middle of an operation, so several steps keep an instance
 * ID and look the object up again. The rest sends a message to all active game objects, searches
 * by tag and describes objects for messages.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <set>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

namespace
{
    // The backend while script components are available, else null: no script can be found,
    // so script components cannot be added and no script requires anything.
    ScriptingBackend* ComponentScripting()
    {
        ScriptingBackend& backend = GetScriptingBackend();
        return backend.HasScriptComponents() ? &backend : nullptr;
    }

    const char kEnginePrefix[] = "VireoEngine.";
    // The terminating zero is taken off: sizeof gives 13 for the 12 characters of the prefix.
    const size_t kEnginePrefixLength = sizeof(kEnginePrefix) - 1;
    const char kDestroyingMultipleTimes[] = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    const char kCannotDestroyWhileActivating[] = "Cannot destroy GameObject while it is being activated or deactivated.";

    // Reports through the log sink with an empty file name, as every refusal here does.
    void Report(const std::string& message, int line, int mode, int instanceID)
    {
        // The line is whatever literal the caller passes, not __LINE__, so moving code around does
        // not change the reported number.
        ReportMessage(message.c_str(), 0, "", line, mode, instanceID);
    }

    void SetError(std::string* error, const std::string& text)
    {
        // Callers may pass null when they do not want the text, so every failure path can set it
        // without a check of its own.
        if (error != nullptr)
            *error = text;
    }

    bool IsStillAlive(int instanceID, const Object* object)
    {
        // The pointer is compared and never dereferenced, so it may already be freed. The ID has
        // to be read before the callback that could destroy the object. Both are needed: a new
        // object may sit at the same address, but then the old ID no longer leads to it.
        return Object::FindLoadedObject(instanceID) == object;
    }

    bool IsScriptComponent(const Object& object)
    {
        return object.IsDerivedFrom(ClassID_MonoBehaviour);
    }

    Transform* TransformOf(const GameObject& go)
    {
        // Looks for the exact class, and gives null for a game object that has no Transform yet,
        // as during CreateGameObject before the named components are added. Callers check for
        // that.
        return go.QueryComponentExact<Transform>();
    }

    GameObject* ParentGameObject(const GameObject& go)
    {
        // Null for a root as well as for a game object without a Transform.
        Transform* transform = TransformOf(go);
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }

    ScriptingClass* ScriptClassOf(Component& component)
    {
        // Null has several causes: no script components available, a component that is not a
        // script, or a script component with no script set.
        if (ComponentScripting() == nullptr || !IsScriptComponent(component))
            return nullptr;
        MonoScript* script = ComponentScripting()->GetScript(component);
        return script != nullptr ? ComponentScripting()->GetScriptClass(script) : nullptr;
    }

    // A component matches a managed class when its own managed class is it or a subclass.
    bool ComponentMatchesClass(Component& component, ScriptingClass* klass)
    {
        if (ComponentScripting() == nullptr || klass == nullptr)
            return false;
        // The equality test comes first so that a class matches itself whatever IsSubclassOf
        // answers for two equal classes.
        ScriptingClass* own = ComponentScripting()->GetComponentClass(component);
        return own != nullptr && (own == klass || ComponentScripting()->IsSubclassOf(own, klass));
    }

    bool HasMatchingComponent(GameObject& go, ScriptingClass* klass, const Component* except1 = nullptr, const Component* except2 = nullptr)
    {
        // The two exceptions let CanRemoveComponent ask whether a requirement would still be met
        // without the component to be removed and without counting the component that has the
        // requirement. Null entries in the list are skipped.
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            Component* component = go.GetComponentPtrAtIndex(i);
            if (component != nullptr && component != except1 && component != except2 && ComponentMatchesClass(*component, klass))
                return true;
        }
        return false;
    }

    std::vector<ScriptingClass*> RequiredTypesOf(ScriptingClass* scriptClass)
    {
        // Returned by value, so a caller can add components while it walks the types without the
        // list changing under it. Empty when there is no scripting or no class.
        std::vector<ScriptingClass*> types;
        if (ComponentScripting() != nullptr && scriptClass != nullptr)
            ComponentScripting()->GetRequiredComponentTypes(scriptClass, types);
        return types;
    }

    std::string ScriptNameOf(MonoScript* script)
    {
        return ComponentScripting() != nullptr && script != nullptr ? ComponentScripting()->GetScriptName(script) : std::string();
    }

    // Adds a required class unless it is abstract, in which case the text lists the concrete
    // classes that would do.
    Component* AddRequiredComponent(GameObject& go, int classID, MonoScript* script, std::string* error)
    {
        // An unknown class has no record and goes on to AddComponent, which refuses it with its
        // own text.
        const ClassRecord* record = Object::GetClassRecord(classID);
        if (record != nullptr && record->isAbstract)
        {
            std::vector<int> concrete;
            Object::CollectDerivedClassIDs(classID, concrete, true);
            std::string list;
            for (size_t i = 0; i < concrete.size(); ++i)
            {
                // With two concrete classes A and B the list becomes 'A' or 'B', ready to be put
                // into the sentence below.
                if (i != 0)
                    list += " or ";
                list += "'" + Object::ClassIDToString(concrete[i]) + "'";
            }
            SetError(error, FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                                         list.c_str(), go.GetName()));
            return nullptr;
        }
        return AddComponent(go, classID, script, error);
    }

    const char* ScriptStatusMessage(int status, bool editorScript)
    {
        // The order decides which text wins: a file name mismatch is reported even for an editor
        // script, while for any other status the editor folder text hides the specific reason.
        // Each text has exactly one %s, which the caller fills with the script name.
        if (status == -3)
            return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
        if (editorScript)
            return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.";
        switch (status)
        {
            case -5: return "Can't add script behaviour %s. The script can't be an interface!";
            case -4: return "Can't add script behaviour %s. The script class can't be abstract!";
            case -1: return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
            case -6: return "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
            default: return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
        }
    }

    // The script checks of AddComponent; false when the script component must not be added.
    bool CheckScriptAndAddItsRequirements(GameObject& go, MonoScript* script, std::string* error)
    {
        if (script == nullptr || ComponentScripting() == nullptr)
        {
            SetError(error, "Can't add script behaviour because the script couldn't be found.");
            return false;
        }
        // Zero means the script can be added; the text for an editor script is looked up only once
        // the status has already refused it.
        const int status = ComponentScripting()->GetScriptStatusCode(script);
        if (status != 0)
        {
            const char* format = ScriptStatusMessage(status, ComponentScripting()->IsEditorScript(script));
            SetError(error, FormatString(format, ScriptNameOf(script).c_str()));
            return false;
        }

        // Requirements are added before the script component itself exists. One already met by the
        // class or a subclass is skipped, so adding a second script with the same needs does not
        // duplicate them.
        for (ScriptingClass* type : RequiredTypesOf(ComponentScripting()->GetScriptClass(script)))
        {
            if (type == nullptr || HasMatchingComponent(go, type))
                continue;
            int classID = -1;
            MonoScript* requiredScript = nullptr;
            const int engineClassID = Object::StringToClassID(ComponentScripting()->GetClassName(type));
            // A required type is taken as a built-in class only if its namespace matches, its name
            // is a known class and that class is a component. Otherwise it is looked up as a
            // script, so a user class that merely shares a built-in name does not bring in the
            // built-in one.
            if (StrICmp(ComponentScripting()->GetClassNamespace(type), "VireoEngine") == 0 && engineClassID != -1 &&
                IsDerivedFromClassID(engineClassID, ClassID_Component))
            {
                classID = engineClassID;
            }
            else
            {
                requiredScript = ComponentScripting()->FindScriptForClass(type);
                // A required type without a script is passed over silently.
                if (requiredScript == nullptr)
                    continue;
                classID = ClassID_MonoBehaviour;
            }
            std::string requiredError;
            // A failure here is reported but does not stop the script from being added, unlike a
            // failed class requirement in AddComponent, which ends the whole call.
            if (AddRequiredComponent(go, classID, requiredScript, &requiredError) == nullptr)
                Report(requiredError, 192, kReportError, 0);
        }
        return true;
    }

    std::string ComponentDescription(Component& component)
    {
        if (ComponentScripting() != nullptr && IsScriptComponent(component))
        {
            // Falls through to the class name when the component has no script set, so the
            // description never names a missing script.
            if (MonoScript* script = ComponentScripting()->GetScript(component))
                return ScriptNameOf(script) + " (Script)";
        }
        return component.GetClassName();
    }

    void MarkForDestruction(GameObject& go, size_t& count)
    {
        // Skips the same subtrees that CollectHierarchy leaves alive, so that no surviving object
        // is marked as being destroyed.
        if (go.IsActivating())
        {
            Report(kCannotDestroyWhileActivating, 926, kReportError, go.GetInstanceID());
            return;
        }
        go.BeginDestroy();
        // One for the game object plus one per component entry. A game object with 3 components
        // and one child with 2 gives 4 + 3 = 7. The total only sizes the reservation; null entries
        // are counted although they are not collected.
        count += size_t(go.GetComponentCount()) + 1;
        if (Transform* transform = TransformOf(go))
        {
            for (int i = 0; i < transform->GetChildrenCount(); ++i)
            {
                Transform* child = transform->begin()[i].Resolve();
                if (GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
                    MarkForDestruction(*childObject, count);
            }
        }
    }

    void CollectForDestruction(Object& object, std::vector<Object*>& out)
    {
        if (object.IsPersistent())
        {
            // Done while the object still exists, since the provider finds it by instance ID. An
            // object that is not persistent, or a missing provider, needs no detaching.
            if (PersistentObjectProvider* provider = GetPersistentObjectProvider())
                provider->DetachObjectFromFile(object.GetInstanceID(), true);
        }
        out.push_back(&object);
    }

    void CollectHierarchy(GameObject& go, std::vector<Object*>& out)
    {
        Transform* transform = TransformOf(go);
        // An object whose activation is running survives with its whole subtree: destroying
        // its children would leave it listing freed transforms. It also forgets its parent,
        // which is about to be freed.
        if (go.IsActivating())
        {
            // SetParent can refuse by returning false. The direct unlink then takes over, because
            // the link to the parent must be gone either way before the parent is deleted.
            if (transform != nullptr && !transform->SetParent(nullptr, kWorldPositionStays))
                transform->RemoveFromParent();
            Report(kCannotDestroyWhileActivating, 909, kReportError, go.GetInstanceID());
            return;
        }
        if (transform != nullptr)
        {
            // Children go into the list before the components and the game object of their parent,
            // and DestroyObjectList deletes in list order. For a root R with child C the order is
            // C's components, C, R's components, R.
            for (int i = 0; i < transform->GetChildrenCount(); ++i)
            {
                Transform* child = transform->begin()[i].Resolve();
                if (GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
                    CollectHierarchy(*childObject, out);
            }
        }
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            if (Component* component = go.GetComponentPtrAtIndex(i))
                CollectForDestruction(*component, out);
        }
        CollectForDestruction(go, out);
    }

    void DestroyGameObjectHierarchy(GameObject& go)
    {
        // Deactivation comes first, while the hierarchy is still complete and linked, so
        // components that react to it can still reach their neighbours.
        go.Deactivate(kWillDestroyGameObjectDeactivate);

        size_t count = 0;
        // The whole subtree is marked before anything is collected or deleted.
        MarkForDestruction(go, count);

        // Unlinks the root from a parent that stays alive, which would otherwise keep a freed
        // transform in its child list. The links inside the subtree are left as they are, since
        // CollectHierarchy walks them.
        if (Transform* transform = TransformOf(go))
            transform->RemoveFromParent();

        std::vector<Object*> objects;
        objects.reserve(count);
        CollectHierarchy(go, objects);
        DestroyObjectList(objects);
    }

    void DestroyComponentHighLevel(Component& component, bool forceDestroy)
    {
        // Tested before anything else, so that a script which destroys itself again from its own
        // destruction callbacks is turned away early.
        if (ComponentScripting() != nullptr && IsScriptComponent(component) && ComponentScripting()->IsBeingDestroyed(component))
        {
            Report(kDestroyingMultipleTimes, 1032, kReportError, 0);
            return;
        }
        GameObject* go = component.GetGameObjectPtr();
        // A detached component has no list to leave and no dependents to respect, so the checks
        // below do not apply to it.
        if (go == nullptr)
        {
            component.OnOwnerDestroying();
            Object::DestroyObject(&component);
            return;
        }
        const int instanceID = component.GetInstanceID();
        if (IsImmediateDestroyForbidden())
        {
            Report("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                   1042, kReportError, instanceID);
            return;
        }
        // A game object under destruction deletes its components itself; taking one out separately
        // would delete it twice.
        if (go->IsDestroying())
        {
            Report(kDestroyingMultipleTimes, 1048, kReportError, 0);
            return;
        }
        // Activation and deactivation work through the component list, which must not lose an
        // entry meanwhile.
        if (go->IsActivating())
        {
            Report("Cannot destroy Component while GameObject is being activated or deactivated.", 1055, kReportError, go->GetInstanceID());
            return;
        }
        // Forcing skips only this dependency test; the refusals above hold for forced calls too.
        // Without force a Transform can never be removed alone, as CanRemoveComponent refuses it.
        if (!forceDestroy)
        {
            std::string error;
            if (!CanRemoveComponent(component, &error))
            {
                Report(error, 1062, kReportError, instanceID);
                return;
            }
        }

        // Taken before the callbacks, because afterwards go may no longer be readable.
        const int goInstanceID = go->GetInstanceID();
        if (go->IsActive())
        {
            // Only a component of an active game object is told to deactivate. The callback may
            // destroy the component itself, in which case there is nothing left to do.
            component.Deactivate(kWillDestroySingleComponentDeactivate);
            if (!IsStillAlive(instanceID, &component))
                return;
        }
        component.OnOwnerDestroying();
        if (!IsStillAlive(instanceID, &component))
            return;

        // The callbacks may have destroyed the game object or moved the component.
        go = IsStillAlive(goInstanceID, go) ? go : nullptr;
        // The index is looked up only now because the callbacks can change the component list; one
        // taken earlier could point at another component.
        const int index = go != nullptr ? go->GetComponentIndex(&component) : -1;
        if (index == -1)
            Report("Component Removing internal failure", 1100, kReportError, 0);
        else
            go->RemoveComponentAtIndex(index);
        Object::DestroyObject(&component);
    }

    void DestroyGameObjectHighLevel(GameObject& go)
    {
        const int instanceID = go.GetInstanceID();
        // The refusals run from the global state to the object and then to its parent, and each
        // one leaves the hierarchy untouched.
        if (IsImmediateDestroyForbidden())
        {
            Report("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                   1118, kReportError, instanceID);
            return;
        }
        if (go.IsDestroying())
        {
            Report(kDestroyingMultipleTimes, 1125, kReportError, 0);
            return;
        }
        if (go.IsActivating())
        {
            Report(kCannotDestroyWhileActivating, 1131, kReportError, instanceID);
            return;
        }
        // Destroying this object takes it out of its parent's child list, so a parent in the
        // middle of an activation is refused as well, not just the object itself.
        GameObject* parent = ParentGameObject(go);
        if (parent != nullptr && parent->IsActivating())
        {
            Report(kCannotDestroyWhileActivating, 1141, kReportError, instanceID);
            return;
        }
        DestroyGameObjectHierarchy(go);
    }

    void AddComponentsByName(GameObject& go, const char* firstName, va_list names)
    {
        int line = 378;
        // The names must end with a null pointer, since nothing else stops the reading of
        // arguments. A null first name means no components, and no argument is read. A name that
        // fails is reported and the next ones are still added.
        for (const char* name = firstName; name != nullptr; name = va_arg(names, const char*), line = 386)
        {
            std::string error;
            if (AddComponentByName(go, name, &error) == nullptr)
                Report(error, line, kReportError, 0);
        }
    }

    ScriptingObject* ToScriptingObject(Component& component)
    {
        // Null without scripting, even though the component itself exists and stays attached.
        return ComponentScripting() != nullptr ? ComponentScripting()->ObjectToScriptingObject(component) : nullptr;
    }
}

GameObject* CreateGameObject(const std::string& name, const char* componentName, ...)
{
    // Returns null only when the object cannot be produced; a component that cannot be added is
    // reported and the game object is returned without it.
    Object* object = Object::CreateObjectOfClass(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    GameObject& go = *static_cast<GameObject*>(object);
    go.Reset();
    go.SetName(name.c_str());
    go.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Activated before the components are added, so each of them joins a game object that has
    // already been awakened and activated.
    go.Activate();

    va_list names;
    va_start(names, componentName);
    AddComponentsByName(go, componentName, names);
    va_end(names);
    return &go;
}

GameObject* CreateGameObjectForScript(const char* name)
{
    // Only a null name gets the default. The last nullptr ends the component names.
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

Component* AddComponentByName(GameObject& go, const char* name, std::string* error)
{
    std::string className(name != nullptr ? name : "");
    // VireoEngine.Camera becomes Camera. A name shorter than the prefix compares unequal and stays
    // as it is, and a null name was turned into an empty string above.
    if (className.compare(0, kEnginePrefixLength, kEnginePrefix) == 0)
        className.erase(0, kEnginePrefixLength);

    // Built-in component classes win over scripts of the same name. A built-in class that is not a
    // component, such as GameObject, still gets a try as a script before it is refused.
    const int classID = Object::StringToClassID(className);
    if (classID != -1 && IsDerivedFromClassID(classID, ClassID_Component))
        return AddComponent(go, classID, nullptr, error);

    if (ComponentScripting() != nullptr)
    {
        if (MonoScript* script = ComponentScripting()->FindScriptForClassName(className.c_str()))
            return AddComponent(go, ClassID_MonoBehaviour, script, error);
    }

    // Reached only when no script matched either. The known class ID decides between the two
    // texts: an unknown name, or a class that is not a component.
    if (classID == -1)
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", className.c_str()));
    else
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", className.c_str()));
    return nullptr;
}

ScriptingObject* AddComponentForScriptByName(GameObject& go, const char* name)
{
    std::string error;
    Component* component = AddComponentByName(go, name, &error);
    if (component == nullptr)
    {
        // Goes out as a plain log entry tied to the game object, not as an error; the script sees
        // only the null result.
        Report(error, 38, kReportLog, go.GetInstanceID());
        return nullptr;
    }
    return ToScriptingObject(*component);
}

ScriptingObject* AddComponentForScriptByType(GameObject& go, ScriptingObject* managedType)
{
    if (ComponentScripting() == nullptr)
        return nullptr;
    ScriptingClass* klass = ComponentScripting()->ScriptingTypeToClass(managedType);
    if (klass == nullptr)
        return nullptr;

    std::string error;
    Component* component;
    // Built-in types are added by class ID. All script types share the MonoBehaviour class ID and
    // are told apart by their MonoScript.
    if (ComponentScripting()->IsEngineScriptingClass(klass))
    {
        component = AddComponent(go, Object::StringToClassID(ComponentScripting()->GetClassName(klass)), nullptr, &error);
    }
    else
    {
        MonoScript* script = ComponentScripting()->FindScriptForClass(klass);
        // A class without a script of its own gets one made on demand, since AddComponent refuses
        // a script component whose script is null.
        if (script == nullptr)
            script = ComponentScripting()->CreateScriptForClass(klass);
        component = AddComponent(go, ClassID_MonoBehaviour, script, &error);
    }
    if (component == nullptr)
    {
        Report(error, 79, kReportLog, go.GetInstanceID());
        return nullptr;
    }
    return ToScriptingObject(*component);
}

Component* AddComponent(GameObject& go, int classID, MonoScript* script, std::string* error)
{
    const ClassRecord* record = Object::GetClassRecord(classID);
    const std::string& className = Object::ClassIDToString(classID);
    if (record == nullptr || !IsDerivedFromClassID(classID, ClassID_Component))
    {
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", className.c_str()));
        return nullptr;
    }

    // Counts derived components too, so a subclass already on the game object also blocks a class
    // that allows one instance only.
    if (go.CountDerivedComponents(classID) != 0 && !AllowsMultipleInstances(classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to the game object!",
                                     className.c_str(), go.GetName()));
        return nullptr;
    }

    // Both conditions are needed: a non-editable object that is not persistent can still take
    // components.
    if (go.IsPersistent() && (go.GetHideFlags() & kNotEditable))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.",
                                     className.c_str(), go.GetName()));
        return nullptr;
    }

    // Copied: adding a required component may run a first query that fills the tables.
    const std::vector<int> required = GetRequiredComponents(classID);
    // Any derived component meets a requirement. A missing one is added through AddComponent
    // again, so its own requirements come first in turn. Components added here stay on the game
    // object even if a later requirement or check refuses the request.
    for (int requiredID : required)
    {
        if (go.CountDerivedComponents(requiredID) != 0)
            continue;
        std::string requiredError;
        if (AddRequiredComponent(go, requiredID, nullptr, &requiredError) == nullptr)
        {
            // Reported here and also handed to the caller, so the reason reaches the log even when
            // error is null.
            Report(requiredError, 301, kReportError, 0);
            SetError(error, requiredError);
            return nullptr;
        }
    }

    // Comes after the class requirements, and may add further components that the script asks for.
    if (classID == ClassID_MonoBehaviour && !CheckScriptAndAddItsRequirements(go, script, error))
        return nullptr;

    if (record->isAbstract)
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                                     className.c_str(), className.c_str()));
        return nullptr;
    }

    // By now the class is a concrete component, its requirements have been dealt with and, for
    // MonoBehaviour, the script is usable. ProduceAndAttachComponent repeats only the check that
    // the product is a component.
    return ProduceAndAttachComponent(go, classID, script, error);
}

Component* ProduceAndAttachComponent(GameObject& go, int classID, MonoScript* script, std::string* error)
{
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr && !object->IsDerivedFrom(ClassID_Component))
    {
        // Only components may join a component list.
        Object::DestroyObject(object);
        object = nullptr;
    }
    if (object == nullptr)
    {
        SetError(error, FormatString("Can't add component because the component '%s' can't be produced.", Object::ClassIDToString(classID).c_str()));
        return nullptr;
    }

    Component& component = *static_cast<Component*>(object);
    // Read before any script code can run, for the alive test after SetScript.
    const int instanceID = component.GetInstanceID();
    component.Reset();
    // Attached before the script is set, so that code run by SetScript already finds the component
    // on its game object.
    go.AttachComponent(component);
    if (IsScriptComponent(component) && ComponentScripting() != nullptr)
    {
        // Setting the script may destroy the component. Null is then returned without setting
        // error, so a caller cannot count on a text for every failure.
        ComponentScripting()->SetScript(component, script);
        if (!IsStillAlive(instanceID, &component))
            return nullptr;
    }
    // A second reset, because for a script component the first one ran before it had a script. The
    // awake call must stay last, after the defaults are in place.
    component.Reset();
    component.ResetAfterCreate();
    component.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return &component;
}

bool CanRemoveComponent(Component& component, std::string* error)
{
    GameObject* go = component.GetGameObjectPtr();
    // A detached or unlisted component is refused with error left untouched.
    if (go == nullptr || go->GetComponentIndex(&component) == -1)
        return false;

    if (component.IsDerivedFrom(ClassID_Transform))
    {
        SetError(error, "Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.");
        return false;
    }

    const int classID = component.GetClassID();
    ScriptingClass* scriptClass = ScriptClassOf(component);
    const bool isScript = IsScriptComponent(component);

    std::string dependents;
    bool anyDependent = false;
    int sameKind = 0;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component* other = go->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;

        std::vector<std::string> names;
        // Class requirements are compared by exact class ID, while script requirements below also
        // accept a subclass.
        const std::vector<int>& required = GetRequiredComponents(other->GetClassID());
        if (std::find(required.begin(), required.end(), classID) != required.end())
            names.push_back(other->GetClassName());

        if (ScriptingClass* otherScriptClass = ScriptClassOf(*other))
        {
            for (ScriptingClass* type : RequiredTypesOf(otherScriptClass))
            {
                // A script depends on the component only if nothing else on the game object meets
                // the requirement. With two matching components, removing either one leaves the
                // other, and the script is not listed.
                if (type != nullptr && ComponentMatchesClass(component, type) && !HasMatchingComponent(*go, type, &component, other))
                    names.push_back(ComponentScripting()->GetClassName(otherScriptClass) + " (Script)");
            }
        }
        for (const std::string& name : names)
        {
            if (anyDependent)
                dependents += ", ";
            dependents += name;
            anyDependent = true;
        }

        // All scripts share one class ID, so they are compared by script class; otherwise two
        // unrelated scripts would count as the same kind.
        if (isScript ? (IsScriptComponent(*other) && ScriptClassOf(*other) == scriptClass) : other->GetClassID() == classID)
            ++sameKind;
    }

    // The component counts itself, so 2 means that another of its kind remains. With two of class
    // A and a B that requires A, either A may go even though B was listed as a dependent. Success
    // also clears any old text in error.
    if (sameKind >= 2 || !anyDependent)
    {
        SetError(error, std::string());
        return true;
    }
    SetError(error, FormatString("Can't remove %s because %s depends on it", ComponentDescription(component).c_str(), dependents.c_str()));
    return false;
}

namespace
{
    // Pairs of Begin and End may nest; the queue runs when the outermost one closes. Begin, Begin,
    // End leaves the depth at 1 and destroys nothing, and the next End brings it to 0 and runs the
    // queue.
    int gDeferDestroyDepth = 0;
    std::vector<std::pair<int, bool> > gDeferredDestroys;
}

void BeginDeferredDestroys()
{
    ++gDeferDestroyDepth;
}

void EndDeferredDestroys()
{
    // An End without a Begin changes nothing, so the depth never becomes negative.
    if (gDeferDestroyDepth <= 0 || --gDeferDestroyDepth > 0)
        return;
    // Destroying one object may destroy others queued after it; those are skipped.
    for (size_t i = 0; i < gDeferredDestroys.size(); ++i)
    {
        // Copied, and walked by index, because destroying an object can run code that adds to the
        // queue, which may move its storage.
        const std::pair<int, bool> entry = gDeferredDestroys[i];
        if (Object* object = Object::FindLoadedObject(entry.first))
            DestroyObjectHighLevel(object, entry.second);
    }
    gDeferredDestroys.clear();
}

void DestroyObjectHighLevel(Object* object, bool forceDestroy)
{
    if (object == nullptr)
        return;
    if (gDeferDestroyDepth > 0)
    {
        // The instance ID is kept instead of the pointer, as the object may be gone when the queue
        // runs. The checks are also left until then, so a refusal is reported at the end of the
        // deferral.
        gDeferredDestroys.push_back(std::make_pair(object->GetInstanceID(), forceDestroy));
        return;
    }
    if (object->IsDerivedFrom(ClassID_Component))
        DestroyComponentHighLevel(*static_cast<Component*>(object), forceDestroy);
    else if (object->IsDerivedFrom(ClassID_GameObject))
        DestroyGameObjectHighLevel(*static_cast<GameObject*>(object));
    else if (object->IsDerivedFrom(ClassID_AssetBundle))
        Report("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle.", 1153, kReportError, object->GetInstanceID());
    else
        Object::DestroyObject(object);
}

void DestroyObjectList(std::vector<Object*>& objects)
{
    // The instance ID map stays locked over the whole batch. The list must hold each object at
    // most once, as every non-null entry is deleted; the order is kept, which CollectHierarchy
    // relies on.
    LockInstanceIDMap();
    for (Object* object : objects)
    {
        if (object != nullptr)
            Object::DeleteObjectInternal(object);
    }
    UnlockInstanceIDMap();
    // Swapping with an empty vector leaves the caller no dangling pointers and also frees the
    // storage, which clear() need not do.
    std::vector<Object*>().swap(objects);
}

void DestroyObjectsByInstanceID(const int* instanceIDs, int count)
{
    std::vector<Object*> objects;
    // A negative count would turn into a huge size, so it reserves nothing; the loop does not run
    // for it either.
    objects.reserve(count > 0 ? size_t(count) : 0);
    for (int i = 0; i < count; ++i)
    {
        if (Object* object = Object::FindLoadedObject(instanceIDs[i]))
            objects.push_back(object);
    }
    DestroyObjectList(objects);
}

void ResetAndAwakeObject(Object& object)
{
    // The same order as at the end of ProduceAndAttachComponent, but with the default awake mode
    // instead of the one for objects created from code.
    object.Reset();
    object.ResetAfterCreate();
    object.AwakeAfterLoad(kDefaultAwakeFromLoad);
}

void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageData& data)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(ClassID_GameObject, &all, false);
    // The receivers are fixed before the first delivery, as IDs in ascending order. Game objects
    // created by a handler do not get this message.
    std::set<int> active;
    for (Object* object : all)
    {
        if (static_cast<GameObject*>(object)->IsActive())
            active.insert(object->GetInstanceID());
    }
    for (int instanceID : active)
    {
        // Looked up again for each delivery: if the handler of object 10 destroys or deactivates
        // object 12, then 12 is skipped.
        Object* object = Object::FindLoadedObject(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(ClassID_GameObject))
            continue;
        GameObject& go = *static_cast<GameObject*>(object);
        if (go.IsActive())
            go.SendEngineMessage(message, data);
    }
}

GameObject* FindGameObjectWithTag(UInt32 tag)
{
    // Only active game objects are in this list, so an inactive one is never found. Tag 0 finds
    // nothing, because untagged objects are kept in the other list.
    for (GameObject& go : Vireo::GetActiveTaggedGameObjects())
    {
        if (go.GetTag() == tag)
            return &go;
    }
    return nullptr;
}

void FindGameObjectsWithTag(UInt32 tag, std::vector<GameObject*>& out)
{
    // Appends in list order and does not clear out, so a caller can gather several tags in one
    // vector.
    for (GameObject& go : Vireo::GetActiveTaggedGameObjects())
    {
        if (go.GetTag() == tag)
            out.push_back(&go);
    }
}

Behaviour* FindMainCamera()
{
    std::vector<GameObject*> cameras;
    FindGameObjectsWithTag(kMainCameraTag, cameras);
    for (GameObject* go : cameras)
    {
        // Looks at one camera per game object, and the first enabled one in list order is the
        // result. The cast needs the camera class to derive from Behaviour.
        Behaviour* camera = static_cast<Behaviour*>(go->FindComponentDerivedFrom(ClassID_Camera));
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

std::string ObjectToDescription(Object* object)
{
    if (object == nullptr)
        return "null";
    // A game object named Door gives Door (VireoEngine.GameObject). A script component with its
    // script set shows the full name of the script class instead, and one without a script keeps
    // the built-in name.
    std::string typeName = std::string(kEnginePrefix) + object->GetClassName();
    if (ComponentScripting() != nullptr && IsScriptComponent(*object))
    {
        Component& behaviour = *static_cast<Component*>(object);
        if (ComponentScripting()->GetScript(behaviour) != nullptr)
            typeName = ComponentScripting()->GetScriptClassFullName(behaviour);
    }
    return FormatString("%s (%s)", object->GetName(), typeName.c_str());
}
