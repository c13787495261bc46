// Internal calls of VireoEngine.MonoBehaviour, in the order the managed class declares them.
#include <string>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Common lookup for the calls below. The result can be null, so every caller tests it before
    // dereferencing and otherwise returns nothing, 0 or null.
    MonoBehaviour* Self(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<MonoBehaviour>(self);
    }

    // Script components are made by the engine, which creates their managed objects itself.
    void MonoBehaviour_CUSTOM_MonoBehaviour(ScriptingObject*)
    {
    }

    // Shares InvokeMethodDelayed with InvokeRepeating and passes a repeat rate of 0.
    // InvokeRepeating with time 2 and rate 0 therefore makes exactly the same call as Invoke with
    // time 2.
    void MonoBehaviour_CUSTOM_Invoke(ScriptingObject* self, ScriptingString* methodName, float time)
    {
        if (MonoBehaviour* behaviour = Self(self))
            InvokeMethodDelayed(*behaviour, methodName, time, 0.0F);
    }

    // Both numbers are forwarded without a range check here, so any rule on negative or tiny
    // values has to live in InvokeMethodDelayed.
    void MonoBehaviour_CUSTOM_InvokeRepeating(ScriptingObject* self, ScriptingString* methodName, float time,
                                              float repeatRate)
    {
        if (MonoBehaviour* behaviour = Self(self))
            InvokeMethodDelayed(*behaviour, methodName, time, repeatRate);
    }

    // The converted name is a temporary string that lives until the end of the call statement. The
    // pointer from c_str() is valid during the call but must not be kept after it.
    void MonoBehaviour_CUSTOM_CancelInvoke(ScriptingObject* self, ScriptingString* methodName)
    {
        if (MonoBehaviour* behaviour = Self(self))
            CancelInvokeMethodDelayed(*behaviour, ScriptingStringToStdString(methodName).c_str());
    }

    // Asks about one method name; Internal_IsInvokingAll below asks the same function with a null
    // name.
    ScriptingBool MonoBehaviour_CUSTOM_IsInvoking(ScriptingObject* self, ScriptingString* methodName)
    {
        MonoBehaviour* behaviour = Self(self);
        // A missing behaviour reads as not invoking, so 0 does not prove that a live behaviour was
        // asked.
        if (behaviour == nullptr)
            return 0;
        return IsInvokingMethodDelayed(*behaviour, ScriptingStringToStdString(methodName).c_str()) ? 1 : 0;
    }

    // The routine is checked before the behaviour is looked up, so a null routine is reported
    // first even when self is unusable as well.
    ScriptingObject* MonoBehaviour_CUSTOM_StartCoroutine_Auto(ScriptingObject* self, ScriptingObject* routine)
    {
        if (routine == nullptr)
        {
            // The return after the raise keeps a null routine from reaching
            // StartCoroutineManagedFromEnumerator if the raise call comes back.
            RaiseNullReferenceException("(null)");
            return nullptr;
        }
        MonoBehaviour* behaviour = Self(self);
        if (behaviour == nullptr)
            return nullptr;
        return StartCoroutineManagedFromEnumerator(*behaviour, routine);
    }

    // Starts a coroutine by method name, where StartCoroutine_Auto takes a ready enumerator. Only
    // the name must be non-null: value is passed on unchecked, so a null argument reaches
    // StartCoroutineManaged as null.
    ScriptingObject* MonoBehaviour_CUSTOM_StartCoroutine(ScriptingObject* self, ScriptingString* methodName,
                                                         ScriptingObject* value)
    {
        if (methodName == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return nullptr;
        }
        // Converted only after the null test above. The string is a named local so that the
        // pointer from c_str() stays valid through the call below.
        const std::string name = ScriptingStringToStdString(methodName);
        MonoBehaviour* behaviour = Self(self);
        if (behaviour == nullptr)
            return nullptr;
        return StartCoroutineManaged(*behaviour, name.c_str(), value);
    }

    // Stops by name, using the same string conversion as StartCoroutine, so both hand over the
    // name in the same form.
    void MonoBehaviour_CUSTOM_StopCoroutine(ScriptingObject* self, ScriptingString* methodName)
    {
        if (MonoBehaviour* behaviour = Self(self))
            StopCoroutineManaged(*behaviour, ScriptingStringToStdString(methodName).c_str());
    }

    void MonoBehaviour_CUSTOM_StopAllCoroutines(ScriptingObject* self)
    {
        // The list handed over is the behaviour's own, so both arguments must come from the same
        // object.
        if (MonoBehaviour* behaviour = Self(self))
            StopAllCoroutines(*behaviour, behaviour->GetActiveCoroutines());
    }

    // A null name asks for every pending call instead of one. CancelInvoke cannot slip into this
    // form, because c_str() never returns null, not even for an empty string.
    void MonoBehaviour_CUSTOM_Internal_CancelInvokeAll(ScriptingObject* self)
    {
        if (MonoBehaviour* behaviour = Self(self))
            CancelInvokeMethodDelayed(*behaviour, nullptr);
    }

    // Uses the null name in the same way as Internal_CancelInvokeAll: the question is whether
    // anything at all is pending, not one given method.
    ScriptingBool MonoBehaviour_CUSTOM_Internal_IsInvokingAll(ScriptingObject* self)
    {
        MonoBehaviour* behaviour = Self(self);
        if (behaviour == nullptr)
            return 0;
        return IsInvokingMethodDelayed(*behaviour, nullptr) ? 1 : 0;
    }
}

// The managed names on the left are what scripts bind to; the functions on the right are local to
// this file and are reached through these entries.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour___ctor, MonoBehaviour_CUSTOM_MonoBehaviour)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__Invoke, MonoBehaviour_CUSTOM_Invoke)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__InvokeRepeating, MonoBehaviour_CUSTOM_InvokeRepeating)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__CancelInvoke, MonoBehaviour_CUSTOM_CancelInvoke)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__IsInvoking, MonoBehaviour_CUSTOM_IsInvoking)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__StartCoroutine_Auto, MonoBehaviour_CUSTOM_StartCoroutine_Auto)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__StartCoroutine, MonoBehaviour_CUSTOM_StartCoroutine)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__StopCoroutine, MonoBehaviour_CUSTOM_StopCoroutine)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__StopAllCoroutines, MonoBehaviour_CUSTOM_StopAllCoroutines)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__Internal_CancelInvokeAll, MonoBehaviour_CUSTOM_Internal_CancelInvokeAll)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MonoBehaviour__Internal_IsInvokingAll, MonoBehaviour_CUSTOM_Internal_IsInvokingAll)
