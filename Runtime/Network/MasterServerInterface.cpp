/*
 * Registers this game with a master server and fetches lists of other hosts from it. Registration
 * travels over the network manager's peer and queries over a peer of this class; replies end in
 * ProcessMasterServerPacket, reached from NetworkUpdate or DispatchToMasterServer. A request that
 * finds no connection starts one, sets a pending flag and returns, and the acceptance message
 * clears the flag and repeats the request from the stored names. m_Row holds the last row built,
 * so periodic updates go out when something changed, and m_RowID is -1 until the server assigns an
 * identifier.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include <chrono>
#include <cstring>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using NetworkKit::BitStream;
using NetworkKit::Packet;
using NetworkKit::SystemAddress;

// Follows the message ID in row updates and in queries, but is not part of a row removal.
const UInt8 kDatabaseVersionBytes[3] = {2, 0, 0};

namespace
{
    const int kDefaultMasterServerPort = 23466;
    // The master server's host name: an empty setting, so nothing is contacted unless an
    // address is set.
    const char* const kDefaultMasterServerHost = "";
    const char* const kResolveError =
        "Cannot resolve master server address, you must be connected to the internet before using it or set the address to something accessible to you.";
    // Row cells: four of the master server's own, the eight columns, then one more.
    const size_t kLeadingCells = 4;
    // Must equal the number of cells BuildRow pushes, because ReadHostList finds the cell after
    // the columns by it: 4 + 8 puts that one at index 12.
    const size_t kRowColumns = 8;
    // These two limits bound what a reply can make ReadHostList allocate; a reply that exceeds
    // either is dropped whole.
    const size_t kMaxReplyRows = 4096;
    const size_t kMaxRowCells = 64;

    double WallClock()
    {
        // Seconds since the system clock's epoch, a large number, so a stored time of 0 counts as
        // long ago in the interval checks.
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }

    SystemAddress DefaultMasterAddress()
    {
        // Sets just the port; the host part is left to ResolveAddress, which is called before a
        // connection is attempted.
        SystemAddress address;
        address.port = kDefaultMasterServerPort;
        return address;
    }

    void Log(int level, const std::string& text)
    {
        // Without a network manager there is no log level to consult, so the two most important
        // levels go to the engine's error output and the rest are dropped.
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->Report(level, text);
        else if (level == NetworkManager::kAlways || level == NetworkManager::kErrorLevel)
            ErrorString(text.c_str());
    }

    DatabaseCell Number(int value)
    {
        DatabaseCell cell;
        cell.type = DatabaseCell::kNumber;
        cell.number = value;
        return cell;
    }

    DatabaseCell Text(const std::string& text, int type = DatabaseCell::kText)
    {
        DatabaseCell cell;
        cell.type = type;
        cell.bytes = text;
        return cell;
    }
}

void WriteDatabaseCell(BitStream& out, const DatabaseCell& cell)
{
    // The type byte tells the reader which payload follows. A cell that is neither number nor text
    // is written as binary, with its own length in front.
    out.WriteUInt8(UInt8(cell.type));
    if (cell.type == DatabaseCell::kNumber)
        out.WriteInt32(cell.number);
    else if (cell.type == DatabaseCell::kText)
        out.WriteString(cell.bytes);
    else
    {
        out.WriteInt32(SInt32(cell.bytes.size()));
        out.WriteBytes(cell.bytes.data(), cell.bytes.size());
    }
}

bool ReadDatabaseCell(BitStream& in, DatabaseCell& cell)
{
    UInt8 type = 0;
    if (!in.ReadUInt8(type))
        return false;
    cell.type = type;
    if (type == DatabaseCell::kNumber)
        return in.ReadInt32(cell.number);
    if (type == DatabaseCell::kText)
        return in.ReadString(cell.bytes);
    // An unknown type fails the read, since the size of its payload is unknown and the cells
    // behind it could not be found.
    if (type != DatabaseCell::kBinary)
        return false;
    SInt32 length = 0;
    // The length is checked against the bytes left in the packet before memory is reserved, so a
    // short packet cannot ask for a huge buffer. With 80 unread bits, a length of 10 passes and 11
    // fails.
    if (!in.ReadInt32(length) || length < 0 || size_t(length) > in.GetNumberOfUnreadBits() / 8)
        return false;
    cell.bytes.assign(size_t(length), '\0');
    return in.ReadBytes(&cell.bytes[0], size_t(length));
}

IMPLEMENT_CLASS(MasterServerInterface)
IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

MasterServerInterface::MasterServerInterface(MemLabelId label)
    : GlobalGameManager(label), m_QueryPeer(new NetworkKit::Peer), m_RegisterWhenConnected(false), m_QueryPending(false),
      m_RowID(-1), m_Registered(false), m_LastUpdateTime(0), m_MasterServerAddress(DefaultMasterAddress()), m_UpdateRate(10),
      m_DedicatedServer(false), m_LastQueryTime(0), m_Clock(&WallClock), m_InterfaceList(&GetInterfaceAddresses)
{
    // Starts the 20-second idle period of NetworkUpdate at construction rather than at time 0.
    m_LastQueryTime = m_Clock();
    // The first instance becomes the global one, and a later one leaves it in place.
    if (GetMasterServerInterface() == nullptr)
        SetMasterServerInterface(this);
}

MasterServerInterface::~MasterServerInterface()
{
    // Clears the global pointer just when it refers to this object, so destroying a second
    // instance does not unhook the first.
    if (GetMasterServerInterface() == this)
        SetMasterServerInterface(nullptr);
    m_QueryPeer->Shutdown(0);
}

template<class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    // Nothing beyond the base class's data is transferred: the server address, update rate and
    // registration state are not saved.
    Super::Transfer(transfer);
}

void MasterServerInterface::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Takes the global place if it has become free since construction.
    if (GetMasterServerInterface() == nullptr)
        SetMasterServerInterface(this);
}

void MasterServerInterface::SendToScripts(const EngineMessage& message, int value)
{
    MessageData data;
    data.SetInt(value);
    SendMessageToAllActiveGameObjects(message, data);
}

bool MasterServerInterface::EnsureConnected()
{
    // True means that a row can be sent at once. On false either nothing was started, or a
    // connection attempt is under way and the acceptance message will repeat the registration, so
    // callers simply return.
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    if (ResolveAddress(m_MasterServerAddress, kDefaultMasterServerHost, kResolveError) == 0)
        return false;
    NetworkKit::Peer& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    if (!peer.Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, ""))
    {
        Log(NetworkManager::kAlways, "Internal error while attempting to connect to master server\n");
        SendToScripts(kOnFailedToConnectToMasterServer, -5);
        return false;
    }
    Log(NetworkManager::kInfoLevel, FormatString("Attempting to connect to master server at %s:%d", m_MasterServerAddress.ToString(false).c_str(),
                                                 int(m_MasterServerAddress.port)));
    // Set after the attempt has begun, so a failed Connect leaves no registration waiting. While
    // it is set, RegisterHost and the periodic update hold back.
    m_RegisterWhenConnected = true;
    return false;
}

bool MasterServerInterface::BuildRow()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressBytes];
    const int count = m_InterfaceList(addresses);
    if (count == 0)
        Log(NetworkManager::kAlways, "Could not retrieve internal IP address. Host registration failed.");
    // A server that is not dedicated counts itself as a player, in both the count and the limit: 3
    // connected players with a maximum of 8 are listed as 4 of 9.
    const int extra = m_DedicatedServer ? 0 : 1;
    std::vector<DatabaseCell> row;
    row.push_back(Number(manager->GetUseNat() ? 1 : 0));
    row.push_back(Text(m_GameName));
    row.push_back(Number(int(manager->GetPlayers().size()) + extra));
    row.push_back(Number(manager->GetMaxConnections() + extra));
    row.push_back(Number(manager->GetPeer().HasIncomingPassword() ? 1 : 0));
    // The addresses go out as fixed-size slots in one binary cell, which ReadHostList takes apart
    // again by the same slot size.
    row.push_back(Text(std::string(&addresses[0][0], size_t(count) * kInterfaceAddressBytes), DatabaseCell::kBinary));
    row.push_back(Number(manager->GetPeer().GetLocalPort()));
    row.push_back(Text(m_Comment));
    // False means unchanged as well as no manager, and SendHostUpdate then sends nothing. On a
    // change the new row is stored at once, so a caller that gets true has to send it.
    if (row == m_Row)
        return false;
    m_Row = row;
    return true;
}

void MasterServerInterface::SendRow(bool newRow)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    BitStream out;
    out.WriteUInt8(kIDDatabaseUpdateRow);
    out.WriteBytes(kDatabaseVersionBytes, 3);
    out.WriteString(m_GameType);
    // The bit announces whether a row identifier follows: clear for a new row, set for an update
    // of the row known by m_RowID.
    out.WriteBit(!newRow);
    if (!newRow)
        out.WriteInt32(m_RowID);
    out.WriteUInt8(UInt8(m_Row.size()));
    for (const DatabaseCell& cell : m_Row)
        WriteDatabaseCell(out, cell);
    manager->GetPeer().Send(out, NetworkKit::kReliableOrdered, m_MasterServerAddress);
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    const double now = m_Clock();
    // Calls are dropped silently while a registration waits for its connection, or within 2
    // seconds of the last row sent.
    if (m_RegisterWhenConnected || now - m_LastUpdateTime < 2.0)
        return;
    if (gameType.empty())
    {
        Log(NetworkManager::kAlways, "Empty game type given during host registration, aborting");
        SendToScripts(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        Log(NetworkManager::kAlways, "Empty game name given during host registration, aborting");
        SendToScripts(kOnMasterServerEvent, 1);
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    // A local port of 0 is taken as a peer that has not been started, so there is nothing that
    // others could join.
    if (manager == nullptr || manager->GetPeer().GetLocalPort() == 0)
    {
        Log(NetworkManager::kAlways, "It's not possible to register a host until it is running.");
        SendToScripts(kOnMasterServerEvent, 2);
        return;
    }
    // Stored before the connection is checked, because the acceptance message repeats this call
    // from these members.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!EnsureConnected())
        return;
    // The result is ignored on purpose: a registration is sent even when the row equals the last
    // one.
    BuildRow();
    m_LastUpdateTime = now;
    SendRow(true);
    const int extra = m_DedicatedServer ? 0 : 1;
    Log(NetworkManager::kInfoLevel,
        FormatString("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                     manager->GetUseNat() ? "" : "non-", m_GameName.c_str(), int(manager->GetPlayers().size()) + extra,
                     manager->GetMaxConnections() + extra,
                     manager->GetPeer().HasIncomingPassword() ? "password protected" : "not password protected", m_Comment.c_str()));
    // Set without waiting for the server's answer. The identifier comes later in its own message,
    // and m_RowID keeps its value until then.
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    // The order matters: BuildRow records the row as current, so running it without a connection
    // would make the next update see no change and skip it.
    if (!EnsureConnected() || !BuildRow())
        return;
    // An unchanged row returns earlier and leaves this time alone. Once the interval has passed,
    // NetworkUpdate therefore compares again on every call, and the next change goes out without a
    // further wait.
    m_LastUpdateTime = m_Clock();
    const bool newRow = m_RowID == -1;
    SendRow(newRow);
    if (newRow)
        Log(NetworkManager::kInfoLevel, "Sent new host update to master server");
    else
        Log(NetworkManager::kInfoLevel, FormatString("Sent host update to master server with identifier %d", m_RowID));
    m_Registered = true;
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The removal names the game type and row identifier, so it has to be built before they are
    // cleared below. Without a connection the local state is cleared all the same.
    if (manager != nullptr && manager->GetPeer().IsActive() && manager->GetPeer().IsConnected(m_MasterServerAddress))
    {
        BitStream out;
        out.WriteUInt8(kIDDatabaseRemoveRow);
        out.WriteString(m_GameType);
        out.WriteInt32(m_RowID);
        manager->GetPeer().Send(out, NetworkKit::kReliableOrdered, m_MasterServerAddress);
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
    m_Row.clear();
}

void MasterServerInterface::StopForDisconnect()
{
    // The removal can be sent just while the manager's peer is still connected, so this has to run
    // before that peer is shut down.
    if (m_Registered || m_RowID != -1)
        UnregisterHost();
    m_RegisterWhenConnected = false;
    m_QueryPending = false;
    m_QueryPeer->Shutdown(0);
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Refreshed even for a call that is then ignored as pending, which keeps the idle shutdown in
    // NetworkUpdate from closing the query peer.
    m_LastQueryTime = m_Clock();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        Log(NetworkManager::kAlways, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Needed after the call returns: the acceptance message repeats the query with it, and
    // ReadHostList labels the received hosts with it.
    m_GameType = gameType;
    if (ResolveAddress(m_MasterServerAddress, kDefaultMasterServerHost, kResolveError) == 0)
        return;
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        BitStream out;
        out.WriteUInt8(kIDDatabaseQuery);
        out.WriteBytes(kDatabaseVersionBytes, 3);
        out.WriteString(gameType);
        m_QueryPeer->Send(out, NetworkKit::kReliableOrdered, m_MasterServerAddress);
        return;
    }
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1 + 2, 0))
    {
        SendToScripts(kOnFailedToConnectToMasterServer, -2);
        return;
    }
    if (!m_QueryPeer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, ""))
    {
        // If the peer already has a connection, the failure is logged but scripts are not told;
        // otherwise they receive -3.
        if (m_QueryPeer->GetConnectionCount() >= 1)
            Log(NetworkManager::kAlways, "Internal error while connecting to master server. Too many connected peers.");
        else
        {
            Log(NetworkManager::kAlways, "Internal error while attempting to connect to master server.");
            SendToScripts(kOnFailedToConnectToMasterServer, -3);
        }
        return;
    }
    // The query itself has not been sent yet; the acceptance message clears this flag and calls
    // QueryHostList again, which then finds the connection.
    m_QueryPending = true;
}

void MasterServerInterface::NetworkUpdate()
{
    const double now = m_Clock();
    // At the default rate of 10, a row sent at second 100 is followed by another after second 110
    // at the earliest. A waiting registration blocks this, since the acceptance message will send
    // the row anyway.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > double(m_UpdateRate) && m_GameName.size() > 1 &&
        !m_RegisterWhenConnected)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // Closes the query connection once no query has been made for 20 seconds, unless this game is
    // registered or about to be.
    if (!m_Registered && !m_RegisterWhenConnected && now - m_LastQueryTime > 20.0)
    {
        m_QueryPeer->Shutdown(50);
        return;
    }
    // The limit keeps a flood of packets from holding up the frame; the remainder waits for the
    // next call.
    for (int i = 0; i < 1000; ++i)
    {
        std::unique_ptr<Packet> packet = m_QueryPeer->Receive();
        if (packet == nullptr)
            break;
        ProcessMasterServerPacket(*packet);
    }
    m_QueryPeer->Sleep(0);
}

void MasterServerInterface::ResetConnectionState()
{
    // Returns to the constructor's settings without telling the master server. A row that should
    // be withdrawn needs UnregisterHost first, because the identifier is lost here.
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = DefaultMasterAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegisterWhenConnected = false;
    m_QueryPending = false;
    m_Registered = false;
    m_RowID = -1;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
    m_Row.clear();
}

void MasterServerInterface::ReadHostList(BitStream& in)
{
    // Cleared first, so a reply that turns out to be cut short or too large leaves an empty list
    // rather than the old one.
    m_HostList.clear();
    UInt32 rows = 0;
    if (!in.ReadUInt32(rows) || rows > kMaxReplyRows)
        return;
    // The reply is decoded completely before a host is made from it, so a read that fails in the
    // last row discards the earlier rows too.
    std::vector<std::vector<DatabaseCell> > table;
    for (UInt32 r = 0; r < rows; ++r)
    {
        UInt8 cells = 0;
        if (!in.ReadUInt8(cells) || cells > kMaxRowCells)
            return;
        std::vector<DatabaseCell> row(cells);
        for (DatabaseCell& cell : row)
            if (!ReadDatabaseCell(in, cell))
                return;
        table.push_back(row);
    }
    for (const std::vector<DatabaseCell>& row : table)
    {
        const size_t name = kLeadingCells + 1, address = kLeadingCells + 5, port = kLeadingCells + 6;
        // A usable row has at least 4 + 8 + 1 = 13 cells, with the name at index 5, the addresses
        // at 9 and the port at 10. A row that fails the test is logged and skipped, and the others
        // are kept.
        if (row.size() < kLeadingCells + kRowColumns + 1 || row[name].type != DatabaseCell::kText ||
            row[address].type != DatabaseCell::kBinary || row[port].type != DatabaseCell::kNumber || row[port].number == 0)
        {
            Log(NetworkManager::kAlways, "Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = row[kLeadingCells].number;
        // The type is not taken from the row: it is the one stored by the last query or
        // registration.
        host.gameType = m_GameType;
        host.gameName = row[name].bytes;
        host.connectedPlayers = row[kLeadingCells + 2].number;
        host.playerLimit = row[kLeadingCells + 3].number;
        host.passwordProtected = row[kLeadingCells + 4].number != 0;
        host.port = row[port].number;
        host.comment = row[kLeadingCells + 7].bytes;
        host.guid = row[kLeadingCells + kRowColumns].bytes;
        const std::string& ips = row[address].bytes;
        // A size that is no whole number of slots gives no addresses, but the host still enters
        // the list.
        if (ips.size() % kInterfaceAddressBytes != 0)
            Log(NetworkManager::kAlways, FormatString("Malformed data inside IP information packet. Size was %f", double(ips.size())));
        else
            for (size_t slot = 0; slot < ips.size(); slot += kInterfaceAddressBytes)
            {
                // strnlen stops at the end of the slot, so an address that fills it without a
                // terminator does not run into the next one. The first empty slot ends the list.
                const std::string text(ips.c_str() + slot, strnlen(ips.c_str() + slot, kInterfaceAddressBytes));
                if (text.empty())
                    break;
                host.ip.push_back(text);
            }
        m_HostList.push_back(host);
    }
}

void MasterServerInterface::ProcessMasterServerPacket(Packet& packet)
{
    if (packet.length() == 0)
        return;
    const std::string master = packet.sender.ToString();
    NetworkManager* manager = GetNetworkManagerPtr();
    BitStream in(packet.data(), packet.length());
    // Skips the message ID, which the switch reads straight from the packet, so the readers below
    // start at the payload.
    in.IgnoreBits(8);
    switch (packet.data()[0])
    {
    case NetworkKit::kIDConnectionRequestAccepted:
        Log(NetworkManager::kInfoLevel, FormatString("Connected to master server at %s", master.c_str()));
        if (m_RegisterWhenConnected)
        {
            // Cleared before the call because RegisterHost returns at once while it is set. The
            // time of 0 likewise lets the repeat past the 2-second limit.
            m_RegisterWhenConnected = false;
            m_LastUpdateTime = 0;
            RegisterHost(m_GameType, m_GameName, m_Comment);
        }
        if (m_QueryPending)
        {
            // Cleared first, since QueryHostList ignores calls while a query is pending.
            m_QueryPending = false;
            QueryHostList(m_GameType);
        }
        return;
    case NetworkKit::kIDConnectionAttemptFailed:
        Log(NetworkManager::kAlways, FormatString("Failed to connect to master server at %s", master.c_str()));
        SendToScripts(kOnFailedToConnectToMasterServer, 15);
        m_RegisterWhenConnected = false;
        m_Registered = false;
        return;
    case NetworkKit::kIDAlreadyConnected:
        Log(NetworkManager::kErrorLevel, "Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
        SendToScripts(kOnFailedToConnectToMasterServer, 16);
        m_QueryPending = false;
        return;
    case NetworkKit::kIDDisconnectionNotification:
        Log(NetworkManager::kInfoLevel, "Disconnected from master server");
        SendToScripts(kOnDisconnectedFromMasterServer, 19);
        m_QueryPending = false;
        return;
    case NetworkKit::kIDConnectionLost:
        if (manager != nullptr && manager->IsServer())
        {
            Log(NetworkManager::kInfoLevel, "Lost connection to master server, reconnecting and resending host info");
            m_RegisterWhenConnected = false;
            m_Registered = false;
            // With the stored row emptied, BuildRow reports a change and the row is sent again. If
            // the connection is gone, EnsureConnected starts a new one and the acceptance message
            // completes the job through RegisterHost.
            m_Row.clear();
            SendHostUpdate();
        }
        else
        {
            Log(NetworkManager::kErrorLevel, "Connection with master server lost");
            SendToScripts(kOnDisconnectedFromMasterServer, 20);
            m_QueryPending = false;
        }
        return;
    case NetworkKit::kIDConnectionBanned:
        Log(NetworkManager::kErrorLevel, "Temporarily banned from the master server");
        SendToScripts(kOnFailedToConnectToMasterServer, 22);
        return;
    case kIDDatabaseQueryReply:
        Log(NetworkManager::kInfoLevel, "Incoming host list query response from master server.");
        ReadHostList(in);
        SendToScripts(kOnMasterServerEvent, 4);
        return;
    case kIDDatabaseUnknownTable:
        Log(NetworkManager::kErrorLevel, "Unkown game type");
        return;
    case kIDDatabaseIncorrectPassword:
        Log(NetworkManager::kErrorLevel, "Incorrect master server password");
        return;
    case kIDMasterServerHostID:
    {
        UInt32 id = 0;
        if (!in.ReadUInt32(id))
            return;
        Log(NetworkManager::kInfoLevel, FormatString("Received identifier %u from master server", unsigned(id)));
        SendToScripts(kOnMasterServerEvent, 3);
        // From here on SendHostUpdate changes this row instead of announcing a new one.
        m_RowID = int(id);
        return;
    }
    case kIDMasterServerRedirect:
    {
        SystemAddress newMaster, newFacilitator;
        // Both addresses are read before anything changes, so a short packet leaves the present
        // server in use.
        if (!in.ReadAddress(newMaster) || !in.ReadAddress(newFacilitator))
            return;
        // Copied before the member is overwritten, because the manager keeps it and the connection
        // to it is still to be closed.
        const SystemAddress old = m_MasterServerAddress;
        if (manager != nullptr)
        {
            manager->ChangeFacilitator(newFacilitator);
            manager->SetOldMasterServerAddress(old);
        }
        m_MasterServerAddress = newMaster;
        m_RegisterWhenConnected = false;
        m_Registered = false;
        m_Row.clear();
        if (manager != nullptr && manager->IsServer())
        {
            manager->GetPeer().CloseConnection(old, true);
            Log(NetworkManager::kInfoLevel, FormatString("Redirecting master server host updates to %s", newMaster.ToString().c_str()));
            Log(NetworkManager::kInfoLevel, FormatString("Changing facilitator location to %s", newFacilitator.ToString().c_str()));
            // The new address has normally no connection yet, so this starts one, and the row
            // follows when it is accepted.
            SendHostUpdate();
        }
        else
        {
            Log(NetworkManager::kInfoLevel, FormatString("Redirecting master server host list queries to %s", newMaster.ToString().c_str()));
            Log(NetworkManager::kInfoLevel, FormatString("Changing facilitator location to %s", newFacilitator.ToString().c_str()));
            // The query peer is still tied to the old server. It is shut down and the pending flag
            // cleared so that QueryHostList can start it again, connect to the new address and
            // repeat the last query.
            m_QueryPeer->Shutdown(200);
            m_QueryPending = false;
            QueryHostList(m_GameType);
        }
        return;
    }
    case kIDMasterServerMessage:
    {
        SInt32 length = 0;
        // Empty messages are ignored, and a length beyond the rest of the packet is refused before
        // the buffer is made.
        if (!in.ReadInt32(length) || length <= 0 || size_t(length) > in.GetNumberOfUnreadBits() / 8)
            return;
        std::string text(size_t(length), '\0');
        in.ReadBytes(&text[0], size_t(length));
        Log(NetworkManager::kAlwaysLog, FormatString("Message from master server: %s", text.c_str()));
        return;
    }
    default:
        Log(NetworkManager::kErrorLevel, FormatString("Unknown message from master server (%s) %d", master.c_str(), int(packet.data()[0])));
        return;
    }
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    // Looks in the manager table, not at the pointer that the constructor sets; the result can be
    // null, and DispatchToMasterServer tests for that.
    return static_cast<MasterServerInterface*>(GetManagerPtrFromTable(ManagerContext::kMasterServerInterface));
}

bool DispatchToMasterServer(Packet& packet)
{
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    // Packets are recognised by their sender alone. False leaves the packet to the caller, which
    // also happens while no address is set and, after a redirect, for packets from the old server.
    if (master == nullptr || master->GetMasterServerAddress().IsUnassigned() || packet.sender != master->GetMasterServerAddress())
        return false;
    master->ProcessMasterServerPacket(packet);
    return true;
}
