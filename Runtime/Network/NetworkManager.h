#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkManagerInterface.h"
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/VireoGUID.h"

class ConnectionTester;
class EngineMessage;
class NetworkView;
class Thread;
struct PingTime;
namespace Vireo { class GameObject; }

enum
{
    kNetworkPlayerServer = 0,
    kNetworkGroupCount = 32,
    // Protocol version of message 131.
    kNetworkProtocolVersion = 1
};

// Engine message identifiers.
enum NetworkMessageID
{
    kIDStateUpdate = 127,
    kIDStateInitial = 128,
    kIDSetPlayerID = 129,
    kIDRemoveRPCs = 130,
    kIDClientInit = 131,
    kIDProxyClientInit = 132,
    kIDProxyRelayToServer = 133,
    kIDProxyRelayToClient = 134,
    kIDProxyRelayedFromClient = 135,
    kIDProxyInit = 136
};

enum RPCModeBits
{
    kRPCToServer = 0,
    kRPCToOthers = 1,
    kRPCToAll = 2,
    kRPCToPlayer = 3,
    kRPCTargetMask = 3,
    kRPCBuffered = 4
};

// Hands out view IDs in batches: the owner of an allocated ID is the player whose batch holds it.
class NetworkViewIDAllocator
{
public:
    NetworkViewIDAllocator() { Reset(50, 100, 0, -1); }

    void Reset(int batchSize, int minimumViewIDs, int serverPlayerID, int myPlayerID);
    int AllocateBatch(int owner);
    void AddOwnBatch(int batch);
    void AddReceivedBatch(int batch);
    int OwnerOf(const NetworkViewID& id) const;
    // A fresh allocated ID of this peer; the unassigned ID when none is left.
    NetworkViewID AllocateViewID();
    int GetBatchSize() const { return m_BatchSize; }
    int GetBatchCount() const { return int(m_BatchOwners.size()); }
    const std::vector<int>& GetReceivedBatches() const { return m_ReceivedBatches; }
    int GetAvailableCount() const;

private:
    std::vector<int> m_BatchOwners;
    std::vector<int> m_ReceivedBatches;
    std::vector<std::pair<int, int> > m_Available;
    int m_BatchSize;
    int m_MinimumViewIDs;
    int m_OutstandingRequests;
    int m_MyPlayerID;
    int m_ServerPlayerID;
    friend class NetworkManager;
};

struct NetworkPlayerRecord
{
    int playerID = -1;
    int initIndex = 0;
    NetworkKit::SystemAddress address;
    UInt32 receivingGroups = 0xFFFFFFFFu;
    UInt32 sendingGroups = 0xFFFFFFFFu;
    bool disconnected = false;
    bool relayedThroughProxy = false;
    std::string guid;
};

struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int sender;
    int group;
    NetworkKit::BitStream arguments;
};

struct GUIDLess
{
    bool operator()(const VireoGUID& a, const VireoGUID& b) const
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

// The network manager (slot 14): owns the one kit peer, serves or joins, keeps the players,
// dispatches every received packet once per frame, sends the state of synchronised views at
// the send rate and tells scripts about connection events.
class NetworkManager : public GlobalGameManager, public INetworkManager
{
    REGISTER_DERIVED_CLASS(NetworkManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::map<VireoGUID, PPtr<Vireo::GameObject>, GUIDLess> AssetToPrefab;
    typedef IntrusiveList<NetworkView> ViewList;

    explicit NetworkManager(MemLabelId label);
    ~NetworkManager() override;

    static void InitializeClass();
    static void CleanupClass();
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // INetworkManager
    void NetworkUpdate() override;
    void ResetConnectionState() override;

    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& address, int port, const std::string& password);
    void Disconnect(int timeoutMs, bool resetParameters);
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    void ProcessPacket(int identifier);
    // Dispatches one packet as the frame's receive loop does (the fuzzer and byte-level tests
    // hand packets in here).
    void HandlePacket(std::unique_ptr<NetworkKit::Packet> packet);
    void SetIncomingPassword(const std::string& password);

    // Players.
    int GetPlayerIDOf(const NetworkKit::SystemAddress& address) const;
    NetworkPlayerRecord* GetPlayer(const NetworkKit::SystemAddress& address);
    NetworkPlayerRecord* GetPlayer(int playerID);
    NetworkKit::SystemAddress GetAddressOf(int playerID) const;
    bool MayReceiveGroupFrom(const NetworkKit::SystemAddress& address, int group) const;
    bool MaySendGroupTo(const NetworkKit::SystemAddress& address, int group) const;
    bool IsSendingGroupEnabled(int group) const;
    const std::vector<NetworkPlayerRecord>& GetPlayers() const { return m_Players; }

    NetworkView* ViewIDToNetworkView(const NetworkViewID& id) const;
    bool IsViewIDMine(const NetworkViewID& id) const;
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_Allocator; }
    int GetInitIndexCount() const { return int(m_InitIndexSet.size()); }

    // Views register themselves.
    void AddView(NetworkView& view, bool synced);
    void RemoveView(NetworkView& view);
    void AddToAllViews(NetworkView& view);

    // RPC sending and buffering (RPC.cpp).
    bool SendRPC(const std::string& name, const NetworkPlayerRecord& player, const NetworkKit::BitStream& arguments, int group);
    void BroadcastRPC(const std::string& name, const NetworkKit::BitStream& arguments, const NetworkKit::SystemAddress& excluded,
                      bool withTime, uint64_t time, int group);
    void BufferRPC(const std::string& name, int sender, const NetworkViewID& viewID, int group,
                   const NetworkKit::BitStream& arguments);
    void SendBufferedRPCs(const NetworkPlayerRecord& player);
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, UInt32 groupMask);
    size_t GetBufferedRPCCount() const { return m_BufferedRPCs.size(); }
    // Every script method name marked RPC gets the call handler.
    void RegisterRPCName(const char* name);

    NetworkKit::Peer& GetPeer() { return *m_Peer; }
    bool GetUseProxy() const { return m_UseProxy; }
    const NetworkKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    // The port the proxy relays this server's clients on (0 until a proxy gave one).
    UInt16 GetRelayPort() const { return m_RelayPort; }
    const NetworkKit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    const NetworkKit::SystemAddress& GetCurrentSender() const { return m_CurrentSender; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_SendRate; }
    void SetSendRate(float rate) { m_SendRate = rate; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    int GetMaxConnections() const { return m_MaxConnections; }
    bool GetUseNat() const { return m_UseNat; }
    UInt32 GetSendingGroups() const { return m_SendingGroups; }
    void SetSendingGroups(UInt32 groups) { m_SendingGroups = groups; }
    void SetMinimumAllocatableViewIDs(int count) { m_MinimumAllocatableViewIDs = count < 1 ? 1 : count; }
    void SetMessageQueueRunning(bool run) { m_MessageQueueRunning = run; }
    // The clock of the send passes; the player's real time unless a test injects one.
    void SetClockForTests(double (*clock)()) { m_Clock = clock; }
    double GetLastSendTime() const { return m_LastSendTime; }

    // NAT punch-through. The facilitator's and the connection tester's addresses are settings
    // (no host name is known by default: nothing is contacted until they are set).
    void SetUseNat(bool on);
    void SetFacilitatorAddress(const NetworkKit::SystemAddress& address) { m_FacilitatorAddress = address; }
    const NetworkKit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    const NetworkKit::SystemAddress& GetOldFacilitatorAddress() const { return m_OldFacilitatorAddress; }
    // The master-server redirect: the old facilitator's connection closes, the new one is
    // connected when the old one was.
    void ChangeFacilitator(const NetworkKit::SystemAddress& address);
    void SetOldMasterServerAddress(const NetworkKit::SystemAddress& address) { m_OldMasterServerAddress = address; }
    // A client's start through the facilitator: the peer connects to it and, once accepted, asks
    // for a path to the target system; punch-through success connects to the server.
    int ConnectThroughFacilitator(NetworkKit::GUID target, const std::string& password);
    // A client's start on a NAT target's internal addresses: each is pinged and the first that
    // answers within 5 seconds is connected to.
    int ConnectToInternalAddresses(const std::vector<NetworkKit::SystemAddress>& addresses, const std::string& password);
    bool IsNatConnectPending() const { return m_NatConnectPending; }
    NetworkKit::GUID GetNatTarget() const { return m_NatTarget; }
    NetworkKit::NatPunchthroughClient& GetNatPunchthroughClient() { return m_NatPunchthrough; }

    // The connection tester: kind 1 tests the NAT type, any other positive kind whether this
    // peer's port is reachable. The status is -1 while a test runs, then its result.
    void SetConnectionTesterAddress(const NetworkKit::SystemAddress& address) { m_TesterAddress = address; }
    int StartConnectionTest(int testKind);
    int GetTesterStatus() const { return m_TesterStatus; }
    ConnectionTester* GetConnectionTester() const { return m_ConnectionTester.get(); }

    // Proxy settings (the proxy's host name is a setting, empty by default).
    void SetProxy(bool use, const NetworkKit::SystemAddress& address, const std::string& password)
    {
        m_UseProxy = use;
        m_ProxyAddress = address;
        m_ProxyPassword = password;
    }

    // Round-trip measurements: the record is retained and measured on the ping thread, one at
    // a time, the next started by the frame's update whenever the thread is idle.
    void QueuePing(PingTime* ping);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    bool IsPingThreadRunning() const;

    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    void RebuildPrefabToAsset();

    // Log levels: kAlways ignores the debug level, kError is silenced by a negative one,
    // kInfo needs 1 and kFull 2.
    enum LogLevel { kAlways, kAlwaysLog, kErrorLevel, kInfoLevel, kFullLevel };
    void Report(int level, const std::string& text) const;

    // Reserved calls (Instantiate.cpp).
    static void RPCNetworkInstantiate(NetworkKit::RPCParameters& call, void* self);
    static void RPCReceiveViewIDBatch(NetworkKit::RPCParameters& call, void* self);
    static void RPCRequestViewIDBatch(NetworkKit::RPCParameters& call, void* self);
    static void RPCNetworkDestroy(NetworkKit::RPCParameters& call, void* self);
    // The body of an instantiate, arguments read from the start; the clone or null.
    Vireo::GameObject* Instantiate(NetworkKit::BitStream& arguments, const NetworkKit::SystemAddress& sender, double timestamp);

    static double TimestampSeconds(const NetworkKit::RPCParameters& call);

private:
    friend class NetworkView;
    enum { kNotConnected = 0, kServer = 1, kClient = 2 };

    void SendToAll(const EngineMessage& message, int value, bool withValue);
    void HandleNewClient(NetworkKit::BitStream& in, const NetworkKit::SystemAddress& sender, bool relayed);
    void HandleSetPlayerID(NetworkKit::BitStream& in, const NetworkKit::SystemAddress& sender);
    void HandleRemoveRPCs(NetworkKit::BitStream& in, const NetworkKit::SystemAddress& sender);
    void HandleState(NetworkKit::BitStream& in, const NetworkKit::SystemAddress& sender);
    void HandleRelayedFromProxy();
    void HandleProxyInit();
    void RemovePlayer(const NetworkKit::SystemAddress& address);
    int AllocateInitIndex();
    void ConnectionLostOrClosed(int identifier, const NetworkKit::SystemAddress& sender);
    void HandlePunchthroughResult(int identifier);
    bool ConnectToFacilitator();

    bool m_MessageQueueRunning;
    float m_SendRate;
    double m_LastSendTime;
    int m_PeerType;
    int m_PlayerID;
    int m_HighestPlayerID;
    int m_MinimumAllocatableViewIDs;
    std::unique_ptr<NetworkKit::Peer> m_Peer;
    std::unique_ptr<NetworkKit::Packet> m_CurrentPacket;
    NetworkKit::SystemAddress m_CurrentSender;
    int m_LevelPrefix;
    NetworkKit::BitStream m_ScratchStream;
    NetworkKit::SystemAddress m_ServerAddress;
    std::string m_ConnectPassword;
    std::vector<BufferedRPC> m_BufferedRPCs;
    ViewList m_SyncedViews;
    ViewList m_UnsyncedViews;
    IntrusiveList<NetworkView> m_AllViews;
    std::vector<NetworkPlayerRecord> m_Players;
    int m_DebugLevel;
    NetworkViewIDAllocator m_Allocator;
    UInt32 m_SendingGroups;
    bool m_UseNat;
    NetworkKit::NatPunchthroughClient m_NatPunchthrough;
    NetworkKit::SystemAddress m_FacilitatorAddress;
    NetworkKit::SystemAddress m_OldMasterServerAddress;
    NetworkKit::SystemAddress m_OldFacilitatorAddress;
    NetworkKit::GUID m_NatTarget;
    // A punch-through was asked of the facilitator and has no result yet.
    bool m_NatPunchPending;
    bool m_NatConnectPending;
    double m_NatConnectStart;
    std::vector<NetworkKit::SystemAddress> m_NatInternalAddresses;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    std::vector<bool> m_InitIndexSet;
    int m_MaxConnections;
    NetworkKit::SystemAddress m_ProxyAddress;
    bool m_UseProxy;
    std::string m_ProxyPassword;
    UInt16 m_RelayPort;
    NetworkKit::SystemAddress m_TesterAddress;
    int m_TesterStatus;
    AssetToPrefab m_AssetToPrefab;
    std::map<int, VireoGUID> m_PrefabToAsset;
    std::deque<PingTime*> m_PingQueue;
    std::unique_ptr<Thread> m_PingThread;
    double (*m_Clock)();
};

// Null while no network manager exists.
NetworkManager* GetNetworkManagerPtr();

// The name of a script method marked RPC, learned as script caches are built: every network
// manager, now or later, takes calls of that name.
void RegisterRPCMethodName(const char* name);

// Fills the networking classes' rows of the engine's class list.
void RegisterNetworkClasses();
