#include "Runtime/Network/NetworkUtility.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "Runtime/Utilities/LogAssert.h"

int GetInterfaceAddressesFrom(const ifaddrs* list, char table[kMaxInterfaceAddresses][kInterfaceAddressBytes])
{
    std::memset(table, 0, kMaxInterfaceAddresses * kInterfaceAddressBytes);
    int count = 0;
    for (const ifaddrs* entry = list; entry != nullptr && count < kMaxInterfaceAddresses; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, table[count], kInterfaceAddressBytes) == nullptr)
        {
            std::printf("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            std::memset(table[count], 0, kInterfaceAddressBytes);
            continue;
        }
        if (std::strcmp(table[count], "127.0.0.1") == 0)
        {
            std::memset(table[count], 0, kInterfaceAddressBytes);
            continue;
        }
        ++count;
    }
    return count;
}

int GetInterfaceAddresses(char table[kMaxInterfaceAddresses][kInterfaceAddressBytes])
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::memset(table, 0, kMaxInterfaceAddresses * kInterfaceAddressBytes);
        std::fprintf(stderr, "Error getting interface addresses: %s\n", std::strerror(errno));
        return 0;
    }
    const int count = GetInterfaceAddressesFrom(list, table);
    freeifaddrs(list);
    return count;
}

uint32_t ResolveAddress(NetworkKit::SystemAddress& address, const std::string& defaultHost, const char* errorText)
{
    // All ones is the unassigned host, whatever the port: it is never contacted.
    if (address.GetBinaryAddress() != 0xFFFFFFFFu && address.GetBinaryAddress() != 0)
        return address.GetBinaryAddress();
    NetworkKit::SystemAddress resolved = address;
    if (defaultHost.empty() || !resolved.SetFromHost(defaultHost.c_str()))
    {
        ErrorString(errorText);
        return 0;
    }
    address.SetBinaryAddress(resolved.GetBinaryAddress());
    if (address.port == 0xFFFF)
        address.port = resolved.port;
    return address.GetBinaryAddress();
}

void PingTime::Retain()
{
    AutoLock lock(mutex);
    ++referenceCount;
}

void PingTime::Release()
{
    bool last;
    {
        AutoLock lock(mutex);
        last = --referenceCount == 0;
    }
    if (last)
        delete this;
}

void BuildEchoRequest(unsigned char out[64])
{
    std::memset(out, 0, 64);
    out[0] = 8;
    out[1] = 0;
    for (int i = 8; i < 63; ++i)
        out[i] = 0x58;
    // RFC 1071 over the 32 16-bit words in memory order, the carries folded in twice.
    uint32_t sum = 0;
    for (int i = 0; i < 64; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, out + i, 2);
        sum += word;
    }
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    const uint16_t checksum = uint16_t(~sum);
    std::memcpy(out + 2, &checksum, 2);
}

namespace
{
    // A datagram ICMP socket, or a raw one where datagram ones are refused; raw answers carry
    // the IP header.
    int OpenIcmpSocket(bool* raw)
    {
        *raw = false;
        int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
        if (fd >= 0)
            return fd;
        *raw = true;
        return socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    }
}

void* PingThreadMain(void* argument)
{
    PingTime* ping = static_cast<PingTime*>(argument);
    std::string ip;
    {
        AutoLock lock(ping->mutex);
        ping->time = -1;
        ping->isDone = false;
        ip = ping->ip;
    }
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        ping->Release();
        return nullptr;
    }
    bool raw = false;
    const int fd = OpenIcmpSocket(&raw);
    if (fd < 0)
    {
        std::fprintf(stderr, "Ping: Error creating socket\n");
        ping->Release();
        return nullptr;
    }
    timeval timeout = {1, 0};
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        std::fprintf(stderr, "Ping: Error setting socket options\n");
        close(fd);
        ping->Release();
        return nullptr;
    }
    if (inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
    {
        std::fprintf(stderr, "Ping: Error during connect\n");
        close(fd);
        ping->Release();
        return nullptr;
    }
    unsigned char request[64];
    BuildEchoRequest(request);
    const uint64_t start = NetworkKit::GetTime();
    if (send(fd, request, sizeof(request), 0) != ssize_t(sizeof(request)))
    {
        std::fprintf(stderr, "Ping: Error sending ICMP packet\n");
        close(fd);
        ping->Release();
        return nullptr;
    }
    int time = -1;
    // A raw socket sees every ICMP message: only an echo reply counts, behind its IP header.
    const uint64_t deadline = start + 1000;
    for (;;)
    {
        unsigned char reply[128];
        const ssize_t got = recv(fd, reply, sizeof(reply), 0);
        if (got < 0)
        {
            std::fprintf(stderr, "Ping: Error receiving ICMP packet response. Possibly a timeout.\n");
            break;
        }
        if (got == 0)
        {
            std::printf("Ping: Nothing to receive\n");
            close(fd);
            ping->Release();
            return nullptr;
        }
        size_t offset = 0;
        if (raw)
        {
            offset = size_t(reply[0] & 0x0F) * 4;
            if (size_t(got) <= offset)
                continue;
        }
        if (reply[offset] == 0)
        {
            time = int(NetworkKit::GetTime() - start);
            break;
        }
        if (NetworkKit::GetTime() >= deadline)
            break;
    }
    if (close(fd) != 0)
        std::fprintf(stderr, "Ping: Error closing socket\n");
    {
        AutoLock lock(ping->mutex);
        ping->time = time;
        ping->isDone = true;
    }
    ping->Release();
    return nullptr;
}
