/*
 * Runs connections, messages, remote calls and NAT punching over one ENet host per peer. Startup
 * creates the host. After that Receive drives the work: it empties a packet queue and, when that
 * is empty, services ENet, whose events and raw datagrams refill it. A new link first exchanges
 * challenge, response and acceptance on channel 1, and user data on channel 0 is sent or delivered
 * once that is done. An attached NatPunchthroughClient sees packets before the caller does and
 * sends its punches while the host is serviced, so a caller that stops calling Receive also stalls
 * handshakes and punching.
 */
#include "Platform/NetworkKit/NetworkKit.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/random.h>
#include <time.h>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <enet/enet.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>

namespace NetworkKit
{
namespace
{
    // Messages of the kit's own handshake, on channel 1.
    enum KitMessage
    {
        kKitChallenge = 1,   // 16 random bytes, then the server's GUID
        kKitResponse = 2,    // HMAC-SHA256 of the challenge keyed with the password, then the client's GUID
        kKitAccepted = 3
    };
    // These sizes fix the exact lengths the handshake accepts: 1 + 16 + 8 = 25 bytes for a
    // challenge and 1 + 32 + 8 = 41 for a response.
    enum
    {
        kChallengeBytes = 16,
        kResponseBytes = SHA256_DIGEST_SIZE,
        kUserChannel = 0,
        kKitChannel = 1,
        kChannelCount = 2
    };
    // Codes of a disconnection sent with it.
    enum
    {
        // Sent by Shutdown and CloseConnection. On an established connection, a disconnection with
        // a different code is reported as kIDConnectionLost.
        kCodeNotice = 19,
        kCodeFull = 18,
        kCodePassword = 23
    };

    // Each of these three prefixes is followed by 8 bytes of payload, which gives the 16-byte
    // datagram Intercept looks for.
    const uint8_t kPingMagic[8] = {0xFF, 'V', 'K', 'P', 'I', 'N', 'G', 0};
    const uint8_t kPongMagic[8] = {0xFF, 'V', 'K', 'P', 'O', 'N', 'G', 0};
    const uint8_t kPunchMagic[8] = {0xFF, 'V', 'K', 'P', 'U', 'N', 'C', 'H'};

    // ENet is initialised once per process. The mutex guards the count of running peers, so the
    // first one initialises the library and the last one to stop releases it.
    std::mutex gInitMutex;
    int gInitCount = 0;

    void FillRandom(void* out, size_t count)
    {
        uint8_t* bytes = static_cast<uint8_t*>(out);
        size_t done = 0;
        while (done < count)
        {
            // getrandom may return fewer bytes than asked or fail when interrupted. Either way the
            // loop goes on until the buffer is full.
            const ssize_t got = getrandom(bytes + done, count - done, 0);
            if (got > 0)
                done += size_t(got);
        }
    }

    // The client runs this to answer a challenge and the server runs it to know the answer it
    // expects, so both sides must hold the same password bytes.
    void ComputeResponse(const std::string& password, const uint8_t* challenge, uint8_t* out)
    {
        hmac_sha256_ctx ctx;
        hmac_sha256_set_key(&ctx, password.size(), reinterpret_cast<const uint8_t*>(password.data()));
        hmac_sha256_update(&ctx, kChallengeBytes, challenge);
        hmac_sha256_digest(&ctx, kResponseBytes, out);
    }

    SystemAddress FromENet(const ENetAddress& address)
    {
        SystemAddress out;
        // ENet keeps the host in network byte order, so its bytes in memory are already in dotted
        // order. The port is in host order and is assigned as a number.
        std::memcpy(out.octets, &address.host, 4);
        out.port = address.port;
        return out;
    }

    ENetAddress ToENet(const SystemAddress& address)
    {
        ENetAddress out;
        std::memcpy(&out.host, address.octets, 4);
        out.port = address.port;
        return out;
    }

    // Most significant byte first: byte 0 is guid >> 56 and byte 7 is the lowest. ReadGuid
    // reverses this, and BitStream::WriteUInt64 gives the same bytes on an aligned stream.
    void WriteGuid(uint8_t* out, GUID guid)
    {
        for (int i = 0; i < 8; ++i)
            out[i] = uint8_t(guid >> (56 - 8 * i));
    }

    GUID ReadGuid(const uint8_t* in)
    {
        GUID guid = 0;
        for (int i = 0; i < 8; ++i)
            guid = (guid << 8) | in[i];
        return guid;
    }
}

// HandleEvent drops user messages for which this returns true, which keeps these identifiers for
// packets that the kit makes on this side.
bool IsKitProducedIdentifier(const uint8_t* data, size_t length)
{
    if (length == 0)
        return false;
    uint8_t id = data[0];
    // A timestamped message has its identifier byte, 8 bytes of time and then the real identifier
    // at index 9. With fewer than 10 bytes there is none, and the timestamp identifier itself is
    // judged.
    if (id == kIDTimestamp && length > 9)
        id = data[9];
    return (id >= kIDConnectionRequestAccepted && id <= kIDModifiedPacket) || id == kIDPong ||
           id == kIDNatTargetNotConnected || id == kIDNatTargetConnectionLost || id == kIDNatPunchthroughFailed ||
           id == kIDNatPunchthroughSucceeded;
}

uint64_t GetTime()
{
    // Milliseconds of the monotonic clock, which changes to the wall clock do not move. 12 s and
    // 345678901 ns give 12345. The values suit intervals on one machine, not dates.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

KitSettings& GetKitSettings()
{
    // One instance serves every peer in the process. Callers get a reference, so a changed setting
    // takes effect the next time the code reads it.
    static KitSettings settings;
    return settings;
}

std::string GUIDToString(GUID guid)
{
    // The largest 64-bit number has 20 digits, which fits with its terminator.
    char text[24];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(guid));
    return text;
}

uint32_t SystemAddress::GetBinaryAddress() const
{
    uint32_t value;
    std::memcpy(&value, octets, 4);
    return value;
}

void SystemAddress::SetBinaryAddress(uint32_t networkOrder)
{
    std::memcpy(octets, &networkOrder, 4);
}

std::string SystemAddress::ToString(bool withPort) const
{
    char text[32];
    if (withPort)
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", octets[0], octets[1], octets[2], octets[3], unsigned(port));
    else
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
    return text;
}

// Sets the octets and leaves the port alone, so callers assign the port themselves. On failure the
// old address stays.
bool SystemAddress::SetFromHost(const char* host)
{
    if (host == nullptr || host[0] == '\0')
        return false;
    in_addr parsed;
    // A dotted address is taken as it is. Anything else goes to the resolver, which can block the
    // calling thread while it looks the name up.
    if (inet_pton(AF_INET, host, &parsed) == 1)
    {
        SetBinaryAddress(parsed.s_addr);
        return true;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid, and four
    // octets could not hold an IPv6 address.
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    // Uses the first address found and copies it before the list is freed.
    SetBinaryAddress(reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(result);
    return true;
}

bool SystemAddress::operator==(const SystemAddress& o) const
{
    return std::memcmp(octets, o.octets, 4) == 0 && port == o.port;
}

bool SystemAddress::operator<(const SystemAddress& o) const
{
    // Orders by octets from the left and then by port, in agreement with operator==, so addresses
    // can serve as keys in ordered containers.
    const int c = std::memcmp(octets, o.octets, 4);
    return c != 0 ? c < 0 : port < o.port;
}

// ---- Peer

struct Connection
{
    // Belongs to the ENet host. It must not be used after enet_host_destroy.
    ENetPeer* peer = nullptr;
    SystemAddress address;
    // True on the side that called Connect. It decides which handshake messages this end accepts.
    bool outgoing = false;
    // Set on the incoming side when the response is accepted, and on the outgoing side when
    // kKitAccepted arrives.
    bool established = false;
    // Marks a connection this side is ending. Lookups by address skip it, its incoming data is
    // ignored, and its disconnect event removes it without telling the caller.
    bool closingLocally = false;
    // Filled for outgoing connections and wiped once the challenge has been answered.
    std::string password;
    // Filled for incoming connections and kept until the response can be compared with it.
    uint8_t challenge[kChallengeBytes] = {};
    // Stays 0 until the handshake message that carries the other side's GUID has been read.
    GUID remoteGuid = 0;
};

struct Peer::Impl
{
    // Null means the peer is not running, and the public methods test this before they touch ENet.
    ENetHost* host = nullptr;
    std::vector<std::unique_ptr<Connection>> connections;
    // Packets waiting for Receive, oldest first. Received data, connection events, pongs and punch
    // results share it, so the caller gets them in the order they were queued.
    std::deque<std::unique_ptr<Packet>> queue;

    // Finds closing connections too, unlike the lookup by address. Their disconnect event arrives
    // with just the ENet peer and must still lead to the record.
    Connection* Find(ENetPeer* peer)
    {
        for (auto& c : connections)
            if (c->peer == peer)
                return c.get();
        return nullptr;
    }
    // Skipping closing connections lets Connect start anew to an address whose old connection is
    // still winding down.
    Connection* Find(const SystemAddress& address)
    {
        for (auto& c : connections)
            if (c->address == address && !c->closingLocally)
                return c.get();
        return nullptr;
    }
    // Destroys the record, so a pointer to it is dead afterwards. Callers that still need its
    // address or GUID must use them first.
    void Remove(Connection* connection)
    {
        for (size_t i = 0; i < connections.size(); ++i)
            if (connections[i].get() == connection)
            {
                connections.erase(connections.begin() + long(i));
                return;
            }
    }
    void Queue(uint8_t id, const SystemAddress& sender, GUID guid)
    {
        std::unique_ptr<Packet> packet(new Packet);
        packet->sender = sender;
        packet->guid = guid;
        packet->bytes.push_back(id);
        queue.push_back(std::move(packet));
    }
};

struct PeerInternals
{
    // ENet calls this for a received datagram before it parses it. Returning 1 consumes the
    // datagram and 0 passes it on to ENet's own protocol.
    static int Intercept(ENetHost* host, ENetEvent*)
    {
        Peer* self = static_cast<Peer*>(Owners()[host]);
        if (self == nullptr || host->receivedDataLength != 16)
            return 0;
        const uint8_t* data = host->receivedData;
        if (std::memcmp(data, kPingMagic, 8) == 0)
        {
            uint8_t reply[16];
            std::memcpy(reply, kPongMagic, 8);
            // The 8 bytes after the prefix go back unchanged. Ping puts its sending time there, so
            // the pinging side can work out the round trip without keeping state. No connection is
            // needed for this.
            std::memcpy(reply + 8, data + 8, 8);
            ENetBuffer buffer;
            buffer.data = reply;
            buffer.dataLength = sizeof(reply);
            enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
            return 1;
        }
        if (std::memcmp(data, kPunchMagic, 8) == 0)
        {
            if (self->m_Plugin != nullptr)
                self->m_Plugin->OnPunch(FromENet(host->receivedAddress), ReadGuid(data + 8));
            // A punch is consumed even with no plugin attached, so ENet does not try to read it as
            // one of its own datagrams.
            return 1;
        }
        if (std::memcmp(data, kPongMagic, 8) == 0)
        {
            std::unique_ptr<Packet> packet(new Packet);
            packet->sender = FromENet(host->receivedAddress);
            packet->bytes.push_back(kIDPong);
            // The caller gets 9 bytes: kIDPong and the time that was echoed.
            packet->bytes.insert(packet->bytes.end(), data + 8, data + 16);
            self->m_Impl->queue.push_back(std::move(packet));
            return 1;
        }
        return 0;
    }

    // The ENet callback receives the host and no user pointer, so this map leads from the host
    // back to its Peer. Entries live from Startup to Shutdown.
    static std::map<ENetHost*, void*>& Owners()
    {
        static std::map<ENetHost*, void*> owners;
        return owners;
    }

    static void SendKit(ENetPeer* peer, const uint8_t* data, size_t length)
    {
        // Without a no-allocate flag ENet copies the data, so callers may pass buffers on their
        // stack. After a successful send ENet owns the packet; after a failed one it must be
        // destroyed here.
        ENetPacket* packet = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peer, kKitChannel, packet) < 0)
            enet_packet_destroy(packet);
    }

    // One step of the handshake. Each branch requires the right role, a connection not yet
    // established and an exact length; a message that fits none of them is ignored without an
    // answer.
    static void HandleKitMessage(Peer& self, Connection& c, const uint8_t* data, size_t length)
    {
        if (length == 0)
            return;
        if (data[0] == kKitChallenge && c.outgoing && !c.established && length == 1 + kChallengeBytes + 8)
        {
            // The server's GUID is stored now because kKitAccepted is a single byte and does not
            // repeat it.
            c.remoteGuid = ReadGuid(data + 1 + kChallengeBytes);
            uint8_t reply[1 + kResponseBytes + 8];
            reply[0] = kKitResponse;
            ComputeResponse(c.password, data + 1, reply + 1);
            WriteGuid(reply + 1 + kResponseBytes, self.m_Guid);
            SendKit(c.peer, reply, sizeof(reply));
            // The password is no longer needed.
            std::fill(c.password.begin(), c.password.end(), '\0');
            c.password.clear();
        }
        else if (data[0] == kKitResponse && !c.outgoing && !c.established && length == 1 + kResponseBytes + 8)
        {
            uint8_t expected[kResponseBytes];
            ComputeResponse(self.m_IncomingPassword, c.challenge, expected);
            // An empty incoming password admits any response. Otherwise memeql_sec compares in a
            // time that does not depend on where the digests differ.
            if (!self.m_IncomingPassword.empty() && !memeql_sec(expected, data + 1, kResponseBytes))
            {
                // The flag silences the later disconnect event on this side. The client receives
                // kCodePassword with its own event and reports kIDInvalidPassword.
                c.closingLocally = true;
                enet_peer_disconnect_later(c.peer, kCodePassword);
                return;
            }
            c.remoteGuid = ReadGuid(data + 1 + kResponseBytes);
            // Set before the event is queued, so the caller can Send as soon as it receives
            // kIDNewIncomingConnection.
            c.established = true;
            const uint8_t accepted = kKitAccepted;
            SendKit(c.peer, &accepted, 1);
            self.m_Impl->Queue(kIDNewIncomingConnection, c.address, c.remoteGuid);
        }
        else if (data[0] == kKitAccepted && c.outgoing && !c.established && length == 1)
        {
            c.established = true;
            // Replaces the timeout of the attempt, set in Connect, by the one for a running
            // connection. A limit of 0 selects ENet's default, and with equal minimum and maximum
            // the elapsed time alone decides.
            enet_peer_timeout(c.peer, 0, enet_uint32(GetKitSettings().connectionTimeoutMs),
                              enet_uint32(GetKitSettings().connectionTimeoutMs));
            self.m_Impl->Queue(kIDConnectionRequestAccepted, c.address, c.remoteGuid);
        }
    }

    // Connections still in their handshake count as well and hold a place, while refused and
    // closing ones do not.
    static int CountIncoming(Peer& self)
    {
        int count = 0;
        for (auto& c : self.m_Impl->connections)
            if (!c->outgoing && !c->closingLocally)
                ++count;
        return count;
    }

    static void HandleEvent(Peer& self, ENetEvent& event)
    {
        Peer::Impl& impl = *self.m_Impl;
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
        {
            Connection* c = impl.Find(event.peer);
            if (c != nullptr)
                return;   // our own connection: the challenge follows
            // Connect records its peer before any event can arrive, so a peer with no record was
            // opened by the other side.
            std::unique_ptr<Connection> incoming(new Connection);
            incoming->peer = event.peer;
            incoming->address = FromENet(event.peer->address);
            incoming->outgoing = false;
            // The newcomer is not in the list yet, hence the >=: with a maximum of 2 and two
            // counted, the third is refused. The maximum starts at 0, which refuses every incoming
            // connection until it is raised.
            if (CountIncoming(self) >= self.m_MaxIncoming)
            {
                incoming->closingLocally = true;
                enet_peer_disconnect_later(event.peer, kCodeFull);
                // The refused connection stays on record as closing, so its data is ignored until
                // the disconnect event removes it.
                impl.connections.push_back(std::move(incoming));
                return;
            }
            enet_peer_timeout(event.peer, 0, enet_uint32(GetKitSettings().connectionTimeoutMs),
                              enet_uint32(GetKitSettings().connectionTimeoutMs));
            // Each incoming connection gets fresh bytes, so a response computed for one does not
            // fit another.
            FillRandom(incoming->challenge, kChallengeBytes);
            uint8_t message[1 + kChallengeBytes + 8];
            message[0] = kKitChallenge;
            std::memcpy(message + 1, incoming->challenge, kChallengeBytes);
            WriteGuid(message + 1 + kChallengeBytes, self.m_Guid);
            SendKit(event.peer, message, sizeof(message));
            impl.connections.push_back(std::move(incoming));
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE:
        {
            Connection* c = impl.Find(event.peer);
            if (c != nullptr && !c->closingLocally)
            {
                // Handshake messages must pass before the connection is established; user data is
                // delivered only afterwards.
                if (event.channelID == kKitChannel)
                    HandleKitMessage(self, *c, event.packet->data, event.packet->dataLength);
                else if (c->established && event.packet->dataLength > 0 &&
                         !IsKitProducedIdentifier(event.packet->data, event.packet->dataLength))
                {
                    std::unique_ptr<Packet> packet(new Packet);
                    packet->sender = c->address;
                    packet->guid = c->remoteGuid;
                    packet->bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                    impl.queue.push_back(std::move(packet));
                }
            }
            // A received packet belongs to the receiver. Its bytes were copied above, so it is
            // destroyed here whether it was delivered or dropped.
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
        {
            Connection* c = impl.Find(event.peer);
            if (c == nullptr)
                return;
            // An incoming connection that ends before it is established queues nothing, because
            // the caller was never told of it.
            if (!c->closingLocally)
            {
                if (c->outgoing && !c->established)
                {
                    // A timeout or another failure carries neither refusal code and becomes
                    // kIDConnectionAttemptFailed.
                    const uint8_t id = event.data == kCodePassword ? uint8_t(kIDInvalidPassword)
                                       : event.data == kCodeFull ? uint8_t(kIDNoFreeIncomingConnections)
                                                                 : uint8_t(kIDConnectionAttemptFailed);
                    impl.Queue(id, c->address, c->remoteGuid);
                }
                else if (c->established)
                {
                    impl.Queue(event.data == kCodeNotice ? uint8_t(kIDDisconnectionNotification) : uint8_t(kIDConnectionLost),
                               c->address, c->remoteGuid);
                }
            }
            // Comes last because the packets queued above read the address and GUID from the
            // record.
            impl.Remove(c);
            return;
        }
        default:
            return;
        }
    }

    static void Pump(Peer& self)
    {
        if (self.m_Impl->host == nullptr)
            return;
        // Runs before the socket is read, so punches that are due go out even when nothing has
        // arrived.
        if (self.m_Plugin != nullptr)
            self.m_Plugin->Update();
        ENetEvent event;
        // Bounded: each call takes at most the datagrams already waiting.
        for (int i = 0; i < 4096; ++i)
        {
            // A timeout of 0 returns at once when nothing waits. Both 0, meaning no event, and a
            // negative error end this round.
            const int result = enet_host_service(self.m_Impl->host, &event, 0);
            if (result <= 0)
                break;
            HandleEvent(self, event);
        }
    }
};

Peer::Peer() : m_Impl(new Impl), m_MaxIncoming(0), m_Guid(0)
{
    // The GUID is drawn once per Peer object and survives Shutdown followed by another Startup.
    FillRandom(&m_Guid, sizeof(m_Guid));
}

Peer::~Peer()
{
    // With a timeout of 0 the disconnections are sent but no confirmation is awaited. Detaching
    // afterwards keeps the plugin from holding a pointer to a destroyed peer.
    Shutdown(0);
    AttachPlugin(nullptr);
}

bool Peer::Startup(int maxConnections, uint16_t port)
{
    // A second call on a running peer succeeds and ignores its arguments.
    if (m_Impl->host != nullptr)
        return true;
    {
        std::lock_guard<std::mutex> lock(gInitMutex);
        if (gInitCount == 0 && enet_initialize() != 0)
            return false;
        ++gInitCount;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    // The number of ENet slots, shared by incoming and outgoing connections. Zero or a negative
    // request still gets one.
    const size_t peers = maxConnections > 0 ? size_t(maxConnections) : 1;
    m_Impl->host = enet_host_create(&address, peers, kChannelCount, 0, 0);
    // Gives back the count taken above, since Shutdown returns early for a peer without a host and
    // would not do it.
    if (m_Impl->host == nullptr)
    {
        std::lock_guard<std::mutex> lock(gInitMutex);
        if (--gInitCount == 0)
            enet_deinitialize();
        return false;
    }
    m_Impl->host->intercept = &PeerInternals::Intercept;
    // Must be in place before the host is first serviced, because Intercept passes a datagram on
    // to ENet when it finds no owner.
    PeerInternals::Owners()[m_Impl->host] = this;
    return true;
}

// Tells the connected sides and waits at most timeoutMs for their confirmations. Packets that were
// still queued are discarded, and the caller gets no events for the connections closed here.
void Peer::Shutdown(unsigned timeoutMs)
{
    if (m_Impl->host == nullptr)
        return;
    for (auto& c : m_Impl->connections)
    {
        c->closingLocally = true;
        enet_peer_disconnect(c->peer, kCodeNotice);
    }
    const uint64_t end = GetTime() + timeoutMs;
    ENetEvent event;
    while (!m_Impl->connections.empty())
    {
        enet_host_flush(m_Impl->host);
        const uint64_t now = GetTime();
        if (now >= end)
            break;
        // Waits in slices of at most 10 ms, or for what is left of the time: 4 ms before the end
        // it waits 4. The loop ends early once every connection is confirmed.
        const int result = enet_host_service(m_Impl->host, &event, enet_uint32(end - now < 10 ? end - now : 10));
        if (result > 0)
        {
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            {
                if (Connection* c = m_Impl->Find(event.peer))
                    m_Impl->Remove(c);
            }
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            else if (event.type == ENET_EVENT_TYPE_CONNECT)
                enet_peer_reset(event.peer);
        }
    }
    enet_host_flush(m_Impl->host);
    if (m_Plugin != nullptr)
        m_Plugin->m_Attempts.clear();
    // Erased before the host is destroyed, as a later host might be allocated at the same address.
    PeerInternals::Owners().erase(m_Impl->host);
    enet_host_destroy(m_Impl->host);
    m_Impl->host = nullptr;
    m_Impl->connections.clear();
    m_Impl->queue.clear();
    // The count drops after the host is gone, because ENet must stay initialised while a host
    // exists.
    std::lock_guard<std::mutex> lock(gInitMutex);
    if (--gInitCount == 0)
        enet_deinitialize();
}

bool Peer::IsActive() const
{
    return m_Impl->host != nullptr;
}

// True means that the attempt has begun, not that it succeeded. The outcome comes through Receive
// as an accepted, refused or failed packet.
bool Peer::Connect(const char* host, uint16_t port, const std::string& password)
{
    if (m_Impl->host == nullptr)
        return false;
    SystemAddress target;
    if (!target.SetFromHost(host))
        return false;
    target.port = port;
    // This also finds an attempt still in progress, so a repeated call for the same target reports
    // kIDAlreadyConnected and opens no second connection.
    if (m_Impl->Find(target) != nullptr)
    {
        m_Impl->Queue(kIDAlreadyConnected, target, 0);
        return true;
    }
    ENetAddress address = ToENet(target);
    ENetPeer* peer = enet_host_connect(m_Impl->host, &address, kChannelCount, 0);
    if (peer == nullptr)
        return false;
    const KitSettings& settings = GetKitSettings();
    // The whole attempt gets one time budget: 6 attempts at 500 ms, for example, give 3000 ms.
    const enet_uint32 wait = enet_uint32(settings.connectAttempts * settings.connectIntervalMs);
    enet_peer_timeout(peer, 0, wait, wait);
    std::unique_ptr<Connection> c(new Connection);
    c->peer = peer;
    c->address = target;
    c->outgoing = true;
    c->password = password;
    m_Impl->connections.push_back(std::move(c));
    // Sends the request now instead of at the next Receive.
    enet_host_flush(m_Impl->host);
    return true;
}

void Peer::CloseConnection(const SystemAddress& target, bool sendNotice)
{
    Connection* c = m_Impl->Find(target);
    if (c == nullptr)
        return;
    if (sendNotice)
    {
        // The record stays until the other side confirms and the disconnect event removes it.
        c->closingLocally = true;
        enet_peer_disconnect(c->peer, kCodeNotice);
        enet_host_flush(m_Impl->host);
    }
    else
    {
        // Resets without telling the other side, which finds out by its own timeout. ENet raises
        // no event for a reset, so the record is removed right here.
        enet_peer_reset(c->peer);
        m_Impl->Remove(c);
    }
}

bool Peer::IsConnected(const SystemAddress& target) const
{
    Connection* c = m_Impl->Find(target);
    return c != nullptr && c->established;
}

int Peer::GetConnectionCount() const
{
    int count = 0;
    for (auto& c : m_Impl->connections)
        if (c->established && !c->closingLocally)
            ++count;
    return count;
}

bool Peer::Send(const BitStream& stream, Reliability reliability, const SystemAddress& target)
{
    // Whole bytes travel. A stream of 13 bits arrives as 16, the last three of them zero, so a
    // receiver that needs the exact length must be told it.
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), reliability, target);
}

bool Peer::Send(const uint8_t* data, size_t length, Reliability reliability, const SystemAddress& target)
{
    if (m_Impl->host == nullptr || length == 0)
        return false;
    Connection* c = m_Impl->Find(target);
    if (c == nullptr || !c->established)
        return false;
    // Flag 0 is ENet's unreliable mode, which drops packets that arrive late. The other
    // reliabilities all become reliable, ordered delivery on the one user channel.
    const enet_uint32 flags = reliability == kUnreliableSequenced ? 0 : ENET_PACKET_FLAG_RELIABLE;
    ENetPacket* packet = enet_packet_create(data, length, flags);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(c->peer, kUserChannel, packet) < 0)
    {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

std::unique_ptr<Packet> Peer::Receive()
{
    // ENet is serviced only when the queue has run dry, so earlier packets are handed out before
    // new ones are read. Callers usually repeat the call until it returns null.
    if (m_Impl->queue.empty())
        PeerInternals::Pump(*this);
    while (!m_Impl->queue.empty())
    {
        std::unique_ptr<Packet> packet = std::move(m_Impl->queue.front());
        m_Impl->queue.pop_front();
        // True means the plugin has swallowed the packet. It may also rewrite the packet in place
        // and let it through.
        if (m_Plugin != nullptr && m_Plugin->OnPacket(*packet))
            continue;
        return packet;
    }
    return nullptr;
}

void Peer::QueueIncoming(std::unique_ptr<Packet> packet)
{
    if (packet != nullptr)
        m_Impl->queue.push_back(std::move(packet));
}

// Keeps both pointers in step: a peer has at most one plugin and a plugin at most one peer. Null
// detaches the current one.
void Peer::AttachPlugin(NatPunchthroughClient* plugin)
{
    if (m_Plugin == plugin)
        return;
    if (m_Plugin != nullptr)
    {
        m_Plugin->m_Attempts.clear();
        m_Plugin->m_Peer = nullptr;
    }
    m_Plugin = plugin;
    if (plugin != nullptr)
    {
        // Taking over a plugin from another peer clears that peer's pointer, so the two do not
        // both drive it.
        if (plugin->m_Peer != nullptr)
            plugin->m_Peer->m_Plugin = nullptr;
        plugin->m_Peer = this;
    }
}

bool Peer::SendDatagram(const SystemAddress& target, const uint8_t* data, size_t length)
{
    if (m_Impl->host == nullptr)
        return false;
    ENetAddress address = ToENet(target);
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(data);
    buffer.dataLength = length;
    // Uses the host's own socket, so a NAT on the way sees the same local port as for the ENet
    // traffic. Punches depend on that.
    return enet_socket_send(m_Impl->host->socket, &address, &buffer, 1) == int(length);
}

// ---- NatPunchthroughClient

bool NatPunchthroughClient::OpenNAT(GUID target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    // Remembered so that OnPacket heeds facilitator messages from this address alone.
    m_Facilitator = facilitator;
    BitStream request;
    request.WriteUInt8(kIDFacilitatorOpenRequest);
    request.WriteUInt64(target);
    return m_Peer->Send(request, kReliableOrdered, facilitator);
}

// Returns true to swallow a packet. Connect instructions become attempts and are hidden from the
// caller, while the two failure messages are rewritten and passed on.
bool NatPunchthroughClient::OnPacket(Packet& packet)
{
    if (packet.length() == 0 || packet.sender != m_Facilitator || m_Facilitator.IsUnassigned())
        return false;
    const uint8_t id = packet.data()[0];
    if (id != kIDFacilitatorTargetNotConnected && id != kIDFacilitatorConnectAt && id != kIDFacilitatorTargetLost)
        return false;
    BitStream in(packet.data(), packet.length());
    in.IgnoreBits(8);
    if (id == kIDFacilitatorConnectAt)
    {
        Attempt attempt;
        bool initiator = false;
        // A cut message is the facilitator's fault: it is dropped.
        if (!in.ReadAddress(attempt.address) || !in.ReadUInt64(attempt.guid) || !in.ReadBit(initiator))
            return true;
        attempt.initiator = initiator;
        attempt.sent = 0;
        // A due time of 0 lies in the past, so the first punch leaves at the next Update.
        attempt.next = 0;
        // A repeated instruction for the same address restarts that attempt with a full set of
        // punches instead of running two side by side.
        for (Attempt& existing : m_Attempts)
            if (existing.address == attempt.address)
            {
                existing = attempt;
                return true;
            }
        m_Attempts.push_back(attempt);
        return true;
    }
    uint64_t guid = 0;
    if (!in.ReadUInt64(guid))
        return true;
    // The answer the peer's user sees: 69 or 71 and the target's GUID.
    packet.bytes[0] = id == kIDFacilitatorTargetNotConnected ? uint8_t(kIDNatTargetNotConnected)
                                                              : uint8_t(kIDNatTargetConnectionLost);
    // Keeps the identifier and the 8 GUID bytes, and cuts whatever followed them.
    packet.bytes.resize(9);
    packet.guid = guid;
    return false;
}

void NatPunchthroughClient::SendPunch(const SystemAddress& to)
{
    uint8_t punch[16];
    std::memcpy(punch, kPunchMagic, 8);
    // The other side compares this GUID with the one the facilitator gave it, so it has to be our
    // own.
    WriteGuid(punch + 8, m_Peer->GetGuid());
    m_Peer->SendDatagram(to, punch, sizeof(punch));
}

void NatPunchthroughClient::Update()
{
    if (m_Peer == nullptr)
        return;
    const KitSettings& settings = GetKitSettings();
    const uint64_t now = GetTime();
    // The index advances only in the branches that keep the attempt, since erasing moves the next
    // one into place i.
    for (size_t i = 0; i < m_Attempts.size();)
    {
        Attempt& attempt = m_Attempts[i];
        if (now < attempt.next)
        {
            ++i;
            continue;
        }
        // The last punch also gets a full interval for its answer. With 3 punches 100 ms apart,
        // they leave at 0, 100 and 200 and the failure is reported at 300.
        if (attempt.sent >= settings.punchAttempts)
        {
            std::unique_ptr<Packet> failed(new Packet);
            failed->sender = attempt.address;
            failed->guid = attempt.guid;
            BitStream bits;
            bits.WriteUInt8(kIDNatPunchthroughFailed);
            // The flag is a single bit after the identifier, so the second byte is 0x80 for the
            // initiator and 0 otherwise.
            bits.WriteBit(attempt.initiator);
            failed->bytes.assign(bits.GetData(), bits.GetData() + bits.GetNumberOfBytesUsed());
            // The reference to the attempt is dead after this, which is why the packet is filled
            // first.
            m_Attempts.erase(m_Attempts.begin() + long(i));
            m_Peer->QueueIncoming(std::move(failed));
            continue;
        }
        SendPunch(attempt.address);
        ++attempt.sent;
        attempt.next = now + uint64_t(settings.punchIntervalMs);
        ++i;
    }
}

void NatPunchthroughClient::OnPunch(const SystemAddress& from, GUID guid)
{
    for (size_t i = 0; i < m_Attempts.size(); ++i)
    {
        // Address and GUID must both match, so a punch from the expected address with another GUID
        // leaves the attempt running.
        if (m_Attempts[i].address != from || m_Attempts[i].guid != guid)
            continue;
        // A copy, because the initiator flag is still needed after the element is erased.
        const Attempt attempt = m_Attempts[i];
        m_Attempts.erase(m_Attempts.begin() + long(i));
        // The other side may not have heard us yet: one answer, never more (a punch that
        // matches no attempt is not answered).
        SendPunch(from);
        std::unique_ptr<Packet> done(new Packet);
        done->sender = from;
        done->guid = guid;
        done->bytes.resize(2);
        done->bytes[0] = uint8_t(kIDNatPunchthroughSucceeded);
        // Here the flag is a whole byte, 1 or 0.
        done->bytes[1] = uint8_t(attempt.initiator ? 1 : 0);
        m_Peer->QueueIncoming(std::move(done));
        return;
    }
}

bool NatTypeDetectionClient::DetectNATType(Peer& peer, const SystemAddress& tester)
{
    const uint8_t request = kIDNatTypeDetectionRequest;
    // Needs an established connection to the tester. The result says that the request was handed
    // to ENet, not what the NAT type is.
    return peer.Send(&request, 1, kReliable, tester);
}

void Peer::Sleep(int milliseconds)
{
    if (m_Impl->host == nullptr)
        return;
    // Sends what is waiting before the pause, since nothing is serviced while the thread sleeps.
    enet_host_flush(m_Impl->host);
    if (milliseconds > 0)
    {
        // The nanosecond part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
        timespec pause = {milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

SystemAddress Peer::GetBoundAddress() const
{
    // The loopback address with the real port, not the address other machines see. The port is 0
    // while the peer is stopped.
    SystemAddress address(127, 0, 0, 1, GetLocalPort());
    return address;
}

uint16_t Peer::GetLocalPort() const
{
    if (m_Impl->host == nullptr)
        return 0;
    ENetAddress bound;
    // Asks the socket, so a port chosen by the system after Startup with port 0 is reported too.
    if (enet_socket_get_address(m_Impl->host->socket, &bound) != 0)
        return 0;
    return bound.port;
}

GUID Peer::GetGuidOf(const SystemAddress& address) const
{
    Connection* c = m_Impl->Find(address);
    // 0 stands for an unknown address and also for a connection whose handshake has not delivered
    // a GUID yet.
    return c != nullptr ? c->remoteGuid : 0;
}

void Peer::RegisterRPC(const std::string& name, RPCHandler* handler, void* userData)
{
    // Registering a name again replaces its handler and user data.
    m_Handlers[name] = Handler{handler, userData};
}

bool Peer::IsRPCRegistered(const std::string& name) const
{
    return m_Handlers.count(name) != 0;
}

void Peer::WriteRPCPacket(BitStream& out, const std::string& name, const BitStream& arguments, bool withTimestamp,
                          uint64_t timestamp)
{
    out.WriteUInt8(kIDRemoteProcedureCall);
    out.WriteString(name);
    out.WriteBit(withTimestamp);
    if (withTimestamp)
        out.WriteUInt64(timestamp);
    // The exact bit count travels along because Send rounds up to bytes. The name Go, no timestamp
    // and 5 argument bits make 8 + 12 + 16 + 1 + 32 + 5 = 74 bits, sent as 10 bytes.
    out.WriteUInt32(uint32_t(arguments.GetNumberOfBitsUsed()));
    out.WriteBitsFrom(arguments.GetData(), 0, arguments.GetNumberOfBitsUsed());
}

bool Peer::RPC(const std::string& name, const BitStream& arguments, Reliability reliability, const SystemAddress& target,
               bool withTimestamp, uint64_t timestamp)
{
    BitStream packet;
    WriteRPCPacket(packet, name, arguments, withTimestamp, timestamp);
    return Send(packet, reliability, target);
}

bool Peer::RPCProxied(const std::string& name, const BitStream& arguments, Reliability reliability,
                      const SystemAddress& target, uint8_t relayID, const SystemAddress& finalTarget, bool withTimestamp,
                      uint64_t timestamp)
{
    BitStream packet;
    packet.WriteUInt8(relayID);
    // The relay byte and the address take 7 whole bytes, so the call after them has the same bytes
    // as one sent by RPC.
    packet.WriteAddress(finalTarget);
    WriteRPCPacket(packet, name, arguments, withTimestamp, timestamp);
    return Send(packet, reliability, target);
}

// Parses what WriteRPCPacket wrote and runs the handler before returning. An empty string means
// the handler was called; other text names the reason it was not.
std::string Peer::HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender)
{
    BitStream in(data, length);
    uint8_t id = 0;
    std::string name;
    bool withTimestamp = false;
    uint64_t timestamp = 0;
    uint32_t bitCount = 0;
    if (!in.ReadUInt8(id) || id != kIDRemoteProcedureCall || !in.ReadString(name) || !in.ReadBit(withTimestamp) ||
        (withTimestamp && !in.ReadUInt64(timestamp)) || !in.ReadUInt32(bitCount))
        return "Malformed remote procedure call packet";
    if (bitCount > in.GetNumberOfUnreadBits())
        return "Remote procedure call arguments run past the end of the packet";
    std::map<std::string, Handler>::const_iterator found = m_Handlers.find(name);
    if (found == m_Handlers.end())
        return "Remote procedure call to an unregistered name";
    BitStream arguments;
    // Copying moves the arguments to bit 0 of a stream of their own, cut to the stated count, so a
    // handler cannot read into the padding.
    arguments.WriteBitsFrom(data, in.GetReadOffset(), bitCount);
    RPCParameters call;
    call.name = found->first.c_str();
    // Points to a local stream, so the handler must not keep it after it returns.
    call.input = &arguments;
    call.sender = sender;
    call.hasTimestamp = withTimestamp;
    call.timestamp = timestamp;
    call.peer = this;
    found->second.handler(call, found->second.userData);
    return std::string();
}

// Needs a started peer but no connection. The answer, if one comes, is a kIDPong packet from
// Receive, and true means no more than that the datagram was sent.
bool Peer::Ping(const char* host, uint16_t port)
{
    if (m_Impl->host == nullptr)
        return false;
    SystemAddress target;
    if (!target.SetFromHost(host))
        return false;
    target.port = port;
    uint8_t message[16];
    std::memcpy(message, kPingMagic, 8);
    const uint64_t now = GetTime();
    // The time goes most significant byte first and comes back unchanged in the pong, so the
    // receiver of the pong can subtract it from GetTime.
    for (int i = 0; i < 8; ++i)
        message[8 + i] = uint8_t(now >> (56 - 8 * i));
    ENetAddress address = ToENet(target);
    ENetBuffer buffer;
    buffer.data = message;
    buffer.dataLength = sizeof(message);
    return enet_socket_send(m_Impl->host->socket, &address, &buffer, 1) == int(sizeof(message));
}
}
