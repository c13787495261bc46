// The level controller in the player, on the level probe's map made in code: a level that
// waits for the player neither spawns nor decides anything before the first call, a defeat is
// decided once and ends the waves, a map that did not build never runs, and the stars of a
// win follow the lives kept or the oriented constructions that hold, capped by difficulty.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    // Each row: lives, start lives, by oriented constructions, their count (-1: no list), how
    // many hold, difficulty; the stars.
    const char* const kStarsProbe = R"cs(using VireoEngine;

public class StarsProbe : MonoBehaviour
{
    void Start()
    {
        int[,] rows = {
            {10, 10, 0, 0, 0, 2}, {5, 10, 0, 0, 0, 2}, {4, 10, 0, 0, 0, 2}, {1, 3, 0, 0, 0, 2},
            {10, 10, 1, 3, 1, 2}, {10, 10, 1, 3, 3, 2}, {10, 10, 1, 3, 0, 2}, {10, 10, 1, -1, 0, 2}, {10, 10, 1, -1, 0, 0},
            {10, 10, 0, 0, 0, 1}, {5, 10, 0, 0, 0, 1}, {10, 10, 0, 0, 0, 0}, {4, 10, 0, 0, 0, 0},
        };
        string line = "stars";
        for (int i = 0; i < rows.GetLength(0); ++i)
            line += " " + LevelController.ComputeStars(rows[i, 0], rows[i, 1], rows[i, 2] == 1, rows[i, 3], rows[i, 4], rows[i, 5]);
        Debug.Log(line);
    }
}
)cs";

    class LevelControllerRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Runs = new towers_test::LevelRuns();
            towers_test::BuildCopy(s_Runs->copy,
                                   {{"Scripts/Probe/LevelProbe.cs", towers_test::kLevelProbe},
                                    {"Scripts/Probe/StarsProbe.cs", kStarsProbe},
                                    {"Resources/Prefabs/Mobs/Splitter.prefab", ""}},
                                   {R"({"name": "Probe", "components": [{"script": "LevelProbe"}, {"script": "StarsProbe"}]})"});
        }

        static void TearDownTestSuite()
        {
            delete s_Runs;
            s_Runs = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ(0, s_Runs->copy.buildStatus) << s_Runs->copy.buildLog;
        }

        static const std::string& Run(const std::string& which, int frames)
        {
            const std::string& output = s_Runs->Output(which, frames);
            EXPECT_EQ(0, s_Runs->statuses[which]) << output;
            return output;
        }

        static towers_test::LevelRuns* s_Runs;
    };

    towers_test::LevelRuns* LevelControllerRun::s_Runs = nullptr;

    // 3, 2 (5 >= trunc(5.0)), 1; 1 of 3 is 2 (1 >= trunc(1.5)); oriented 1 of 3 is 2, all 3
    // is 3, none 1, no list 0 and 1 at difficulty 0; difficulty 1 caps at 2, 0 always gives 1.
    TEST_F(LevelControllerRun, TheStarsFollowTheLivesKeptOrTheOrientedConstructionsThatHoldCappedByDifficulty)
    {
        const std::string& output = Run("broken", 60);
        EXPECT_TRUE(towers_test::HasLine(output, "stars 3 2 1 2 2 3 1 0 1 2 2 1 1")) << output;
    }

    // Lives 0 from the start: while the level waits for the player nothing spawns and nothing
    // is decided; the first evaluation after the first call loses the level, once, and the
    // waves stand from then on.
    TEST_F(LevelControllerRun, AWaitingLevelDecidesNothingBeforeTheFirstCallAndADefeatComesOnce)
    {
        const std::string& output = Run("defeat", 300);
        const std::vector<std::string> states = towers_test::States(output);
        const auto events = towers_test::Events(output);
        ASSERT_EQ(300u, states.size()) << output;
        for (int frame = 0; frame < 5; ++frame)
        {
            EXPECT_EQ("0", towers_test::Field(states[size_t(frame)], "started")) << states[size_t(frame)];
            EXPECT_EQ("False", towers_test::Field(states[size_t(frame)], "running")) << states[size_t(frame)];
            EXPECT_EQ("False", towers_test::Field(states[size_t(frame)], "finished")) << states[size_t(frame)];
        }
        EXPECT_EQ("0", towers_test::Field(states[5], "call")) << states[5];
        EXPECT_EQ("True", towers_test::Field(states[7], "finished")) << states[7];
        EXPECT_GE(towers_test::FrameOf(events, "mob 1"), 5);
        EXPECT_EQ(1, towers_test::Count(events, "mob 1"));
        EXPECT_EQ(0, towers_test::Count(events, "mob 2"));
        EXPECT_EQ(1, towers_test::CountLines(output, "The level is")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "The level is lost")) << output;
        // Decided before the first spawn: the waves never step again.
        EXPECT_TRUE(towers_test::Spawns(states).empty());
        EXPECT_EQ(states[7].substr(0, states[7].find(" finished")), states.back().substr(0, states.back().find(" finished")));
    }

    // A damaged design: the map marks its failed build; the controller says so once, runs no
    // wave and raises no outcome, though no wave is left and no mob lives.
    TEST_F(LevelControllerRun, AMapWhoseBuildFailedIsNotRunAndNeverWon)
    {
        const std::string& output = Run("broken", 60);
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_EQ(60u, states.size()) << output;
        EXPECT_EQ(1, towers_test::CountLines(output, "The level's map did not build; the level does not run")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "The level is")) << output;
        EXPECT_TRUE(towers_test::Events(output).empty()) << output;
        EXPECT_EQ("False", towers_test::Field(states.back(), "finished")) << states.back();
        EXPECT_EQ("0", towers_test::Field(states.back(), "started")) << states.back();
    }
}
