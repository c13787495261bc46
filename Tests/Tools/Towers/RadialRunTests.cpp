// The selection's radial menu played in the headless shell on Level01 (960 x 640, a fixed
// 0.05 s clock) by one held finger per run: it goes down on an object under the screen's centre
// at frame 50, slides to an item at frame 52 (the slide opens the ring at once) and lifts at
// frame 62. One copy of Level01 for building a Gun on a site, lifting over empty space,
// upgrading a Gun and selling it; one of Level03 for its income post and its trap.
#include <gtest/gtest.h>

#include <cstdio>

#include <sstream>
#include <string>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // RADIAL_RUN picks the object under the centre: "income" and "trap" move Level03's income
    // post or its trap (switched off) there, "build" and "empty" move a build site there,
    // "upgrade" and "sell" place a Gun of spent value 125 there and unlock the twin gun; the
    // money is the Gun's cost for the first two and the twin's for the last two. A range
    // ring placed by a step at the origin reports where it stands and its size ("ring.*").
    const char* const kRadialProbe = R"cs(using System.Globalization;
using VireoEngine;

public class RadialProbe : Probe
{
    string run;
    Vector3 centre;
    BaseTower placed;
    IncomeMarker post;
    TrapMarker trap;
    // Raised by nothing: it marks the probe's own ring.
    static readonly GameEvent RingClose = new LevelEvent(LevelEventKind.WaveStarted, 99);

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

    // The shown panel's abilities block, its lines joined by "/".
    static string Abilities(TowerInfoPanel panel)
    {
        if (!panel.Shown)
            return "";
        foreach (TooltipBlock block in panel.activeItems)
            if (block.gameObject.name == TowerInfoPanel.AbilitiesTitleKey)
                return " abilities " + (block.textLabel != null ? block.textLabel.Text.Replace(TooltipBlock.LineSeparator, "/") : "?");
        return " abilities none";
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
        if (s.TrapItem != null && s.TrapItem.activeSelf)
            text += "trap@" + F(s.trapItem.angle) + (s.trapItem.Dimmed ? "/dim" : "");
        return text.Trim();
    }

    // A range ring placed by a step at the origin: its distance from the tower (or its position
    // when there is none) and its size; then it goes back to its pool.
    static string Ring(BaseTower tower)
    {
        SpawnHelperAction action = new SpawnHelperAction();
        action.Helper = GameHelperTypes.RangeRing;
        action.Position = new SerialVector(0f, 0f, 0f);
        action.CloseEvent = RingClose;
        action.Execute();
        foreach (RangeRingHelper ring in FindObjectsOfType(typeof(RangeRingHelper)))
        {
            if (ring.dismissEvent == null || !ring.dismissEvent.Equals(RingClose))
                continue;
            Vector3 p = ring.CachedTransform.position;
            string at = tower != null ? "tower " + F((p - tower.CachedTransform.position).magnitude) : "(" + F(p.x) + "," + F(p.y) + "," + F(p.z) + ")";
            string line = at + " size " + F(ring.Size);
            ring.Despawn();
            return line;
        }
        return "no ring";
    }

    // A step hiding or showing a ring item: "fails" when the ring has no such item.
    static string Target(TutorialTargetTypes target, int id, bool visible)
    {
        HudElementAction action = new HudElementAction();
        action.Target = target;
        action.TargetId = id;
        action.Visible = visible;
        try
        {
            action.Execute();
        }
        catch (System.InvalidOperationException)
        {
            return "fails";
        }
        return visible ? "shown" : "hidden";
    }

    // Hides the item and shows it again, with its active state after each; then the two others.
    static string Targets(TutorialTargetTypes target, int id, GameObject item)
    {
        string line = Target(target, id, false) + " " + (item != null && item.activeSelf) + " " + Target(target, id, true) + " " + (item != null && item.activeSelf);
        foreach (TutorialTargetTypes other in new TutorialTargetTypes[] { TutorialTargetTypes.BuildItem, TutorialTargetTypes.SellItem, TutorialTargetTypes.TrapItem })
            if (other != target)
                line += " " + (int)other + " " + Target(other, (int)TowerTypes.Frost, false);
        return line;
    }

    static BaseTower Standing(LevelController level)
    {
        foreach (BaseTower t in level.towers)
            if (t.gameObject.activeInHierarchy)
                return t;
        return null;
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
            else if (run == "trap")
            {
                trap = map.RoutedConstructions[0];
                trap.Active = false;
                trap.transform.position = centre;
                level.money = trap.ActivationCost + 5;
            }
            else if (run == "build" || run == "empty")
            {
                map.BuildPlaces[0].transform.position = centre;
                // Exactly the Gun's cost; the Mortar priced above the money shows the dimmed
                // form beside the lit Gun.
                level.money = TowerDatabase.Get(TowerTypes.Gun).Cost;
                TowerDatabase.Get(TowerTypes.Mortar).Cost = level.money + 20;
            }
            else
            {
                TowerTree.Default.GetNode(TowerTypes.GunTwin).Locked = false;
                placed = ObjectPool.SpawnBaseTower(TowerTypes.Gun);
                placed.CachedTransform.position = centre;
                placed.CachedTransform.rotation = Quaternion.Euler(0f, 30f, 0f);
                placed.Value = 125;
                level.money = TowerDatabase.Get(TowerTypes.GunTwin).Cost;
            }
            Check("helper", (s != null) + " " + (ProfileStore.CurrentProfile != null) + " " + Profile.TowerTreeRoot.GetUnlockedRoots().Length + " " + (PrefabCache.GetUIPrefab("TowerBuildItem") != null));
        }
        if (frame == 46)
            Check("ring.before", Ring(null));
        if (frame == 58 && placed != null)
            Check("ring.open", Ring(placed));
        if (frame == 64)
            Check("ring.after", Ring(Standing(level)));
        if (frame == 59 && (run == "build" || run == "sell" || run == "trap"))
        {
            TutorialTargetTypes target = run == "build" ? TutorialTargetTypes.BuildItem : run == "sell" ? TutorialTargetTypes.SellItem : TutorialTargetTypes.TrapItem;
            GameObject item = run == "build" ? s.FindBuildItem(TowerTypes.Mortar) : run == "sell" ? s.SellItem : s.TrapItem;
            Check("targets", Targets(target, (int)TowerTypes.Mortar, item));
        }
        if (frame == 58)
        {
            Check("open", s.IsOpen + " " + Items() + " hovered " + (s.hoveredItem == null ? "none" : s.hoveredItem.name) +
                  " panel " + (s.infoPanel.Shown ? s.infoPanel.titleLabel.Text : "hidden") + Abilities(s.infoPanel) +
                  " preview " + (s.previewRange != null));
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
            if (trap != null)
                Check("trap", trap.Active + " money " + level.money + " closed " + trap.Nodes[0].Closed + "," + trap.Nodes[1].Closed);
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

    class RadialRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/RadialProbe.cs", kRadialProbe}, {"Scripts/Probe/TowerEventEcho.cs", towers_test::kTowerEventEcho}}),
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

    // A site at level 1 offers the Gun (0 degrees, its towers.xml cost, exactly the money: lit)
    // and the Mortar (180 degrees, priced above the money: dimmed); the finger on the Gun
    // explains it and previews its range; lifting builds it in the site's place for its price,
    // and the ring drawn while open is gone.
    TEST_F(RadialRun, HoldingOnASiteAndLiftingOnTheGunBuildsIt)
    {
        const towers_test::Shipped gun = towers_test::ShippedTowerCost("Gun");
        std::string output;
        ASSERT_EQ(0, Hold("build", kTop, output)) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        // The panel's statistic blocks take the HUD's layer with their parent's.
        EXPECT_EQ(0, towers_test::CountLines(output, "layer differs")) << output;
        // The helper, the profile, the two level 1 roots and the item prefab.
        EXPECT_EQ(Value(output, "helper"), "True True 2 True");
        EXPECT_EQ(Value(output, "open"), "True Gun@0 Mortar@180/dim hovered TowerBuildItem(Clone) panel Gun abilities Hits flying foes preview True")
            << "the shipped towers.xml's Gun ability, HitsAirborne\n" << output;
        EXPECT_EQ(Value(output, "after"), "open False money 0 sites 5 here 0 towers Gun 0 0 " + std::to_string(gun.value) + ";")
            << output << towers_test::Follows({gun});
        EXPECT_TRUE(towers_test::HasLine(output, "echo PanelEvent 0 True")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "echo TowerEvent 0 Gun")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "echo PanelEvent 0 False")) << output;
        // A range ring placed by a step: before any build it keeps the origin and its size of 1;
        // after the build it shows the new Gun's range (towers.xml) around it.
        EXPECT_EQ(Value(output, "ring.before"), "(0,0,0) size 1");
        char range[32];
        std::snprintf(range, sizeof(range), "%g", towers_test::ShippedNumber("Resources/Data/towers.xml", "<tower type=\"Gun\">", "range"));
        EXPECT_EQ(Value(output, "ring.after"), std::string("tower 0 size ") + range) << "towers.xml Gun range";
        // A step hides the open ring's Mortar item and shows it again; the sell and trap items
        // and the Frost's build item, which this ring lacks, fail the step.
        EXPECT_EQ(Value(output, "targets"), "hidden False shown True 1 fails 2 fails");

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

    // Slid to empty space inside the ring (64 units below its centre, clear of both items) and
    // lifted there: the ring opened on the slide closes, nothing is built, nothing is paid.
    TEST_F(RadialRun, LiftingOverEmptySpaceClosesTheRingAndBuildsNothing)
    {
        const towers_test::Shipped gun = towers_test::ShippedTowerCost("Gun");
        std::string output;
        ASSERT_EQ(0, Hold("empty", 240 + 48, output)) << output;
        EXPECT_EQ(Value(output, "open"), "True Gun@0 Mortar@180/dim hovered none panel hidden preview False") << output;
        EXPECT_EQ(Value(output, "after"), "open False money " + std::to_string(gun.value) + " sites 6 here 1 towers ") << output << towers_test::Follows({gun});
        EXPECT_TRUE(towers_test::HasLine(output, "echo PanelEvent 0 False")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "echo TowerEvent")) << output;
    }

    // A Gun with one upgrade shows the twin at 0 and the sale at 180; lifting on the twin
    // replaces the Gun in its place and turn, worth 125 + the twin's cost, for that cost.
    TEST_F(RadialRun, LiftingOnTheUpgradeReplacesTheTower)
    {
        const towers_test::Shipped twinCost = towers_test::ShippedTowerCost("GunTwin");
        std::string output;
        ASSERT_EQ(0, Hold("upgrade", kTop, output)) << output;
        EXPECT_EQ(Value(output, "open"), "True GunTwin@0 sell@180/63 hovered TowerBuildItem(Clone) panel Twin gun abilities Several targets/Hits flying foes preview True")
            << "the shipped towers.xml's GunTwin abilities, MultiTarget and HitsAirborne\n" << output;
        EXPECT_EQ(Value(output, "after"), "open False money 0 sites 6 here 0 towers GunTwin 0 30 " + std::to_string(125 + twinCost.value) + ";")
            << output << towers_test::Follows({twinCost});
        EXPECT_TRUE(towers_test::HasLine(output, "echo TowerEvent 2 GunTwin")) << output;
        // A step's range ring shows the selected Gun's range while the ring is open, then the
        // twin's once it is built (towers.xml).
        char gun[32], twin[32];
        std::snprintf(gun, sizeof(gun), "%g", towers_test::ShippedNumber("Resources/Data/towers.xml", "<tower type=\"Gun\">", "range"));
        std::snprintf(twin, sizeof(twin), "%g", towers_test::ShippedNumber("Resources/Data/towers.xml", "<tower type=\"GunTwin\">", "range"));
        EXPECT_EQ(Value(output, "ring.open"), std::string("tower 0 size ") + gun) << "towers.xml Gun range";
        EXPECT_EQ(Value(output, "ring.after"), std::string("tower 0 size ") + twin) << "towers.xml GunTwin range";
    }

    // Spent 125 at a ratio of 0.5 sells for 63, added to the twin's cost the probe gave; a site
    // stands where the tower stood.
    TEST_F(RadialRun, LiftingOnTheSaleSellsTheTowerAndRestoresASite)
    {
        const towers_test::Shipped twin = towers_test::ShippedTowerCost("GunTwin");
        std::string output;
        ASSERT_EQ(0, Hold("sell", kBottom, output)) << output;
        EXPECT_EQ(Value(output, "after"), "open False money " + std::to_string(twin.value + 63) + " sites 7 here 1 towers ") << output << towers_test::Follows({twin});
        EXPECT_TRUE(towers_test::HasLine(output, "echo TowerEvent 1 Gun")) << output;
        // A step hides the sell item and shows it again before the finger lifts on it.
        EXPECT_EQ(Value(output, "targets"), "hidden False shown True 0 fails 2 fails");
    }
    // Without the Gun's prefab its lit item builds nothing: one warning naming the type, the
    // site stays, no money is taken and no tower event is raised.
    TEST(RadialMissingTowerRun, AGunWithoutItsPrefabBuildsNothingAndTakesNoMoney)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial({{"Scripts/Probe/RadialProbe.cs", kRadialProbe}, {"Scripts/Probe/TowerEventEcho.cs", towers_test::kTowerEventEcho},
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
        const towers_test::Shipped gun = towers_test::ShippedTowerCost("Gun");
        EXPECT_TRUE(towers_test::HasLine(output, "check after = open False money " + std::to_string(gun.value) + " sites 6 here 1 towers "))
            << output << towers_test::Follows({gun});
        EXPECT_EQ(0, towers_test::CountLines(output, "echo TowerEvent")) << output;
    }
    // Level03's markers, one copy for both runs.
    class RadialMarkerRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/RadialProbe.cs", kRadialProbe}, {"Scripts/Probe/TowerEventEcho.cs", towers_test::kTowerEventEcho}}),
                                   {R"({"name": "Probe", "components": [{"script": "RadialProbe"}, {"script": "TowerEventEcho"}]})"},
                                   "Scenes/Level03.scene");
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
        // Held on the marker under the centre, slid onto the top item, lifted there.
        static void HoldOnTop(const std::string& run, std::string& output)
        {
            ASSERT_EQ(0, towers_test::Play(*s_Copy, 68,
                                           {"--fixed-step", "0.05", "--render", "1", "--screen-size", "960", "640", "--tap-at", "50", "160",
                                            "240", "--move-list", "52", "160", std::to_string(kTop), "--release-at", "62"},
                                           run, {{"SDL_AUDIODRIVER", "dummy"}, {"RADIAL_RUN", run.c_str()}}, output))
                << output;
        }
        static ProjectCopy* s_Copy;
    };
    ProjectCopy* RadialMarkerRun::s_Copy = nullptr;

    // Level03's income post, off, offers its item at the top, lit for money of its cost + 7;
    // lifting on it switches the post on and takes the cost.
    TEST_F(RadialMarkerRun, LiftingOnTheIncomeItemSwitchesThePostOn)
    {
        std::string output;
        HoldOnTop("income", output);
        EXPECT_TRUE(towers_test::HasLine(output, "check income = True money 7")) << output;
        const std::string open = "check open = True income@0/";
        EXPECT_EQ(1, towers_test::CountLines(output, open)) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "/dim hovered")) << output;
    }

    // Level03's trap, switched off, offers its item alone at the top, lit for money of its cost
    // + 5; lifting on it switches the trap on, closes its entry's two nodes and takes the cost.
    TEST_F(RadialMarkerRun, LiftingOnTheTrapItemSwitchesTheTrapOn)
    {
        std::string output;
        HoldOnTop("trap", output);
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "check open = True trap@0 hovered TrapMarkerItem(Clone) panel hidden preview False")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "check trap = True money 5 closed True,True")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "check targets = hidden False shown True 0 fails 1 fails")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "echo PanelEvent 0 False")) << output;
    }
}
