// Internal calls of VireoEngine.NetworkViewID, VireoEngine.NetworkView, VireoEngine.Network and
// VireoEngine.BitStream.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoNetworkScripting.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Answers 0 when there is no manager or no ID. The order of the && tests matters: both
    // pointers must be known to be non-null before IsViewIDMine uses them.
    ScriptingBool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* value)
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr && value != nullptr && manager->IsViewIDMine(*value) ? 1 : 0;
    }

    // A null pointer gives the text of a default-constructed ID, so the string is formatted by
    // ToString in either case.
    ScriptingString* NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(const NetworkViewID* value)
    {
        return CreateScriptingString(value != nullptr ? value->ToString() : NetworkViewID().ToString());
    }

    // Both pointers must be set before the values are compared, so two null pointers count as
    // different, not equal.
    ScriptingBool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(const NetworkViewID* lhs, const NetworkViewID* rhs)
    {
        return lhs != nullptr && rhs != nullptr && *lhs == *rhs ? 1 : 0;
    }

    // Sends by mode, which is passed on as the plain integer the script gave. The managed array is
    // turned into native RPC values first, so the view never handles managed arguments itself.
    void NetworkView_CUSTOM_Internal_RPC(ScriptingObject* view, ScriptingString* name, int mode, ScriptingArray* args)
    {
        NetworkView* native = ScriptingObjectToNativeOrThrow<NetworkView>(view);
        if (native == nullptr)
            return;
        native->RPC(ScriptingStringToStdString(name).c_str(), mode, ManagedArgumentsToRPCValues(args));
    }

    // The same steps as Internal_RPC, but the integer names one player and goes to RPCToPlayer.
    // Swapping the two calls would still compile, as both integers have the same type.
    void NetworkView_CUSTOM_Internal_RPC_Target(ScriptingObject* view, ScriptingString* name, int target, ScriptingArray* args)
    {
        NetworkView* native = ScriptingObjectToNativeOrThrow<NetworkView>(view);
        if (native == nullptr)
            return;
        native->RPCToPlayer(ScriptingStringToStdString(name).c_str(), target, ManagedArgumentsToRPCValues(args));
    }

    // The ID is copied into the caller's storage. If the view or the storage is missing, nothing
    // is written and the old contents stay.
    void NetworkView_CUSTOM_Internal_GetViewID(ScriptingObject* self, NetworkViewID* out)
    {
        NetworkView* native = ScriptingObjectToNativeOrThrow<NetworkView>(self);
        if (native == nullptr || out == nullptr)
            return;
        *out = native->GetViewID();
    }

    // The flag counts as true when its low 16 bits are not 0.
    int Network_CUSTOM_InitializeServer(int connections, int listenPort, int useNat)
    {
        // Without a manager the answer is -2; with one, the result of InitializeServer is returned
        // unchanged.
        NetworkManager* manager = GetNetworkManagerPtr();
        if (manager == nullptr)
            return -2;
        // With useNat 1 the masked value is 1 and the flag is true; with 0x10000 the low half is 0
        // and the flag is false, although the integer itself is not 0.
        return manager->InitializeServer(connections, listenPort, (useNat & 0xFFFF) != 0);
    }

    // No manager reads as not being a server, so scripts can ask at any time.
    ScriptingBool Network_Get_Custom_PropIsServer()
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr && manager->IsServer() ? 1 : 0;
    }

    // Common lookup for the stream calls below. A null packer is an ordinary outcome here: those
    // calls then answer 0 or leave the value alone.
    BitstreamPacker* PackerOf(ScriptingObject* self)
    {
        return GetManagedBitStreamPacker(self);
    }

    // Without a packer both this and isWriting answer 0, so one must not be taken as the opposite
    // of the other.
    ScriptingBool BitStream_Get_Custom_PropIsReading(ScriptingObject* self)
    {
        BitstreamPacker* packer = PackerOf(self);
        return packer != nullptr && packer->IsReading() ? 1 : 0;
    }

    ScriptingBool BitStream_Get_Custom_PropIsWriting(ScriptingObject* self)
    {
        BitstreamPacker* packer = PackerOf(self);
        return packer != nullptr && packer->IsWriting() ? 1 : 0;
    }

    // The other Serialize calls work directly on the caller's variable; this one goes through a
    // local bool, because ScriptingBool is a separate type.
    void BitStream_CUSTOM_Serializeb(ScriptingObject* self, ScriptingBool* value)
    {
        BitstreamPacker* packer = PackerOf(self);
        if (packer == nullptr || value == nullptr)
            return;
        // Any non-zero value becomes true, so a 5 coming in is handed to the packer as true and,
        // if the packer leaves it so, is stored back as 1.
        bool b = *value != 0;
        packer->Serialize(b);
        *value = b ? 1 : 0;
    }

    // The packer works on the caller's integer in place. The cast only gives the pointer the
    // SInt32 type for the call and copies nothing.
    void BitStream_CUSTOM_Serializei(ScriptingObject* self, int* value)
    {
        BitstreamPacker* packer = PackerOf(self);
        if (packer != nullptr && value != nullptr)
            packer->Serialize(*reinterpret_cast<SInt32*>(value));
    }

    // The packer is given the caller's float itself along with maxDelta, which is not checked
    // here.
    void BitStream_CUSTOM_Serializef(ScriptingObject* self, float* value, float maxDelta)
    {
        BitstreamPacker* packer = PackerOf(self);
        if (packer != nullptr && value != nullptr)
            packer->Serialize(*value, maxDelta);
    }

    // The vector goes to the packer in a single call with one maxDelta, not component by
    // component.
    void BitStream_CUSTOM_Serializev(ScriptingObject* self, Vector3f* value, float maxDelta)
    {
        BitstreamPacker* packer = PackerOf(self);
        if (packer != nullptr && value != nullptr)
            packer->Serialize(*value, maxDelta);
    }

    // Passes the quaternion as it is; it is not normalised here before or after the call.
    void BitStream_CUSTOM_Serializeq(ScriptingObject* self, Quaternionf* value, float maxDelta)
    {
        BitstreamPacker* packer = PackerOf(self);
        if (packer != nullptr && value != nullptr)
            packer->Serialize(*value, maxDelta);
    }

    // Unlike the float, vector and quaternion calls, an ID has no maxDelta.
    void BitStream_CUSTOM_Serializen(ScriptingObject* self, NetworkViewID* value)
    {
        BitstreamPacker* packer = PackerOf(self);
        if (packer != nullptr && value != nullptr)
            packer->Serialize(*value);
    }
}

// The letter ending each Serialize name is part of the binding and selects the value type, so an
// entry must stay paired with the function of the same letter.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NetworkViewID__INTERNAL_CALL_Internal_IsMine, NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NetworkViewID__INTERNAL_CALL_Internal_GetString, NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NetworkViewID__INTERNAL_CALL_Internal_Compare, NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NetworkView__Internal_RPC, NetworkView_CUSTOM_Internal_RPC)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NetworkView__Internal_RPC_Target, NetworkView_CUSTOM_Internal_RPC_Target)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_NetworkView__Internal_GetViewID, NetworkView_CUSTOM_Internal_GetViewID)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Network__InitializeServer, Network_CUSTOM_InitializeServer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Network__get_isServer, Network_Get_Custom_PropIsServer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BitStream__get_isReading, BitStream_Get_Custom_PropIsReading)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BitStream__get_isWriting, BitStream_Get_Custom_PropIsWriting)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BitStream__Serializeb, BitStream_CUSTOM_Serializeb)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BitStream__Serializei, BitStream_CUSTOM_Serializei)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BitStream__Serializef, BitStream_CUSTOM_Serializef)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BitStream__Serializev, BitStream_CUSTOM_Serializev)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BitStream__Serializeq, BitStream_CUSTOM_Serializeq)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BitStream__Serializen, BitStream_CUSTOM_Serializen)
