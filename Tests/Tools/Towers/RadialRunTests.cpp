// The selection's radial menu played in the headless shell on Level01 (960 x 640, a fixed
// 0.05 s clock) by one held finger per run: it goes down on an object under the screen's centre
// at frame 50, slides to an item at frame 52 (the slide opens the ring at once) and lifts at
// frame 62. One copy, three runs: build a Gun on a site, upgrade a Gun, sell a Gun.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // RADIAL_RUN picks the object under the centre: "income" moves Level03's income post there,
    // "build" moves a build site there, "upgrade"
    // and "sell" place a Gun of spent value 125 there and unlock the twin gun.
    const char* const kRadialProbe = R"cs(using System.Globalization;
using VireoEngine;

public class RadialProbe : Probe
{
    string run;
    Vector3 centre;
    BaseTower placed;
    IncomeMarker post;

    static void Check(string name, object value)
    {
        Debug.Log("check " + name + " = " + (value == null ? "null" : value.ToString()));
    }

    static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

    void Awake()
    {
        run = System.Environment.GetEnvironmentVariable("RADIAL_RUN");
        Profile profile = new Profile();
        ProfileStore.Add(0, profile);
        ProfileStore.Select(0);
    }

    static string Items()
    {
        SelectionController s = HudRegistry.SelectionHelper;
        string text = "";
        foreach (TowerBuildItem item in s.shownBuildItems)
            text += item.towerType + "@" + F(item.angle) + (item.Dimmed ? "/dim " : " ");
        if (s.SellItem != null && s.SellItem.activeSelf)
            text += "sell@" + F(s.sellItem.angle) + "/" + s.sellItem.sellValue;
        if (s.IncomeItem != null && s.IncomeItem.activeSelf)
            text += "income@" + F(s.incomeItem.angle) + "/" + s.incomeItem.Cost + (s.incomeItem.Dimmed ? "/dim" : "");
        return text.Trim();
    }

    protected override void Act(int frame)
    {
        LevelMap map = GameContext.LevelMap;
        LevelController level = GameContext.LevelController;
        SelectionController s = HudRegistry.SelectionHelper;
        if (frame == 45)
        {
            Ray ray = Camera.main.ScreenPointToRay(new Vector3(480f, 320f, 0f));
            centre = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
            level.sellRefundRatio = 0.5f;
            // The level's towers, as the level select opens them.
            ProfileStore.CurrentProfile.RefreshForLevel(1);
            if (run == "income")
            {
                post = map.OrientedConstructions[0];
                post.transform.position = centre;
                level.money = post.ActivationCost + 7;
            }
            else if (run == "build")
            {
                map.BuildPlaces[0].transform.position = centre;
                level.money = 100;
                // The Mortar priced above the money shows the dimmed form beside the lit Gun.
                TowerDatabase.Get(TowerTypes.Mortar).Cost = 120;
            }
            else
            {
                TowerTree.Default.GetNode(TowerTypes.GunTwin).Locked = false;
                placed = ObjectPool.SpawnBaseTower(TowerTypes.Gun);
                placed.CachedTransform.position = centre;
                placed.CachedTransform.rotation = Quaternion.Euler(0f, 30f, 0f);
                placed.Value = 125;
                level.money = 150;
            }
            Check("helper", (s != null) + " " + (ProfileStore.CurrentProfile != null) + " " + Profile.TowerTreeRoot.GetUnlockedRoots().Length + " " + (PrefabCache.GetUIPrefab("TowerBuildItem") != null));
        }
        if (frame == 58)
        {
            Check("open", s.IsOpen + " " + Items() + " hovered " + (s.hoveredItem == null ? "none" : s.hoveredItem.name) +
                  " panel " + (s.infoPanel.Shown ? s.infoPanel.titleLabel.Text : "hidden") + " preview " + (s.previewRange != null));
            Application.CaptureScreenshot("open.png");
        }
        if (frame == 66)
        {
            string towers = "";
            foreach (BaseTower t in level.towers)
                if (t.gameObject.activeInHierarchy)
                    towers += t.towerType + " " + F((t.CachedTransform.position - centre).magnitude) + " " +
                              F(t.CachedTransform.eulerAngles.y) + " " + t.Value + ";";
            int sitesHere = 0;
            foreach (BuildSite site in map.BuildPlaces)
                if ((site.transform.position - centre).magnitude < 0.01f)
                    ++sitesHere;
            if (post != null)
                Check("income", post.Active + " money " + level.money);
            Check("after", "open " + s.IsOpen + " money " + level.money + " sites " + map.BuildPlaces.Count + " here " + sitesHere +
                  " towers " + towers);
            Application.CaptureScreenshot("closed.png");
        }
    }

    protected override string State()
    {
        return "";
    }
}
)cs";

    // A tower event's kind and type, as the level's listeners hear them.
    const char* const kEventEcho = R"cs(using VireoEngine;

public class TowerEventEcho : MonoBehaviour
{
    void Awake()
    {
        EventRegistry.EventRaised += Heard;
    }

    void OnDestroy()
    {
        EventRegistry.EventRaised -= Heard;
    }

    void Heard(GameEvent raised)
    {
        TowerEvent tower = raised as TowerEvent;
        if (tower != null)
            Debug.Log("echo TowerEvent " + (int)tower.Kind + " " + tower.Tower);
        PanelEvent panel = raised as PanelEvent;
        if (panel != null)
            Debug.Log("echo PanelEvent " + (int)panel.Kind + " " + panel.Shown);
    }
}
)cs";

    class RadialRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/RadialProbe.cs", kRadialProbe}, {"Scripts/Probe/TowerEventEcho.cs", kEventEcho}}),
                                   {R"({"name": "Probe", "components": [{"script": "RadialProbe"}, {"script": "TowerEventEcho"}]})"},
                                   "Scenes/Level01.scene");
        }
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        }
        // Down at the centre (view 160, 240) at 50, slid to view (160, Y) at 52, lifted at 62.
        static int Hold(const std::string& run, int slideY, std::string& output)
        {
            return towers_test::Play(*s_Copy, 68,
                                     {"--fixed-step", "0.05", "--render", "1", "--screen-size", "960", "640", "--tap-at", "50", "160",
                                      "240", "--move-list", "52", "160", std::to_string(slideY), "--release-at", "62"},
                                     run, {{"SDL_AUDIODRIVER", "dummy"}, {"RADIAL_RUN", run.c_str()}}, output);
        }
        static std::string Value(const std::string& output, const std::string& name)
        {
            const std::string prefix = "check " + name + " = ";
            std::istringstream lines(output);
            for (std::string line; std::getline(lines, line);)
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line.substr(prefix.size());
            return "missing";
        }
        static ProjectCopy* s_Copy;
    };
    ProjectCopy* RadialRun::s_Copy = nullptr;

    // The ring is 256 units across, so its top item stands 128 units above the centre: view y
    // 240 - 128 x 3/4 = 144; its bottom one at 336.
    const int kTop = 144, kBottom = 336;

    // A site at level 1 offers the Gun (0 degrees, 100, exactly the money: lit) and the Mortar
    // (180 degrees, 120: dimmed); the finger on the Gun explains it and previews its range;
    // lifting builds it in the site's place for its price, and the ring drawn while open is gone.
    TEST_F(RadialRun, HoldingOnASiteAndLiftingOnTheGunBuildsIt)
    {
        std::string output;
        ASSERT_EQ(0, Hold("build", kTop, output)) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        // The helper, the profile, the two level 1 roots and the item prefab.
        EXPECT_EQ(Value(output, "helper"), "True True 2 True");
        EXPECT_EQ(Value(output, "open"), "True Gun@0 Mortar@180/dim hovered TowerBuildItem(Clone) panel Gun preview True") << output;
        EXPECT_EQ(Value(output, "after"), "open False money 0 sites 5 here 0 towers Gun 0 0 100;") << output;
        EXPECT_TRUE(towers_test::HasLine(output, "echo PanelEvent 0 True")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "echo TowerEvent 0 Gun")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "echo PanelEvent 0 False")) << output;

        // The ring's white band, 117 units from the centre, at 45 degrees (clear of both items).
        vireo_test::ScreenshotImage open, closed;
        const std::string home = towers_test::Documents(*s_Copy, "build");
        ASSERT_TRUE(vireo_test::ReadPNG(home + "/open.png", open)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(home + "/closed.png", closed)) << output;
        const unsigned char* lit = open.At(480 + 83, 320 + 83);
        const unsigned char* bare = closed.At(480 + 83, 320 + 83);
        EXPECT_GT(int(lit[0]) + lit[1] + lit[2], int(bare[0]) + bare[1] + bare[2] + 150)
            << int(lit[0]) << " " << int(lit[1]) << " " << int(lit[2]) << " / " << int(bare[0]) << " " << int(bare[1]) << " " << int(bare[2]);
    }

    // A Gun with one upgrade shows the twin at 0 and the sale at 180; lifting on the twin
    // replaces the Gun in its place and turn, worth 125 + 150, for 150.
    TEST_F(RadialRun, LiftingOnTheUpgradeReplacesTheTower)
    {
        std::string output;
        ASSERT_EQ(0, Hold("upgrade", kTop, output)) << output;
        EXPECT_EQ(Value(output, "open"), "True GunTwin@0 sell@180/63 hovered TowerBuildItem(Clone) panel Twin gun preview True") << output;
        EXPECT_EQ(Value(output, "after"), "open False money 0 sites 6 here 0 towers GunTwin 0 30 275;") << output;
        EXPECT_TRUE(towers_test::HasLine(output, "echo TowerEvent 2 GunTwin")) << output;
    }

    // Spent 125 at a ratio of 0.5 sells for 63; a site stands where the tower stood.
    TEST_F(RadialRun, LiftingOnTheSaleSellsTheTowerAndRestoresASite)
    {
        std::string output;
        ASSERT_EQ(0, Hold("sell", kBottom, output)) << output;
        EXPECT_EQ(Value(output, "after"), "open False money 213 sites 7 here 1 towers ") << output;
        EXPECT_TRUE(towers_test::HasLine(output, "echo TowerEvent 1 Gun")) << output;
    }
    // Without the Gun's prefab its lit item builds nothing: one warning naming the type, the
    // site stays, no money is taken and no tower event is raised.
    TEST(RadialMissingTowerRun, AGunWithoutItsPrefabBuildsNothingAndTakesNoMoney)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial({{"Scripts/Probe/RadialProbe.cs", kRadialProbe}, {"Scripts/Probe/TowerEventEcho.cs", kEventEcho},
                                      {"Resources/Prefabs/Towers/Gun.prefab", ""}}),
                               {R"({"name": "Probe", "components": [{"script": "RadialProbe"}, {"script": "TowerEventEcho"}]})"},
                               "Scenes/Level01.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 68,
                                       {"--fixed-step", "0.05", "--render", "1", "--screen-size", "960", "640", "--tap-at", "50", "160", "240",
                                        "--move-list", "52", "160", std::to_string(kTop), "--release-at", "62"},
                                       "home", {{"SDL_AUDIODRIVER", "dummy"}, {"RADIAL_RUN", "build"}}, output))
            << output;
        EXPECT_EQ(1, towers_test::CountLines(output, "no tower of type Gun could be spawned")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "check after = open False money 100 sites 6 here 1 towers ")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "echo TowerEvent")) << output;
    }
    // Level03's income post, off, offers its item at the top, lit for money of its cost + 7;
    // lifting on it switches the post on and takes the cost.
    TEST(RadialIncomeRun, LiftingOnTheIncomeItemSwitchesThePostOn)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial({{"Scripts/Probe/RadialProbe.cs", kRadialProbe}, {"Scripts/Probe/TowerEventEcho.cs", kEventEcho}}),
                               {R"({"name": "Probe", "components": [{"script": "RadialProbe"}, {"script": "TowerEventEcho"}]})"},
                               "Scenes/Level03.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 68,
                                       {"--fixed-step", "0.05", "--render", "1", "--screen-size", "960", "640", "--tap-at", "50", "160",
                                        "240", "--move-list", "52", "160", std::to_string(kTop), "--release-at", "62"},
                                       "home", {{"SDL_AUDIODRIVER", "dummy"}, {"RADIAL_RUN", "income"}}, output))
            << output;
        EXPECT_TRUE(towers_test::HasLine(output, "check income = True money 7")) << output;
        const std::string open = "check open = True income@0/";
        EXPECT_EQ(1, towers_test::CountLines(output, open)) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "/dim hovered")) << output;
    }
}
