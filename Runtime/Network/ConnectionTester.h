#pragma once

#include <memory>
#include "Platform/NetworkKit/NetworkKit.h"

class NetworkManager;

// Test results; the network manager's tester status takes the same values.
enum ConnectionTesterResult
{
    kTesterError = -2,
    kTesterUndetermined = -1,
    kTesterPublicAddressReachable = 2,
    kTesterNoNatType = 3,
    kTesterNatType3 = 5,
    kTesterNatType4 = 6,
    kTesterNatType1 = 7,
    kTesterNatType2 = 8
};

// A test against the connection tester through a peer of its own: a NAT-type test (kind 1)
// asks the tester what translation sits in front of this system; any other positive kind asks
// it to connect back to the given port (the network manager's peer), which it reports by
// connecting (result 2, seen by the manager) or with 254. The update is driven every frame by
// the network manager; the tester is heard only from its own address.
class ConnectionTester
{
public:
    ConnectionTester(NetworkManager& owner, const NetworkKit::SystemAddress& testerAddress);
    ~ConnectionTester();

    // Starts a test; false (result -2) when the peer cannot be started or the connect call fails.
    bool Start(int testKind, uint16_t reportPort, double now);
    int Update(double now);
    // One packet of the tester's peer.
    void HandlePacket(const NetworkKit::Packet& packet);
    // The tester connected to the manager's peer.
    void ReachedByTester();

    int GetResult() const { return m_Result; }
    int GetTestKind() const { return m_TestKind; }
    NetworkKit::Peer& GetPeer() { return *m_Peer; }
    const NetworkKit::SystemAddress& GetTesterAddress() const { return m_TesterAddress; }

private:
    void End(int result);
    void StartTest();

    NetworkManager& m_Owner;
    int m_Result;
    int m_TestKind;
    std::unique_ptr<NetworkKit::Peer> m_Peer;
    NetworkKit::NatTypeDetectionClient m_NatTypeDetection;
    NetworkKit::NatPunchthroughClient m_NatPunchthrough;
    NetworkKit::SystemAddress m_TesterAddress;
    double m_StartTime;
    uint16_t m_ReportPort;
};
