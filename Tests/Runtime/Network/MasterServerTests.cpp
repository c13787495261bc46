#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <net/if.h>
#include <thread>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Network/NetworkTestSupport.h"
#include "Tests/Support/MasterServerStandIn.h"

namespace
{
    double gMasterClock = 0;

    int TwoAddresses(char table[10][16])
    {
        std::memset(table, 0, 160);
        std::strcpy(table[0], "10.1.2.3");
        std::strcpy(table[1], "192.168.7.9");
        return 2;
    }

    class MasterServerTest : public NetworkPairTest
    {
    protected:
        void SetUp() override
        {
            NetworkPairTest::SetUp();
            ASSERT_TRUE(stand.Start());
            master = static_cast<MasterServerInterface*>(
                Object::CreateObjectOfClass(ClassID_MasterServerInterface, 0, kMemManager, kCreateObjectDefault));
            master->Reset();
            master->AwakeAfterLoad(kDefaultAwakeFromLoad);
            SetManagerInTable(ManagerContext::kMasterServerInterface, master);
            gMasterClock = 5000.0;
            master->SetClockForTests([] { return gMasterClock; });
            master->SetInterfaceListForTests(&TwoAddresses);
            master->SetMasterServerAddress(NetworkKit::SystemAddress(127, 0, 0, 1, stand.GetPort()));
            AddProbe(server, Make(server, "server probe"));
        }
        void TearDown() override
        {
            SetManagerInTable(ManagerContext::kMasterServerInterface, nullptr);
            Object::DestroyObject(master);
            EXPECT_EQ(nullptr, GetMasterServerInterface());
            NetworkPairTest::TearDown();
        }
        bool PumpAll(const std::function<bool()>& done)
        {
            return PumpUntil([&] {
                stand.Pump();
                Use(server);
                master->NetworkUpdate();
                return done();
            });
        }
        MasterServerStandIn stand;
        MasterServerInterface* master = nullptr;
    };

    TEST_F(MasterServerTest, AServerRegistersItsRowAndAQueryBringsItBack)
    {
        Use(server);
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        master->RegisterHost("vireo-test", "net game", "a comment");
        ASSERT_TRUE(PumpAll([&] { return HasLog("server OnMasterServerEvent 3"); }));
        ASSERT_EQ(1u, stand.RowCount());
        const MasterServerStandIn::Row& row = stand.Tables()["vireo-test"][0];
        EXPECT_EQ(master->GetRowID(), row.id);
        ASSERT_EQ(8u, row.cells.size());
        EXPECT_EQ(0, row.cells[0].number);
        EXPECT_EQ("net game", row.cells[1].bytes);
        EXPECT_EQ(1, row.cells[2].number) << "no players, plus the server itself";
        EXPECT_EQ(5, row.cells[3].number);
        EXPECT_EQ(0, row.cells[4].number);
        EXPECT_EQ(32u, row.cells[5].bytes.size());
        EXPECT_EQ(server->GetPeer().GetLocalPort(), row.cells[6].number);
        EXPECT_EQ("a comment", row.cells[7].bytes);

        // Two cut rows the stand-in adds: one without its cells, one with a 20-byte address cell.
        std::vector<DatabaseCell> twenty = row.cells;
        twenty.insert(twenty.begin(), 4, DatabaseCell());
        twenty.push_back(DatabaseCell());
        twenty[4 + 5].bytes = std::string(20, 'x');
        stand.extraReplyRows = {std::vector<DatabaseCell>(3), twenty};
        ReportCapture capture;
        master->QueryHostList("vireo-test");
        ASSERT_TRUE(PumpAll([&] { return HasLog("server OnMasterServerEvent 4"); }));
        const std::vector<HostData>& hosts = master->GetHostList();
        ASSERT_EQ(2u, hosts.size());
        EXPECT_EQ("net game", hosts[0].gameName);
        EXPECT_EQ(std::vector<std::string>({"10.1.2.3", "192.168.7.9"}), hosts[0].ip);
        EXPECT_EQ(int(server->GetPeer().GetLocalPort()), hosts[0].port);
        EXPECT_EQ(5, hosts[0].playerLimit);
        EXPECT_TRUE(hosts[1].ip.empty());
        std::vector<std::string> messages;
        for (const CapturedReport& r : capture.Reports())
            messages.push_back(r.message);
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(),
                                            "Received malformed data in the host list from the master server\n"));
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(),
                                            "Malformed data inside IP information packet. Size was 20.000000"));

        // Nothing changed: no update goes out; the server goes: its row is dropped.
        const int updates = stand.updates;
        gMasterClock += 11;
        master->SendHostUpdate();
        Pump(5);
        stand.Pump();
        EXPECT_EQ(updates, stand.updates);
        Use(server);
        server->Disconnect(200, true);
        ASSERT_TRUE(PumpAll([&] { return stand.RowCount() == 0; }));
    }

    TEST_F(MasterServerTest, RegistrationsAreRefusedWithTheirEventsAndASecondWithinTwoSecondsIsIgnored)
    {
        Use(server);
        const struct { const char* type; const char* name; const char* text; int event; } refused[] = {
            {"", "game", "Empty game type given during host registration, aborting", 0},
            {"vireo", "", "Empty game name given during host registration, aborting", 1},
            {"vireo", "game", "It's not possible to register a host until it is running.", 2},
        };
        for (const auto& r : refused)
        {
            ReportCapture capture;
            master->RegisterHost(r.type, r.name, "");
            ASSERT_EQ(1u, capture.Count());
            EXPECT_EQ(r.text, capture.Reports()[0].message);
            EXPECT_TRUE(HasLog(FormatString("server OnMasterServerEvent %d", r.event)));
        }
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        master->RegisterHost("vireo", "game", "");
        ASSERT_TRUE(PumpAll([&] { return stand.RowCount() == 1; }));
        const int updates = stand.updates;
        gMasterClock += 1;
        master->RegisterHost("vireo", "other", "");
        Pump(10);
        stand.Pump();
        EXPECT_EQ(updates, stand.updates);
        EXPECT_EQ("game", stand.Tables()["vireo"][0].cells[1].bytes);
    }

    TEST_F(MasterServerTest, TheServerCountsItselfUnlessDedicatedAndAWaitingQueryKeepsItsType)
    {
        Use(server);
        ASSERT_EQ(0, server->InitializeServer(8, 0, false));
        Use(client);
        ASSERT_EQ(0, client->Connect("127.0.0.1", server->GetPeer().GetLocalPort(), ""));
        AddOtherClient();
        ASSERT_TRUE(ConnectOther());
        ASSERT_TRUE(PumpAll([&] { return client->IsClient() && server->GetPlayers().size() == 2; }));

        // Two players and eight connections: the row counts the server in both.
        Use(server);
        master->RegisterHost("vireo-test", "full game", "");
        ASSERT_TRUE(PumpAll([&] { return HasLog("server OnMasterServerEvent 3"); }));
        ASSERT_EQ(1u, stand.RowCount());
        EXPECT_EQ(3, stand.Tables()["vireo-test"][0].cells[2].number);
        EXPECT_EQ(9, stand.Tables()["vireo-test"][0].cells[3].number);
        // A dedicated server leaves itself out of both.
        master->SetDedicatedServer(true);
        gMasterClock += 11;
        master->SendHostUpdate();
        ASSERT_TRUE(PumpAll([&] { return stand.Tables()["vireo-test"][0].cells[2].number == 2; }));
        EXPECT_EQ(8, stand.Tables()["vireo-test"][0].cells[3].number);
        EXPECT_EQ(1u, stand.RowCount()) << "the update names the row it had";

        // A second query while the first waits for its connection changes nothing it asks.
        master->QueryHostList("vireo-test");
        master->QueryHostList("elsewhere");
        ASSERT_TRUE(PumpAll([&] { return HasLog("server OnMasterServerEvent 4"); }));
        ASSERT_EQ(1u, master->GetHostList().size());
        EXPECT_EQ("vireo-test", master->GetHostList()[0].gameType);
        EXPECT_EQ("full game", master->GetHostList()[0].gameName);
        Pump(10);
        stand.Pump();
        EXPECT_EQ(1, CountLog("server OnMasterServerEvent 4"));
    }

    // An interface list of the kinds a device shows.
    struct InterfaceList
    {
        std::vector<ifaddrs> entries;
        std::vector<sockaddr_in> addresses;
        std::vector<std::string> names;

        void Add(const char* name, const char* ip, bool up = true)
        {
            names.push_back(name);
            sockaddr_in a = {};
            a.sin_family = AF_INET;
            inet_pton(AF_INET, ip, &a.sin_addr);
            addresses.push_back(a);
            ifaddrs e = {};
            e.ifa_flags = up ? IFF_UP : 0;
            entries.push_back(e);
        }
        const ifaddrs* Link()
        {
            for (size_t i = 0; i < entries.size(); ++i)
            {
                entries[i].ifa_name = &names[i][0];
                entries[i].ifa_addr = reinterpret_cast<sockaddr*>(&addresses[i]);
                entries[i].ifa_next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
            }
            return entries.empty() ? nullptr : &entries[0];
        }
    };

    TEST(NetworkUtilityTest, InterfaceAddressesLeaveOutLoopbackAndStopAtTen)
    {
        char table[10][16];
        InterfaceList loopback;
        loopback.Add("lo", "127.0.0.1");
        EXPECT_EQ(0, GetInterfaceAddressesFrom(loopback.Link(), table));
        InterfaceList many;
        many.Add("lo", "127.0.0.1");
        many.Add("down0", "10.9.9.9", false);
        for (int i = 0; i < 11; ++i)
            many.Add("eth", FormatString("10.0.0.%d", i + 1).c_str());
        EXPECT_EQ(10, GetInterfaceAddressesFrom(many.Link(), table));
        EXPECT_STREQ("10.0.0.1", table[0]);
        EXPECT_STREQ("10.0.0.10", table[9]);
    }

    TEST(NetworkUtilityTest, APingTo127001Answers)
    {
        PingTime* ping = new PingTime;
        ping->ip = "127.0.0.1";
        ping->Retain();
        std::thread worker([ping] { PingThreadMain(ping); });
        worker.join();
        const bool done = ping->isDone;
        const int time = ping->time;
        ping->Release();
        if (!done)
            GTEST_SKIP() << "this process may open no ICMP socket";
        EXPECT_GE(time, 0);
        EXPECT_LT(time, 1000);

        // An empty address is reported and leaves the record undone.
        PingTime* empty = new PingTime;
        empty->Retain();
        ReportCapture capture;
        PingThreadMain(empty);
        EXPECT_FALSE(empty->isDone);
        EXPECT_EQ("No IP present in PingTime structure.", capture.Reports().at(0).message);
        empty->Release();
    }

    TEST(NetworkUtilityTest, TheEchoRequestChecksumSumsToAllOnes)
    {
        unsigned char request[64];
        BuildEchoRequest(request);
        EXPECT_EQ(8, request[0]);
        EXPECT_EQ(0x58, request[8]);
        EXPECT_EQ(0, request[63]);
        uint32_t sum = 0;
        for (int i = 0; i < 64; i += 2)
            sum += uint32_t(request[i]) | (uint32_t(request[i + 1]) << 8);
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        EXPECT_EQ(0xFFFFu, sum);
    }
}
