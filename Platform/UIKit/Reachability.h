#pragma once

#include <cstdint>
#include <string>

// Reachability flags as the network layer reports them for an address.
enum ReachabilityFlags : uint32_t
{
    kReachabilityReachable = 0x2,
    kReachabilityConnectionRequired = 0x4,
    kReachabilityIsWWAN = 0x40000
};

// Flags for the zero IPv4 address, that is for "any route out": reachable when the routing
// table has an active default route; through a mobile-data modem (an interface named
// "wwan...") only when no other interface carries a default route. False when the routing
// table cannot be read.
bool GetDefaultRouteReachabilityFlags(uint32_t& flags);

// The same decision over the text of the kernel's IPv4 routing table (/proc/net/route).
bool ReachabilityFlagsFromRouteTable(const std::string& table, uint32_t& flags);
