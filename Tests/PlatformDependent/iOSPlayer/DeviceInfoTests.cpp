/*
 * Checks the device facts reported to the player: model, generation, screen density, language,
 * system version, network state, memory, folders and identifiers. A global test environment
 * configures the device before the tests run, because the first model answer is kept for the life
 * of the process. Most lookups are tested through functions that take their input as arguments and
 * so do not depend on that configuration. Facts of the real host are compared with the system's
 * own figures or only with a valid range.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Platform/UIKit/DeviceFacts.h"
#include "Platform/UIKit/ScreenScale.h"
#include "Platform/UIKit/Reachability.h"
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

namespace
{
// The device every test of this executable runs on, configured before the engine first asks
// (its answers are kept from then on): an iPad2,5 with a 2x screen, Brazilian Portuguese,
// system 7.0, and all user folders inside a temporary folder.
class ConfiguredDevice : public ::testing::Environment
{
public:
    // The folder comes first because the two variables after it hold paths into it. Everything has
    // to be set here, before a test asks for a fact that is then kept.
    void SetUp() override
    {
        m_Folder.reset(new ScopedTestFolder);
        m_Home.reset(new ScopedEnvironment("HOME", m_Folder->Path().c_str()));
        m_Data.reset(new ScopedEnvironment("XDG_DATA_HOME", (m_Folder->Path() + "/data").c_str()));
        // LC_ALL overrides LANG and the other locale variables, so the host's own settings do not
        // matter.
        m_Language.reset(new ScopedEnvironment("LC_ALL", "pt_BR.UTF-8"));
        DeviceFacts::Current().SetHardwareModel("iPad2,5");
        DeviceFacts::Current().SetSystemName("iPhone OS");
        DeviceFacts::Current().SetSystemVersion("7.0");
        SetMainScreenScale(2.0f);
    }
    void TearDown() override
    {
        // Releases in the reverse order of SetUp, so the variables that point into the folder go
        // before the folder does.
        m_Language.reset();
        m_Data.reset();
        m_Home.reset();
        m_Folder.reset();
    }
    // Usable only between SetUp and TearDown, while the folder object exists.
    static std::string DataFolder() { return s_Instance->m_Folder->Path() + "/data"; }
    static std::string Folder() { return s_Instance->m_Folder->Path(); }

    static ConfiguredDevice* s_Instance;

private:
    std::unique_ptr<ScopedTestFolder> m_Folder;
    std::unique_ptr<ScopedEnvironment> m_Home, m_Data, m_Language;
};

// Runs during static initialization, ahead of the tests. GoogleTest takes ownership of the
// environment and deletes it, so nothing here does.
ConfiguredDevice* ConfiguredDevice::s_Instance =
    static_cast<ConfiguredDevice*>(::testing::AddGlobalTestEnvironment(new ConfiguredDevice));

bool IsFolder(const std::string& path)
{
    // Follows symbolic links, so a link to a folder counts as one. A path that cannot be read
    // answers false.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}

TEST(DeviceInfo, ModelsMapToGenerationsInTableOrder)
{
    struct Case { const char* model; int generation; };
    // Known models give their own number. Others fall back by family, 10001 for iPhone, 10002 for
    // iPad and 10003 for iPod, and the rest give 0. The number after the comma matters: iPad2,4 is
    // 10 and iPad2,5 is 15.
    const Case cases[] = {
        {"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPhone2,1", 3}, {"iPhone3,1", 8}, {"iPhone3,3", 8},
        {"iPhone4,1", 11}, {"iPhone5,1", 13}, {"iPhone5,4", 13},
        {"iPod1,1", 4}, {"iPod2,1", 5}, {"iPod3,1", 6}, {"iPod4,1", 9}, {"iPod5,1", 14},
        {"iPad1,1", 7}, {"iPad2,1", 10}, {"iPad2,4", 10}, {"iPad2,5", 15}, {"iPad2,7", 15},
        {"iPad3,1", 12}, {"iPad3,3", 12}, {"iPad3,4", 16}, {"iPad3,6", 16},
        {"iPad2,", 10},       // no number after the comma reads as 0
        {"iPhone1,1x", 10001}, // exact rows need the exact text
        {"iPhone6,1", 10001}, {"iPad4,1", 10002}, {"iPad1,2", 10002}, {"iPod4,2", 10003},
        {"iPod7,1", 10003}, {"AppleTV2,1", 0}, {"x86_64", 0}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.generation, DeviceGenerationForModel(c.model)) << c.model;
}

TEST(DeviceInfo, ConfiguredModelIsKeptAndSetsDotsPerInch)
{
    EXPECT_EQ("iPad2,5", GetHardwareModel());
    EXPECT_EQ(15, detectDeviceGeneration());
    // The base density of this model is multiplied by the configured screen scale: 167 * 2 = 334.
    EXPECT_FLOAT_EQ(167.0f * 2.0f, GetDeviceDPI());

    DeviceFacts::Current().SetHardwareModel("iPhone5,1"); // too late: the first answer is kept
    EXPECT_EQ("iPad2,5", GetHardwareModel());
    // Puts the configured value back, so that DeviceFacts again agrees with the answer that was
    // kept.
    DeviceFacts::Current().SetHardwareModel("iPad2,5");

    EXPECT_EQ(130.0f, DeviceDPIForModel("iPad2,4", 10));
    // A model known only by its family still gets the iPad density; the names outside that family
    // give 160.
    EXPECT_EQ(130.0f, DeviceDPIForModel("iPad4,1", 10002));
    EXPECT_EQ(160.0f, DeviceDPIForModel("iPhone5,1", 13));
    EXPECT_EQ(160.0f, DeviceDPIForModel("x86_64", 0));
}

TEST(DeviceInfo, LanguageEntriesMatchByTheirFirstTwoLetters)
{
    struct Case { const char* entry; int language; };
    // Letter case is ignored and several codes may share a number, as sr and hr do. Entries
    // without a match, or shorter than two letters, give 40, while 0 is a real result, here for
    // af.
    const Case cases[] = {
        {"pt-BR", 28}, {"zh-Hans", 6}, {"sr", 31}, {"hr", 31}, {"EN", 10}, {"en-GB", 10},
        {"he", 17}, {"iw", 17}, {"id", 20}, {"in", 20}, {"af", 0}, {"vi", 39}, {"nb", 40},
        {"x", 40}, {"", 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.language, SystemLanguageForEntry(c.entry)) << c.entry;

    EXPECT_EQ(28, getSystemLanguage()); // from the configured locale
}

TEST(DeviceInfo, OperatingSystemAndVersionRanges)
{
    EXPECT_EQ("iPhone OS 7.0", GetOperatingSystem());
    EXPECT_TRUE(IsSystemVersionInRange("7.0", "7.1"));   // the minimum is included
    EXPECT_FALSE(IsSystemVersionInRange("4.3", "7.0"));  // the maximum is not
    // As text, "10.0" would sort before "7.0" and the check would fail; compared by number, 7 lies
    // below 10.
    EXPECT_TRUE(IsSystemVersionInRange("4.3", "10.0"));  // numerically, not by characters
    EXPECT_FALSE(IsSystemVersionInRange("7.0.1", "8.0"));
}

TEST(DeviceInfo, ReachabilityFromFlags)
{
    struct Case { bool read; uint32_t flags; int expected; };
    // A failed read overrides the flags, and without the reachable flag nothing else counts. A
    // required connection blocks the local network but not the carrier one, and the additional bit
    // 0x1 changes nothing.
    const Case cases[] = {
        {false, kReachabilityReachable, kNotReachable},
        {true, 0, kNotReachable},
        {true, kReachabilityIsWWAN, kNotReachable},
        {true, kReachabilityReachable | kReachabilityConnectionRequired, kNotReachable},
        {true, kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityIsWWAN,
         kReachableViaCarrierDataNetwork},
        {true, kReachabilityReachable | kReachabilityIsWWAN, kReachableViaCarrierDataNetwork},
        {true, kReachabilityReachable, kReachableViaLocalAreaNetwork},
        {true, kReachabilityReachable | 0x1, kReachableViaLocalAreaNetwork},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, InternetReachabilityForFlags(c.read, c.flags)) << std::hex << c.flags;
    // The host's network is unknown, so only the range of the answer is checked.
    int live = getInternetReachability();
    EXPECT_TRUE(live >= 0 && live <= 2);
}

namespace
{
    // The kernel's own total, in kB, as /proc/meminfo shows it.
    long MemTotalKB()
    {
        std::ifstream meminfo("/proc/meminfo");
        std::string key;
        long value = -1;
        // A line holds a key with its colon, a number and often a unit. The first two are read
        // here and the ignore below drops the rest, so the next key starts on a new line.
        while (meminfo >> key >> value)
        {
            if (key == "MemTotal:")
                return value;
            meminfo.ignore(256, '\n');
        }
        return -1;
    }
}

TEST(DeviceInfo, HostFactsAndMemory)
{
    EXPECT_EQ(sysconf(_SC_NPROCESSORS_ONLN), GetProcessorCount());
#if defined(__x86_64__)
    EXPECT_EQ("x86_64", GetProcessorType());
#endif
    const long totalKB = MemTotalKB();
    ASSERT_GT(totalKB, 0);
    // Integer division drops the remainder: 16303428 kB gives 15921 MB.
    EXPECT_EQ(totalKB / 1024, GetPhysicalMemoryMB()) << "whole megabytes of MemTotal";
}

TEST(DeviceInfo, FoldersLiveInTheApplicationsDataFolder)
{
    const std::string app = ConfiguredDevice::DataFolder() + "/VireoPlayer";
    EXPECT_EQ(app + "/Documents", GetDocumentsFolder());
    EXPECT_EQ(app + "/Library", GetLibraryFolder());
    EXPECT_EQ(app + "/Library/Caches", GetCachesFolder());
    // The surrounding folder is a temporary one, so these exist only because the code under test
    // created them.
    EXPECT_TRUE(IsFolder(app + "/Documents"));
    EXPECT_TRUE(IsFolder(app + "/Library/Caches"));
    EXPECT_TRUE(IsFolder(GetBundlePath()));
}

TEST(DeviceInfo, ExcludeFromBackupSetsTheMarkerOrAnswersTheFailure)
{
    const std::string path = ConfiguredDevice::Folder() + "/download.bin";
    std::ofstream(path) << "x";
    int result = ExcludeFromBackup(path.c_str());
    if (result == 0)
    {
        unsigned char value = 0;
        // getxattr returns the number of bytes read, so the marker must be exactly one byte, with
        // the binary value 1 and not the digit.
        ASSERT_EQ(1, getxattr(path.c_str(), "user.com.apple.MobileBackup", &value, 1));
        EXPECT_EQ(1, value);
    }
    else
    {
        EXPECT_EQ(-1, result);
        EXPECT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << errno;
    }
    // A missing file has to fail on any file system, whether or not it supports extended
    // attributes.
    EXPECT_EQ(-1, ExcludeFromBackup((ConfiguredDevice::Folder() + "/missing").c_str()));
}

TEST(DeviceInfo, DeviceIdentifier)
{
    const unsigned char zeroToFive[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    // The first address has no hexadecimal letters, so only this one would notice a change of
    // letter case in the formatting.
    const unsigned char mixed[6] = {0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6}; // formatted uppercase
    EXPECT_EQ("619da569a748c53bce9a6a822defb710", DeviceIdentifierFromLinkAddress(zeroToFive));
    EXPECT_EQ("f36aa0394289d171e62881fe8b0d65e6", DeviceIdentifierFromLinkAddress(mixed));

    // From 7.0 on it is the vendor identifier, kept across calls.
    std::string identifier = GetDeviceUniqueIdentifier();
    // The text form of a UUID: 32 hexadecimal digits and 4 hyphens. The identifiers made from a
    // link address above have 32 characters, so the length tells the two apart.
    EXPECT_EQ(36u, identifier.size());
    EXPECT_EQ(DeviceFacts::Current().GetIdentifierForVendor(), identifier);
    EXPECT_EQ(identifier, GetDeviceUniqueIdentifier());
}

TEST(DeviceInfo, IdleTimerAndLastLocationAndHeading)
{
    EXPECT_TRUE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(false);
    EXPECT_FALSE(IsIdleTimerEnabled());
    // The setting is shared by the process, so it ends as it began.
    SetIdleTimerEnabled(true);
    EXPECT_TRUE(IsIdleTimerEnabled());

    // The values differ from one another, so two swapped fields would show. They are stored
    // without arithmetic, which is why exact comparison of floats works.
    SetLastLocation(1.5e9, 52.5f, 13.4f, 34.0f, 5.0f, 8.0f);
    LocationRecord location = GetLastLocation();
    EXPECT_EQ(1.5e9, location.timestamp);
    EXPECT_EQ(52.5f, location.latitude);
    EXPECT_EQ(13.4f, location.longitude);
    EXPECT_EQ(34.0f, location.altitude);
    EXPECT_EQ(5.0f, location.horizontalAccuracy);
    EXPECT_EQ(8.0f, location.verticalAccuracy);

    // The timestamp comes last here, whereas SetLastLocation takes it first.
    SetLastHeading(90.0f, 92.5f, 1.0f, -2.0f, 3.0f, 1.6e9);
    HeadingRecord heading = GetLastHeading();
    EXPECT_EQ(90.0f, heading.magneticHeading);
    EXPECT_EQ(92.5f, heading.trueHeading);
    EXPECT_EQ(1.0f, heading.rawX);
    EXPECT_EQ(-2.0f, heading.rawY);
    EXPECT_EQ(3.0f, heading.rawZ);
    EXPECT_EQ(1.6e9, heading.timestamp);
}
