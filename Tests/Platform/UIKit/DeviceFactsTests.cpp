#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/AtomicFile.h"
#include "Platform/UIKit/DeviceFacts.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}

TEST(AppFolders, StandardFoldersAreMadeInsideTheUserDataFolder)
{
    ScopedTestFolder temp;
    ScopedEnvironment xdg("XDG_DATA_HOME", temp.Path().c_str());

    const std::string app = temp.Path() + "/VireoPlayer";
    EXPECT_EQ(app, GetApplicationDataFolder());
    EXPECT_EQ(app + "/Documents", GetStandardFolderPath(kDocumentsFolder));
    EXPECT_EQ(app + "/Library", GetStandardFolderPath(kLibraryFolder));
    EXPECT_EQ(app + "/Library/Caches", GetStandardFolderPath(kCachesFolder));
    EXPECT_TRUE(IsFolder(app + "/Documents"));
    EXPECT_TRUE(IsFolder(app + "/Library/Caches"));
    {
        ReportCapture reports;
        EXPECT_EQ(app + "/Library/Caches", GetStandardFolderPath(kCachesFolder)) << "already there";
        EXPECT_TRUE(reports.Messages().empty());
    }

    SetApplicationFolderName("OtherGame");
    EXPECT_EQ(temp.Path() + "/OtherGame/Documents", GetStandardFolderPath(kDocumentsFolder));
    SetApplicationFolderName("VireoPlayer");
}

// A bundle identifier comes from outside (a project's settings): it names one folder inside the
// user data folder and nothing else.
TEST(AppFolders, ABundleIdentifierBecomesOnePlainFolderName)
{
    const std::pair<std::string, std::string> cases[] = {
        {"com.example.game", "com.example.game"},
        {"My_Game-2", "My_Game-2"},
        {"", "VireoPlayer"},
        {".", "VireoPlayer"},
        {"..", "VireoPlayer"},
        {"../../etc", "_.._etc"},
        {"/abs/path", "_abs_path"},
        {".hidden", "hidden"},
        {"a\nb\x01" "c", "a_b_c"},
        {"sp ace\t", "sp_ace_"},
        {"caf\xc3\xa9", "caf__"},
        {std::string(300, 'a'), std::string(200, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, ApplicationFolderNameForIdentifier(c.first)) << c.first;
}

TEST(AppFolders, AFolderThatCannotBeMadeIsWarnedAboutAndAnsweredAllTheSame)
{
    ScopedTestFolder temp;
    ScopedEnvironment xdg("XDG_DATA_HOME", temp.Path().c_str());
    // A file stands where the application's folder belongs.
    ASSERT_TRUE(WriteFileAtomically(temp.Path() + "/VireoPlayer", "x", 1));

    ReportCapture reports;
    const std::string documents = temp.Path() + "/VireoPlayer/Documents";
    EXPECT_EQ(documents, GetStandardFolderPath(kDocumentsFolder));
    EXPECT_FALSE(IsFolder(documents));
    ASSERT_EQ((std::vector<std::string>{"Could not create the folder '" + documents + "'"}), reports.Messages());
    EXPECT_EQ(LogType_Warning, reports.Reports()[0].type);
}

TEST(AppFolders, RelativeXdgDataHomeFallsBackToHome)
{
    ScopedTestFolder temp;
    ScopedEnvironment home("HOME", temp.Path().c_str());
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(temp.Path() + "/.local/share", GetUserDataFolder());
    }
    ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(temp.Path() + "/.local/share", GetUserDataFolder());
}

TEST(AppFolders, MainBundleIsTheExecutablesFolderUnlessSet)
{
    std::string bundle = GetMainBundlePath();
    ASSERT_FALSE(bundle.empty());
    EXPECT_EQ('/', bundle[0]);
    EXPECT_TRUE(IsFolder(bundle));
    SetMainBundlePath("/opt/game");
    EXPECT_EQ("/opt/game", GetMainBundlePath());
    SetMainBundlePath("");
    EXPECT_EQ(bundle, GetMainBundlePath());
}

TEST(DeviceFacts, LocaleValuesBecomeLanguageTags)
{
    struct Case { const char* locale; const char* tag; };
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},
        {"sr_RS@latin", "sr-RS"},
        {"zh_CN.GB2312", "zh-CN"},
        {"de", "de"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"", ""},
        {".UTF-8", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tag, LanguageTagFromLocale(c.locale)) << c.locale;
    EXPECT_EQ("", LanguageTagFromLocale(nullptr));
}

TEST(DeviceFacts, PreferredLanguageFollowsLocalePrecedence)
{
    DeviceFacts facts;
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", nullptr);
    ScopedEnvironment lang("LANG", nullptr);
    EXPECT_TRUE(facts.GetPreferredLanguages().empty());

    setenv("LANG", "fr_FR.UTF-8", 1);
    ASSERT_EQ(1u, facts.GetPreferredLanguages().size());
    EXPECT_EQ("fr-FR", facts.GetPreferredLanguages()[0]);
    setenv("LC_MESSAGES", "de_DE", 1);
    EXPECT_EQ("de-DE", facts.GetPreferredLanguages()[0]);
    setenv("LC_ALL", "ja_JP.eucJP", 1);
    EXPECT_EQ("ja-JP", facts.GetPreferredLanguages()[0]);
}

TEST(DeviceFacts, ModelAndSystemComeFromEnvironmentOrSettings)
{
    {
        ScopedEnvironment model("VIREO_HARDWARE_MODEL", nullptr);
        ScopedEnvironment version("VIREO_SYSTEM_VERSION", nullptr);
        DeviceFacts facts;
        EXPECT_EQ(GetProcessorArchitectureName(), facts.GetHardwareModel());
        EXPECT_EQ("iPhone OS", facts.GetSystemName());
        EXPECT_EQ("7.0", facts.GetSystemVersion());
    }
    ScopedEnvironment model("VIREO_HARDWARE_MODEL", "iPhone5,2");
    ScopedEnvironment version("VIREO_SYSTEM_VERSION", "6.1.3");
    DeviceFacts facts;
    EXPECT_EQ("iPhone5,2", facts.GetHardwareModel());
    EXPECT_EQ("6.1.3", facts.GetSystemVersion());
    facts.SetHardwareModel("iPad3,4");
    facts.SetSystemVersion("7.1");
    EXPECT_EQ("iPad3,4", facts.GetHardwareModel());
    EXPECT_EQ("7.1", facts.GetSystemVersion());
}

TEST(DeviceFacts, VendorIdentifierIsMadeOnceAndKeptAcrossRuns)
{
    ScopedTestFolder temp;
    ScopedEnvironment xdg("XDG_DATA_HOME", temp.Path().c_str());

    std::string first = DeviceFacts().GetIdentifierForVendor();
    ASSERT_EQ(36u, first.size());
    EXPECT_EQ('-', first[8]);
    EXPECT_EQ('4', first[14]); // random (version 4) UUID
    EXPECT_EQ(first, DeviceFacts().GetIdentifierForVendor()); // a later run reads it back

    // A damaged record is replaced by a new identifier, which is then kept.
    const std::string path = temp.Path() + "/VireoPlayer/VendorIdentifier";
    ASSERT_TRUE(WriteFileAtomically(path, "not-a-uuid", 10));
    std::string replaced = DeviceFacts().GetIdentifierForVendor();
    EXPECT_EQ(36u, replaced.size());
    EXPECT_NE(first, replaced);
    EXPECT_EQ(replaced, DeviceFacts().GetIdentifierForVendor());
}

TEST(DeviceFacts, HostFactsAreSane)
{
    EXPECT_GE(GetOnlineProcessorCount(), 1);
    EXPECT_FALSE(GetProcessorArchitectureName().empty());
    uint64_t bytes = 0;
    ASSERT_TRUE(GetPhysicalMemoryBytes(bytes));
    EXPECT_GT(bytes, 64ull << 20);
    uint64_t pages = 0, pageSize = 0;
    ASSERT_TRUE(GetVirtualMemoryTotals(pages, pageSize));
    EXPECT_GT(pages * pageSize, 64ull << 20);
}
