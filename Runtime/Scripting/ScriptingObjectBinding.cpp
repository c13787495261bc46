#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <cstddef>
#include <cstring>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    ManagedEngineObjectLayout* Layout(ScriptingObject* object)
    {
        return reinterpret_cast<ManagedEngineObjectLayout*>(object);
    }

    bool FieldAt(MonoClass* klass, const char* name, size_t offset)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, name);
        return field != nullptr && size_t(mono_field_get_offset(field)) == offset;
    }
}

int GetInstanceIDFromScriptingObject(ScriptingObject* object)
{
    return object != nullptr ? Layout(object)->instanceID : 0;
}

Object* GetCachedPtrFromScriptingObject(ScriptingObject* object)
{
    return object != nullptr ? Layout(object)->cachedPtr : nullptr;
}

void ScriptingObjectSetInstanceID(ScriptingObject* object, int instanceID)
{
    if (object != nullptr)
        Layout(object)->instanceID = instanceID;
}

void ScriptingObjectSetCachedPtr(ScriptingObject* object, Object* native)
{
    if (object != nullptr)
        Layout(object)->cachedPtr = native;
}

void ClearCachedPtrOfScriptingObject(ScriptingObject* object)
{
    ScriptingObjectSetCachedPtr(object, nullptr);
}

bool CheckManagedObjectLayout(ScriptingClass* engineObjectClass)
{
    if (engineObjectClass == nullptr)
        return false;
    MonoClass* klass = ToMono(engineObjectClass);
    if (sizeof(MonoObject) == offsetof(ManagedEngineObjectLayout, instanceID) &&
        FieldAt(klass, "m_InstanceID", offsetof(ManagedEngineObjectLayout, instanceID)) &&
        FieldAt(klass, "m_CachedPtr", offsetof(ManagedEngineObjectLayout, cachedPtr)))
        return true;
    ErrorString("VireoEngine.Object does not begin with m_InstanceID and m_CachedPtr where the engine expects them");
    return false;
}

ScriptingObject* ObjectToScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObject* managed = object->GetManagedObject())
        return managed;
    if (object->GetClassID() == ClassID_MonoBehaviour)
        return nullptr;
    ScriptingObject* created = CreateManagedObjectForClassID(object->GetClassID());
    if (created == nullptr)
        return nullptr;
    return BindScriptingObject(created, object);
}

ScriptingObject* BindScriptingObject(ScriptingObject* managed, Object* native)
{
    LockInstanceIDMap();
    ScriptingObject* bound = native->GetManagedObject();
    if (bound == nullptr)
    {
        ScriptingObjectSetCachedPtr(managed, native);
        ScriptingObjectSetInstanceID(managed, native->GetInstanceID());
        native->SetManagedObject(managed);
        bound = managed;
    }
    UnlockInstanceIDMap();
    return bound;
}

Object* ScriptingObjectToNativeOfClass(ScriptingObject* object, int classID)
{
    if (object == nullptr)
        return nullptr;
    // Stored when the managed object was bound to this very native object: no class test.
    if (Object* cached = GetCachedPtrFromScriptingObject(object))
        return cached;
    Object* native = InstanceIDToObject(GetInstanceIDFromScriptingObject(object));
    if (native == nullptr || !IsDerivedFromClassID(native->GetClassID(), classID))
        return nullptr;
    return native;
}

Object* ScriptingObjectToNativeOfClassOrThrow(ScriptingObject* object, int classID)
{
    Object* native = ScriptingObjectToNativeOfClass(object, classID);
    if (native == nullptr)
        RaiseNullReferenceExceptionEmpty();
    return native;
}

bool CompareBaseObjects(ScriptingObject* lhs, ScriptingObject* rhs)
{
    const bool lhsNull = lhs == nullptr || ScriptingObjectToNativeOfClass(lhs, ClassID_Object) == nullptr;
    if (rhs == nullptr)
        return lhsNull;
    const bool rhsNull = ScriptingObjectToNativeOfClass(rhs, ClassID_Object) == nullptr;
    if (lhsNull || rhsNull)
        return lhsNull && rhsNull;
    return GetInstanceIDFromScriptingObject(lhs) == GetInstanceIDFromScriptingObject(rhs);
}

int GetClassIDForScriptingClass(ScriptingClass* klass)
{
    for (ScriptingClass* c = klass; c != nullptr; c = ScriptingClassGetParent(c))
    {
        if (std::strcmp(ScriptingClassGetNamespace(c), "VireoEngine") != 0)
            continue;
        const char* name = ScriptingClassGetName(c);
        const int classID = Object::StringToClassID(std::strcmp(name, "ScriptableObject") == 0 ? "MonoBehaviour" : name);
        if (classID != -1)
            return classID;
    }
    return -1;
}
