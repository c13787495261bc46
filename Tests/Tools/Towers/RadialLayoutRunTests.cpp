// The radial menu's layouts and gestures as one table, played in the headless shell on a copy
// of Level01 (960 x 640, a fixed 0.05 s clock) whose tower tree has four roots, the Gun with two
// upgrades and the Frost with none. Each row moves one object under the finger, plays one
// gesture and reads what the ring did. View points are 320 x 480 over the 960 x 640 screen,
// y down: the centre is (160, 240).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kTree = R"(<?xml version="1.0" encoding="utf-8"?>
<towerTree>
  <tower type="Gun">
    <tower type="GunTwin"/>
    <tower type="Rail"/>
  </tower>
  <tower type="Mortar"/>
  <tower type="Frost"/>
  <tower type="Storm"/>
</towerTree>
)";

    // LAYOUT_RUN names what stands under the finger: "gun" a Gun, "frost" a Frost, "site" a
    // build site at the centre, "edge" a build site under view (20, 240), "two" a site at the
    // centre and another under view (40, 240), "bare" a site with every root locked, "stale" a site
    // whose money falls to half the Gun's cost at frame 59. "tutorial" runs a step showing the
    // tutorial screen at frame 58. The money is the Gun's cost, the Mortar's 20 more.
    const char* const kLayoutProbe = R"cs(using System.Globalization;
using VireoEngine;

public class LayoutProbe : Probe
{
    string run;
    Vector3 centre;
    // Where the object under the finger stands.
    Vector3 under;

    static void Check(string name, object value)
    {
        Debug.Log("check " + name + " = " + (value == null ? "null" : value.ToString()));
    }

    static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

    void Awake()
    {
        run = System.Environment.GetEnvironmentVariable("LAYOUT_RUN");
        ProfileStore.Add(0, new Profile());
        ProfileStore.Select(0);
    }

    static Vector3 Ground(float x, float y)
    {
        Ray ray = Camera.main.ScreenPointToRay(new Vector3(x, y, 0f));
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }

    static void Unlock(TowerNode node)
    {
        node.Locked = false;
        foreach (TowerNode child in node.Children)
            Unlock(child);
    }

    static string Items(SelectionController s)
    {
        string text = "";
        foreach (TowerBuildItem item in s.shownBuildItems)
            text += item.towerType + "@" + F(item.angle) + (item.Dimmed ? "/dim " : " ");
        if (s.SellItem != null && s.SellItem.activeSelf)
            text += "sell@" + F(s.sellItem.angle);
        return text.Trim();
    }

    protected override void Act(int frame)
    {
        LevelMap map = GameContext.LevelMap;
        LevelController level = GameContext.LevelController;
        SelectionController s = HudRegistry.SelectionHelper;
        if (frame == 45)
        {
            centre = Ground(480f, 320f);
            under = run == "edge" ? Ground(60f, 320f) : centre;
            ProfileStore.CurrentProfile.RefreshForLevel(1);
            foreach (TowerNode root in TowerTree.Default.Roots)
                Unlock(root);
            if (run == "bare")
                foreach (TowerNode root in TowerTree.Default.Roots)
                    root.Locked = true;
            // Exactly the Gun's cost; the Mortar priced above the money is dimmed beside the lit
            // Gun.
            level.money = TowerDatabase.Get(TowerTypes.Gun).Cost;
            TowerDatabase.Get(TowerTypes.Mortar).Cost = level.money + 20;
            if (run == "gun" || run == "frost")
            {
                BaseTower placed = ObjectPool.SpawnBaseTower(run == "gun" ? TowerTypes.Gun : TowerTypes.Frost);
                placed.CachedTransform.position = centre;
            }
            else
                map.BuildPlaces[0].transform.position = under;
            if (run == "two")
                map.BuildPlaces[1].transform.position = Ground(120f, 320f);
            Check("ready", (s != null) + " " + (TutorialScreen.Instance != null) + " " + TutorialScreen.IsShown());
        }
        if (frame == 58 && run == "tutorial")
        {
            // A tutorial step shows the screen, dark and holding the input, as a dialog's does.
            TutorialScreenAction step = new TutorialScreenAction();
            step.Background = true;
            step.BlockInput = true;
            step.Execute();
        }
        if (frame == 59)
        {
            string hovered = "none";
            RadialMenuItem item = s.hoveredItem != null ? s.hoveredItem.GetComponent<RadialMenuItem>() : null;
            if (item != null)
                hovered = (item is TowerBuildItem ? ((TowerBuildItem)item).towerType.ToString() : item.GetType().Name) +
                          (item.Highlighted ? " lit" : "") + (item.Dimmed ? " dim" : "");
            string selected = s.Selection == null ? "none" : F((s.Selection.CachedTransform.position - under).magnitude);
            Vector3 menu = s.menuRoot.transform.localPosition;
            Check("open", s.IsOpen + " " + Items(s) + " | hovered " + hovered + " | panel " +
                  (s.infoPanel.Shown ? s.infoPanel.titleLabel.Text : "hidden") + " | menu " + F(menu.x) + "," + F(menu.y) +
                  " | selected " + selected + " | tutorial " + TutorialScreen.IsShown());
            // The Gun's item was lit by the last refresh; the money falls below its price
            // before the next one.
            if (run == "stale")
                level.money = TowerDatabase.Get(TowerTypes.Gun).Cost / 2;
        }
        if (frame == 66)
        {
            string towers = "";
            foreach (BaseTower t in level.towers)
                if (t.gameObject.activeInHierarchy)
                    towers += " " + t.towerType + " " + F((t.CachedTransform.position - centre).magnitude);
            Check("after", "open " + s.IsOpen + " money " + level.money + " sites " + map.BuildPlaces.Count + " towers" + towers);
        }
    }

    protected override string State()
    {
        return "";
    }
}
)cs";

    struct LayoutCase
    {
        const char* name;
        const char* run;
        // The shell's gesture options after "--tap-at 50 X Y".
        int tapX;
        std::vector<std::string> gesture;
        // The frame whose shell line follows "echo PanelEvent 0 True" (-1: never opened), and
        // the one that follows "echo PanelEvent 0 False" (-1: never closed).
        int openedIn, closedIn;
        const char* open;
        // "$gun" stands for the Gun's shipped cost, "$half" for half of it.
        const char* after;
    };

    // A row prints as its name in the test's listing.
    void PrintTo(const LayoutCase& row, std::ostream* out)
    {
        *out << row.name;
    }

    class RadialLayoutRun : public ::testing::TestWithParam<LayoutCase>
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy,
                                   towers_test::WithoutTutorial({{"Scripts/Probe/LayoutProbe.cs", kLayoutProbe},
                                                                 {"Scripts/Probe/TowerEventEcho.cs", towers_test::kTowerEventEcho},
                                                                 {"Resources/Data/towertree.xml", kTree}}),
                                   {R"({"name": "Probe", "components": [{"script": "LayoutProbe"}, {"script": "TowerEventEcho"}]})"},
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
        static std::string Value(const std::string& output, const std::string& name)
        {
            const std::string prefix = "check " + name + " = ";
            std::istringstream lines(output);
            for (std::string line; std::getline(lines, line);)
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line.substr(prefix.size());
            return "missing";
        }
        // The shell prints "frame N ..." after frame N, so a line belongs to the next such line.
        static int FrameOf(const std::string& output, const std::string& whole)
        {
            std::istringstream lines(output);
            bool seen = false;
            for (std::string line; std::getline(lines, line);)
            {
                if (line == whole)
                    seen = true;
                else if (seen && line.compare(0, 6, "frame ") == 0)
                    return std::stoi(line.substr(6));
            }
            return -1;
        }
        static ProjectCopy* s_Copy;
    };
    ProjectCopy* RadialLayoutRun::s_Copy = nullptr;

    TEST_P(RadialLayoutRun, OpensLaysOutAndActsAsTheTableSays)
    {
        const LayoutCase& row = GetParam();
        std::vector<std::string> options = {"--fixed-step", "0.05", "--render", "1", "--screen-size", "960", "640",
                                            "--tap-at", "50", std::to_string(row.tapX), "240"};
        options.insert(options.end(), row.gesture.begin(), row.gesture.end());
        std::string output;
        ASSERT_EQ(0, towers_test::Play(*s_Copy, 68, options, row.name, {{"SDL_AUDIODRIVER", "dummy"}, {"LAYOUT_RUN", row.run}}, output))
            << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        // The helper and the level's tutorial screen, hidden.
        EXPECT_EQ(Value(output, "ready"), "True True False") << output;
        EXPECT_EQ(FrameOf(output, "echo PanelEvent 0 True"), row.openedIn) << output;
        EXPECT_EQ(FrameOf(output, "echo PanelEvent 0 False"), row.closedIn) << output;
        // Lit and dimmed follow the shipped costs above the Gun's, which the probe gives as money.
        std::vector<towers_test::Shipped> costs;
        std::string follows = "\n(the expectation follows";
        for (const char* kind : {"Gun", "GunTwin", "Rail", "Frost", "Storm"})
        {
            const towers_test::Shipped cost = towers_test::ShippedTowerCost(kind);
            costs.push_back(cost);
            follows += std::string(costs.size() > 1 ? "," : "") + " " + cost.where + " " + std::to_string(cost.value);
        }
        follows += ")";
        for (size_t i = 1; i < costs.size(); ++i)
            EXPECT_GT(costs[i].value, costs[0].value) << "the ring's dimmed items need towers dearer than the Gun" << follows;
        std::string after = row.after;
        for (const auto& [token, value] : {std::pair<std::string, int>{"$gun", costs[0].value}, {"$half", costs[0].value / 2}})
            if (after.find(token) != std::string::npos)
                after.replace(after.find(token), token.size(), std::to_string(value));
        EXPECT_EQ(Value(output, "open"), row.open) << output << follows;
        EXPECT_EQ(Value(output, "after"), after) << output << follows;
    }

    // A finger at rest opens the ring once more than 0.25 s have passed since it went down at
    // frame 50, at frame 56; the ring stands at the centre, (480, 320) of the 960 x 640 interface.
    // With money of the Gun's cost only the Gun is lit; the twin, the Rail, the Mortar (20
    // above), the Frost and the Storm cost more in towers.xml and are dimmed.
    // The ring is 256 units across and its items stand 128 units from its centre: the right
    // item at view (203, 240), the top one at (160, 144).
    const LayoutCase kCases[] = {
        {"TwoUpgrades", "gun", 160, {"--release-at", "64"}, 56, 64,
         "True GunTwin@0/dim Rail@120/dim sell@240 | hovered none | panel Gun | menu 480,320 | selected 0 | tutorial False",
         "open False money $gun sites 6 towers Gun 0"},
        {"NoUpgrade", "frost", 160, {"--release-at", "64"}, 56, 64,
         "True sell@180 | hovered none | panel Frost | menu 480,320 | selected 0 | tutorial False",
         "open False money $gun sites 6 towers Frost 0"},
        {"FourTypes", "site", 160, {"--release-at", "64"}, 56, 64,
         "True Gun@0 Mortar@90/dim Frost@180/dim Storm@270/dim | hovered none | panel hidden | menu 480,320 | selected 0 | tutorial False",
         "open False money $gun sites 6 towers"},
        // A site at interface x 60: the ring and 128 units on each side, 512 across, need the
        // centre at x 256 or more; the finger stays 20 units clear of the left item's collider.
        {"LeftEdge", "edge", 20, {"--release-at", "64"}, 56, 64,
         "True Gun@0 Mortar@90/dim Frost@180/dim Storm@270/dim | hovered none | panel hidden | menu 256,320 | selected 0 | tutorial False",
         "open False money $gun sites 6 towers"},
        // Six view units are 1.875 % of the width: the ring opens in the frame of the slide.
        {"SlideOpensAtOnce", "site", 160, {"--move-list", "52", "166", "240", "--release-at", "64"}, 52, 64,
         "True Gun@0 Mortar@90/dim Frost@180/dim Storm@270/dim | hovered none | panel hidden | menu 480,320 | selected 0 | tutorial False",
         "open False money $gun sites 6 towers"},
        // Three are 0.94 %: the finger still counts as resting.
        {"SmallSlideWaits", "site", 160, {"--move-list", "52", "163", "240", "--release-at", "64"}, 56, 64,
         "True Gun@0 Mortar@90/dim Frost@180/dim Storm@270/dim | hovered none | panel hidden | menu 480,320 | selected 0 | tutorial False",
         "open False money $gun sites 6 towers"},
        // Lifted after 0.1 s without moving: no ring.
        {"EarlyLiftOpensNothing", "site", 160, {"--release-at", "52"}, -1, -1,
         "False  | hovered none | panel hidden | menu 480,320 | selected 0 | tutorial False", "open False money $gun sites 6 towers"},
        // The Mortar, priced above the money, lights up and explains itself, but builds nothing.
        {"DimmedItemBuildsNothing", "site", 160, {"--move-list", "52", "203", "240", "--release-at", "62"}, 52, 62,
         "True Gun@0 Mortar@90/dim Frost@180/dim Storm@270/dim | hovered Mortar lit dim | panel Mortar | menu 480,320 | selected 0 | tutorial False",
         "open False money $gun sites 6 towers"},
        // A second finger on the other site, down at 56 while the first rests on the Gun, starts
        // a pinch, which ends the first finger's press without its lift: the ring closes without
        // building, and the second site is not selected either; both stay sites.
        {"SecondFingerKeepsTheSelection", "two", 160,
         {"--move-list", "52", "160", "144", "--finger2-at", "56", "40", "240", "--finger2-release-at", "57", "--release-at", "62"}, 52,
         56, "False  | hovered none | panel hidden | menu 480,320 | selected none | tutorial False", "open False money $gun sites 6 towers"},
        // No root open: the ring opens with nothing on it.
        {"NoRootOpenLaysOutNothing", "bare", 160, {"--release-at", "64"}, 56, 64,
         "True  | hovered none | panel hidden | menu 480,320 | selected 0 | tutorial False", "open False money $gun sites 6 towers"},
        // The Gun still lit from the last refresh, lifted on with half its cost: nothing is
        // built and nothing is paid.
        {"ALitItemBuildsOnlyWhenTheMoneyCoversItAtTheLift", "stale", 160, {"--move-list", "52", "160", "144", "--release-at", "60"},
         52, 60, "True Gun@0 Mortar@90/dim Frost@180/dim Storm@270/dim | hovered Gun lit | panel Gun | menu 480,320 | selected 0 | tutorial False",
         "open False money $half sites 6 towers"},
        // A step showing the tutorial screen at frame 58 closes the open ring as it shows, with
        // the finger still down: PanelEvent (0, false) comes at 58, not at the lift.
        {"TutorialScreenClosesTheRing", "tutorial", 160, {"--release-at", "67"}, 56, 58,
         "False  | hovered none | panel hidden | menu 480,320 | selected none | tutorial True", "open False money $gun sites 6 towers"},
    };

    INSTANTIATE_TEST_SUITE_P(Rows, RadialLayoutRun, ::testing::ValuesIn(kCases),
                             [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });
}
