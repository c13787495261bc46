// The almanac played in the headless shell on its dev scene: a probe gives the player a profile
// at level 1 (the Gun open, the rest locked), first without met mobs and then with two met in
// the order Runner, Grunt, sets damage multipliers, and reports the screen after every frame's
// updates; scripted taps press a locked and an unlocked tower entry and the page button. A
// second copy lacks the tooltip block and mob entry prefabs.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kAlmanacProbe = R"cs(using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

public class AlmanacProbe : Probe
{
    const string A = "UI Root/Almanac";
    AlmanacScreen screen;
    InfoPopup popup;
    string noRows = "", percents = "";

    void Awake()
    {
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    void Start()
    {
        screen = GameObject.Find(A).GetComponent<AlmanacScreen>();
        popup = screen.popup;
    }

    static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

    static string Point(string path)
    {
        Vector3 p = GameObject.Find("UI Camera").GetComponent<Camera>().WorldToScreenPoint(GameObject.Find(path).transform.position);
        return F(p.x) + "," + F(p.y);
    }

    void Select(params MobTypes[] met)
    {
        Profile profile = new Profile();
        foreach (MobTypes m in met)
            profile.MarkMobSeen(m);
        profile.RaiseHighestLevel(1);
        ProfileStore.Add(0, profile);
        ProfileStore.Select(0);
        foreach (TowerListItem item in screen.GetComponentsInChildren<TowerListItem>())
            item.Refresh();
        screen.Rebuild();
    }

    // The damage block's rows after showing the tower with the three multipliers for its type.
    string Rows(TowerTypes type, float unarmoured, float plated, float warded)
    {
        DamageTypes d = TowerDatabase.Get(type).DamageType;
        DamageTable.SetMultiplier(d, ArmorTypes.Unarmoured, unarmoured);
        DamageTable.SetMultiplier(d, ArmorTypes.Plated, plated);
        DamageTable.SetMultiplier(d, ArmorTypes.Warded, warded);
        popup.tooltipPool.ShowTower(type);
        foreach (TooltipBlock b in popup.tooltipPool.activeItems)
            if (b.name == "Damage")
                return b.TitleText + "|" + b.leftLabel.Text.Replace("\n", "/") + "|" + b.rightLabel.Text.Replace("\n", "/");
        return "no block";
    }

    protected override void Act(int f)
    {
        if (f == 0)
        {
            Select();
            Debug.Log("points gun=" + Point(A + "/Tower Page/Gun") + " storm=" + Point(A + "/Tower Page/Storm") + " page=" + Point(A + "/Page"));
        }
        if (f == 3)
        {
            noRows = Rows(TowerTypes.Rail, 1f, 1f, 1f);
            percents = Rows(TowerTypes.Gun, 1.5f, 0.333f, 0.29f);
            popup.tooltipPool.ReleaseAll();
        }
        if (f == 4)
            Select(MobTypes.Runner, MobTypes.Grunt);
        if (f == 18)
            Application.CaptureScreenshot("popup.png");
        if (f == 20)
            UIKitTools.SetActive(popup.gameObject, false);
    }

    protected override string State()
    {
        List<string> blocks = new List<string>();
        foreach (TooltipBlock b in popup.tooltipPool.activeItems)
            blocks.Add(b.name + "@" + F(b.transform.localPosition.y) + ":" + F(b.Height));
        List<string> mobs = new List<string>();
        foreach (MobListItem item in screen.items)
            mobs.Add(item.mobType + "@" + F(item.transform.localPosition.x) + "," + F(item.transform.localPosition.y) + ":" + item.nameLabel.Text);
        GameObject notice = screen.emptyNotice;
        return "page=" + screen.page + " first=[" + screen.firstTitleLabel.Text + "] second=[" + screen.secondTitleLabel.Text +
               "] notice=" + notice.activeSelf + " grid=" + screen.mobGrid.transform.childCount +
               " mobs=[" + string.Join(" ", mobs.ToArray()) + "] mobpage=" + screen.firstPage.activeSelf + " towerpage=" + screen.secondPage.activeSelf +
               " popup=" + popup.gameObject.activeSelf + " ptitle=[" + popup.titleLabel.Text + "] icon=" + popup.icon.SpriteName +
               " blocks=[" + string.Join(" ", blocks.ToArray()) + "] gun=" + screen.secondPage.transform.Find("Gun/Icon").GetComponent<UISpriteWidget>().SpriteName +
               " storm=" + screen.secondPage.transform.Find("Storm/Icon").GetComponent<UISpriteWidget>().SpriteName +
               " stormlock=" + screen.secondPage.transform.Find("Storm/Lock").gameObject.activeSelf +
               " norows=[" + noRows + "] percents=[" + percents + "]";
    }
}
)cs";

    std::map<std::string, std::string> Files(bool withPrefabs)
    {
        std::map<std::string, std::string> files = {
            {"Scripts/Probe/AlmanacProbe.cs", kAlmanacProbe},
            {"Scenes/Dev/Foundation.scene", ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Scenes/Dev/Almanac.scene")},
        };
        if (!withPrefabs)
        {
            files["Resources/Prefabs/Interface/TooltipBlock.prefab"] = "";
            files["Resources/Prefabs/Interface/AlmanacMobEntry.prefab"] = "";
        }
        return files;
    }

    const int kFrames = 32;

    struct AlmanacPlay
    {
        ProjectCopy copy;
        int status = -1;
        std::string output;
        std::vector<std::string> states;
    };

    void Play(AlmanacPlay& run, bool withPrefabs)
    {
        towers_test::BuildCopy(run.copy, Files(withPrefabs), {R"({"name": "Probe", "components": [{"script": "AlmanacProbe"}]})"});
        if (run.copy.buildStatus != 0)
            return;
        run.status = towers_test::Play(run.copy, kFrames,
                                       {"--render", "1", "--screen-size", "960", "640", "--tap-at", "10", "127", "202", "--tap-list", "15", "27", "120",
                                        "--tap-list", "22", "247", "30", "--tap-list", "27", "27", "120"},
                                       "home", {{"SDL_AUDIODRIVER", "dummy"}}, run.output);
        run.states = towers_test::States(run.output);
    }
}

namespace
{
    // The value of "key=" in a state line: up to the next space, or the bracketed text.
    std::string Value(const std::string& state, const std::string& key)
    {
        const size_t found = (" " + state).find(" " + key + "=");
        if (found == std::string::npos)
            return "<no " + key + ">";
        const size_t at = found + key.size() + 1;
        if (state[at] == '[')
            return state.substr(at + 1, state.find(']', at) - at - 1);
        return state.substr(at, state.find(' ', at) - at);
    }

    class AlmanacRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Shipped = new AlmanacPlay();
            Play(*s_Shipped, true);
            s_Bare = new AlmanacPlay();
            Play(*s_Bare, false);
        }

        static void TearDownTestSuite()
        {
            delete s_Shipped;
            delete s_Bare;
            s_Shipped = s_Bare = nullptr;
        }

        static void Check(const AlmanacPlay& run)
        {
            ASSERT_EQ(0, run.copy.buildStatus) << run.copy.buildLog;
            ASSERT_EQ(0, run.status) << run.output;
            ASSERT_EQ(size_t(kFrames), run.states.size()) << run.output;
        }

        static std::string At(int frame, const std::string& key) { return Value(s_Shipped->states[frame], key); }

        static AlmanacPlay* s_Shipped;
        static AlmanacPlay* s_Bare;
    };

    AlmanacPlay* AlmanacRun::s_Shipped = nullptr;
    AlmanacPlay* AlmanacRun::s_Bare = nullptr;

    TEST_F(AlmanacRun, TheDamageBlockShowsPercentagesAndNoRowsWithoutAChange)
    {
        Check(*s_Shipped);
        // All 1.0: the block with its title and no rows.
        EXPECT_EQ("Damage against armour||", At(4, "norows"));
        EXPECT_EQ("Damage against armour|Unarmoured:/Plated:/Warded:|150%/33%/29%", At(4, "percents"));
    }

    TEST_F(AlmanacRun, NoMetMobShowsTheNoticeAndAnEmptyGrid)
    {
        Check(*s_Shipped);
        EXPECT_EQ("True", At(0, "notice"));
        EXPECT_EQ("0", At(0, "grid"));
        EXPECT_EQ("", At(0, "mobs"));
        EXPECT_EQ("False", At(5, "notice"));
    }

    TEST_F(AlmanacRun, LockedTowersShowTheirLockedSpriteAndIgnoreATap)
    {
        Check(*s_Shipped);
        EXPECT_EQ("GunUnlocked", At(5, "gun"));
        EXPECT_EQ("StormLocked", At(5, "storm"));
        EXPECT_EQ("True", At(5, "stormlock"));
        // The Storm entry is tapped before frame 10.
        EXPECT_EQ("False", At(11, "popup"));
        EXPECT_EQ("", At(11, "ptitle"));
    }

    TEST_F(AlmanacRun, ATapOnAnUnlockedTowerOpensThePopupWithItsBlocksStackedByHeight)
    {
        Check(*s_Shipped);
        // The Gun is tapped before frame 15: six lines of 20, then a title and three rows, then
        // a title and the empty-list line.
        EXPECT_EQ("False", At(14, "popup"));
        EXPECT_EQ("True", At(16, "popup"));
        EXPECT_EQ("Gun", At(16, "ptitle"));
        EXPECT_EQ("GunUnlocked", At(16, "icon"));
        EXPECT_EQ("Attributes@0:120 Damage@-120:80 Abilities@-200:40", At(16, "blocks"));

        vireo_test::ScreenshotImage image;
        ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(s_Shipped->copy, "home") + "/popup.png", image)) << s_Shipped->output;
        ASSERT_EQ(960, image.width);
        ASSERT_EQ(640, image.height);
        // Lit pixels in rows counted from the top, over the popup's column. A block's lines are
        // 20 rows high and its glyphs start a few rows into the line; the blocks are placed
        // 120 and then 80 rows apart, their measured heights, so the spacer row closing the
        // attributes stays dark just above the damage block's title.
        auto lit = [&](int top0, int top1) {
            int n = 0;
            for (int top = top0; top < top1; ++top)
                for (int x = 600; x < 880; ++x)
                {
                    const unsigned char* p = image.At(x, 639 - top);
                    n += p[0] > 128 && p[1] > 128 && p[2] > 128 ? 1 : 0;
                }
            return n;
        };
        EXPECT_LT(0, lit(170, 190)) << "the attributes title";
        EXPECT_LT(0, lit(290, 310)) << "the damage title";
        EXPECT_LT(0, lit(370, 390)) << "the abilities title";
        EXPECT_EQ(0, lit(274, 292)) << "the spacer row";
        // The Gun's one ability line ends the last block at row 410; its descenders (the "g" of
        // "Hits flying foes") reach a few rows below.
        EXPECT_EQ(0, lit(416, 446)) << "below the last block";
    }

    TEST_F(AlmanacRun, ThePageButtonShowsTheMetMobsInMeetingOrder)
    {
        Check(*s_Shipped);
        EXPECT_EQ("1", At(21, "page"));
        EXPECT_EQ("Towers", At(21, "first"));
        EXPECT_EQ("Mobs", At(21, "second"));
        // Tapped before frame 22; the grid lays its entries out once it runs.
        EXPECT_EQ("0", At(23, "page"));
        EXPECT_EQ("Mobs", At(23, "first"));
        EXPECT_EQ("Towers", At(23, "second"));
        EXPECT_EQ("True", At(23, "mobpage"));
        EXPECT_EQ("False", At(23, "towerpage"));
        EXPECT_EQ("Runner@0,0:Runner Grunt@100,0:Grunt", At(25, "mobs"));
        // The first entry, where the Gun's was, is tapped before frame 27: the mob's popup has
        // its attributes (a title, five rows and the spacer) and its abilities.
        EXPECT_EQ("True", At(28, "popup"));
        EXPECT_EQ("Runner", At(28, "ptitle"));
        EXPECT_EQ("RunnerIcon", At(28, "icon"));
        EXPECT_EQ("Attributes@0:140 Abilities@-140:40", At(28, "blocks"));
    }

    TEST_F(AlmanacRun, MissingPrefabsSkipTheBlocksAndReportTheMobEntryOnce)
    {
        Check(*s_Bare);
        const std::vector<std::string>& states = s_Bare->states;
        EXPECT_EQ("True", Value(states[16], "popup"));
        EXPECT_EQ("Gun", Value(states[16], "ptitle"));
        EXPECT_EQ("", Value(states[16], "blocks"));
        EXPECT_EQ("no block", Value(states[4], "percents"));
        // Two met mobs and no entry prefab: one error line, the rest of the screen as usual.
        EXPECT_EQ(1, towers_test::CountLines(s_Bare->output, "The almanac's mob entry prefab is missing or has no MobListItem: AlmanacMobEntry"));
        EXPECT_EQ("", Value(states[25], "mobs"));
        EXPECT_EQ("False", Value(states[25], "notice"));
        EXPECT_EQ("0", Value(states[23], "page"));
    }
}
