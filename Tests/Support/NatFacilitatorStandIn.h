#pragma once

// A NAT facilitator for the tests, on the networking kit and 127.0.0.1: it knows the systems
// connected to it by their GUIDs, and answers an open request (64) for a target with 65 when
// the target is not connected, or with 66 to both sides, each told the other's address and
// GUID (the requester as initiator). With loseTarget it answers 67 instead. Pump it from the
// test's thread.
#include <map>
#include <memory>
#include "Platform/NetworkKit/NetworkKit.h"

class NatFacilitatorStandIn
{
public:
    bool Start()
    {
        m_Peer.SetMaximumIncomingConnections(8);
        return m_Peer.Startup(10, 0);
    }
    uint16_t GetPort() const { return m_Peer.GetLocalPort(); }
    NetworkKit::SystemAddress GetAddress() const { return NetworkKit::SystemAddress(127, 0, 0, 1, GetPort()); }
    size_t ConnectedCount() const { return m_Systems.size(); }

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

    bool loseTarget = false;
    int requests = 0;

private:
    void Handle(NetworkKit::Packet& packet)
    {
        const uint8_t id = packet.data()[0];
        if (id == NetworkKit::kIDNewIncomingConnection)
        {
            m_Systems[packet.guid] = packet.sender;
            return;
        }
        if (id == NetworkKit::kIDDisconnectionNotification || id == NetworkKit::kIDConnectionLost)
        {
            for (auto it = m_Systems.begin(); it != m_Systems.end(); ++it)
                if (it->second == packet.sender)
                {
                    m_Systems.erase(it);
                    break;
                }
            return;
        }
        if (id != NetworkKit::kIDFacilitatorOpenRequest)
            return;
        ++requests;
        NetworkKit::BitStream in(packet.data(), packet.length());
        in.IgnoreBits(8);
        uint64_t target = 0;
        if (!in.ReadUInt64(target))
            return;
        auto found = m_Systems.find(target);
        if (found == m_Systems.end() || loseTarget)
        {
            NetworkKit::BitStream answer;
            answer.WriteUInt8(found == m_Systems.end() ? NetworkKit::kIDFacilitatorTargetNotConnected : NetworkKit::kIDFacilitatorTargetLost);
            answer.WriteUInt64(target);
            m_Peer.Send(answer, NetworkKit::kReliableOrdered, packet.sender);
            return;
        }
        SendConnectAt(packet.sender, found->second, target, true);
        SendConnectAt(found->second, packet.sender, packet.guid, false);
    }

    void SendConnectAt(const NetworkKit::SystemAddress& to, const NetworkKit::SystemAddress& other, uint64_t otherGuid, bool initiator)
    {
        NetworkKit::BitStream message;
        message.WriteUInt8(NetworkKit::kIDFacilitatorConnectAt);
        message.WriteAddress(other);
        message.WriteUInt64(otherGuid);
        message.WriteBit(initiator);
        m_Peer.Send(message, NetworkKit::kReliableOrdered, to);
    }

    NetworkKit::Peer m_Peer;
    std::map<uint64_t, NetworkKit::SystemAddress> m_Systems;
};
