#pragma once

// A connection tester for the tests, on the networking kit and 127.0.0.1. It answers a NAT
// type request (107) with 108 and the type it is given, and a test request (253, the port to
// test) by connecting back to 127.0.0.1 on that port from its own socket: when that works it
// closes the connection again (the tested peer saw it arrive), when it fails it answers 254.
// Pump it from the test's thread.
#include <memory>
#include <string>
#include <vector>
#include "Platform/NetworkKit/NetworkKit.h"

class ConnectionTesterStandIn
{
public:
    // False when the socket cannot be made. With refuse, no connection is accepted.
    bool Start(bool refuse = false)
    {
        m_Peer.SetMaximumIncomingConnections(refuse ? 0 : 4);
        return m_Peer.Startup(8, 0);
    }
    uint16_t GetPort() const { return m_Peer.GetLocalPort(); }
    NetworkKit::SystemAddress GetAddress() const { return NetworkKit::SystemAddress(127, 0, 0, 1, GetPort()); }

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

    // The NAT type answered to 107 (0 to 4 are valid).
    int natType = 0;
    // Messages sent right after a connection is accepted, before any request.
    std::vector<std::vector<uint8_t> > greeting;
    int connectBacks = 0;
    int answered254 = 0;

private:
    void Handle(NetworkKit::Packet& packet)
    {
        const uint8_t id = packet.data()[0];
        if (id == NetworkKit::kIDNewIncomingConnection)
        {
            for (const std::vector<uint8_t>& bytes : greeting)
                m_Peer.Send(bytes.data(), bytes.size(), NetworkKit::kReliableOrdered, packet.sender);
            return;
        }
        if (id == NetworkKit::kIDNatTypeDetectionRequest)
        {
            const uint8_t answer[2] = {NetworkKit::kIDNatTypeDetectionResult, uint8_t(natType)};
            m_Peer.Send(answer, sizeof(answer), NetworkKit::kReliableOrdered, packet.sender);
            return;
        }
        if (id == 253)
        {
            NetworkKit::BitStream in(packet.data(), packet.length());
            in.IgnoreBits(8);
            int32_t port = 0;
            if (!in.ReadInt32(port) || port <= 0 || port > 65535)
                return;
            m_Requester = packet.sender;
            m_Target = NetworkKit::SystemAddress(127, 0, 0, 1, uint16_t(port));
            if (!m_Peer.Connect("127.0.0.1", uint16_t(port), std::string()))
                Answer254();
            return;
        }
        if (packet.sender != m_Target)
            return;
        if (id == NetworkKit::kIDConnectionRequestAccepted)
        {
            ++connectBacks;
            m_Peer.CloseConnection(m_Target, true);
        }
        else if (id == NetworkKit::kIDConnectionAttemptFailed || id == NetworkKit::kIDInvalidPassword ||
                 id == NetworkKit::kIDNoFreeIncomingConnections)
            Answer254();
    }

    void Answer254()
    {
        const uint8_t done = 254;
        m_Peer.Send(&done, 1, NetworkKit::kReliableOrdered, m_Requester);
        ++answered254;
    }

    NetworkKit::Peer m_Peer;
    NetworkKit::SystemAddress m_Requester;
    NetworkKit::SystemAddress m_Target;
};
