#pragma once

#include <string>
#include <vector>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"

class BitstreamPacker;
namespace Vireo { class Component; }

// What a receiver of a call or a state learns about it; the layout of the script value type.
struct NetworkMessageInfo
{
    double timestamp;
    SInt32 sender;
    NetworkViewID viewID;

    NetworkMessageInfo() : timestamp(-1.0), sender(-1) {}
};

// The parameter types a remote procedure may declare, and the kinds of supplied arguments.
enum RPCParameterKind
{
    kRPCBool = 0,
    kRPCInt,
    kRPCFloat,
    kRPCString,
    kRPCNetworkPlayer,
    kRPCViewID,
    kRPCVector3,
    kRPCQuaternion,
    kRPCByteArray,
    kRPCMessageInfo,
    // A type outside the table (typeName says which).
    kRPCUnsupported,
    // A supplied null.
    kRPCNull
};

// One argument of a call, native.
struct RPCValue
{
    int kind = kRPCNull;
    bool boolean = false;
    SInt32 integer = 0;
    float single = 0;
    std::string text;
    // A string that could not be decoded reaches the script as null.
    bool textIsNull = false;
    NetworkViewID viewID;
    Vector3f vector = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    std::vector<UInt8> bytes;
    NetworkMessageInfo info;
    // The managed type's name, for messages.
    std::string typeName;
};

// A script method's declaration as the call checks see it.
struct RPCMethodInfo
{
    std::vector<int> kinds;
    std::vector<std::string> typeNames;
    std::string className;
};

enum RPCMethodLookup
{
    kRPCMethodFound = 0,
    kRPCMethodMissing,      // the script has no method of the name
    kRPCScriptNotLoaded,    // the component has no script instance
    kRPCNoAttribute,        // the method is not marked RPC
    kRPCNotAScript
};

// What networking needs of scripting: the player's set-up installs it, and removes it at
// clean-up. Without it no component is a script: calls find no method and script-observed
// views pack nothing.
struct NetworkScriptingServices
{
    bool (*isScript)(Vireo::Component& component);
    bool (*hasScriptInstance)(Vireo::Component& component);
    // Fills info when the method is found.
    int (*findRPCMethod)(Vireo::Component& component, const char* name, RPCMethodInfo* info);
    // Calls the method with values in declaration order; an enumerator result starts a
    // coroutine. False when the call threw (logged).
    bool (*invokeRPC)(Vireo::Component& component, const char* name, const std::vector<RPCValue>& values);
    // The script defines "OnSerializeNetworkView".
    bool (*hasSerializeNetworkView)(Vireo::Component& component);
    // Runs it with a managed stream bound to the packer for the call only.
    void (*serializeNetworkView)(Vireo::Component& component, BitstreamPacker& packer, const NetworkMessageInfo& info);
    // Runs "OnNetworkInstantiate" when the script defines it.
    void (*networkInstantiate)(Vireo::Component& component, const NetworkMessageInfo& info);
    // The calling thread may run managed code.
    bool (*isThreadAttached)();
};
void SetNetworkScriptingServices(const NetworkScriptingServices* services);
const NetworkScriptingServices* GetNetworkScriptingServices();
