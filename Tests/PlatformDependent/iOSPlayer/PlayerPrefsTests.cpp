/*
 * Checks how PlayerPrefs reads and writes its values on top of the standard UserDefaults store.
 * The tests cover the strict match between stored kind and getter, the mapping of key names,
 * removal, and saving to disk. They share one store, so values set by one test stay for the next
 * unless deleted. To prove that a save reached the disk, a second UserDefaults is opened on the
 * same path, as the next run would do.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/UIKit/UserDefaults.h"
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::vector<std::string>& SyncReports()
{
    // Static, because the log callback that fills it captures nothing and the test must read the
    // same list afterwards.
    static std::vector<std::string> reports;
    return reports;
}
}

// These run on the standard store, which the configured device of this executable places in
// a temporary data folder.

TEST(PlayerPrefs, ValuesOfTheWrongKindReadAsTheDefault)
{
    ASSERT_TRUE(PlayerPrefs::SetInt("int", 5));
    ASSERT_TRUE(PlayerPrefs::SetFloat("float", 2.5f));
    ASSERT_TRUE(PlayerPrefs::SetString("string", "12"));

    EXPECT_EQ(5, PlayerPrefs::GetInt("int", 7));
    // The 5 is not converted to 5.0: a getter of another kind gives the caller's default. The
    // string "12" further down is not parsed either.
    EXPECT_EQ(1.5f, PlayerPrefs::GetFloat("int", 1.5f));
    EXPECT_EQ("dflt", PlayerPrefs::GetString("int", "dflt"));

    EXPECT_EQ(2.5f, PlayerPrefs::GetFloat("float", 1.0f));
    EXPECT_EQ(7, PlayerPrefs::GetInt("float", 7));
    EXPECT_EQ("dflt", PlayerPrefs::GetString("float", "dflt"));

    EXPECT_EQ("12", PlayerPrefs::GetString("string", "dflt"));
    EXPECT_EQ(7, PlayerPrefs::GetInt("string", 7));
    EXPECT_EQ(1.0f, PlayerPrefs::GetFloat("string", 1.0f));

    EXPECT_EQ(-3, PlayerPrefs::GetInt("missing", -3));
    EXPECT_EQ(0.25f, PlayerPrefs::GetFloat("missing", 0.25f));
    EXPECT_EQ("none", PlayerPrefs::GetString("missing", "none"));
}

TEST(PlayerPrefs, NumbersStoredElsewhereReadByTheirTypeCode)
{
    UserDefaults& defaults = UserDefaults::Standard();
    defaults.SetBool("flag", true); // type code c: an integer kind
    // The letter given with the number decides the getter: q and Q read as int, d as float.
    defaults.SetValue("wide", UserDefaultsValue::Number('q', 42));
    defaults.SetValue("unsigned", UserDefaultsValue::Number('Q', 9));
    defaults.SetValue("double", UserDefaultsValue::Real('d', 0.5));

    EXPECT_EQ(1, PlayerPrefs::GetInt("flag", 0));
    EXPECT_EQ(42, PlayerPrefs::GetInt("wide", 0));
    EXPECT_EQ(9, PlayerPrefs::GetInt("unsigned", 0));
    EXPECT_EQ(-1.0f, PlayerPrefs::GetFloat("flag", -1.0f));
    EXPECT_EQ(0.5f, PlayerPrefs::GetFloat("double", 0.0f));
    EXPECT_EQ(-1, PlayerPrefs::GetInt("double", -1));
}

TEST(PlayerPrefs, AtSignAndUnderscoreNameTheSameEntry)
{
    // Each @ becomes one underscore and existing ones stay, so "a@b@_c" gives two in a row.
    // Distinct names can therefore meet in one entry.
    EXPECT_EQ("a_b__c", PlayerPrefs::MakeKey("a@b@_c"));
    PlayerPrefs::SetString("user@example", "first");
    EXPECT_EQ("first", PlayerPrefs::GetString("user_example"));
    PlayerPrefs::SetInt("user_example", 3); // replaces the string
    EXPECT_EQ(3, PlayerPrefs::GetInt("user@example", 0));
    EXPECT_TRUE(PlayerPrefs::HasKey("user@example"));
    PlayerPrefs::DeleteKey("user_example");
    EXPECT_FALSE(PlayerPrefs::HasKey("user@example"));
    EXPECT_FALSE(PlayerPrefs::HasKey("user_example"));
}

TEST(PlayerPrefs, HasKeySeesEveryKindAndDeleteKeyRemoves)
{
    PlayerPrefs::SetFloat("k", 1.0f);
    EXPECT_TRUE(PlayerPrefs::HasKey("k"));
    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    PlayerPrefs::DeleteKey("k"); // deleting a missing key is harmless
    PlayerPrefs::SetString("k", "");
    EXPECT_TRUE(PlayerPrefs::HasKey("k")); // an empty string is still a value
}

TEST(PlayerPrefs, SyncStoresEverythingForTheNextRun)
{
    // The explicit length carries the text past the zero byte, where it would otherwise end after
    // 17 bytes.
    const std::string text = std::string("line one\nline two\0\xff\x01 100%", 22);
    PlayerPrefs::SetInt("VireoGraphicsQuality", 3);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("save@slot", text);
    PlayerPrefs::Sync();

    UserDefaults nextRun(UserDefaults::Standard().GetPath());
    UserDefaultsValue value;
    ASSERT_TRUE(nextRun.GetValue("VireoGraphicsQuality", value));
    EXPECT_EQ(3, value.IntValue());
    ASSERT_TRUE(nextRun.GetValue("volume", value));
    EXPECT_EQ(0.75f, value.FloatValue());
    // The store holds the mapped key, so reading it without PlayerPrefs needs the underscore.
    ASSERT_TRUE(nextRun.GetValue("save_slot", value));
    EXPECT_EQ(text, value.text);
}

// A save that cannot be written is answered false and reported; the values stay pending and
// are written by the next save that can.
TEST(PlayerPrefs, SyncReportsAFailedWrite)
{
    const std::string path = UserDefaults::Standard().GetPath();
    PlayerPrefs::SetInt("pending", 1);
    // A folder with an entry where the store goes: the rename over it fails.
    ASSERT_EQ(0, std::system(("rm -f '" + path + "' && mkdir -p '" + path + "/x'").c_str()));
    std::vector<std::string>& reports = SyncReports();
    reports.clear();
    SetScriptLogCallback([](const std::string& message, const std::string&, LogType) { SyncReports().push_back(message); }, true);
    EXPECT_FALSE(PlayerPrefs::Sync());
    // Removed before the ASSERT below, which can leave the test early and would keep the callback
    // installed.
    SetScriptLogCallback(nullptr, false);
    ASSERT_EQ(2u, reports.size());
    // Position 0 means the message begins with this text; what follows is left open.
    EXPECT_EQ(0u, reports[0].find("Could not write '" + path + "'")) << reports[0];
    EXPECT_EQ("PlayerPrefs could not be saved; the changes stay pending.", reports[1]);

    ASSERT_EQ(0, std::system(("rm -rf '" + path + "'").c_str()));
    // No value is set again, so finding "pending" afterwards shows that the failed save kept it.
    EXPECT_TRUE(PlayerPrefs::Sync());
    UserDefaults nextRun(path);
    EXPECT_TRUE(nextRun.HasValue("pending"));
}
