// Packets a hostile peer could send, handed to the managers' dispatch as the receive loop
// hands them over: each is reported and dropped, and nothing changes.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Runtime/Network/NetworkTestSupport.h"

using NetworkKit::BitStream;
using NetworkKit::Packet;
using NetworkKit::SystemAddress;

namespace
{
    std::unique_ptr<Packet> MakePacket(const BitStream& bits, const SystemAddress& sender)
    {
        std::unique_ptr<Packet> packet(new Packet);
        packet->sender = sender;
        packet->bytes.assign(bits.GetData(), bits.GetData() + bits.GetNumberOfBytesUsed());
        return packet;
    }

    BitStream Call(const std::string& name, const BitStream& arguments)
    {
        BitStream packet;
        NetworkKit::Peer::WriteRPCPacket(packet, name, arguments, true, 5000);
        return packet;
    }

    // A script call's header: the view, the mode and, for one player, the relay bit.
    BitStream CallHeader(const NetworkViewID& view, UInt32 mode)
    {
        BitStream args;
        view.Write(args);
        args.WriteBitsLowByteFirst(mode, 3);
        return args;
    }

    BitStream InstantiateArguments(const VireoGUID& guid, SInt32 count, const std::vector<NetworkViewID>& ids)
    {
        BitStream args;
        args.WriteInt32(0);
        for (UInt32 word : guid.data)
            args.WriteUInt32(word);
        args.WriteUInt8(255);
        for (float f : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            args.WriteFloat(f);
        args.WriteInt32(count);
        for (const NetworkViewID& id : ids)
            id.Write(args);
        return args;
    }

    class HostilePeerTest : public NetworkPairTest
    {
    protected:
        void SetUp() override
        {
            NetworkPairTest::SetUp();
            for (NetworkManager* m : {server, client})
                for (const char* name : {"Count", "Plain"})
                    m->RegisterRPCName(name);
            GameObject& s = Make(server, "server box");
            AddView(server, s, 2, kStateSyncOff);
            AddProbe(server, s);
            GameObject& c = Make(client, "client box");
            AddView(client, c, 2, kStateSyncOff);
            AddProbe(client, c);
            ASSERT_TRUE(Connect());
            clientAddress = server->GetPlayers()[0].address;
            serverAddress = client->GetServerAddress();
        }
        SystemAddress clientAddress, serverAddress;
    };

    struct HostileCase
    {
        const char* what;
        bool toServer;
        BitStream bits;
        SystemAddress sender;
        std::string report;
    };

    TEST_F(HostilePeerTest, EveryHostilePacketIsReportedAndDroppedWithStateUnchanged)
    {
        const SystemAddress stranger(127, 0, 0, 1, 9);
        BitStream count = CallHeader(NetworkViewID::Scene(2), kRPCToServer);
        BitStream cut = count;
        count.WriteInt32(5);
        BitStream relay = CallHeader(NetworkViewID::Scene(2), kRPCToPlayer);
        relay.WriteBit(true);
        relay.WriteInt32(9);
        relay.WriteInt32(5);
        BitStream pastEnd;
        pastEnd.WriteUInt8(11);
        pastEnd.WriteString("Count");
        pastEnd.WriteBit(false);
        pastEnd.WriteUInt32(4000);
        pastEnd.WriteInt32(1);
        BitStream unknownView = CallHeader(NetworkViewID::Scene(77), kRPCToServer);
        unknownView.WriteInt32(5);

        BitStream setPlayer;
        setPlayer.WriteUInt8(129);
        for (SInt32 v : {1, 0, 2, 50, 1, 3})
            setPlayer.WriteInt32(v);
        BitStream relayed;
        relayed.WriteUInt8(135);
        relayed.WriteAddress(clientAddress);
        relayed.WriteUInt8(131);
        BitStream proxyInit;
        proxyInit.WriteUInt8(136);
        proxyInit.WriteInt32(1);
        proxyInit.WriteUInt16(4000);
        BitStream clientInit;
        clientInit.WriteUInt8(131);
        clientInit.WriteInt32(1);
        BitStream removeRPCs;
        removeRPCs.WriteUInt8(130);
        removeRPCs.WriteInt32(-1);
        NetworkViewID().Write(removeRPCs);
        removeRPCs.WriteUInt32(0xFFFFFFFFu);
        BitStream state;
        state.WriteUInt8(27);
        state.WriteUInt64(5000);
        state.WriteUInt8(127);
        NetworkViewID::Scene(77).Write(state);

        BitStream punchSucceeded, targetCut, targetLost, punchFailed;
        punchSucceeded.WriteUInt8(74);
        punchSucceeded.WriteUInt8(1);
        targetCut.WriteUInt8(69);
        targetCut.WriteUInt8(0);
        targetLost.WriteUInt8(71);
        targetLost.WriteUInt64(1);
        punchFailed.WriteUInt8(73);
        punchFailed.WriteBit(true);

        const VireoGUID unknownPrefab(1, 2, 3, 4);
        const NetworkViewID own = NetworkViewID::Allocated(60);   // in the client's batch 1
        const HostileCase cases[] = {
            {"an unregistered name", true, Call("Nope", count), clientAddress, "Remote procedure call to an unregistered name"},
            {"a method without RPC", true, Call("Plain", count), clientAddress,
             "RPC call failed because the function 'Plain' in 'NetworkProbe' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration"},
            {"cut arguments", true, Call("Count", cut), clientAddress,
             "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Count' of 'NetworkProbe'."},
            {"a length past the packet", true, pastEnd, clientAddress, "Remote procedure call arguments run past the end of the packet"},
            {"a call from no player", true, Call("Count", count), stranger,
             "RPC 'Count' from 127.0.0.1:9 ignored: the sender is not a connected player"},
            {"a relay to an absent player", true, Call("Count", relay), clientAddress,
             "Couldn't relay RPC call 'Count' because the player 9 is not connected"},
            {"129 not from the server", false, setPlayer, stranger,
             "Set player ID message from 127.0.0.1:9 ignored: it is not this client's server"},
            {"129 again from the server", false, setPlayer, serverAddress,
             "Set player ID message from " + serverAddress.ToString() + " ignored: this client already has its player ID"},
            {"135 not from the proxy", true, relayed, clientAddress,
             "Relayed message from " + clientAddress.ToString() + " ignored: it is not the proxy in use"},
            {"136 not from the proxy", true, proxyInit, clientAddress,
             "Proxy initialisation from " + clientAddress.ToString() + " ignored: it is not the proxy in use"},
            {"131 on a client", false, clientInit, serverAddress,
             "Client initialisation from " + serverAddress.ToString() + " ignored: this peer is not a server"},
            {"131 from a connected player", true, clientInit, clientAddress,
             "Client initialisation from " + clientAddress.ToString() + " ignored: the player is already connected"},
            {"130 from no player", true, removeRPCs, stranger,
             "Remove RPCs request from 127.0.0.1:9 ignored: not a connected player of this server"},
            {"an instantiate of 2^31 - 1 IDs", true, Call("__RPCNetworkInstantiate", InstantiateArguments(unknownPrefab, 0x7FFFFFFF, {own})),
             clientAddress, "Network.Instantiate from " + clientAddress.ToString() + " with 2147483647 view IDs in 16 bits ignored"},
            {"an instantiate of an unregistered prefab", true, Call("__RPCNetworkInstantiate", InstantiateArguments(unknownPrefab, 1, {own})),
             clientAddress, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"},
            {"an instantiate with IDs of another player", true,
             Call("__RPCNetworkInstantiate", InstantiateArguments(unknownPrefab, 1, {NetworkViewID::Allocated(10)})), clientAddress,
             "Network.Instantiate ignored: view ID AllocatedID: 10 does not belong to player 1"},
            {"a state for an unknown view", false, state, serverAddress,
             "Received state update for view id' SceneID: 77 Level Prefix: 0' but the NetworkView doesn't exist"},
            {"74 with no punch-through asked for", true, punchSucceeded, clientAddress,
             "NAT punch-through result 74 for 0 ignored: no punch-through to it is in progress"},
            {"69 cut short", false, targetCut, serverAddress, "NAT punch-through result 69 is cut short; ignored"},
            {"71 with no punch-through asked for", false, targetLost, serverAddress,
             "NAT punch-through result 71 for 1 ignored: no punch-through to it is in progress"},
            {"73 of an initiator with no punch-through asked for", false, punchFailed, serverAddress,
             "NAT punch-through result 73 for 0 ignored: no punch-through to it is in progress"},
            {"a call to an unknown view", true, Call("Count", unknownView), clientAddress,
             "Could't invoke RPC function 'Count' because the networkView 'SceneID: 77 Level Prefix: 0' doesn't exist"},
        };
        const std::vector<std::string> logBefore = NetworkLog();
        for (const HostileCase& c : cases)
        {
            NetworkManager* target = c.toServer ? server : client;
            ReportCapture capture;
            Use(target);
            target->HandlePacket(MakePacket(c.bits, c.sender));
            ASSERT_FALSE(capture.Reports().empty()) << c.what;
            EXPECT_EQ(c.report, capture.Reports()[0].message) << c.what;
            EXPECT_EQ(logBefore, NetworkLog()) << c.what << ": nothing ran";
            EXPECT_EQ(1u, server->GetPlayers().size()) << c.what;
            EXPECT_EQ(1, client->GetPlayerID()) << c.what;
            EXPECT_EQ(0u, server->GetBufferedRPCCount()) << c.what;
            EXPECT_EQ(std::vector<int>({1, 2}), client->GetViewIDAllocator().GetReceivedBatches()) << c.what;
        }
        // The same call from the player, well formed, runs.
        Use(server);
        server->HandlePacket(MakePacket(Call("Count", count), clientAddress));
        EXPECT_EQ("server box Count 5", NetworkLog().back());
    }

    TEST_F(HostilePeerTest, ASetPlayerIDWithBatchSizeZeroIsRefusedBeforeTheClientStarts)
    {
        // A client that has just reached its server and waits for 129.
        NetworkManager* fresh = static_cast<NetworkManager*>(Object::CreateObjectOfClass(ClassID_NetworkManager, 0, kMemManager, kCreateObjectDefault));
        fresh->Reset();
        fresh->AwakeAfterLoad(kDefaultAwakeFromLoad);
        Use(fresh);
        const SystemAddress host(127, 0, 0, 1, 4000);
        BitStream accepted;
        accepted.WriteUInt8(14);
        {
            ReportCapture quiet;
            fresh->HandlePacket(MakePacket(accepted, host));
        }
        for (SInt32 size : {0, -5, 536870912})
        {
            BitStream setPlayer;
            setPlayer.WriteUInt8(129);
            for (SInt32 v : {1, 0, 2, size, 1, 1})
                setPlayer.WriteInt32(v);
            ReportCapture capture;
            fresh->HandlePacket(MakePacket(setPlayer, host));
            ASSERT_FALSE(capture.Reports().empty()) << size;
            EXPECT_NE(std::string::npos, capture.Reports()[0].message.find("ignored")) << capture.Reports()[0].message;
            EXPECT_EQ(0, fresh->GetPeerType());
        }
        // A batch count larger than the packet holds.
        BitStream tooMany;
        tooMany.WriteUInt8(129);
        for (SInt32 v : {1, 0, 2, 50, 100000})
            tooMany.WriteInt32(v);
        {
            ReportCapture capture;
            fresh->HandlePacket(MakePacket(tooMany, host));
            EXPECT_EQ("Set player ID message with batch size 50 and 100000 batches ignored", capture.Reports()[0].message);
        }
        BitStream good;
        good.WriteUInt8(129);
        for (SInt32 v : {1, 0, 2, 50, 1, 3})
            good.WriteInt32(v);
        fresh->HandlePacket(MakePacket(good, host));
        EXPECT_EQ(2, fresh->GetPeerType());
        EXPECT_EQ(2, fresh->GetPlayerID());
        SetManagerInTable(ManagerContext::kNetworkManager, nullptr);
        Object::DestroyObject(fresh);
    }
}
