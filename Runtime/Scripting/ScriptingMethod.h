#pragma once

#include <atomic>
#include <cstdint>
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine's handle of one managed method. Records are made and released only by a method
// factory; the method table owns those it hands out, and all of them become invalid when the
// script assemblies are reloaded.
struct ScriptingMethod
{
    ScriptingRuntimeMethod* monoMethod;
    // Entry of the method's compiled code, taking (object, exception slot): only for instance
    // methods without parameters, and only while direct calls are switched on. Null otherwise;
    // every call then goes through the runtime's invoke.
    void* fastMonoMethod;
    // 1 when the signature has an implicit this.
    uint8_t isInstance;
    // How the engine's own calls of the method (its messages) may skip the runtime's
    // invoke, decided when the record is made; independent of the direct-call switch.
    uint8_t messageEntryKind;
    // The compiled entry of those calls, taking (object, exception slot); made on the first
    // call of a method whose kind allows it.
    std::atomic<void*> messageEntry;
};

enum ScriptingMessageEntryKind
{
    // Every call goes through the runtime's invoke.
    kScriptingMessageEntryNone = 0,
    // An instance method without parameters returning nothing.
    kScriptingMessageEntryVoid,
    // An instance method without parameters returning an object reference, which the
    // invoke would hand back as it is.
    kScriptingMessageEntryObject
};

// Conditions of a method lookup; 0 accepts every method.
enum ScriptingMethodSearchFlags
{
    kScriptingMethodAny = 0,
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodWithoutParameters = 4,
    // Do not search the base classes.
    kScriptingMethodThisClassOnly = 8
};

// The one filter of the factory and the method table.
bool ScriptingMethodPassesSearchFilter(int searchFlags, bool isInstance, int parameterCount);

// The process-wide direct-call switch, read when method records are produced. The player
// turns it off before the runtime starts and never on again.
void SetScriptingDirectCallsEnabled(bool enabled);
bool GetScriptingDirectCallsEnabled();

// Produces method records for the tables; one implementation per managed runtime.
class IScriptingMethodFactory
{
public:
    virtual ~IScriptingMethodFactory() {}
    // The first method the class itself declares (base classes are not searched), in
    // declaration order, whose name equals exactly and that passes the filter; null if none.
    virtual ScriptingMethod* ProduceByName(ScriptingClass* klass, const char* name, int searchFlags) = 0;
    virtual ScriptingMethod* ProduceFromRuntimeMethod(ScriptingRuntimeMethod* method) = 0;
    // Null is ignored.
    virtual void Release(ScriptingMethod* method) = 0;
};
