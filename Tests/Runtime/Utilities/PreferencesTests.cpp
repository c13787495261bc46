/*
 * Checks boolean and string preferences on top of a pair of replaceable accessor functions. The
 * fixture installs accessors backed by an in-memory map, emptied before each test, and removes
 * them afterwards because they are global. Booleans are stored as the text yes or no, so the tests
 * can plant and read the raw strings directly.
 */
#include <gtest/gtest.h>
#include "Runtime/Utilities/Preferences.h"
#include <map>

namespace
{
    std::map<std::string, std::string> gStore;

    std::string GetFromStore(const std::string& key, const std::string& defaultValue)
    {
        // Uses find because operator[] would add the missing key on a read and upset the entry
        // count checked later.
        auto found = gStore.find(key);
        return found == gStore.end() ? defaultValue : found->second;
    }

    bool SetInStore(const std::string& key, const std::string& value)
    {
        gStore[key] = value;
        return true;
    }

    class PreferencesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gStore.clear();
            SetPreferenceStringAccessors(GetFromStore, SetInStore);
        }
        void TearDown() override { SetPreferenceStringAccessors(nullptr, nullptr); }
    };
}

TEST_F(PreferencesTest, BoolPreferencesAreYesOrNoText)
{
    struct Case { const char* stored; bool defaultValue; bool result; };
    // Just the exact lowercase words count; other text, such as maybe or YES, gives the caller's
    // default.
    const Case cases[] = {
        { "yes", false, true }, { "no", true, false }, { "maybe", true, true },
        { "maybe", false, false }, { "YES", false, false }, { "", true, true },
    };
    for (const Case& c : cases)
    {
        gStore["StatsDone"] = c.stored;
        EXPECT_EQ(c.result, GetBoolPreference("StatsDone", c.defaultValue)) << c.stored;
    }

    gStore.clear();
    EXPECT_TRUE(GetBoolPreference("StatsDone", true)) << "missing key";
    SetBoolPreference("StatsDone", true);
    EXPECT_EQ("yes", gStore["StatsDone"]);
    SetBoolPreference("StatsDone", false);
    EXPECT_EQ("no", gStore["StatsDone"]);
}

TEST_F(PreferencesTest, StringPreferencesDefaultToEmpty)
{
    EXPECT_EQ("", GetStringPreference("name"));
    SetStringPreference("name", "value");
    EXPECT_EQ("value", GetStringPreference("name"));

    SetPreferenceStringAccessors(nullptr, nullptr);
    EXPECT_EQ("", GetStringPreference("name"));
    EXPECT_FALSE(GetBoolPreference("name", false));
    // With no store a write goes nowhere: the last store keeps what it had.
    SetStringPreference("name", "dropped");
    SetBoolPreference("name", true);
    // Both writes used the key name, so a write that got through would have replaced value with
    // dropped or yes.
    EXPECT_EQ("value", gStore["name"]);
    EXPECT_EQ(1u, gStore.size());
}
