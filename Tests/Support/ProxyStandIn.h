#pragma once

// A relay proxy for the tests, on the networking kit and 127.0.0.1. A server registers with
// 136 and is answered with 136, the proxy's version and the relay port it is given (0: none
// to offer). A client names the server it wants in 132; when that server is registered here
// the client is bound to it and the server gets the client's initialisation as 135, else the
// client is disconnected. From then on it passes traffic on:
//   133 from a bound client (a state message, or a proxied call after its target address)
//       goes to the client's server as 135, the client's address and the message;
//   134 from a server, the address of one of its clients and a message, goes to that client;
//   a bound client's going reaches its server as 135, its address and 19.
// Connections must give the password it is started with. Pump it from the test's thread.
#include <map>
#include <memory>
#include <string>
#include "Platform/NetworkKit/NetworkKit.h"

class ProxyStandIn
{
public:
    bool Start(const std::string& password = std::string())
    {
        m_Peer.SetMaximumIncomingConnections(8);
        m_Peer.SetIncomingPassword(password);
        return m_Peer.Startup(10, 0);
    }
    void Stop() { m_Peer.Shutdown(100); }
    uint16_t GetPort() const { return m_Peer.GetLocalPort(); }
    NetworkKit::SystemAddress GetAddress() const { return NetworkKit::SystemAddress(127, 0, 0, 1, GetPort()); }
    NetworkKit::Peer& GetPeer() { return m_Peer; }

    void Pump()
    {
        for (int i = 0; i < 1000; ++i)
        {
            std::unique_ptr<NetworkKit::Packet> packet = m_Peer.Receive();
            if (packet == nullptr)
                break;
            Handle(*packet);
        }
        m_Peer.Sleep(0);
    }

    // The version and relay port answered to a server's 136.
    int32_t version = 3;
    uint16_t relayPort = 40000;

    // What the last 132 held.
    struct ClientInit
    {
        bool read = false;
        int32_t version = 0;
        NetworkKit::SystemAddress server;
        bool hasPassword = false;
        std::string password;
        bool useNat = false;
        int32_t trailer = 0;
        size_t bits = 0;
    };
    ClientInit lastClientInit;
    // Messages passed on, by the identifier the relayed message starts with (behind a
    // timestamp prefix, the one after it).
    std::map<int, int> toServer;
    std::map<int, int> toClient;
    int serverInits = 0;

    size_t BoundClientCount() const { return m_Clients.size(); }

private:
    static int InnerIdentifier(const uint8_t* data, size_t length)
    {
        if (length == 0)
            return -1;
        if (data[0] == NetworkKit::kIDTimestamp && length > 9)
            return data[9];
        return data[0];
    }

    void Handle(NetworkKit::Packet& packet)
    {
        const uint8_t id = packet.data()[0];
        if (id == NetworkKit::kIDDisconnectionNotification || id == NetworkKit::kIDConnectionLost)
        {
            Forget(packet.sender);
            return;
        }
        if (id == 136)
        {
            NetworkKit::BitStream in(packet.data(), packet.length());
            in.IgnoreBits(8);
            int32_t value = 0;
            if (!in.ReadInt32(value))
                return;
            ++serverInits;
            m_Servers[packet.sender] = true;
            NetworkKit::BitStream answer;
            answer.WriteUInt8(136);
            answer.WriteInt32(version);
            answer.WriteUInt16(relayPort);
            m_Peer.Send(answer, NetworkKit::kReliableOrdered, packet.sender);
            return;
        }
        if (id == 132)
        {
            HandleClientInit(packet);
            return;
        }
        if (id == 133)
        {
            auto client = m_Clients.find(packet.sender);
            if (client == m_Clients.end() || packet.length() < 2)
                return;
            // A state message follows at once behind its timestamp prefix; a proxied call
            // names its final target first (the client's server is the only one it has here).
            const size_t skip = packet.data()[1] == NetworkKit::kIDTimestamp ? 1 : 7;
            if (packet.length() <= skip)
                return;
            NetworkKit::BitStream relayed;
            relayed.WriteUInt8(135);
            relayed.WriteAddress(packet.sender);
            relayed.WriteBytes(packet.data() + skip, packet.length() - skip);
            ++toServer[InnerIdentifier(packet.data() + skip, packet.length() - skip)];
            m_Peer.Send(relayed, NetworkKit::kReliableOrdered, client->second);
            return;
        }
        if (id == 134)
        {
            NetworkKit::BitStream in(packet.data(), packet.length());
            in.IgnoreBits(8);
            NetworkKit::SystemAddress target;
            if (!in.ReadAddress(target) || packet.length() <= 7)
                return;
            auto client = m_Clients.find(target);
            if (client == m_Clients.end() || client->second != packet.sender)
                return;
            ++toClient[InnerIdentifier(packet.data() + 7, packet.length() - 7)];
            m_Peer.Send(packet.data() + 7, packet.length() - 7, NetworkKit::kReliableOrdered, target);
        }
    }

    void HandleClientInit(NetworkKit::Packet& packet)
    {
        NetworkKit::BitStream in(packet.data(), packet.length());
        in.IgnoreBits(8);
        ClientInit init;
        bool ok = in.ReadInt32(init.version) && in.ReadAddress(init.server) && in.ReadBit(init.hasPassword);
        if (ok && init.hasPassword)
        {
            int32_t length = 0;
            ok = in.ReadInt32(length) && length >= 0 && size_t(length) * 8 <= in.GetNumberOfUnreadBits();
            if (ok)
            {
                init.password.resize(size_t(length));
                ok = length == 0 || in.ReadBytes(&init.password[0], size_t(length));
            }
        }
        ok = ok && in.ReadBit(init.useNat) && in.ReadInt32(init.trailer);
        init.read = ok;
        init.bits = in.GetReadOffset();
        lastClientInit = init;
        if (!ok || m_Servers.count(init.server) == 0)
        {
            m_Peer.CloseConnection(packet.sender, true);
            return;
        }
        m_Clients[packet.sender] = init.server;
        NetworkKit::BitStream relayed;
        relayed.WriteUInt8(135);
        relayed.WriteAddress(packet.sender);
        relayed.WriteUInt8(131);
        relayed.WriteInt32(version);
        relayed.WriteInt32(1);
        ++toServer[131];
        m_Peer.Send(relayed, NetworkKit::kReliableOrdered, init.server);
    }

    void Forget(const NetworkKit::SystemAddress& who)
    {
        auto client = m_Clients.find(who);
        if (client != m_Clients.end())
        {
            NetworkKit::BitStream relayed;
            relayed.WriteUInt8(135);
            relayed.WriteAddress(who);
            relayed.WriteUInt8(NetworkKit::kIDDisconnectionNotification);
            ++toServer[NetworkKit::kIDDisconnectionNotification];
            m_Peer.Send(relayed, NetworkKit::kReliableOrdered, client->second);
            m_Clients.erase(client);
            return;
        }
        if (m_Servers.erase(who) == 0)
            return;
        for (auto it = m_Clients.begin(); it != m_Clients.end();)
        {
            if (it->second == who)
            {
                m_Peer.CloseConnection(it->first, true);
                it = m_Clients.erase(it);
            }
            else
                ++it;
        }
    }

    NetworkKit::Peer m_Peer;
    std::map<NetworkKit::SystemAddress, bool> m_Servers;
    std::map<NetworkKit::SystemAddress, NetworkKit::SystemAddress> m_Clients;
};
