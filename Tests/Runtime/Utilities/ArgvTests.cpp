/*
 * Feeds argument lists to SetupArgv and checks what the lookups then find. The stored list
 * outlives a test, so the fixture empties it afterwards. Names are looked up without their dash
 * and ignoring case.
 */
#include <gtest/gtest.h>
#include "Runtime/Utilities/Argv.h"

namespace
{
    typedef std::vector<std::string> Values;

    // Unlike the argv of main, this array has no null pointer at its end, so the count alone marks
    // where it stops.
    void UseArguments(const std::vector<const char*>& arguments)
    {
        SetupArgv(static_cast<int>(arguments.size()), arguments.data());
    }

    class ArgvTest : public ::testing::Test
    {
    protected:
        void TearDown() override { SetupArgv(0, nullptr); }
    };
}

TEST_F(ArgvTest, SwitchesMatchIgnoringCaseOnlyWithTheDash)
{
    struct Case { std::vector<const char*> arguments; bool batchmode; bool interactive; };
    // Exactly one dash belongs to the match: "--batchmode" would be the name "-batchmode". The
    // "-AUTOMATED" row has both results false because that switch also ends interactive mode.
    const Case cases[] = {
        { { "prog", "-BatchMode" }, true, false },
        { { "prog", "batchmode" }, false, true },
        { { "prog", "-AUTOMATED" }, false, false },
        { { "prog", "--batchmode" }, false, true },
        { { "prog" }, false, true },
        { { "-batchmode" }, true, false }, // the program's own name counts
    };
    for (const Case& c : cases)
    {
        UseArguments(c.arguments);
        EXPECT_EQ(c.batchmode, HasArgument("batchmode")) << c.arguments.back();
        EXPECT_EQ(c.interactive, IsInteractiveRun()) << c.arguments.back();
    }
}

TEST_F(ArgvTest, ValuesRunUpToTheNextDashArgument)
{
    // "empty" is followed directly by another dash argument and so has no values, whereas an empty
    // string has no dash and counts as a value of "last".
    UseArguments({ "prog", "-x", "a", "b", "-y", "c", "-empty", "-last", "", "v" });
    EXPECT_EQ((Values{ "a", "b" }), GetValuesForArgument("x"));
    EXPECT_EQ((Values{ "c" }), GetValuesForArgument("Y"));
    EXPECT_EQ(Values{}, GetValuesForArgument("empty"));
    EXPECT_EQ((Values{ "", "v" }), GetValuesForArgument("last"));
    EXPECT_EQ(Values{}, GetValuesForArgument("absent"));
    EXPECT_FALSE(HasArgument("absent"));

    EXPECT_EQ("a", GetFirstValueForArgument("x"));
    // A switch without values and an absent switch both give empty text; only HasArgument tells
    // them apart.
    EXPECT_EQ("", GetFirstValueForArgument("empty"));
    EXPECT_EQ("", GetFirstValueForArgument("absent"));
}

TEST_F(ArgvTest, FirstOccurrenceGivesTheValues)
{
    UseArguments({ "prog", "-x", "first", "-x", "second" });
    EXPECT_EQ((Values{ "first" }), GetValuesForArgument("x"));
}

TEST_F(ArgvTest, ArgumentsAreKeptAfterTheCallerReleasesThem)
{
    {
        std::string owned[] = { "prog", "-name", "value" };
        const char* arguments[] = { owned[0].c_str(), owned[1].c_str(), owned[2].c_str() };
        SetupArgv(3, arguments);
        owned[2] = "overwritten and longer than before";
    }
    EXPECT_EQ("value", GetFirstValueForArgument("name"));
}
