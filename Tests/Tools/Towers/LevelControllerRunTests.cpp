// The level controller in the player, on the level probe's map made in code: a level that
// waits for the player neither spawns nor decides anything before the first call, a defeat is
// decided once and ends the waves, a map that did not build never runs, and the stars of a
// win follow the lives kept or the oriented constructions that hold, capped by difficulty.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::ProjectCopy;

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

    // Loads the level named by PLAY_LEVEL and calls each next wave as soon as it may, as the
    // next-wave button does, until the level is decided; it builds nothing.
    const char* const kPlayProbe = R"cs(using System;
using System.Text;
using VireoEngine;

public class PlayProbe : Probe
{
    string note = "";

    void Awake()
    {
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        EventRegistry.EventRaised += delegate(GameEvent raised)
        {
            MobEvent mob = raised as MobEvent;
            if (mob != null)
                Debug.Log("event " + frame + " mob " + (int)mob.Kind);
        };
    }

    protected override void Act(int frame)
    {
        note = "";
        if (frame == 0)
        {
            Application.LoadLevel(Environment.GetEnvironmentVariable("PLAY_LEVEL"));
            return;
        }
        LevelController controller = GameContext.LevelController;
        LevelMap map = GameContext.LevelMap;
        if (controller == null || controller.waves == null || map == null)
            return;
        foreach (Mob mob in controller.mobs)
            if (mob.linkEnd != null && mob.waypointIndex == 1 && mob.linkEnd.From != null && mob.HorizontalSqrDistance(mob.linkEnd.Lanes[mob.lane, 0]) < 0.05f)
                note += " at " + map.Nodes.IndexOf(mob.linkEnd.From) + " wave " + mob.waveIndex;
        if (!controller.finished && controller.waves.IsIdle)
        {
            int bonus = controller.waves.CallNextWaveEarly();
            if (bonus > 0)
                controller.money += bonus;
            note += " call " + bonus;
        }
    }

    protected override string State()
    {
        LevelController controller = GameContext.LevelController;
        if (controller == null || controller.waves == null)
            return "loading";
        StringBuilder tallies = new StringBuilder();
        for (int i = 0; i < controller.waves.StartedWaveCount; ++i)
            tallies.Append(i == 0 ? "" : ",").Append(controller.waves.Remaining(i));
        return "level " + controller.levelNumber + " lives " + controller.Lives + " listed " + controller.mobs.Count + " started " +
               controller.waves.StartedWaveCount + " tallies [" + tallies + "] finished " + controller.finished + note;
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
                                   towers_test::WithoutTutorial({{"Scripts/Probe/LevelProbe.cs", towers_test::kLevelProbe},
                                    {"Scripts/Probe/StarsProbe.cs", kStarsProbe},
                                    {"Resources/Prefabs/Mobs/Splitter.prefab", ""}}),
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

    // The shipped levels played without a tower, on a 0.05 s clock (the shell's own start step
    // after the load): every mob walks to the
    // goal and takes one life there (Level01 has 22 mobs for 10 lives, Level03 more than its
    // 10), so the level is lost once lives reach 0, and the outcome comes once. In Level03 the
    // trap marker closes the north entry (node 8): its groups never spawn and its second wave's
    // tally counts only the west group's 7.
    TEST(LevelControllerPlayRun, AShippedLevelPlayedWithoutTowersIsLostOnceItsLivesAreGone)
    {
        ProjectCopy copy;
        std::map<std::string, std::string> files = {{"Scripts/Probe/PlayProbe.cs", kPlayProbe}};
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial(files), {R"({"name": "Probe", "components": [{"script": "PlayProbe"}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        struct Case
        {
            const char* scene;
            int number, lives;
        } cases[] = {{"Level01", 1, 10}, {"Level03", 3, 10}};
        for (const Case& c : cases)
        {
            std::string output;
            const int status = towers_test::Play(copy, 1600, {"--fixed-step", "0.05"}, std::string("home-") + c.scene,
                                                 {{"SDL_AUDIODRIVER", "dummy"}, {"PLAY_LEVEL", c.scene}}, output);
            ASSERT_EQ(0, status) << output;
            const std::vector<std::string> states = towers_test::States(output);
            ASSERT_EQ(1600u, states.size()) << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
            int lives = c.lives, entries = 0, north = 0, drops = 0;
            bool counted = false;
            for (const std::string& state : states)
            {
                if (state == "loading")
                    continue;
                EXPECT_EQ(std::to_string(c.number), towers_test::Field(state, "level")) << state;
                const int now = std::stoi(towers_test::Field(state, "lives"));
                EXPECT_TRUE(now == lives || now == lives - 1) << c.scene << ": " << state;
                drops += now < lives ? 1 : 0;
                lives = now;
                for (size_t at = state.find(" at "); at != std::string::npos; at = state.find(" at ", at + 1))
                {
                    ++entries;
                    north += state.compare(at, 6, " at 8 ") == 0 ? 1 : 0;
                }
                if (!counted && towers_test::Field(state, "started") == "2")
                {
                    counted = true;
                    if (std::string(c.scene) == "Level03")
                        EXPECT_EQ("7", towers_test::Field(state, "tallies").substr(towers_test::Field(state, "tallies").find(',') + 1, 1)) << state;
                }
            }
            EXPECT_EQ(0, lives) << c.scene;
            EXPECT_GT(entries, c.lives) << c.scene;
            EXPECT_EQ(0, north) << c.scene;
            EXPECT_EQ("True", towers_test::Field(states.back(), "finished")) << states.back();
            EXPECT_EQ(1, towers_test::CountLines(output, "The level is")) << output;
            EXPECT_TRUE(towers_test::HasLine(output, "The level is lost")) << output;
            const auto events = towers_test::Events(output);
            EXPECT_EQ(1, towers_test::Count(events, "mob 1")) << c.scene;
            // Every mob through a goal tells the game, also once the lives are gone.
            EXPECT_GT(drops, 0) << c.scene;
            EXPECT_LE(drops, towers_test::Count(events, "mob 0")) << c.scene;
            EXPECT_EQ(0, towers_test::Count(events, "mob 2")) << c.scene;
        }
    }
}
