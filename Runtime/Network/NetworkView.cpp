#include "Runtime/Network/NetworkView.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/RPCArguments.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using NetworkKit::BitStream;
using NetworkKit::SystemAddress;

namespace
{
    const float kPositionThreshold = 0.00001f;
    const float kRotationThreshold = 0.0001f;
    const float kAnimationThreshold = 0.01f;

    // The owner address of a view this peer is not told about.
    SystemAddress NoOwner()
    {
        return SystemAddress(0, 0, 0, 0, 0);
    }

    void Report(int level, const std::string& text)
    {
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->Report(level, text);
        else if (level == NetworkManager::kAlways || level == NetworkManager::kErrorLevel)
            ErrorString(text.c_str());
    }

    const char* KindName(int kind)
    {
        switch (kind)
        {
        case kRPCBool: return "System.Boolean";
        case kRPCInt: return "System.Int32";
        case kRPCFloat: return "System.Single";
        case kRPCString: return "System.String";
        case kRPCNetworkPlayer: return "VireoEngine.NetworkPlayer";
        case kRPCViewID: return "VireoEngine.NetworkViewID";
        case kRPCVector3: return "VireoEngine.Vector3";
        case kRPCQuaternion: return "VireoEngine.Quaternion";
        case kRPCByteArray: return "System.Byte[]";
        case kRPCMessageInfo: return "VireoEngine.NetworkMessageInfo";
        default: return "";
        }
    }

    std::string TypeNameOf(const RPCValue& value)
    {
        return !value.typeName.empty() ? value.typeName : std::string(KindName(value.kind));
    }

    bool IsScriptComponent(Component& component)
    {
        const NetworkScriptingServices* services = GetNetworkScriptingServices();
        return services != nullptr && services->isScript(component);
    }
}

IMPLEMENT_CLASS(NetworkView)
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

NetworkView::NetworkView(MemLabelId label)
    : Behaviour(label), m_OwnerAddress(NoOwner()), m_HasOwner(false), m_Group(0),
      m_StateSynchronization(kStateSyncReliableDeltaCompressed), m_InitialStateReceived(false), m_InManager(false), m_Manager(nullptr),
      m_ManagerNode(this), m_AllViewsNode(this)
{
}

NetworkView::~NetworkView()
{
    m_ManagerNode.RemoveFromList();
    m_AllViewsNode.RemoveFromList();
}

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}

void NetworkView::Reset()
{
    Super::Reset();
    if (m_Observed.GetInstanceID() == 0)
    {
        if (GameObject* go = GetGameObjectPtr())
            m_Observed = go->QueryComponent<Transform>();
    }
}

bool NetworkView::IsActiveAndEnabled() const
{
    GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActive();
}

void NetworkView::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
    {
        m_Manager = manager;
        manager->AddToAllViews(*this);
        if (IsPersistent() && m_ViewID.IsSceneID())
            m_ViewID.SetLevelPrefix(UInt32(manager->GetLevelPrefix()));
    }
    if (IsActiveAndEnabled() && !m_InManager)
        AddToManager();
}

void NetworkView::SetEnabled(bool enabled)
{
    const bool was = IsActiveAndEnabled();
    Super::SetEnabled(enabled);
    const bool now = IsActiveAndEnabled();
    if (now && !was && !m_InManager)
        AddToManager();
    else if (!now && m_InManager)
        RemoveFromManager();
}

void NetworkView::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_InManager)
        RemoveFromManager();
}

void NetworkView::OnOwnerDestroying()
{
    if (m_InManager)
        RemoveFromManager();
}

NetworkManager* NetworkView::Manager() const
{
    return m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    m_Manager = manager;
    m_InManager = true;
    manager->AddToAllViews(*this);
    manager->AddView(*this, m_StateSynchronization != kStateSyncOff);
}

void NetworkView::RemoveFromManager()
{
    m_InManager = false;
    m_ManagerNode.RemoveFromList();
}

Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

void NetworkView::SetObserved(Component* component)
{
    m_Observed = component;
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    Report(NetworkManager::kFullLevel, FormatString("Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                                                    m_ViewID.ToString().c_str(), id.ToString().c_str()));
    m_OwnerAddress = NoOwner();
    NetworkManager* manager = Manager();
    if (manager != nullptr)
    {
        const int owner = manager->GetViewIDAllocator().OwnerOf(id);
        if (owner == manager->GetPlayerID() && manager->GetPlayerID() >= 0)
            m_OwnerAddress = manager->GetPeer().GetBoundAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetAddressOf(owner);
        m_Scope.resize(size_t(manager->GetInitIndexCount()), true);
    }
    m_HasOwner = m_OwnerAddress != NoOwner();
    m_ViewID = id;
}

void NetworkView::ResetInitialState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress = NoOwner();
    m_HasOwner = false;
}

void NetworkView::SetInitialStateSent(int index, bool sent)
{
    if (index < 0)
        return;
    if (size_t(index) < m_InitialStateSent.size())
    {
        m_InitialStateSent[size_t(index)] = sent;
        Report(NetworkManager::kInfoLevel, FormatString("Initial state being sent to index %d", index));
    }
    else if (sent)
    {
        m_InitialStateSent.resize(size_t(index) + 1, false);
        m_InitialStateSent[size_t(index)] = true;
    }
}

bool NetworkView::GetInitialStateSent(int index) const
{
    return index >= 0 && size_t(index) < m_InitialStateSent.size() && m_InitialStateSent[size_t(index)];
}

void NetworkView::SetScope(int index, bool inScope)
{
    if (index < 0)
        return;
    if (size_t(index) < m_Scope.size())
    {
        m_Scope[size_t(index)] = inScope;
        Report(NetworkManager::kInfoLevel, FormatString("Scope index %d is now %s scope for %s", index, inScope ? "in" : "out of",
                                                        m_ViewID.ToString().c_str()));
        return;
    }
    m_Scope.resize(size_t(index) + 1, true);
    m_Scope[size_t(index)] = inScope;
    Report(NetworkManager::kInfoLevel, FormatString("New scope index %d is now %s scope for %s", index, inScope ? "in" : "out of",
                                                    m_ViewID.ToString().c_str()));
}

bool NetworkView::InScope(int index)
{
    if (index < 0)
        return false;
    if (size_t(index) >= m_Scope.size())
        m_Scope.resize(size_t(index) + 1, true);
    return m_Scope[size_t(index)];
}

bool NetworkView::SerializeObserved(Component& observed, BitstreamPacker& packer, const NetworkMessageInfo& info)
{
    if (Rigidbody* body = dynamic_cast<Rigidbody*>(&observed))
    {
        Vector3f position = body->GetPosition();
        Quaternionf rotation = body->GetRotation();
        Vector3f velocity = body->GetVelocity();
        Vector3f angular = body->GetAngularVelocity();
        packer.Serialize(position, kPositionThreshold);
        packer.Serialize(rotation, kRotationThreshold);
        packer.Serialize(velocity, kPositionThreshold);
        packer.Serialize(angular, kPositionThreshold);
        if (packer.IsReading())
        {
            body->SetPosition(position);
            body->SetRotation(rotation);
            body->SetVelocity(velocity);
            body->SetAngularVelocity(angular);
        }
        return true;
    }
    if (Transform* transform = dynamic_cast<Transform*>(&observed))
    {
        Vector3f position = transform->GetLocalPosition();
        Quaternionf rotation = transform->GetLocalRotation();
        Vector3f scale = transform->GetLocalScale();
        packer.Serialize(position, kPositionThreshold);
        packer.Serialize(rotation, kRotationThreshold);
        packer.Serialize(scale, kPositionThreshold);
        if (packer.IsReading())
            transform->SetLocalTRS(position, rotation, scale);
        return true;
    }
    if (Animation* animation = dynamic_cast<Animation*>(&observed))
    {
        animation->BuildAnimationStates();
        const int count = animation->GetStateCount();
        for (int i = 0; i < count; ++i)
        {
            AnimationState* state = animation->GetStateAtIndex(i);
            bool enabled = state->IsEnabled();
            float weight = state->GetWeight();
            float time = float(state->GetTime());
            packer.Serialize(enabled);
            packer.Serialize(weight, kAnimationThreshold);
            packer.Serialize(time, kAnimationThreshold);
            if (packer.IsReading())
            {
                state->SetEnabled(enabled);
                state->SetWeight(weight);
                state->SetTime(time);
            }
        }
        return true;
    }
    if (IsScriptComponent(observed))
    {
        const NetworkScriptingServices* services = GetNetworkScriptingServices();
        GameObject* go = observed.GetGameObjectPtr();
        if (go == nullptr || !go->IsActive() || !services->hasScriptInstance(observed) ||
            !services->hasSerializeNetworkView(observed))
            return true;
        if (!services->isThreadAttached())
        {
            ErrorString("Thread is not attached to scripting runtime");
            return true;
        }
        services->serializeNetworkView(observed, packer, info);
        return true;
    }
    return false;
}

bool NetworkView::Pack(BitStream& stream, const std::vector<char>* previous, std::vector<char>* newHistory, UInt8 identifier)
{
    NetworkManager* manager = Manager();
    stream.Reset();
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.WriteUInt8(kIDProxyRelayToServer);
    stream.WriteUInt8(NetworkKit::kIDTimestamp);
    stream.WriteUInt64(NetworkKit::GetTime());
    stream.WriteUInt8(identifier);
    m_ViewID.Write(stream);
    Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    BitstreamPacker packer = newHistory != nullptr ? BitstreamPacker(stream, previous, newHistory, false)
                                                   : BitstreamPacker(stream, false);
    NetworkMessageInfo info;
    info.timestamp = -1.0;
    info.sender = -1;
    info.viewID = m_ViewID;
    if (!SerializeObserved(*observed, packer, info))
    {
        Report(NetworkManager::kErrorLevel,
               FormatString("Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                            observed->GetClassName()));
        return false;
    }
    return packer.HasChanged();
}

void NetworkView::SendState(const SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr || !m_ViewID.IsEncodable())
        return;
    const std::vector<NetworkPlayerRecord> players = manager->GetPlayers();
    std::vector<const NetworkPlayerRecord*> updates, initials;
    for (const NetworkPlayerRecord& player : players)
    {
        if (manager->IsServer())
        {
            const bool qualifies = broadcast ? player.address != target : player.address == target;
            if (!qualifies || (player.sendingGroups & (1u << (m_Group & 31u))) == 0 || m_Group >= 32)
                continue;
        }
        if (!InScope(player.initIndex))
            continue;
        if (GetInitialStateSent(player.initIndex))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitialStateSent(player.initIndex, true);
        }
    }
    NetworkKit::Peer& peer = manager->GetPeer();
    BitStream stream;
    const NetworkKit::Reliability reliability =
        m_StateSynchronization == kStateSyncReliableDeltaCompressed ? NetworkKit::kReliableOrdered : NetworkKit::kUnreliableSequenced;
    auto sendTo = [&](const NetworkPlayerRecord& player, NetworkKit::Reliability how, const char* relayError, const char* error) {
        if (player.relayedThroughProxy)
        {
            BitStream wrapped;
            wrapped.WriteUInt8(kIDProxyRelayToClient);
            wrapped.WriteAddress(player.address);
            wrapped.WriteBytes(stream.GetData(), stream.GetNumberOfBytesUsed());
            if (!peer.Send(wrapped, how, manager->GetProxyAddress()))
                manager->Report(NetworkManager::kErrorLevel, FormatString("%s (%s)", relayError, m_ViewID.ToString().c_str()));
        }
        else if (!peer.Send(stream, how, player.address))
            manager->Report(NetworkManager::kErrorLevel, FormatString("%s (%s)", error, m_ViewID.ToString().c_str()));
    };
    if (!updates.empty())
    {
        std::vector<char> history;
        const bool delta = m_StateSynchronization == kStateSyncReliableDeltaCompressed;
        if (Pack(stream, delta ? &m_SendHistory : nullptr, delta ? &history : nullptr, kIDStateUpdate))
        {
            for (const NetworkPlayerRecord* player : updates)
                sendTo(*player, reliability, "Failed to send relayed state update", "Failed to send state update");
            manager->Report(NetworkManager::kFullLevel, FormatString("Sending generic state update, broadcast %s, view ID '%s'\n",
                                                                     broadcast ? "on" : "off", m_ViewID.ToString().c_str()));
            if (delta)
                m_SendHistory.swap(history);
        }
    }
    if (!initials.empty())
    {
        std::vector<char> history;
        const std::vector<char> empty;
        const bool delta = m_StateSynchronization == kStateSyncReliableDeltaCompressed;
        Pack(stream, delta ? &empty : nullptr, delta ? &history : nullptr, kIDStateInitial);
        for (const NetworkPlayerRecord* player : initials)
            sendTo(*player, NetworkKit::kReliableOrdered, "Failed to send relayed initial update", "Failed to send initial update");
        manager->Report(NetworkManager::kFullLevel, FormatString("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                                                                 broadcast ? "on" : "off", m_ViewID.ToString().c_str()));
        if (delta)
            m_SendHistory.swap(history);
    }
}

void NetworkView::SendToAllButOwner()
{
    SendState(m_OwnerAddress, true);
}

void NetworkView::ReceiveState(BitStream& stream, const NetworkMessageInfo& info, UInt8 identifier)
{
    NetworkManager* manager = Manager();
    if (identifier == kIDStateInitial)
    {
        m_InitialStateReceived = true;
        m_ReceiveHistory.clear();
    }
    else if (m_StateSynchronization == kStateSyncReliableDeltaCompressed && !m_InitialStateReceived)
    {
        Report(NetworkManager::kErrorLevel,
               FormatString("Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                            m_ViewID.ToString().c_str()));
        return;
    }
    Component* observed = GetObserved();
    if (observed == nullptr)
    {
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    std::vector<char> history;
    const bool delta = m_StateSynchronization == kStateSyncReliableDeltaCompressed;
    BitstreamPacker packer = delta ? BitstreamPacker(stream, &m_ReceiveHistory, &history, true) : BitstreamPacker(stream, true);
    if (!SerializeObserved(*observed, packer, info))
    {
        Report(NetworkManager::kErrorLevel,
               "Network View synchronization error. Received packet but the observed class is not supported as a synchronization type");
        return;
    }
    if (!packer.IsOk())
        Report(NetworkManager::kErrorLevel, FormatString("State update for view ID %s ran out of bits", m_ViewID.ToString().c_str()));
    if (manager != nullptr)
        manager->Report(NetworkManager::kFullLevel, FormatString("Received state update for view ID %s\n", m_ViewID.ToString().c_str()));
    if (delta)
    {
        packer.FinishHistory();
        m_ReceiveHistory.swap(history);
    }
}

// ---- Remote procedure calls

bool NetworkView::PackArguments(const char* name, BitStream& stream, const std::vector<RPCValue>& arguments)
{
    GameObject* go = GetGameObjectPtr();
    const NetworkScriptingServices* services = GetNetworkScriptingServices();
    if (go == nullptr)
        return false;
    bool found = false;
    for (int c = 0; c < go->GetComponentCount(); ++c)
    {
        Component& component = go->GetComponentAtIndex(c);
        if (services == nullptr || !services->isScript(component))
            continue;
        RPCMethodInfo method;
        const int lookup = services->findRPCMethod(component, name, &method);
        if (lookup == kRPCMethodMissing)
            continue;
        if (lookup == kRPCScriptNotLoaded)
        {
            Report(NetworkManager::kAlways, FormatString("RPC call failed because the script couldn't be loaded. The function was '%s'.", name));
            return false;
        }
        if (lookup == kRPCNoAttribute)
        {
            Report(NetworkManager::kAlways,
                   FormatString("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration",
                                name, method.className.c_str()));
            return false;
        }
        const int declared = int(method.kinds.size());
        const int supplied = int(arguments.size());
        if (supplied != declared && supplied != declared - 1)
        {
            Report(NetworkManager::kAlways,
                   FormatString("Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc declaration. Expected %d but got %d parameters.",
                                name, declared, supplied));
            return false;
        }
        const bool write = !found;
        for (int p = 0; p < declared; ++p)
        {
            const int kind = method.kinds[size_t(p)];
            if (p >= supplied)
            {
                if (kind != kRPCMessageInfo)
                {
                    Report(NetworkManager::kAlways,
                           FormatString("Sending RPC '%s' failed because the number of supplied parameters doesn't match the RPC declaration. Expected %d but got %d parameters.",
                                        name, declared, supplied));
                    return false;
                }
                break;
            }
            const RPCValue& value = arguments[size_t(p)];
            if (value.kind == kRPCNull)
            {
                Report(NetworkManager::kAlways, FormatString("Sending RPC failed because '%s' parameter %d was null", name, p));
                return false;
            }
            if (kind == kRPCUnsupported || kind == kRPCMessageInfo || value.kind == kRPCUnsupported)
            {
                Report(NetworkManager::kErrorLevel, FormatString("Sending RPC failed because '%s' parameter %d (%s) is not supported.", name, p,
                                                                 TypeNameOf(value).c_str()));
                return false;
            }
            if (kind != value.kind)
            {
                Report(NetworkManager::kErrorLevel,
                       FormatString("Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected '%s' but got '%s'",
                                    name, p, method.typeNames[size_t(p)].c_str(), TypeNameOf(value).c_str()));
                return false;
            }
            if (kind == kRPCString && value.text.size() > size_t(NetworkKit::kMaxEncodedStringBytes))
                Report(NetworkManager::kAlways, "Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
            if (write)
                WriteRPCValue(stream, value);
        }
        found = true;
    }
    if (!found)
    {
        Report(NetworkManager::kAlways, FormatString("RPC call failed because the function '%s' does not exist in the any script attached to'%s'",
                                                     name, go->GetName()));
        return false;
    }
    return true;
}

void NetworkView::RPC(const char* name, int mode, const std::vector<RPCValue>& arguments)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr || manager->GetPeerType() == 0)
    {
        Report(NetworkManager::kErrorLevel, "Can't send RPC function since no connection was started.");
        return;
    }
    if (!manager->IsSendingGroupEnabled(int(m_Group)))
    {
        manager->Report(NetworkManager::kInfoLevel, FormatString("RPC %s is ignored since the group of its network view is disabled.", name));
        return;
    }
    if (!m_ViewID.IsEncodable())
    {
        manager->Report(NetworkManager::kErrorLevel, FormatString("RPC %s is not sent: view ID %s has no encoding", name, m_ViewID.ToString().c_str()));
        return;
    }
    mode &= 7;
    BitStream stream;
    m_ViewID.Write(stream);
    stream.WriteBitsLowByteFirst(UInt32(mode), 3);
    const size_t argumentStart = stream.GetNumberOfBitsUsed();
    if (!PackArguments(name, stream, arguments))
        return;
    NetworkKit::Peer& peer = manager->GetPeer();
    const uint64_t now = NetworkKit::GetTime();
    if ((mode & kRPCTargetMask) == kRPCToAll)
        InvokeRPC(name, stream, argumentStart, peer.GetBoundAddress(), double(now) / 1000.0);
    if (manager->IsServer())
    {
        manager->BroadcastRPC(name, stream, SystemAddress(), true, now, int(m_Group));
        manager->Report(NetworkManager::kInfoLevel, FormatString("Sent RPC call '%s' to all connected clients\n", name));
        if (mode & kRPCBuffered)
            manager->BufferRPC(name, manager->GetPlayerID(), m_ViewID, int(m_Group), stream);
        return;
    }
    if (manager->GetUseProxy() && manager->MaySendGroupTo(manager->GetProxyAddress(), int(m_Group)))
    {
        manager->Report(NetworkManager::kFullLevel, FormatString("Performing proxied RPC '%s' to server %s", name,
                                                                 manager->GetServerAddress().ToString().c_str()));
        if (!peer.RPCProxied(name, stream, NetworkKit::kReliableOrdered, manager->GetProxyAddress(), kIDProxyRelayToServer,
                             manager->GetServerAddress(), true, now))
            manager->Report(NetworkManager::kErrorLevel, FormatString("Couldn't send proxied RPC function '%s' to proxy server\n", name));
    }
    else if (!peer.RPC(name, stream, NetworkKit::kReliableOrdered, manager->GetServerAddress(), true, now))
        manager->Report(NetworkManager::kErrorLevel, FormatString("Couldn't send RPC function '%s' to server\n", name));
}

void NetworkView::RPCToPlayer(const char* name, int playerID, const std::vector<RPCValue>& arguments)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr || manager->GetPeerType() == 0)
    {
        Report(NetworkManager::kErrorLevel, "Can't send RPC function since no connection was started.");
        return;
    }
    if (!manager->IsSendingGroupEnabled(int(m_Group)))
    {
        manager->Report(NetworkManager::kInfoLevel, FormatString("RPC %s is ignored since the group of its network view is disabled.", name));
        return;
    }
    if (!m_ViewID.IsEncodable())
        return;
    BitStream stream;
    m_ViewID.Write(stream);
    stream.WriteBitsLowByteFirst(kRPCToPlayer, 3);
    const NetworkPlayerRecord* target = manager->GetPlayer(playerID);
    NetworkPlayerRecord chosen;
    if (target != nullptr)
    {
        stream.WriteBit(false);
        chosen = *target;
    }
    else if (manager->IsClient())
    {
        stream.WriteBit(true);
        stream.WriteInt32(playerID);
        const NetworkPlayerRecord* server = manager->GetPlayer(kNetworkPlayerServer);
        if (server == nullptr)
            return;
        chosen = *server;
    }
    else
    {
        manager->Report(NetworkManager::kErrorLevel, FormatString("Can't send RPC function because the target is not connected to the server. (%s)",
                                                                  m_ViewID.ToString().c_str()));
        return;
    }
    if (!PackArguments(name, stream, arguments))
        return;
    manager->SendRPC(name, chosen, stream, int(m_Group));
}

void NetworkView::InvokeRPC(const std::string& name, BitStream& arguments, size_t argumentStart, const SystemAddress& sender,
                            double timestamp)
{
    GameObject* go = GetGameObjectPtr();
    const NetworkScriptingServices* services = GetNetworkScriptingServices();
    NetworkManager* manager = Manager();
    if (go == nullptr)
        return;
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = manager != nullptr ? manager->GetPlayerIDOf(sender) : -1;
    info.viewID = m_ViewID;
    bool hadMethod = false;
    for (int c = 0; c < go->GetComponentCount(); ++c)
    {
        Component& component = go->GetComponentAtIndex(c);
        if (services == nullptr || !services->isScript(component))
            continue;
        RPCMethodInfo method;
        const int lookup = services->findRPCMethod(component, name.c_str(), &method);
        if (lookup == kRPCMethodMissing)
            continue;
        if (lookup == kRPCScriptNotLoaded)
        {
            Report(NetworkManager::kAlways, FormatString("RPC call failed because the script couldn't be loaded. The function was '%s'.", name.c_str()));
            return;
        }
        if (lookup == kRPCNoAttribute)
        {
            // A peer may call only methods marked RPC.
            Report(NetworkManager::kAlways,
                   FormatString("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration",
                                name.c_str(), method.className.c_str()));
            return;
        }
        hadMethod = true;
        arguments.SetReadOffset(argumentStart);
        std::vector<RPCValue> values(method.kinds.size());
        bool ok = true;
        for (size_t p = 0; p < method.kinds.size() && ok; ++p)
        {
            const int kind = method.kinds[p];
            if (kind == kRPCMessageInfo && p + 1 == method.kinds.size())
            {
                values[p].kind = kRPCMessageInfo;
                values[p].info = info;
            }
            else if (kind == kRPCString)
            {
                // A string that cannot be decoded reaches the script as null; the bits that
                // follow cannot be trusted, so the walk stops there.
                ok = ReadRPCValue(arguments, kind, values[p]) || (values[p].textIsNull && p + 1 == method.kinds.size());
            }
            else
                ok = ReadRPCValue(arguments, kind, values[p]);
        }
        if (!ok)
        {
            Report(NetworkManager::kAlways,
                   FormatString("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
                                name.c_str(), method.className.c_str()));
            continue;
        }
        if (!services->isThreadAttached())
        {
            ErrorString("Thread is not attached to scripting runtime");
            return;
        }
        if (services->invokeRPC(component, name.c_str(), values))
            return;
    }
    if (!hadMethod)
        Report(NetworkManager::kAlways, FormatString("RPC call failed because the function '%s' does not exist in any script attached to'%s'",
                                                     name.c_str(), go->GetName()));
}

void NetworkView::ReceiveRPC(NetworkKit::RPCParameters& call, void* userData)
{
    NetworkManager& manager = *static_cast<NetworkManager*>(userData);
    BitStream& in = *call.input;
    NetworkViewID viewID;
    UInt32 mode = 0;
    if (!viewID.Read(in) || !in.ReadBitsLowByteFirst(mode, 3))
    {
        manager.Report(NetworkManager::kErrorLevel, FormatString("RPC '%s' from %s is cut short; ignored", call.name, call.sender.ToString().c_str()));
        return;
    }
    manager.Report(NetworkManager::kFullLevel, FormatString("Received RPC '%s'- mode %d - sender %s", call.name, int(mode & kRPCTargetMask),
                                                            call.sender.ToString().c_str()));
    // Only connected players' calls count.
    const int senderID = manager.GetPlayerIDOf(call.sender);
    if (senderID < 0 && call.sender != manager.GetPeer().GetBoundAddress())
    {
        manager.Report(NetworkManager::kErrorLevel, FormatString("RPC '%s' from %s ignored: the sender is not a connected player", call.name,
                                                                 call.sender.ToString().c_str()));
        return;
    }
    const double timestamp = NetworkManager::TimestampSeconds(call);
    if ((mode & kRPCTargetMask) == kRPCToPlayer)
    {
        bool relay = false;
        if (!in.ReadBit(relay))
        {
            manager.Report(NetworkManager::kErrorLevel, FormatString("RPC '%s' from %s is cut short; ignored", call.name, call.sender.ToString().c_str()));
            return;
        }
        if (relay)
        {
            SInt32 target = 0;
            // Only the server relays, and only for its clients.
            if (!manager.IsServer() || !in.ReadInt32(target))
            {
                manager.Report(NetworkManager::kErrorLevel, FormatString("Relay of RPC '%s' from %s ignored", call.name, call.sender.ToString().c_str()));
                return;
            }
            manager.Report(NetworkManager::kFullLevel, FormatString("Relay RPC to specifc target - player ID %s", FormatString("%d", int(target)).c_str()));
            NetworkPlayerRecord* player = manager.GetPlayer(int(target));
            if (player == nullptr)
            {
                manager.Report(NetworkManager::kErrorLevel, FormatString("Couldn't relay RPC call '%s' because the player %d is not connected", call.name, int(target)));
                return;
            }
            BitStream out;
            viewID.Write(out);
            out.WriteBitsLowByteFirst(mode, 3);
            out.WriteBit(false);
            out.WriteBitsFrom(in.GetData(), in.GetReadOffset(), in.GetNumberOfUnreadBits());
            bool sent;
            if (player->relayedThroughProxy)
            {
                manager.Report(NetworkManager::kFullLevel, FormatString("Server sending proxied relay specific target RPC '%s' to %s", call.name,
                                                                        player->address.ToString().c_str()));
                sent = manager.GetPeer().RPCProxied(call.name, out, NetworkKit::kReliableOrdered, manager.GetProxyAddress(),
                                                    kIDProxyRelayToClient, player->address, call.hasTimestamp, call.timestamp);
            }
            else
                sent = manager.GetPeer().RPC(call.name, out, NetworkKit::kReliableOrdered, player->address, call.hasTimestamp, call.timestamp);
            if (!sent)
                manager.Report(NetworkManager::kErrorLevel, FormatString("Couldn't relay RPC call '%s'", call.name));
            return;
        }
    }
    NetworkView* view = nullptr;
    {
        // The look-up without its report: the message below names the call.
        for (NetworkView& v : manager.m_SyncedViews)
            if (v.GetViewID() == viewID)
                view = &v;
        if (view == nullptr)
            for (NetworkView& v : manager.m_UnsyncedViews)
                if (v.GetViewID() == viewID)
                    view = &v;
    }
    if (view == nullptr)
    {
        manager.Report(NetworkManager::kErrorLevel, FormatString("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                                                                 call.name, viewID.ToString().c_str()));
        return;
    }
    if (!manager.MayReceiveGroupFrom(call.sender, int(view->GetGroup())))
    {
        manager.Report(NetworkManager::kInfoLevel, FormatString("RPC %s is ignored since the group of the network view is disabled.", call.name));
        return;
    }
    const size_t argumentStart = in.GetReadOffset();
    manager.Report(NetworkManager::kFullLevel, FormatString("Relay RPC - name: %s - mode %d - sender %s", call.name, int(mode & kRPCTargetMask),
                                                            call.sender.ToString().c_str()));
    if (manager.IsServer())
    {
        const int target = int(mode & kRPCTargetMask);
        if (target == kRPCToOthers || target == kRPCToAll)
            manager.BroadcastRPC(call.name, in, call.sender, call.hasTimestamp, call.timestamp, int(view->GetGroup()));
        if (mode & kRPCBuffered)
            manager.BufferRPC(call.name, senderID, viewID, int(view->GetGroup()), in);
    }
    view->InvokeRPC(call.name, in, argumentStart, call.sender, timestamp);
}
