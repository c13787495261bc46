/*
 * Reads and writes the native address that a managed handle object keeps in its m_Ptr field, and
 * builds managed objects and arrays for native results. A null handle or a class without the field
 * reads as null and ignores writes. WrapAsyncOperationForScripting stores through the same setter,
 * so GetScriptHandlePointer later returns the wrapped operation.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptHandles.h"

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    MonoClassField* PointerField(MonoObject* object)
    {
        return mono_class_get_field_from_name(mono_object_get_class(object), "m_Ptr");
    }
}

void* GetScriptHandlePointer(ScriptingObject* handle)
{
    if (handle == nullptr)
        return nullptr;
    MonoObject* object = ToMono(handle);
    MonoClassField* field = PointerField(object);
    void* pointer = nullptr;
    if (field != nullptr)
        mono_field_get_value(object, field, &pointer);
    return pointer;
}

void SetScriptHandlePointer(ScriptingObject* handle, void* pointer)
{
    if (handle == nullptr)
        return;
    MonoObject* object = ToMono(handle);
    if (MonoClassField* field = PointerField(object))
        mono_field_set_value(object, field, &pointer);
}

ScriptingObject* WrapAsyncOperationForScripting(AsyncOperation* operation, const char* className)
{
    if (operation == nullptr)
        return nullptr;
    MonoClass* klass = ToMono(GetMonoManager().FindClass("VireoEngine", className));
    // The field is checked before anything is allocated: without m_Ptr the setter would drop the
    // address silently and the reference would have no holder.
    if (klass == nullptr || mono_class_get_field_from_name(klass, "m_Ptr") == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    MonoObject* managed = mono_object_new(mono_domain_get(), klass);
    // No reference is added; the caller's one moves into the handle.
    SetScriptHandlePointer(ToScripting(managed), operation);
    return ToScripting(managed);
}

ScriptingArray* CreateEngineObjectArray(const std::vector<Object*>& objects)
{
    MonoClass* engineObject = ToMono(GetMonoManager().GetCoreScriptingClasses().engineObject);
    MonoArray* array = mono_array_new(mono_domain_get(), engineObject, objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, ToMono(ObjectToScriptingObject(objects[i])));
    return reinterpret_cast<ScriptingArray*>(array);
}

std::string ToLowerASCIICopy(const std::string& text)
{
    std::string lower = text;
    // Bytes outside A to Z pass through, so UTF-8 sequences stay intact and the length is
    // unchanged.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}
