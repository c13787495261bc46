/*
 * Answers questions about the device, system, folders and network by turning raw platform facts
 * into the numbers and strings the engine expects. Several lookups are split in two: a getter
 * fetches the fact and a pure function, such as DeviceGenerationForModel, maps it. Facts fixed for
 * the process sit in function-local statics filled on first use, while screen scale and
 * reachability are asked afresh on each call. The last location and heading are plain globals
 * without a lock.
 */
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/xattr.h>
#include <vector>

#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/DeviceFacts.h"
#include "Platform/UIKit/IdleTimer.h"
#include "Platform/UIKit/MD5Digest.h"
#include "Platform/UIKit/NumericCompare.h"
#include "Platform/UIKit/Reachability.h"
#include "Platform/UIKit/ScreenScale.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Word.h"

namespace
{
bool BeginsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The number after the comma of a model such as "iPad2,5", read like atoi.
int ModelMinor(const std::string& model, size_t prefixLength)
{
    // A prefix length of 6 skips "iPad2,", so "iPad2,5" gives 5. The prefix must have matched
    // first, or the offset could pass the end of the string.
    return std::atoi(model.c_str() + prefixLength);
}

const std::string& CachedSystemName()
{
    // Filled on the first call rather than at program start, so the platform facts are not asked
    // for during static initialization.
    static const std::string name = DeviceFacts::Current().GetSystemName();
    return name;
}

const std::string& CachedSystemVersion()
{
    static const std::string version = DeviceFacts::Current().GetSystemVersion();
    return version;
}

// An alias is simply a second row: "he" and "iw" both give 17, "id" and "in" both give 20.
struct LanguageCode
{
    const char* code;
    int language;
};

// Matched in this order: Croatian and Serbian share one number.
const LanguageCode kLanguageCodes[] = {
    {"af", 0}, {"ar", 1}, {"eu", 2}, {"be", 3}, {"bg", 4}, {"ca", 5}, {"zh", 6}, {"hr", 31},
    {"cs", 7}, {"da", 8}, {"nl", 9}, {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
    {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20},
    {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"pl", 27}, {"pt", 28},
    {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36},
    {"tr", 37}, {"uk", 38}, {"vi", 39}};

// Plain process-wide records: written and read on the main thread.
LocationRecord s_LastLocation = {};
HeadingRecord s_LastHeading = {};
}

const std::string& GetHardwareModel()
{
    static const std::string model = DeviceFacts::Current().GetHardwareModel();
    return model;
}

int DeviceGenerationForModel(const std::string& model)
{
    // Exact models and numbered families come before the bare "iPhone", "iPad" and "iPod"
    // prefixes, which would otherwise catch them. The comma keeps "iPhone3," from matching a model
    // such as "iPhone31,1".
    if (model == "iPhone1,1") return 1;
    if (model == "iPhone1,2") return 2;
    if (model == "iPhone2,1") return 3;
    if (BeginsWith(model, "iPhone3,")) return 8;
    if (BeginsWith(model, "iPhone4,")) return 11;
    if (BeginsWith(model, "iPhone5,")) return 13;
    if (model == "iPod1,1") return 4;
    if (model == "iPod2,1") return 5;
    if (model == "iPod3,1") return 6;
    if (model == "iPod4,1") return 9;
    if (BeginsWith(model, "iPod5,")) return 14;
    if (model == "iPad1,1") return 7;
    // The minor number splits one family: "iPad2,4" gives 10 and "iPad2,5" gives 15. On the next
    // line "iPad3,3" gives 12 and "iPad3,4" gives 16.
    if (BeginsWith(model, "iPad2,")) return ModelMinor(model, 6) < 5 ? 10 : 15;
    if (BeginsWith(model, "iPad3,")) return ModelMinor(model, 6) < 4 ? 12 : 16;
    if (BeginsWith(model, "iPhone")) return 10001;
    if (BeginsWith(model, "iPad")) return 10002;
    if (BeginsWith(model, "iPod")) return 10003;
    return 0;
}

int detectDeviceGeneration()
{
    static const int generation = DeviceGenerationForModel(GetHardwareModel());
    return generation;
}

float DeviceDPIForModel(const std::string& model, int generation)
{
    if (BeginsWith(model, "iPad"))
        return generation == 15 ? 167.0f : 130.0f;
    return 160.0f;
}

float GetDeviceDPI()
{
    // The scale turns points into pixels: 160 at a scale of 2 gives 320.
    return DeviceDPIForModel(GetHardwareModel(), detectDeviceGeneration()) * GetMainScreenScale();
}

int SystemLanguageForEntry(const std::string& entry)
{
    // The first two characters decide, without regard to case, so "PT" and "pt-BR" both give 28. A
    // shorter entry cannot hold a code.
    if (entry.size() < 2)
        return kSystemLanguageUnknown;
    for (const LanguageCode& code : kLanguageCodes)
        if (strncasecmp(entry.c_str(), code.code, 2) == 0)
            return code.language;
    return kSystemLanguageUnknown;
}

int getSystemLanguage()
{
    // The lambda runs once, so a language changed later is not picked up. When the first preferred
    // entry is unknown, the second is not tried.
    static const int language = []
    {
        std::vector<std::string> languages = DeviceFacts::Current().GetPreferredLanguages();
        return languages.empty() ? int(kSystemLanguageUnknown) : SystemLanguageForEntry(languages[0]);
    }();
    return language;
}

std::string GetOperatingSystem()
{
    return FormatString("%s %s", CachedSystemName().c_str(), CachedSystemVersion().c_str());
}

bool IsSystemVersionInRange(const char* minimum, const char* maximum)
{
    // Numeric comparison puts "10.0" above "9.0", which plain text order would not. With the
    // limits "6.0" and "7.0", "6.1" is inside and "7.0" is not.
    const char* version = CachedSystemVersion().c_str();
    return CompareStringsNumerically(version, minimum) >= 0 && CompareStringsNumerically(version, maximum) < 0;
}

std::string GetProcessorType()
{
    std::string name = GetProcessorArchitectureName();
    return name.empty() ? std::string("UNKNOWN") : name;
}

int GetProcessorCount()
{
    return GetOnlineProcessorCount();
}

int GetPhysicalMemoryMB()
{
    // Zero doubles as "not known yet": it is never stored, so a failed lookup is tried again on
    // the next call. Threads that race here each compute the value themselves.
    static std::atomic<int> cached(0);
    int megabytes = cached.load();
    if (megabytes)
        return megabytes;

    uint64_t bytes = 0;
    uint64_t pages = 0;
    uint64_t pageSize = 0;
    if (GetPhysicalMemoryBytes(bytes))
        megabytes = static_cast<int>(bytes / 1048576);
    else if (GetVirtualMemoryTotals(pages, pageSize))
        megabytes = static_cast<int>((pages * pageSize) >> 20); // 64-bit: no wrap past 4 GB
    if (megabytes)
        cached.store(megabytes);
    return megabytes;
}

int InternetReachabilityForFlags(bool flagsRead, uint32_t flags)
{
    if (!flagsRead || !(flags & kReachabilityReachable))
        return kNotReachable;
    // A link that still needs a connection counts as unreachable, except over the carrier network,
    // where that flag is passed over and the next test answers.
    if ((flags & kReachabilityConnectionRequired) && !(flags & kReachabilityIsWWAN))
        return kNotReachable;
    if (flags & kReachabilityIsWWAN)
        return kReachableViaCarrierDataNetwork;
    return kReachableViaLocalAreaNetwork;
}

int getInternetReachability()
{
    uint32_t flags = 0;
    bool read = GetDefaultRouteReachabilityFlags(flags);
    return InternetReachabilityForFlags(read, flags);
}

std::string GetDocumentsFolder()
{
    return GetStandardFolderPath(kDocumentsFolder);
}

std::string GetLibraryFolder()
{
    return GetStandardFolderPath(kLibraryFolder);
}

std::string GetCachesFolder()
{
    return GetStandardFolderPath(kCachesFolder);
}

std::string GetBundlePath()
{
    static const std::string path = GetMainBundlePath();
    return path;
}

int ExcludeFromBackup(const char* path)
{
    // Linux keeps application attributes in the "user." namespace.
    const unsigned char value = 1;
    // Flags of 0 create the attribute or replace it, so marking the same path twice is no error.
    return setxattr(path, "user.com.apple.MobileBackup", &value, 1, 0);
}

std::string DeviceIdentifierFromLinkAddress(const unsigned char address[6])
{
    // Six pairs of digits, five colons and the NUL fill the 18 bytes exactly. Another buffer size
    // would change the digest, since sizeof(text) is what gets hashed.
    char text[18];
    std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X",
                  address[0], address[1], address[2], address[3], address[4], address[5]);
    unsigned char digest[16];
    ComputeMD5(text, sizeof(text), digest); // the 17 characters and the terminating NUL
    return MD5DigestToHex(digest);
}

std::string GetDeviceUniqueIdentifier()
{
    static Mutex mutex;
    static std::string cached;
    // Held through the whole lookup, so two first callers cannot both compute an identifier. An
    // empty result does not count as cached, and a later call asks again.
    AutoLock lock(mutex);
    if (!cached.empty())
        return cached;

    std::string identifier;
    unsigned char address[6];
    // Systems before 7.0 derive it from the primary interface's hardware address.
    if (CompareStringsNumerically(CachedSystemVersion().c_str(), "7.0") < 0 && GetPrimaryLinkLevelAddress(address))
        identifier = DeviceIdentifierFromLinkAddress(address);
    // Still empty here on 7.0 and later, and on older systems whose hardware address cannot be
    // read.
    if (identifier.empty())
        identifier = DeviceFacts::Current().GetIdentifierForVendor();
    // No advertising-identifier service exists on this system: nothing further to ask.
    cached = identifier;
    return cached;
}

bool IsIdleTimerEnabled()
{
    return !GetIdleTimerDisabled();
}

void SetIdleTimerEnabled(bool enabled)
{
    SetIdleTimerDisabled(!enabled);
}

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                     float horizontalAccuracy, float verticalAccuracy)
{
    // The fields are written one by one, so a reader on another thread could see a mix of two
    // updates.
    s_LastLocation.timestamp = timestamp;
    s_LastLocation.latitude = latitude;
    s_LastLocation.longitude = longitude;
    s_LastLocation.altitude = altitude;
    s_LastLocation.horizontalAccuracy = horizontalAccuracy;
    s_LastLocation.verticalAccuracy = verticalAccuracy;
}

void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                    double timestamp)
{
    s_LastHeading.magneticHeading = magneticHeading;
    s_LastHeading.trueHeading = trueHeading;
    s_LastHeading.rawX = rawX;
    s_LastHeading.rawY = rawY;
    s_LastHeading.rawZ = rawZ;
    s_LastHeading.timestamp = timestamp;
}

LocationRecord GetLastLocation()
{
    // A copy, so a later update does not alter what the caller holds. Before the first update the
    // fields are zero, the timestamp included.
    return s_LastLocation;
}

HeadingRecord GetLastHeading()
{
    return s_LastHeading;
}
