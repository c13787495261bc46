#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/UIKit/AtomicFile.h"
#include "Platform/UIKit/UserDefaults.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

namespace
{
class UserDefaultsFile : public ::testing::Test
{
protected:
    std::string StorePath() const { return m_Folder.Path() + "/App/PlayerPrefs"; }

    size_t FilesInStoreFolder() const
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path() + "/App"))
        {
            (void)entry;
            ++count;
        }
        return count;
    }

    ScopedTestFolder m_Folder;
};

std::string Binary()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}
}

TEST_F(UserDefaultsFile, EveryKindAndTypeCodeSurvivesAFreshStore)
{
    {
        UserDefaults store(StorePath());
        store.SetInteger("int", -123456);
        store.SetFloat("float", 2.5f);
        store.SetBool("bool", true);
        store.SetString("string", "hello");
        store.SetValue("longlong", UserDefaultsValue::Number('q', -9000000000000000000ll));
        store.SetValue("double", UserDefaultsValue::Real('d', 0.1));
        store.SetValue("nan", UserDefaultsValue::Real('f', std::numeric_limits<float>::quiet_NaN()));
        ASSERT_TRUE(store.Synchronize());
    }

    UserDefaults reopened(StorePath());
    UserDefaultsValue value;
    ASSERT_TRUE(reopened.GetValue("int", value));
    EXPECT_EQ('i', value.typeCode);
    EXPECT_EQ(-123456, value.IntValue());
    ASSERT_TRUE(reopened.GetValue("float", value));
    EXPECT_EQ('f', value.typeCode);
    EXPECT_EQ(2.5f, value.FloatValue());
    ASSERT_TRUE(reopened.GetValue("bool", value));
    EXPECT_EQ('c', value.typeCode);
    EXPECT_EQ(1, value.IntValue());
    ASSERT_TRUE(reopened.GetValue("string", value));
    EXPECT_EQ(UserDefaultsValue::kString, value.kind);
    EXPECT_EQ("hello", value.text);
    ASSERT_TRUE(reopened.GetValue("longlong", value));
    EXPECT_EQ('q', value.typeCode);
    EXPECT_EQ(-9000000000000000000ll, value.integer);
    ASSERT_TRUE(reopened.GetValue("double", value));
    EXPECT_EQ('d', value.typeCode);
    EXPECT_EQ(0.1, value.real); // exact, not a printed approximation
    ASSERT_TRUE(reopened.GetValue("nan", value));
    EXPECT_TRUE(value.real != value.real);
}

TEST_F(UserDefaultsFile, AnyBytesInKeysAndStringsRoundTrip)
{
    const std::string awkward[] = {
        "", " ", "two words", "line\nbreak\r\n", "100%", "%41 not an escape", "tab\there",
        std::string("nul\0inside", 10), Binary(), "caf\xc3\xa9 \xe2\x82\xac", "S key value\nN i x 1"};
    {
        UserDefaults store(StorePath());
        int index = 0;
        for (const std::string& text : awkward)
        {
            store.SetString(text, text);
            store.SetInteger("n:" + text, index++);
        }
        ASSERT_TRUE(store.Synchronize());
    }

    UserDefaults reopened(StorePath());
    int index = 0;
    for (const std::string& text : awkward)
    {
        UserDefaultsValue value;
        ASSERT_TRUE(reopened.GetValue(text, value)) << index;
        EXPECT_EQ(text, value.text) << index;
        ASSERT_TRUE(reopened.GetValue("n:" + text, value)) << index;
        EXPECT_EQ(index, value.IntValue());
        ++index;
    }
}

TEST_F(UserDefaultsFile, LeftoverTemporaryFileFromACrashChangesNothing)
{
    {
        UserDefaults store(StorePath());
        store.SetString("name", "kept");
        ASSERT_TRUE(store.Synchronize());
    }
    // A write that died half-way leaves its temporary file beside the store.
    const std::string half = "VireoUserDefaults 1\nS name brok";
    ASSERT_TRUE(WriteFileAtomically(StorePath() + ".tmp-Ab12Cd", half.data(), half.size()));

    UserDefaults reopened(StorePath());
    UserDefaultsValue value;
    ASSERT_TRUE(reopened.GetValue("name", value));
    EXPECT_EQ("kept", value.text);

    reopened.SetString("name", "updated");
    ASSERT_TRUE(reopened.Synchronize());
    EXPECT_EQ(2u, FilesInStoreFolder()); // the store and the stale leftover: no new temporaries
    UserDefaults again(StorePath());
    ASSERT_TRUE(again.GetValue("name", value));
    EXPECT_EQ("updated", value.text);
}

TEST_F(UserDefaultsFile, DamagedRecordsAreSkippedAndAForeignFileIgnored)
{
    const std::string damaged =
        "VireoUserDefaults 1\n"
        "S good yes\n"
        "N i bad 12x\n"    // trailing garbage in the number
        "N z odd 1\n"      // no such type code
        "S esc %4\n"       // cut escape
        "N f short 3F\n"   // float bits too short
        "N i ok 7\n"
        "S cut unterminated"; // no line end: may have been cut short
    ASSERT_TRUE(WriteFileAtomically(StorePath(), damaged.data(), damaged.size()));
    UserDefaults store(StorePath());
    UserDefaultsValue value;
    EXPECT_TRUE(store.GetValue("good", value));
    EXPECT_TRUE(store.GetValue("ok", value));
    EXPECT_EQ(7, value.IntValue());
    for (const char* key : {"bad", "odd", "esc", "short", "cut"})
        EXPECT_FALSE(store.HasValue(key)) << key;

    const std::string foreign = "{\"json\": true}\n";
    ASSERT_TRUE(WriteFileAtomically(StorePath(), foreign.data(), foreign.size()));
    UserDefaults other(StorePath());
    EXPECT_FALSE(other.HasValue("good"));
}

TEST_F(UserDefaultsFile, RemovalPersistsAndFailedWritesKeepChangesPending)
{
    {
        UserDefaults store(StorePath());
        store.SetInteger("a", 1);
        store.SetInteger("b", 2);
        ASSERT_TRUE(store.Synchronize());
        store.RemoveValue("a");
        EXPECT_FALSE(store.HasValue("a"));
        ASSERT_TRUE(store.Synchronize());
    }
    UserDefaults reopened(StorePath());
    EXPECT_FALSE(reopened.HasValue("a"));
    EXPECT_TRUE(reopened.HasValue("b"));

    // The folder cannot be made where a file stands.
    UserDefaults blocked(StorePath() + "/inside");
    blocked.SetInteger("x", 1);
    EXPECT_FALSE(blocked.Synchronize());
    EXPECT_TRUE(blocked.HasValue("x"));
    UserDefaults still(StorePath());
    EXPECT_TRUE(still.HasValue("b"));
}

TEST_F(UserDefaultsFile, MissingKeysAnswerFalseAndLaterValuesReplaceEarlierOnes)
{
    UserDefaults store(StorePath());
    UserDefaultsValue value = UserDefaultsValue::String("untouched");
    EXPECT_FALSE(store.GetValue("never stored", value));
    EXPECT_EQ("untouched", value.text);

    store.SetString("name", "first");
    store.SetString("name", "");
    store.SetBool("flag", true);
    store.SetBool("flag", false);
    ASSERT_TRUE(store.Synchronize());
    UserDefaults reopened(StorePath());
    ASSERT_TRUE(reopened.GetValue("name", value));
    EXPECT_EQ(UserDefaultsValue::kString, value.kind);
    EXPECT_EQ("", value.text);
    ASSERT_TRUE(reopened.GetValue("flag", value));
    EXPECT_EQ('c', value.typeCode);
    EXPECT_EQ(0, value.IntValue());
}

TEST(UserDefaultsValue, NumberConversionsAreCasts)
{
    EXPECT_EQ(2, UserDefaultsValue::Real('f', 2.9).IntValue());
    EXPECT_EQ(3.0f, UserDefaultsValue::Number('i', 3).FloatValue());
    EXPECT_EQ(-1, UserDefaultsValue::Number('Q', -1).IntValue()); // all bits set
    EXPECT_EQ(0, UserDefaultsValue::String("12").IntValue());
    EXPECT_TRUE(UserDefaultsValue::Number('c', 1).IsInteger());
    EXPECT_FALSE(UserDefaultsValue::Real('d', 1).IsInteger());
    EXPECT_FALSE(UserDefaultsValue::Number('i', 1).IsReal());
}

TEST_F(UserDefaultsFile, AStoreThatCannotBeReadStartsEmptyAndSaysWhy)
{
    // A folder stands where the file is: it exists, but reading it fails even for root.
    std::filesystem::create_directories(StorePath());
    testing::internal::CaptureStdout();
    UserDefaults store(StorePath());
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              report.find("Could not read the preferences file '" + StorePath() + "': Is a directory"))
        << report;
    EXPECT_FALSE(store.HasValue("anything"));

    // Nothing replaces the folder: the change stays pending.
    store.SetInteger("a", 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(store.Synchronize());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(store.HasValue("a"));
    EXPECT_TRUE(std::filesystem::is_directory(StorePath()));
    EXPECT_EQ(1u, FilesInStoreFolder());
}
