#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class Object;

// The link between a native engine object and its managed counterpart (a VireoEngine.Object).
// The managed object holds the instance ID and a cached pointer to the native object; the
// native object holds the managed object and a pinned handle that keeps it alive
// (Object::SetManagedObject). Counterparts are made on demand and bound under the
// instance-ID map lock.

// The layout the native side reads and writes: the runtime's object header, then the two
// fields VireoEngine.Object declares first.
struct ManagedEngineObjectLayout
{
    void* vtable;
    void* synchronisation;
    int instanceID;
    Object* cachedPtr;
};

// 0 and null for a null reference.
int GetInstanceIDFromScriptingObject(ScriptingObject* object);
Object* GetCachedPtrFromScriptingObject(ScriptingObject* object);
void ScriptingObjectSetInstanceID(ScriptingObject* object, int instanceID);
void ScriptingObjectSetCachedPtr(ScriptingObject* object, Object* native);
// The hook the object model calls when a native object lets go of its counterpart.
void ClearCachedPtrOfScriptingObject(ScriptingObject* object);

// Whether the managed root class has the fields where ManagedEngineObjectLayout expects them;
// reports the mismatch otherwise.
bool CheckManagedObjectLayout(ScriptingClass* engineObjectClass);

struct CoreScriptingClasses;
// Whether the math value types have the size and field offsets of their native twins, which
// internal calls read and write through plain pointers; reports each mismatch.
bool CheckValueTypeLayouts(const CoreScriptingClasses& classes);

// The counterpart, created and bound when missing; null for null, for a class without a
// managed counterpart, and for a script component (whose managed object only the component
// itself creates).
ScriptingObject* ObjectToScriptingObject(Object* object);
// The same for an untyped pointer to an engine object (null gives null).
ScriptingObject* ObjectToScriptingObjectNullable(void* object);
// Binds a new managed object to the native one, unless another was bound meanwhile: the
// answer is the managed object bound afterwards.
ScriptingObject* BindScriptingObject(ScriptingObject* managed, Object* native);

// The managed view of a plain native record (not an engine object), made once and kept by a
// pinned handle in the record's handle word; the view's first field holds the record's
// address. A view whose handle lost its target is made again. Null for a null record.
ScriptingObject* TrackedObjectToScriptingObject(void* record, uint32_t* handleWord, ScriptingClass* klass);

// The native object of class classID (or derived) behind a managed reference, or null: the
// cached pointer when set, else the object of its instance ID, loaded when persistent.
Object* ScriptingObjectToNativeOfClass(ScriptingObject* object, int classID);

template<class T>
T* ScriptingObjectToNative(ScriptingObject* object)
{
    return static_cast<T*>(ScriptingObjectToNativeOfClass(object, T::GetClassIDStatic()));
}

// The same, but where that gives null a NullReferenceException with an empty message is made
// pending: the internal call returns at once.
Object* ScriptingObjectToNativeOfClassOrThrow(ScriptingObject* object, int classID);

template<class T>
T* ScriptingObjectToNativeOrThrow(ScriptingObject* object)
{
    return static_cast<T*>(ScriptingObjectToNativeOfClassOrThrow(object, T::GetClassIDStatic()));
}

// The engine's equality of managed engine objects: a reference whose native object is gone
// equals null; two live references are equal when they name the same instance ID.
bool CompareBaseObjects(ScriptingObject* lhs, ScriptingObject* rhs);

// The native class a managed class stands for: the first class up its hierarchy in
// "VireoEngine" whose name is a registered native class ("ScriptableObject" counting as
// "MonoBehaviour"); -1 for none.
int GetClassIDForScriptingClass(ScriptingClass* klass);
