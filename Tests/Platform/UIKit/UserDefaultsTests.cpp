#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/UIKit/AtomicFile.h"
#include "Platform/UIKit/UserDefaults.h"
#include "Runtime/Utilities/LogAssert.h"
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

std::vector<std::string>& ReportsSink()
{
    static std::vector<std::string> reports;
    return reports;
}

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
    EXPECT_EQ(1u, FilesInStoreFolder()); // the stale leftover went at start-up; no new temporaries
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

// Every kill during a save leaves a temporary file; the next start removes them all, and
// nothing else that merely looks alike.
TEST_F(UserDefaultsFile, StaleTemporaryFilesAreRemovedAtStartUp)
{
    const std::string folder = m_Folder.Path() + "/App";
    ASSERT_TRUE(CreateFolderPath(folder));
    const char* const kStale[] = {"PlayerPrefs.tmp-Ab12Cd", "PlayerPrefs.tmp-000000", "PlayerPrefs.tmp-zzzzzz"};
    const char* const kKept[] = {"PlayerPrefs.tmp-short", "Other.tmp-Ab12Cd", "PlayerPrefs.tmp-Ab12Cd7"};
    for (const char* name : kStale)
        ASSERT_TRUE(WriteFileAtomically(folder + "/" + name, "x", 1));
    for (const char* name : kKept)
        ASSERT_TRUE(WriteFileAtomically(folder + "/" + name, "x", 1));

    UserDefaults store(StorePath());
    for (const char* name : kStale)
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
    for (const char* name : kKept)
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
}

// A store that cannot be read is kept under a name of its own, reported, and never written
// over: a later damaged store gets the next name. One with damaged records is kept too, as
// the next save drops those records.
TEST_F(UserDefaultsFile, UnreadableStoreIsSetAsideAndNeverOverwritten)
{
    SetScriptLogCallback(
        [](const std::string& message, const std::string&, LogType) { ReportsSink().push_back(message); }, true);
    ReportsSink().clear();

    const std::string flipped = "VireoUserDefaultr 1\nN i score 597\n";
    ASSERT_TRUE(WriteFileAtomically(StorePath(), flipped.data(), flipped.size()));
    {
        UserDefaults store(StorePath());
        EXPECT_FALSE(store.HasValue("score"));
        store.SetInteger("fresh", 1);
        ASSERT_TRUE(store.Synchronize());
    }
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(StorePath() + ".damaged-1", kept));
    EXPECT_EQ(flipped, kept);

    const std::string second = "not a store\n";
    ASSERT_TRUE(WriteFileAtomically(StorePath(), second.data(), second.size()));
    {
        UserDefaults store(StorePath());
        EXPECT_FALSE(store.HasValue("fresh"));
    }
    ASSERT_TRUE(ReadWholeFile(StorePath() + ".damaged-1", kept));
    EXPECT_EQ(flipped, kept) << "an earlier copy is never replaced";
    ASSERT_TRUE(ReadWholeFile(StorePath() + ".damaged-2", kept));
    EXPECT_EQ(second, kept);

    const std::string someBad = "VireoUserDefaults 1\nN i good 5\nN i bad 5x\n";
    ASSERT_TRUE(WriteFileAtomically(StorePath(), someBad.data(), someBad.size()));
    {
        UserDefaults store(StorePath());
        EXPECT_TRUE(store.HasValue("good"));
        store.SetInteger("good", 6);
        ASSERT_TRUE(store.Synchronize());
    }
    ASSERT_TRUE(ReadWholeFile(StorePath() + ".damaged-3", kept));
    EXPECT_EQ(someBad, kept);

    SetScriptLogCallback(nullptr, false);
    const std::vector<std::string> expected = {
        "The preferences file '" + StorePath() + "' is not a preferences file this player can read; it was kept as '" +
            StorePath() + ".damaged-1'.",
        "The preferences file '" + StorePath() + "' is not a preferences file this player can read; it was kept as '" +
            StorePath() + ".damaged-2'.",
        "Ignored 1 damaged records in the preferences file '" + StorePath() + "'",
        "The preferences file '" + StorePath() + "' has damaged records; it was kept as '" + StorePath() + ".damaged-3'.",
    };
    EXPECT_EQ(expected, ReportsSink());
}

// When the unreadable store cannot be set aside (a folder stands at its path), nothing is
// ever written over it and every save says so.
TEST_F(UserDefaultsFile, StoreThatCannotBeSetAsideIsNeverWritten)
{
    ASSERT_TRUE(CreateFolderPath(StorePath()));
    UserDefaults store(StorePath());
    store.SetInteger("x", 1);
    EXPECT_FALSE(store.Synchronize());
    EXPECT_TRUE(std::filesystem::is_directory(StorePath()));
    EXPECT_TRUE(store.HasValue("x"));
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
              report.find("The preferences file '" + StorePath() +
                          "' could not be read (Is a directory) and could not be set aside (Operation not permitted); "
                          "it is kept and preferences are not saved."))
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
