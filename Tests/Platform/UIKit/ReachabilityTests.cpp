#include <gtest/gtest.h>

#include "Platform/UIKit/Reachability.h"

namespace
{
const char kHeader[] = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const char kEthernetDefault[] = "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
const char kEthernetSubnet[] = "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
const char kModemDefault[] = "wwan0\t00000000\t01000A0A\t0003\t0\t0\t700\t00000000\t0\t0\t0\n";
const char kDownDefault[] = "eth1\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
}

TEST(Reachability, DefaultRouteDecidesAndLocalNetworkWinsOverModem)
{
    struct Case { std::string table; uint32_t flags; };
    const Case cases[] = {
        {std::string(kHeader), 0},
        {std::string(kHeader) + kEthernetSubnet, 0},                 // no way out of the subnet
        {std::string(kHeader) + kDownDefault, 0},                    // route not up
        {std::string(kHeader) + kEthernetSubnet + kEthernetDefault, kReachabilityReachable},
        {std::string(kHeader) + kModemDefault, kReachabilityReachable | kReachabilityIsWWAN},
        {std::string(kHeader) + kModemDefault + kEthernetDefault, kReachabilityReachable},
        {std::string(kHeader) + "garbage line\n" + kEthernetDefault, kReachabilityReachable},
    };
    for (const Case& c : cases)
    {
        uint32_t flags = 0xffffffff;
        EXPECT_TRUE(ReachabilityFlagsFromRouteTable(c.table, flags));
        EXPECT_EQ(c.flags, flags) << c.table;
    }

    uint32_t flags = 1;
    EXPECT_FALSE(ReachabilityFlagsFromRouteTable("", flags));
    EXPECT_EQ(0u, flags);
}
