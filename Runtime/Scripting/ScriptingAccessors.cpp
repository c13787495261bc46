/*
 * Answers questions about managed classes, methods and objects, creates objects and handles GC
 * handles by forwarding to the Mono embedding API. Handles are converted with ToMono on the way in
 * and ToScripting on the way out; a ScriptingMethod is instead a record whose monoMethod field
 * holds the runtime's method. Some results are mapped through the scripting manager's class and
 * method tables, others are converted directly. Null checks differ between functions, so look at
 * each one before passing a handle that may be null.
 */
#include "Runtime/Scripting/ScriptingAccessors.h"

#include <cstring>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    ScriptingClass* GetClassThroughTable(MonoClass* klass)
    {
        if (klass == nullptr)
            return nullptr;
        ScriptingManager* manager = GetScriptingManagerPtr();
        // Without a manager the class is still usable as a plain conversion.
        return manager != nullptr ? manager->GetClassTable().GetClass(ToScripting(klass)) : ToScripting(klass);
    }

    // Has no fallback like the class version: a ScriptingMethod carries fields of its own, so a
    // bare runtime method cannot stand in for one, and the answer without a manager is null.
    ScriptingMethod* GetMethodThroughTable(MonoMethod* method)
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (method == nullptr || manager == nullptr)
            return nullptr;
        return manager->GetMethodTable().GetMethodFromRuntimeMethod(ToScripting(method));
    }
}

bool ScriptingMethodIsInstance(ScriptingMethod* method)
{
    return method->isInstance != 0;
}

ScriptingClass* ScriptingMethodGetDeclaringClass(ScriptingMethod* method)
{
    return ToScripting(mono_method_get_class(ToMono(method->monoMethod)));
}

const char* ScriptingMethodGetName(ScriptingMethod* method)
{
    return mono_method_get_name(ToMono(method->monoMethod));
}

// The count leaves out "this": an instance method Foo(int) gives 1 and Foo() gives 0. An
// unreadable signature also gives 0.
int ScriptingMethodGetParameterCount(ScriptingMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(ToMono(method->monoMethod));
    return signature != nullptr ? int(mono_signature_get_param_count(signature)) : 0;
}

// A void method yields the System.Void class, not null; null means that the signature or type
// could not be obtained.
ScriptingClass* ScriptingMethodGetReturnClass(ScriptingMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(ToMono(method->monoMethod));
    MonoType* type = signature != nullptr ? mono_signature_get_return_type(signature) : nullptr;
    return type != nullptr ? ToScripting(mono_class_from_mono_type(type)) : nullptr;
}

ScriptingClass* ScriptingMethodGetFirstParameterClass(ScriptingMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(ToMono(method->monoMethod));
    if (signature == nullptr || mono_signature_get_param_count(signature) == 0)
        return nullptr;
    // The iterator must start as null, which makes the first call return the first parameter.
    void* iterator = nullptr;
    MonoType* type = mono_signature_get_params(signature, &iterator);
    return type != nullptr ? GetClassThroughTable(mono_class_from_mono_type(type)) : nullptr;
}

bool ScriptingMethodHasAttribute(ScriptingMethod* method, ScriptingClass* attributeClass)
{
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(ToMono(method->monoMethod));
    if (attributes == nullptr)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, ToMono(attributeClass)) != 0;
    // The attribute info is allocated for the caller, so the answer is taken first and the info is
    // then freed.
    mono_custom_attrs_free(attributes);
    return has;
}

// Resolves overrides and interface methods: the record of IEnumerator.MoveNext and an iterator
// object give the record of that iterator's own MoveNext.
ScriptingMethod* ScriptingMethodForObject(ScriptingObject* object, ScriptingMethod* method)
{
    if (object == nullptr || method == nullptr)
        return nullptr;
    return GetMethodThroughTable(mono_object_get_virtual_method(ToMono(object), ToMono(method->monoMethod)));
}

// System.Object has no parent, so a walk up the hierarchy ends with null.
ScriptingClass* ScriptingClassGetParent(ScriptingClass* klass)
{
    return klass != nullptr ? ToScripting(mono_class_get_parent(ToMono(klass))) : nullptr;
}

// Appends to the list without clearing it. Inherited methods are not included; walk the parents
// for those. Methods without a table record are skipped.
void ScriptingClassGetMethods(ScriptingClass* klass, std::vector<ScriptingMethod*>& out)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(ToMono(klass), &iterator))
    {
        if (ScriptingMethod* record = GetMethodThroughTable(method))
            out.push_back(record);
    }
}

const char* ScriptingClassGetName(ScriptingClass* klass)
{
    return mono_class_get_name(ToMono(klass));
}

const char* ScriptingClassGetNamespace(ScriptingClass* klass)
{
    return mono_class_get_namespace(ToMono(klass));
}

bool ScriptingClassIsEnum(ScriptingClass* klass)
{
    return mono_class_is_enum(ToMono(klass)) != 0;
}

// The last argument makes interfaces count as parents, and a class counts as a subclass of itself.
bool ScriptingObjectIsSubclassOf(ScriptingClass* klass, ScriptingClass* parent)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    return mono_class_is_subclass_of(ToMono(klass), ToMono(parent), 1) != 0;
}

ScriptingClass* ScriptingTypeToClass(ScriptingObject* type)
{
    if (type == nullptr)
        return nullptr;
    MonoType* monoType = mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(ToMono(type)));
    return monoType != nullptr ? GetClassThroughTable(mono_class_from_mono_type(monoType)) : nullptr;
}

ScriptingClass* ScriptingObjectGetClass(ScriptingObject* object)
{
    return object != nullptr ? ToScripting(mono_object_get_class(ToMono(object))) : nullptr;
}

// Only allocates, with zeroed fields; no constructor runs until
// ScriptingObjectRunDefaultConstructor is called.
ScriptingObject* ScriptingObjectNew(ScriptingClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return ToScripting(mono_object_new(mono_domain_get(), ToMono(klass)));
}

void ScriptingObjectRunDefaultConstructor(ScriptingObject* object, ScriptingException** exception)
{
    // Cleared before any early return, so the caller never reads a stale exception.
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return;
    ErrorIfReturnVoid(!IsCurrentThreadAttachedToScripting(), "Thread is not attached to scripting runtime");
    MonoClass* klass = mono_object_get_class(ToMono(object));
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        // Instance constructors are named ".ctor"; the static one is ".cctor" and does not match.
        if (std::strcmp(mono_method_get_name(method), ".ctor") != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        // Passes over overloads with parameters, since the call below supplies no arguments. If no
        // constructor qualifies, the loop ends and nothing is run.
        if (signature == nullptr || mono_signature_get_param_count(signature) != 0)
            continue;
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(method, ToMono(object), nullptr, &thrown);
        // A caller that passes no exception pointer gets no word of a throwing constructor.
        if (exception != nullptr)
            *exception = reinterpret_cast<ScriptingException*>(thrown);
        return;
    }
}

// Pinning keeps the object alive and at a fixed address until the handle goes to
// ScriptingGCHandleFree.
uint32_t ScriptingGCHandleNewPinned(ScriptingObject* object)
{
    return mono_gchandle_new(ToMono(object), 1);
}

void ScriptingGCHandleFree(uint32_t handle)
{
    // Zero stands for "no handle", here and in ScriptingGCHandleGetTarget.
    if (handle != 0)
        mono_gchandle_free(handle);
}

ScriptingObject* ScriptingGCHandleGetTarget(uint32_t handle)
{
    return handle != 0 ? ToScripting(mono_gchandle_get_target(handle)) : nullptr;
}
