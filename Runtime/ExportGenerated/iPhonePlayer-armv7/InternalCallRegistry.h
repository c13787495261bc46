#pragma once

#include <string>
#include <vector>

// The internal calls of the script API: native functions the runtime binds to the managed
// methods declared without a body, by the name "Namespace.Class::Method" (".ctor" for a
// constructor, "get_"/"set_" for property accessors, "Outer/Inner" for a nested class).
//
// The managed assembly is the one list: at build time the table generator writes
// registerStrippedInternalCalls from it, calling one registration function per internal
// call. Each binding source defines the registration function of each of its calls:
//
//     ScriptingString* Object_Get_Custom_PropName(ScriptingObject* self) { ... }
//     VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Object__get_name, Object_Get_Custom_PropName)
//
// The identifier is the call's name with every character other than a letter or a digit
// turned into '_'. A managed internal call without its registration function fails the
// link; a registration function for a name the assembly lacks is never called.

// Hands the name and the function to the runtime and records them.
void RegisterInternalCall(const char* name, const void* function);

#define VIREO_REGISTER_INTERNAL_CALL(Identifier, Function) \
    void Register_##Identifier(const char* name) { RegisterInternalCall(name, reinterpret_cast<const void*>(&Function)); }

// The same for a call that is short and never blocks or waits for another thread: the runtime
// calls it without switching the thread to and from its collector-safe state, a saving that
// dominates calls made millions of times a frame (a curve's evaluation). The collector stops
// such a thread inside the call as it stops managed code.
void RegisterRawInternalCall(const char* name, const void* function);

#define VIREO_REGISTER_RAW_INTERNAL_CALL(Identifier, Function) \
    void Register_##Identifier(const char* name) { RegisterRawInternalCall(name, reinterpret_cast<const void*>(&Function)); }

// Every internal call of the engine assembly, class by class in alphabetical order of the
// class name. Called once, by the runtime start-up, before any assembly loads.
void registerStrippedInternalCalls();

struct RegisteredInternalCall
{
    std::string name;
    const void* function;
};
// What RegisterInternalCall has been given, in order.
const std::vector<RegisteredInternalCall>& GetRegisteredInternalCalls();
// Null when the name was never registered.
const void* FindRegisteredInternalCall(const char* name);
