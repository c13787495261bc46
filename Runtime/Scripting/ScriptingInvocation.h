#pragma once

#include <cstdint>
#include "Runtime/Scripting/ScriptingTypes.h"

class Object;
struct ScriptingMethod;

// Every call from native code into a managed method goes through these call objects: a
// managed exception ends the call, is stored in the call object, logged (unless the caller
// cleared kLogExceptionFlag) and answered with null, so it never unwinds through native code.
// Call objects are short-lived values on the caller's stack; the managed references they hold
// are kept alive by that stack while the call runs. They assume the calling thread is
// attached to the runtime.

// At most kMaxArguments arguments, prepared as they are added: the invoke needs no
// marshalling. Not copyable: the argument pointers point into the block itself.
struct ScriptingArguments
{
    enum { kMaxArguments = 10 };
    enum Kind
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kArray = 6
    };

    ScriptingArguments();

    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // UTF-8; becomes the empty managed string when it cannot be converted.
    void AddString(const char* text);
    void AddObject(ScriptingObject* object);
    void AddArray(ScriptingArray* array);

    // In the form the runtime's invoke takes: a pointer to the value for the value kinds,
    // the reference itself for the others.
    void** InArgs() { return arguments; }
    int GetCount() const { return count; }

    uint32_t values[kMaxArguments];
    void* arguments[kMaxArguments];
    int32_t kinds[kMaxArguments];
    int32_t count;

private:
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;
    // The position to fill next, or -1 (reported) when the block is full.
    int NextPosition(int kind);
};

// A call of a method without arguments.
class ScriptingInvocationNoArgs
{
public:
    enum { kLogExceptionFlag = 1 };

    ScriptingInvocationNoArgs();
    explicit ScriptingInvocationNoArgs(ScriptingMethod* method);
    virtual ~ScriptingInvocationNoArgs() {}

    // Stores null into *exception first; a managed exception is stored there and in the call
    // object, logged by the flags, and the result is null. Does not run Check.
    virtual ScriptingObject* Invoke(ScriptingException** exception);
    // Whether the call can be made; each failure is reported.
    virtual bool Check();

    ScriptingObject* Call();
    // The same: the invocation with its exception logged rather than passed on.
    ScriptingObject* InvokeChecked() { return Call(); }
    // Check, then Invoke; null without calling when the check fails.
    ScriptingObject* CallChecked();
    // True only when no exception occurred and the method returned true.
    bool CallBool();

    // Null means there is no method.
    ScriptingMethod* method;
    // Null for a static method.
    ScriptingObject* object;
    // Only its instance ID is used, as the context of the messages this call reports.
    Object* logContext;
    int flags;
    // The exception of the last invocation; written only when one occurs.
    ScriptingException* exception;

protected:
    int LogContextInstanceID() const;
    ScriptingObject* InvokeWith(ScriptingArguments& arguments, ScriptingException** exception);

private:
    ScriptingInvocationNoArgs(const ScriptingInvocationNoArgs&) = delete;
    ScriptingInvocationNoArgs& operator=(const ScriptingInvocationNoArgs&) = delete;
};

// A call with arguments.
class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() {}
    explicit ScriptingInvocation(ScriptingMethod* method) : ScriptingInvocationNoArgs(method) {}
    // Through the scripting manager's method table, search flags 0; null when not found.
    ScriptingInvocation(const char* nameSpace, const char* className, const char* methodName);
    // Through the method table, which also searches the class's bases.
    ScriptingInvocation(ScriptingClass* klass, const char* methodName);

    ScriptingObject* Invoke(ScriptingException** exception) override;
    // The base check, then the arguments against the signature: as many as parameters, and
    // every managed-object argument of the parameter's class or derived from it (a null
    // object passes). A mismatch answers false without a message.
    bool Check() override;
    // Drops trailing arguments the method has no parameters for; never adds any.
    void AdjustArgumentsToMethod();

    ScriptingArguments arguments;
};

// The one place where a call leaves native code: the direct entry when the method has one,
// else the runtime's invoke.
ScriptingObject* InvokeScriptingMethod(ScriptingMethod* method, ScriptingObject* object,
                                       ScriptingArguments& arguments, ScriptingException** exception);

// Static calls by name. The arguments are in the runtime's form (null without parameters).
// A missing method or class, and a thread not attached to the runtime, are reported; a managed
// exception is logged without context; the result is then null.
ScriptingObject* CallStaticMethodInClass(ScriptingClass* klass, const char* methodName, void** arguments);
ScriptingObject* CallStaticMethodByName(const char* className, const char* methodName, void** arguments);
ScriptingObject* CallMethodByNameChecked(ScriptingMethod* method, void** arguments);
