#pragma once

#include <cstdint>
#include <string>

// What the engine asks about the device and the system. Answers that cannot change while the
// process runs are computed on first use and kept.

const std::string& GetHardwareModel();
int detectDeviceGeneration();
// The generation for a hardware model string ("iPad2,5" -> 15); 0 for an unknown device.
int DeviceGenerationForModel(const std::string& model);

// Dots per inch of the main screen in pixels.
float GetDeviceDPI();
// The same in points (before the screen scale).
float DeviceDPIForModel(const std::string& model, int generation);

enum { kSystemLanguageUnknown = 40 };
int getSystemLanguage();
// The language number for a preferred-language entry ("pt-BR" -> 28); 40 when unknown.
int SystemLanguageForEntry(const std::string& entry);

// "<system name> <system version>".
std::string GetOperatingSystem();
// True when minimum <= system version < maximum, comparing versions numerically.
bool IsSystemVersionInRange(const char* minimum, const char* maximum);

std::string GetProcessorType(); // "UNKNOWN" when the architecture has no name
int GetProcessorCount();
int GetPhysicalMemoryMB();      // 0 when unknown; kept once non-zero

enum InternetReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2
};
int getInternetReachability();
int InternetReachabilityForFlags(bool flagsRead, uint32_t flags);

std::string GetDocumentsFolder();
std::string GetLibraryFolder();
std::string GetCachesFolder();
std::string GetBundlePath();

// Marks a file to be left out of device backups; the extended-attribute call's result
// (0 on success, -1 when the file system refuses extended attributes).
int ExcludeFromBackup(const char* path);

// Empty when the device has no identifier to give.
std::string GetDeviceUniqueIdentifier();
// The identifier derived from a link-level address: lowercase hex MD5 of its
// "%02X:..:%02X" text including the terminating NUL.
std::string DeviceIdentifierFromLinkAddress(const unsigned char address[6]);

bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);

struct LocationRecord
{
    double timestamp; // seconds since 1970
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};

struct HeadingRecord
{
    float magneticHeading;
    float trueHeading;
    float rawX;
    float rawY;
    float rawZ;
    double timestamp; // seconds since 1970
};

// Written by the shell's location and heading delegates on every update, on the main thread.
void SetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                     float horizontalAccuracy, float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                    double timestamp);
LocationRecord GetLastLocation();
HeadingRecord GetLastHeading();
