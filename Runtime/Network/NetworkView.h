#pragma once

#include <string>
#include <vector>
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/IntrusiveList.h"

class BitstreamPacker;
class NetworkManager;

enum StateSynchronization
{
    kStateSyncOff = 0,
    kStateSyncReliableDeltaCompressed = 1,
    kStateSyncUnreliable = 2
};

// Makes a game object take part in a networked game: its view ID names it on every peer, and
// the state of the one component it observes goes from the owner to everyone else at the
// manager's send rate, the first time to each player in full and afterwards as updates.
class NetworkView : public Behaviour
{
    REGISTER_DERIVED_CLASS(NetworkView, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit NetworkView(MemLabelId label);
    ~NetworkView() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SetEnabled(bool enabled) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Assigns an ID at run time and works out the owner.
    void SetViewID(const NetworkViewID& id);
    // The ID as loaded, without the owner work (loading and tests).
    void SetViewIDRaw(const NetworkViewID& id) { m_ViewID = id; }
    Vireo::Component* GetObserved() const;
    void SetObserved(Vireo::Component* component);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    UInt32 GetGroup() const { return m_Group; }
    void SetGroup(UInt32 group) { m_Group = group; }
    const NetworkKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    bool HasOwner() const { return m_HasOwner; }

    // Scripts' calls: to the receivers of the mode, or to one player.
    void RPC(const char* name, int mode, const std::vector<RPCValue>& arguments);
    void RPCToPlayer(const char* name, int playerID, const std::vector<RPCValue>& arguments);
    // The kit's receive handler of every script call name.
    static void ReceiveRPC(NetworkKit::RPCParameters& call, void* manager);
    // Unpacks the arguments for each script that has the method until one call succeeds.
    void InvokeRPC(const std::string& name, NetworkKit::BitStream& arguments, size_t argumentStart,
                   const NetworkKit::SystemAddress& sender, double timestamp);

    void SendState(const NetworkKit::SystemAddress& target, bool broadcast);
    void SendToAllButOwner();
    // One state message into stream; whether it carries a changed value.
    bool Pack(NetworkKit::BitStream& stream, const std::vector<char>* previous, std::vector<char>* newHistory, UInt8 identifier);
    // Applies a received state (the stream positioned after the view ID).
    void ReceiveState(NetworkKit::BitStream& stream, const NetworkMessageInfo& info, UInt8 identifier);
    bool HasReceivedInitialState() const { return m_InitialStateReceived; }
    // The manager the view joined (the one in the manager table when it woke).
    NetworkManager* Manager() const;

    void SetInitialStateSent(int index, bool sent);
    bool GetInitialStateSent(int index) const;
    void SetScope(int index, bool inScope);
    bool InScope(int index);
    void ResetInitialState();

    // The packing of one observed component; shared by both directions.
    static bool SerializeObserved(Vireo::Component& observed, BitstreamPacker& packer, const NetworkMessageInfo& info);

private:
    friend class NetworkManager;
    bool IsActiveAndEnabled() const;
    void AddToManager();
    void RemoveFromManager();
    // The script checks and the packing of the arguments after the header already in stream.
    bool PackArguments(const char* name, NetworkKit::BitStream& stream, const std::vector<RPCValue>& arguments);

    NetworkViewID m_ViewID;
    PPtr<Vireo::Component> m_Observed;
    NetworkKit::SystemAddress m_OwnerAddress;
    bool m_HasOwner;
    UInt32 m_Group;
    int m_StateSynchronization;
    std::vector<char> m_SendHistory;
    std::vector<char> m_ReceiveHistory;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    bool m_InitialStateReceived;
    bool m_InManager;
    NetworkManager* m_Manager;
    IntrusiveListNode<NetworkView> m_ManagerNode;
    IntrusiveListNode<NetworkView> m_AllViewsNode;
};
