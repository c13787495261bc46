/*
 * Checks remote calls between a server and a client from the sending view to the probe that runs
 * them: who receives each mode, which sender is reported, what is refused before sending and how
 * long strings are cut. Each test calls RPC on a view and then pumps until the probe's exact log
 * line appears. Checks that a call did not run come after a wait for its arrival on the other
 * side, since an earlier check would prove nothing.
 */
#include <gtest/gtest.h>
#include "Tests/Runtime/Network/NetworkTestSupport.h"

namespace
{
    using RPCTest = NetworkPairTest;

    RPCValue Int(int v) { RPCValue r; r.kind = kRPCInt; r.integer = v; return r; }
    RPCValue Float(float v) { RPCValue r; r.kind = kRPCFloat; r.single = v; return r; }
    RPCValue Bool(bool v) { RPCValue r; r.kind = kRPCBool; r.boolean = v; return r; }
    RPCValue Text(const std::string& v) { RPCValue r; r.kind = kRPCString; r.text = v; return r; }
    RPCValue Vec(float x, float y, float z) { RPCValue r; r.kind = kRPCVector3; r.vector = Vector3f(x, y, z); return r; }

    class RPCPairTest : public NetworkPairTest
    {
    protected:
        void SetUp() override
        {
            NetworkPairTest::SetUp();
            // Plain is registered like the others, so its refusal comes from its declaration and
            // not from an unknown name. Missing is left out on purpose.
            for (NetworkManager* m : {server, client})
                for (const char* name : {"Hit", "Count", "Flag", "Plain"})
                    m->RegisterRPCName(name);
            GameObject& s = Make(server, "server box");
            // Both views use scene ID 2, so a call on one finds the other. State synchronization
            // is off, leaving calls as the traffic these views produce.
            serverView = &AddView(server, s, 2, kStateSyncOff);
            AddProbe(server, s);
            GameObject& c = Make(client, "client box");
            clientView = &AddView(client, c, 2, kStateSyncOff);
            AddProbe(client, c);
        }
        NetworkView* serverView = nullptr;
        NetworkView* clientView = nullptr;
    };

    TEST_F(RPCPairTest, ABufferedCallReachesAPlayerWhoJoinsLaterAndAClientCallCarriesItsPlayer)
    {
        Use(server);
        // The server is started without the fixture's Connect, because the client must still be
        // absent when the buffered call is made.
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        // All, buffered: the server runs it at once as the sender -1 and keeps it.
        serverView->RPC("Hit", kRPCToAll | kRPCBuffered, {Int(7), Text("seven"), Vec(1, 2, 3)});
        EXPECT_TRUE(HasLog("server box Hit 7 'seven' (1,2,3) sender -1 view SceneID: 2 Level Prefix: 0"));
        EXPECT_EQ(1u, server->GetBufferedRPCCount());

        Use(client);
        ASSERT_EQ(0, client->Connect("127.0.0.1", server->GetPeer().GetLocalPort(), ""));
        // The same call shows a different sender on each side: -1 where the server ran it itself,
        // 0 where it came from the server. A call from this client shows its player number, 1.
        ASSERT_TRUE(PumpUntil([&] { return HasLog("client box Hit 7 'seven' (1,2,3) sender 0 view SceneID: 2 Level Prefix: 0"); }));

        Use(client);
        clientView->RPC("Flag", kRPCToServer, {Bool(true)});
        ASSERT_TRUE(PumpUntil([&] { return HasLog("server box Flag true sender 1 view SceneID: 2 Level Prefix: 0"); }));
        EXPECT_FALSE(HasLog("client box Flag true sender -1 view SceneID: 2 Level Prefix: 0")) << "mode 0 does not run locally";

        // The server's mode-0 call still goes to every client and does not run on the server.
        Use(server);
        serverView->RPC("Count", kRPCToServer, {Int(3)});
        ASSERT_TRUE(PumpUntil([&] { return HasLog("client box Count 3"); }));
        EXPECT_FALSE(HasLog("server box Count 3"));

        Use(server);
        // These arguments match the one buffered call, taking the count from 1 to 0.
        server->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
        EXPECT_EQ(0u, server->GetBufferedRPCCount());
    }

    struct SendCheck
    {
        // One refused call and the full text of the first report it must cause.
        const char* method;
        std::vector<RPCValue> arguments;
        const char* message;
    };

    TEST_F(RPCPairTest, ArgumentsAreCheckedAgainstTheDeclarationBeforeAnythingIsSent)
    {
        ASSERT_TRUE(Connect());
        // The expected number in the first message counts all declared kinds, NetworkMessageInfo
        // included, so Hit reports 4 although a valid call passes three values. A default RPCValue
        // stands for a null argument.
        const SendCheck cases[] = {
            {"Hit", {Int(1)},
             "Sending RPC 'Hit' failed because the number of supplied parameters doesn't match the rpc declaration. Expected 4 but got 1 parameters."},
            {"Count", {Float(1.5f)},
             "Sending RPC failed because 'Count' parameter 0 didn't match the RPC declaration. Expected 'System.Int32' but got 'System.Single'"},
            {"Count", {RPCValue()}, "Sending RPC failed because 'Count' parameter 0 was null"},
            {"Plain", {Int(1)},
             "RPC call failed because the function 'Plain' in 'NetworkProbe' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration"},
            {"Missing", {}, "RPC call failed because the function 'Missing' does not exist in the any script attached to'server box'"},
        };
        for (const SendCheck& c : cases)
        {
            // A fresh capture for each case, so that the first report belongs to this call.
            ReportCapture capture;
            Use(server);
            serverView->RPC(c.method, kRPCToOthers, c.arguments);
            ASSERT_FALSE(capture.Reports().empty()) << c.method;
            EXPECT_EQ(c.message, capture.Reports()[0].message);
        }
        // Declared (bool, NetworkMessageInfo): one argument is enough.
        Use(server);
        serverView->RPC("Flag", kRPCToOthers, {Bool(false)});
        ASSERT_TRUE(PumpUntil([&] { return HasLog("client box Flag false sender 0 view SceneID: 2 Level Prefix: 0"); }));
        // Gives a wrongly sent call ten more frames to arrive before the log is counted.
        Pump(10);
        // Taking the three connection messages from the log must leave one line, the Flag call: 4
        // - 1 - 1 - 1 = 1. This relies on each side having a single probe.
        EXPECT_EQ(1, int(NetworkLog().size()) - CountLog("server OnServerInitialized 0") - CountLog("server OnPlayerConnected 1") -
                         CountLog("client OnConnectedToServer"))
            << "nothing refused reached the client";
    }

    TEST_F(RPCPairTest, LongStringsAreReportedAndArriveCutTo4095Bytes)
    {
        ASSERT_TRUE(Connect());
        ReportCapture capture;
        Use(server);
        serverView->RPC("Hit", kRPCToOthers, {Int(1), Text(std::string(5000, 'x')), Vec(0, 0, 0)});
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ("Strings sent via RPC calls may not be larger than 4096 UTF8 characters", capture.Reports()[0].message);
        // Of the 5000 characters sent, 4095 arrive, and the arguments after the string are still
        // read correctly.
        const std::string cut = "client box Hit 1 '" + std::string(4095, 'x') + "' (0,0,0) sender 0 view SceneID: 2 Level Prefix: 0";
        ASSERT_TRUE(PumpUntil([&] { return HasLog(cut); }));
        // Exactly at the limit. The total stays at the one report from the first call, and no
        // pumping is needed because the length is reported when sending.
        serverView->RPC("Hit", kRPCToOthers, {Int(2), Text(std::string(4095, 'y')), Vec(0, 0, 0)});
        EXPECT_EQ(1u, capture.Count()) << "4095 bytes pass silently";
    }
}
