/*
 * Carries script component calls into the Mono runtime: methods by name, engine messages,
 * coroutine starts, image filters and GUI passes. Nearly all of them end in RuntimeInvoke, which
 * turns a managed exception into an out value that the caller then logs, hands on or swallows.
 * Calls that may start a coroutine pass their result to StartCoroutineIfEnumerator, which looks at
 * the method's declared return type. InstallMonoBehaviourCalls has to run before delayed calls and
 * engine messages can reach the functions here. Managed code may destroy the component during a
 * call, so an instance ID needed afterwards is in places read beforehand.
 */
#include "Runtime/Mono/MonoBehaviourCalls.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/CoroutineRuntime_Mono.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// The managed half of the script component's calls: kept apart so that the native rules link
// without the runtime.

void InvokeMethodDelayed(Object& behaviour, ScriptingString* name, float delay, float repeatRate)
{
    // The native copy only has to last for this call, as the registration duplicates the name
    // again.
    std::string nameCopy = ScriptingStringToStdString(name);
    if (!RegisterInvokeMethodDelayed(behaviour, nameCopy.c_str(), delay, repeatRate))
        RaiseVireoException("Invoke repeat rate has to be larger than 0.00001F)");
}

namespace
{
    // Null while there is no scripting manager. Callers also test the single entry they use, since
    // a class or method in the table can be null by itself.
    const CoreScriptingClasses* Core()
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetCoreScriptingClasses() : nullptr;
    }

    // The arguments follow Mono's convention: a value type goes as a pointer to its payload, a
    // reference type as the object itself, and a parameterless method takes a null array. A static
    // method takes a null instance.
    MonoObject* RuntimeInvoke(ScriptingMethod* method, MonoObject* instance, void** arguments,
                              ScriptingException** exception)
    {
        // Giving Mono a place for the exception makes it return here instead of unwinding through
        // native frames.
        MonoObject* thrown = nullptr;
        MonoObject* result =
            mono_runtime_invoke(reinterpret_cast<MonoMethod*>(method->monoMethod), instance, arguments, &thrown);
        if (exception != nullptr)
            *exception = reinterpret_cast<ScriptingException*>(thrown);
        // A null result is therefore ambiguous: the method threw, returned null or returns
        // nothing. Callers that care look at the exception.
        return thrown != nullptr ? nullptr : result;
    }

    // Through the runtime's own conversions, for an argument the direct rules do not pass.
    MonoObject* InvokeMember(ScriptingObject* instance, ScriptingMethod* method, ScriptingObject* argument,
                             ScriptingException** exception)
    {
        const CoreScriptingClasses* core = Core();
        if (core == nullptr || core->invokeMember == nullptr)
            return nullptr;
        // The helper is static, so the target object travels as its first argument, followed by
        // the method's name and the value to convert. The method is found again by that name on
        // the managed side.
        void* arguments[3] = {ToMono(instance), CreateScriptingString(ScriptingMethodGetName(method)), ToMono(argument)};
        return RuntimeInvoke(core->invokeMember, nullptr, arguments, exception);
    }
}

ScriptingObject* InvokeMethodWithOptionalArgument(Object& behaviour, ScriptingObject* instance, ScriptingMethod* method,
                                                  ScriptingObject* argument, ScriptingException** exception)
{
    // Cleared before any early return, so that a caller reading it after a refused call does not
    // take a stale value for an exception.
    if (exception != nullptr)
        *exception = nullptr;
    if (method == nullptr || instance == nullptr)
        return nullptr;
    // This has to come before the first Mono call below, since the runtime must know the calling
    // thread.
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString("Thread is not attached to scripting runtime");
        return nullptr;
    }

    MonoMethodSignature* signature = mono_method_signature(reinterpret_cast<MonoMethod*>(method->monoMethod));
    const int parameterCount = signature != nullptr ? int(mono_signature_get_param_count(signature)) : 0;
    // A static script method can be called the same way; it just gets no instance.
    MonoObject* self = method->isInstance ? ToMono(instance) : nullptr;
    if (parameterCount == 0)
        return reinterpret_cast<ScriptingObject*>(RuntimeInvoke(method, self, nullptr, exception));

    // Parameterless methods have already returned, so what is left is a wrong count or a missing
    // argument. Two parameters with an argument given report "with 1 parameter but the function
    // requires 2"; one parameter without an argument reports "with no parameters but the function
    // requires 1".
    if (parameterCount != 1 || argument == nullptr)
    {
        const char* className = mono_class_get_name(mono_object_get_class(ToMono(instance)));
        ErrorStringWithInstanceID(
            FormatParameterCountError(ScriptingMethodGetName(method), className, argument != nullptr, parameterCount),
            behaviour.GetInstanceID());
        return nullptr;
    }

    void* iterator = nullptr;
    MonoType* parameter = mono_signature_get_params(signature, &iterator);
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(ToMono(argument));
    const int parameterType = mono_type_get_type(parameter);
    const int argumentType = mono_type_get_type(mono_class_get_type(argumentClass));
    const bool sameClass = argumentClass == parameterClass;
    // The last argument makes Mono count implemented interfaces too, so an object can be passed to
    // a parameter of an interface type it implements.
    const bool derivedClass = sameClass || mono_class_is_subclass_of(argumentClass, parameterClass, 1);

    // Holds the converted number until the invocation at the end, because the argument array
    // points into it. It must not move into the switch's inner scope.
    union
    {
        double r8;
        float r4;
        int32_t i4;
    } converted;
    void* arguments[1] = {nullptr};
    switch (DecideArgumentPassing(parameterType, argumentType, sameClass, derivedClass))
    {
        case kArgumentPassAsIs:
            // A value-type parameter takes the payload; object and class parameters the object,
            // boxed values included.
            arguments[0] = mono_class_is_valuetype(parameterClass) ? mono_object_unbox(ToMono(argument))
                                                                   : static_cast<void*>(ToMono(argument));
            break;
        case kArgumentConvertToR8:
            converted.r8 = ReadPrimitiveArgument(argumentType, mono_object_unbox(ToMono(argument)));
            arguments[0] = &converted.r8;
            break;
        case kArgumentConvertToR4:
            // The number passes through double and is then narrowed, so a Double argument of 0.1
            // arrives as the nearest Single.
            converted.r4 = float(ReadPrimitiveArgument(argumentType, mono_object_unbox(ToMono(argument))));
            arguments[0] = &converted.r4;
            break;
        case kArgumentConvertToI4:
            converted.i4 = ConvertArgumentToInt32(ReadPrimitiveArgument(argumentType, mono_object_unbox(ToMono(argument))));
            arguments[0] = &converted.i4;
            break;
        // The managed helper does both the conversion and the call, so this case returns at once
        // and leaves the argument array unused.
        case kArgumentInvokeMember:
            return reinterpret_cast<ScriptingObject*>(InvokeMember(instance, method, argument, exception));
    }
    return reinterpret_cast<ScriptingObject*>(RuntimeInvoke(method, self, arguments, exception));
}

// The declared return type decides, not the returned object: a method declared to return object
// starts no coroutine even if it hands back an enumerator. The comparison is exact, so a type
// derived from IEnumerator does not count either.
Coroutine* StartCoroutineIfEnumerator(Object& behaviour, CoroutineList& list, ScriptingMethod* method,
                                      ScriptingObject* returned)
{
    const CoreScriptingClasses* core = Core();
    if (returned == nullptr || core == nullptr || core->iEnumerator == nullptr)
        return nullptr;
    if (ScriptingMethodGetReturnClass(method) != core->iEnumerator)
        return nullptr;
    return CreateCoroutine(behaviour, list, returned, method);
}

// Null covers several outcomes: an exception, a refused call, a null result or a method that is no
// coroutine. Only the exception is logged here; a wrong parameter count has been reported by the
// call itself.
Coroutine* InvokeMethodOrCoroutineChecked(Object& behaviour, CoroutineList& list, ScriptingObject* instance,
                                          ScriptingMethod* method, ScriptingObject* argument)
{
    ScriptingException* exception = nullptr;
    ScriptingObject* result = InvokeMethodWithOptionalArgument(behaviour, instance, method, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviour.GetInstanceID());
        return nullptr;
    }
    return result != nullptr ? StartCoroutineIfEnumerator(behaviour, list, method, result) : nullptr;
}

// A missing method counts as success, so callers need not test for one. The method's result is
// dropped, which means an enumerator returned here starts no coroutine.
bool CallMethodInactive(Object& behaviour, ScriptingObject* instance, ScriptingMethod* method)
{
    if (method == nullptr)
        return true;
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString("Thread is not attached to scripting runtime");
        return false;
    }
    ScriptingException* exception = nullptr;
    RuntimeInvoke(method, method->isInstance ? ToMono(instance) : nullptr, nullptr, &exception);
    if (exception == nullptr)
        return true;
    LogManagedException(exception, behaviour.GetInstanceID());
    return false;
}

// True says that the method was found, not that it succeeded: an exception is logged inside
// CallMethodInactive and the answer stays true.
bool CallMethodByName(MonoBehaviour& behaviour, const char* name)
{
    ScriptingObject* instance = behaviour.GetInstance();
    MonoScriptCache* cache = behaviour.GetScriptCache();
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (instance == nullptr || cache == nullptr || cache->klass == nullptr || manager == nullptr || name == nullptr)
        return false;
    // The lookup is restricted to methods without parameters, because the call below passes a null
    // argument array.
    ScriptingMethod* method = manager->GetMethodTable().GetMethod(cache->klass, name, kScriptingMethodWithoutParameters);
    if (method == nullptr)
        return false;
    CallMethodInactive(behaviour, instance, method);
    return true;
}

namespace
{
    CollisionToScriptingFunction* gCollisionToScripting = nullptr;

    // Stands behind the function pointer that the delayed calls go through. They carry a plain
    // Object, so the class is checked before the downcast.
    bool InvokeCallMethodByName(Object& behaviour, const char* name)
    {
        if (!behaviour.IsDerivedFrom(ClassID_MonoBehaviour))
            return false;
        return CallMethodByName(static_cast<MonoBehaviour&>(behaviour), name);
    }

    // Message methods sit in the same slot table as the fixed script methods, directly after them:
    // message 0 is slot kMonoScriptMethodCount, message 5 is five slots further. A negative ID
    // would land among the fixed methods and is turned away.
    ScriptingMethod* MessageMethod(MonoBehaviour& behaviour, int messageID)
    {
        if (behaviour.GetInstance() == nullptr || messageID < 0)
            return nullptr;
        return behaviour.GetMethod(kMonoScriptMethodCount + messageID);
    }
}

void SetCollisionToScriptingFunction(CollisionToScriptingFunction* function)
{
    gCollisionToScripting = function;
}

// Answers only whether the script has a method for the message. A disabled behaviour still answers
// true; MonoBehaviourHandleMessage applies that rule on delivery.
bool MonoBehaviourCanHandleMessage(Object* receiver, int messageID, MessageData&)
{
    if (receiver == nullptr || !receiver->IsDerivedFrom(ClassID_MonoBehaviour))
        return false;
    return MessageMethod(static_cast<MonoBehaviour&>(*receiver), messageID) != nullptr;
}

// The steps run from cheap to costly: find the method, apply the disabled rule, check the thread,
// let Start run, then marshal the one argument and invoke.
void MonoBehaviourHandleMessage(Object* receiver, int messageID, MessageData& data)
{
    if (receiver == nullptr || !receiver->IsDerivedFrom(ClassID_MonoBehaviour))
        return;
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*receiver);
    ScriptingMethod* method = MessageMethod(behaviour, messageID);
    if (method == nullptr)
        return;
    MessageTable* table = GetMessageTablePtr();
    const bool known = table != nullptr && messageID < table->GetMessageCount();
    // For a message outside the table the options are 0, so even a disabled behaviour receives it,
    // and the type carried by the data decides how the argument is read.
    const int options = known ? table->GetMessage(messageID).options : 0;
    // The method's signature was checked against the message's declared parameter type.
    const int parameterType = known ? table->GetMessageParameterType(messageID) : data.type;
    if (!ShouldDeliverMessageToBehaviour(behaviour.GetEnabled(), options))
        return;
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString("Thread is not attached to scripting runtime");
        return;
    }
    // Start gets its chance before the message reaches the script. As it may run script code, the
    // instance is fetched only afterwards and tested again, although MessageMethod has already
    // seen one.
    behaviour.CallStart();
    ScriptingObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
        return;

    // These stay outside the switch because the argument array keeps their addresses until the
    // invocation.
    int32_t intValue = 0;
    MonoBoolean boolValue = 0;
    float floatValue = 0.0F;
    void* arguments[1] = {nullptr};
    void** argumentList = arguments;
    switch (parameterType)
    {
        // A message without a parameter needs a null array rather than an array holding a null.
        case 0:
            argumentList = nullptr;
            break;
        case kMessageParameterInt:
            intValue = data.GetInt();
            arguments[0] = &intValue;
            break;
        case kMessageParameterBool:
            boolValue = data.GetBool() ? 1 : 0;
            arguments[0] = &boolValue;
            break;
        case kMessageParameterFloat:
            floatValue = data.GetFloat();
            arguments[0] = &floatValue;
            break;
        case kMessageParameterControllerHit:
        {
            ScriptingObject* value = reinterpret_cast<ScriptingObject*>(data.scriptParameter);
            ScriptingClass* parameterClass = ScriptingMethodGetFirstParameterClass(method);
            ScriptingClass* valueClass = value != nullptr ? ScriptingObjectGetClass(value) : nullptr;
            // The invocation does not check the object's type against the parameter, so an object
            // of an unrelated class has to be stopped here. A null value skips the test and is
            // passed on as null.
            if (value != nullptr && parameterClass != nullptr && valueClass != parameterClass &&
                !ScriptingObjectIsSubclassOf(valueClass, parameterClass))
            {
                ErrorStringWithInstanceID(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                                       ScriptingMethodGetName(method), ScriptingClassGetName(parameterClass),
                                                       ScriptingClassGetName(valueClass)),
                                          behaviour.GetInstanceID());
                return;
            }
            arguments[0] = ToMono(value);
            break;
        }
        case kMessageParameterCollision:
            arguments[0] = gCollisionToScripting != nullptr ? ToMono(gCollisionToScripting(data.data)) : nullptr;
            break;
        default:
            // The remaining types carry an engine object, which the script receives as its managed
            // counterpart.
            arguments[0] = ToMono(ObjectToScriptingObject(data.GetObject<Object>()));
            break;
    }

    // Read before the call, as the behaviour may no longer exist when it returns. Both the log and
    // the lookup below work from this copy.
    const int instanceID = behaviour.GetInstanceID();
    ScriptingException* exception = nullptr;
    MonoObject* result = RuntimeInvoke(method, method->isInstance ? ToMono(instance) : nullptr, argumentList, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, instanceID);
        return;
    }
    // The script may have destroyed its own object.
    if (result == nullptr || Object::FindLoadedObject(instanceID) != &behaviour)
        return;
    StartCoroutineIfEnumerator(behaviour, behaviour.GetActiveCoroutines(), method, reinterpret_cast<ScriptingObject*>(result));
}

namespace
{
    bool IsGameObjectActive(MonoBehaviour& behaviour)
    {
        GameObject* go = behaviour.GetGameObjectPtr();
        return go != nullptr && go->IsActive();
    }

    // Callback for StartCoroutineByName. The unchecked downcast relies on StartCoroutineManaged,
    // which passes a MonoBehaviour along with it.
    Coroutine* InvokeForCoroutine(Object& behaviour, ScriptingMethod* method, ScriptingObject* argument)
    {
        MonoBehaviour& script = static_cast<MonoBehaviour&>(behaviour);
        return InvokeMethodOrCoroutineChecked(script, script.GetActiveCoroutines(), script.GetInstance(), method, argument);
    }
}

ScriptingObject* StartCoroutineManaged(MonoBehaviour& behaviour, const char* name, ScriptingObject* argument)
{
    ScriptingMethod* method = nullptr;
    MonoScriptCache* cache = behaviour.GetScriptCache();
    // Without an instance, script cache or name the method stays null, and the request still goes
    // on to StartCoroutineByName in that form.
    if (behaviour.GetInstance() != nullptr && cache != nullptr && name != nullptr)
    {
        method = cache->FindMethodByName(name);
    }
    return StartCoroutineByName(behaviour, IsGameObjectActive(behaviour), behaviour.GetName(), name, method, argument,
                                &InvokeForCoroutine);
}

ScriptingObject* StartCoroutineManagedFromEnumerator(MonoBehaviour& behaviour, ScriptingObject* enumerator)
{
    return StartCoroutineFromEnumerator(behaviour, behaviour.GetActiveCoroutines(), IsGameObjectActive(behaviour),
                                        behaviour.GetName(), enumerator);
}

void StopCoroutineManaged(MonoBehaviour& behaviour, const char* name)
{
    StopCoroutineByName(behaviour, name);
}

// A script without the method or without an instance is skipped silently. The result is ignored,
// so an image filter cannot start a coroutine.
void InvokeRenderImageMethod(MonoBehaviour& behaviour, RenderTexture* source, RenderTexture* destination)
{
    ScriptingMethod* method = behaviour.GetMethod(kRenderImageFilter);
    ScriptingObject* instance = behaviour.GetInstance();
    if (method == nullptr || instance == nullptr)
        return;
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString("Thread is not attached to scripting runtime");
        return;
    }
    void* arguments[2] = {ToMono(ObjectToScriptingObject(source)),
                          ToMono(ObjectToScriptingObject(destination))};
    ScriptingException* exception = nullptr;
    RuntimeInvoke(method, ToMono(instance), arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, behaviour.GetInstanceID());
}

// One exception variable runs through the whole pass: each step runs only if the one before it
// left it null. A failing BeginGUI thus skips both OnGUI and EndGUI, and a failing EndGUI ends in
// the same handling as a failing OnGUI.
GUIPassResult InvokeGUIPass(MonoBehaviour& behaviour, int layoutType)
{
    const CoreScriptingClasses* core = Core();
    ScriptingMethod* method = behaviour.GetMethod(kGUI);
    if (method == nullptr || behaviour.GetInstance() == nullptr)
        return kGUIPassReturned;
    // Copied into locals because the managed call takes the addresses of its integers. The ID is
    // also used for the log at the end, after the script has run.
    int skinMode = 0, instanceID = behaviour.GetInstanceID(), layout = layoutType;
    ScriptingException* exception = nullptr;
    if (core != nullptr && core->beginGUI != nullptr)
    {
        void* arguments[3] = {&skinMode, &instanceID, &layout};
        RuntimeInvoke(core->beginGUI, nullptr, arguments, &exception);
    }
    // The instance is fetched anew instead of being kept from the test above, since managed code
    // has run in between.
    if (exception == nullptr)
        RuntimeInvoke(method, ToMono(behaviour.GetInstance()), nullptr, &exception);
    if (exception == nullptr)
    {
        if (core != nullptr && core->endGUI != nullptr)
        {
            void* arguments[1] = {&layout};
            RuntimeInvoke(core->endGUI, nullptr, arguments, &exception);
        }
        if (exception == nullptr)
            return kGUIPassReturned;
    }
    bool handled = false;
    if (core != nullptr && core->endGUIFromException != nullptr)
    {
        ScriptingException* failure = nullptr;
        void* arguments[1] = {exception};
        MonoObject* result = RuntimeInvoke(core->endGUIFromException, nullptr, arguments, &failure);
        // Handled needs a boxed true from a call that did not throw itself. In every other case, a
        // missing EndGUIFromException included, the exception of the pass is logged, not the one
        // from this call.
        handled = failure == nullptr && result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
    }
    if (handled)
        return kGUIPassExceptionHandled;
    LogManagedException(exception, instanceID);
    return kGUIPassExceptionLogged;
}

void MakeMasterGUIEventCurrent()
{
    const CoreScriptingClasses* core = Core();
    if (core == nullptr || core->makeMasterEventCurrent == nullptr || !IsCurrentThreadAttachedToScripting())
        return;
    ScriptingException* exception = nullptr;
    RuntimeInvoke(core->makeMasterEventCurrent, nullptr, nullptr, &exception);
    // No component is involved here, so the log gets ID 0 instead of a context object.
    if (exception != nullptr)
        LogManagedException(exception, 0);
}

// Function, skin and style are GC handles, with 0 meaning none. Without a function there is
// nothing to call, whereas a missing skin or style reaches the managed side as null.
void CallGUIWindowFunction(unsigned function, int id, unsigned skin, bool forceRect, float width, float height, unsigned style)
{
    const CoreScriptingClasses* core = Core();
    if (core == nullptr || core->callGUIWindowDelegate == nullptr || function == 0 || !IsCurrentThreadAttachedToScripting())
        return;
    int forceFlag = forceRect ? 1 : 0;
    void* arguments[7] = {mono_gchandle_get_target(function), &id, skin != 0 ? mono_gchandle_get_target(skin) : nullptr,
                          &forceFlag, &width, &height, style != 0 ? mono_gchandle_get_target(style) : nullptr};
    ScriptingException* exception = nullptr;
    RuntimeInvoke(core->callGUIWindowDelegate, nullptr, arguments, &exception);
    if (exception == nullptr)
        return;
    // A GUI exit (also when wrapped by an invocation) ends the window's function quietly.
    MonoObject* error = reinterpret_cast<MonoObject*>(exception);
    // Level 0 looks at the exception itself and level 1 at its inner one. If an invocation
    // exception wraps a GUIExitException, the first name does not match, the inner exception is
    // read and the second name does, so nothing is logged. Deeper nesting is not searched.
    for (int level = 0; level < 2 && error != nullptr; ++level)
    {
        MonoClass* klass = mono_object_get_class(error);
        if (std::strcmp(mono_class_get_name(klass), "GUIExitException") == 0)
            return;
        // The private field's name depends on the class library in use, so both spellings are
        // tried. If neither exists, next stays null and the loop ends.
        MonoClassField* inner = mono_class_get_field_from_name(mono_get_exception_class(), "_innerException");
        if (inner == nullptr)
            inner = mono_class_get_field_from_name(mono_get_exception_class(), "inner_exception");
        MonoObject* next = nullptr;
        if (inner != nullptr)
            mono_field_get_value(error, inner, &next);
        error = next;
    }
    // The outermost exception is logged, not the inner one that the loop stopped at.
    LogManagedException(exception, 0);
}

// Accepts 0 as no handle, the same convention as in CallGUIWindowFunction.
void ReleaseGUIHandle(unsigned handle)
{
    if (handle != 0)
        mono_gchandle_free(handle);
}

ScriptingClass* GetImageEffectOpaqueClass()
{
    const CoreScriptingClasses* core = Core();
    return core != nullptr ? core->imageEffectOpaque : nullptr;
}

ScriptingClass* GetImageEffectTransformsToLDRClass()
{
    const CoreScriptingClasses* core = Core();
    return core != nullptr ? core->imageEffectTransformsToLDR : nullptr;
}

// Until the second step has run, a delayed call that falls due finds no function in InvokeCallback
// and does nothing. The last step registers the delivery function together with its matching
// query, so both use the same method lookup.
void InstallMonoBehaviourCalls()
{
    InstallMonoCoroutineRuntime();
    SetInvokeCallMethodByName(&InvokeCallMethodByName);
    RegisterScriptMessageHandler(ClassID_MonoBehaviour, &MonoBehaviourHandleMessage, &MonoBehaviourCanHandleMessage);
}
