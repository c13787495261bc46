// A server and a client that reach each other only through the relay proxy stand-in: the
// server's relay port, the client's initialisation naming its server, state and calls passed
// on both ways, and what the proxy's refusals and going do to each side.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/Network/NetworkTestSupport.h"
#include "Tests/Support/ProxyStandIn.h"

using NetworkKit::SystemAddress;

namespace
{
    // Sets the kind together with the one field that kind selects.
    RPCValue Int(int v) { RPCValue r; r.kind = kRPCInt; r.integer = v; return r; }
    RPCValue Bool(bool v) { RPCValue r; r.kind = kRPCBool; r.boolean = v; return r; }

    class ProxyTest : public NetworkPairTest
    {
    protected:
        void SetUp() override
        {
            NetworkPairTest::SetUp();
            for (NetworkManager* m : {server, client})
            {
                m->SetDebugLevel(2);
                for (const char* name : {"Count", "Flag"})
                    m->RegisterRPCName(name);
            }
            // These probes are what make the engine messages visible in the log. A test that adds
            // another probe to a side gets such messages logged once per probe, so it should ask
            // HasLog rather than expect a count of 1.
            AddProbe(server, Make(server, "server probe"));
            AddProbe(client, Make(client, "client probe"));
        }
        bool Run(const std::function<bool()>& done)
        {
            // The proxy is pumped inside the condition, so it gets a turn before each check,
            // including the final one after the last frame.
            return PumpUntil([&] {
                proxy.Pump();
                return done();
            });
        }
        void RunFor(int frames)
        {
            // Has no condition and no sleep between frames; it serves to let time pass before
            // checking that something did not happen.
            for (int i = 0; i < frames; ++i)
            {
                proxy.Pump();
                Pump(1);
            }
        }
        // The server registered with the proxy and told its scripts the outcome.
        bool StartProxiedServer(int expected, const std::string& proxyPassword = std::string())
        {
            Use(server);
            // The proxy must be set before InitializeServer, and it must already be started so
            // that its address is known.
            server->SetProxy(true, proxy.GetAddress(), proxyPassword);
            if (server->InitializeServer(4, 0, false) != 0)
                return false;
            // Success means that the expected outcome was reported, even a failed one: with -1 the
            // call returns true when the proxy had no port to give. Earlier lines count too, so a
            // second start in one test should clear the log first.
            return Run([&] { return HasLog("server OnServerInitialized " + std::to_string(expected)); });
        }
        bool JoinThroughProxy(const std::string& proxyPassword, const std::string& password)
        {
            Use(client);
            client->SetProxy(true, proxy.GetAddress(), proxyPassword);
            // The client still names the server's own port here; the proxy learns from the
            // client's initialisation which server is wanted.
            if (client->Connect("127.0.0.1", server->GetPeer().GetLocalPort(), password) != 0)
                return false;
            return Run([&] { return client->IsClient() && server->GetPlayers().size() == 1; });
        }
        // Both addresses are built from the peers' current local ports, so they mean something
        // only while those peers are running.
        SystemAddress ServerAddress() { return SystemAddress(127, 0, 0, 1, server->GetPeer().GetLocalPort()); }
        SystemAddress ClientAddress() { return SystemAddress(127, 0, 0, 1, client->GetPeer().GetLocalPort()); }

        ProxyStandIn proxy;
    };

    TEST_F(ProxyTest, AProxiedClientJoinsItsServerAndStateAndCallsPassBothWays)
    {
        ASSERT_TRUE(proxy.Start());
        GameObject& cube = Make(server, "server cube");
        // The number 1 is used again for the client's copy, which is what ties the two views
        // together.
        NetworkView& cubeView = AddView(server, cube, 1);
        AddProbe(server, cube);
        GameObject& copy = Make(client, "client cube");
        NetworkView& copyView = AddView(client, copy, 1);
        AddProbe(client, copy);

        ReportCapture capture;
        ASSERT_TRUE(StartProxiedServer(-2));
        EXPECT_FALSE(HasLog("server OnServerInitialized 0")) << "a proxied server is initialised by the proxy's answer";
        EXPECT_EQ(40000, server->GetRelayPort());
        EXPECT_EQ(1, proxy.serverInits);
        EXPECT_EQ(1, capture.Count("Sending init req. to proxy server at " + proxy.GetAddress().ToString()));
        EXPECT_EQ(1, capture.Count("Proxy version 3"));
        EXPECT_EQ(1, capture.Count("Successfully initialized relay service from proxy server. Using port 40000."));

        ASSERT_TRUE(JoinThroughProxy("", "door"));
        EXPECT_TRUE(HasLog("client OnConnectedToServer"));
        EXPECT_TRUE(HasLog("server OnPlayerConnected 1"));
        EXPECT_EQ(1, client->GetPlayerID());
        EXPECT_EQ(proxy.GetAddress(), client->GetServerAddress()) << "after 129 the server is the proxy";
        const NetworkPlayerRecord& player = server->GetPlayers()[0];
        EXPECT_TRUE(player.relayedThroughProxy);
        // The two ends see the relay differently: the client holds the proxy's address as its
        // server, while the server records the client's own address and marks the player as
        // relayed.
        EXPECT_EQ(ClientAddress(), player.address);
        EXPECT_EQ(1, capture.Count("Registering new proxied client " + ClientAddress().ToString()));
        EXPECT_EQ(1, capture.Count("Sending init req. to " + ServerAddress().ToString() + ", relayed through proxy"));
        // 132 as the proxy read it: the wanted server, the password with its length and no
        // terminating zero, no NAT, and nothing left over.
        const ProxyStandIn::ClientInit& init = proxy.lastClientInit;
        ASSERT_TRUE(init.read);
        EXPECT_EQ(1, init.version);
        EXPECT_EQ(ServerAddress(), init.server);
        EXPECT_TRUE(init.hasPassword);
        EXPECT_EQ("door", init.password);
        EXPECT_FALSE(init.useNat);
        EXPECT_EQ(1, init.trailer);
        // The sum is 186 bits. The password takes 32 bits of length and 4 * 8 bits for "door",
        // which are the 64 bits missing from the 122 expected for an empty password in a later
        // test.
        EXPECT_EQ(size_t(8 + 32 + 48 + 1 + 32 + 4 * 8 + 1 + 32), init.bits);
        EXPECT_EQ(1, proxy.toClient[129]);

        // The server's cube reaches the client's copy through 134.
        Transform& moving = *cube.QueryComponent<Transform>();
        moving.SetLocalPosition(Vector3f(1.5f, -2, 4));
        Transform& mirrored = *copy.QueryComponent<Transform>();
        // The number of frames until the state arrives is not fixed, so x is polled; z is then
        // read from the same position.
        ASSERT_TRUE(Run([&] { return std::fabs(mirrored.GetLocalPosition().x - 1.5f) < 1e-5f; }));
        EXPECT_TRUE(copyView.HasReceivedInitialState());
        EXPECT_NEAR(4.0f, mirrored.GetLocalPosition().z, 1e-5f);
        // State may be sent more than once while the test waits, so this is a lower bound, whereas
        // the remote calls below are counted exactly.
        EXPECT_GE(proxy.toClient[128], 1);

        // A client call goes out as a proxied call (133) and runs on the server as player 1's.
        Use(client);
        // Flag is declared with a NetworkMessageInfo as well, but the caller passes just the bool;
        // the sender and view in the expected line are supplied on the receiving side.
        copyView.RPC("Flag", kRPCToServer, {Bool(true)});
        ASSERT_TRUE(Run([&] { return HasLog("server cube Flag true sender 1 view SceneID: 1 Level Prefix: 0"); }));
        EXPECT_EQ(1, proxy.toServer[NetworkKit::kIDRemoteProcedureCall]);
        // The server's call to the others goes to the proxied client through 134.
        Use(server);
        cubeView.RPC("Count", kRPCToOthers, {Int(8)});
        ASSERT_TRUE(Run([&] { return HasLog("client cube Count 8"); }));
        EXPECT_EQ(1, proxy.toClient[NetworkKit::kIDRemoteProcedureCall]);

        // State of a view the client owns starts with 133, so the server gets it relayed with
        // the timestamp prefix at byte 7 and dispatches it on byte 16.
        GameObject& ship = Make(client, "client ship");
        NetworkView& shipView = AddViewWithID(client, ship, NetworkViewID(), kStateSyncReliableDeltaCompressed);
        // The client's view takes number 60 through SetViewID and must then have an owner, while
        // the server's view is given the same number directly so that the two correspond.
        shipView.SetViewID(NetworkViewID::Allocated(60));
        ASSERT_TRUE(shipView.HasOwner());
        GameObject& serverShip = Make(server, "server ship");
        AddViewWithID(server, serverShip, NetworkViewID::Allocated(60), kStateSyncReliableDeltaCompressed);
        ship.QueryComponent<Transform>()->SetLocalPosition(Vector3f(-3, 0.25f, 7));
        Transform& shipCopy = *serverShip.QueryComponent<Transform>();
        ASSERT_TRUE(Run([&] { return std::fabs(shipCopy.GetLocalPosition().x + 3.0f) < 1e-5f; }));
        EXPECT_NEAR(7.0f, shipCopy.GetLocalPosition().z, 1e-5f);
        EXPECT_GE(proxy.toServer[128], 1);
        EXPECT_GE(capture.Count("State update from client " + ClientAddress().ToString() + ", through proxy"), 1);

        // The client leaves: the proxy relays its 19 and the server removes the player.
        const std::string clientText = ClientAddress().ToString();
        Use(client);
        client->Disconnect(100, false);
        ASSERT_TRUE(Run([&] { return server->GetPlayers().empty(); }));
        EXPECT_EQ(1, capture.Count("A proxied client has disconnected from this server. Player ID 1, IP " + clientText));
        EXPECT_TRUE(HasLog("server OnPlayerDisconnected 1"));
        EXPECT_EQ(0u, proxy.BoundClientCount());
    }

    TEST_F(ProxyTest, ARelayPortOfZeroLeavesThePortAndInitialisesWithMinusOne)
    {
        ASSERT_TRUE(proxy.Start());
        ASSERT_TRUE(StartProxiedServer(-2));
        ASSERT_EQ(40000, server->GetRelayPort());

        proxy.relayPort = 0;
        // The first start logged -2, which the last check of this test would otherwise find.
        NetworkLog().clear();
        ReportCapture capture;
        ASSERT_TRUE(StartProxiedServer(-1));
        EXPECT_EQ(1, capture.Count("Failed to initialize relay service from proxy server. No available ports reported."));
        // The failed answer does not overwrite the earlier port with 0.
        EXPECT_EQ(40000, server->GetRelayPort());
        EXPECT_EQ(1, CountLog("server OnServerInitialized -1"));
        EXPECT_FALSE(HasLog("server OnServerInitialized -2"));
    }

    TEST_F(ProxyTest, TheProxysPasswordRefusalsAndItsGoingReachTheClient)
    {
        ASSERT_TRUE(proxy.Start("gate"));
        // The server uses the right password, so the refusal below can come only from the
        // client's.
        ASSERT_TRUE(StartProxiedServer(-2, "gate"));
        {
            // A wrong proxy password: 23 with the proxy's own text.
            ReportCapture capture;
            Use(client);
            client->SetProxy(true, proxy.GetAddress(), "fence");
            // Connect itself returns 0 here, as the refusal arrives later as a message.
            // JoinThroughProxy would wait for a join that cannot happen.
            ASSERT_EQ(0, client->Connect("127.0.0.1", server->GetPeer().GetLocalPort(), ""));
            ASSERT_TRUE(Run([&] { return HasLog("client OnFailedToConnect 23"); }));
            EXPECT_EQ(1, capture.Count("The proxy server is using a password and has refused our connection because we did not set it correctly."));
            EXPECT_FALSE(client->IsClient());
            EXPECT_TRUE(server->GetPlayers().empty());
            // The password that was tried must not show up in the text of any report.
            for (const CapturedReport& r : capture.Reports())
                EXPECT_EQ(std::string::npos, r.message.find("fence")) << r.message;
        }
        // The right one joins; when the proxy goes, the client's game ends with 19.
        ASSERT_TRUE(JoinThroughProxy("gate", ""));
        EXPECT_FALSE(proxy.lastClientInit.hasPassword) << "an empty password is a single 0 bit";
        // 122 bits: the password and the NAT choice take one bit each, and no length or text is
        // sent.
        EXPECT_EQ(size_t(8 + 32 + 48 + 1 + 1 + 32), proxy.lastClientInit.bits);
        // Opened after the join, so the count below covers just the loss of the proxy.
        ReportCapture capture;
        const std::string proxyText = proxy.GetAddress().ToString();
        proxy.Stop();
        ASSERT_TRUE(Run([&] { return HasLog("client OnDisconnectedFromServer 19"); }));
        EXPECT_EQ(2, capture.Count("Lost connection to proxy server at " + proxyText)) << "the server and the client";
        EXPECT_FALSE(HasLog("server OnDisconnectedFromServer 19")) << "a server loses only its relay";
    }

    TEST_F(ProxyTest, AServerWithoutProxySupportAcceptedByTheProxySaysSoAndSendsNoInit)
    {
        ASSERT_TRUE(proxy.Start());
        Use(server);
        server->SetProxy(false, proxy.GetAddress(), "");
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        ReportCapture capture;
        // Connects through the peer directly, bypassing the manager, so that the proxy accepts a
        // server whose proxy support is off.
        ASSERT_TRUE(server->GetPeer().Connect("127.0.0.1", proxy.GetPort(), ""));
        ASSERT_TRUE(Run([&] { return capture.Count("Connected to proxy server but proxy support not enabled.") == 1; }));
        // An initialisation sent late would still be counted within these frames, which gives the
        // zero checks below their weight.
        RunFor(10);
        EXPECT_EQ(0, proxy.serverInits);
        EXPECT_EQ(0, server->GetRelayPort());
    }
}
