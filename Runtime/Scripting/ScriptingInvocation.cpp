/*
 * Calls managed methods from native code and turns what they throw into log entries. Arguments are
 * collected in a ScriptingArguments, InvokeScriptingMethod chooses between the method's direct
 * entry and the runtime's invoke, and InvokeWith clears the exception slot before the call and
 * records and logs what comes back in it. Check is a separate step that CallChecked runs first,
 * while Call goes straight to the invoke. The free functions at the end find a static method and
 * call it with a ready-made argument array, without the direct entry.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <cstring>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The compiled code of a parameterless instance method, as the runtime hands it out.
    typedef MonoObject* (*DirectEntry)(MonoObject* self, MonoException** exception);
}

ScriptingArguments::ScriptingArguments()
{
    std::memset(values, 0, sizeof(values));
    std::memset(arguments, 0, sizeof(arguments));
    std::memset(kinds, 0, sizeof(kinds));
    count = 0;
}

// Claims the next position and records its kind. When the list is full it returns -1 and count
// stays as it was, so the Add function that asked drops its value.
int ScriptingArguments::NextPosition(int kind)
{
    ErrorIfReturn(count >= kMaxArguments, FormatString("A script call takes at most %d arguments", int(kMaxArguments)), -1);
    kinds[count] = kind;
    return count++;
}

void ScriptingArguments::AddBoolean(bool value)
{
    const int i = NextPosition(kBoolean);
    if (i < 0)
        return;
    values[i] = value ? 1 : 0;
    // Value types are passed by address. The pointer leads into this object's own values, so it is
    // good only while the object stays where it is.
    arguments[i] = &values[i];
}

void ScriptingArguments::AddInt(int32_t value)
{
    const int i = NextPosition(kInt);
    if (i < 0)
        return;
    std::memcpy(&values[i], &value, sizeof(value));
    arguments[i] = &values[i];
}

void ScriptingArguments::AddFloat(float value)
{
    const int i = NextPosition(kFloat);
    if (i < 0)
        return;
    // The bytes are copied unconverted because the runtime reads a float's bit pattern from this
    // address: 1.5f has to arrive as 0x3FC00000.
    std::memcpy(&values[i], &value, sizeof(value));
    arguments[i] = &values[i];
}

void ScriptingArguments::AddString(const char* text)
{
    const int i = NextPosition(kString);
    if (i < 0)
        return;
    // References go in as the object pointer itself, not by address, so the matching place in
    // values stays unused.
    arguments[i] = ToMono(CreateScriptingString(text));
}

void ScriptingArguments::AddObject(ScriptingObject* object)
{
    const int i = NextPosition(kObject);
    if (i < 0)
        return;
    arguments[i] = ToMono(object);
}

void ScriptingArguments::AddArray(ScriptingArray* array)
{
    const int i = NextPosition(kArray);
    if (i < 0)
        return;
    arguments[i] = ToMono(array);
}

// The slot must be null on entry, since callers recognise an exception by it being set; InvokeWith
// takes care of that. The result is a managed object from the runtime's invoke, but whatever the
// compiled method returns from the direct entry, which matters for value types.
ScriptingObject* InvokeScriptingMethod(ScriptingMethod* method, ScriptingObject* object,
                                       ScriptingArguments& arguments, ScriptingException** exception)
{
    MonoException** slot = reinterpret_cast<MonoException**>(exception);
    // The direct entry receives the object and the slot but no arguments, so fastMonoMethod may be
    // set only for parameterless instance methods.
    if (method->fastMonoMethod != nullptr)
        return ToScripting(reinterpret_cast<DirectEntry>(method->fastMonoMethod)(ToMono(object), slot));
    return ToScripting(mono_runtime_invoke(ToMono(method->monoMethod), ToMono(object), arguments.InArgs(),
                                           reinterpret_cast<MonoObject**>(slot)));
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs()
    : method(nullptr), object(nullptr), logContext(nullptr), flags(kLogExceptionFlag), exception(nullptr)
{
}

// Logging is on by default; with the flag cleared, the caller learns of an exception only from the
// slot or the exception member.
ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethod* m)
    : method(m), object(nullptr), logContext(nullptr), flags(kLogExceptionFlag), exception(nullptr)
{
}

int ScriptingInvocationNoArgs::LogContextInstanceID() const
{
    return logContext != nullptr ? logContext->GetInstanceID() : 0;
}

ScriptingObject* ScriptingInvocationNoArgs::InvokeWith(ScriptingArguments& arguments, ScriptingException** slot)
{
    *slot = nullptr;
    if (method == nullptr)
        return nullptr;
    ScriptingObject* result = InvokeScriptingMethod(method, object, arguments, slot);
    if (*slot == nullptr)
        return result;
    // Kept so that callers without a slot of their own can look at it. A later successful call
    // doesn't reset the member, so it is the slot that tells about the current call.
    exception = *slot;
    if ((flags & kLogExceptionFlag) != 0)
        LogManagedException(exception, LogContextInstanceID(), "");
    // Null can also mean a null method, a void method or a method that returned null; a set slot
    // singles out the exception.
    return nullptr;
}

ScriptingObject* ScriptingInvocationNoArgs::Invoke(ScriptingException** slot)
{
    ScriptingArguments none;
    return InvokeWith(none, slot);
}

// Lets through an instance method with an object or a static method without one. The method comes
// first because the other tests dereference it.
bool ScriptingInvocationNoArgs::Check()
{
    ErrorIfReturn(method == nullptr, "Failed to call function because it was null", false);
    ReportIfReturn(ScriptingMethodIsInstance(method) && object == nullptr,
                   FormatString("Failed to call instance function %s because the no object was provided",
                                ScriptingMethodGetName(method)),
                   kReportError, LogContextInstanceID(), false);
    ReportIfReturn(!ScriptingMethodIsInstance(method) && object != nullptr,
                   FormatString("Failed to call static function %s because an object was provided",
                                ScriptingMethodGetName(method)),
                   kReportError, LogContextInstanceID(), false);
    return true;
}

ScriptingObject* ScriptingInvocationNoArgs::Call()
{
    ScriptingException* slot = nullptr;
    return Invoke(&slot);
}

ScriptingObject* ScriptingInvocationNoArgs::CallChecked()
{
    if (!Check())
        return nullptr;
    ScriptingException* slot = nullptr;
    return Invoke(&slot);
}

bool ScriptingInvocationNoArgs::CallBool()
{
    ScriptingException* slot = nullptr;
    ScriptingObject* result = Invoke(&slot);
    // A null method must leave here, since Invoke returns quietly for it and the next test
    // dereferences it. A call that threw counts as false.
    if (slot != nullptr || method == nullptr)
        return false;
    // A direct entry hands the bool back in the low byte of the return register; the invoke
    // boxes it.
    if (method->fastMonoMethod != nullptr)
        return (reinterpret_cast<uintptr_t>(result) & 0xFF) != 0;
    return result != nullptr && *static_cast<const unsigned char*>(mono_object_unbox(ToMono(result))) != 0;
}

ScriptingInvocation::ScriptingInvocation(const char* nameSpace, const char* className, const char* methodName)
    : ScriptingInvocationNoArgs(FindScriptingMethod(nameSpace, className, methodName, kScriptingMethodAny))
{
}

// Without a manager the method stays null; Invoke then does nothing and Check refuses the call.
ScriptingInvocation::ScriptingInvocation(ScriptingClass* klass, const char* methodName)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager != nullptr)
        method = manager->GetMethodTable().GetMethod(klass, methodName, kScriptingMethodAny);
}

ScriptingObject* ScriptingInvocation::Invoke(ScriptingException** slot)
{
    return InvokeWith(arguments, slot);
}

bool ScriptingInvocation::Check()
{
    if (!ScriptingInvocationNoArgs::Check())
        return false;
    MonoMethodSignature* signature = mono_method_signature(ToMono(method->monoMethod));
    // The count must match exactly, and a mismatch returns false without a log entry.
    // AdjustArgumentsToMethod, if wanted, has to run before this.
    if (signature == nullptr || int(mono_signature_get_param_count(signature)) != arguments.count)
        return false;
    void* iterator = nullptr;
    for (int i = 0; i < arguments.count; ++i)
    {
        // Each call moves the iterator on by one parameter, so it has to come before the continue;
        // otherwise later arguments would be compared with the wrong parameter.
        MonoType* type = mono_signature_get_params(signature, &iterator);
        // Only non-null objects are compared by class. Numbers, strings and arrays pass with no
        // type test, and null passes for an object.
        if (arguments.kinds[i] != ScriptingArguments::kObject || arguments.arguments[i] == nullptr)
            continue;
        MonoClass* parameterClass = type != nullptr ? mono_class_from_mono_type(type) : nullptr;
        MonoClass* argumentClass = mono_object_get_class(static_cast<MonoObject*>(arguments.arguments[i]));
        // The 0 leaves interfaces out of the test: the argument's class must be the parameter's
        // class or derive from it.
        if (parameterClass == nullptr || !mono_class_is_subclass_of(argumentClass, parameterClass, 0))
            return false;
    }
    return true;
}

// Drops surplus arguments from the end by lowering count: with three added and a method that takes
// one, the first remains. Too few arguments are left as they are.
void ScriptingInvocation::AdjustArgumentsToMethod()
{
    if (method == nullptr)
        return;
    const int parameters = ScriptingMethodGetParameterCount(method);
    if (parameters < arguments.count)
        arguments.count = parameters;
}

// Passes no object, so it suits static methods only, and the method must not be null. The array
// holds addresses for value types and object pointers for references. An exception is logged
// without a context object and gives null.
ScriptingObject* CallMethodByNameChecked(ScriptingMethod* method, void** arguments)
{
    ErrorIfReturn(!IsCurrentThreadAttachedToScripting(), "Thread is not attached to scripting runtime", nullptr);
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke(ToMono(method->monoMethod), nullptr, arguments, &thrown);
    if (thrown != nullptr)
    {
        LogManagedException(reinterpret_cast<ScriptingException*>(thrown), 0, "");
        return nullptr;
    }
    return ToScripting(result);
}

ScriptingObject* CallStaticMethodInClass(ScriptingClass* klass, const char* methodName, void** arguments)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // A missing manager, class or method all end as null and share the error below, which is why
    // the message tests klass again before asking for its name.
    ScriptingMethod* method = manager != nullptr && klass != nullptr
        ? manager->GetMethodTable().GetMethod(klass, methodName, kScriptingMethodThisClassOnly)
        : nullptr;
    ErrorIfReturn(method == nullptr,
                  FormatString("Couldn't call method %s in class %s because it wasn't found.", methodName,
                               klass != nullptr ? ScriptingClassGetName(klass) : ""),
                  nullptr);
    return CallMethodByNameChecked(method, arguments);
}

ScriptingObject* CallStaticMethodByName(const char* className, const char* methodName, void** arguments)
{
    ScriptingMethod* method = FindEngineMethod(className, methodName);
    ErrorIfReturn(method == nullptr,
                  FormatString("Couldn't call method %s because the class %s couldn't be found.", methodName, className),
                  nullptr);
    return CallMethodByNameChecked(method, arguments);
}
