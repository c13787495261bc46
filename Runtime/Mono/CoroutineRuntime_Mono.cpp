/*
 * Fills the table of functions through which the coroutines reach Mono. Stepping an enumerator
 * goes through Invoke, which turns a managed exception into a log entry and a flag; yielded values
 * are told apart by class, and their contents are read from fields found by name. A wait for a
 * download is built on the delayed calls: a small heap record is polled until the download is done
 * and then freed along with its registration. The core classes are fetched at each use rather than
 * kept, so without a scripting manager the lookups find nothing instead of failing.
 */
#include "Runtime/Mono/CoroutineRuntime_Mono.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/DelayedCallManager.h"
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

    // Goes from the interface's method to the one this object's class supplies for it. Null on
    // either side gives null, so a core class that lacks the method looks like an enumerator that
    // does not implement it.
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

    // Calls a method that takes no arguments. The flag is only raised here and not cleared, so the
    // caller sets it to false beforehand. A null result alone is no sign of failure, since
    // get_Current may return null.
    MonoObject* Invoke(ScriptingMethod* method, ScriptingObject* object, Object* context, bool* threw)
    {
        MonoObject* exception = nullptr;
        MonoObject* result =
            mono_runtime_invoke(reinterpret_cast<MonoMethod*>(method->monoMethod), ToMono(object), nullptr, &exception);
        if (exception != nullptr)
        {
            // The exception stops here and does not travel on through native code. It is logged
            // under the context's instance ID, or 0 when there is no context.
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
        // Mono returns a bool boxed, hence the unboxing. After an exception the result is null and
        // reads as false, just like a finished enumerator; only threw tells the two apart.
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

    // WaitForSeconds and AsyncOperation also accept subclasses, while the four kinds between them
    // need the exact class: a class derived from AsyncOperation gives kYieldAsyncOperation, but
    // one derived from WaitForFixedUpdate gives kYieldOther. The null checks keep a core class
    // that is null from matching a null class.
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
        // Remains 0 when the class has no such field.
        float seconds = 0.0F;
        if (MonoClassField* field = Field(value, "m_Seconds"))
            mono_field_get_value(ToMono(value), field, &seconds);
        return seconds;
    }

    // The field carries no type, so the casts in CoroutineRecord, Operation and
    // SetDownloadCompletion hold only for a value that Classify has already put in the matching
    // kind.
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

    // A coroutine waiting for a download: the download's reference and what resumes it.
    struct DownloadWait
    {
        // One reference, taken in SetDownloadCompletion and given back in DropDownloadWait.
        WWW* download;
        void (*callback)(Object*, void*);
        Coroutine* record;
        void (*cleanup)(void*);
    };

    // Compares addresses without reading the wait, so an owner with several downloads pending can
    // cancel exactly one of them.
    bool IsThisWait(void* callUserData, void* wait)
    {
        return callUserData == wait;
    }

    // Runs after every update until the download is done; then resumes the coroutine once.
    void PollDownload(Object* object, void* userData)
    {
        DownloadWait* wait = static_cast<DownloadWait*>(userData);
        if (!wait->download->IsDone())
            return;
        // The callback comes first because the cancellation runs DropDownloadWait, which frees the
        // wait. Should the callback cancel the polling itself, the wait is already gone on the
        // next line, where only its address is compared.
        wait->callback(object, wait->record);
        GetDelayedCallManager().CancelCallDelayed(object, &PollDownload, &IsThisWait, wait);
    }

    // Runs when the poll is cancelled, its owner is no longer loaded or the manager is destroyed.
    // The record's clean-up is read from the wait, so deleting comes last.
    void DropDownloadWait(void* userData)
    {
        DownloadWait* wait = static_cast<DownloadWait*>(userData);
        if (wait->cleanup != nullptr)
            wait->cleanup(wait->record);
        wait->download->Release();
        delete wait;
    }

    bool SetDownloadCompletion(ScriptingObject* www, void (*callback)(Object*, void*), Object* owner, Coroutine* record,
                               void (*cleanup)(void*))
    {
        WWW* download = static_cast<WWW*>(NativePointer(www));
        DelayedCallManager* calls = GetDelayedCallManagerPtr();
        // Refuses before anything is retained or allocated: after false the clean-up will not run,
        // and the record remains the caller's concern.
        if (download == nullptr || calls == nullptr)
            return false;
        // The poll does not keep the managed WWW alive, so it needs a reference of its own.
        download->Retain();
        // Due at once, then once per frame after the update (modes 2 and 8).
        calls->CallDelayed(&PollDownload, owner, 0.0F, new DownloadWait{download, callback, record, cleanup}, -1.0F,
                           &DropDownloadWait, 2 | 8);
        return true;
    }

    ScriptingObject* NewManagedCoroutine(Coroutine* record)
    {
        const CoreScriptingClasses* core = Core();
        if (core == nullptr || core->coroutine == nullptr)
            return nullptr;
        MonoClassField* field = mono_class_get_field_from_name(ToMono(core->coroutine), "m_Ptr");
        // Checked before the object is made, so no managed Coroutine is created that could not
        // point at its record.
        if (field == nullptr)
            return nullptr;
        ScriptingObject* object = ScriptingObjectNew(core->coroutine);
        if (object == nullptr)
            return nullptr;
        // For a field that is not an object reference Mono takes the address of the value, hence
        // the local.
        void* pointer = record;
        mono_field_set_value(ToMono(object), field, &pointer);
        return object;
    }

    // Filled by position, so the entries must follow the order of CoroutineRuntime's members. The
    // handles are pinned: the enumerator is neither collected nor moved while a raw pointer to it
    // is in use.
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
        &SetDownloadCompletion,
        &PollDownload,
        &NewManagedCoroutine,
    };
}

void InstallMonoCoroutineRuntime()
{
    SetCoroutineRuntime(&kMonoCoroutineRuntime);
}
