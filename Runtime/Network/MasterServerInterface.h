#pragma once

#include <memory>
#include <string>
#include <vector>
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Network/NetworkManagerInterface.h"
#include "Runtime/Serialize/SerializeTypes.h"

class EngineMessage;

// Identifiers of the master server's table store (the lightweight database) and its own
// messages.
enum MasterServerMessageID
{
    kIDDatabaseQuery = 75,
    kIDDatabaseUpdateRow = 76,
    kIDDatabaseRemoveRow = 77,
    kIDDatabaseQueryReply = 78,
    kIDDatabaseUnknownTable = 79,
    kIDDatabaseIncorrectPassword = 80,
    kIDMasterServerHostID = 200,
    kIDMasterServerRedirect = 201,
    kIDMasterServerMessage = 202
};

// One cell of a table row: a number, a text or bytes.
struct DatabaseCell
{
    enum Type { kNumber = 0, kText = 1, kBinary = 2 };
    int type = kNumber;
    SInt32 number = 0;
    std::string bytes;

    bool operator==(const DatabaseCell& o) const { return type == o.type && number == o.number && bytes == o.bytes; }
};

// The cells' wire form: a type byte, then an int32 number, or a string, or an int32 length and
// the bytes. Reads check every length against the bits present.
void WriteDatabaseCell(NetworkKit::BitStream& out, const DatabaseCell& cell);
bool ReadDatabaseCell(NetworkKit::BitStream& in, DatabaseCell& cell);
// The version bytes that follow the identifier of update-row and query requests.
extern const UInt8 kDatabaseVersionBytes[3];

struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// The master-server interface (slot 15): lists a running server on a master server through
// the network manager's peer and fetches host lists through a peer of its own.
class MasterServerInterface : public GlobalGameManager, public INetworkManager
{
    REGISTER_DERIVED_CLASS(MasterServerInterface, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MasterServerInterface(MemLabelId label);
    ~MasterServerInterface() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // INetworkManager: the per-frame update and the quit hook's reset.
    void NetworkUpdate() override;
    void ResetConnectionState() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void SendHostUpdate();
    void QueryHostList(const std::string& gameType);
    void ProcessMasterServerPacket(NetworkKit::Packet& packet);
    // The network manager's disconnect: the host is unregistered and the query peer stops.
    void StopForDisconnect();

    // The master server's address is a setting (its host name is empty by default).
    void SetMasterServerAddress(const NetworkKit::SystemAddress& address) { m_MasterServerAddress = address; }
    const NetworkKit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    // The wall clock in seconds; tests inject their own.
    void SetClockForTests(double (*clock)()) { m_Clock = clock; }
    // The interface addresses a host row carries; tests inject a list.
    void SetInterfaceListForTests(int (*list)(char table[10][16])) { m_InterfaceList = list; }
    const std::vector<DatabaseCell>& GetRow() const { return m_Row; }

    // Fills the host list from a query reply (78); a reply that cannot be decoded leaves it empty.
    void ReadHostList(NetworkKit::BitStream& in);

private:
    bool EnsureConnected();
    bool BuildRow();
    void SendRow(bool newRow);
    void SendToScripts(const EngineMessage& message, int value);

    std::unique_ptr<NetworkKit::Peer> m_QueryPeer;
    bool m_RegisterWhenConnected;
    bool m_QueryPending;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_RowID;
    bool m_Registered;
    double m_LastUpdateTime;
    NetworkKit::SystemAddress m_MasterServerAddress;
    int m_UpdateRate;
    std::vector<DatabaseCell> m_Row;
    bool m_DedicatedServer;
    double m_LastQueryTime;
    double (*m_Clock)();
    int (*m_InterfaceList)(char table[10][16]);
};

// Null while no master-server interface exists.
MasterServerInterface* GetMasterServerInterfacePtr();

// Hands a packet that came from the master server to the master-server interface; false when
// there is none or the packet is from someone else.
bool DispatchToMasterServer(NetworkKit::Packet& packet);
