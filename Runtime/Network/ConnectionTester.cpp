/*
 * Runs one connectivity test at a time over a private network peer and turns the outcome into a
 * result code. Start opens the peer and begins to connect; once Update has passed the acceptance
 * to HandlePacket, StartTest sends the actual request. An answer, a failure or the 60-second limit
 * leads to End. A nonzero m_TestKind means that a test is running; End resets it, and the result
 * then stands until the next Start.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/Word.h"

using NetworkKit::BitStream;
using NetworkKit::Packet;
using NetworkKit::SystemAddress;

ConnectionTester::ConnectionTester(NetworkManager& owner, const SystemAddress& testerAddress)
    : m_Owner(owner), m_Result(kTesterUndetermined), m_TestKind(0), m_Peer(new NetworkKit::Peer),
      m_TesterAddress(testerAddress), m_StartTime(0), m_ReportPort(0)
{
    m_Peer->AttachPlugin(&m_NatPunchthrough);
}

ConnectionTester::~ConnectionTester()
{
    // The plug-in member is declared after the peer and is therefore destroyed before it, so the
    // peer's pointer to it is replaced first.
    m_Peer->AttachPlugin(nullptr);
    m_Peer->Shutdown(0);
}

bool ConnectionTester::Start(int testKind, uint16_t reportPort, double now)
{
    // Zero is reserved for "no test running", so zero and negative kinds become 2, a connect-back
    // test.
    m_TestKind = testKind > 0 ? testKind : 2;
    m_ReportPort = reportPort;
    m_StartTime = now;
    m_Result = kTesterUndetermined;
    // Nobody may connect to the tester's peer: only its own connection to the tester counts.
    m_Peer->SetMaximumIncomingConnections(0);
    // Success here means that the attempt has begun; its outcome arrives later as a packet.
    if (!m_Peer->Startup(2, 0) ||
        !m_Peer->Connect(m_TesterAddress.ToString(false).c_str(), m_TesterAddress.port, std::string()))
    {
        m_Owner.Report(NetworkManager::kInfoLevel,
                       FormatString("Failed to connect to connection tester at %s", m_TesterAddress.ToString().c_str()));
        End(kTesterError);
        return false;
    }
    return true;
}

void ConnectionTester::End(int result)
{
    // HandlePacket calls this from inside Update's loop, which stops because m_TestKind becomes 0.
    // The peer object is kept, so a later Start can start it up again.
    m_Result = result;
    m_TestKind = 0;
    m_Peer->Shutdown(200);
}

void ConnectionTester::ReachedByTester()
{
    // The proof is a connection on the manager's peer, whose packets do not pass through this
    // class's HandlePacket.
    End(kTesterPublicAddressReachable);
}

void ConnectionTester::StartTest()
{
    if (m_TestKind == 1)
    {
        m_Owner.Report(NetworkManager::kInfoLevel, "Starting NAT connection test.");
        m_NatTypeDetection.DetectNATType(*m_Peer, m_TesterAddress);
        return;
    }
    // A report port of 0 means that none was given, and the tester is then asked to try this
    // peer's own local port.
    const uint16_t port = m_ReportPort != 0 ? m_ReportPort : m_Peer->GetLocalPort();
    BitStream request;
    request.WriteUInt8(253);
    request.WriteInt32(port);
    m_Peer->Send(request, NetworkKit::kReliable, m_TesterAddress);
    m_Owner.Report(NetworkManager::kInfoLevel, FormatString("Connection Tester requesting test on external IP and port %d", int(port)));
}

void ConnectionTester::HandlePacket(const Packet& packet)
{
    if (packet.length() == 0)
        return;
    const int id = packet.data()[0];
    const std::string tester = m_TesterAddress.ToString();
    // The tester's peer talks only to the tester.
    if (packet.sender != m_TesterAddress)
    {
        m_Owner.Report(NetworkManager::kErrorLevel,
                       FormatString("Message %d from %s ignored: it is not the connection tester", id, packet.sender.ToString().c_str()));
        return;
    }
    switch (id)
    {
    case NetworkKit::kIDConnectionAttemptFailed:
        m_Owner.Report(NetworkManager::kInfoLevel, FormatString("Failed to connect to connection tester at %s", tester.c_str()));
        End(kTesterError);
        return;
    // The connection already stands, so the test starts from here just as it does after an
    // acceptance.
    case NetworkKit::kIDAlreadyConnected:
        m_Owner.Report(NetworkManager::kInfoLevel, "Already connected to connection tester, attempting to trigger new test.");
        StartTest();
        return;
    case NetworkKit::kIDConnectionRequestAccepted:
        StartTest();
        return;
    case NetworkKit::kIDNoFreeIncomingConnections:
        m_Owner.Report(NetworkManager::kErrorLevel, "The connection tester is not accepting new connections, test finished.");
        End(kTesterError);
        return;
    case NetworkKit::kIDDisconnectionNotification:
        m_Owner.Report(NetworkManager::kInfoLevel, "Disconnected from connection tester.");
        End(kTesterError);
        return;
    case NetworkKit::kIDConnectionLost:
        m_Owner.Report(NetworkManager::kErrorLevel, "Lost connection to connection tester.");
        End(kTesterError);
        return;
    case NetworkKit::kIDConnectionBanned:
        m_Owner.Report(NetworkManager::kInfoLevel, "The connection tester has banned this connection.");
        End(kTesterError);
        return;
    case NetworkKit::kIDNatTypeDetectionResult:
    {
        // The result codes do not follow the order of the type byte, hence the table: type 0 gives
        // 2, type 1 gives 7 and type 3 gives 5.
        static const int kResults[] = {kTesterPublicAddressReachable, kTesterNatType1, kTesterNatType2, kTesterNatType3, kTesterNatType4};
        // A missing type byte is no valid type either.
        const int type = packet.length() > 1 ? packet.data()[1] : -1;
        if (type < 0 || type > 4)
        {
            m_Owner.Report(NetworkManager::kErrorLevel, "Connection Tester returned invalid NAT type.");
            End(kTesterError);
            return;
        }
        End(kResults[type]);
        return;
    }
    case 254:
        End(kTesterNoNatType);
        return;
    // An unknown message leaves the test running; if nothing else comes, the time limit ends it.
    default:
        m_Owner.Report(NetworkManager::kInfoLevel,
                       FormatString("Received invalid message type %d from connection tester at %s", id, tester.c_str()));
        return;
    }
}

int ConnectionTester::Update(double now)
{
    // Checked before the peer's state, so a silent tester cannot hold the test open. With a start
    // at 100, an update at 160 goes on and one at 160.5 ends with -2. The time must come from the
    // same clock as the one given to Start.
    if (m_TestKind != 0 && now - m_StartTime > 60.0)
    {
        m_Owner.Report(NetworkManager::kAlwaysLog, "Timeout during connection test");
        End(kTesterError);
    }
    // With no test running, the last result is returned again on later calls.
    if (!m_Peer->IsActive() || m_TestKind == 0)
        return m_Result;
    // Bounded: the packets that arrived, and the test may end on any of them.
    for (int i = 0; i < 1000 && m_TestKind != 0 && m_Peer->IsActive(); ++i)
    {
        std::unique_ptr<Packet> packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        HandlePacket(*packet);
    }
    return m_Result;
}
