#pragma once

#include <ifaddrs.h>
#include <string>
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Threads/Mutex.h"

enum
{
    kMaxInterfaceAddresses = 10,
    kInterfaceAddressBytes = 16
};

// This device's IPv4 addresses but the loopback one, as zero-padded dotted texts in 16-byte
// slots (all zero when empty); the number written. The list may be given (tests); by default
// the system's.
int GetInterfaceAddresses(char table[kMaxInterfaceAddresses][kInterfaceAddressBytes]);
int GetInterfaceAddressesFrom(const ifaddrs* list, char table[kMaxInterfaceAddresses][kInterfaceAddressBytes]);

// The address's IPv4 value, resolving the default host name when the address is still
// unassigned (the port is not touched); 0 with the error text reported when that fails. An
// empty host name never resolves.
uint32_t ResolveAddress(NetworkKit::SystemAddress& address, const std::string& defaultHost, const char* errorText);

// One round-trip measurement, shared by its requester and the ping thread.
struct PingTime
{
    int time;
    bool isDone;
    std::string ip;
    int referenceCount;
    Mutex mutex;

    PingTime() : time(-1), isDone(false), referenceCount(1) {}
    void Retain();
    // The last release frees the record.
    void Release();
};

// The ping thread's body: one ICMP echo to the record's address, answered within a second.
// A datagram ICMP socket needs the process's group in net.ipv4.ping_group_range; when it is
// refused, a raw socket is used where the process may open one.
void* PingThreadMain(void* pingTime);
// The echo request of sequence 0 with its checksum.
void BuildEchoRequest(unsigned char out[64]);
