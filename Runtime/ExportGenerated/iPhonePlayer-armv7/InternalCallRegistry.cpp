/*
 * Binds native functions to managed method names and keeps a record of the bindings. Both
 * registration functions pass the pair to the Mono runtime first and then append it to one shared
 * list, which the two lookup functions read.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"

#include "Runtime/Mono/MonoIncludes.h"

namespace
{
    std::vector<RegisteredInternalCall>& Registered()
    {
        // Built on first use, so static initialisation order does not matter.
        static std::vector<RegisteredInternalCall> calls;
        return calls;
    }
}

void RegisterInternalCall(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
    Registered().push_back(RegisteredInternalCall{name, function});
}

void RegisterRawInternalCall(const char* name, const void* function)
{
    mono_dangerous_add_raw_internal_call(name, function);
    Registered().push_back(RegisteredInternalCall{name, function});
}

const std::vector<RegisteredInternalCall>& GetRegisteredInternalCalls()
{
    return Registered();
}

const void* FindRegisteredInternalCall(const char* name)
{
    for (const RegisteredInternalCall& call : Registered())
    {
        if (call.name == name)
            return call.function;
    }
    return nullptr;
}
