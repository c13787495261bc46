// Two headless players on one Data folder from the data builder: the server's script starts
// the server, the second player joins through the network manager's connect call made by this
// test's player program, and both log what their scripts see (TestScripts/NetworkScripts.cs,
// lines starting with "net ").
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/MasterServerStandIn.h"

namespace
{
    namespace fs = std::filesystem;

    std::vector<std::string> NetLines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(path));
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, 4, "net ") == 0)
                lines.push_back(line);
        return lines;
    }

    bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }

    std::string LastStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
    {
        std::string last;
        for (const std::string& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0)
                last = l;
        return last;
    }

    std::vector<double> Numbers(const std::string& line, size_t skip)
    {
        std::istringstream in(line);
        std::string word;
        std::vector<double> out;
        for (size_t i = 0; in >> word; ++i)
            if (i >= skip)
                out.push_back(std::strtod(word.c_str(), nullptr));
        return out;
    }

    int FreeUdpPort()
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

    TEST(NetworkPlayerTest, TwoPlayersServeJoinCallAndSynchroniseTheirViews)
    {
        std::string pattern = (fs::temp_directory_path() / "vireo-net-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
        const fs::path bundle = pattern;
        ASSERT_EQ(0, RunProgram({VIREO_HEADLESS_PLAYER, "write-data", bundle.string(), "--scripts", VIREO_TEST_MANAGED_FOLDER,
                                 "--network-scene", "1"},
                                {}, (bundle / "write.txt").string()))
            << ReadFile((bundle / "write.txt").string());

        const std::string port = std::to_string(FreeUdpPort());
        MasterServerStandIn master;
        ASSERT_TRUE(master.Start());
        const std::string masterPort = std::to_string(master.GetPort());
        const std::string serverOut = (bundle / "server.txt").string(), clientOut = (bundle / "client.txt").string();
        // Frames of 4 ms: the server quits at frame 260, the client runs on past it.
        const pid_t server = StartProgram({VIREO_HEADLESS_PLAYER, "run", bundle.string(), "--frames", "400", "--frame-sleep-ms",
                                           "4", "--quit-at", "260", "--master-register-at", "20", masterPort},
                                          {{"VIREO_NET_ROLE", "server"}, {"VIREO_NET_PORT", port.c_str()}}, serverOut);
        const pid_t client = StartProgram({VIREO_HEADLESS_PLAYER, "run", bundle.string(), "--frames", "500", "--frame-sleep-ms",
                                           "4", "--network-connect-at", "10", port, "--network-ping-at", "30", "127.0.0.1"},
                                          {{"VIREO_NET_ROLE", "client"}}, clientOut);
        // The master stand-in answers while the players run (at most 90 s).
        int serverStatus = -2, clientStatus = -2;
        size_t mostRows = 0;
        for (int waited = 0; waited < 45000 && (serverStatus == -2 || clientStatus == -2); ++waited)
        {
            master.Pump();
            mostRows = std::max(mostRows, master.RowCount());
            int status = 0;
            if (serverStatus == -2 && waitpid(server, &status, WNOHANG) == server)
                serverStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (clientStatus == -2 && waitpid(client, &status, WNOHANG) == client)
                clientStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            poll(nullptr, 0, 2);
        }
        if (serverStatus == -2)
            kill(server, SIGKILL), waitpid(server, nullptr, 0);
        if (clientStatus == -2)
            kill(client, SIGKILL), waitpid(client, nullptr, 0);
        for (int i = 0; i < 200 && master.RowCount() != 0; ++i)
        {
            master.Pump();
            poll(nullptr, 0, 5);
        }
        EXPECT_EQ(0, serverStatus) << ReadFile(serverOut);
        EXPECT_EQ(0, clientStatus) << ReadFile(clientOut);
        const std::vector<std::string> s = NetLines(serverOut), c = NetLines(clientOut);

        EXPECT_TRUE(Has(s, "net InitializeServer 0")) << ReadFile(serverOut);
        EXPECT_TRUE(Has(s, "net OnServerInitialized 0"));
        EXPECT_TRUE(Has(s, "net OnPlayerConnected 1")) << ReadFile(serverOut);
        EXPECT_TRUE(Has(c, "net OnConnectedToServer")) << ReadFile(clientOut);
        // The buffered call: the server ran it itself (sender -1), the client got it on joining.
        EXPECT_TRUE(Has(s, "net Greet 42 hello 1.5 -2 3 sender -1 view SceneID: 1 Level Prefix: 0 timed True"));
        EXPECT_TRUE(Has(c, "net Greet 42 hello 1.5 -2 3 sender 0 view SceneID: 1 Level Prefix: 0 timed True"));
        EXPECT_TRUE(Has(s, "net FromClient 7 sender 1"));

        // The cube stopped at the server's frame 60; its last state is on the client.
        const std::vector<double> want = Numbers(LastStartingWith(s, "net cube server "), 3);
        const std::vector<double> got = Numbers(LastStartingWith(c, "net cube client "), 3);
        ASSERT_EQ(7u, want.size());
        ASSERT_EQ(7u, got.size());
        EXPECT_GT(std::fabs(want[0]), 1.0) << "the server's cube moved";
        for (size_t i = 0; i < 7; ++i)
            EXPECT_NEAR(want[i], got[i], 1e-5) << i;
        EXPECT_EQ("net counter server 180", LastStartingWith(s, "net counter server "));
        EXPECT_EQ("net counter client 180", LastStartingWith(c, "net counter client "));

        // The test registered the host: the master server's identifier reached the script, and
        // the row went when the server quit.
        EXPECT_TRUE(Has(s, "net OnMasterServerEvent 3")) << ReadFile(serverOut);
        EXPECT_EQ(1u, mostRows);
        EXPECT_EQ(0u, master.RowCount());

        // The client's player queued a ping on its network manager: the network step ran it on
        // the ping thread and the quit waited for it (a process that may open no ICMP socket
        // ends the ping undone).
        EXPECT_NE(std::string::npos, ReadFile(clientOut).find("network-ping queued 1\n"));
        const int icmp = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
        if (icmp >= 0)
        {
            close(icmp);
            EXPECT_NE(std::string::npos, ReadFile(clientOut).find("network-ping done 1 time measured\n")) << ReadFile(clientOut);
        }

        // The server quits: its own scripts and the client hear 19.
        EXPECT_TRUE(Has(s, "net OnDisconnectedFromServer 19"));
        EXPECT_TRUE(Has(c, "net OnDisconnectedFromServer 19")) << ReadFile(clientOut);
        std::error_code ignored;
        fs::remove_all(bundle, ignored);
    }
}
