#include "Platform/UIKit/DeviceFacts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/random.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/AtomicFile.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Word.h"

namespace
{
Mutex& FactsMutex()
{
    static Mutex mutex;
    return mutex;
}

std::string EnvironmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

bool IsUUID(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

bool RandomBytes(unsigned char* bytes, size_t count)
{
    while (count)
    {
        ssize_t got = getrandom(bytes, count, 0);
        if (got <= 0)
            return false;
        bytes += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

std::string NewRandomUUID()
{
    unsigned char b[16];
    if (!RandomBytes(b, sizeof(b)))
        return std::string();
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    return FormatString("%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7],
                        b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

bool IsSixByteAddress(const sockaddr_ll* link)
{
    if (link->sll_halen != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        if (link->sll_addr[i])
            return true;
    return false;
}
}

DeviceFacts::DeviceFacts()
{
    struct utsname names;
    std::string architecture = uname(&names) == 0 ? std::string(names.machine) : std::string("unknown");
    m_HardwareModel = EnvironmentOr("VIREO_HARDWARE_MODEL", architecture);
    m_SystemName = "iPhone OS";
    m_SystemVersion = EnvironmentOr("VIREO_SYSTEM_VERSION", "7.0");
}

DeviceFacts& DeviceFacts::Current()
{
    static DeviceFacts facts;
    return facts;
}

void DeviceFacts::SetHardwareModel(const std::string& model)
{
    AutoLock lock(FactsMutex());
    m_HardwareModel = model;
}

std::string DeviceFacts::GetHardwareModel() const
{
    AutoLock lock(FactsMutex());
    return m_HardwareModel;
}

void DeviceFacts::SetSystemName(const std::string& name)
{
    AutoLock lock(FactsMutex());
    m_SystemName = name;
}

std::string DeviceFacts::GetSystemName() const
{
    AutoLock lock(FactsMutex());
    return m_SystemName;
}

void DeviceFacts::SetSystemVersion(const std::string& version)
{
    AutoLock lock(FactsMutex());
    m_SystemVersion = version;
}

std::string DeviceFacts::GetSystemVersion() const
{
    AutoLock lock(FactsMutex());
    return m_SystemVersion;
}

std::vector<std::string> DeviceFacts::GetPreferredLanguages() const
{
    // POSIX precedence for the messages category.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names)
    {
        const char* value = std::getenv(name);
        if (value && *value)
        {
            std::string tag = LanguageTagFromLocale(value);
            if (tag.empty())
                return std::vector<std::string>();
            return std::vector<std::string>(1, tag);
        }
    }
    return std::vector<std::string>();
}

std::string DeviceFacts::GetIdentifierForVendor()
{
    AutoLock lock(FactsMutex());
    if (!m_IdentifierForVendor.empty())
        return m_IdentifierForVendor;

    std::string path = GetApplicationDataFolder() + "/VendorIdentifier";
    std::string stored;
    if (ReadWholeFile(path, stored))
    {
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r'))
            stored.pop_back();
        if (IsUUID(stored))
            return m_IdentifierForVendor = stored;
    }

    std::string fresh = NewRandomUUID();
    if (fresh.empty())
        return fresh;
    std::string text = fresh + "\n";
    // Kept for this run even when it cannot be stored; the next run then makes another.
    WriteFileAtomically(path, text.data(), text.size());
    return m_IdentifierForVendor = fresh;
}

std::string LanguageTagFromLocale(const char* locale)
{
    if (!locale || !*locale)
        return std::string();
    std::string value(locale);
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty())
        return std::string();
    if (value == "C" || value == "POSIX")
        return "en";
    for (char& c : value)
        if (c == '_')
            c = '-';
    return value;
}

int GetOnlineProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

std::string GetProcessorArchitectureName()
{
    struct utsname names;
    if (uname(&names) != 0)
        return std::string();
    return names.machine;
}

bool GetPhysicalMemoryBytes(uint64_t& bytes)
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return false;
    bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    return true;
}

bool GetVirtualMemoryTotals(uint64_t& pages, uint64_t& pageSize)
{
    struct sysinfo info;
    if (sysinfo(&info) != 0 || info.mem_unit == 0)
        return false;
    long size = sysconf(_SC_PAGESIZE);
    if (size <= 0)
        return false;
    pageSize = static_cast<uint64_t>(size);
    pages = static_cast<uint64_t>(info.totalram) * info.mem_unit / pageSize;
    return true;
}

bool GetPrimaryLinkLevelAddress(unsigned char address[6])
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;

    const sockaddr_ll* chosen = nullptr;
    for (struct ifaddrs* entry = list; entry; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const sockaddr_ll* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (!IsSixByteAddress(link))
            continue;
        if (std::strcmp(entry->ifa_name, "en0") == 0)
        {
            chosen = link;
            break;
        }
        if (!chosen)
            chosen = link;
    }
    if (chosen)
        std::memcpy(address, chosen->sll_addr, 6);
    freeifaddrs(list);
    return chosen != nullptr;
}
