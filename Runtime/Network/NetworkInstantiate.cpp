// The network manager's call buffering and relaying, the view-ID batch calls, and remote
// instantiation and destruction of registered prefabs.
#include <cstring>
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using NetworkKit::BitStream;
using NetworkKit::SystemAddress;

namespace
{
    // The shortest view ID encoding.
    const size_t kShortestViewIDBits = 16;

    // Walks the hierarchy depth first, taking an object's own components in index order before its
    // children. Instantiate hands out view IDs in this order, so changing it would give views
    // different IDs from those the sender meant. With one view on the root and two on a child, the
    // root's view takes the first ID and the child's take the second and third.
    void CollectViews(Transform& transform, std::vector<NetworkView*>& views, std::vector<Component*>& scripts,
                      const NetworkScriptingServices* services)
    {
        GameObject& go = transform.GetGameObject();
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            Component& component = go.GetComponentAtIndex(i);
            // A view goes into the view list only, even if the services would also call it a
            // script. With null services no scripts are collected at all.
            if (NetworkView* view = dynamic_cast<NetworkView*>(&component))
                views.push_back(view);
            else if (services != nullptr && services->isScript(component))
                scripts.push_back(&component);
        }
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            CollectViews(transform.GetChild(i), views, scripts, services);
    }
}

// Makes the peer route calls of this name to NetworkView::ReceiveRPC, with the manager as user
// data. Repeated registration of a name does nothing.
void NetworkManager::RegisterRPCName(const char* name)
{
    // The null test has to come before the first character is read. Names starting with "__RPC"
    // belong to the manager's internal calls, such as "__RPCReceiveViewIDBatch", and must not be
    // routed to views.
    if (name == nullptr || name[0] == '\0' || std::strncmp(name, "__RPC", 5) == 0)
        return;
    if (!m_Peer->IsRPCRegistered(name))
        m_Peer->RegisterRPC(name, &NetworkView::ReceiveRPC, this);
}

// Sends to a single player, stamped with the current time. The result is false both when the group
// is closed for that player, which is not reported here, and when the peer fails to send, which
// is.
bool NetworkManager::SendRPC(const std::string& name, const NetworkPlayerRecord& player, const BitStream& arguments, int group)
{
    if (!MaySendGroupTo(player.address, group))
        return false;
    const uint64_t now = NetworkKit::GetTime();
    bool sent;
    // The proxy is the direct destination in both relayed cases; the player's address travels
    // along as the final target. The message identifier tells the direction: a server relays to a
    // client, a client relays to the server.
    if (IsServer() && player.relayedThroughProxy)
    {
        Report(kFullLevel, FormatString("Server sending specific target RPC '%s' to %s", name.c_str(), player.address.ToString().c_str()));
        sent = m_Peer->RPCProxied(name, arguments, NetworkKit::kReliableOrdered, m_ProxyAddress, kIDProxyRelayToClient,
                                  player.address, true, now);
    }
    else if (IsClient() && m_UseProxy)
    {
        Report(kFullLevel, FormatString("Client sending specific target RPC '%s' to %s", name.c_str(), player.address.ToString().c_str()));
        sent = m_Peer->RPCProxied(name, arguments, NetworkKit::kReliableOrdered, m_ProxyAddress, kIDProxyRelayToServer,
                                  player.address, true, now);
    }
    else
        sent = m_Peer->RPC(name, arguments, NetworkKit::kReliableOrdered, player.address, true, now);
    if (!sent)
        Report(kErrorLevel, FormatString("Couldn't send RPC function '%s'\n", name.c_str()));
    return sent;
}

// Sends to all players except the excluded address, those disconnected and those whose sending
// mask lacks the group. Time is passed through unchanged, so a relayed call keeps its first
// sender's timestamp. A failed send is reported and the loop goes on to the next player.
void NetworkManager::BroadcastRPC(const std::string& name, const BitStream& arguments, const SystemAddress& excluded, bool withTime,
                                  uint64_t time, int group)
{
    // The loop runs over a copy, so a change to m_Players during the sends cannot invalidate the
    // iteration.
    const std::vector<NetworkPlayerRecord> players = m_Players;
    for (const NetworkPlayerRecord& player : players)
    {
        // The range test must precede the shift, since shifting by a negative count or by the
        // type's width or more is undefined. Group 3 tests bit value 8, so a mask of 5 (groups 0
        // and 2) skips the player.
        if (player.address == excluded || player.disconnected || group < 0 || group >= kNetworkGroupCount ||
            (player.sendingGroups & (1u << group)) == 0)
            continue;
        if (player.relayedThroughProxy)
        {
            if (!m_Peer->RPCProxied(name, arguments, NetworkKit::kReliableOrdered, m_ProxyAddress, kIDProxyRelayToClient,
                                    player.address, withTime, time))
                Report(kErrorLevel, FormatString("Couldn't send RPC function '%s' through proxy\n", name.c_str()));
        }
        else if (!m_Peer->RPC(name, arguments, NetworkKit::kReliableOrdered, player.address, withTime, time))
            Report(kErrorLevel, FormatString("Couldn't send RPC function '%s'\n", name.c_str()));
    }
}

// Appends a call for replay to players served later by SendBufferedRPCs. The sender is kept as a
// player ID, not an address, because RemoveRPCs matches on that number.
void NetworkManager::BufferRPC(const std::string& name, int sender, const NetworkViewID& viewID, int group, const BitStream& arguments)
{
    BufferedRPC record;
    record.name = name;
    record.viewID = viewID;
    record.sender = sender;
    record.group = group;
    // Copies from bit 0 for the full bit count, so arguments that a handler has already read are
    // still stored whole.
    record.arguments.WriteBitsFrom(arguments.GetData(), 0, arguments.GetNumberOfBitsUsed());
    m_BufferedRPCs.push_back(record);
    Report(kInfoLevel, FormatString("Added RPC '%s' to buffer.", name.c_str()));
}

// Replays the buffer in the order the calls were added, over an ordered channel, so an
// instantiation arrives ahead of calls buffered after it. No group filter is applied here.
void NetworkManager::SendBufferedRPCs(const NetworkPlayerRecord& player)
{
    // Replayed calls carry the time of the replay; the buffer does not store the original one.
    const uint64_t now = NetworkKit::GetTime();
    for (const BufferedRPC& record : m_BufferedRPCs)
    {
        if (player.relayedThroughProxy)
        {
            if (!m_Peer->RPCProxied(record.name, record.arguments, NetworkKit::kReliableOrdered, m_ProxyAddress, kIDProxyRelayToClient,
                                    player.address, true, now))
                Report(kAlways, "Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(record.name, record.arguments, NetworkKit::kReliableOrdered, player.address, true, now))
            Report(kAlways, "Couldn't send buffered RPCs to client");
    }
}

// Removes records that match all three filters. A player ID of -1 matches any sender and an
// unassigned view ID matches any view, but the group mask has no such wildcard: a mask of 0
// removes nothing.
void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, UInt32 groupMask)
{
    // A client only forwards the request and leaves its own buffer alone. The field order, player
    // ID, view ID, then mask, is the wire format the receiver has to read back.
    if (IsClient())
    {
        BitStream out;
        out.WriteUInt8(kIDRemoveRPCs);
        out.WriteInt32(playerID);
        viewID.Write(out);
        out.WriteUInt32(groupMask);
        if (m_Peer->Send(out, NetworkKit::kReliableOrdered, m_ServerAddress))
            Report(kInfoLevel, "Sent remove RPCs player command to server");
        else
            Report(kErrorLevel, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (size_t i = 0; i < m_BufferedRPCs.size();)
    {
        const BufferedRPC& record = m_BufferedRPCs[i];
        // With mask 5, a record in group 2 matches (5 & 4 is 4) and one in group 1 does not (5 & 2
        // is 0). Groups outside the range never match, which also keeps the shift defined.
        const bool groupMatches = record.group >= 0 && record.group < kNetworkGroupCount && (groupMask & (1u << record.group)) != 0;
        if (groupMatches && (viewID.IsUnassigned() || record.viewID == viewID) && (playerID == -1 || record.sender == playerID))
        {
            // The report has to come before the erase, because record refers to the element about
            // to be removed.
            Report(kInfoLevel, FormatString("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", record.name.c_str(),
                                            record.viewID.ToString().c_str(), record.sender, record.group));
            // The index stays put after an erase, since the next record has moved into this
            // position; advancing would skip it.
            m_BufferedRPCs.erase(m_BufferedRPCs.begin() + long(i));
            ++removed;
        }
        else
            ++i;
    }
    Report(kInfoLevel, FormatString("%d RPC function were removed with RemoveRPC", removed));
}

// Server side of the view ID hand-out: reserves a batch for the calling player and replies with
// its index only. The receiver works out the ID range from its own batch size, so both ends must
// use the same size.
void NetworkManager::RPCRequestViewIDBatch(NetworkKit::RPCParameters& call, void* userData)
{
    NetworkManager& self = *static_cast<NetworkManager*>(userData);
    const int playerID = self.GetPlayerIDOf(call.sender);
    if (!self.IsServer() || playerID < 0)
    {
        self.Report(kErrorLevel, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Batches past 2^29 IDs cannot be encoded.
    const int batchSize = self.m_Allocator.GetBatchSize();
    // The product is taken in 64 bits so it cannot wrap. With a batch size of 100, the 5368709th
    // batch ends at 536870900 and is granted; the next would end at 536871000 and is refused.
    if (uint64_t(self.m_Allocator.GetBatchCount() + 1) * uint64_t(batchSize) > 536870912u)
    {
        self.Report(kErrorLevel, "Failed to send RPC batch to client! No view IDs are left.");
        return;
    }
    // The batch is assigned to the player before the reply goes out, so its owner is on record by
    // the time the client uses an ID from it. Instantiate and RPCNetworkDestroy rely on that
    // ownership.
    const int batch = self.m_Allocator.AllocateBatch(playerID);
    BitStream out;
    out.WriteUInt32(UInt32(batch));
    if (self.m_Peer->RPC("__RPCReceiveViewIDBatch", out, NetworkKit::kReliableOrdered, call.sender, false, 0))
        self.Report(kFullLevel, FormatString("Sent batch %d of size %d to %d\n", batch, batchSize, playerID));
    else
        self.Report(kErrorLevel, "Failed to send RPC batch to client!");
}

// Client side of the hand-out: accepts a batch only from the server and only if its whole range
// can be encoded.
void NetworkManager::RPCReceiveViewIDBatch(NetworkKit::RPCParameters& call, void* userData)
{
    NetworkManager& self = *static_cast<NetworkManager*>(userData);
    UInt32 batch = 0;
    const int batchSize = self.m_Allocator.GetBatchSize();
    // The read comes first, so batch is used only once it holds a received value. The end of the
    // range is computed in 64 bits, where even the largest 32-bit index cannot wrap.
    if (!call.input->ReadUInt32(batch) || call.sender != self.m_ServerAddress || !self.IsClient() || batchSize <= 0 ||
        uint64_t(batch) * uint64_t(batchSize) + uint64_t(batchSize) > 536870912u)
    {
        self.Report(kErrorLevel, "Failed receiving RPC batch index");
        return;
    }
    self.m_Allocator.AddReceivedBatch(int(batch));
    // Only an accepted batch counts as an answer; the early return above leaves the number of
    // outstanding requests as it was.
    self.m_Allocator.m_OutstandingRequests -= 1;
}

// Checks the sender and group, creates the object locally, and on a server then relays and buffers
// the call.
void NetworkManager::RPCNetworkInstantiate(NetworkKit::RPCParameters& call, void* userData)
{
    NetworkManager& self = *static_cast<NetworkManager*>(userData);
    BitStream& in = *call.input;
    SInt32 group = 0;
    if (!in.ReadInt32(group))
    {
        self.Report(kErrorLevel, "Network.Instantiate arguments are cut short; ignored");
        return;
    }
    if (self.GetPlayer(call.sender) == nullptr || !self.MayReceiveGroupFrom(call.sender, int(group)))
    {
        self.Report(kInfoLevel, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // A client takes instantiations only from its server.
    if (self.IsClient() && call.sender != self.m_ServerAddress)
    {
        self.Report(kErrorLevel, FormatString("Network.Instantiate from %s ignored: it is not the server", call.sender.ToString().c_str()));
        return;
    }
    // Instantiate reads the arguments from the start, group included, so the read made above for
    // the group check has to be rewound.
    in.ResetReadPointer();
    // A null result ends the call here, so a server neither relays nor buffers an instantiation
    // that it could not carry out itself.
    if (self.Instantiate(in, call.sender, TimestampSeconds(call)) == nullptr)
        return;
    if (self.IsServer())
    {
        // The sender is left out because the call came from it. Other players get the original
        // name, arguments and timestamp.
        self.BroadcastRPC(call.name, *call.input, call.sender, call.hasTimestamp, call.timestamp, int(group));
        // Buffered under a default view ID, since one instantiation may cover several views; the
        // sender's ID and the group identify the record.
        self.BufferRPC(call.name, self.GetPlayerIDOf(call.sender), NetworkViewID(), int(group), *call.input);
    }
}

// Reads the arguments, validates them, clones the prefab, assigns view IDs, wakes the clone and
// notifies its scripts. Every check on the IDs and the prefab comes before the clone is made, so a
// rejected call leaves no object behind. Returns null on rejection or if the object does not
// survive waking.
GameObject* NetworkManager::Instantiate(BitStream& arguments, const SystemAddress& sender, double timestamp)
{
    BitstreamPacker packer(arguments, true);
    SInt32 group = 0;
    SInt32 words[4] = {0, 0, 0, 0};
    UInt8 componentIndex = 0;
    Vector3f position(0, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    SInt32 count = 0;
    // The read order is the wire format. The group is not used further here, but reading it moves
    // the stream on to the asset GUID's four words.
    packer.Serialize(group);
    for (SInt32& word : words)
        packer.Serialize(word);
    packer.Serialize(componentIndex);
    packer.Serialize(position);
    packer.Serialize(rotation);
    packer.Serialize(count);
    // Every count is checked against the bits present before anything is allocated; the
    // size is worked out in size_t.
    if (!packer.IsOk() || count < 0 || size_t(count) > arguments.GetNumberOfUnreadBits() / kShortestViewIDBits)
    {
        Report(kErrorLevel, FormatString("Network.Instantiate from %s with %d view IDs in %u bits ignored", sender.ToString().c_str(),
                                         int(count), unsigned(arguments.GetNumberOfUnreadBits())));
        return nullptr;
    }
    std::vector<NetworkViewID> ids(static_cast<size_t>(count));
    for (NetworkViewID& id : ids)
    {
        packer.Serialize(id);
        if (!packer.IsOk() || id.IsSceneID())
        {
            Report(kErrorLevel, FormatString("Network.Instantiate from %s carries an unreadable view ID; ignored", sender.ToString().c_str()));
            return nullptr;
        }
    }
    // No ID may be one another view already holds, nor, from a client, one it does not own.
    const int senderID = GetPlayerIDOf(sender);
    // Compares each ID with the earlier ones in the list, with all existing views and, on a
    // server, with the owner of its batch.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        for (size_t j = 0; j < i; ++j)
            if (ids[j] == ids[i])
            {
                Report(kErrorLevel, FormatString("Network.Instantiate ignored: view ID %s is given twice", ids[i].ToString().c_str()));
                return nullptr;
            }
        bool taken = false;
        for (NetworkView& view : m_AllViews)
            taken = taken || view.GetViewID() == ids[i];
        if (taken)
        {
            Report(kErrorLevel, FormatString("Network.Instantiate ignored: view ID %s is held by another view", ids[i].ToString().c_str()));
            return nullptr;
        }
        if (IsServer() && m_Allocator.OwnerOf(ids[i]) != senderID)
        {
            Report(kErrorLevel, FormatString("Network.Instantiate ignored: view ID %s does not belong to player %d", ids[i].ToString().c_str(), senderID));
            return nullptr;
        }
    }
    const VireoGUID guid(static_cast<UInt32>(words[0]), static_cast<UInt32>(words[1]), static_cast<UInt32>(words[2]), static_cast<UInt32>(words[3]));
    AssetToPrefab::const_iterator found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        Report(kErrorLevel, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    // A null entry means the asset is known but is not a prefab, unlike a GUID that is absent from
    // the table.
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        Report(kErrorLevel, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    // 255 selects the whole GameObject. Any other value is a component index, so 2 needs a prefab
    // with at least three components.
    if (componentIndex != 255)
    {
        if (int(componentIndex) >= prefab->GetComponentCount())
        {
            Report(kErrorLevel, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = &prefab->GetComponentAtIndex(int(componentIndex));
    }
    CloneRemapTable remap;
    Object* clone = CloneObjectImpl(*source, remap);
    if (clone == nullptr)
        return nullptr;
    // The clone has the type of the source, so a cloned component leads to its object through its
    // owner pointer, which may be null.
    GameObject* go = clone->IsDerivedFrom(ClassID_GameObject) ? static_cast<GameObject*>(clone)
                                                               : static_cast<Component*>(clone)->GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    go->SetName((std::string(go->GetName()) + "(Clone)").c_str());
    Transform* root = go->QueryComponentExact<Transform>();
    if (root != nullptr)
    {
        root->SetPosition(position);
        root->SetRotation(rotation);
    }
    std::vector<NetworkView*> views;
    std::vector<Component*> scripts;
    const NetworkScriptingServices* services = GetNetworkScriptingServices();
    if (root != nullptr)
        CollectViews(*root, views, scripts, services);
    // IDs are assigned before the clone is awakened, so code that runs on waking already sees the
    // final ones.
    size_t used = 0;
    for (NetworkView* view : views)
    {
        if (used >= ids.size())
            break;
        view->SetViewID(ids[used++]);
    }
    // A mismatch is reported but does not undo the clone. With three views and two IDs, the third
    // view keeps the ID it was cloned with.
    if (used != ids.size() || views.size() != ids.size())
        Report(kErrorLevel, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    // Waking can run code that destroys the object, so its instance ID is saved first and the
    // pointer is looked up again afterwards.
    const int goID = go->GetInstanceID();
    AwakeAndActivateClonedObjects(remap);
    go = dynamic_cast<GameObject*>(Object::FindLoadedObject(goID));
    if (go == nullptr)
        return nullptr;
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = senderID;
    for (Component* script : scripts)
    {
        if (Object::FindLoadedObject(script->GetInstanceID()) == nullptr)
            continue;
        // Services cannot be null inside this loop, because CollectViews adds scripts only when
        // they are present.
        if (!services->hasScriptInstance(*script))
        {
            Report(kErrorLevel, FormatString("Network instantiated object, %s, has a missing script component attached", go->GetName()));
            continue;
        }
        services->networkInstantiate(*script, info);
    }
    return go;
}

// Destroys the object that holds the given view and, on a server, passes the call on to the other
// players.
void NetworkManager::RPCNetworkDestroy(NetworkKit::RPCParameters& call, void* userData)
{
    NetworkManager& self = *static_cast<NetworkManager*>(userData);
    NetworkViewID viewID;
    if (!viewID.Read(*call.input))
    {
        self.Report(kErrorLevel, "Network.Destroy arguments are cut short; ignored");
        return;
    }
    const int senderID = self.GetPlayerIDOf(call.sender);
    if (senderID < 0 || (self.IsClient() && call.sender != self.m_ServerAddress))
    {
        self.Report(kErrorLevel, FormatString("Network.Destroy from %s ignored: not a connected player", call.sender.ToString().c_str()));
        return;
    }
    self.Report(kFullLevel, FormatString("Network destroying view ID '%s'", viewID.ToString().c_str()));
    NetworkView* view = nullptr;
    for (NetworkView& v : self.m_AllViews)
        if (v.GetViewID() == viewID)
            view = &v;
    // Stays 0 when no view is found; the relay at the end uses it in that case too.
    int group = 0;
    if (view != nullptr)
    {
        // A client may destroy only what it owns.
        if (self.IsServer() && self.m_Allocator.OwnerOf(viewID) != senderID)
        {
            self.Report(kErrorLevel, FormatString("Network.Destroy of view '%s' from player %d, who does not own it, ignored",
                                                  viewID.ToString().c_str(), senderID));
            return;
        }
        // The group must be read before the object is destroyed, because the view goes with it.
        group = int(view->GetGroup());
        DestroyObjectHighLevel(view->GetGameObjectPtr(), true);
    }
    else
        self.Report(kErrorLevel, FormatString("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                                              viewID.ToString().c_str()));
    if (self.IsServer())
        self.BroadcastRPC(call.name, *call.input, call.sender, false, 0, group);
}
