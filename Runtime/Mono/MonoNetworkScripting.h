#pragma once

#include <vector>
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// What networking needs of scripting, on the embedded runtime: script components' RPC
// methods and their parameter kinds, invocation (an enumerator result starts a coroutine),
// "OnSerializeNetworkView" with a managed BitStream bound to the packer for the call only,
// and "OnNetworkInstantiate".
const NetworkScriptingServices& GetMonoNetworkScriptingServices();

// The supplied arguments of a script's call, native; null elements and unsupported types keep
// their kind for the checks.
std::vector<RPCValue> ManagedArgumentsToRPCValues(ScriptingArray* arguments);

// The packer a managed BitStream is bound to, or null outside its OnSerializeNetworkView call.
BitstreamPacker* GetManagedBitStreamPacker(ScriptingObject* stream);
