// A shipped level played in the player with a current profile: the level reads the profile's
// difficulty, refreshes it for the level, and marks the kinds of the mobs it meets seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::ProjectCopy;

    // Frame 0 stores an easy profile in slot 0, selects it and loads Level03; once the level
    // runs it calls the waves as the next-wave button does.
    const char* const kProfileProbe = R"cs(using System;
using VireoEngine;

public class ProfileProbe : Probe
{
    Profile profile;
    string selected = "";

    void Awake()
    {
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
        {
            profile = new Profile();
            profile.Difficulty = DifficultyTypes.Easy;
            ProfileStore.Add(0, profile);
            selected = " selected " + ProfileStore.Select(0) + " stormLocked " + TowerTree.Default.GetNode(TowerTypes.Storm).Locked;
            Application.LoadLevel("Level03");
            return;
        }
        selected = "";
        LevelController controller = GameContext.LevelController;
        if (controller != null && controller.waves != null && !controller.finished && controller.waves.IsIdle)
            controller.waves.CallNextWaveEarly();
    }

    protected override string State()
    {
        LevelController controller = GameContext.LevelController;
        LevelMap map = GameContext.LevelMap;
        if (controller == null || map == null || map.RoutedConstructions == null || map.RoutedConstructions.Count == 0)
            return "loading" + selected;
        int listed = 0, seen = 0;
        foreach (Mob mob in controller.mobs)
        {
            ++listed;
            seen += profile.HasSeenMob(mob.mobType) ? 1 : 0;
        }
        return "trapCost " + map.RoutedConstructions[0].ActivationCost + " stormLocked " + TowerTree.Default.GetNode(TowerTypes.Storm).Locked +
               " current " + (ProfileStore.CurrentProfile == profile) + " listed " + listed + " seen " + seen;
    }
}
)cs";

    // Easy: the trap marker costs the design's easy 40 (normal 50); the wake's refresh for
    // level 3 opens the Storm, which selecting at level 1 left locked; every listed mob's kind
    // is marked seen.
    TEST(TowersLevelRun, ALevelWithACurrentProfileReadsItsDifficultyRefreshesItAndMarksMobsSeen)
    {
        ProjectCopy copy;
        // The constructions' looks come later: bare prefabs with their components stand in.
        std::map<std::string, std::string> files = {{"Scripts/Probe/ProfileProbe.cs", kProfileProbe}};
        for (const char* kind : {"BuildSite", "IncomeMarker", "TrapMarker"})
            files[std::string("Resources/Prefabs/Constructions/") + kind + ".prefab"] =
                std::string(R"({"objects": [{"name": ")") + kind + R"(", "components": [{"script": ")" + kind + R"("}]}]})";
        towers_test::BuildCopy(copy, files,
                               {R"({"name": "Probe", "components": [{"script": "ProfileProbe"}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        const int status = towers_test::Play(copy, 200, {"--fixed-step", "0.05"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        ASSERT_EQ(0, status) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_EQ(200u, states.size()) << output;
        EXPECT_EQ("loading selected True stormLocked True", states[0]);
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        int met = 0;
        for (const std::string& state : states)
        {
            if (state.compare(0, 7, "loading") == 0)
                continue;
            EXPECT_EQ("40", towers_test::Field(state, "trapCost")) << state;
            EXPECT_EQ("False", towers_test::Field(state, "stormLocked")) << state;
            EXPECT_EQ("True", towers_test::Field(state, "current")) << state;
            EXPECT_EQ(towers_test::Field(state, "listed"), towers_test::Field(state, "seen")) << state;
            met = std::max(met, std::stoi(towers_test::Field(state, "listed")));
        }
        EXPECT_GT(met, 0) << states.back();
    }
}
