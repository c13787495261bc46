#include <gtest/gtest.h>
#include <cmath>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/Network/NetworkTestSupport.h"

namespace
{
    using NetworkManagerTest = NetworkPairTest;

    // A UDP port of 127.0.0.1 that nothing listens on (bound, read, released).
    int ClosedPort()
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

    TEST_F(NetworkManagerTest, AClientJoinsAServerAndBothSidesHearOfIt)
    {
        AddProbe(server, Make(server, "server probe"));
        AddProbe(client, Make(client, "client probe"));
        ASSERT_TRUE(Connect());
        EXPECT_TRUE(HasLog("server OnServerInitialized 0"));
        EXPECT_TRUE(HasLog("server OnPlayerConnected 1"));
        EXPECT_TRUE(HasLog("client OnConnectedToServer"));
        EXPECT_TRUE(server->IsServer());
        EXPECT_EQ(0, server->GetPlayerID());
        EXPECT_EQ(2, client->GetPeerType());
        EXPECT_EQ(1, client->GetPlayerID());
        ASSERT_EQ(1u, server->GetPlayers().size());
        EXPECT_EQ(1, server->GetPlayers()[0].playerID);
        ASSERT_EQ(1u, client->GetPlayers().size());
        EXPECT_EQ(0, client->GetPlayers()[0].playerID);
        // 100 allocatable IDs in batches of 50: two batches, 1 and 2.
        EXPECT_EQ(std::vector<int>({1, 2}), client->GetViewIDAllocator().GetReceivedBatches());
        EXPECT_TRUE(client->IsViewIDMine(NetworkViewID::Allocated(75)));
        EXPECT_FALSE(client->IsViewIDMine(NetworkViewID::Allocated(160)));
        EXPECT_TRUE(server->IsViewIDMine(NetworkViewID::Scene(3)));
        EXPECT_EQ(1, server->GetViewIDAllocator().OwnerOf(NetworkViewID::Allocated(120)));

        // The server goes: the client hears 19, the server's own scripts too.
        Use(server);
        server->Disconnect(200, true);
        EXPECT_TRUE(HasLog("server OnDisconnectedFromServer 19"));
        ASSERT_TRUE(PumpUntil([&] { return HasLog("client OnDisconnectedFromServer 19"); }));
        EXPECT_EQ(0, client->GetPeerType());
    }

    TEST_F(NetworkManagerTest, ConnectingToAClosedPortFailsWith15)
    {
        AddProbe(client, Make(client, "client probe"));
        Use(client);
        ASSERT_EQ(0, client->Connect("127.0.0.1", ClosedPort(), ""));
        ASSERT_TRUE(PumpUntil([&] { return HasLog("client OnFailedToConnect 15"); }, 1000));
        EXPECT_EQ(0, client->GetPeerType());
    }

    TEST_F(NetworkManagerTest, AWrongPasswordIsRefusedWith23AndTheRightOneConnects)
    {
        AddProbe(client, Make(client, "client probe"));
        Use(server);
        server->SetIncomingPassword("opensesame");
        ASSERT_TRUE(Connect("guess") == false);
        EXPECT_TRUE(PumpUntil([&] { return HasLog("client OnFailedToConnect 23"); }));
        EXPECT_EQ(0u, server->GetPlayers().size());
        Use(client);
        client->Disconnect(0, true);
        // At the fullest debug level no line names the password (the handshake carries only
        // an HMAC of the server's challenge).
        server->SetDebugLevel(2);
        client->SetDebugLevel(2);
        ReportCapture capture;
        ASSERT_EQ(0, client->Connect("127.0.0.1", server->GetPeer().GetLocalPort(), "opensesame"));
        EXPECT_TRUE(PumpUntil([&] { return client->IsClient(); }));
        EXPECT_GT(capture.Count(), 3u);
        for (const CapturedReport& r : capture.Reports())
            EXPECT_EQ(std::string::npos, r.message.find("opensesame")) << r.message;
    }

    TEST_F(NetworkManagerTest, AServerTransformReachesTheClientsCopyWithinTheThreshold)
    {
        GameObject& cube = Make(server, "server cube");
        NetworkView& view = AddView(server, cube, 1);
        GameObject& copy = Make(client, "client cube");
        NetworkView& copyView = AddView(client, copy, 1);
        ASSERT_TRUE(Connect());
        Transform& moving = *cube.QueryComponent<Transform>();
        for (int step = 1; step <= 10; ++step)
        {
            moving.SetLocalPosition(Vector3f(0.5f * step, 2, -1));
            moving.SetLocalEulerAngles(Vector3f(0, 9.0f * step, 0));
            Pump(4);
        }
        Transform& mirrored = *copy.QueryComponent<Transform>();
        ASSERT_TRUE(PumpUntil([&] { return std::fabs(mirrored.GetLocalPosition().x - 5.0f) < 1e-5f; }));
        EXPECT_TRUE(copyView.HasReceivedInitialState());
        EXPECT_NEAR(2.0f, mirrored.GetLocalPosition().y, 1e-5f);
        const Quaternionf want = moving.GetLocalRotation(), got = mirrored.GetLocalRotation();
        EXPECT_NEAR(want.y, got.y, 1e-4f);
        EXPECT_NEAR(want.w, got.w, 1e-4f);
        (void)view;
    }
}

namespace
{
    using NetworkDispatchTest = NetworkPairTest;

    TEST_F(NetworkDispatchTest, ATimestampedPacketIsDispatchedOnByteNineAndAShortOneAs27)
    {
        Use(server);
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        const struct { std::vector<uint8_t> bytes; const char* report; } cases[] = {
            {{27, 0, 0, 0, 0, 0, 0, 0, 1}, "Unhandled message 27 from 127.0.0.1:9"},
            {{27, 0, 0, 0, 0, 0, 0, 0, 1, 200}, "Unhandled message 200 from 127.0.0.1:9"},
            {{99}, "Unhandled message 99 from 127.0.0.1:9"},
        };
        for (const auto& c : cases)
        {
            std::unique_ptr<NetworkKit::Packet> packet(new NetworkKit::Packet);
            packet->sender = NetworkKit::SystemAddress(127, 0, 0, 1, 9);
            packet->bytes = c.bytes;
            ReportCapture capture;
            server->HandlePacket(std::move(packet));
            ASSERT_EQ(1u, capture.Count());
            EXPECT_EQ(c.report, capture.Reports()[0].message);
        }
        // With no player connected no sending pass happens.
        Pump(8);
        EXPECT_EQ(-1.0, server->GetLastSendTime());
    }
}
