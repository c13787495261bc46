/*
 * Links native objects with their managed counterparts through two fields at the start of the
 * managed object, an instance ID and a native pointer. Going to managed code, the existing
 * counterpart is reused or a new one is created and bound; going to native code, the stored
 * pointer is taken first and the instance ID is looked up otherwise. The fields are accessed at
 * fixed offsets, so this depends on CheckManagedObjectLayout having confirmed them;
 * CheckValueTypeLayouts does the same for the math types. TrackedObjectToScriptingObject serves
 * records that keep their managed view in a GC handle instead.
 */
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include <mono/metadata/attrdefs.h>
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Nothing checks the type here: the object must be a VireoEngine.Object or derive from it, or
    // the accessors below would read and write unrelated fields.
    ManagedEngineObjectLayout* Layout(ScriptingObject* object)
    {
        return reinterpret_cast<ManagedEngineObjectLayout*>(object);
    }

    // The offset to pass counts the object header, as the runtime's own field offsets do. A
    // missing field is a mismatch.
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
    // The first comparison demands that m_InstanceID follow the object header without a gap. With
    // the 16-byte header of a 64-bit runtime, it has to be at offset 16.
    if (sizeof(MonoObject) == offsetof(ManagedEngineObjectLayout, instanceID) &&
        FieldAt(klass, "m_InstanceID", offsetof(ManagedEngineObjectLayout, instanceID)) &&
        FieldAt(klass, "m_CachedPtr", offsetof(ManagedEngineObjectLayout, cachedPtr)))
        return true;
    ErrorString("VireoEngine.Object does not begin with m_InstanceID and m_CachedPtr where the engine expects them");
    return false;
}

namespace
{
    struct FieldOffset
    {
        const char* name;
        size_t offset;
    };

    // Offsets of a boxed value's fields count the object header. An assembly without the
    // type has nothing to check.
    bool CheckValueType(ScriptingClass* scriptingClass, const char* name, size_t nativeSize,
                        std::initializer_list<FieldOffset> fields)
    {
        if (scriptingClass == nullptr)
            return true;
        MonoClass* klass = ToMono(scriptingClass);
        // The value size leaves out the object header while the field offsets include it, which is
        // why the header is added for the fields only. On a 64-bit runtime, the matrix's m10 at
        // native offset 4 is expected at 16 + 4 = 20.
        bool matches = size_t(mono_class_value_size(klass, nullptr)) == nativeSize;
        for (const FieldOffset& field : fields)
            matches = matches && FieldAt(klass, field.name, sizeof(MonoObject) + field.offset);
        if (!matches)
            ErrorString(std::string("VireoEngine.") + name + " does not have the layout of its native counterpart");
        return matches;
    }
}

bool CheckValueTypeLayouts(const CoreScriptingClasses& c)
{
    // The Bounds check below writes its offsets as 0 and sizeof(Vector3f), which holds only if
    // AABB has no padding or further members.
    static_assert(sizeof(AABB) == 2 * sizeof(Vector3f), "AABB is centre and extent");
    // Combined with &= and not &&, so a mismatch does not stop the checks after it and one run
    // reports each type that differs.
    bool ok = true;
    ok &= CheckValueType(c.vector2, "Vector2", sizeof(Vector2f), {{"x", offsetof(Vector2f, x)}, {"y", offsetof(Vector2f, y)}});
    ok &= CheckValueType(c.vector3, "Vector3", sizeof(Vector3f),
                         {{"x", offsetof(Vector3f, x)}, {"y", offsetof(Vector3f, y)}, {"z", offsetof(Vector3f, z)}});
    ok &= CheckValueType(c.vector4, "Vector4", sizeof(Vector4f),
                         {{"x", offsetof(Vector4f, x)}, {"y", offsetof(Vector4f, y)}, {"z", offsetof(Vector4f, z)}, {"w", offsetof(Vector4f, w)}});
    ok &= CheckValueType(c.quaternion, "Quaternion", sizeof(Quaternionf),
                         {{"x", offsetof(Quaternionf, x)}, {"y", offsetof(Quaternionf, y)}, {"z", offsetof(Quaternionf, z)}, {"w", offsetof(Quaternionf, w)}});
    // Column-major: m10 is element 1, m01 element 4, m03 (translation x) element 12.
    ok &= CheckValueType(c.matrix4x4, "Matrix4x4", sizeof(Matrix4x4f),
                         {{"m00", 0}, {"m10", 4}, {"m01", 16}, {"m03", 48}, {"m33", 60}});
    ok &= CheckValueType(c.color, "Color", sizeof(ColorRGBAf),
                         {{"r", offsetof(ColorRGBAf, r)}, {"g", offsetof(ColorRGBAf, g)}, {"b", offsetof(ColorRGBAf, b)}, {"a", offsetof(ColorRGBAf, a)}});
    ok &= CheckValueType(c.color32, "Color32", sizeof(ColorRGBA32),
                         {{"r", offsetof(ColorRGBA32, r)}, {"g", offsetof(ColorRGBA32, g)}, {"b", offsetof(ColorRGBA32, b)}, {"a", offsetof(ColorRGBA32, a)}});
    ok &= CheckValueType(c.rect, "Rect", sizeof(Rectf),
                         {{"m_XMin", offsetof(Rectf, x)}, {"m_YMin", offsetof(Rectf, y)}, {"m_Width", offsetof(Rectf, width)}, {"m_Height", offsetof(Rectf, height)}});
    ok &= CheckValueType(c.bounds, "Bounds", sizeof(AABB), {{"m_Center", 0}, {"m_Extents", sizeof(Vector3f)}});
    return ok;
}

ScriptingObject* ObjectToScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObject* managed = object->GetManagedObject())
        return managed;
    // The class ID does not tell which managed class to create here: GetClassIDForScriptingClass
    // gives this one ID to script classes and to ScriptableObject alike. Such an object has a
    // counterpart only once one has been bound to it.
    if (object->GetClassID() == ClassID_MonoBehaviour)
        return nullptr;
    ScriptingObject* created = CreateManagedObjectForClassID(object->GetClassID());
    if (created == nullptr)
        return nullptr;
    // The result of the binding is returned, not the new object: if another thread bound a
    // counterpart in the meantime, that one is the answer.
    return BindScriptingObject(created, object);
}

// The pointer must have been an Object pointer when it became void, since the cast back from void
// cannot adjust the address.
ScriptingObject* ObjectToScriptingObjectNullable(void* object)
{
    return ObjectToScriptingObject(static_cast<Object*>(object));
}

// The first binding wins. The test and the writes happen under the instance ID map's lock, so two
// threads cannot both bind the same native object; the loser's managed object stays untouched, and
// its caller must go on with the returned one. The native object must not be null.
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
    // Without a stored pointer the instance ID decides. An unknown ID and an object of another
    // class both give null.
    Object* native = InstanceIDToObject(GetInstanceIDFromScriptingObject(object));
    if (native == nullptr || !IsDerivedFromClassID(native->GetClassID(), classID))
        return nullptr;
    return native;
}

// A null reference, an instance ID without a native object and an object of the wrong class found
// by its ID all raise the same exception.
Object* ScriptingObjectToNativeOfClassOrThrow(ScriptingObject* object, int classID)
{
    Object* native = ScriptingObjectToNativeOfClass(object, classID);
    if (native == nullptr)
        RaiseNullReferenceExceptionEmpty();
    return native;
}

// A managed object whose native object cannot be found counts as null, so it equals null and any
// other such object. With IDs 12 and 20, the answer is true when both natives are gone and false
// when one or both exist. Two live objects are compared by instance ID, not by reference.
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

// Answers with the nearest class up the managed hierarchy that is in exactly the VireoEngine
// namespace and has a native ID. A script class Player in another namespace that derives from
// MonoBehaviour is passed over and gets MonoBehaviour's ID.
int GetClassIDForScriptingClass(ScriptingClass* klass)
{
    for (ScriptingClass* c = klass; c != nullptr; c = ScriptingClassGetParent(c))
    {
        if (std::strcmp(ScriptingClassGetNamespace(c), "VireoEngine") != 0)
            continue;
        const char* name = ScriptingClassGetName(c);
        // ScriptableObject is looked up under MonoBehaviour's name, so both share one native ID. A
        // name without an ID does not end the search; its parent is tried next.
        const int classID = Object::StringToClassID(std::strcmp(name, "ScriptableObject") == 0 ? "MonoBehaviour" : name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

// Gives a record one managed view and returns that same view while the handle in *handleWord has a
// target. The word belongs to the caller and must start as 0, which means no view yet. The handle
// is pinned, so the collector neither moves nor frees the view until the handle is freed.
ScriptingObject* TrackedObjectToScriptingObject(void* record, uint32_t* handleWord, ScriptingClass* klass)
{
    if (record == nullptr || handleWord == nullptr)
        return nullptr;
    if (*handleWord != 0)
    {
        if (ScriptingObject* alive = ScriptingGCHandleGetTarget(*handleWord))
            return alive;
        // The target is gone, so the handle is given up before anything below can return null; the
        // word then holds 0 and not a freed handle.
        ScriptingGCHandleFree(*handleWord);
        *handleWord = 0;
    }
    if (klass == nullptr)
        return nullptr;
    ScriptingObject* view = ScriptingObjectNew(klass);
    if (view == nullptr)
        return nullptr;
    // The first field after the object header; pointer-sized (IntPtr) on the managed side. It
    // belongs to the uppermost class with fields (TrackedHandle for the handles built on it).
    MonoClassField* first = nullptr;
    // The break leaves only the inner loop, and the walk goes on to the root, so each class with
    // instance fields replaces the previous find. For a class with field b deriving from
    // TrackedHandle with field a, first is b and then a.
    for (MonoClass* owner = ToMono(klass); owner != nullptr; owner = mono_class_get_parent(owner))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(owner, &iterator))
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
            {
                first = field;
                break;
            }
    }
    // The runtime takes the address of a value-type field's new value, hence &record. A class
    // without instance fields still gets a view, but one that does not carry the record.
    if (first != nullptr)
        mono_field_set_value(ToMono(view), first, &record);
    *handleWord = ScriptingGCHandleNewPinned(view);
    return view;
}
