// The battle interface played on Level01 in the headless shell: a probe clicks the HUD's
// buttons at fixed frames (the kit's click message on the button objects), hurts the first
// mob, runs action kinds through the event registry and lets the level be lost, and reports
// after each frame the time scale, the HUD's flags and labels, the screens and the bar.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/DiskAudio.h"
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kHudProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

// Counts its runs.
[Serializable]
public class CountingAction : GameAction
{
    public static int runs;
    public override GameActionTypes ActionType { get { return GameActionTypes.CompletionAction; } }
    public override void Execute() { ++runs; }
}

public class HudProbe : Probe
{
    string note = "";
    bool bonusCalled;

    void Awake()
    {
        enabled = Environment.GetEnvironmentVariable("HUD_CASE") != "victory";
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    static void Click(Component c)
    {
        c.gameObject.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
    }

    // Through the registry: the step is added as a definition and run by a run list.
    static void Run(GameAction action)
    {
        action.Key = "probe" + action.ActionType;
        EventRegistry.AddAction(action);
        RunActionsAction run = new RunActionsAction();
        run.Keys.Add(action.Key);
        run.Execute();
        EventRegistry.RemoveAction(action.Key);
    }

    static string Definitions()
    {
        if (ProfileStore.CurrentProfile == null)
            ProfileStore.Select(0);
        CountingAction counting = new CountingAction();
        counting.Key = "probeCounting";
        EventRegistry.AddAction(counting);
        RunActionsAction twice = new RunActionsAction();
        twice.Keys.Add("probeCounting");
        twice.Keys.Add("probeMissing");
        twice.Keys.Add("probeCounting");
        twice.Execute();
        CompletionAction marked = new CompletionAction();
        marked.Key = "probeMarked";
        marked.Triggers.Add(new UIControlEvent(UIControlTypes.Pause, 0));
        marked.Triggers.Add(new LevelEvent(LevelEventKind.WaveCleared, 0));
        EventRegistry.AddAction(marked);
        CompletionAction bare = new CompletionAction();
        bare.Key = "probeBare";
        EventRegistry.AddAction(bare);
        CompletionAction mark = new CompletionAction();
        mark.Keys.Add("probeMarked");
        mark.Keys.Add("probeBare");
        mark.Execute();
        string line = "runs " + CountingAction.runs + " marked " + Done("probeMarked") + " bare " + Done("probeBare");
        mark.Clear = true;
        mark.Execute();
        line += " cleared " + Done("probeMarked");
        foreach (string key in new string[] { "probeCounting", "probeMarked", "probeBare" })
            EventRegistry.RemoveAction(key);
        return line;
    }

    static string Done(string key)
    {
        string line = "";
        foreach (GameEventTypes type in Enum.GetValues(typeof(GameEventTypes)))
            if (EventRegistry.IsCompleted(type, key))
                line += (line.Length == 0 ? "" : ",") + (int)type;
        return line.Length == 0 ? "-" : line;
    }

    protected override void Act(int frame)
    {
        note = "";
        if (frame == 0)
        {
            Application.LoadLevel("Level01");
            return;
        }
        BattleHud hud = HudRegistry.BattleHud;
        LevelController level = GameContext.LevelController;
        if (hud == null || level == null)
            return;
        BattleMenu menu = hud.battleMenu.GetComponent<BattleMenu>();
        if (frame > 210 && !bonusCalled && hud.nextWaveButton.gameObject.activeInHierarchy)
        {
            bonusCalled = true;
            note = " bonus-before " + level.money;
            Click(hud.nextWaveButton);
            note += " after " + level.money;
        }
        switch (frame)
        {
            case 5: level.money = 777; level.Lives = 9; break;
            case 6: note = " actions " + Definitions() + " timer-text " + BattleHud.FormatTimer("A", (int)125.7f, "B", "C"); break;
            case 9: HudRegistry.PauseScreen.fadeOutDuration = 0.05f; break;
            case 10: Click(hud.fastButton); break;
            case 11: Click(hud.pauseButton); break;
            case 12: Click(hud.normalButton); break;
            case 13: Click(hud.fastButton); break;
            case 14: Click(hud.resumeButton); break;
            case 20: Click(hud.menuButton); break;
            case 22: Click(menu.closeButton); break;
            case 24: Click(hud.normalButton); break;
            case 25: Click(hud.menuButton); break;
            case 27: Click(menu.closeButton); break;
            case 30: Click(hud.pauseButton); break;
            case 31: hud.SetPaused(true, true, true); break;
            case 32: Click(hud.resumeButton); break;
            case 40: note = " money-before " + level.money; Click(hud.nextWaveButton); note += " after " + level.money; break;
            case 35: { HudElementAction a = new HudElementAction(); a.Target = TutorialTargetTypes.NextWaveButton; a.Visible = false; Run(a); break; }
            case 37: { HudElementAction a = new HudElementAction(); a.Target = TutorialTargetTypes.NextWaveButton; a.Visible = true; Run(a); break; }
            case 38:
            {
                // Level01's six build sites, each with its collider.
                ColliderAction a = new ColliderAction();
                a.Group = 1;
                Run(a);
                note = " sites " + Sites();
                break;
            }
            case 39: { ColliderAction a = new ColliderAction(); a.Group = 0; Run(a); note = " sites " + Sites(); break; }
            case 42: note = " idle-before " + level.money; hud.CallNextWave(); note += " after " + level.money; break;
            case 45: { WaveControlAction a = new WaveControlAction(); a.Command = 0; Run(a); break; }
            case 210: { WaveControlAction a = new WaveControlAction(); a.Command = 1; Run(a); break; }
            case 220: { Mob m = FirstMob(level); if (m != null) m.HitPoints = m.Attributes.maxHitPoints * 0.5f; break; }
            // The hurt mob leaves as a pooled one does, then comes back through SetMob.
            case 221: { Mob m = FirstMob(level); if (m != null) m.gameObject.SetActive(false); break; }
            case 223: { Mob m = FirstMob(level); if (m != null) { m.gameObject.SetActive(true); m.healthBar.SetMob(m); } break; }
            case 224: { Mob m = FirstMob(level); if (m != null) m.HitPoints = 0f; break; }
            case 230: level.Lives = 0; break;
        }
    }

    // Build sites whose collider is on, of all.
    static string Sites()
    {
        int on = 0, all = 0;
        foreach (BuildSite site in GameContext.LevelMap.BuildPlaces)
        {
            ++all;
            on += site.collider != null && site.collider.enabled ? 1 : 0;
        }
        return on + "/" + all;
    }

    static Mob FirstMob(LevelController level)
    {
        foreach (Mob m in level.mobs)
            return m;
        return null;
    }

    static string Active(Component c)
    {
        return c != null && c.gameObject.activeInHierarchy ? "1" : "0";
    }

    protected override string State()
    {
        BattleHud hud = HudRegistry.BattleHud;
        LevelController level = GameContext.LevelController;
        if (hud == null || level == null)
            return "loading";
        PauseScreen pause = HudRegistry.PauseScreen;
        Mob mob = FirstMob(level);
        string bar = mob == null ? "none" : mob.healthBar == null ? "nobar" : (Active(mob.healthBar) + ":" + mob.healthBar.bar.Value.ToString("0.00"));
        HudRegistry registry = HudRegistry.Instance;
        return "ts " + Time.timeScale.ToString("0.0") + " paused " + (hud.Paused ? 1 : 0) + " fast " + (hud.FastSpeed ? 1 : 0) +
               " pause " + (pause.IsOpen ? 1 : 0) + Active(pause) + " menu " + Active(hud.battleMenu) +
               " money " + hud.moneyLabel.Text + " lives " + hud.livesLabel.Text + " wave " + hud.waveLabel.Text +
               " next " + Active(hud.nextWaveButton) + " held " + (level.waves.paused ? 1 : 0) + " timer " + Active(hud.timerRoot.transform) +
               " defeat " + Active(registry.defeatScreen) + " bar " + bar + " size " + HudRegistry.UIWidth + "x" + HudRegistry.UIHeight + note;
    }
}
)cs";


    // Plays Level01 at fast speed, calling each wave as soon as it may and letting every mob
    // vanish from the road, so the level is won with all its lives; places a target bar at the
    // viewport's centre and adds a second registry.
    const char* const kVictoryProbe = R"cs(using System;
using VireoEngine;

public class VictoryProbe : Probe
{
    string note = "";
    HudRegistry first;
    GameObject second;
    TargetBar bar;
    int shot = -1;

    void Awake()
    {
        enabled = Environment.GetEnvironmentVariable("HUD_CASE") == "victory";
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
    }

    protected override void Act(int frame)
    {
        note = "";
        if (frame == 0)
        {
            // A fresh profile in slot 1 at difficulty 2: slot 0 holds the complete one.
            Profile fresh = new Profile();
            fresh.Difficulty = DifficultyTypes.Hard;
            ProfileStore.Add(1, fresh);
            ProfileStore.Select(1);
            Application.LoadLevel("Level01");
            return;
        }
        BattleHud hud = HudRegistry.BattleHud;
        LevelController level = GameContext.LevelController;
        if (hud == null || level == null)
            return;
        if (frame == 3)
        {
            first = HudRegistry.Instance;
            second = new GameObject("Second");
            second.AddComponent<HudRegistry>();
            note = " second-now " + (HudRegistry.Instance == first ? "first" : "other");
            bar = WorldBarRoot.CreateTargetBar();
            bar.hideWhenFull = false;
            bar.hideWhenEmpty = true;
            bar.SetValue(1f);
            Transform cam = Camera.main.transform;
            GameObject point = new GameObject("Point");
            point.transform.position = cam.position + cam.forward * 10f;
            bar.Target = point.transform;
            hud.SetFastSpeed(true);
        }
        if (frame == 4)
            Application.CaptureScreenshot("hud.png");
        if (frame == 5)
            note = " second " + (second == null ? "gone" : "kept") + " registry " + (HudRegistry.Instance == first ? "first" : "other") +
                   " bar " + (bar.gameObject.activeInHierarchy ? 1 : 0) + " at " + bar.transform.localPosition.x.ToString("0.0") + " " +
                   bar.transform.localPosition.y.ToString("0.0") + " " + bar.transform.localPosition.z.ToString("0.00") +
                   " half " + (0.5f * bar.body.localScale.x).ToString("0.0");
        if (!level.finished && level.waves.IsIdle)
            level.waves.CallNextWaveEarly();
        Mob[] listed = new Mob[level.mobs.Count];
        level.mobs.CopyTo(listed, 0);
        foreach (Mob mob in listed)
            mob.Vanish();
        HudRegistry registry = HudRegistry.Instance;
        if (shot < 0 && registry.victoryScreen.gameObject.activeInHierarchy)
            shot = frame + 2;
        if (frame == shot)
        {
            Application.CaptureScreenshot("victory.png");
            Profile profile = ProfileStore.CurrentProfile;
            string stars = "";
            foreach (GameObject star in registry.victoryScreen.starSprites)
                stars += " " + (star != null ? star.GetComponent<UISpriteWidget>().SpriteName : "null");
            note = " won" + stars + (profile == null ? " no profile" : " profile " + profile.GetStars(1) + " highest " + profile.HighestLevel) +
                   " ts " + Time.timeScale.ToString("0.0");
        }
        UpgradeScreen upgrades = registry.victoryScreen.nextScreen != null ? registry.victoryScreen.nextScreen.GetComponent<UpgradeScreen>() : null;
        if (shot >= 0 && frame == shot + 2)
            registry.victoryScreen.continueButton.gameObject.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
        if (shot >= 0 && frame == shot + 3)
            note = " continued upgrades " + (upgrades != null && upgrades.gameObject.activeInHierarchy ? 1 : 0);
        if (shot >= 0 && frame == shot + 4 && upgrades != null)
            upgrades.OnClose();
        if (shot >= 0 && frame == shot + 5)
            note = " closed upgrades " + (upgrades != null && upgrades.gameObject.activeInHierarchy ? 1 : 0);
    }

    protected override string State()
    {
        LevelController level = GameContext.LevelController;
        if (level == null)
            return "loading";
        HudRegistry registry = HudRegistry.Instance;
        return "finished " + (level.finished ? 1 : 0) + " victory " + (registry != null && registry.victoryScreen.gameObject.activeInHierarchy ? 1 : 0) + note;
    }
}
)cs";


    // On a copy of Level01 with a survival timer of 125.7 s and an endless last wave: reads the
    // timer and wave labels, switches sound and music off in the battle menu and restarts.
    const char* const kMenuProbe = R"cs(using System;
using VireoEngine;

public class MenuProbe : Probe
{
    string note = "";
    BattleHud firstHud;
    bool recorded;

    void Awake()
    {
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
    }

    static void Click(Component c)
    {
        c.gameObject.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
    }

    protected override void Act(int frame)
    {
        note = "";
        if (frame == 0)
        {
            Application.LoadLevel("Level01");
            return;
        }
        BattleHud hud = HudRegistry.BattleHud;
        if (hud == null)
            return;
        BattleMenu menu = hud.battleMenu.GetComponent<BattleMenu>();
        switch (frame)
        {
            case 3: firstHud = hud; recorded = true; break;
            case 4: hud.CallNextWave(); break;
            case 5: Click(hud.menuButton); break;
            case 6: Click(menu.soundCheckbox); break;
            case 7: Click(menu.musicCheckbox); break;
            case 8: Click(menu.restartButton); break;
            case 15: Click(hud.menuButton); break;
        }
    }

    protected override string State()
    {
        BattleHud hud = HudRegistry.BattleHud;
        if (hud == null)
            return "loading";
        BattleMenu menu = hud.battleMenu.GetComponent<BattleMenu>();
        return "ts " + Time.timeScale.ToString("0.0") + " timer " + (hud.timerRoot.activeInHierarchy ? hud.timerLabel.Text : "hidden") +
               " wave " + hud.waveLabel.Text + " sound " + (GameSettings.SoundEnabled ? 1 : 0) + " music " + (GameSettings.MusicEnabled ? 1 : 0) +
               " boxes " + (menu.soundCheckbox.Checked ? 1 : 0) + (menu.musicCheckbox.Checked ? 1 : 0) + " menu " + (hud.battleMenu.gameObject.activeInHierarchy ? 1 : 0) +
               " hud " + (!recorded ? "none" : hud == firstHud ? "same" : "new") + " mobs " + Bars();
    }

    static string Bars()
    {
        LevelController level = GameContext.LevelController;
        string line = "";
        if (level != null)
            foreach (Mob mob in level.mobs)
                line += mob.healthBar == null ? "n" : "b";
        return line;
    }
}
)cs";

    class HudRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            // The test's own steps in place of the built-in tutorial, which holds the waves.
            towers_test::BuildCopy(*s_Copy,
                                   towers_test::WithoutTutorial({{"Scripts/Probe/HudProbe.cs", kHudProbe}, {"Scripts/Probe/VictoryProbe.cs", kVictoryProbe}}),
                                   {R"({"name": "Probe", "components": [{"script": "HudProbe"}, {"script": "VictoryProbe"}]})"});
            if (s_Copy->buildStatus == 0)
            {
                s_Status = towers_test::Play(*s_Copy, 270, {"--fixed-step", "0.05", "--screen-size", "960", "640"}, "home",
                                             {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
                s_VictoryStatus = towers_test::Play(*s_Copy, 470, {"--fixed-step", "0.05", "--render", "1", "--screen-size", "960", "640",
                                                    }, "victory", {{"SDL_AUDIODRIVER", "dummy"}, {"HUD_CASE", "victory"}}, s_VictoryOutput);
            }
            s_States = towers_test::States(s_Output);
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
            ASSERT_GE(s_States.size(), 270u) << s_Output;
        }

        static std::string At(int frame) { return s_States[frame]; }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
        static int s_VictoryStatus;
        static std::string s_VictoryOutput;
    };

    ProjectCopy* HudRun::s_Copy = nullptr;
    int HudRun::s_Status = -1;
    std::string HudRun::s_Output;
    std::vector<std::string> HudRun::s_States;
    int HudRun::s_VictoryStatus = -1;
    std::string HudRun::s_VictoryOutput;

    using towers_test::Has;

    // Level01 starts with its shipped Normal start money, lives and waves, and waits for the
    // player.
    TEST_F(HudRun, TheLabelsFollowTheLevelController)
    {
        const towers_test::Shipped money = towers_test::ShippedStartMoney("Level01", 1), lives = towers_test::ShippedLives("Level01"),
                                   waves = towers_test::ShippedWaveCount("Level01");
        EXPECT_TRUE(Has(At(4), "money " + std::to_string(money.value) + " lives " + std::to_string(lives.value) + " wave 0/" + std::to_string(waves.value) +
                                   " next 1"))
            << At(4) << towers_test::Follows({money, lives, waves});
        EXPECT_TRUE(Has(At(6), "money 777 lives 9 ")) << At(6);
        EXPECT_TRUE(Has(At(4), "timer 0")) << At(4);
        EXPECT_TRUE(Has(At(4), "size 960x640")) << At(4);
    }

    // Each row: the frame after a click and what the time scale and the flags show.
    TEST_F(HudRun, PauseAndSpeedButtonsSetTheTimeScale)
    {
        const std::vector<std::pair<int, std::string>> rows = {
            {10, "ts 2.0 paused 0 fast 1 pause 00"},  // fast
            {11, "ts 0.0 paused 1 fast 1 pause 11"},  // pause while fast
            {12, "ts 0.0 paused 1 fast 0 pause 11"},  // normal while paused keeps 0 and the screen
            {13, "ts 0.0 paused 1 fast 1 pause 11"},
            {14, "ts 2.0 paused 0 fast 1 pause 01"},  // resume: 2.0, fading out
            {20, "ts 0.0 paused 0 fast 1 pause 00 menu 1"},
            {22, "ts 2.0 paused 0 fast 1 pause 00 menu 0"},  // closing the menu restores 2.0
            {25, "ts 0.0 paused 0 fast 0 pause 00 menu 1"},
            {27, "ts 1.0 paused 0 fast 0 pause 00 menu 0"},  // and 1.0 at normal speed
            {32, "ts 1.0 paused 0 fast 0"},
        };
        for (const auto& row : rows)
            EXPECT_TRUE(Has(At(row.first), row.second)) << row.first << ": " << At(row.first);
        // Resuming fades the screen out in real time; then it is inactive and stays so.
        int closed = -1;
        for (int f = 14; f < 20 && closed < 0; ++f)
            if (Has(At(f), "pause 00"))
                closed = f;
        EXPECT_GT(closed, 0) << At(19);
        // Opening twice fades in once: the screen opened at frame 30 is not opened again at 31;
        // frames 11 and 30 ask for an interstitial.
        EXPECT_TRUE(Has(At(31), "ts 0.0 paused 1 fast 0 pause 11")) << At(31);
        // Each request goes to the advertising stand-in after it has cached its locations.
        EXPECT_EQ(2, towers_test::CountLines(s_Output, "advertising: interstitial at Pause")) << s_Output;
        EXPECT_EQ(2, towers_test::CountLines(s_Output, "advertising: cache interstitial")) << s_Output;
        EXPECT_LT(s_Output.find("advertising: cache interstitial"), s_Output.find("advertising: interstitial at Pause")) << s_Output;
    }

    // Level01's early call pays up to its scene's early-call bonus; with nothing pending the
    // call pays nothing.
    TEST_F(HudRun, TheNextWaveButtonCallsTheWaveAndTheActionsHideItAndHoldTheWaves)
    {
        const towers_test::Shipped waves = towers_test::ShippedWaveCount("Level01"), bonus = towers_test::ShippedEarlyCallBonus("Level01");
        const std::string of = "/" + std::to_string(waves.value), follows = towers_test::Follows({waves, bonus});
        // The first call pays nothing: no countdown ran before it.
        EXPECT_TRUE(Has(At(40), "money-before 777 after 777")) << At(40);
        EXPECT_TRUE(Has(At(41), "wave 1" + of)) << At(41) << follows;
        EXPECT_TRUE(Has(At(42), "idle-before 777 after 777")) << At(42);
        // Held from frame 45: the first wave's five spawns (1.5 s apart) go on to their end, which
        // leaves the next group pending, and no group starts until the release at frame 210.
        int spawnersDone = -1;
        for (int f = 46; f < 210; ++f)
        {
            EXPECT_TRUE(Has(At(f), "wave 1" + of)) << f << ": " << At(f) << follows;
            EXPECT_TRUE(Has(At(f), "held 1")) << f << ": " << At(f);
            if (spawnersDone < 0 && Has(At(f), "next 1"))
                spawnersDone = f;
        }
        EXPECT_GT(spawnersDone, 46);
        EXPECT_TRUE(Has(At(210), "held 0")) << At(210);
        // Called early just after its countdown starts, the second wave pays nearly all the bonus.
        std::smatch m;
        int called = 211;
        while (called < 240 && !Has(At(called), "bonus-before"))
            ++called;
        const std::string state = At(called);
        ASSERT_TRUE(std::regex_search(state, m, std::regex("bonus-before (\\d+) after (\\d+)"))) << state;
        const int paid = std::stoi(m[2].str()) - std::stoi(m[1].str());
        EXPECT_GT(paid, 0) << state << follows;
        EXPECT_LE(paid, bonus.value) << state << follows;
        EXPECT_TRUE(Has(At(called + 1), "wave 2" + of)) << At(called + 1) << follows;
    }

    // Suppressed, the next-wave button stays hidden while a wave is pending; released, it shows
    // again because a wave is pending.
    TEST_F(HudRun, TheNextWaveButtonFollowsItsSuppression)
    {
        const std::vector<std::pair<int, std::string>> rows = {
            {34, "next 1"}, {35, "next 0"}, {36, "next 0"}, {37, "next 1"}, {40, "next 1"}, {41, "next 0"}};
        for (const auto& row : rows)
            EXPECT_TRUE(Has(At(row.first), row.second)) << row.first << ": " << At(row.first);
    }

    // Group 1 locks nothing; group 0 with false locks every remaining build site.
    TEST_F(HudRun, TheColliderActionLocksTheBuildSites)
    {
        EXPECT_TRUE(Has(At(38), "sites 6/6")) << At(38);
        EXPECT_TRUE(Has(At(39), "sites 0/6")) << At(39);
    }

    // Each key listed twice runs twice, a missing key is skipped; a completion records the key
    // under every trigger's type (3 and 4) and nothing for a definition without triggers.
    TEST_F(HudRun, TheActionKindsRunThroughTheRegistry)
    {
        EXPECT_TRUE(Has(At(6), "actions runs 2 marked 3,4 bare - cleared -")) << At(6);
        EXPECT_TRUE(Has(At(6), "timer-text A 2B05 C")) << At(6);
    }

    TEST_F(HudRun, AHurtMobShowsItsBarAndTheLostLevelTheDefeatScreen)
    {
        EXPECT_TRUE(Has(At(219), "bar 0:1.00")) << At(219);
        EXPECT_TRUE(Has(At(220), "bar 1:0.50")) << At(220);
        // Its mob gone from the scene, the bar hides at its next placement; SetMob shows it again.
        EXPECT_TRUE(Has(At(222), "bar 0:0.50")) << At(222);
        EXPECT_TRUE(Has(At(223), "bar 1:0.50")) << At(223);
        EXPECT_TRUE(Has(At(224), "bar 0:0.00") || Has(At(224), "bar none")) << At(224);
        // Lost at frame 230 or 231; the screen follows one second (20 frames) of game time later.
        EXPECT_TRUE(Has(At(249), "defeat 0")) << At(249);
        EXPECT_TRUE(Has(At(269), "defeat 1 ")) << At(269);
        EXPECT_TRUE(Has(At(269), "ts 0.0")) << At(269);
    }
}

namespace
{
    bool HasIn(const std::string& state, const std::string& part) { return state.find(part) != std::string::npos; }

    // A second registry leaves at the end of its frame and the getters keep the first; a target
    // bar that hides only when empty shows at full, and the viewport's centre lands at
    // (480 - half its body's width, 320) on the 640-high interface of a 960 x 640 screen.
    TEST_F(HudRun, ASecondRegistryGoesAndABarAtTheViewportCentreSitsMidScreen)
    {
        ASSERT_EQ(0, s_VictoryStatus) << s_VictoryOutput;
        const std::vector<std::string> states = towers_test::States(s_VictoryOutput);
        ASSERT_GT(states.size(), 5u) << s_VictoryOutput;
        EXPECT_TRUE(HasIn(states[3], "second-now first")) << states[3];
        EXPECT_TRUE(HasIn(states[5], "second gone registry first bar 1 at 460.0 320.0 1.00 half 20.0")) << states[5];
    }

    // The HUD's labels are drawn along the top edge: money at (10, 290), lives at (110, 290) and
    // the wave counter at (210, 290) from the centre, each after its icon; the band between the
    // money and the lives' icon stays dark.
    TEST_F(HudRun, TheHudShowsMoneyLivesAndWavesAlongTheTop)
    {
        ASSERT_EQ(0, s_VictoryStatus) << s_VictoryOutput;
        vireo_test::ScreenshotImage shot;
        ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(*s_Copy, "victory") + "/hud.png", shot)) << s_VictoryOutput;
        auto lit = [&shot](int x0, int x1) {
            int n = 0;
            for (int y = 320 + 280; y < 320 + 300; ++y)
                for (int x = x0; x < x1; ++x)
                    n += shot.At(x, y)[0] > 200 && shot.At(x, y)[1] > 200 && shot.At(x, y)[2] > 200 ? 1 : 0;
            return n;
        };
        EXPECT_LT(10, lit(480 - 10, 480 + 30)) << "money";
        EXPECT_LT(10, lit(480 + 95, 480 + 125)) << "lives";
        EXPECT_LT(10, lit(480 + 190, 480 + 230)) << "waves";
        EXPECT_EQ(0, lit(480 + 48, 480 + 62)) << "between";
    }

    // Continue on the victory screen opens the upgrade screen in its place; closing the upgrade
    // screen shows the victory screen again.
    TEST_F(HudRun, ContinueAfterAVictoryOpensTheUpgradesAndClosingThemReturns)
    {
        ASSERT_EQ(0, s_VictoryStatus) << s_VictoryOutput;
        EXPECT_EQ(1, towers_test::CountLines(s_VictoryOutput, "victory 0 continued upgrades 1")) << s_VictoryOutput;
        EXPECT_EQ(1, towers_test::CountLines(s_VictoryOutput, "victory 1 closed upgrades 0")) << s_VictoryOutput;
    }

    // Won with every life at difficulty 2: three stars on the screen and in the profile, the
    // highest level raised to 1 (the level number, not Level01's build index), the game stopped.
    TEST_F(HudRun, TheWonLevelShowsItsStarsAndRecordsThemUnderTheLevelNumber)
    {
        ASSERT_EQ(0, s_VictoryStatus) << s_VictoryOutput;
        EXPECT_EQ(1, towers_test::CountLines(s_VictoryOutput, " won StarFull StarFull StarFull profile 3 highest 1 ts 0.0")) << s_VictoryOutput;
        vireo_test::ScreenshotImage shot;
        ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(*s_Copy, "victory") + "/victory.png", shot)) << s_VictoryOutput;
        ASSERT_EQ(960, shot.width);
        // The stars at (-100, 40), (0, 40), (100, 40) from the centre are gold: red and green high, blue low.
        for (int x : {380, 480, 580})
        {
            const unsigned char* p = shot.At(x, 320 + 40);
            EXPECT_GT(int(p[0]), 200) << x;
            EXPECT_GT(int(p[1]), 160) << x;
            EXPECT_LT(int(p[2]), 100) << x;
        }
    }
}

namespace
{
    class HudTimedRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            std::string design = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Levels/Level01.xml");
            design = std::regex_replace(design, std::regex("<rules needWavesCleared=\"true\"/>"),
                                        "<rules needWavesCleared=\"true\" needSurvival=\"true\" survivalTime=\"125.7\"/>");
            design = std::regex_replace(design, std::regex("<wave delay=\"15\" reward=\"40\">"), "<wave delay=\"15\" endless=\"true\" reward=\"40\">");
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/MenuProbe.cs", kMenuProbe}, {"Levels/Level01.xml", design},
                                    {"Resources/Prefabs/Interface/MobBar.prefab", ""}}),
                                   {R"({"name": "Probe", "components": [{"script": "MenuProbe"}]})"});
            if (s_Copy->buildStatus == 0)
                s_Status = towers_test::Play(*s_Copy, 20, {"--fixed-step", "0.05"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
            s_States = towers_test::States(s_Output);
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
            ASSERT_GE(s_States.size(), 20u) << s_Output;
        }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
    };

    ProjectCopy* HudTimedRun::s_Copy = nullptr;
    int HudTimedRun::s_Status = -1;
    std::string HudTimedRun::s_Output;
    std::vector<std::string> HudTimedRun::s_States;

    // Without the mob-bar prefab the called wave's mob has no bar.
    TEST_F(HudTimedRun, WithoutTheBarPrefabAMobHasNoBar)
    {
        EXPECT_TRUE(HasIn(s_States[6], "mobs n")) << s_States[6];
        EXPECT_EQ(0, towers_test::CountLines(s_Output, "Exception")) << s_Output;
    }

    // 125.7 s shows 2 minutes and 5 seconds; the endless wave leaves the total unknown, so
    // the counter shows the wave number alone.
    TEST_F(HudTimedRun, ASurvivalLevelShowsItsTimerAndAnEndlessGroupTheUnknownTotal)
    {
        EXPECT_TRUE(HasIn(s_States[3], "timer Time 2:05 left wave 0 ")) << s_States[3];
    }

    // The switches turn the settings off; the restart reloads the level at time scale 1.0, and
    // the new menu shows the settings kept from its first frame on.
    TEST_F(HudTimedRun, TheMenuSwitchesHoldAfterARestartAtTimeScaleOne)
    {
        EXPECT_TRUE(HasIn(s_States[5], "ts 0.0")) << s_States[5];
        EXPECT_TRUE(HasIn(s_States[5], "sound 1 music 1 boxes 11 menu 1")) << s_States[5];
        EXPECT_TRUE(HasIn(s_States[7], "sound 0 music 0 boxes 00 menu 1")) << s_States[7];
        EXPECT_TRUE(HasIn(s_States[14], "ts 1.0")) << s_States[14];
        EXPECT_TRUE(HasIn(s_States[14], "hud new")) << s_States[14];
        EXPECT_TRUE(HasIn(s_States[16], "sound 0 music 0 boxes 00 menu 1")) << s_States[16];
    }
}

namespace
{
    using towers_test::ProjectCopy;

    // A 1.5 kHz tone plays as the level's music; the first wave is called at fast speed, and
    // the first mob to reach the goal takes the one life of this copy.
    const char* const kDefeatSoundProbe = R"cs(using VireoEngine;

public class DefeatSoundProbe : Probe
{
    protected override void Act(int frame)
    {
        if (frame == 1)
        {
            SoundPlayer.PlayMusic(SineClips.Make("Tone", 1500f, 1f, 0.3f), 0f);
            HudRegistry.BattleHud.SetFastSpeed(true);
            HudRegistry.BattleHud.CallNextWave();
        }
    }

    protected override string State()
    {
        LevelController level = GameContext.LevelController;
        SoundPlayer player = SoundPlayer.Instance;
        HudRegistry registry = HudRegistry.Instance;
        if (level == null || player == null || registry == null)
            return "none";
        return "lives " + level.Lives + " defeat " + (registry.defeatScreen.gameObject.activeInHierarchy ? 1 : 0) +
               " music " + (player.MusicSource.isPlaying ? 1 : 0) + " ts " + Time.timeScale.ToString("0.0");
    }
}
)cs";

    // The defeat sound's three falling notes: 392 Hz, then 311.1 Hz and 261.6 Hz.
    const double kDefeatMiddleHz = 311.1, kDefeatMusicHz = 1500.0;
    const size_t kDefeatWindow = 4096;

    // A lost level in the disk audio driver's file: the music stops and the defeat sound plays
    // when the defeat screen shows.
    TEST(HudDefeatSoundRun, TheDefeatScreenStopsTheMusicAndPlaysTheDefeatSound)
    {
        std::string scene = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Scenes/Level01.scene");
        const std::string lives = "\"lives\": 10";
        ASSERT_NE(std::string::npos, scene.find(lives));
        scene.replace(scene.find(lives), lives.size(), "\"lives\": 1");
        ProjectCopy copy;
        towers_test::BuildCopy(copy,
                               towers_test::WithoutTutorial({{"Scripts/Probe/DefeatSoundProbe.cs", kDefeatSoundProbe},
                                                             {"Scripts/Probe/SineClips.cs", towers_test::kSineClips},
                                                             {"Scenes/Level01.scene", scene}}),
                               {R"({"name": "Probe", "components": [{"script": "DefeatSoundProbe"}]})"}, "Scenes/Level01.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        const std::string audio = copy.folder->Path() + "/audio.raw";
        std::string output;
        // Real time paces the disk driver: ten milliseconds a frame.
        ASSERT_EQ(0, towers_test::Play(copy, 340, {"--fixed-step", "0.05", "--frame-sleep-ms", "10"}, "home",
                                       {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.c_str()}}, output))
            << output;
        const std::vector<std::string> states = towers_test::States(output);
        int lost = -1, shown = -1;
        for (size_t f = 2; f < states.size(); ++f)
        {
            if (lost < 0 && states[f].compare(0, 8, "lives 0 ") == 0)
                lost = int(f);
            if (shown < 0 && states[f].find("defeat 1") != std::string::npos)
                shown = int(f);
        }
        ASSERT_GT(lost, 0) << output;
        ASSERT_GT(shown, lost) << output;
        // One second of game time at fast speed: ten frames of 0.1 s after the loss.
        EXPECT_LE(shown - lost, 11) << states[size_t(lost)];
        EXPECT_EQ("lives 1 defeat 0 music 1 ts 2.0", states[size_t(lost - 1)]);
        EXPECT_EQ("lives 0 defeat 1 music 0 ts 0.0", states[size_t(shown)]);
        EXPECT_EQ("lives 0 defeat 1 music 0 ts 0.0", states.back());

        // The mix: the music's tone until the defeat sound's middle note, never after it.
        const std::vector<float> samples = towers_test::LeftChannel(audio);
        int music = -1, lastMusic = -1, defeat = -1;
        for (size_t start = 0, i = 0; start + kDefeatWindow <= samples.size(); start += kDefeatWindow, ++i)
        {
            if (towers_test::Amplitude(samples, start, kDefeatWindow, kDefeatMusicHz) > 0.02)
            {
                music = music < 0 ? int(i) : music;
                lastMusic = int(i);
            }
            if (defeat < 0 && towers_test::Amplitude(samples, start, kDefeatWindow, kDefeatMiddleHz) > 0.05)
                defeat = int(i);
        }
        ASSERT_GE(music, 0) << samples.size() << " samples";
        ASSERT_GT(defeat, music) << samples.size() << " samples";
        EXPECT_LT(lastMusic, defeat);
    }
}
