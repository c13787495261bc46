// A shipped level played in the player with a current profile: the level reads the profile's
// difficulty, refreshes it for the level, and marks the kinds of the mobs it meets seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/ShippedTables.h"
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

    // Easy: the trap marker costs the layout's easy price, which differs from its normal one;
    // the wake's refresh for level 3 opens the Storm, which selecting at level 1 left locked;
    // every listed mob's kind is marked seen.
    TEST(TowersLevelRun, ALevelWithACurrentProfileReadsItsDifficultyRefreshesItAndMarksMobsSeen)
    {
        ProjectCopy copy;
        // The constructions' looks come later: bare prefabs with their components stand in.
        std::map<std::string, std::string> files = {{"Scripts/Probe/ProfileProbe.cs", kProfileProbe}};
        for (const char* kind : {"BuildSite", "IncomeMarker", "TrapMarker"})
            files[std::string("Resources/Prefabs/Constructions/") + kind + ".prefab"] =
                std::string(R"({"objects": [{"name": ")") + kind + R"(", "components": [{"script": ")" + kind + R"("}]}]})";
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial(files),
                               {R"({"name": "Probe", "components": [{"script": "ProfileProbe"}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        const int status = towers_test::Play(copy, 200, {"--fixed-step", "0.05"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        ASSERT_EQ(0, status) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_EQ(200u, states.size()) << output;
        EXPECT_EQ("loading selected True stormLocked True", states[0]);
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        const towers_test::Shipped trap = {int(towers_test::ShippedNumber("Levels/Level03.xml", "<trap ", "easy")),
                                           "the trap's easy cost in Levels/Level03.xml"};
        const towers_test::Shipped normal = {int(towers_test::ShippedNumber("Levels/Level03.xml", "<trap ", "normal")),
                                             "the trap's normal cost in Levels/Level03.xml"};
        EXPECT_NE(trap.value, normal.value) << "the easy price must tell the difficulty" << towers_test::Follows({trap, normal});
        int met = 0;
        for (const std::string& state : states)
        {
            if (state.compare(0, 7, "loading") == 0)
                continue;
            EXPECT_EQ(std::to_string(trap.value), towers_test::Field(state, "trapCost")) << state << towers_test::Follows({trap});
            EXPECT_EQ("False", towers_test::Field(state, "stormLocked")) << state;
            EXPECT_EQ("True", towers_test::Field(state, "current")) << state;
            EXPECT_EQ(towers_test::Field(state, "listed"), towers_test::Field(state, "seen")) << state;
            met = std::max(met, std::stoi(towers_test::Field(state, "listed")));
        }
        EXPECT_GT(met, 0) << states.back();
    }
}

namespace
{
    // Builds as the build menu will: the tower at the place's parent, position and rotation,
    // the place removed, the cost taken from the money. The plan is one line per tower,
    // "kind x z", placed in order as soon as the money allows; it calls the next wave as the
    // button does once the last one's mobs are gone. "earned" sums every rise of the money
    // the probe did not make itself: bounties and wave rewards.
    const char* const kBattleProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

public class BattleProbe : Probe
{
    Profile profile;
    string level;
    readonly List<string> plan = new List<string>();
    int placed, earned, lastMoney = -1, sold = -1;
    BaseTower upgraded;
    readonly List<BaseTower> built = new List<BaseTower>();
    string upgradeFrom = "", upgradeTo = "";

    void Awake()
    {
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        level = Environment.GetEnvironmentVariable("BATTLE_LEVEL") ?? "Level01";
        string towers = Environment.GetEnvironmentVariable("BATTLE_PLAN") ?? "";
        string[] upgrade = (Environment.GetEnvironmentVariable("BATTLE_UPGRADE") ?? "").Split(' ');
        if (upgrade.Length == 2)
        {
            upgradeFrom = upgrade[0];
            upgradeTo = upgrade[1];
        }
        foreach (string line in towers.Split(';'))
            if (line.Length > 0)
                plan.Add(line);
    }

    BuildSite PlaceAt(LevelMap map, float x, float z)
    {
        foreach (BuildSite place in map.BuildPlaces)
        {
            Vector3 p = place.CachedTransform.position;
            if (Mathf.Abs(p.x - x) < 0.01f && Mathf.Abs(p.z - z) < 0.01f)
                return place;
        }
        return null;
    }

    BaseTower Build(LevelController controller, LevelMap map, TowerTypes kind, BuildSite place)
    {
        TowerAttributes record = TowerDatabase.Get(kind);
        if (record == null || controller.money < record.Cost)
            return null;
        BaseTower tower = ObjectPool.SpawnBaseTower(kind);
        Transform from = place.CachedTransform;
        tower.CachedTransform.parent = from.parent;
        tower.CachedTransform.position = from.position;
        tower.CachedTransform.rotation = from.rotation;
        map.RemoveBuildPlace(place);
        controller.money -= record.Cost;
        return tower;
    }

    // The upgrade: the child kind at the old tower's transform, the old value added, the old
    // tower given back.
    BaseTower Upgrade(LevelController controller, BaseTower old, TowerTypes kind)
    {
        TowerAttributes record = TowerDatabase.Get(kind);
        if (record == null || controller.money < record.Cost)
            return null;
        BaseTower tower = ObjectPool.SpawnBaseTower(kind);
        Transform from = old.CachedTransform;
        tower.CachedTransform.parent = from.parent;
        tower.CachedTransform.position = from.position;
        tower.CachedTransform.rotation = from.rotation;
        tower.Value = record.Cost + old.Value;
        ObjectPool.DespawnBaseTower(old);
        controller.money -= record.Cost;
        return tower;
    }

    int Sell(LevelController controller, BaseTower tower)
    {
        int price = (int)Math.Floor(tower.Value * controller.sellRefundRatio + 0.5f);
        ObjectPool.DespawnBaseTower(tower);
        controller.money += price;
        return price;
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
        {
            profile = new Profile();
            profile.Difficulty = DifficultyTypes.Hard;
            ProfileStore.Add(0, profile);
            ProfileStore.Select(0);
            Application.LoadLevel(level);
            return;
        }
        LevelController controller = GameContext.LevelController;
        LevelMap map = GameContext.LevelMap;
        if (controller == null || map == null || map.BuildPlaces == null || controller.waves == null)
            return;
        if (lastMoney >= 0 && controller.money > lastMoney)
            earned += controller.money - lastMoney;
        while (placed < plan.Count)
        {
            string[] parts = plan[placed].Split(' ');
            BuildSite place = PlaceAt(map, float.Parse(parts[1]), float.Parse(parts[2]));
            BaseTower tower = place != null ? Build(controller, map, (TowerTypes)Enum.Parse(typeof(TowerTypes), parts[0]), place) : null;
            if (tower == null)
                break;
            built.Add(tower);
            ++placed;
        }
        // Once every tower stands, the money upgrades the plan's towers of one kind in order.
        for (int i = 0; placed == plan.Count && !controller.finished && i < built.Count; ++i)
            if (built[i].towerType.ToString() == upgradeFrom)
            {
                BaseTower child = Upgrade(controller, built[i], (TowerTypes)Enum.Parse(typeof(TowerTypes), upgradeTo));
                if (child == null)
                    break;
                built[i] = child;
            }
        if (controller.finished && controller.lives > 0 && sold < 0)
        {
            // After the win: the first tower upgraded to its child and sold.
            foreach (BaseTower tower in controller.towers)
                if (tower.towerType == TowerTypes.Gun)
                {
                    upgraded = Upgrade(controller, tower, TowerTypes.GunTwin);
                    break;
                }
            if (upgraded != null)
            {
                Debug.Log("upgraded value " + upgraded.Value);
                sold = Sell(controller, upgraded);
                Debug.Log("sold for " + sold + " towers " + controller.towers.Count);
            }
        }
        if (!controller.finished && controller.waves.IsIdle && controller.mobs.Count == 0)
        {
            int bonus = controller.waves.CallNextWaveEarly();
            if (bonus > 0)
                controller.money += bonus;
        }
        lastMoney = controller.money;
    }

    protected override string State()
    {
        LevelController controller = GameContext.LevelController;
        if (controller == null || controller.waves == null)
            return "loading";
        return "money " + controller.money + " earned " + earned + " lives " + controller.lives + " placed " + placed +
               " waves " + controller.waves.StartedWaveCount + " finished " + controller.finished +
               " boss " + (controller.levelState != null && controller.levelState.BossKilled) + " done " + controller.waves.AllWavesDone +
               " mobs " + controller.mobs.Count;
    }
}
)cs";

    class TowersLevelPlay : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            std::map<std::string, std::string> files = {{"Scripts/Probe/BattleProbe.cs", kBattleProbe}};
            for (const char* kind : {"BuildSite", "IncomeMarker", "TrapMarker"})
                files[std::string("Resources/Prefabs/Constructions/") + kind + ".prefab"] =
                    std::string(R"({"objects": [{"name": ")") + kind + R"(", "components": [{"script": ")" + kind + R"("}]}]})";
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial(files), {R"({"name": "Probe", "components": [{"script": "BattleProbe"}]})"});
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        // Plays the level on a 0.05 s clock with the plan; answers the state lines.
        static std::vector<std::string> PlayLevel(const char* level, const char* plan, int frames, std::string& output,
                                                  const char* upgrade = "")
        {
            const int status = towers_test::Play(*s_Copy, frames, {"--fixed-step", "0.05"}, "home",
                                                 {{"SDL_AUDIODRIVER", "dummy"}, {"BATTLE_LEVEL", level}, {"BATTLE_PLAN", plan}, {"BATTLE_UPGRADE", upgrade}}, output);
            EXPECT_EQ(0, status) << output;
            return towers_test::States(output);
        }

        static ProjectCopy* s_Copy;
    };

    ProjectCopy* TowersLevelPlay::s_Copy = nullptr;

    // Hard allows three stars; the third tower comes from the bounties. Level01's mobs on Hard
    // pay their bounties and the waves their rewards, as the shipped layout and mobs.xml give
    // them (every mob is stopped). After the win the Gun becomes a GunTwin, worth both their
    // costs in towers.xml, and sells for that value x 0.6, rounded.
    TEST_F(TowersLevelPlay, Level01OnHardWithAGunAndAMortarIsWonWithThreeStarsAllLivesAndTheBounties)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        const std::vector<std::string> states = PlayLevel("Level01", "Gun 7 4;Mortar 7 8;Gun 12 9", 1400, output);
        ASSERT_FALSE(states.empty()) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        const towers_test::Shipped lives = towers_test::ShippedLives("Level01");
        const std::string all = std::to_string(lives.value);
        EXPECT_TRUE(towers_test::HasLine(output, "The level is won with " + all + " of " + all + " lives and 3 stars")) << states.back()
                                                                                                                       << towers_test::Follows({lives});
        const towers_test::Shipped grunt = towers_test::ShippedMobBounty("Grunt");
        bool firstBounty = false;
        for (const std::string& state : states)
            if (state != "loading" && towers_test::Field(state, "earned") == std::to_string(grunt.value))
                firstBounty = true;
        EXPECT_TRUE(firstBounty) << "the first kill pays the Grunt's bounty" << towers_test::Follows({grunt});
        const int earned = towers_test::ShippedLevelEarnings("Level01", 2);
        EXPECT_EQ(std::to_string(earned), towers_test::Field(states.back(), "earned"))
            << "Levels/Level01.xml's Hard waves and mobs.xml's bounties pay " << earned << ": " << states.back();
        EXPECT_EQ(all, towers_test::Field(states.back(), "lives")) << states.back() << towers_test::Follows({lives});
        // The sale pays the level controller's 0.6 of the value, rounded.
        const towers_test::Shipped gun = towers_test::ShippedTowerCost("Gun"), twin = towers_test::ShippedTowerCost("GunTwin");
        const int value = gun.value + twin.value, sold = int(value * 0.6 + 0.5);
        EXPECT_TRUE(towers_test::HasLine(output, "upgraded value " + std::to_string(value))) << states.back() << towers_test::Follows({gun, twin});
        EXPECT_TRUE(towers_test::HasLine(output, "sold for " + std::to_string(sold) + " towers 2")) << states.back() << towers_test::Follows({gun, twin});
    }

    // Level03's plan: Mortars' Fire for the Plated Warlord, two Frosts for the Flyers and to slow
    // the Warlord, then every Mortar upgraded to a MortarHeavy as the money comes. The
    // Warlord's death ends the endless last wave and the level is won.
    const char* const kLevel03Plan = "Mortar 6 4;Frost 11 4;Mortar 17 4;Mortar 12 8;Frost 16 8;Mortar 6 9";

    TEST_F(TowersLevelPlay, Level03WithThePlanIsWonWhenTheWarlordDiesAndEndsTheEndlessWave)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        const std::vector<std::string> states = PlayLevel("Level03", kLevel03Plan, 4000, output, "Mortar MortarHeavy");
        ASSERT_FALSE(states.empty()) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_EQ(1, towers_test::CountLines(output, "The level is won with")) << states.back();
        EXPECT_EQ("True", towers_test::Field(states.back(), "boss")) << states.back();
        EXPECT_EQ("True", towers_test::Field(states.back(), "done")) << states.back();
    }

    // Level03 with no tower: the mobs take every life and the level is lost.
    TEST_F(TowersLevelPlay, Level03WithoutTowersIsLost)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        const std::vector<std::string> states = PlayLevel("Level03", "", 4000, output);
        ASSERT_FALSE(states.empty()) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "The level is won with")) << states.back();
        EXPECT_EQ("0", towers_test::Field(states.back(), "lives")) << states.back();
        EXPECT_EQ("True", towers_test::Field(states.back(), "finished")) << states.back();
    }
}
