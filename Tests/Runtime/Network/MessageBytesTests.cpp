// The engine's own messages as a plain kit peer receives them, against bytes written by hand
// from their layouts: client initialisation (131), set player ID (129), remove buffered calls
// (130), client initialisation through the proxy (132), proxy initialisation (136) and the
// view-ID batch the server hands out in its reserved call.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "Tests/Runtime/Network/NetworkTestSupport.h"

using NetworkKit::BitStream;
using NetworkKit::Packet;
using NetworkKit::Peer;

namespace
{
    typedef std::vector<uint8_t> Bytes;

    // Bits written out as text ("0" and "1", blanks ignored), packed MSB first and padded
    // with zeros to whole bytes.
    Bytes FromBits(const std::string& bits)
    {
        Bytes out;
        int count = 0;
        for (char c : bits)
        {
            if (c != '0' && c != '1')
                continue;
            if (count % 8 == 0)
                out.push_back(0);
            if (c == '1')
                out.back() |= uint8_t(0x80u >> (count % 8));
            ++count;
        }
        return out;
    }

    class MessageBytesTest : public NetworkPairTest
    {
    protected:
        void SetUp() override
        {
            NetworkPairTest::SetUp();
            raw.SetMaximumIncomingConnections(4);
            ASSERT_TRUE(raw.Startup(4, 0));
        }
        void TearDown() override
        {
            raw.Shutdown(0);
            NetworkPairTest::TearDown();
        }
        // The next packet the plain peer gets whose first byte is not a connection event,
        // pumping both managers meanwhile; empty after about 3 s.
        Bytes NextMessage()
        {
            for (int frame = 0; frame < 600; ++frame)
            {
                while (std::unique_ptr<Packet> packet = raw.Receive())
                {
                    const uint8_t id = packet->data()[0];
                    if (id == NetworkKit::kIDConnectionRequestAccepted)
                        accepted = packet->sender;
                    if (id < NetworkKit::kIDConnectionRequestAccepted || id > NetworkKit::kIDModifiedPacket)
                        return packet->bytes;
                }
                Pump(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return Bytes();
        }
        NetworkKit::SystemAddress RawAddress() const { return NetworkKit::SystemAddress(127, 0, 0, 1, raw.GetLocalPort()); }

        Peer raw;
        NetworkKit::SystemAddress accepted;
    };

    TEST_F(MessageBytesTest, AClientSends131ThenReads129AndSends130AsLaidOut)
    {
        Use(client);
        ASSERT_EQ(0, client->Connect("127.0.0.1", raw.GetLocalPort(), ""));
        EXPECT_EQ(Bytes({131, 0, 0, 0, 1}), NextMessage());

        // The plain peer answers as a server: version 1, server 0, player 5, batches of 50,
        // one batch, index 3.
        const Bytes setPlayer = {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 3};
        ASSERT_TRUE(raw.Send(setPlayer.data(), setPlayer.size(), NetworkKit::kReliableOrdered,
                             NetworkKit::SystemAddress(127, 0, 0, 1, client->GetPeer().GetLocalPort())));
        ASSERT_TRUE(PumpUntil([&] {
            raw.Sleep(0);
            return client->IsClient();
        }));
        EXPECT_EQ(5, client->GetPlayerID());
        EXPECT_EQ(NetworkViewID::Allocated(150), client->GetViewIDAllocator().AllocateViewID()) << "the first ID of batch 3";

        // 130: player 3, scene view 7 in its short form, groups 0 and 2.
        Use(client);
        client->RemoveRPCs(3, NetworkViewID::Scene(7), 5u);
        EXPECT_EQ(Bytes({130, 0, 0, 0, 3, 0x00, 0x1C, 0, 0, 0, 5}), NextMessage());
    }

    TEST_F(MessageBytesTest, AServerAnswers131With129AndABatchRequestWithItsIndex)
    {
        Use(server);
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        ASSERT_TRUE(raw.Connect("127.0.0.1", server->GetPeer().GetLocalPort(), ""));
        ASSERT_TRUE(PumpUntil([&] {
            while (std::unique_ptr<Packet> packet = raw.Receive())
                if (packet->data()[0] == NetworkKit::kIDConnectionRequestAccepted)
                    accepted = packet->sender;
            return !accepted.IsUnassigned();
        }));
        const Bytes init = {131, 0, 0, 0, 1};
        ASSERT_TRUE(raw.Send(init.data(), init.size(), NetworkKit::kReliableOrdered, accepted));
        // Version 1, server 0, player 1, batches of 50, two batches (100 IDs at least): 1 and 2.
        EXPECT_EQ(Bytes({129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}), NextMessage());

        // The reserved batch call answers with the next batch, 3, as its only argument.
        ASSERT_TRUE(raw.RPC("__RPCRequestViewIDBatch", BitStream(), NetworkKit::kReliableOrdered, accepted, false, 0));
        const Bytes call = NextMessage();
        ASSERT_FALSE(call.empty());
        ASSERT_EQ(NetworkKit::kIDRemoteProcedureCall, call[0]);
        struct Seen
        {
            std::string name;
            Bytes arguments;
            size_t bits = 0;
        } seen;
        raw.RegisterRPC("__RPCReceiveViewIDBatch", [](NetworkKit::RPCParameters& c, void* self) {
            Seen& s = *static_cast<Seen*>(self);
            s.name = c.name;
            s.bits = c.input->GetNumberOfBitsUsed();
            s.arguments.assign(c.input->GetData(), c.input->GetData() + c.input->GetNumberOfBytesUsed());
        }, &seen);
        EXPECT_EQ("", raw.HandleRPCPacket(call.data(), call.size(), accepted));
        EXPECT_EQ("__RPCReceiveViewIDBatch", seen.name);
        EXPECT_EQ(32u, seen.bits);
        EXPECT_EQ(Bytes({0, 0, 0, 3}), seen.arguments);
    }

    TEST_F(MessageBytesTest, ProxyInitialisationsAreLaidOutWithTheServerAddressAndThePasswordAsSent)
    {
        // A server that uses the proxy: 136 and the value 1.
        Use(server);
        server->SetProxy(true, RawAddress(), "");
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        EXPECT_EQ(Bytes({136, 0, 0, 0, 1}), NextMessage());

        // A client through the proxy: 132, 1, the wanted server 127.0.0.1:4567 inverted and
        // its port, then bit by bit: a password of its length and bytes without a zero, no
        // NAT, and 1. An empty password is a single 0 bit.
        const struct
        {
            const char* password;
            const char* bits;
        } cases[] = {
            {"ab", "1 00000000000000000000000000000010 01100001 01100010 0 00000000000000000000000000000001"},
            {"", "0 0 00000000000000000000000000000001"},
        };
        for (const auto& c : cases)
        {
            Use(client);
            client->Disconnect(0, false);
            client->SetProxy(true, RawAddress(), "");
            ASSERT_EQ(0, client->Connect("127.0.0.1", 4567, c.password));
            Bytes expected = {132, 0, 0, 0, 1, 0x80, 0xFF, 0xFF, 0xFE, 0x11, 0xD7};
            const Bytes tail = FromBits(c.bits);
            expected.insert(expected.end(), tail.begin(), tail.end());
            EXPECT_EQ(expected, NextMessage()) << "password '" << c.password << "'";
        }
    }
}
