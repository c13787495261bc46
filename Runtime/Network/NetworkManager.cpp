/*
 * Runs a multiplayer session on top of one NetworkKit peer, acting either as the server or as a
 * client of one. InitializeServer or one of the connect calls starts the peer, and NetworkUpdate
 * must then be called regularly: it takes packets from the peer, passes them through HandlePacket
 * to ProcessPacket, and sends view state at the configured rate. A connection becomes a game
 * session only after a handshake, in which the client sends its init message and the server
 * answers with a player ID and batches of view IDs. The allocator turns those batches into view
 * IDs and tells which player owns an ID. Handlers share the packet in progress, the player list
 * and the peer type, and Disconnect returns the session state to its idle values.
 */
#include "Runtime/Network/NetworkManager.h"

#include <algorithm>
#include <cstring>
#include <set>
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/RPCArguments.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using NetworkKit::BitStream;
using NetworkKit::Packet;
using NetworkKit::SystemAddress;

// Lets a GUID be serialized as four separate words. The strings name the fields in the serialized
// form, so renaming one changes the data layout.
template<>
struct SerializeTraits<VireoGUID>
{
    typedef VireoGUID value_type;
    static const char* GetTypeString(const void* = nullptr) { return "GUID"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsBasicType() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};

namespace
{
    // Borrowed pointer, null until SetNetworkScriptingServices is called; nothing here deletes it.
    const NetworkScriptingServices* gScriptingServices = nullptr;

    // The set is created on first use, so a name can be registered during static initialisation,
    // whichever source file runs first. Registering a name twice leaves one entry.
    std::set<std::string>& RPCMethodNames()
    {
        static std::set<std::string> names;
        return names;
    }
    // One bit for each group, all set. Group g is tested as bit 1 << g.
    const UInt32 kAllGroups = 0xFFFFFFFFu;
    const int kDefaultFacilitatorPort = 50005;
    const int kDefaultTesterPort = 10737;
    const int kDefaultProxyPort = 10746;

    // Leaves the host at its default and fills in just the port. The service addresses start this
    // way and go through ResolveAddress before they are used to connect.
    SystemAddress AddressWithPort(int port)
    {
        SystemAddress address;
        address.port = UInt16(port);
        return address;
    }

    // The default clock: the player's real time since start-up.
    double PlayerRealtime()
    {
        return GetTimeManager().GetRealtime();
    }

    // A service address whose host was set (all ones is the unassigned host, whatever the port).
    bool HasHost(const SystemAddress& address)
    {
        // Zero is refused as well as all ones, so a service that was not given a host cannot be
        // matched against a packet's sender.
        return address.GetBinaryAddress() != 0xFFFFFFFFu && address.GetBinaryAddress() != 0;
    }

    // The default host names of the services are empty settings.
    const char* const kDefaultFacilitatorHost = "";
    const char* const kDefaultProxyHost = "";
    const char* const kDefaultTesterHost = "";
    const char* const kFacilitatorResolveError =
        "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server with NAT punchthrough enabled";
    const char* const kProxyResolveError =
        "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.";
    const char* const kTesterResolveError =
        "Cannot resolve connection tester address, make sure you are connected to the internet or set the address to something accessible to you.";

}

// Stores the pointer without taking ownership, so the object must outlive its use here. Passing
// null removes the services.
void SetNetworkScriptingServices(const NetworkScriptingServices* services)
{
    gScriptingServices = services;
}

const NetworkScriptingServices* GetNetworkScriptingServices()
{
    return gScriptingServices;
}

// ---- NetworkViewIDAllocator

void NetworkViewIDAllocator::Reset(int batchSize, int minimumViewIDs, int serverPlayerID, int myPlayerID)
{
    // Forgets the batches and free ranges of the former session, because batch numbers start again
    // at 0 and old ranges would overlap new ones. A server passes its own table's settings with -1
    // as its player ID, while a client passes the values it received.
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_Available.clear();
    m_BatchSize = batchSize;
    m_MinimumViewIDs = minimumViewIDs;
    m_OutstandingRequests = 0;
    m_ServerPlayerID = serverPlayerID;
    m_MyPlayerID = myPlayerID;
}

// The batch number is the position in m_BatchOwners, so numbers run 0, 1, 2 and are not reused
// before the next Reset. OwnerOf depends on this when it uses the number as an index.
int NetworkViewIDAllocator::AllocateBatch(int owner)
{
    m_BatchOwners.push_back(owner);
    return int(m_BatchOwners.size()) - 1;
}

// Turns a batch number into a range of free IDs, kept as first ID and count. With a batch size of
// 50, batch 2 gives IDs 100 to 149. Batch 0 gives 1 to 49, since ID 0 is left out.
void NetworkViewIDAllocator::AddOwnBatch(int batch)
{
    if (batch == 0)
        m_Available.push_back(std::make_pair(1, m_BatchSize - 1));
    else
        m_Available.push_back(std::make_pair(batch * m_BatchSize, m_BatchSize));
}

// Does the same for a batch handed out by the server, and also records its number. A non-empty
// m_ReceivedBatches is what switches OwnerOf to the client's way of finding an owner.
void NetworkViewIDAllocator::AddReceivedBatch(int batch)
{
    m_ReceivedBatches.push_back(batch);
    if (batch == 0)
        m_Available.push_back(std::make_pair(1, m_BatchSize - 1));
    else
        m_Available.push_back(std::make_pair(batch * m_BatchSize, m_BatchSize));
}

// Finds the player an ID belongs to; scene IDs belong to the server. The server looks the batch up
// in its owner table and gives -1 for a batch it never handed out. A client knows just its own
// batches, so it reports the server for any other ID, even one that a different client holds.
int NetworkViewIDAllocator::OwnerOf(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerPlayerID;
    // A batch size of 0 would divide by zero: no allocated ID has an owner then.
    if (m_BatchSize <= 0)
        return -1;
    // With a batch size of 50, ID 120 falls in batch 2, as do all IDs from 100 to 149.
    const size_t batch = size_t(id.GetIndex()) / size_t(m_BatchSize);
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    for (int own : m_ReceivedBatches)
        if (size_t(own) == batch)
            return m_MyPlayerID;
    return m_ServerPlayerID;
}

// Hands out IDs in rising order from the oldest range. From a range of first ID 1 and count 49 it
// returns 1 and leaves first ID 2 and count 48. When no range has an ID left it returns a
// default-constructed ID, which callers must be ready for.
NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    while (!m_Available.empty())
    {
        std::pair<int, int>& range = m_Available.front();
        if (range.second <= 0)
        {
            // A used-up range stays in the list until the next call finds it here, so the list can
            // hold ranges with a count of 0.
            m_Available.erase(m_Available.begin());
            continue;
        }
        const int id = range.first;
        ++range.first;
        --range.second;
        return NetworkViewID::Allocated(UInt32(id));
    }
    return NetworkViewID();
}

// Used-up ranges that are still listed add 0, so the sum is the number of IDs AllocateViewID can
// still return.
int NetworkViewIDAllocator::GetAvailableCount() const
{
    int count = 0;
    for (const std::pair<int, int>& range : m_Available)
        count += range.second;
    return count;
}

// ---- NetworkManager

IMPLEMENT_CLASS(NetworkManager)
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

NetworkManager::NetworkManager(MemLabelId label)
    : GlobalGameManager(label), m_MessageQueueRunning(true), m_SendRate(15.0f), m_LastSendTime(-1.0),
      m_PeerType(kNotConnected), m_PlayerID(-1), m_HighestPlayerID(0), m_MinimumAllocatableViewIDs(100),
      m_Peer(new NetworkKit::Peer), m_LevelPrefix(0), m_DebugLevel(0), m_SendingGroups(0), m_UseNat(false),
      m_FacilitatorAddress(AddressWithPort(kDefaultFacilitatorPort)), m_NatTarget(0), m_NatPunchPending(false),
      m_NatConnectPending(false), m_NatConnectStart(0),
      m_MaxConnections(0), m_ProxyAddress(AddressWithPort(kDefaultProxyPort)), m_UseProxy(false), m_RelayPort(0),
      m_TesterAddress(AddressWithPort(kDefaultTesterPort)), m_TesterStatus(-1), m_PingThread(new Thread),
      m_Clock(&PlayerRealtime)
{
    m_PingThread->SetName("Ping");
    // The handlers are registered with this object as their context, so the peer must be shut down
    // before the manager is gone, as the destructor does.
    m_Peer->RegisterRPC("__RPCNetworkInstantiate", &NetworkManager::RPCNetworkInstantiate, this);
    m_Peer->RegisterRPC("__RPCReceiveViewIDBatch", &NetworkManager::RPCReceiveViewIDBatch, this);
    m_Peer->RegisterRPC("__RPCRequestViewIDBatch", &NetworkManager::RPCRequestViewIDBatch, this);
    m_Peer->RegisterRPC("__RPCNetworkDestroy", &NetworkManager::RPCNetworkDestroy, this);
    // Picks up the names registered before a manager existed. Later ones arrive directly through
    // RegisterRPCMethodName.
    for (const std::string& name : RPCMethodNames())
        RegisterRPCName(name.c_str());
    // Brings the session fields to their idle values in the one place that defines them. The peer
    // type is already kNotConnected, so no disconnect message goes out from here.
    Disconnect(0, true);
    // The first manager takes the interface slot; a further one leaves it alone.
    if (GetNetworkManagerInterface() == nullptr)
        SetNetworkManagerInterface(this);
}

// Takes things down in order of dependence: views are detached first, then the users of the peer,
// then the peer itself and the ping thread.
NetworkManager::~NetworkManager()
{
    // Clears the slot just when this manager holds it, so that destroying a second manager does
    // not unhook the first.
    if (GetNetworkManagerInterface() == this)
        SetNetworkManagerInterface(nullptr);
    // Views can outlive the manager, so their back pointers are cleared while m_AllViews still
    // lists them.
    for (NetworkView& view : m_AllViews)
        view.m_Manager = nullptr;
    m_SyncedViews.clear();
    m_UnsyncedViews.clear();
    m_AllViews.clear();
    // The tester was built with a reference to this manager, so it goes while the manager is still
    // whole.
    m_ConnectionTester.reset();
    // The NAT plugin is a member of this object, so the peer must let go of it before the members
    // are destroyed.
    m_Peer->AttachPlugin(nullptr);
    m_Peer->Shutdown(0);
    m_PingThread->WaitForExit();
    // These pings were never passed to a thread, so the reference that QueuePing took is given
    // back here.
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
}

// The queue holds its own reference to each ping, so the caller may release its own at once.
// NetworkUpdate later starts the pings one at a time, in the order they were queued. A null ping
// is ignored.
void NetworkManager::QueuePing(PingTime* ping)
{
    if (ping == nullptr)
        return;
    ping->Retain();
    m_PingQueue.push_back(ping);
}

bool NetworkManager::IsPingThreadRunning() const
{
    return m_PingThread->IsRunning();
}

// Both are empty, yet they are needed as the callbacks that RegisterNetworkClasses passes on.
void NetworkManager::InitializeClass() {}
void NetworkManager::CleanupClass() {}

// Three settings are serialized; session state such as players, addresses and passwords is not.
// The reverse map m_PrefabToAsset is also left out and gets rebuilt after loading.
template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    // The serialized name is spelled m_Sendrate, unlike the field. Data is stored under that
    // spelling, so the two should not be made to match.
    transfer.Transfer(m_SendRate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

// Loading replaces m_AssetToPrefab, so the reverse map has to be built again here before lookups
// by prefab can agree with it.
void NetworkManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetNetworkManagerInterface() == nullptr)
        SetNetworkManagerInterface(this);
    RebuildPrefabToAsset();
}

// Inverts the map, with the prefab's instance ID as key. If two assets name the same prefab, the
// one visited last wins.
void NetworkManager::RebuildPrefabToAsset()
{
    m_PrefabToAsset.clear();
    for (const AssetToPrefab::value_type& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

// Filters by m_DebugLevel: errors need 0 or more, info 1 or more, full detail 2 or more. Levels
// not listed in the switch, such as kAlways and kAlwaysLog, pass whatever the setting. At the
// initial setting of 0, errors are shown while info and full messages are dropped.
void NetworkManager::Report(int level, const std::string& text) const
{
    switch (level)
    {
    case kErrorLevel:
        if (m_DebugLevel < 0)
            return;
        break;
    case kInfoLevel:
        if (m_DebugLevel < 1)
            return;
        break;
    case kFullLevel:
        if (m_DebugLevel < 2)
            return;
        break;
    default:
        break;
    }
    // The level also decides the kind of message: kAlways and kErrorLevel are reported as errors,
    // the rest as plain log lines.
    const int mode = level == kAlways || level == kErrorLevel ? kReportError : kReportLog;
    ReportMessage(text.c_str(), 0, "Runtime/Network/NetworkManager", 0, mode, 0);
}

// Broadcasts an engine message to all active game objects. With withValue false the data stays
// empty and value is ignored.
void NetworkManager::SendToAll(const EngineMessage& message, int value, bool withValue)
{
    MessageData data;
    if (withValue)
        data.SetInt(value);
    SendMessageToAllActiveGameObjects(message, data);
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password);
}

// Starts the peer as a server and returns 0, or -2 if the arguments are out of range or the peer
// does not start. Trouble with the facilitator or the proxy is just reported, and the result is
// still 0 because the local server is running.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // Ends any earlier session first. Passing false keeps the incoming password, so one set before
    // this call still applies to the new server.
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    // The port is checked before it is narrowed to 16 bits, where 65536 would turn into 0. The
    // peer gets two connections more than the number of clients, since the links to the
    // facilitator and the proxy run over the same peer: 32 clients give 34.
    if (connections < 0 || listenPort < 0 || listenPort > 65535 ||
        !m_Peer->Startup(connections + 2, UInt16(listenPort)))
    {
        Report(kAlways, "Failed to initialize network interface. Is the listen port already in use?");
        return -2;
    }
    // Keeps incoming connections to the requested number, although the peer was started with two
    // more.
    m_Peer->SetMaximumIncomingConnections(connections);
    // The server is player 0. HandleNewClient raises m_HighestPlayerID before using it, so the
    // first client becomes player 1.
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_SendingGroups = kAllGroups;
    // The server gives itself batch 0, which with a size of 50 means IDs 1 to 49. Its own player
    // ID is passed as -1 because a server finds owners in the batch table and never reads that
    // value.
    m_Allocator.Reset(50, m_MinimumAllocatableViewIDs, 0, -1);
    m_Allocator.AddOwnBatch(m_Allocator.AllocateBatch(0));
    m_PeerType = kServer;
    Report(kInfoLevel, "Running as server. Player ID is 0.");
    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorAddress) && !ConnectToFacilitator())
        Report(kAlways, "Failed to connect to NAT facilitator\n");
    // Without a proxy the server is ready now and says so with the value 0. With one, the message
    // waits until HandleProxyInit has the proxy's answer.
    if (!m_UseProxy)
    {
        SendToAll(kOnServerInitialized, 0, true);
        return 0;
    }
    if (ResolveAddress(m_ProxyAddress, kDefaultProxyHost, kProxyResolveError) == 0 ||
        !m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword))
        Report(kAlways, FormatString("Failed to connect to proxy server at %s.", m_ProxyAddress.ToString().c_str()));
    return 0;
}

// Sends a connection request and returns at once: 0 means that the request is under way, not that
// it was accepted. Acceptance arrives in ProcessPacket, and the peer counts as a client only after
// HandleSetPlayerID. Returns -3 if the peer cannot start or the request fails, and -2 if the proxy
// cannot be reached.
int NetworkManager::Connect(const std::string& address, int port, const std::string& password)
{
    // Starting the peer as a client: one connection, any local port.
    if (!m_Peer->IsActive() && !m_Peer->Startup(1 + 2, 0))
    {
        Report(kAlways, "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    // A direct or proxied connection needs no punch-through, so the plugin is detached. This is
    // also the path taken after a NAT target answered on an internal address.
    SetUseNat(false);
    if (m_UseProxy)
    {
        if (ResolveAddress(m_ProxyAddress, kDefaultProxyHost, kProxyResolveError) == 0 ||
            !m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword))
        {
            Report(kAlways, FormatString("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
            return -2;
        }
        Report(kInfoLevel, FormatString("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str()));
        // The peer connects to the proxy, so the real server's address and password are only
        // remembered here. ProcessPacket writes both into the init message once the proxy accepts.
        m_ServerAddress.SetFromHost(address.c_str());
        m_ServerAddress.port = UInt16(port);
        if (!password.empty())
            m_ConnectPassword = password;
    }
    else if (port < 0 || port > 65535 || !m_Peer->Connect(address.c_str(), UInt16(port), password))
    {
        Report(kAlways, "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    Report(kInfoLevel, "Running as client. No player ID set yet.");
    return 0;
}

// Closes the peer and returns the session to idle. It may be called with no session running, as
// the constructor does. resetParameters also clears the incoming password; the settings for NAT,
// proxy and tester are kept either way.
void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->StopForDisconnect();
    // A negative timeout becomes 0, since converting it to unsigned would give a huge wait.
    m_Peer->Shutdown(unsigned(timeoutMs < 0 ? 0 : timeoutMs));
    // Must come before m_PeerType is reset below, because the old type decides whether there was a
    // session whose end has to be announced.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAll(kOnDisconnectedFromServer, NetworkKit::kIDDisconnectionNotification, true);
    if (resetParameters)
        m_Peer->SetIncomingPassword(std::string());
    m_Players.clear();
    m_PeerType = kNotConnected;
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_BufferedRPCs.clear();
    m_ServerAddress = SystemAddress();
    m_ConnectPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    // Makes the next state send due at once: with a rate of 15 the test is now > -1 + 0.067, which
    // holds from clock time 0 on.
    m_LastSendTime = -1.0;
    m_NatConnectPending = false;
    m_NatPunchPending = false;
    m_NatInternalAddresses.clear();
    // The index table and the flags that views keep per index are cleared together. If the flags
    // stayed, the first player of the next session would reuse index 0 and be taken as having the
    // initial state already.
    m_InitIndexSet.clear();
    for (NetworkView& view : m_AllViews)
        view.ResetInitialState();
}

// Restores the connection settings to their start-up values, but only when the input manager
// exists and reports that it should quit. In any other case the call changes nothing.
void NetworkManager::ResetConnectionState()
{
    InputManager* input = static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager));
    if (input == nullptr || !input->GetShouldQuit())
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = AddressWithPort(kDefaultFacilitatorPort);
    m_TesterAddress = AddressWithPort(kDefaultTesterPort);
    m_ConnectionTester.reset();
    m_TesterStatus = -1;
    m_MaxConnections = 0;
    // Waits for a ping in progress to finish, so this call can block for as long as that ping
    // takes.
    m_PingThread->WaitForExit();
    m_ProxyAddress = AddressWithPort(kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// One step of the network loop: take a packet, run the timers for NAT, tester and pings, handle
// the packets, then send state if it is due. While the message queue is paused no packets are
// taken, but the timers and the state sends go on.
void NetworkManager::NetworkUpdate()
{
    m_CurrentPacket.reset();
    if (m_MessageQueueRunning && m_Peer->IsActive())
        m_CurrentPacket = m_Peer->Receive();

    // Gives the internal addresses five seconds to answer the pings sent by
    // ConnectToInternalAddresses. An attempt started at 10.0 is still open at 15.0 and fails at
    // the first update after that. The flag is cleared before the message, so the failure is
    // announced once.
    if (m_NatConnectPending && m_Clock() - m_NatConnectStart > 5.0)
    {
        m_NatConnectPending = false;
        Report(kErrorLevel, "Unable to connect internally to NAT target(s), no response.");
        SendToAll(kOnFailedToConnect, -5, true);
    }

    // Runs even when the peer is inactive, since the test may have been started without a
    // listening peer.
    if (m_ConnectionTester != nullptr)
        m_TesterStatus = m_ConnectionTester->Update(m_Clock());

    // One ping runs at a time; the others wait in the queue for a later update.
    if (!m_PingQueue.empty() && !m_PingThread->IsRunning())
    {
        // The finished thread is joined before the next starts; the queue's reference passes
        // to the thread, which releases it.
        m_PingThread->WaitForExit();
        PingTime* ping = m_PingQueue.front();
        m_PingQueue.pop_front();
        m_PingThread->Run(&PingThreadMain, ping);
    }

    // Bounded: a frame handles at most the packets that arrived, and never more than this.
    for (int handled = 0; m_CurrentPacket != nullptr && handled < 100000; ++handled)
    {
        // Ownership moves into HandlePacket, which leaves m_CurrentPacket empty again when it
        // returns.
        HandlePacket(std::move(m_CurrentPacket));
        // Handling a packet can pause the queue or shut the peer down. Testing for that before the
        // next Receive leaves the remaining packets in the peer instead of taking one out that
        // would not be handled.
        if (!m_MessageQueueRunning || !m_Peer->IsActive())
            break;
        m_CurrentPacket = m_Peer->Receive();
    }
    m_CurrentPacket.reset();

    if (!m_Peer->IsActive())
        return;

    // The clock is rounded to float precision, and m_LastSendTime stores the same rounded value,
    // so the interval is measured between numbers of equal precision.
    const double now = double(float(m_Clock()));
    // The rate is in sends per second: 15 gives an interval of about 67 ms. Nothing is sent while
    // the player list is empty, and m_LastSendTime then stays as it was, so the first player is
    // served without delay.
    if (now > m_LastSendTime + 1.0 / double(m_SendRate) && !m_Players.empty())
    {
        // The loop runs over a copy of the pointers, so it stays valid if a send moves a view to
        // another list. The views themselves must live until the loop ends.
        std::vector<NetworkView*> views;
        for (NetworkView& view : m_SyncedViews)
            views.push_back(&view);
        const SystemAddress own = m_Peer->GetBoundAddress();
        for (NetworkView* view : views)
        {
            if (!IsSendingGroupEnabled(int(view->GetGroup())))
                continue;
            if (m_PeerType == kClient)
            {
                // A client sends state just for views whose owner address is its own bound
                // address, and to the server alone. The server passes on the state of its synced
                // views to everyone but the owner.
                if (view->HasOwner() && view->GetOwnerAddress() == own)
                    view->SendState(m_ServerAddress, false);
            }
            else if (m_PeerType == kServer)
                view->SendToAllButOwner();
        }
        m_LastSendTime = now;
    }
    m_Peer->Sleep(0);
}

// Owns the packet while it is handled and publishes it as m_CurrentPacket, which the handlers
// below read for data, sender and GUID. Null and empty packets are dropped first, so handlers can
// count on at least one byte.
void NetworkManager::HandlePacket(std::unique_ptr<Packet> packet)
{
    if (packet == nullptr || packet->length() == 0)
        return;
    m_CurrentPacket = std::move(packet);
    m_CurrentSender = m_CurrentPacket->sender;
    const int identifier = EngineMessageIdentifier(m_CurrentPacket->data(), m_CurrentPacket->length());
    // A packet from the master server goes to the master-server interface only.
    if (DispatchToMasterServer(*m_CurrentPacket))
    {
        m_CurrentPacket.reset();
        return;
    }
    ProcessPacket(identifier);
    m_CurrentPacket.reset();
}

// Chooses the handler by message identifier. m_CurrentPacket must be set, so this is to be called
// through HandlePacket. Engine messages carry their own layouts, and the handlers check the sender
// themselves where it matters.
void NetworkManager::ProcessPacket(int identifier)
{
    Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.sender;
    const std::string senderText = sender.ToString();
    switch (identifier)
    {
    case 1:
        return;
    case NetworkKit::kIDRemoteProcedureCall:
    {
        const std::string error = m_Peer->HandleRPCPacket(packet.data(), packet.length(), sender);
        // The error goes in as an argument and not as the format, so a percent sign in its text is
        // printed as it stands.
        if (!error.empty())
            Report(kErrorLevel, FormatString("%s", error.c_str()));
        return;
    }
    // An outgoing connection was accepted, and the sender shows which one. The facilitator and a
    // server's link to its proxy are sorted out first; what remains is a client reaching its game
    // server or its proxy. Without this order the facilitator would be taken for the game server.
    case NetworkKit::kIDConnectionRequestAccepted:
        if (HasHost(m_FacilitatorAddress) && sender == m_FacilitatorAddress)
        {
            Report(kInfoLevel, FormatString("Connected to facilitator at %s\n", senderText.c_str()));
            // A server only needs to stay connected to the facilitator. A client with a target
            // goes on from here with the second half of ConnectThroughFacilitator.
            if (m_UseNat && m_PeerType != kServer && m_NatTarget != 0)
            {
                Report(kInfoLevel, FormatString("Doing NAT punch through to %s using %s\n", NetworkKit::GUIDToString(m_NatTarget).c_str(),
                                                m_FacilitatorAddress.ToString().c_str()));
                // HandlePunchthroughResult accepts results for the initiating side just while this
                // flag is set.
                m_NatPunchPending = m_NatPunchthrough.OpenNAT(m_NatTarget, m_FacilitatorAddress);
                if (!m_NatPunchPending)
                    Report(kAlways, FormatString("Failed to ask NAT facilitator %s for a path to %s\n", m_FacilitatorAddress.ToString().c_str(),
                                                 NetworkKit::GUIDToString(m_NatTarget).c_str()));
            }
            return;
        }
        if (m_PeerType == kServer && sender == m_ProxyAddress)
        {
            if (!m_UseProxy)
            {
                Report(kAlways, "Connected to proxy server but proxy support not enabled.");
                return;
            }
            // Asks the proxy for a relay. Its answer arrives as kIDProxyInit, and HandleProxyInit
            // then announces the server.
            BitStream init;
            init.WriteUInt8(kIDProxyInit);
            init.WriteInt32(1);
            if (m_Peer->Send(init, NetworkKit::kReliableOrdered, sender))
                Report(kInfoLevel, FormatString("Sending init req. to proxy server at %s", senderText.c_str()));
            else
                Report(kAlways, "Failed to send server init to proxy server.");
            return;
        }
        {
            bool sent;
            if (m_UseProxy)
            {
                BitStream init;
                init.WriteUInt8(kIDProxyClientInit);
                init.WriteInt32(1);
                // Names the server behind the proxy, which is the address that Connect remembered.
                init.WriteAddress(m_ServerAddress);
                // One bit says whether a password follows. A password of 5 bytes is written as a
                // set bit, the length 5 and the 5 bytes; an empty one is just a clear bit.
                init.WriteBit(!m_ConnectPassword.empty());
                if (!m_ConnectPassword.empty())
                {
                    init.WriteInt32(SInt32(m_ConnectPassword.size()));
                    init.WriteBytes(m_ConnectPassword.data(), m_ConnectPassword.size());
                }
                init.WriteBit(m_UseNat);
                init.WriteInt32(1);
                sent = m_Peer->Send(init, NetworkKit::kReliableOrdered, sender);
                if (sent)
                    Report(kInfoLevel, FormatString("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str()));
            }
            else
            {
                // From now on this sender is the server. HandleSetPlayerID and HandleState refuse
                // messages from others, so the address must be set before the server can answer.
                m_ServerAddress = sender;
                BitStream init;
                init.WriteUInt8(kIDClientInit);
                init.WriteInt32(kNetworkProtocolVersion);
                sent = m_Peer->Send(init, NetworkKit::kReliableOrdered, sender);
            }
            if (!sent)
                Report(kAlways, "Failed to send client init to server.");
            Report(kInfoLevel, FormatString("Connected to %s\n", senderText.c_str()));
        }
        return;
    // The failure messages carry the packet's identifier as their value, so a receiver can tell
    // the causes apart. The timeout in NetworkUpdate uses -5 for the same purpose.
    case NetworkKit::kIDConnectionAttemptFailed:
        Report(kAlways, FormatString("The connection request to %s failed. Are you sure the server can be connected to?", senderText.c_str()));
        SendToAll(kOnFailedToConnect, identifier, true);
        return;
    case NetworkKit::kIDAlreadyConnected:
        Report(kErrorLevel, FormatString("Failed to connect to %s because this system is already connected. This can occur when the network connection is disconnected too quickly for the remote system to receive the disconnect notification, for example when using Network.Disconnect(0).", senderText.c_str()));
        SendToAll(kOnFailedToConnect, identifier, true);
        return;
    case NetworkKit::kIDNewIncomingConnection:
        if (m_ConnectionTester != nullptr && sender == m_TesterAddress)
        {
            // The tester reached this peer: its public address is reachable.
            m_TesterStatus = kTesterPublicAddressReachable;
            m_ConnectionTester->ReachedByTester();
            return;
        }
        if (m_PeerType == kServer)
            Report(kInfoLevel, FormatString("New connection established (%s)", senderText.c_str()));
        else
        {
            // A peer that is not a server has no use for incoming connections, so it closes them.
            m_Peer->CloseConnection(sender, true);
            Report(kErrorLevel, "New incoming connection but not a server.");
        }
        return;
    case NetworkKit::kIDNoFreeIncomingConnections:
        Report(kAlways, "The system we attempted to connect to is not accepting new connections.");
        SendToAll(kOnFailedToConnect, identifier, true);
        return;
    case NetworkKit::kIDDisconnectionNotification:
    case NetworkKit::kIDConnectionLost:
        ConnectionLostOrClosed(identifier, sender);
        return;
    case NetworkKit::kIDRSAPublicKeyMismatch:
        Report(kAlways, "We preset an RSA public key which does not match what the system we connected to is using.");
        SendToAll(kOnFailedToConnect, identifier, true);
        return;
    case NetworkKit::kIDConnectionBanned:
        Report(kAlways, "We are banned from the system we attempted to connect to.");
        SendToAll(kOnFailedToConnect, identifier, true);
        return;
    case NetworkKit::kIDInvalidPassword:
        // The proxy and the game server can each ask for a password, and the sender tells which of
        // them refused.
        if (sender == m_ProxyAddress)
            Report(kAlways, "The proxy server is using a password and has refused our connection because we did not set it correctly.");
        else
            Report(kAlways, "The remote system is using a password and has refused our connection because we did not set the correct password.");
        SendToAll(kOnFailedToConnect, identifier, true);
        return;
    case NetworkKit::kIDModifiedPacket:
        Report(kAlways, "A packet has been tampered with in transit.");
        return;
    case NetworkKit::kIDPong:
        Report(kAlwaysLog, FormatString("Received pong from %s", senderText.c_str()));
        // With no internal connection pending, a pong is just logged.
        if (m_NatConnectPending)
        {
            // Only an address this client pinged completes the internal connection.
            if (std::find(m_NatInternalAddresses.begin(), m_NatInternalAddresses.end(), sender) == m_NatInternalAddresses.end())
            {
                Report(kErrorLevel, FormatString("Pong from %s ignored: it is not an address of the NAT target", senderText.c_str()));
                return;
            }
            // The first address to answer wins. Flag and list are cleared before connecting, so
            // pongs from the target's other addresses do not start a second connection.
            m_NatConnectPending = false;
            m_NatInternalAddresses.clear();
            Connect(sender.ToString(false), sender.port, m_ConnectPassword);
        }
        return;
    case NetworkKit::kIDNatTargetNotConnected:
    case NetworkKit::kIDNatTargetConnectionLost:
    case NetworkKit::kIDNatPunchthroughFailed:
    case NetworkKit::kIDNatPunchthroughSucceeded:
        HandlePunchthroughResult(identifier);
        return;
    case kIDStateUpdate:
    case kIDStateInitial:
        // HandleState gets the stream from its very first byte, since a timestamp can stand before
        // the identifier. The stream is a member that is refilled for each update.
        m_ScratchStream.SetData(packet.data(), packet.length());
        HandleState(m_ScratchStream, sender);
        return;
    case kIDSetPlayerID:
    {
        BitStream in(packet.data(), packet.length());
        HandleSetPlayerID(in, sender);
        return;
    }
    case kIDRemoveRPCs:
    {
        BitStream in(packet.data(), packet.length());
        HandleRemoveRPCs(in, sender);
        return;
    }
    case kIDClientInit:
    {
        BitStream in(packet.data(), packet.length());
        // The identifier is skipped here and not in HandleNewClient, because the relayed path
        // calls that function with a stream already past its headers.
        in.IgnoreBits(8);
        HandleNewClient(in, sender, false);
        return;
    }
    case kIDProxyRelayedFromClient:
        HandleRelayedFromProxy();
        return;
    case kIDProxyInit:
        HandleProxyInit();
        return;
    default:
        Report(kErrorLevel, FormatString("Unhandled message %d from %s", identifier, senderText.c_str()));
        return;
    }
}

// Keeps the plugin attached exactly while m_UseNat is set. Calling it with the current value does
// nothing, so the plugin is not attached a second time.
void NetworkManager::SetUseNat(bool on)
{
    if (on == m_UseNat)
        return;
    m_UseNat = on;
    m_Peer->AttachPlugin(on ? &m_NatPunchthrough : nullptr);
}

// Resolves the address, gives it to the plugin and starts the connection, in that order, as both
// later steps need the resolved host. True means the request was sent; the acceptance arrives
// later in ProcessPacket.
bool NetworkManager::ConnectToFacilitator()
{
    if (ResolveAddress(m_FacilitatorAddress, kDefaultFacilitatorHost, kFacilitatorResolveError) == 0)
        return false;
    m_NatPunchthrough.SetFacilitator(m_FacilitatorAddress);
    return m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, "");
}

// Moves to another facilitator, and connects to it only if the old one was in use.
void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    // Has to be asked before the connection is closed, or the answer would no longer tell whether
    // to reconnect.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    // The old address is kept so that ConnectionLostOrClosed can recognise late notices about the
    // connection closed here and not start a reconnect.
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    m_NatPunchthrough.SetFacilitator(address);
    if (wasConnected && !ConnectToFacilitator())
        Report(kAlways, "Internal problem connecting to new facilitator address");
}

// Starts a connection to a server behind NAT, known by its GUID. The steps are: reach the
// facilitator, ask it for a path to the target, then connect to the address that the punch-through
// yields. A result of 0 means only that the first step is under way; -3 means it could not start.
int NetworkManager::ConnectThroughFacilitator(NetworkKit::GUID target, const std::string& password)
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(1 + 2, 0))
    {
        Report(kAlways, "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    SetUseNat(true);
    // Target and password must be stored before the facilitator answers: ProcessPacket reads the
    // target on acceptance, and HandlePunchthroughResult uses the password for the final
    // connection.
    m_NatTarget = target;
    m_ConnectPassword = password;
    if (m_Peer->IsConnected(m_FacilitatorAddress))
    {
        // Already accepted by the facilitator: ask at once.
        m_NatPunchPending = m_NatPunchthrough.OpenNAT(m_NatTarget, m_FacilitatorAddress);
        return m_NatPunchPending ? 0 : -3;
    }
    if (!ConnectToFacilitator())
    {
        Report(kAlways, "Failed to connect to NAT facilitator\n");
        return -3;
    }
    Report(kInfoLevel, "Running as client. No player ID set yet.");
    return 0;
}

// Tries a target through its internal addresses by pinging them all at once. The first pong leads
// to Connect, and NetworkUpdate gives up after five seconds. Returns -3 if the peer cannot start
// or not one ping could be sent.
int NetworkManager::ConnectToInternalAddresses(const std::vector<SystemAddress>& addresses, const std::string& password)
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(1 + 2, 0))
    {
        Report(kAlways, "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    // Addresses left from an earlier attempt are dropped, so their late pongs cannot complete this
    // one.
    m_NatInternalAddresses.clear();
    // Only addresses that were really pinged are kept, because ProcessPacket accepts a pong just
    // from an address on this list.
    for (const SystemAddress& address : addresses)
        if (HasHost(address) && m_Peer->Ping(address.ToString(false).c_str(), address.port))
            m_NatInternalAddresses.push_back(address);
    if (m_NatInternalAddresses.empty())
        return -3;
    m_ConnectPassword = password;
    m_NatConnectPending = true;
    m_NatConnectStart = m_Clock();
    return 0;
}

// Starts a connection test and returns its status without waiting. While a test is running, a
// further call just returns the current status, so it can be used for polling. NetworkUpdate moves
// the test forward and refreshes the status.
int NetworkManager::StartConnectionTest(int testKind)
{
    if (m_ConnectionTester != nullptr && m_ConnectionTester->GetTestKind() != 0)
        return m_TesterStatus;
    if (ResolveAddress(m_TesterAddress, kDefaultTesterHost, kTesterResolveError) == 0)
    {
        m_TesterStatus = kTesterError;
        return m_TesterStatus;
    }
    m_ConnectionTester.reset(new ConnectionTester(*this, m_TesterAddress));
    m_TesterStatus = kTesterUndetermined;
    // The tester connects back to the port this peer listens on.
    const uint16_t port = m_Peer->IsActive() ? m_Peer->GetLocalPort() : 0;
    // If the test does not start, the status comes from the tester itself and replaces the
    // undetermined value set above.
    if (!m_ConnectionTester->Start(testKind, port, m_Clock()))
        m_TesterStatus = m_ConnectionTester->GetResult();
    return m_TesterStatus;
}

// Handles the four results of a punch-through. The two about an unreachable target carry its GUID
// in the body; the other two go by the packet's GUID and a flag that tells whether this side asked
// for the punch-through. A result that claims this side asked is ignored unless a request for that
// target is pending.
void NetworkManager::HandlePunchthroughResult(int identifier)
{
    Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.sender;
    BitStream in(packet.data(), packet.length());
    in.IgnoreBits(8);
    if (identifier == NetworkKit::kIDNatTargetNotConnected || identifier == NetworkKit::kIDNatTargetConnectionLost)
    {
        uint64_t guid = 0;
        if (!in.ReadUInt64(guid))
        {
            Report(kErrorLevel, FormatString("NAT punch-through result %d is cut short; ignored", identifier));
            return;
        }
        // The results end a punch-through this client asked for, of this target.
        if (!m_NatPunchPending || guid != m_NatTarget)
        {
            Report(kErrorLevel, FormatString("NAT punch-through result %d for %s ignored: no punch-through to it is in progress", identifier,
                                             NetworkKit::GUIDToString(guid).c_str()));
            return;
        }
        // Cleared before the failure is announced, so a repeated result is ignored and a handler
        // may start a new attempt.
        m_NatPunchPending = false;
        if (identifier == NetworkKit::kIDNatTargetNotConnected)
            Report(kAlways, FormatString("NAT target %s not connected to NAT facilitator %s\n", NetworkKit::GUIDToString(guid).c_str(),
                                         m_FacilitatorAddress.ToString().c_str()));
        else
            Report(kAlways, FormatString("Connection to target %s lost\n", NetworkKit::GUIDToString(guid).c_str()));
        SendToAll(kOnFailedToConnect, identifier, true);
        return;
    }
    const std::string target = NetworkKit::GUIDToString(packet.guid);
    bool initiating = false;
    // The flag's form depends on the result: one bit after the identifier for a failure, a whole
    // byte for a success, where a value other than 0 means that this side initiated. A success
    // packet of one byte counts as not initiated.
    if (identifier == NetworkKit::kIDNatPunchthroughFailed)
        in.ReadBit(initiating);
    else
        initiating = packet.length() > 1 && packet.data()[1] != 0;
    // The accepting side asked for nothing and has no pending request, so the check covers
    // initiated results only.
    if (initiating && (!m_NatPunchPending || packet.guid != m_NatTarget))
    {
        Report(kErrorLevel, FormatString("NAT punch-through result %d for %s ignored: no punch-through to it is in progress", identifier,
                                         target.c_str()));
        return;
    }
    if (identifier == NetworkKit::kIDNatPunchthroughFailed)
    {
        if (initiating)
        {
            m_NatPunchPending = false;
            Report(kAlways, FormatString("Initiating NAT punchthrough attempt to target %s failed\n", target.c_str()));
            SendToAll(kOnFailedToConnect, identifier, true);
        }
        else
            Report(kAlways, FormatString("Receiving NAT punchthrough attempt from target %s failed\n", target.c_str()));
        return;
    }
    if (initiating)
    {
        m_NatPunchPending = false;
        Report(kInfoLevel, FormatString("Successfully performed NAT punchthrough to %s\n", sender.ToString().c_str()));
        // The packet's sender is the target's address as opened by the punch-through. The real
        // connection starts from it, with the password kept since ConnectThroughFacilitator.
        m_ServerAddress = sender;
        if (!m_Peer->Connect(m_ServerAddress.ToString(false).c_str(), m_ServerAddress.port, m_ConnectPassword))
            Report(kAlways, "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
    }
    else
        Report(kInfoLevel, FormatString("Successfully accepted NAT punchthrough connection from %s\n", sender.ToString().c_str()));
}

// Sorts a closed connection by what stood at its other end. Retired endpoints, facilitator, tester
// and proxy are recognised first, since the code after them takes the sender for a player on a
// server, or for the game server on a client.
void NetworkManager::ConnectionLostOrClosed(int identifier, const SystemAddress& sender)
{
    // Notices of the endpoints a master-server redirect left behind mean nothing.
    if (m_PeerType == kServer && ((HasHost(m_OldMasterServerAddress) && sender == m_OldMasterServerAddress) ||
                                  (HasHost(m_OldFacilitatorAddress) && sender == m_OldFacilitatorAddress)))
        return;
    // A server must stay reachable for punch-through, so it connects to the facilitator again
    // straight away.
    if (m_PeerType == kServer && HasHost(m_FacilitatorAddress) && sender == m_FacilitatorAddress)
    {
        if (ConnectToFacilitator())
            Report(kAlwaysLog, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            Report(kAlways, FormatString("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str()));
        return;
    }
    if (!m_TesterAddress.IsUnassigned() && sender == m_TesterAddress)
        return;
    // A client's facilitator is not its server: its going ends no game.
    if (m_PeerType != kServer && HasHost(m_FacilitatorAddress) && sender == m_FacilitatorAddress)
        return;
    if (m_UseProxy && sender == m_ProxyAddress)
    {
        Report(kFullLevel, FormatString("Lost connection to proxy server at %s", sender.ToString().c_str()));
        if (m_PeerType == kClient)
            SendToAll(kOnDisconnectedFromServer, identifier, true);
        return;
    }
    if (m_PeerType == kServer)
    {
        // The player ID is looked up before RemovePlayer erases the record; afterwards the lookup
        // would give -1.
        Report(kInfoLevel, FormatString("A client has disconnected from this server. Player ID %d, IP %s", GetPlayerIDOf(sender),
                                        sender.ToString().c_str()));
        RemovePlayer(sender);
        return;
    }
    // A client: only the server's going ends the game; anyone else's is not ours to act on.
    if (m_PeerType == kClient && sender != m_ServerAddress)
        return;
    Report(kAlwaysLog, "The server has disconnected from the client. Most likely the server has shut down.");
    SendToAll(kOnDisconnectedFromServer, identifier, true);
    // Set after the message, so handlers still see the old peer type. The peer itself is not shut
    // down here, and a later Disconnect sends no second message because the type is now
    // kNotConnected.
    m_PeerType = kNotConnected;
    m_Players.clear();
}

// Gives a new player the lowest free slot number, under which each view keeps its flags for that
// player. With slots {used, free, used} it returns 1; with three used slots it adds a fourth and
// returns 3.
int NetworkManager::AllocateInitIndex()
{
    for (size_t i = 0; i < m_InitIndexSet.size(); ++i)
    {
        if (!m_InitIndexSet[i])
        {
            m_InitIndexSet[i] = true;
            for (NetworkView& view : m_AllViews)
            {
                // The slot belonged to a player who left, so its sent flag is cleared. Otherwise
                // the new player would be taken as already having the initial state.
                view.SetInitialStateSent(int(i), false);
                view.SetScope(int(i), true);
            }
            return int(i);
        }
    }
    m_InitIndexSet.push_back(true);
    const int index = int(m_InitIndexSet.size()) - 1;
    for (NetworkView& view : m_AllViews)
        view.SetScope(index, true);
    return index;
}

// The server's half of the handshake: records the player, then answers with the player ID and view
// ID batches. The stream must stand at the client's protocol version. For a relayed client, sender
// is the client's own address while the reply travels through the proxy.
void NetworkManager::HandleNewClient(BitStream& in, const SystemAddress& sender, bool relayed)
{
    // Only a server takes clients; a client or an idle peer ignores 131.
    if (m_PeerType != kServer)
    {
        Report(kErrorLevel, FormatString("Client initialisation from %s ignored: this peer is not a server", sender.ToString().c_str()));
        return;
    }
    if (GetPlayer(sender) != nullptr)
    {
        Report(kErrorLevel, FormatString("Client initialisation from %s ignored: the player is already connected", sender.ToString().c_str()));
        return;
    }
    // The version is read for the log only; a client is not turned away because of it.
    SInt32 version = 0;
    in.ReadInt32(version);
    const int batchSize = m_Allocator.GetBatchSize();
    // Rounds up to whole batches. A minimum of 100 with a size of 50 gives 99 / 50 + 1 = 2
    // batches, and a minimum of 101 gives 3. The size must not be 0, which InitializeServer
    // ensures by setting 50.
    const int batchCount = (m_MinimumAllocatableViewIDs - 1) / batchSize + 1;
    // IDs only go up during a session, so the ID of a player who left is not given to another.
    m_HighestPlayerID += 1;
    const int playerID = m_HighestPlayerID;
    Report(kFullLevel, FormatString("Network protocol version %d connected", int(version)));

    NetworkPlayerRecord record;
    record.playerID = playerID;
    record.initIndex = AllocateInitIndex();
    record.address = sender;
    record.relayedThroughProxy = relayed;
    if (relayed)
        Report(kInfoLevel, FormatString("Registering new proxied client %s", sender.ToString().c_str()));
    record.guid = NetworkKit::GUIDToString(m_CurrentPacket != nullptr ? m_CurrentPacket->guid : 0);
    m_Players.push_back(record);

    BitStream out;
    // The proxy gets the same message behind a header with the client's address, which tells it
    // where to pass the rest.
    if (relayed)
    {
        out.WriteUInt8(kIDProxyRelayToClient);
        out.WriteAddress(sender);
    }
    // The order of these fields has to match the reads in HandleSetPlayerID: version, server's ID,
    // client's ID, batch size, batch count, then the batch numbers.
    out.WriteUInt8(kIDSetPlayerID);
    out.WriteInt32(1);
    out.WriteInt32(m_PlayerID);
    out.WriteInt32(playerID);
    out.WriteInt32(batchSize);
    out.WriteInt32(batchCount);
    // Each batch is entered in the owner table as it is written, so OwnerOf knows the client's IDs
    // before the client can use them. If the server holds only batch 0, the first client gets
    // batches 1 and 2, which are IDs 50 to 149.
    for (int i = 0; i < batchCount; ++i)
        out.WriteInt32(m_Allocator.AllocateBatch(playerID));
    Report(kFullLevel, FormatString("Allocated %d batches of size %d for player %d", batchCount, batchSize, playerID));
    if (m_Peer->Send(out, NetworkKit::kReliableOrdered, relayed ? m_ProxyAddress : sender))
        Report(kInfoLevel, FormatString("Sent initalization to player %d", playerID));
    else
        Report(kAlways, "Failed to send initialization message to new client");
    // Follows the init message, since the client becomes kClient only by handling that one.
    SendBufferedRPCs(record);
    SendToAll(kOnPlayerConnected, playerID, true);
}

// The client's half of the handshake. All fields are read and checked before any member changes,
// so a rejected message leaves the client as it was and still able to accept a proper one.
void NetworkManager::HandleSetPlayerID(BitStream& in, const SystemAddress& sender)
{
    // Only the server this client connected to assigns its player ID, and only once.
    if (m_PeerType == kServer || m_ServerAddress.IsUnassigned() || sender != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
    {
        Report(kErrorLevel, FormatString("Set player ID message from %s ignored: it is not this client's server", sender.ToString().c_str()));
        return;
    }
    // A second assignment would reset the allocator and hand out IDs that are already in use.
    if (m_PeerType == kClient)
    {
        Report(kErrorLevel, FormatString("Set player ID message from %s ignored: this client already has its player ID", sender.ToString().c_str()));
        return;
    }
    in.IgnoreBits(8);
    SInt32 version = 0, serverID = 0, playerID = 0, batchSize = 0, count = 0;
    if (!in.ReadInt32(version) || !in.ReadInt32(serverID) || !in.ReadInt32(playerID) || !in.ReadInt32(batchSize) ||
        !in.ReadInt32(count))
    {
        Report(kErrorLevel, "Set player ID message is cut short; ignored");
        return;
    }
    // Batch size 0 divides by zero, and batches past 2^29 IDs have no encoding.
    if (batchSize <= 0 || count < 0 || size_t(count) > in.GetNumberOfUnreadBits() / 32 || playerID <= 0)
    {
        Report(kErrorLevel, FormatString("Set player ID message with batch size %d and %d batches ignored", int(batchSize), int(count)));
        return;
    }
    std::vector<SInt32> batches(static_cast<size_t>(count));
    for (SInt32& batch : batches)
    {
        in.ReadInt32(batch);
        // Tests the end of the batch's ID range against 2^29, in 64 bits so that the product
        // cannot overflow. With a size of 50, batch 10737417 ends at 536870900 and passes, while
        // batch 10737418 ends at 536870950 and is refused.
        if (batch < 0 || uint64_t(batch) * uint64_t(batchSize) + uint64_t(batchSize) > 536870912u)
        {
            Report(kErrorLevel, FormatString("Set player ID message with batch %d of size %d ignored", int(batch), int(batchSize)));
            return;
        }
    }
    m_PlayerID = playerID;
    // Reset has to come before the batches are added, because it empties the lists they go into.
    m_Allocator.Reset(batchSize, m_MinimumAllocatableViewIDs, serverID, playerID);
    for (SInt32 batch : batches)
        m_Allocator.AddReceivedBatch(batch);
    // The server gets a record in the client's player list too. MayReceiveGroupFrom looks senders
    // up there, so without it the client would ignore the server's state updates.
    NetworkPlayerRecord server;
    server.playerID = serverID;
    server.initIndex = 0;
    server.address = sender;
    server.guid = NetworkKit::GUIDToString(m_CurrentPacket != nullptr ? m_CurrentPacket->guid : 0);
    m_Players.push_back(server);
    // Type and groups are set before the message goes out, so its handlers already find a
    // connected client that may send.
    m_PeerType = kClient;
    m_SendingGroups = kAllGroups;
    // The real server's address was needed just for the init message. From here on traffic for the
    // server goes to the proxy, and NetworkUpdate sends state to m_ServerAddress.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendToAll(kOnConnectedToServer, 0, false);
    Report(kInfoLevel, FormatString("Set player ID to %d\n", m_PlayerID));
}

// Carries out a player's request to drop buffered RPCs, chosen by player ID, view ID and group
// mask. All three are read before anything is removed, so a short packet removes nothing.
void NetworkManager::HandleRemoveRPCs(BitStream& in, const SystemAddress& sender)
{
    // Only a server keeps a buffer, and only a connected player may ask it.
    if (m_PeerType != kServer || GetPlayer(sender) == nullptr)
    {
        Report(kErrorLevel, FormatString("Remove RPCs request from %s ignored: not a connected player of this server", sender.ToString().c_str()));
        return;
    }
    in.IgnoreBits(8);
    SInt32 playerID = 0;
    NetworkViewID viewID;
    UInt32 mask = 0;
    if (!in.ReadInt32(playerID) || !viewID.Read(in) || !in.ReadUInt32(mask))
    {
        Report(kErrorLevel, "Remove RPCs request is cut short; ignored");
        return;
    }
    RemoveRPCs(playerID, viewID, mask);
}

// Finds the view that a state packet is meant for, checks that the sender may update it, and
// leaves the rest of the stream to the view. It serves direct packets and, with the client's
// address as sender, relayed ones.
void NetworkManager::HandleState(BitStream& in, const SystemAddress& sender)
{
    uint8_t identifier = 0;
    double timestamp = -1.0;
    in.ReadUInt8(identifier);
    // A timestamp is optional and stands before the real identifier. It comes in milliseconds and
    // is kept in seconds, so 1500 becomes 1.5; without one the value stays -1.
    if (identifier == NetworkKit::kIDTimestamp)
    {
        uint64_t ms = 0;
        in.ReadUInt64(ms);
        timestamp = double(ms) / 1000.0;
        in.ReadUInt8(identifier);
    }
    NetworkViewID viewID;
    if (!viewID.Read(in))
    {
        Report(kErrorLevel, FormatString("Received state update without a view ID from %s; ignored", sender.ToString().c_str()));
        return;
    }
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = GetPlayerIDOf(sender);
    info.viewID = viewID;
    NetworkView* view = nullptr;
    for (NetworkView& v : m_SyncedViews)
        if (v.GetViewID() == viewID)
            view = &v;
    // A view that is not synced from this side can still be the target of an update, so the second
    // list is searched as well.
    if (view == nullptr)
        for (NetworkView& v : m_UnsyncedViews)
            if (v.GetViewID() == viewID)
                view = &v;
    if (view == nullptr)
    {
        Report(kErrorLevel, FormatString("Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString().c_str()));
        return;
    }
    // This also turns away senders who are not in the player list. The ownership test further down
    // relies on it: an unknown sender has ID -1, which would equal the -1 that OwnerOf gives for a
    // batch without an owner.
    if (!MayReceiveGroupFrom(sender, int(view->GetGroup())))
    {
        Report(kInfoLevel, FormatString("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                                        viewID.ToString().c_str(), int(view->GetGroup())));
        return;
    }
    if (m_PeerType == kClient)
    {
        if (view->HasOwner())
        {
            Report(kErrorLevel, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // Behind a proxy the server's updates arrive with the proxy as their sender.
        const SystemAddress server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
        {
            Report(kErrorLevel, FormatString("State update was received from someone else than the server. Packet was ignored. Sender was %s",
                                             sender.ToString().c_str()));
            return;
        }
    }
    else if (m_PeerType == kServer)
    {
        // A client may send state only for a view it owns: it may not act for another.
        if (m_Allocator.OwnerOf(viewID) != info.sender)
        {
            Report(kErrorLevel, FormatString("State update for view '%s' from player %d, who does not own it. Packet was ignored.",
                                             viewID.ToString().c_str(), int(info.sender)));
            return;
        }
    }
    else
        return;
    // The stream now stands just after the view ID, and identifier tells an initial state from an
    // ordinary update.
    view->ReceiveState(in, info, identifier);
}

// Unwraps a client message that the proxy passed on and handles it as if the client had sent it
// directly. The client's address takes the place of the packet's sender, so player lookups and
// ownership checks work on the client and not on the proxy.
void NetworkManager::HandleRelayedFromProxy()
{
    // 135 comes only from the proxy in use.
    if (!m_UseProxy || m_CurrentPacket->sender != m_ProxyAddress || m_PeerType != kServer)
    {
        Report(kErrorLevel, FormatString("Relayed message from %s ignored: it is not the proxy in use", m_CurrentPacket->sender.ToString().c_str()));
        return;
    }
    Packet& packet = *m_CurrentPacket;
    BitStream in(packet.data(), packet.length());
    in.IgnoreBits(8);
    SystemAddress client;
    // The wrapper is the identifier byte and the client's address, 7 bytes together. A packet
    // needs at least 8 so that there is an inner identifier to read.
    if (!in.ReadAddress(client) || packet.length() < 8)
    {
        Report(kErrorLevel, "Relayed message from the proxy is cut short; ignored");
        return;
    }
    const int relayed = RelayedMessageIdentifier(packet.data(), packet.length());
    switch (relayed)
    {
    case NetworkKit::kIDRemoteProcedureCall:
    {
        const std::string error = m_Peer->HandleRPCPacket(packet.data() + 7, packet.length() - 7, client);
        if (!error.empty())
            Report(kErrorLevel, FormatString("Error receiving proxy RPC: %s", error.c_str()));
        return;
    }
    case NetworkKit::kIDDisconnectionNotification:
        Report(kInfoLevel, FormatString("A proxied client has disconnected from this server. Player ID %d, IP %s", GetPlayerIDOf(client),
                                        client.ToString().c_str()));
        RemovePlayer(client);
        return;
    case kIDStateUpdate:
    case kIDStateInitial:
        Report(kFullLevel, FormatString("State update from client %s, through proxy", client.ToString().c_str()));
        m_ScratchStream.SetData(packet.data() + 7, packet.length() - 7);
        HandleState(m_ScratchStream, client);
        return;
    case kIDClientInit:
    {
        // In a relayed init the proxy's version stands before the client's. Both the inner
        // identifier and that version are consumed here, so HandleNewClient finds the client's
        // version next, as in a direct init.
        BitStream rest(packet.data() + 7, packet.length() - 7);
        rest.IgnoreBits(8);
        SInt32 proxyVersion = 0;
        rest.ReadInt32(proxyVersion);
        Report(kFullLevel, FormatString("Proxy version %d", int(proxyVersion)));
        HandleNewClient(rest, client, true);
        return;
    }
    default:
        Report(kErrorLevel, FormatString("Unhandled relayed message %d from %s", relayed, client.ToString().c_str()));
        return;
    }
}

// Takes the proxy's answer to the relay request and sends the server-initialised message that
// InitializeServer held back. Its value is -2 if a relay port was assigned and -1 if the port is
// 0; a server without a proxy reports 0.
void NetworkManager::HandleProxyInit()
{
    // 136 comes only from the proxy in use.
    if (!m_UseProxy || m_CurrentPacket->sender != m_ProxyAddress || m_PeerType != kServer)
    {
        Report(kErrorLevel, FormatString("Proxy initialisation from %s ignored: it is not the proxy in use", m_CurrentPacket->sender.ToString().c_str()));
        return;
    }
    BitStream in(m_CurrentPacket->data(), m_CurrentPacket->length());
    in.IgnoreBits(8);
    SInt32 version = 0;
    UInt16 port = 0;
    if (!in.ReadInt32(version) || !in.ReadUInt16(port))
    {
        Report(kErrorLevel, "Proxy initialisation is cut short; ignored");
        return;
    }
    Report(kFullLevel, FormatString("Proxy version %d", int(version)));
    if (port != 0)
    {
        m_RelayPort = port;
        Report(kFullLevel, FormatString("Successfully initialized relay service from proxy server. Using port %u.", unsigned(port)));
        SendToAll(kOnServerInitialized, -2, true);
    }
    else
    {
        Report(kFullLevel, "Failed to initialize relay service from proxy server. No available ports reported.");
        SendToAll(kOnServerInitialized, -1, true);
    }
}

// Announces that a player left, then erases the record. The message goes out first, so its
// handlers can still look the player up, with the disconnected flag already set. An address that
// is not in the list is just reported.
void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address != address)
            continue;
        m_Players[i].disconnected = true;
        const int playerID = m_Players[i].playerID;
        SendToAll(kOnPlayerDisconnected, playerID, true);
        // The message may have changed the list.
        for (size_t j = 0; j < m_Players.size(); ++j)
        {
            if (m_Players[j].playerID != playerID)
                continue;
            // Frees the slot for AllocateInitIndex to reuse. The bounds test is needed because a
            // handler may have called Disconnect, which empties the slot table.
            const int index = m_Players[j].initIndex;
            if (index >= 0 && size_t(index) < m_InitIndexSet.size())
                m_InitIndexSet[size_t(index)] = false;
            m_Players.erase(m_Players.begin() + long(j));
            break;
        }
        return;
    }
    Report(kAlways, "A client which was not in the connected player list disconnected. ???");
}

// Returns -1 for an address that is not in the player list.
int NetworkManager::GetPlayerIDOf(const SystemAddress& address) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return player.playerID;
    return -1;
}

// The pointer leads into m_Players, so it is valid only until a player is added or removed. Null
// means that the address is not connected.
NetworkPlayerRecord* NetworkManager::GetPlayer(const SystemAddress& address)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

// Searches by player ID, with the same limits on the returned pointer as the lookup by address.
NetworkPlayerRecord* NetworkManager::GetPlayer(int playerID)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.playerID == playerID)
            return &player;
    return nullptr;
}

// An unknown player ID gives a default-constructed address, not an error.
SystemAddress NetworkManager::GetAddressOf(int playerID) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.playerID == playerID)
            return player.address;
    return SystemAddress();
}

// Tests the player's receive mask; group 3, for example, is the bit with value 8. The range check
// comes first because a shift by a negative or too large amount is undefined. Unknown senders are
// refused.
bool NetworkManager::MayReceiveGroupFrom(const SystemAddress& address, int group) const
{
    if (group < 0 || group >= kNetworkGroupCount)
        return false;
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return (player.receivingGroups & (1u << group)) != 0;
    return false;
}

// The same test on the send mask, except that an unknown address is also reported.
bool NetworkManager::MaySendGroupTo(const SystemAddress& address, int group) const
{
    if (group < 0 || group >= kNetworkGroupCount)
        return false;
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return (player.sendingGroups & (1u << group)) != 0;
    Report(kInfoLevel, FormatString("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str()));
    return false;
}

// Tests this peer's own mask, which applies to all receivers alike. It is 0 until a server has
// started or a client has its player ID, so no group is enabled before then.
bool NetworkManager::IsSendingGroupEnabled(int group) const
{
    return group >= 0 && group < kNetworkGroupCount && (m_SendingGroups & (1u << group)) != 0;
}

// Looks through the synced views and then the unsynced ones. The cast is there to return a view
// that can be changed from a const method; the lists are not altered. A missing ID is reported and
// gives null, which callers must check.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id) const
{
    NetworkManager& self = const_cast<NetworkManager&>(*this);
    for (NetworkView& view : self.m_SyncedViews)
        if (view.GetViewID() == id)
            return &view;
    for (NetworkView& view : self.m_UnsyncedViews)
        if (view.GetViewID() == id)
            return &view;
    Report(kAlways, FormatString("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str()));
    return nullptr;
}

// Scene IDs count as the server's, so this is true for them on the server.
bool NetworkManager::IsViewIDMine(const NetworkViewID& id) const
{
    return m_Allocator.OwnerOf(id) == m_PlayerID;
}

// A view has a single node for both lists, so it can be in just one of them. Taking it out first
// lets the same call add a new view or move one between the lists.
void NetworkManager::AddView(NetworkView& view, bool synced)
{
    view.m_ManagerNode.RemoveFromList();
    if (synced)
        m_SyncedViews.push_back(view.m_ManagerNode);
    else
        m_UnsyncedViews.push_back(view.m_ManagerNode);
}

// Takes the view out of the synced or unsynced list. Its place in m_AllViews has a node of its own
// and stays.
void NetworkManager::RemoveView(NetworkView& view)
{
    view.m_ManagerNode.RemoveFromList();
}

// The check makes repeated calls harmless to the list, since a node can be linked only once.
void NetworkManager::AddToAllViews(NetworkView& view)
{
    if (!view.m_AllViewsNode.IsInList())
        m_AllViews.push_back(view.m_AllViewsNode);
}

// Converts milliseconds to seconds, so 2500 gives 2.5. A call without a timestamp gives -1, as in
// HandleState.
double NetworkManager::TimestampSeconds(const NetworkKit::RPCParameters& call)
{
    return call.hasTimestamp ? double(call.timestamp) / 1000.0 : -1.0;
}

// Remembers the name for managers created later and passes it to the current one, if there is one.
// It can therefore be called before or after the manager exists. A null name is ignored, as a
// string cannot be built from it.
void RegisterRPCMethodName(const char* name)
{
    if (name == nullptr)
        return;
    RPCMethodNames().insert(name);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPCName(name);
}

// Can return null, so callers have to test the result, as RegisterRPCMethodName does. The cast
// relies on the table holding a NetworkManager in this slot.
NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(GetManagerPtrFromTable(ManagerContext::kNetworkManager));
}

// Connects the three network classes to the engine's class list. Only NetworkManager supplies
// initialise and cleanup callbacks; the other two pass null for them.
void RegisterNetworkClasses()
{
    SetEngineClassCallbacks(ClassID_NetworkManager, &NetworkManager::RegisterClass, &NetworkManager::InitializeClass, nullptr,
                            &NetworkManager::CleanupClass);
    SetEngineClassCallbacks(ClassID_NetworkView, &NetworkView::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_MasterServerInterface, &MasterServerInterface::RegisterClass, nullptr, nullptr, nullptr);
}
