#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/Network/NetworkTestSupport.h"

using NetworkKit::BitStream;

namespace
{
    using InstantiateTest = NetworkPairTest;

    BitStream InstantiateCall(const VireoGUID& guid, const std::vector<NetworkViewID>& ids)
    {
        BitStream args;
        args.WriteInt32(0);
        for (UInt32 word : guid.data)
            args.WriteUInt32(word);
        args.WriteUInt8(255);
        for (float f : {4.0f, 5.0f, 6.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            args.WriteFloat(f);
        args.WriteInt32(SInt32(ids.size()));
        for (const NetworkViewID& id : ids)
            id.Write(args);
        BitStream packet;
        NetworkKit::Peer::WriteRPCPacket(packet, "__RPCNetworkInstantiate", args, true, 5000);
        return packet;
    }

    TEST_F(InstantiateTest, ARegisteredPrefabIsClonedWithTheSentIDsAndAMismatchKeepsTheFirstOnes)
    {
        // The prefab: a root with a view and a probe, and a child with a second view.
        GameObject& prefab = Make(server, "prefab");
        AddView(server, prefab, 900, kStateSyncOff);
        AddProbe(server, prefab);
        GameObject& child = Make(server, "prefab child");
        child.QueryComponent<Transform>()->SetParent(prefab.QueryComponent<Transform>(), 0);
        AddView(server, child, 901, kStateSyncOff);
        const VireoGUID guid(7, 7, 7, 7);
        server->GetAssetToPrefab()[guid] = &prefab;
        ASSERT_TRUE(Connect());
        const NetworkKit::SystemAddress clientAddress = server->GetPlayers()[0].address;

        auto send = [&](const std::vector<NetworkViewID>& ids) {
            BitStream call = InstantiateCall(guid, ids);
            std::unique_ptr<NetworkKit::Packet> packet(new NetworkKit::Packet);
            packet->sender = clientAddress;
            packet->bytes.assign(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
            Use(server);
            server->HandlePacket(std::move(packet));
        };
        send({NetworkViewID::Allocated(50), NetworkViewID::Allocated(51)});
        ASSERT_TRUE(HasLog("prefab(Clone) OnNetworkInstantiate sender 1")) << "the clone's script heard of it";
        NetworkView* first = server->ViewIDToNetworkView(NetworkViewID::Allocated(50));
        NetworkView* second = server->ViewIDToNetworkView(NetworkViewID::Allocated(51));
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        made.push_back(first->GetGameObject().GetInstanceID());
        EXPECT_STREQ("prefab(Clone)", first->GetGameObject().GetName());
        EXPECT_EQ(Vector3f(4, 5, 6), first->GetGameObject().QueryComponent<Transform>()->GetPosition());
        EXPECT_EQ(&first->GetGameObject().QueryComponent<Transform>()->GetChild(0).GetGameObject(), &second->GetGameObject());
        EXPECT_EQ(clientAddress, first->GetOwnerAddress()) << "the client's batch holds the ID";
        EXPECT_EQ(1u, server->GetBufferedRPCCount()) << "buffered for players who join later";

        // Three IDs for two views: reported, the first two assigned.
        ReportCapture capture;
        send({NetworkViewID::Allocated(60), NetworkViewID::Allocated(61), NetworkViewID::Allocated(62)});
        NetworkView* third = server->ViewIDToNetworkView(NetworkViewID::Allocated(60));
        ASSERT_NE(nullptr, third);
        made.push_back(third->GetGameObject().GetInstanceID());
        EXPECT_NE(nullptr, server->ViewIDToNetworkView(NetworkViewID::Allocated(61)));
        bool reported = false;
        for (const CapturedReport& r : capture.Reports())
            reported = reported || r.message == "Network.Instantiate received non-matching number of view id's as contained in prefab";
        EXPECT_TRUE(reported);
    }
}
