// The ping queue of the network manager, the connection tester against the tester stand-in,
// and NAT punch-through and the facilitator against the facilitator stand-in, all on
// 127.0.0.1.
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Tests/Runtime/Network/NetworkTestSupport.h"
#include "Tests/Support/ConnectionTesterStandIn.h"
#include "Tests/Support/NatFacilitatorStandIn.h"

using NetworkKit::BitStream;
using NetworkKit::Packet;
using NetworkKit::SystemAddress;

namespace
{
    std::unique_ptr<Packet> MakePacket(const std::vector<uint8_t>& bytes, const SystemAddress& sender, NetworkKit::GUID guid = 0)
    {
        std::unique_ptr<Packet> packet(new Packet);
        packet->sender = sender;
        packet->guid = guid;
        packet->bytes = bytes;
        return packet;
    }

    // An input manager whose quit flag is raised, as the player's quit leaves it.
    class QuittingInput
    {
    public:
        QuittingInput()
        {
            InputManager::InitializeClass();
            m_Previous = GetManagerFromTable(ManagerContext::kInputManager);
            m_Input = static_cast<InputManager*>(
                Object::CreateObjectOfClass(InputManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kInputManager, m_Input);
            m_Input->SetShouldQuit(true);
        }
        ~QuittingInput()
        {
            SetManagerInTable(ManagerContext::kInputManager, m_Previous);
            Object::DestroyObject(m_Input);
        }

    private:
        GameManager* m_Previous;
        InputManager* m_Input;
    };

    bool IsDone(PingTime* ping)
    {
        AutoLock lock(ping->mutex);
        return ping->isDone;
    }

    using PingQueueTest = NetworkPairTest;

    TEST_F(PingQueueTest, QueuedPingsRunOneAtATimeFromThePlayersNetworkStepAndTheQuitHookWaitsForTheLast)
    {
        // The player loop's network step calls the installed manager.
        INetworkManager* step = GetNetworkManagerInterface();
        ASSERT_EQ(static_cast<INetworkManager*>(server), step);
        PingTime* first = new PingTime;
        PingTime* second = new PingTime;
        first->ip = second->ip = "127.0.0.1";
        server->QueuePing(first);
        server->QueuePing(second);
        EXPECT_EQ(2u, server->GetQueuedPingCount());
        step->NetworkUpdate();
        EXPECT_EQ(1u, server->GetQueuedPingCount()) << "one ping at a time";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((server->GetQueuedPingCount() != 0 || server->IsPingThreadRunning()) && std::chrono::steady_clock::now() < end)
        {
            step->NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(0u, server->GetQueuedPingCount());
        EXPECT_FALSE(server->IsPingThreadRunning());
        const bool icmp = IsDone(first);
        EXPECT_EQ(icmp, IsDone(second));
        if (icmp)
        {
            EXPECT_GE(first->time, 0);
            EXPECT_LT(second->time, 1000);
        }

        // The quit hook waits for the running ping.
        PingTime* last = new PingTime;
        last->ip = "127.0.0.1";
        server->QueuePing(last);
        step->NetworkUpdate();
        EXPECT_EQ(0u, server->GetQueuedPingCount());
        {
            QuittingInput quitting;
            step->ResetConnectionState();
        }
        EXPECT_FALSE(server->IsPingThreadRunning());
        EXPECT_EQ(icmp, IsDone(last));
        for (PingTime* p : {first, second, last})
            p->Release();
        if (!icmp)
            GTEST_SKIP() << "this process may open no ICMP socket: the pings ran but could not measure";
    }

    TEST_F(PingQueueTest, PingsStillQueuedWhenTheManagerGoesAreReleased)
    {
        PingTime* ping = new PingTime;
        ping->ip = "127.0.0.1";
        server->QueuePing(ping);
        {
            AutoLock lock(ping->mutex);
            EXPECT_EQ(2, ping->referenceCount);
        }
        SetManagerInTable(ManagerContext::kNetworkManager, nullptr);
        Object::DestroyObject(server);
        server = static_cast<NetworkManager*>(Object::CreateObjectOfClass(ClassID_NetworkManager, 0, kMemManager, kCreateObjectDefault));
        server->Reset();
        server->AwakeAfterLoad(kDefaultAwakeFromLoad);
        server->SetClockForTests([] { return s_Clock; });
        {
            AutoLock lock(ping->mutex);
            EXPECT_EQ(1, ping->referenceCount);
            EXPECT_FALSE(ping->isDone);
        }
        ping->Release();
    }
}

namespace
{
    class ConnectionTesterTest : public NetworkPairTest
    {
    protected:
        // Frames of the server manager and the stand-in until done or about 3 s.
        bool RunUntil(ConnectionTesterStandIn& tester, const std::function<bool()>& done)
        {
            for (int frame = 0; frame < 600; ++frame)
            {
                if (done())
                    return true;
                tester.Pump();
                Use(server);
                s_Clock += 1.0 / 60.0;
                server->NetworkUpdate();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return done();
        }
    };

    TEST_F(ConnectionTesterTest, TheNatTypeTheTesterAnswersBecomesTheResult)
    {
        // The NAT type byte of 108 and the result it gives; 9 is no type.
        const struct { int type; int result; } cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {9, -2}};
        for (const auto& c : cases)
        {
            ConnectionTesterStandIn tester;
            ASSERT_TRUE(tester.Start());
            tester.natType = c.type;
            server->SetConnectionTesterAddress(tester.GetAddress());
            ReportCapture capture;
            EXPECT_EQ(-1, server->StartConnectionTest(1)) << c.type;
            ASSERT_TRUE(RunUntil(tester, [&] { return server->GetTesterStatus() != -1; })) << c.type;
            EXPECT_EQ(c.result, server->GetTesterStatus()) << c.type;
            EXPECT_EQ(0, server->GetConnectionTester()->GetTestKind());
            EXPECT_FALSE(server->GetConnectionTester()->GetPeer().IsActive()) << "the tester's peer is shut down";
            EXPECT_EQ(c.type == 9, capture.Count("Connection Tester returned invalid NAT type.") > 0) << c.type;
        }
    }

    TEST_F(ConnectionTesterTest, OnlyTheTesterIsHeardAndACutAnswerIsNoNatType)
    {
        ConnectionTesterStandIn silent;
        ASSERT_TRUE(silent.Start());
        silent.natType = 200;
        const SystemAddress stranger(127, 0, 0, 1, 9);
        const struct
        {
            const char* what;
            std::vector<uint8_t> bytes;
            SystemAddress sender;
            const char* report;
            int result;
        } cases[] = {
            {"108 from a stranger", {108, 3}, stranger, "Message 108 from 127.0.0.1:9 ignored: it is not the connection tester", -1},
            {"254 from a stranger", {254}, stranger, "Message 254 from 127.0.0.1:9 ignored: it is not the connection tester", -1},
            {"108 without its type", {108}, silent.GetAddress(), "Connection Tester returned invalid NAT type.", -2},
        };
        for (const auto& c : cases)
        {
            server->SetConnectionTesterAddress(silent.GetAddress());
            server->StartConnectionTest(1);
            ConnectionTester* tester = server->GetConnectionTester();
            ASSERT_NE(nullptr, tester);
            ReportCapture capture;
            tester->HandlePacket(*MakePacket(c.bytes, c.sender));
            ASSERT_EQ(1u, capture.Count()) << c.what;
            EXPECT_EQ(c.report, capture.Reports()[0].message) << c.what;
            EXPECT_EQ(c.result, tester->GetResult()) << c.what;
            EXPECT_EQ(c.result == -1 ? 1 : 0, tester->GetTestKind()) << c.what;
            // A test still running is ended by the quit hook.
            QuittingInput quitting;
            server->ResetConnectionState();
        }
    }

    TEST_F(ConnectionTesterTest, AReachableServerIsConnectedToAndAServerTheTesterCannotJoinGets254)
    {
        ConnectionTesterStandIn tester;
        ASSERT_TRUE(tester.Start());
        server->SetConnectionTesterAddress(tester.GetAddress());
        Use(server);
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        EXPECT_EQ(-1, server->StartConnectionTest(2));
        ASSERT_TRUE(RunUntil(tester, [&] { return server->GetTesterStatus() != -1; }));
        EXPECT_EQ(2, server->GetTesterStatus());
        EXPECT_EQ(2, server->GetConnectionTester()->GetResult());
        // The tester closing its connection again is not a player leaving.
        {
            ReportCapture capture;
            ASSERT_TRUE(RunUntil(tester, [&] { return tester.connectBacks == 1; }));
            int frames = 0;
            RunUntil(tester, [&] { return ++frames > 30; });
            EXPECT_EQ(0, capture.Count("A client which was not in the connected player list disconnected. ???"));
        }
        EXPECT_EQ(1, tester.connectBacks);
        EXPECT_TRUE(server->GetPlayers().empty()) << "the tester is no player";

        // A server behind a password the tester does not know: it cannot join and answers 254.
        server->SetIncomingPassword("secret");
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        EXPECT_EQ(-1, server->StartConnectionTest(2));
        ASSERT_TRUE(RunUntil(tester, [&] { return server->GetTesterStatus() != -1; }));
        EXPECT_EQ(3, server->GetTesterStatus());
        EXPECT_EQ(1, tester.answered254);
    }

    TEST_F(ConnectionTesterTest, RefusalsAndTimeOutsEndTheTestWithMinusTwo)
    {
        // A tester that takes no connections.
        {
            ConnectionTesterStandIn tester;
            ASSERT_TRUE(tester.Start(true));
            server->SetConnectionTesterAddress(tester.GetAddress());
            ReportCapture capture;
            server->StartConnectionTest(1);
            ASSERT_TRUE(RunUntil(tester, [&] { return server->GetTesterStatus() != -1; }));
            EXPECT_EQ(-2, server->GetTesterStatus());
            EXPECT_TRUE(capture.Count("The connection tester is not accepting new connections, test finished.") > 0);
        }
        // A tester that says something else first: the test goes on to its answer.
        {
            ConnectionTesterStandIn tester;
            ASSERT_TRUE(tester.Start());
            tester.natType = 4;
            tester.greeting.push_back({99});
            server->SetConnectionTesterAddress(tester.GetAddress());
            server->SetDebugLevel(1);
            ReportCapture capture;
            server->StartConnectionTest(1);
            ASSERT_TRUE(RunUntil(tester, [&] { return server->GetTesterStatus() != -1; }));
            EXPECT_EQ(6, server->GetTesterStatus());
            EXPECT_TRUE(capture.Count("Starting NAT connection test.") > 0);
            EXPECT_TRUE(capture.Count("Received invalid message type 99 from connection tester at " + tester.GetAddress().ToString()) > 0);
            server->SetDebugLevel(0);
        }
        // A tester that never answers: after 60 s of the clock the test ends.
        {
            ConnectionTesterStandIn silent;
            ASSERT_TRUE(silent.Start());
            server->SetConnectionTesterAddress(silent.GetAddress());
            server->StartConnectionTest(1);
            ReportCapture capture;
            s_Clock += 59.0;
            server->NetworkUpdate();
            s_Clock += 2.0;
            server->NetworkUpdate();
            EXPECT_EQ(-2, server->GetTesterStatus());
            EXPECT_TRUE(capture.Count("Timeout during connection test") > 0);
        }
        // No address set: nothing is contacted.
        server->SetConnectionTesterAddress(SystemAddress(255, 255, 255, 255, 10737));
        ReportCapture capture;
        EXPECT_EQ(-2, server->StartConnectionTest(1));
        EXPECT_EQ(1, capture.Count(
            "Cannot resolve connection tester address, make sure you are connected to the internet or set the address to something accessible to you."));

        // The quit hook deletes the tester.
        QuittingInput quitting;
        server->ResetConnectionState();
        EXPECT_EQ(nullptr, server->GetConnectionTester());
        EXPECT_EQ(-1, server->GetTesterStatus());
    }
}

namespace
{
    class NatPunchthroughTest : public NetworkPairTest
    {
    protected:
        void SetUp() override
        {
            NetworkPairTest::SetUp();
            NetworkKit::GetKitSettings().punchAttempts = 5;
            NetworkKit::GetKitSettings().punchIntervalMs = 40;
            ASSERT_TRUE(facilitator.Start());
            for (NetworkManager* m : {server, client})
                m->SetFacilitatorAddress(facilitator.GetAddress());
            AddProbe(server, Make(server, "server probe"));
            AddProbe(client, Make(client, "client probe"));
        }
        bool Run(const std::function<bool()>& done)
        {
            return PumpUntil([&] {
                facilitator.Pump();
                return done();
            });
        }
        bool StartNatServer()
        {
            Use(server);
            server->SetDebugLevel(1);
            ReportCapture capture;
            if (server->InitializeServer(4, 0, true) != 0)
                return false;
            return Run([&] { return facilitator.ConnectedCount() == 1; }) &&
                   Run([&] { return capture.Count("Connected to facilitator at " + facilitator.GetAddress().ToString() + "\n") == 1; });
        }
        NatFacilitatorStandIn facilitator;
    };

    TEST_F(NatPunchthroughTest, AClientPunchesThroughToAServerAndJoinsIt)
    {
        ASSERT_TRUE(StartNatServer());
        EXPECT_TRUE(server->GetUseNat());
        Use(client);
        client->SetDebugLevel(1);
        server->SetDebugLevel(1);
        ReportCapture capture;
        ASSERT_EQ(0, client->ConnectThroughFacilitator(server->GetPeer().GetGuid(), ""));
        ASSERT_TRUE(Run([&] { return client->IsClient() && server->GetPlayers().size() == 1; }));
        EXPECT_TRUE(HasLog("client OnConnectedToServer"));
        EXPECT_TRUE(HasLog("server OnPlayerConnected 1"));
        const std::string serverText = SystemAddress(127, 0, 0, 1, server->GetPeer().GetLocalPort()).ToString();
        EXPECT_EQ(1, capture.Count("Doing NAT punch through to " + NetworkKit::GUIDToString(server->GetPeer().GetGuid()) + " using " +
                                   facilitator.GetAddress().ToString() + "\n"));
        EXPECT_EQ(1, capture.Count("Successfully performed NAT punchthrough to " + serverText + "\n"));
        EXPECT_EQ(1, capture.CountContaining("Successfully accepted NAT punchthrough connection from 127.0.0.1:"));
        EXPECT_EQ(1, facilitator.requests);
    }

    TEST_F(NatPunchthroughTest, TheFacilitatorsAndThePunchesFailuresReachTheClientAsOnFailedToConnect)
    {
        ASSERT_TRUE(StartNatServer());
        // A target the facilitator does not know.
        {
            ReportCapture capture;
            Use(client);
            ASSERT_EQ(0, client->ConnectThroughFacilitator(12345, ""));
            ASSERT_TRUE(Run([&] { return HasLog("client OnFailedToConnect 69"); }));
            EXPECT_EQ(1, capture.Count("NAT target 12345 not connected to NAT facilitator " + facilitator.GetAddress().ToString() + "\n"));
        }
        // The target is lost while the facilitator arranges the punch.
        {
            facilitator.loseTarget = true;
            ReportCapture capture;
            Use(client);
            ASSERT_EQ(0, client->ConnectThroughFacilitator(server->GetPeer().GetGuid(), ""));
            ASSERT_TRUE(Run([&] { return HasLog("client OnFailedToConnect 71"); }));
            EXPECT_EQ(1, capture.Count("Connection to target " + NetworkKit::GUIDToString(server->GetPeer().GetGuid()) + " lost\n"));
            facilitator.loseTarget = false;
        }
        // The server no longer punches back: the client's punches run out.
        {
            Use(server);
            server->SetUseNat(false);
            ReportCapture capture;
            Use(client);
            ASSERT_EQ(0, client->ConnectThroughFacilitator(server->GetPeer().GetGuid(), ""));
            ASSERT_TRUE(Run([&] { return HasLog("client OnFailedToConnect 73"); }));
            EXPECT_EQ(1, capture.Count("Initiating NAT punchthrough attempt to target " +
                                       NetworkKit::GUIDToString(server->GetPeer().GetGuid()) + " failed\n"));
            EXPECT_FALSE(client->IsClient());
        }
        EXPECT_EQ(1, CountLog("client OnFailedToConnect 73"));
    }

    TEST_F(NatPunchthroughTest, WithoutAFacilitatorAddressNothingIsContactedAndAClientIgnoresItsFacilitatorGoing)
    {
        const char* unresolved =
            "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server with NAT punchthrough enabled";
        for (NetworkManager* m : {server, client})
            m->SetFacilitatorAddress(SystemAddress(255, 255, 255, 255, 50005));
        {
            ReportCapture capture;
            Use(server);
            ASSERT_EQ(0, server->InitializeServer(4, 0, true));
            Use(client);
            EXPECT_EQ(-3, client->ConnectThroughFacilitator(99, ""));
            EXPECT_EQ(2, capture.Count(unresolved));
            EXPECT_EQ(2, capture.Count("Failed to connect to NAT facilitator\n"));
        }
        Pump(5);
        EXPECT_EQ(0, server->GetPeer().GetConnectionCount());
        EXPECT_EQ(0u, facilitator.ConnectedCount());

        // A connecting client whose facilitator drops: no game ended.
        client->SetFacilitatorAddress(facilitator.GetAddress());
        Use(client);
        ReportCapture capture;
        client->HandlePacket(MakePacket({20}, facilitator.GetAddress()));
        EXPECT_EQ(0u, capture.Count());
        EXPECT_FALSE(HasLog("client OnDisconnectedFromServer 20"));
    }

    TEST_F(NatPunchthroughTest, APendingInternalConnectionJoinsOnThePongOrFailsOnceAfterFiveSeconds)
    {
        Use(server);
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        const SystemAddress serverAddress(127, 0, 0, 1, server->GetPeer().GetLocalPort());
        {
            // Nobody answers on a port nothing listens on.
            NetworkKit::Peer closed;
            ASSERT_TRUE(closed.Startup(1, 0));
            const SystemAddress silent(127, 0, 0, 1, closed.GetLocalPort());
            closed.Shutdown(0);
            Use(client);
            ASSERT_EQ(0, client->ConnectToInternalAddresses({silent}, ""));
            EXPECT_TRUE(client->IsNatConnectPending());
            // A pong from an address that was not pinged does not complete it.
            std::vector<uint8_t> pong(9, 0);
            pong[0] = 28;
            ReportCapture capture;
            client->HandlePacket(MakePacket(pong, serverAddress));
            EXPECT_EQ("Pong from " + serverAddress.ToString() + " ignored: it is not an address of the NAT target", capture.Reports().at(1).message);
            EXPECT_TRUE(client->IsNatConnectPending());
            Pump(60 * 4);
            EXPECT_EQ(0, CountLog("client OnFailedToConnect -5"));
            Pump(60 * 2);
            EXPECT_EQ(1, capture.Count("Unable to connect internally to NAT target(s), no response."));
            Pump(60 * 6);
            EXPECT_EQ(1, CountLog("client OnFailedToConnect -5"));
            EXPECT_FALSE(client->IsNatConnectPending());
        }
        // The server answers the ping: the client connects to it.
        Use(client);
        ASSERT_EQ(0, client->ConnectToInternalAddresses({serverAddress}, ""));
        ASSERT_TRUE(PumpUntil([&] { return client->IsClient(); }));
        EXPECT_TRUE(HasLog("client OnConnectedToServer"));
        EXPECT_EQ(1, CountLog("client OnFailedToConnect -5"));
    }

    TEST_F(NatPunchthroughTest, AMasterServerRedirectMovesTheServerToTheNewFacilitator)
    {
        ASSERT_TRUE(StartNatServer());
        NatFacilitatorStandIn next;
        ASSERT_TRUE(next.Start());
        MasterServerInterface* master = static_cast<MasterServerInterface*>(
            Object::CreateObjectOfClass(ClassID_MasterServerInterface, 0, kMemManager, kCreateObjectDefault));
        master->Reset();
        master->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetManagerInTable(ManagerContext::kMasterServerInterface, master);
        const SystemAddress oldMaster(127, 0, 0, 1, 9);
        master->SetMasterServerAddress(oldMaster);
        BitStream redirect;
        redirect.WriteUInt8(201);
        redirect.WriteAddress(SystemAddress(127, 0, 0, 1, 10));
        redirect.WriteAddress(next.GetAddress());
        Use(server);
        {
            ReportCapture quiet;
            server->HandlePacket(MakePacket(std::vector<uint8_t>(redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed()),
                                            oldMaster));
        }
        EXPECT_EQ(next.GetAddress(), server->GetFacilitatorAddress());
        EXPECT_EQ(facilitator.GetAddress(), server->GetOldFacilitatorAddress());
        EXPECT_TRUE(PumpUntil([&] {
            next.Pump();
            facilitator.Pump();
            return next.ConnectedCount() == 1 && facilitator.ConnectedCount() == 0;
        }));
        // The old master server's and the old facilitator's notices are ignored.
        for (const SystemAddress& old : {oldMaster, facilitator.GetAddress()})
        {
            ReportCapture capture;
            server->HandlePacket(MakePacket({19}, old));
            EXPECT_EQ(0u, capture.Count()) << old.ToString();
        }
        EXPECT_TRUE(server->IsServer());
        SetManagerInTable(ManagerContext::kMasterServerInterface, nullptr);
        Object::DestroyObject(master);
    }

    TEST(NetworkKitTest, KitIdentifiersInAPeersDataAreDropped)
    {
        NetworkKit::GetKitSettings().connectIntervalMs = 100;
        NetworkKit::Peer host, guest;
        host.SetMaximumIncomingConnections(1);
        ASSERT_TRUE(host.Startup(2, 0));
        ASSERT_TRUE(guest.Startup(2, 0));
        ASSERT_TRUE(guest.Connect("127.0.0.1", host.GetLocalPort(), ""));
        const SystemAddress hostAddress(127, 0, 0, 1, host.GetLocalPort());
        SystemAddress guestAddress;
        for (int i = 0; i < 500 && (!guest.IsConnected(hostAddress) || guestAddress.IsUnassigned()); ++i)
        {
            while (std::unique_ptr<Packet> p = host.Receive())
                if (p->data()[0] == NetworkKit::kIDNewIncomingConnection)
                    guestAddress = p->sender;
            guest.Receive();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(guest.IsConnected(hostAddress));
        // A forged punch-through success, a forged failure behind a timestamp, then real data.
        const std::vector<std::vector<uint8_t> > forged = {{74, 1}, {27, 0, 0, 0, 0, 0, 0, 0, 1, 15}, {17}, {28, 0}};
        for (const std::vector<uint8_t>& bytes : forged)
            ASSERT_TRUE(guest.Send(bytes.data(), bytes.size(), NetworkKit::kReliableOrdered, hostAddress));
        const uint8_t real[2] = {200, 7};
        ASSERT_TRUE(guest.Send(real, 2, NetworkKit::kReliableOrdered, hostAddress));
        guest.Sleep(0);
        std::vector<std::vector<uint8_t> > got;
        for (int i = 0; i < 500 && got.empty(); ++i)
        {
            while (std::unique_ptr<Packet> p = host.Receive())
                got.push_back(p->bytes);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(std::vector<uint8_t>({200, 7}), got[0]);
        NetworkKit::GetKitSettings() = NetworkKit::KitSettings();
    }

    TEST(NetworkKitTest, ThePunchthroughClientHearsOnlyItsFacilitatorAndDropsItsCutMessages)
    {
        NetworkKit::GetKitSettings().connectIntervalMs = 100;
        NetworkKit::NatPunchthroughClient plugin;
        NetworkKit::Peer host, guest;
        host.SetMaximumIncomingConnections(1);
        host.AttachPlugin(&plugin);
        ASSERT_TRUE(host.Startup(2, 0));
        ASSERT_TRUE(guest.Startup(2, 0));
        ASSERT_TRUE(guest.Connect("127.0.0.1", host.GetLocalPort(), ""));
        const SystemAddress hostAddress(127, 0, 0, 1, host.GetLocalPort());
        SystemAddress guestAddress;
        for (int i = 0; i < 500 && (!guest.IsConnected(hostAddress) || guestAddress.IsUnassigned()); ++i)
        {
            while (std::unique_ptr<Packet> p = host.Receive())
                if (p->data()[0] == NetworkKit::kIDNewIncomingConnection)
                    guestAddress = p->sender;
            guest.Receive();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(guest.IsConnected(hostAddress));

        BitStream connectAt;
        connectAt.WriteUInt8(NetworkKit::kIDFacilitatorConnectAt);
        connectAt.WriteAddress(SystemAddress(127, 0, 0, 1, 9));
        connectAt.WriteUInt64(77);
        connectAt.WriteBit(true);
        BitStream cut;
        cut.WriteUInt8(NetworkKit::kIDFacilitatorConnectAt);
        cut.WriteUInt8(0x80);
        // Sends the message and a marker after it; what the host hands out before the marker.
        auto deliver = [&](const BitStream& bits) {
            const uint8_t marker = 200;
            EXPECT_TRUE(guest.Send(bits, NetworkKit::kReliableOrdered, hostAddress));
            EXPECT_TRUE(guest.Send(&marker, 1, NetworkKit::kReliableOrdered, hostAddress));
            guest.Sleep(0);
            std::vector<uint8_t> got;
            for (int i = 0; i < 1500; ++i)
            {
                std::unique_ptr<Packet> p = host.Receive();
                if (p != nullptr && p->bytes == std::vector<uint8_t>({marker}))
                    return got;
                if (p != nullptr)
                    got = p->bytes;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                guest.Receive();
            }
            ADD_FAILURE() << "the marker did not arrive";
            return got;
        };
        // From a peer that is not the facilitator: handed out as it came, no punching starts.
        plugin.SetFacilitator(SystemAddress(127, 0, 0, 1, 9));
        const std::vector<uint8_t> passed = deliver(connectAt);
        ASSERT_FALSE(passed.empty());
        EXPECT_EQ(NetworkKit::kIDFacilitatorConnectAt, passed[0]);
        EXPECT_EQ(0u, plugin.GetAttemptCount());
        // From the facilitator: a cut message is dropped, a whole one starts the punches.
        plugin.SetFacilitator(guestAddress);
        EXPECT_TRUE(deliver(cut).empty());
        EXPECT_EQ(0u, plugin.GetAttemptCount());
        EXPECT_TRUE(deliver(connectAt).empty());
        EXPECT_EQ(1u, plugin.GetAttemptCount());
        host.AttachPlugin(nullptr);
        NetworkKit::GetKitSettings() = NetworkKit::KitSettings();
    }

    TEST(ResolveAddressTest, AnAddressWithOnlyItsPortSetIsNeverContacted)
    {
        // The unassigned host (all ones) with a service's default port, and an empty host name.
        SystemAddress master(255, 255, 255, 255, 23466);
        ReportCapture capture;
        EXPECT_EQ(0u, ResolveAddress(master, "", "no master server"));
        EXPECT_EQ(1, capture.Count("no master server"));
        EXPECT_EQ(23466, master.port);
        SystemAddress set(127, 0, 0, 1, 23466);
        EXPECT_EQ(SystemAddress(127, 0, 0, 1, 0).GetBinaryAddress(), ResolveAddress(set, "", "unused"));
    }
}
