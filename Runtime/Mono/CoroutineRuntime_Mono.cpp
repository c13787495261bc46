#include "Runtime/Mono/CoroutineRuntime_Mono.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"

// The coroutines' view of the managed runtime. Yielded values are told apart by the engine's
// core classes; the native pointers of managed Coroutine and AsyncOperation objects sit in
// their "m_Ptr" field, and a class without that field simply has no native side.
namespace
{
    const CoreScriptingClasses* Core()
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetCoreScriptingClasses() : nullptr;
    }

    ScriptingMethod* FindImplementation(ScriptingObject* enumerator, ScriptingMethod* interfaceMethod)
    {
        if (enumerator == nullptr || interfaceMethod == nullptr)
            return nullptr;
        return ScriptingMethodForObject(enumerator, interfaceMethod);
    }

    ScriptingMethod* FindMoveNext(ScriptingObject* enumerator)
    {
        const CoreScriptingClasses* core = Core();
        return core != nullptr ? FindImplementation(enumerator, core->iEnumeratorMoveNext) : nullptr;
    }

    ScriptingMethod* FindCurrent(ScriptingObject* enumerator)
    {
        const CoreScriptingClasses* core = Core();
        return core != nullptr ? FindImplementation(enumerator, core->iEnumeratorCurrent) : nullptr;
    }

    MonoObject* Invoke(ScriptingMethod* method, ScriptingObject* object, Object* context, bool* threw)
    {
        MonoObject* exception = nullptr;
        MonoObject* result =
            mono_runtime_invoke(reinterpret_cast<MonoMethod*>(method->monoMethod), ToMono(object), nullptr, &exception);
        if (exception != nullptr)
        {
            LogManagedException(reinterpret_cast<ScriptingException*>(exception),
                                context != nullptr ? context->GetInstanceID() : 0);
            *threw = true;
            return nullptr;
        }
        return result;
    }

    bool MoveNext(ScriptingObject* enumerator, ScriptingMethod* method, Object* context, bool* threw)
    {
        MonoObject* result = Invoke(method, enumerator, context, threw);
        return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
    }

    ScriptingObject* Current(ScriptingObject* enumerator, ScriptingMethod* method, Object* context, bool* threw)
    {
        return reinterpret_cast<ScriptingObject*>(Invoke(method, enumerator, context, threw));
    }

    const char* MethodName(ScriptingMethod* method)
    {
        return ScriptingMethodGetName(method);
    }

    bool IsOrDerives(ScriptingClass* klass, ScriptingClass* base)
    {
        return base != nullptr && (klass == base || ScriptingObjectIsSubclassOf(klass, base));
    }

    CoroutineYieldKind Classify(ScriptingObject* value)
    {
        const CoreScriptingClasses* core = Core();
        if (core == nullptr)
            return kYieldOther;
        ScriptingClass* klass = ScriptingObjectGetClass(value);
        if (IsOrDerives(klass, core->waitForSeconds))
            return kYieldWaitForSeconds;
        if (klass == core->waitForFixedUpdate && klass != nullptr)
            return kYieldWaitForFixedUpdate;
        if (klass == core->waitForEndOfFrame && klass != nullptr)
            return kYieldWaitForEndOfFrame;
        if (klass == core->coroutine && klass != nullptr)
            return kYieldCoroutine;
        if (core->www != nullptr && klass == core->www)
            return kYieldWWW;
        if (IsOrDerives(klass, core->asyncOperation))
            return kYieldAsyncOperation;
        return kYieldOther;
    }

    MonoClassField* Field(ScriptingObject* object, const char* name)
    {
        return mono_class_get_field_from_name(mono_object_get_class(ToMono(object)), name);
    }

    float WaitSeconds(ScriptingObject* value)
    {
        float seconds = 0.0F;
        if (MonoClassField* field = Field(value, "m_Seconds"))
            mono_field_get_value(ToMono(value), field, &seconds);
        return seconds;
    }

    void* NativePointer(ScriptingObject* value)
    {
        void* pointer = nullptr;
        if (MonoClassField* field = Field(value, "m_Ptr"))
            mono_field_get_value(ToMono(value), field, &pointer);
        return pointer;
    }

    Coroutine* CoroutineRecord(ScriptingObject* value)
    {
        return static_cast<Coroutine*>(NativePointer(value));
    }

    AsyncOperation* Operation(ScriptingObject* value)
    {
        return static_cast<AsyncOperation*>(NativePointer(value));
    }

    ScriptingObject* NewManagedCoroutine(Coroutine* record)
    {
        const CoreScriptingClasses* core = Core();
        if (core == nullptr || core->coroutine == nullptr)
            return nullptr;
        MonoClassField* field = mono_class_get_field_from_name(ToMono(core->coroutine), "m_Ptr");
        if (field == nullptr)
            return nullptr;
        ScriptingObject* object = ScriptingObjectNew(core->coroutine);
        if (object == nullptr)
            return nullptr;
        void* pointer = record;
        mono_field_set_value(ToMono(object), field, &pointer);
        return object;
    }

    const CoroutineRuntime kMonoCoroutineRuntime = {
        &FindMoveNext,
        &FindCurrent,
        &MoveNext,
        &Current,
        &ScriptingGCHandleNewPinned,
        &ScriptingGCHandleFree,
        &MethodName,
        &Classify,
        &WaitSeconds,
        &CoroutineRecord,
        &Operation,
        // Downloads register their completion once they land.
        nullptr,
        nullptr,
        &NewManagedCoroutine,
    };
}

void InstallMonoCoroutineRuntime()
{
    SetCoroutineRuntime(&kMonoCoroutineRuntime);
}
