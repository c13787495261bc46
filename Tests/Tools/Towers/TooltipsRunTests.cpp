// The new-mob notices and their cards played on Level01 in the headless shell on a 0.05 s
// clock at 960 x 640. In the "notices" run the probe raises notices for four mob kinds, the
// shell taps the notices at the screen's side and the card's close button, and the probe
// raises a fifth notice while a tapped one pops out. In the "battle" run the level's first wave
// is called twice, the second time after the level was loaded again, with a fresh profile in
// slot 1. One state line per frame: each slot's notice (kind, active, local position, scale,
// collider), the waiting and free notices, the shown cards, the time scale and the pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kTooltipsProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class TooltipsProbe : Probe
{
    bool battle;

    void Awake()
    {
        battle = Environment.GetEnvironmentVariable("TOOLTIPS_CASE") == "battle";
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
        {
            ProfileStore.Add(1, new Profile());
            ProfileStore.Select(1);
            Application.LoadLevel("Level01");
            return;
        }
        if (battle)
        {
            if (frame == 5 || frame == 75)
                HudRegistry.BattleHud.CallNextWave();
            if (frame == 70)
                Application.LoadLevel("Level01");
            return;
        }
        switch (frame)
        {
            case 10:
                TooltipManager.Notify(MobTypes.Grunt);
                TooltipManager.Notify(MobTypes.Runner);
                TooltipManager.Notify(MobTypes.Flyer);
                TooltipManager.Notify(MobTypes.Splitter);
                break;
            case 34: HudRegistry.BattleHud.SetFastSpeed(true); break;
            // The player's own pause, with its screen, before the second card.
            case 76: HudRegistry.BattleHud.SetPaused(true, true, true); break;
            case 82: TooltipManager.Notify(MobTypes.Brood); break;
        }
    }

    static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

    static string Notice(TooltipButton b)
    {
        MobTooltipButton n = b as MobTooltipButton;
        if (n == null)
            return "-";
        Transform t = n.transform;
        return n.MobType + ":" + n.gameObject.activeSelf + ":" + F(t.localPosition.x) + "," + F(t.localPosition.y) + ":" + F(t.localScale.x) +
               ":" + n.collider.enabled + ":" + n.GetInstanceID();
    }

    protected override string State()
    {
        TooltipManager m = TooltipManager.Instance;
        if (m == null || m.slots.Count == 0)
            return "no-manager";
        string s = "";
        for (int i = 0; i < m.slotCount; ++i)
            s += "s" + i + "=" + Notice(m.slots[i]) + " ";
        int shown = 0;
        foreach (MobTooltipButton n in m.buttonParent.GetComponentsInChildren<MobTooltipButton>(true))
            if (n.gameObject.activeSelf)
                ++shown;
        s += "wait=" + m.waiting.Count + (m.waiting.Count > 0 ? ":" + ((MobTooltipButton)m.waiting.Peek()).MobType : "") +
             " free=" + m.freeButtons.Count + (m.freeButtons.Count > 0 ? ":" + m.freeButtons.Peek().GetInstanceID() : "") + " shown=" + shown;
        string cards = "";
        foreach (MobInfoDialog d in m.dialogParent.GetComponentsInChildren<MobInfoDialog>(true))
            if (d.gameObject.activeSelf)
                cards += "[" + d.nameLabel.Text + "|" + d.descriptionLabel.Text + "|" + d.icon.SpriteName + "|" + F(d.transform.localPosition.x) +
                         "|blocks " + d.statistics.activeItems.Count + "|layer " + d.statistics.activeItems[0].gameObject.layer + "]";
        BattleHud hud = HudRegistry.BattleHud;
        PauseScreen pause = HudRegistry.PauseScreen;
        s += " cards=" + (cards == "" ? "-" : cards) + " freecards=" + m.freeDialogs.Count + " ts=" + F(Time.timeScale) +
             " paused=" + (hud != null && hud.paused) + " pausescreen=" + (pause != null && pause.IsOpen);
        string seen = "";
        if (ProfileStore.CurrentProfile != null)
            foreach (MobTypes t in ProfileStore.CurrentProfile.GetSeenMobs())
                seen += t + ",";
        int mobs = 0;
        foreach (Mob mob in VireoEngine.Object.FindObjectsOfType(typeof(Mob)))
            if (mob.gameObject.activeInHierarchy)
                ++mobs;
        return s + " seen=" + seen + " mobs=" + mobs;
    }
}
)cs";

    const char* const kSteps[] = {"--fixed-step", "0.05", "--screen-size", "960", "640"};

    class TooltipsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/TooltipsProbe.cs", kTooltipsProbe}}),
                                   {R"({"name": "Probe", "components": [{"script": "TooltipsProbe"}]})"});
            if (s_Copy->buildStatus != 0)
                return;
            std::vector<std::string> options(std::begin(kSteps), std::end(kSteps));
            // The shell's view is 320 x 480, y down, stretched over the 960 x 640 screen: slot 0's
            // centre (49, 456 in screen pixels, y up) is (16, 138) of the view, the card's close
            // button (480, 130) is (160, 382).
            for (const char* tap : {"40", "49", "80"})
                options.insert(options.end(), {"--tap-list", tap, "16", "138"});
            for (const char* tap : {"62", "100"})
                options.insert(options.end(), {"--tap-list", tap, "160", "382"});
            s_Status = towers_test::Play(*s_Copy, kFrames, options, "notices", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
            s_States = towers_test::States(s_Output);
            s_BattleStatus = towers_test::Play(*s_Copy, kBattleFrames, std::vector<std::string>(std::begin(kSteps), std::end(kSteps)), "battle",
                                               {{"SDL_AUDIODRIVER", "dummy"}, {"TOOLTIPS_CASE", "battle"}}, s_BattleOutput);
            s_BattleStates = towers_test::States(s_BattleOutput);
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
            ASSERT_GE(s_States.size(), size_t(kFrames)) << s_Output;
        }

        static std::string At(int frame) { return s_States[frame]; }

        static const int kFrames = 115;
        static const int kBattleFrames = 150;
        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
        static int s_BattleStatus;
        static std::string s_BattleOutput;
        static std::vector<std::string> s_BattleStates;
    };

    ProjectCopy* TooltipsRun::s_Copy = nullptr;
    int TooltipsRun::s_Status = -1;
    std::string TooltipsRun::s_Output;
    std::vector<std::string> TooltipsRun::s_States;
    int TooltipsRun::s_BattleStatus = -1;
    std::string TooltipsRun::s_BattleOutput;
    std::vector<std::string> TooltipsRun::s_BattleStates;

    using towers_test::Has;

    // Slot i rests at y = -(10 + 112.5 + 245 i) under the notices' parent; a notice enters at
    // x = -2 (10 + 225) = -470 on its slot's line.
    const char* const kAtRest[] = {"0,-122.5:1:True", "0,-367.5:1:True", "0,-612.5:1:True"};

    std::string Slot(int i, const std::string& kind, const std::string& place)
    {
        return "s" + std::to_string(i) + "=" + kind + ":True:" + place;
    }

    // Four notices raised in one frame: three enter their slots at x -470 and move in, the fourth
    // waits; in the slots their colliders stay off until they are at rest at full size.
    TEST_F(TooltipsRun, FourNoticesFillTheThreeSlotsAndTheFourthWaits)
    {
        EXPECT_TRUE(Has(At(10), Slot(0, "Grunt", "-470,-122.5:0.1")) && Has(At(10), Slot(1, "Runner", "-470,-367.5:0.1")) &&
                    Has(At(10), Slot(2, "Flyer", "-470,-612.5:0.1")) && Has(At(10), "wait=1:Splitter")) << At(10);
        EXPECT_TRUE(Has(At(15), Slot(0, "Grunt", "")) && Has(At(15), ":False:")) << At(15);
        for (int frame : {30, 39})
        {
            EXPECT_TRUE(Has(At(frame), Slot(0, "Grunt", kAtRest[0])) && Has(At(frame), Slot(1, "Runner", kAtRest[1])) &&
                        Has(At(frame), Slot(2, "Flyer", kAtRest[2]))) << frame << " " << At(frame);
            EXPECT_TRUE(Has(At(frame), "wait=1:Splitter free=0 shown=3 cards=-")) << frame << " " << At(frame);
        }
    }

    // The tap on slot 0 at frame 40: the others move up to slots 0 and 1 and the waiting notice
    // pops into slot 2; the tapped one is handed back only when its 0.25 s pop-out has ended.
    TEST_F(TooltipsRun, ATapOnSlotZeroMovesTheOthersUpAndBringsTheWaitingOneIn)
    {
        EXPECT_TRUE(Has(At(42), "s0=Runner:True:0,-367.5") && Has(At(42), "s1=Flyer:True:0,-612.5") &&
                    Has(At(42), Slot(2, "Splitter", "-470,-612.5")) && Has(At(42), "wait=0")) << At(42);
        EXPECT_TRUE(Has(At(45), "free=0 shown=4")) << "still popping out: " << At(45);
        EXPECT_TRUE(Has(At(50), "free=1:") && Has(At(50), "shown=3")) << At(50);
        EXPECT_TRUE(Has(At(60), Slot(0, "Runner", kAtRest[0])) && Has(At(60), Slot(1, "Flyer", kAtRest[1])) &&
                    Has(At(60), Slot(2, "Splitter", kAtRest[2]))) << At(60);
    }

    // The card of the tapped kind slides in from one interface width to the right while the
    // battle holds at time scale 0 without the pause screen; its close button slides it out and
    // the battle goes on at the double speed it had before.
    TEST_F(TooltipsRun, TheCardHoldsTheBattleWithoutThePauseScreenAndClosingRestoresTheSpeed)
    {
        EXPECT_TRUE(Has(At(39), "cards=- freecards=0 ts=2 paused=False pausescreen=False")) << At(39);
        EXPECT_TRUE(Has(At(42), "cards=[Grunt|A plain foot soldier. Slow, unarmoured and easy to stop.|GruntIcon|960|blocks 2|layer 9]"))
            << At(42);
        EXPECT_TRUE(Has(At(42), "ts=0 paused=True pausescreen=False")) << At(42);
        EXPECT_TRUE(Has(At(55), "|GruntIcon|0|") && Has(At(55), "ts=0 paused=True pausescreen=False")) << At(55);
        EXPECT_TRUE(Has(At(64), "ts=2 paused=False pausescreen=False")) << At(64);
        EXPECT_TRUE(Has(At(68), "|GruntIcon|-331.67|")) << "sliding out to the left: " << At(68);
        EXPECT_TRUE(Has(At(75), "cards=- freecards=1 ts=2")) << At(75);
        // The card's statistic blocks, pooled copies of a prefab the menu shares, take the HUD's
        // layer before their widgets meet the card's panel.
        EXPECT_EQ(0, towers_test::CountLines(s_Output, "layer differs")) << s_Output;
    }

    // The tap at frame 49 lands on the notice moving into slot 0 (20 pixels from its place): a
    // moving notice takes no taps, so no second card opens and the notice stays.
    TEST_F(TooltipsRun, AMovingNoticeIgnoresTaps)
    {
        EXPECT_TRUE(Has(At(49), "s0=Runner:True:0,-173:1:False")) << At(49);
        for (int frame : {51, 55, 61})
        {
            EXPECT_TRUE(Has(At(frame), "s0=Runner:True:")) << frame << " " << At(frame);
            EXPECT_TRUE(Has(At(frame), "cards=[Grunt|") && !Has(At(frame), "][")) << frame << " " << At(frame);
        }
    }

    // A notice raised while the tapped one pops out (frame 82) takes the notice freed earlier
    // and stays: the popping one is not handed out before its pop-out switches it off.
    TEST_F(TooltipsRun, ANoticeRaisedWhileAnotherPopsOutStaysShown)
    {
        EXPECT_TRUE(Has(At(82), "s0=Flyer:True:") && Has(At(82), "s2=Brood:True:-470,-612.5") && Has(At(82), "free=0 shown=4"))
            << At(82);
        for (int frame : {95, 114})
        {
            EXPECT_TRUE(Has(At(frame), Slot(0, "Flyer", kAtRest[0])) && Has(At(frame), Slot(1, "Splitter", kAtRest[1])) &&
                        Has(At(frame), Slot(2, "Brood", kAtRest[2]))) << frame << " " << At(frame);
            EXPECT_TRUE(Has(At(frame), "free=1:") && Has(At(frame), "shown=3")) << frame << " " << At(frame);
        }
    }

    // The player paused with the pause screen at frame 76; the card opened at frame 80 and
    // closed at frame 100 leaves the battle paused as it found it.
    TEST_F(TooltipsRun, ACardClosedAfterThePlayerPausedLeavesTheBattlePaused)
    {
        EXPECT_TRUE(Has(At(82), "cards=[Runner|Fast on its feet, and it takes its own route.|RunnerIcon|960|") &&
                    Has(At(82), "ts=0 paused=True pausescreen=True")) << At(82);
        EXPECT_TRUE(Has(At(114), "cards=- freecards=1 ts=0 paused=True pausescreen=True")) << At(114);
    }

    // A fresh profile in slot 1: the first Grunt of the level's first wave raises one notice and
    // the later ones none; after the level is loaded again the Grunts raise no notice at all.
    TEST_F(TooltipsRun, TheFirstMobOfAKindRaisesItsNoticeOncePerProfile)
    {
        ASSERT_EQ(0, s_BattleStatus) << s_BattleOutput;
        ASSERT_GE(s_BattleStates.size(), size_t(kBattleFrames)) << s_BattleOutput;
        const auto mobs = [](const std::string& state) {
            const size_t at = state.find(" mobs=");
            return at == std::string::npos ? -1 : std::stoi(state.substr(at + 6));
        };
        int most = 0;
        for (int frame = 1; frame < 70; ++frame)
        {
            const std::string& state = s_BattleStates[frame];
            most = std::max(most, mobs(state));
            if (mobs(state) == 0)
                EXPECT_TRUE(Has(state, "s0=- ") && Has(state, "seen= ")) << frame << " " << state;
            EXPECT_TRUE(Has(state, "s1=- s2=- wait=0")) << frame << " " << state;
        }
        EXPECT_GE(most, 3);
        EXPECT_TRUE(Has(s_BattleStates[69], Slot(0, "Grunt", kAtRest[0])) && Has(s_BattleStates[69], "seen=Grunt, "))
            << s_BattleStates[69];
        int again = 0;
        for (int frame = 72; frame < kBattleFrames; ++frame)
        {
            const std::string& state = s_BattleStates[frame];
            again = std::max(again, mobs(state));
            EXPECT_TRUE(Has(state, "s0=- s1=- s2=- wait=0 free=0 shown=0")) << frame << " " << state;
        }
        EXPECT_GE(again, 2);
    }
}
