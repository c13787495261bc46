// What the server passes on between clients (calls to one player, destructions), when state
// goes out, and a client that owns a view ignoring the server's state for it.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/Network/NetworkTestSupport.h"

using NetworkKit::BitStream;
using NetworkKit::SystemAddress;

namespace
{
    RPCValue Int(int v) { RPCValue r; r.kind = kRPCInt; r.integer = v; return r; }
    RPCValue Bool(bool v) { RPCValue r; r.kind = kRPCBool; r.boolean = v; return r; }

    // A server and two clients, each with a box of scene view 2 and a probe.
    class TwoClientTest : public NetworkPairTest
    {
    protected:
        // Views are pushed in the order server, client, other, so views[1] is the first client's
        // view in the test below. Boxes, views and probes exist on the three sides before anything
        // connects.
        void SetUp() override
        {
            NetworkPairTest::SetUp();
            AddOtherClient();
            for (NetworkManager* m : {server, client, other})
                for (const char* name : {"Count", "Flag"})
                    m->RegisterRPCName(name);
            for (NetworkManager* m : {server, client, other})
            {
                const std::string side = m == server ? "server" : m == client ? "client" : "other";
                GameObject& box = Make(m, (side + " box").c_str());
                views.push_back(&AddView(m, box, 2, kStateSyncOff));
                AddProbe(m, box);
            }
            ASSERT_TRUE(Connect());
            // The first client connects before the other one, which fixes the player numbers the
            // tests write out: 1 for the first client, 2 for the other, 0 for the server.
            ASSERT_TRUE(ConnectOther());
            ASSERT_EQ(2, other->GetPlayerID());
        }
        std::vector<NetworkView*> views;
    };

    TEST_F(TwoClientTest, ACallToOnePlayerIsRelayedByTheServerToThatPlayerOnly)
    {
        Use(client);
        views[1]->RPCToPlayer("Flag", 2, {Bool(true)});
        // The server passes the call on as its own: the receiver sees the server, player 0.
        ASSERT_TRUE(PumpUntil([&] { return HasLog("other box Flag true sender 0 view SceneID: 2 Level Prefix: 0"); }));
        // Ten more frames give a second copy of the call, or a stray one on another side, time to
        // arrive; without them the counts below could pass just because nothing had come in yet.
        Pump(10);
        EXPECT_EQ(1, CountLog("other box Flag true sender 0 view SceneID: 2 Level Prefix: 0"));
        EXPECT_EQ(0, CountLog("server box Flag true sender 1 view SceneID: 2 Level Prefix: 0")) << "nothing runs on the server";
        EXPECT_EQ(0, CountLog("client box Flag true sender -1 view SceneID: 2 Level Prefix: 0"));
        // To the server itself it is not relayed, it runs there.
        Use(client);
        views[1]->RPCToPlayer("Count", 0, {Int(4)});
        ASSERT_TRUE(PumpUntil([&] { return HasLog("server box Count 4"); }));
        Pump(10);
        EXPECT_FALSE(HasLog("other box Count 4"));
    }

    TEST_F(TwoClientTest, ADestructionFromTheOwnerIsCarriedOutOnTheServerAndPassedToTheOtherClients)
    {
        // View 60 is in the first client's batch: it owns the object on every side.
        std::vector<int> ids;
        for (NetworkManager* m : {server, client, other})
        {
            GameObject& ship = Make(m, "ship");
            AddViewWithID(m, ship, NetworkViewID::Allocated(60), kStateSyncOff);
            // Instance IDs are kept instead of pointers, since two of the ships are destroyed and
            // a pointer to them would dangle. ids[0] is the server's ship, ids[1] the first
            // client's, ids[2] the other client's.
            ids.push_back(ship.GetInstanceID());
        }
        // The view ID is the sole argument. Writing the call by hand instead of destroying the
        // ship through the client leaves the client's own copy alive, so its survival shows that
        // the server did not send the call back.
        BitStream args;
        NetworkViewID::Allocated(60).Write(args);
        Use(client);
        ASSERT_TRUE(client->GetPeer().RPC("__RPCNetworkDestroy", args, NetworkKit::kReliableOrdered, client->GetServerAddress(), false, 0));
        ASSERT_TRUE(PumpUntil([&] { return Object::FindLoadedObject(ids[0]) == nullptr && Object::FindLoadedObject(ids[2]) == nullptr; }));
        EXPECT_NE(nullptr, Object::FindLoadedObject(ids[1])) << "not sent back to the sender";

        // The other client does not own 60 any more than 61: the server refuses it and passes nothing on.
        GameObject& boat = Make(other, "boat");
        AddViewWithID(other, boat, NetworkViewID::Allocated(61), kStateSyncOff);
        GameObject& serverBoat = Make(server, "boat");
        AddViewWithID(server, serverBoat, NetworkViewID::Allocated(61), kStateSyncOff);
        BitStream foreign;
        NetworkViewID::Allocated(61).Write(foreign);
        ReportCapture capture;
        Use(other);
        ASSERT_TRUE(other->GetPeer().RPC("__RPCNetworkDestroy", foreign, NetworkKit::kReliableOrdered, other->GetServerAddress(), false, 0));
        // The report also marks the moment the server has handled the call. Checking the boats
        // sooner would find them alive merely because the message was still on its way.
        ASSERT_TRUE(PumpUntil([&] { return capture.Count("Network.Destroy of view 'AllocatedID: 61' from player 2, who does not own it, ignored") == 1; }));
        EXPECT_NE(nullptr, Object::FindLoadedObject(serverBoat.GetInstanceID()));
        EXPECT_NE(nullptr, Object::FindLoadedObject(boat.GetInstanceID()));
    }

    using SendTimingTest = NetworkPairTest;

    TEST_F(SendTimingTest, AtSendRate15AndSixtyFramesASecondStateGoesOutOnEveryFourthFrameAtMost)
    {
        GameObject& cube = Make(server, "server cube");
        AddView(server, cube, 1);
        GameObject& copy = Make(client, "client cube");
        AddView(client, copy, 1);
        ASSERT_TRUE(Connect());
        std::vector<int> passes;
        double last = server->GetLastSendTime();
        for (int frame = 0; frame < 120; ++frame)
        {
            Pump(1);
            // A pass is recognised by the changed send time, not by traffic, so it counts even
            // though the cube stands still.
            if (server->GetLastSendTime() != last)
            {
                passes.push_back(frame);
                last = server->GetLastSendTime();
            }
        }
        // One pass in 1/15 s is one in four frames at 60 a second, so 120 frames hold at most 120
        // / 4 = 30. Rounding can leave four frames just short of the interval and push a pass to
        // the fifth, which gives at least 120 / 5 = 24.
        ASSERT_GE(passes.size(), 24u);
        EXPECT_LE(passes.size(), 30u);
        for (size_t i = 1; i < passes.size(); ++i)
        {
            EXPECT_GE(passes[i] - passes[i - 1], 4) << "pass " << i;
            EXPECT_LE(passes[i] - passes[i - 1], 5) << "pass " << i;
        }
    }

    using OwnedViewTest = NetworkPairTest;

    TEST_F(OwnedViewTest, AClientIgnoresTheServersStateForAViewItOwns)
    {
        ASSERT_TRUE(Connect());
        GameObject& mine = Make(client, "client ship");
        Use(client);
        NetworkView& view = AddViewWithID(client, mine, NetworkViewID(), kStateSyncUnreliable);
        view.SetViewID(NetworkViewID::Allocated(60));
        ASSERT_TRUE(view.HasOwner());
        Transform& transform = *mine.QueryComponent<Transform>();
        transform.SetLocalPosition(Vector3f(1, 2, 3));

        // The packet is built by hand. Its floats begin with 9, 9, 9 while the ship stands at (1,
        // 2, 3), so a packet that was applied would show in the position.
        BitStream state;
        state.WriteUInt8(27);
        state.WriteUInt64(5000);
        state.WriteUInt8(127);
        NetworkViewID::Allocated(60).Write(state);
        for (float f : {9.0f, 9.0f, 9.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
            state.WriteFloat(f);
        std::unique_ptr<NetworkKit::Packet> packet(new NetworkKit::Packet);
        packet->sender = client->GetServerAddress();
        packet->bytes.assign(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed());
        ReportCapture capture;
        // The packet goes straight to the manager, past the peer, and its ownership moves with it,
        // so no frames need pumping before the checks.
        client->HandlePacket(std::move(packet));
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ("State update for an object this players owns has been received. Packet was ignored.", capture.Reports()[0].message);
        EXPECT_EQ(Vector3f(1, 2, 3), transform.GetLocalPosition());
        EXPECT_FALSE(view.HasReceivedInitialState());
    }
}
