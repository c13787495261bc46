#pragma once

// The networking kit: connected peers on one UDP socket (on ENet), reliable-ordered and
// unreliable-sequenced delivery, a password challenge, named remote procedure calls with the
// sender's time, GUIDs, and unconnected ping and pong. Everything runs on the thread that
// calls the peer: Receive and Sleep pump the socket.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Platform/NetworkKit/BitStream.h"

namespace NetworkKit
{
// Identifiers the kit puts first in the packets it hands out.
enum MessageID
{
    kIDRemoteProcedureCall = 11,
    kIDConnectionRequestAccepted = 14,
    kIDConnectionAttemptFailed = 15,
    kIDAlreadyConnected = 16,
    kIDNewIncomingConnection = 17,
    kIDNoFreeIncomingConnections = 18,
    kIDDisconnectionNotification = 19,
    kIDConnectionLost = 20,
    kIDRSAPublicKeyMismatch = 21,
    kIDConnectionBanned = 22,
    kIDInvalidPassword = 23,
    kIDModifiedPacket = 26,
    kIDTimestamp = 27,
    kIDPong = 28,
    // Punch-through results of the NAT punch-through client.
    kIDNatTargetNotConnected = 69,
    kIDNatTargetConnectionLost = 71,
    kIDNatPunchthroughFailed = 73,
    kIDNatPunchthroughSucceeded = 74,
    // The NAT type detection client's request to a connection tester, and the tester's answer.
    kIDNatTypeDetectionRequest = 107,
    kIDNatTypeDetectionResult = 108
};

// The facilitator's protocol, on the user channel between the punch-through client and the
// facilitator:
//   64 open request (client to facilitator): uint64 GUID of the target
//   65 target not connected (facilitator to client): uint64 GUID of the target
//   66 connect at (facilitator to both sides): address of the other side, uint64 its GUID,
//      bit this side initiated the request
//   67 target lost (facilitator to client): uint64 GUID of the target
enum FacilitatorMessageID
{
    kIDFacilitatorOpenRequest = 64,
    kIDFacilitatorTargetNotConnected = 65,
    kIDFacilitatorConnectAt = 66,
    kIDFacilitatorTargetLost = 67
};

// Identifiers the kit itself hands out (connection events, pongs, punch-through results): a
// packet from a peer that starts with one, directly or behind a timestamp prefix, is dropped.
bool IsKitProducedIdentifier(const uint8_t* data, size_t length);

enum Reliability
{
    kUnreliableSequenced = 0,
    kReliable = 1,
    kReliableOrdered = 2
};

// Accepted and ignored: every send goes out at once.
enum Priority
{
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3
};

// The kit clock: the monotonic clock in milliseconds.
uint64_t GetTime();

// An IPv4 endpoint. All ones is the unassigned address.
struct SystemAddress
{
    uint8_t octets[4];
    uint16_t port;

    SystemAddress() : octets{0xFF, 0xFF, 0xFF, 0xFF}, port(0xFFFF) {}
    SystemAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t p) : octets{a, b, c, d}, port(p) {}

    static SystemAddress Unassigned() { return SystemAddress(); }
    bool IsUnassigned() const { return *this == Unassigned(); }
    // The IPv4 value in network byte order (0 for 0.0.0.0).
    uint32_t GetBinaryAddress() const;
    void SetBinaryAddress(uint32_t networkOrder);
    // "a.b.c.d", with ":port" when asked.
    std::string ToString(bool withPort = true) const;
    // A dotted IPv4 text or a host name resolved to IPv4; false when neither.
    bool SetFromHost(const char* host);

    bool operator==(const SystemAddress& o) const;
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
    bool operator<(const SystemAddress& o) const;
};

// The identifier of a peer for this run, 64 bits, random.
typedef uint64_t GUID;
std::string GUIDToString(GUID guid);

struct Packet
{
    SystemAddress sender;
    GUID guid = 0;
    std::vector<uint8_t> bytes;

    const uint8_t* data() const { return bytes.data(); }
    size_t length() const { return bytes.size(); }
};

// Settings of every peer made after the change (tests shorten the waits).
struct KitSettings
{
    // A connect call tries this many times this far apart before it reports failure.
    int connectAttempts = 12;
    int connectIntervalMs = 500;
    // An established connection that answers nothing for this long is lost.
    int connectionTimeoutMs = 10000;
    // Punch-through sends this many punches this far apart before it reports failure.
    int punchAttempts = 10;
    int punchIntervalMs = 100;
};
KitSettings& GetKitSettings();

class Peer;

// The NAT punch-through client, a plugin of one peer: asks a facilitator the peer is connected
// to for a path to a target system, punches towards the address the facilitator gives and
// hands out 74 (byte 1: this side initiated) from the target's address when a punch of the
// target arrives, or 73 (bit: this side initiated) when none did; the facilitator's answers
// become 69 and 71 (the target's GUID after the identifier). Only the facilitator that was
// asked is heard.
class NatPunchthroughClient
{
public:
    NatPunchthroughClient() : m_Peer(nullptr) {}
    bool IsAttached() const { return m_Peer != nullptr; }
    // False when the peer has no connection to the facilitator.
    bool OpenNAT(GUID target, const SystemAddress& facilitator);
    // The facilitator whose answers are heard (its connect-at messages reach the target side too).
    void SetFacilitator(const SystemAddress& facilitator) { m_Facilitator = facilitator; }
    size_t GetAttemptCount() const { return m_Attempts.size(); }

private:
    friend class Peer;
    friend struct PeerInternals;
    struct Attempt
    {
        SystemAddress address;
        GUID guid;
        bool initiator;
        int sent;
        uint64_t next;
    };
    // True when the packet was the plugin's (and is dropped); a facilitator answer may be
    // rewritten in place into the identifier the peer's user sees.
    bool OnPacket(Packet& packet);
    void Update();
    void OnPunch(const SystemAddress& from, GUID guid);
    void SendPunch(const SystemAddress& to);

    Peer* m_Peer;
    SystemAddress m_Facilitator;
    std::vector<Attempt> m_Attempts;
};

// The NAT type detection client: asks a connection tester the peer is connected to for the
// kind of address translation in front of it; the answer is the tester's 108.
class NatTypeDetectionClient
{
public:
    bool DetectNATType(Peer& peer, const SystemAddress& tester);
};

// What a receive handler of a named call gets.
struct RPCParameters
{
    const char* name;
    // The argument bits, positioned at their start.
    BitStream* input;
    SystemAddress sender;
    // The sender's kit time in milliseconds, when the call carried one.
    bool hasTimestamp;
    uint64_t timestamp;
    Peer* peer;
};
typedef void RPCHandler(RPCParameters& call, void* userData);

// One endpoint: a server accepts, a client connects, either may do both.
class Peer
{
public:
    Peer();
    ~Peer();

    // Binds one socket to port (0: any) on every interface and makes room for maxConnections
    // connections in and out. False when the socket cannot be made.
    bool Startup(int maxConnections, uint16_t port);
    // Sends disconnection notices and waits up to timeoutMs for them to be taken.
    void Shutdown(unsigned timeoutMs);
    bool IsActive() const;

    void SetMaximumIncomingConnections(int count) { m_MaxIncoming = count; }
    int GetMaximumIncomingConnections() const { return m_MaxIncoming; }
    // Connections must answer the challenge with this password; empty: any answer.
    void SetIncomingPassword(const std::string& password) { m_IncomingPassword = password; }
    bool HasIncomingPassword() const { return !m_IncomingPassword.empty(); }

    // Starts a connection; its outcome arrives as a packet (14, 15, 18 or 23). False when the
    // call itself fails (peer not started, no free slot, bad address).
    bool Connect(const char* host, uint16_t port, const std::string& password);
    void CloseConnection(const SystemAddress& target, bool sendNotice);
    bool IsConnected(const SystemAddress& target) const;
    int GetConnectionCount() const;

    bool Send(const BitStream& stream, Reliability reliability, const SystemAddress& target);
    bool Send(const uint8_t* data, size_t length, Reliability reliability, const SystemAddress& target);

    // The next packet for the caller, or null. Pumps the socket.
    std::unique_ptr<Packet> Receive();
    // Pumps the socket and sends what is queued.
    void Sleep(int milliseconds);

    // The local endpoint with the loopback address standing for every interface.
    SystemAddress GetBoundAddress() const;
    uint16_t GetLocalPort() const;
    GUID GetGuid() const { return m_Guid; }
    GUID GetGuidOf(const SystemAddress& address) const;

    // Named calls. A call to a name without a handler is refused by the receiver.
    void RegisterRPC(const std::string& name, RPCHandler* handler, void* userData);
    bool IsRPCRegistered(const std::string& name) const;
    // With a timestamp, the call carries the given kit time.
    bool RPC(const std::string& name, const BitStream& arguments, Reliability reliability, const SystemAddress& target,
             bool withTimestamp, uint64_t timestamp);
    // The proxied form: relayID (133 or 134) and the final endpoint, then the call, to target.
    bool RPCProxied(const std::string& name, const BitStream& arguments, Reliability reliability,
                    const SystemAddress& target, uint8_t relayID, const SystemAddress& finalTarget,
                    bool withTimestamp, uint64_t timestamp);
    // Runs the handler of a call packet (identifier 11 at offset). The text of an error, or
    // empty; a malformed packet or an unknown name is an error and runs nothing.
    std::string HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender);

    // An unconnected ping; a peer that is up answers with a pong (28) carrying the time sent.
    bool Ping(const char* host, uint16_t port);

    // One punch-through client at a time; null detaches.
    void AttachPlugin(NatPunchthroughClient* plugin);
    NatPunchthroughClient* GetPlugin() const { return m_Plugin; }
    // Hands a packet out as if the kit had made it (the plugin's results).
    void QueueIncoming(std::unique_ptr<Packet> packet);
    // Sends 16 bytes to an endpoint outside every connection.
    bool SendDatagram(const SystemAddress& target, const uint8_t* data, size_t length);

    // What a call packet looks like: 11, the name, the time flag and time, the bit count and
    // the argument bits.
    static void WriteRPCPacket(BitStream& out, const std::string& name, const BitStream& arguments, bool withTimestamp,
                               uint64_t timestamp);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    int m_MaxIncoming;
    std::string m_IncomingPassword;
    GUID m_Guid;
    struct Handler
    {
        RPCHandler* handler;
        void* userData;
    };
    std::map<std::string, Handler> m_Handlers;
    NatPunchthroughClient* m_Plugin = nullptr;
    friend struct PeerInternals;
};
}
