// Internal calls of VireoEngine.Object, in the order the managed class declares them.
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/DontDestroyOnLoad.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Without a native object the result is a null string, not an empty one.
    ScriptingString* Object_Get_Custom_PropName(ScriptingObject* self)
    {
        Object* object = ScriptingObjectToNativeOrThrow<Object>(self);
        if (object == nullptr)
            return nullptr;
        return CreateScriptingString(object->GetName());
    }

    // The converted name is a temporary that ends with the statement, so SetName must not hold on
    // to the pointer it is given.
    void Object_Set_Custom_PropName(ScriptingObject* self, ScriptingString* value)
    {
        Object* object = ScriptingObjectToNativeOrThrow<Object>(self);
        if (object == nullptr)
            return;
        object->SetName(ScriptingStringToStdString(value).c_str());
    }

    // The flags are forwarded as a raw integer, with no bits masked off here.
    void Object_Set_Custom_PropHideFlags(ScriptingObject* self, int value)
    {
        Object* object = ScriptingObjectToNativeOrThrow<Object>(self);
        if (object == nullptr)
            return;
        object->SetHideFlags(value);
    }

    // Uses the conversion without OrThrow and does not test the result, so ObjectToDescription has
    // to cope with a null object.
    ScriptingString* Object_CUSTOM_ToString(ScriptingObject* self)
    {
        return CreateScriptingString(ObjectToDescription(ScriptingObjectToNative<Object>(self)));
    }

    // Hands over the managed references themselves, without converting them, so CompareBaseObjects
    // decides how null references compare.
    ScriptingBool Object_CUSTOM_CompareBaseObjectsInternal(ScriptingObject* lhs, ScriptingObject* rhs)
    {
        return CompareBaseObjects(lhs, rhs) ? 1 : 0;
    }

    // Passes an instance ID instead of a pointer. With a delay the object may be gone before the
    // time is up, and an ID does not dangle as a pointer would.
    void Object_CUSTOM_Destroy(ScriptingObject* object, float delay)
    {
        DestroyObjectFromScript(GetInstanceIDFromScriptingObject(object), delay);
    }

    // Works on the native pointer right away and takes no delay, in contrast to Destroy.
    void Object_CUSTOM_DestroyImmediate(ScriptingObject* object, ScriptingBool)
    {
        DestroyImmediateFromScript(ScriptingObjectToNative<Object>(object));
    }

    // A reference that gives no native object is ignored without an exception, as the plain
    // conversion is used.
    void Object_CUSTOM_DontDestroyOnLoad(ScriptingObject* target)
    {
        if (Object* object = ScriptingObjectToNative<Object>(target))
            DontDestroyOnLoad(object);
    }

    // Objects read from files are left out; game objects count when active, components when
    // their game object is; every other object counts. Script objects (scripts derived from
    // ScriptableObject) have no game object and count regardless.
    bool IsFoundByScripts(Object& object)
    {
        // Tested before any class check, so a persistent game object or script object is left out
        // too.
        if (object.IsPersistent())
            return false;
        if (object.IsDerivedFrom(ClassID_GameObject))
            return static_cast<GameObject&>(object).IsActive();
        // IsDerivedFrom covers every component class, while the inner test compares the exact
        // class ID before casting to MonoBehaviour.
        if (object.IsDerivedFrom(ClassID_Component))
        {
            if (object.GetClassID() == ClassID_MonoBehaviour)
            {
                const MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
                // The script is checked before the script type is asked for. A behaviour with no
                // script falls through to the game object test like any other component.
                if (behaviour.GetScript().Get() != nullptr && behaviour.GetScriptType() == kScriptTypeScriptableObjectDerived)
                    return true;
            }
            // A component without a game object is not found; the null test also guards the
            // IsActive call.
            GameObject* go = static_cast<Component&>(object).GetGameObjectPtr();
            return go != nullptr && go->IsActive();
        }
        return true;
    }

    // Searches by native class first, then narrows the result by managed class. A null result
    // means the type was unusable, while a valid type with no matches gives an empty array.
    ScriptingArray* Object_CUSTOM_FindObjectsOfType(ScriptingObject* type)
    {
        if (type == nullptr)
        {
            RaiseNullReferenceExceptionEmpty();
            return nullptr;
        }
        // Only a null type raises an exception; a type that cannot be mapped to a class is logged
        // and gives null.
        ScriptingClass* klass = ScriptingTypeToClass(type);
        if (klass == nullptr)
        {
            ErrorString("FindAllObjectsOfType: Invalid Type");
            return nullptr;
        }
        // -1 marks a class with no native counterpart, so it must be caught before the ID is used
        // for the search.
        const int classID = GetClassIDForScriptingClass(klass);
        if (classID == -1)
        {
            ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from VireoEngine.Object. Type is ") +
                        ScriptingClassGetName(klass) + ".");
            return nullptr;
        }

        std::vector<Object*> objects;
        // The search appends to a plain vector of native objects, which may hold far more than the
        // script asked for; the loop below filters it.
        Object::FindObjectsOfType(classID, &objects, true);
        // Scripts see them in ascending instance-ID order.
        std::sort(objects.begin(), objects.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        std::vector<MonoObject*> found;
        // The native count is an upper limit, since the loop only drops objects, so the vector
        // never has to grow.
        found.reserve(objects.size());
        for (Object* object : objects)
        {
            if (!IsFoundByScripts(*object))
                continue;
            // Script classes share the native class of script components: the managed
            // class tells them apart.
            ScriptingObject* managed = ObjectToScriptingObject(object);
            // An object with no managed counterpart is skipped, so the array never holds null
            // entries.
            if (managed != nullptr && ScriptingObjectIsSubclassOf(ScriptingObjectGetClass(managed), klass))
                found.push_back(ToMono(managed));
        }
        // Sized from the filtered list: if 10 native objects are found and 4 pass, the length is
        // 4. The element class is the requested one, so the script gets an array of that type.
        MonoArray* array = mono_array_new(mono_domain_get(), ToMono(klass), found.size());
        // The elements are stored with mono_array_setref, Mono's way of writing references into an
        // array so that the garbage collector is told of them.
        for (size_t i = 0; i < found.size(); ++i)
            mono_array_setref(array, i, found[i]);
        return ToScripting(array);
    }

    // The source is dereferenced only after the null test. The clone goes through the nullable
    // conversion, unlike the search above.
    ScriptingObject* Object_CUSTOM_Internal_CloneSingle(ScriptingObject* data)
    {
        Object* source = ScriptingObjectToNativeOrThrow<Object>(data);
        return source != nullptr ? ObjectToScriptingObjectNullable(CloneObject(*source)) : nullptr;
    }

    // Differs from CloneSingle in using InstantiateObject with a placement. Position and rotation
    // arrive as references, so the caller has to supply both; no test for null is made on them.
    ScriptingObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObject* data, const Vector3f& position,
                                                                              const Quaternionf& rotation)
    {
        Object* source = ScriptingObjectToNativeOrThrow<Object>(data);
        return source != nullptr ? ObjectToScriptingObjectNullable(InstantiateObject(*source, position, rotation)) : nullptr;
    }
}

// The names with INTERNAL_CALL must be kept in full on both sides, as they are part of the managed
// member's name.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__get_name, Object_Get_Custom_PropName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__set_name, Object_Set_Custom_PropName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__set_hideFlags, Object_Set_Custom_PropHideFlags)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__ToString, Object_CUSTOM_ToString)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__CompareBaseObjectsInternal, Object_CUSTOM_CompareBaseObjectsInternal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__Destroy, Object_CUSTOM_Destroy)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__DestroyImmediate, Object_CUSTOM_DestroyImmediate)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__DontDestroyOnLoad, Object_CUSTOM_DontDestroyOnLoad)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__FindObjectsOfType, Object_CUSTOM_FindObjectsOfType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__Internal_CloneSingle, Object_CUSTOM_Internal_CloneSingle)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__INTERNAL_CALL_Internal_InstantiateSingle, Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle)
