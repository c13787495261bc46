/*
 * Decides reachability by scanning the routing table's text for default routes that are up, noting
 * whether a mobile or another interface carries one. The flags are cleared first, so a failure
 * leaves them at zero.
 */
#include "Platform/UIKit/Reachability.h"

#include <cstdlib>
#include <sstream>

#include "Platform/UIKit/AtomicFile.h"

namespace
{
const unsigned long kRouteUp = 0x1;
}

bool ReachabilityFlagsFromRouteTable(const std::string& table, uint32_t& flags)
{
    flags = 0;
    std::istringstream lines(table);
    std::string line;
    // An empty table has no header and counts as unreadable; a header alone succeeds with no
    // flags.
    if (!std::getline(lines, line)) // the column header
        return false;

    bool local = false;
    bool mobile = false;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string interfaceName, destination, gateway, routeFlags, refCount, use, metric, mask;
        if (!(fields >> interfaceName >> destination >> gateway >> routeFlags >> refCount >> use >> metric >> mask))
            continue;
        // The table's numbers are hexadecimal. A default route has both destination and mask zero.
        bool isDefault = std::strtoul(destination.c_str(), nullptr, 16) == 0 && std::strtoul(mask.c_str(), nullptr, 16) == 0;
        if (!isDefault || !(std::strtoul(routeFlags.c_str(), nullptr, 16) & kRouteUp))
            continue;
        if (interfaceName.compare(0, 4, "wwan") == 0)
            mobile = true;
        else
            local = true;
    }
    // With default routes on both eth0 and wwan0, the mobile flag stays off.
    if (local)
        flags = kReachabilityReachable;
    else if (mobile)
        flags = kReachabilityReachable | kReachabilityIsWWAN;
    return true;
}

bool GetDefaultRouteReachabilityFlags(uint32_t& flags)
{
    std::string table;
    if (!ReadWholeFile("/proc/net/route", table))
    {
        flags = 0;
        return false;
    }
    return ReachabilityFlagsFromRouteTable(table, flags);
}
