#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the device says about itself. This machine is not an iOS device, so the model and the
// system version are configured: set them before the engine first asks (it keeps the first
// answers), or give them in the environment as VIREO_HARDWARE_MODEL and VIREO_SYSTEM_VERSION.
// Without either, the model is the processor architecture (as a simulator reports it) and the
// system is "iPhone OS" "7.0".
class DeviceFacts
{
public:
    DeviceFacts();

    static DeviceFacts& Current();

    void SetHardwareModel(const std::string& model);
    std::string GetHardwareModel() const;

    void SetSystemName(const std::string& name);
    std::string GetSystemName() const;
    void SetSystemVersion(const std::string& version);
    std::string GetSystemVersion() const;

    // The user's preferred languages, most preferred first, as language tags ("pt-BR"), from
    // the locale environment (LC_ALL, then LC_MESSAGES, then LANG). Empty when none is set.
    std::vector<std::string> GetPreferredLanguages() const;

    // An uppercase UUID that identifies this device to the application, made once and kept in
    // the application's data folder. Empty only when no random bytes could be had.
    std::string GetIdentifierForVendor();

private:
    DeviceFacts(const DeviceFacts&) = delete;
    DeviceFacts& operator=(const DeviceFacts&) = delete;

    std::string m_HardwareModel;
    std::string m_SystemName;
    std::string m_SystemVersion;
    std::string m_IdentifierForVendor;
};

// The language tag for one locale value: "pt_BR.UTF-8" -> "pt-BR", "sr_RS@latin" -> "sr-RS",
// "C" and "POSIX" (whose messages are English) -> "en"; empty for an empty or missing value.
std::string LanguageTagFromLocale(const char* locale);

// Host facts.
int GetOnlineProcessorCount();                   // at least 1
std::string GetProcessorArchitectureName();      // empty when unknown
bool GetPhysicalMemoryBytes(uint64_t& bytes);
bool GetVirtualMemoryTotals(uint64_t& pages, uint64_t& pageSize);

// The six-byte link-level address of the primary network interface: "en0" when there is one,
// else the first interface that is not the loopback and has a non-zero six-byte address.
bool GetPrimaryLinkLevelAddress(unsigned char address[6]);
