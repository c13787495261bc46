// The skill bar played on Level01 in the headless shell on a 0.05 s clock at 960 x 640: the
// probe unlocks skills 0 and 1 in the profile (the "locked" case unlocks none), presses the
// buttons with the kit's press message, starts a 10 s cooldown at speed 2.0, places a helper
// through the show-helper step, and the shell taps the map while a skill is armed. One state
// line per frame: each button's activity, selection, fill and flash, the bar's armed skill,
// the camera's mode and the helper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/InterfaceUnits.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kSkillBarProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class SkillBarProbe : Probe
{
    bool locked;
    GameHelper helper;
    UIControlEvent close = new UIControlEvent(UIControlTypes.Menu, 0);

    void Awake()
    {
        locked = Environment.GetEnvironmentVariable("SKILLBAR_CASE") != null;
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    static void Press(SkillButton b)
    {
        b.gameObject.SendMessage("OnUIPress", true, SendMessageOptions.DontRequireReceiver);
        b.gameObject.SendMessage("OnUIPress", false, SendMessageOptions.DontRequireReceiver);
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
        {
            if (ProfileStore.CurrentProfile == null)
                ProfileStore.Select(0);
            string only = Environment.GetEnvironmentVariable("SKILLBAR_CASE");
            Application.LoadLevel(only == "locked" ? "Level01" : only == "disallowed" ? "Level02" : "Level03");
            return;
        }
        SkillBar bar = HudRegistry.CameraTarget;
        if (bar == null || locked)
            return;
        switch (frame)
        {
            case 20: Press(bar.FindButton(SkillTypes.Strike)); break;
            case 21: Press(bar.FindButton(SkillTypes.Mine)); break;
            case 22: Press(bar.FindButton(SkillTypes.Mine)); break;
            case 30:
            {
                SpawnHelperAction a = new SpawnHelperAction();
                a.Helper = GameHelperTypes.RangeRing;
                a.Position = new SerialVector(4f, 0f, 6f);
                a.CloseEvent = close;
                a.Execute();
                foreach (RangeRingHelper h in ObjectPool.Instance.HelperRoot.GetComponentsInChildren<RangeRingHelper>(true))
                    if (h.gameObject.activeSelf)
                        helper = h;
                break;
            }
            case 35: EventRegistry.Raise(new UIControlEvent(UIControlTypes.Menu, 0)); break;
            case 40: Time.timeScale = 2f; bar.FindButton(SkillTypes.Mine).StartCooldown(10f); break;
            case 158: Time.timeScale = 1f; break;
            case 160: Press(bar.FindButton(SkillTypes.Strike)); break;
        }
    }

    static string Button(SkillButton b)
    {
        if (b == null)
            return "none";
        return (b.gameObject.activeSelf ? "on" : "off") + " icon " + (b.icon != null && b.icon.gameObject.activeSelf) + " sel " + b.Selected + " avail " + b.available +
               " cool " + b.cooling + " fill " + (b.icon != null ? b.icon.FillRatio.ToString("F2", CultureInfo.InvariantCulture) : "-") +
               " flash " + (b.flash != null && b.flash.gameObject.activeSelf) + " cd " + b.Cooldown.ToString("F0", CultureInfo.InvariantCulture);
    }

    protected override string State()
    {
        SkillBar bar = HudRegistry.CameraTarget;
        if (bar == null)
            return "no-bar";
        CameraController camera = Camera.main != null ? Camera.main.GetComponent<CameraController>() : null;
        Skill aimed = bar.AimedSkill;
        return "b0 " + Button(bar.FindButton(SkillTypes.Strike)) + " | b1 " + Button(bar.FindButton(SkillTypes.Mine)) +
               " | armed " + bar.IsArmed + " aimed " + (aimed == null ? "-" : aimed.SkillType() + " " + aimed.IsSelected()) +
               " mode " + (camera != null ? camera.mode : -1) +
               " helper " + (helper == null ? "-" : helper.gameObject.activeInHierarchy + " " + helper.transform.position.x.ToString("F0", CultureInfo.InvariantCulture) + "," + helper.transform.position.z.ToString("F0", CultureInfo.InvariantCulture));
    }
}
)cs";

    class SkillBarRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            // Level02 unlocks skill 0 but, in this copy, allows no skills.
            std::string level02 = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Scenes/Level02.scene");
            const std::string controller = "{\"script\": \"LevelController\", ";
            const size_t at = level02.find(controller);
            if (at != std::string::npos)
                level02.insert(at + controller.size(), "\"SkillsAllowed\": 0, ");
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/SkillBarProbe.cs", kSkillBarProbe}, {"Scenes/Level02.scene", level02}}),
                                   {R"({"name": "Probe", "components": [{"script": "SkillBarProbe"}]})"});
            if (s_Copy->buildStatus == 0)
            {
                s_Status = towers_test::Play(*s_Copy, 175, {"--fixed-step", "0.05", "--screen-size", "960", "640",
                                             "--tap-list", "165", "364", "248"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
                s_LockedStatus = towers_test::Play(*s_Copy, 12, {"--fixed-step", "0.05", "--screen-size", "960", "640"}, "locked",
                                                   {{"SDL_AUDIODRIVER", "dummy"}, {"SKILLBAR_CASE", "locked"}}, s_LockedOutput);
                s_DisallowedStatus = towers_test::Play(*s_Copy, 12, {"--fixed-step", "0.05", "--screen-size", "960", "640"}, "disallowed",
                                                       {{"SDL_AUDIODRIVER", "dummy"}, {"SKILLBAR_CASE", "disallowed"}}, s_DisallowedOutput);
            }
            s_States = towers_test::States(s_Output);
            s_LockedStates = towers_test::States(s_LockedOutput);
            s_DisallowedStates = towers_test::States(s_DisallowedOutput);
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
            ASSERT_GE(s_States.size(), 175u) << s_Output;
        }

        static std::string At(int frame) { return s_States[frame]; }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
        static int s_LockedStatus;
        static std::string s_LockedOutput;
        static std::vector<std::string> s_LockedStates;
        static int s_DisallowedStatus;
        static std::string s_DisallowedOutput;
        static std::vector<std::string> s_DisallowedStates;
    };

    ProjectCopy* SkillBarRun::s_Copy = nullptr;
    int SkillBarRun::s_Status = -1;
    std::string SkillBarRun::s_Output;
    std::vector<std::string> SkillBarRun::s_States;
    int SkillBarRun::s_LockedStatus = -1;
    std::string SkillBarRun::s_LockedOutput;
    std::vector<std::string> SkillBarRun::s_LockedStates;
    int SkillBarRun::s_DisallowedStatus = -1;
    std::string SkillBarRun::s_DisallowedOutput;
    std::vector<std::string> SkillBarRun::s_DisallowedStates;

    using towers_test::Has;

    // Level03 unlocks skills 0 and 1 and allows skills: both buttons show their icons from the
    // first frame and flash once, for 0.5 s of real time (ten frames); Level01 unlocks neither
    // and hides both at start.
    TEST_F(SkillBarRun, UnlockedButtonsFlashOnceAndLockedOnesHide)
    {
        EXPECT_TRUE(Has(At(1), "b0 on icon True sel False avail False")) << At(1);
        for (int frame : {2, 11})
        {
            EXPECT_TRUE(Has(At(frame), "b0 on icon True sel False avail True cool False fill 1.00 flash True")) << frame << At(frame);
            EXPECT_TRUE(Has(At(frame), "b1 on icon True sel False avail True cool False fill 1.00 flash True")) << frame << At(frame);
        }
        for (int frame : {12, 19})
            EXPECT_TRUE(Has(At(frame), "flash False cd 0 | b1 on icon True sel False avail True cool False fill 1.00 flash False")) << frame << At(frame);
        ASSERT_EQ(0, s_LockedStatus) << s_LockedOutput;
        ASSERT_GE(s_LockedStates.size(), 12u) << s_LockedOutput;
        EXPECT_TRUE(Has(s_LockedStates[11], "b0 off") && Has(s_LockedStates[11], "b1 off")) << s_LockedStates[11];
    }

    // A level that allows no skills shows its unlocked button's icon (dimmed) but keeps the
    // button unusable and never flashes it.
    TEST_F(SkillBarRun, ALevelWithoutSkillsKeepsItsButtonsUnusable)
    {
        ASSERT_EQ(0, s_DisallowedStatus) << s_DisallowedOutput;
        ASSERT_GE(s_DisallowedStates.size(), 12u) << s_DisallowedOutput;
        for (int frame : {2, 11})
            EXPECT_TRUE(Has(s_DisallowedStates[frame], "b0 on icon True sel False avail False cool False fill 1.00 flash False"))
                << frame << s_DisallowedStates[frame];
    }

    // Selecting the mine while the strike is chosen deselects the strike and arms the mine;
    // pressing the mine again clears the selection and the aimed skill.
    TEST_F(SkillBarRun, ASecondButtonTakesTheSelectionAndAToggleClearsIt)
    {
        EXPECT_TRUE(Has(At(20), "b0 on icon True sel True")) << At(20);
        EXPECT_TRUE(Has(At(20), "armed True aimed Strike True")) << At(20);
        EXPECT_TRUE(Has(At(21), "b0 on icon True sel False")) << At(21);
        EXPECT_TRUE(Has(At(21), "b1 on icon True sel True")) << At(21);
        EXPECT_TRUE(Has(At(21), "armed True aimed Mine True")) << At(21);
        EXPECT_TRUE(Has(At(22), "b1 on icon True sel False")) << At(22);
        EXPECT_TRUE(Has(At(22), "armed False aimed -")) << At(22);
    }

    // A 10 s cooldown started at frame 40 at speed 2.0 fills in 100 frames (5 s of real time),
    // then the button flashes for ten frames.
    TEST_F(SkillBarRun, ACooldownAtDoubleSpeedEndsAfterHalfItsTimeAndFlashesHalfASecond)
    {
        EXPECT_TRUE(Has(At(40), "b1 on icon True sel False avail True cool True fill 1.00 flash False cd 10")) << At(40);
        EXPECT_TRUE(Has(At(60), "cool True fill 0.20")) << At(60);
        EXPECT_TRUE(Has(At(100), "cool True fill 0.59")) << At(100);
        EXPECT_TRUE(Has(At(139), "cool True fill 0.99")) << At(139);
        for (int frame : {142, 151})
            EXPECT_TRUE(Has(At(frame), "b1 on icon True sel False avail True cool False fill 1.00 flash True")) << frame << At(frame);
        EXPECT_TRUE(Has(At(152), "b1 on icon True sel False avail True cool False fill 1.00 flash False")) << At(152);
    }

    // The strike armed at frame 160 puts the camera in its skill mode; the shell's tap on a road
    // at frame 165 casts it: the button deselects and starts the strike's 20 s cooldown.
    TEST_F(SkillBarRun, ATapOnTheRoadWhileArmedCastsTheSkill)
    {
        EXPECT_TRUE(Has(At(161), "b0 on icon True sel True") && Has(At(161), "armed True aimed Strike True mode 3")) << At(161);
        EXPECT_TRUE(Has(At(166), "armed True aimed Strike True mode 3")) << At(166);
        EXPECT_TRUE(Has(At(167), "b0 on icon True sel False avail True cool True fill 0.00 flash False cd 20")) << At(167);
        EXPECT_TRUE(Has(At(167), "armed False aimed -")) << At(167);
        EXPECT_TRUE(Has(At(168), "mode 0")) << At(168);
    }

    // The show-helper step stands a range ring at (4, 0, 6) until its close event is raised.
    TEST_F(SkillBarRun, AShownHelperStandsUntilItsCloseEventIsRaised)
    {
        EXPECT_TRUE(Has(At(30), "helper True 4,6")) << At(30);
        EXPECT_TRUE(Has(At(34), "helper True 4,6")) << At(34);
        EXPECT_TRUE(Has(At(35), "helper False")) << At(35);
    }
}

namespace
{
    using towers_test::ProjectCopy;

    // Level03 as a player meets it, drawn: the bar's buttons at the start, the strike armed by
    // a press and disarmed by a second one, the relocation armed from the bar and played by two
    // taps of the shell (a Gun onto a free site), then the wave counter with six waves started
    // (the last two of the endless wave), and again after the endless waves have been ended as
    // the boss's fall ends them and a last wave has started. Screenshots go to the documents.
    const char* const kBarPixelsProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class BarPixelsProbe : Probe
{
    BaseTower gun, mortar;
    BuildSite free, gunSite;
    Vector3 gunStart, siteStart;

    void Awake()
    {
        VireoEngine.Object.DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    static void Press(SkillButton b)
    {
        b.gameObject.SendMessage("OnUIPress", true, SendMessageOptions.DontRequireReceiver);
        b.gameObject.SendMessage("OnUIPress", false, SendMessageOptions.DontRequireReceiver);
    }

    static BaseTower Build(TowerTypes type, BuildSite site)
    {
        BaseTower made = ObjectPool.SpawnBaseTower(type);
        made.CachedTransform.parent = site.CachedTransform.parent;
        made.CachedTransform.position = site.CachedTransform.position;
        GameContext.LevelMap.RemoveBuildPlace(site);
        return made;
    }

    static BuildSite Site(float x, float z)
    {
        foreach (BuildSite site in GameContext.LevelMap.BuildPlaces)
            if (site != null && Mathf.Abs(site.CachedTransform.position.x - x) < 0.1f && Mathf.Abs(site.CachedTransform.position.z - z) < 0.1f)
                return site;
        return null;
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
        {
            if (ProfileStore.CurrentProfile == null)
                ProfileStore.Select(0);
            TextTable.SetLanguage(Environment.GetEnvironmentVariable("BAR_LANGUAGE"));
            Application.LoadLevel("Level03");
            return;
        }
        SkillBar bar = HudRegistry.CameraTarget;
        LevelController level = GameContext.LevelController;
        if (bar == null || level == null)
            return;
        switch (frame)
        {
            case 14: Application.CaptureScreenshot("bar.png"); break;
            case 16:
                gun = Build(TowerTypes.Gun, Site(6f, 4f));
                mortar = Build(TowerTypes.Mortar, Site(11f, 4f));
                free = Site(12f, 8f);
                gunStart = gun.CachedTransform.position;
                siteStart = free.CachedTransform.position;
                break;
            case 18: Press(bar.FindButton(SkillTypes.Strike)); break;
            case 20: Application.CaptureScreenshot("armed.png"); break;
            case 21: Press(bar.FindButton(SkillTypes.Strike)); break;
            case 23: Application.CaptureScreenshot("disarmed.png"); break;
            case 60: Press(bar.FindButton(SkillTypes.Relocation)); break;
            case 62: Application.CaptureScreenshot("relocation.png"); break;
            case 80: case 81: case 82: case 83: case 84: case 85: level.waves.StartNextWave(); break;
            case 87: Application.CaptureScreenshot("counter.png"); break;
            case 88: level.waves.EndEndlessWaves(true); level.waves.StartNextWave(); break;
            case 90: Application.CaptureScreenshot("last.png"); break;
        }
    }

    static string F(float v) { return v.ToString("F1", CultureInfo.InvariantCulture); }

    // Where the shell taps for a world point: its view of 320 x 480 points from the top left.
    static string View(Vector3 world)
    {
        Vector3 p = Camera.main.WorldToScreenPoint(world);
        return F(p.x * 320f / Screen.width) + "," + F((1f - p.y / Screen.height) * 480f);
    }

    static string Button(SkillBar bar, SkillTypes type)
    {
        SkillButton b = bar.FindButton(type);
        if (b == null)
            return "none";
        return (b.gameObject.activeInHierarchy ? "on" : "off") + " icon " + (b.icon != null && b.icon.gameObject.activeInHierarchy ? b.icon.spriteName : "-") +
               " sel " + b.Selected + " avail " + b.available + " cool " + b.cooling;
    }

    // A counter's left and right edge in the HUD's units, and its text.
    static string Counter(UITextLabel label)
    {
        float left = label.transform.localPosition.x, width = label.PrintedSize.x * label.transform.localScale.x;
        if (label.Pivot == UIWidgetPivot.Center)
            left -= width / 2f;
        return "'" + label.Text + "' " + F(left) + " " + F(left + width);
    }

    protected override string State()
    {
        SkillBar bar = HudRegistry.CameraTarget;
        BattleHud hud = HudRegistry.BattleHud;
        if (bar == null || hud == null)
            return "no-bar";
        string line = "strike " + Button(bar, SkillTypes.Strike) + " | mine " + Button(bar, SkillTypes.Mine) + " | relocation " + Button(bar, SkillTypes.Relocation) +
                      " | armed " + bar.IsArmed + " aimed " + (bar.AimedSkill == null ? "-" : bar.AimedSkill.SkillType().ToString()) +
                      " | money " + Counter(hud.moneyLabel) + " lives " + Counter(hud.livesLabel) + " wave " + Counter(hud.waveLabel);
        if (gun != null)
        {
            RelocationSkill relocation = bar.AimedSkill as RelocationSkill;
            line += " | gun-view " + View(gunStart + Vector3.up * 0.4f) + " site-view " + View(siteStart) +
                    " first " + (relocation != null && relocation.FirstPick != null ? relocation.FirstPick.name : "none") +
                    " gun-moved " + ((gun.CachedTransform.position - siteStart).magnitude < 0.01f) +
                    " site-moved " + (free != null && (free.CachedTransform.position - gunStart).magnitude < 0.01f) +
                    " mortar-kept " + (mortar.CachedTransform.position.x == 11f);
        }
        return line;
    }
}
)cs";

    struct BarRun
    {
        const char* language;
        int width, height;
    };
    const BarRun kBarRuns[] = {{"en", 960, 640}, {"de", 960, 640}, {"en", 480, 320}, {"de", 480, 320}, {"en", 1024, 768}, {"de", 1024, 768}};
    const int kBarFrames = 92;
    // The shell's taps at 960 x 640 (view points): the Gun on site (6, 4), then the free site (12, 8).
    const float kGunTap[2] = {65, 285}, kSiteTap[2] = {210, 125};

    std::string Home(const BarRun& run) { return std::string(run.language) + "-" + std::to_string(run.width); }

    class SkillBarPixelsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/BarPixelsProbe.cs", kBarPixelsProbe}}),
                                   {R"({"name": "Probe", "components": [{"script": "BarPixelsProbe"}]})"});
            if (s_Copy->buildStatus != 0)
                return;
            std::vector<towers_test::PlayRun> runs;
            for (const BarRun& bar : kBarRuns)
            {
                towers_test::PlayRun run;
                run.frames = kBarFrames;
                run.options = {"--fixed-step", "0.05", "--render", "1", "--settle-loads", "1", "--screen-size", std::to_string(bar.width), std::to_string(bar.height)};
                if (bar.width == 960)
                    for (auto tap : {std::make_pair(66, kGunTap), std::make_pair(72, kSiteTap)})
                        run.options.insert(run.options.end(), {"--tap-list", std::to_string(tap.first), std::to_string(int(tap.second[0])), std::to_string(int(tap.second[1]))});
                run.home = Home(bar);
                run.changes = {{"SDL_AUDIODRIVER", "dummy"}, {"BAR_LANGUAGE", bar.language}};
                runs.push_back(run);
            }
            towers_test::PlayTogether(*s_Copy, runs);
            for (size_t i = 0; i < runs.size(); ++i)
            {
                s_Status[i] = runs[i].status;
                s_Output[i] = runs[i].output;
                s_States[i] = towers_test::States(runs[i].output);
                // A folder to keep the screenshots in, for a person to look at.
                if (const char* keep = std::getenv("SKILLBAR_KEEP"))
                {
                    std::ofstream(std::string(keep) + "/" + runs[i].home + ".txt") << runs[i].output;
                    std::error_code ignored;
                    for (const auto& shot : std::filesystem::directory_iterator(towers_test::Documents(*s_Copy, runs[i].home), ignored))
                        std::filesystem::copy_file(shot.path(), std::string(keep) + "/" + runs[i].home + "-" + shot.path().filename().string(),
                                                   std::filesystem::copy_options::overwrite_existing, ignored);
                }
            }
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            for (size_t i = 0; i < std::size(kBarRuns); ++i)
            {
                ASSERT_EQ(0, s_Status[i]) << s_Output[i];
                ASSERT_GE(s_States[i].size(), size_t(kBarFrames)) << s_Output[i];
            }
        }

        static vireo_test::ScreenshotImage Shot(size_t run, const std::string& name)
        {
            vireo_test::ScreenshotImage shot;
            EXPECT_TRUE(vireo_test::ReadPNG(towers_test::Documents(*s_Copy, Home(kBarRuns[run])) + "/" + name, shot)) << name << s_Output[run];
            return shot;
        }

        static ProjectCopy* s_Copy;
        static int s_Status[std::size(kBarRuns)];
        static std::string s_Output[std::size(kBarRuns)];
        static std::vector<std::string> s_States[std::size(kBarRuns)];
    };

    ProjectCopy* SkillBarPixelsRun::s_Copy = nullptr;
    int SkillBarPixelsRun::s_Status[std::size(kBarRuns)] = {-1, -1, -1, -1, -1, -1};
    std::string SkillBarPixelsRun::s_Output[std::size(kBarRuns)];
    std::vector<std::string> SkillBarPixelsRun::s_States[std::size(kBarRuns)];

    using towers_test::Has;

    // Pixels of a rectangle of the HUD's design units (from its middle, y up) that pass the test;
    // pin names the corner the rectangle's group is pinned to (the skill bar's bottom left by
    // default, the band's top with {0, 1}).
    struct Pin
    {
        int x = -1, y = -1;
    };
    template <typename Test>
    int Count(const vireo_test::ScreenshotImage& shot, double x0, double y0, double x1, double y1, Test test, Pin pin = {})
    {
        const towers_test::InterfaceUnits units(shot.width, shot.height);
        int n = 0;
        // The image's rows count from its bottom.
        for (int y = int(units.Y(y0, pin.y)); y < int(units.Y(y1, pin.y)); ++y)
            for (int x = int(units.X(x0, pin.x)); x < int(units.X(x1, pin.x)); ++x)
                if (x >= 0 && y >= 0 && x < shot.width && y < shot.height)
                    n += test(shot.At(x, y)) ? 1 : 0;
        return n;
    }

    bool Orange(const unsigned char* p) { return p[0] > 200 && p[1] > 120 && p[1] < 200 && p[2] < 100; }
    bool Gold(const unsigned char* p) { return p[0] > 220 && p[1] > 170 && p[2] < 110; }
    bool White(const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

    // The bar's buttons: strike, mine and relocation 80 units apart from (-420, -270).
    const double kButtonX[3] = {-420, -340, -260}, kButtonY = -270;

    // The ring of an armed button: the band between the 56-unit icon and the 76-unit mark, on
    // the button's left and right.
    int RingPixels(const vireo_test::ScreenshotImage& shot, int button)
    {
        const double x = kButtonX[button];
        return Count(shot, x - 37, kButtonY - 20, x - 30, kButtonY + 20, Gold) + Count(shot, x + 30, kButtonY - 20, x + 37, kButtonY + 20, Gold);
    }

    // skills.xml unlocks the strike at level 2 and the mine and the relocation at 3: in
    // Level03 all three buttons stand on the bar from its first frames, each with its own icon
    // drawn (the orange mark in its middle), before any of them was used.
    TEST_F(SkillBarPixelsRun, LevelThreeShowsEverySkillItUnlocksWithItsIcon)
    {
        for (const char* skill : {"Strike", "Mine", "Relocation"})
            EXPECT_GE(3.0, towers_test::ShippedNumber("Resources/Data/skills.xml", std::string("<skill type=\"") + skill + "\">", "unlockLevel"))
                << "Resources/Data/skills.xml: " << skill << " unlockLevel";
        for (size_t run = 0; run < std::size(kBarRuns); ++run)
        {
            const std::string& state = s_States[run][14];
            EXPECT_TRUE(Has(state, "strike on icon StrikeUnlocked sel False avail True cool False")) << state;
            EXPECT_TRUE(Has(state, "mine on icon MineUnlocked sel False avail True cool False")) << state;
            EXPECT_TRUE(Has(state, "relocation on icon RelocationUnlocked sel False avail True cool False")) << state;
            const vireo_test::ScreenshotImage bar = Shot(run, "bar.png");
            for (int button = 0; button < 3; ++button)
            {
                EXPECT_LT(40, Count(bar, kButtonX[button] - 20, kButtonY - 20, kButtonX[button] + 20, kButtonY + 20, Orange))
                    << Home(kBarRuns[run]) << " button " << button;
                EXPECT_EQ(0, RingPixels(bar, button)) << Home(kBarRuns[run]) << " button " << button;
            }
        }
    }

    // A press arms the strike: a gold ring around its icon, the other buttons without one; a
    // second press disarms it and the ring goes.
    TEST_F(SkillBarPixelsRun, AnArmedStrikeShowsARingThatGoesWhenItIsDisarmed)
    {
        for (size_t run = 0; run < std::size(kBarRuns); ++run)
        {
            const std::string at = Home(kBarRuns[run]);
            EXPECT_TRUE(Has(s_States[run][20], "strike on icon StrikeUnlocked sel True") && Has(s_States[run][20], "armed True aimed Strike")) << s_States[run][20];
            EXPECT_TRUE(Has(s_States[run][23], "strike on icon StrikeUnlocked sel False") && Has(s_States[run][23], "armed False aimed -")) << s_States[run][23];
            const vireo_test::ScreenshotImage armed = Shot(run, "armed.png"), disarmed = Shot(run, "disarmed.png");
            EXPECT_LT(100, RingPixels(armed, 0)) << at;
            EXPECT_EQ(0, RingPixels(armed, 1)) << at;
            EXPECT_EQ(0, RingPixels(armed, 2)) << at;
            EXPECT_EQ(0, RingPixels(disarmed, 0)) << at;
            // The icon itself stays drawn while armed.
            EXPECT_LT(40, Count(armed, kButtonX[0] - 20, kButtonY - 20, kButtonX[0] + 20, kButtonY + 20, Orange)) << at;
        }
    }

    // The relocation armed from the bar: a tap on the Gun picks it, a tap on the free site
    // moves it there and the site to where the Gun stood; the button disarms and recharges
    // (skills.xml's cooldown).
    TEST_F(SkillBarPixelsRun, TheBarsRelocationMovesATowerOntoAFreeSite)
    {
        for (size_t run = 0; run < 2; ++run)
        {
            const std::vector<std::string>& states = s_States[run];
            float gx = 0, gy = 0, sx = 0, sy = 0;
            const std::string& placed = states[20];
            ASSERT_EQ(4, std::sscanf(placed.c_str() + placed.find("gun-view "), "gun-view %f,%f site-view %f,%f", &gx, &gy, &sx, &sy)) << placed;
            EXPECT_TRUE(std::fabs(gx - kGunTap[0]) < 3 && std::fabs(gy - kGunTap[1]) < 3) << "the Gun stands elsewhere on the screen: " << placed;
            EXPECT_TRUE(std::fabs(sx - kSiteTap[0]) < 3 && std::fabs(sy - kSiteTap[1]) < 3) << "the site lies elsewhere on the screen: " << placed;
            EXPECT_TRUE(Has(states[62], "relocation on icon RelocationUnlocked sel True") && Has(states[62], "armed True aimed Relocation")) << states[62];
            EXPECT_LT(100, RingPixels(Shot(run, "relocation.png"), 2));
            EXPECT_TRUE(Has(states[65], "first none gun-moved False")) << states[65];
            EXPECT_TRUE(Has(states[68], "first ")) << states[68];
            EXPECT_FALSE(Has(states[68], "first none")) << states[68];
            EXPECT_TRUE(Has(states[74], "first none gun-moved True site-moved True mortar-kept True")) << states[74];
            EXPECT_TRUE(Has(states[74], "relocation on icon RelocationUnlocked sel False avail True cool True")) << states[74];
            EXPECT_TRUE(Has(states[74], "armed False aimed -")) << states[74];
        }
    }

    // The counters along the top: money, lives and waves each start right of its 26-unit icon
    // (at -30, 80 and 165) and end before the next icon or the band's right edge (the band is
    // 320 units at 105). Level03 (Levels/Level03.xml) ends in an endless wave that only the
    // Warlord's fall ends, so its total is not known while it plays: six started waves show
    // "6", and after the endless waves have ended the seventh shows "7", never a total. The
    // flag icon shows the same pixels as before any wave, so no digit lies on it.
    TEST_F(SkillBarPixelsRun, TheCountersFitTheirBandAndLevelThreesWaveCounterShowsTheNumberAlone)
    {
        const double iconRight[3] = {-30 + 13, 80 + 13, 165 + 13}, nextLeft[3] = {80 - 13, 165 - 13, 105 + 160};
        for (size_t run = 0; run < std::size(kBarRuns); ++run)
        {
            const std::string at = Home(kBarRuns[run]);
            EXPECT_TRUE(Has(s_States[run][87], "wave '6' ")) << s_States[run][87];
            EXPECT_TRUE(Has(s_States[run][90], "wave '7' ")) << s_States[run][90];
            for (int frame : {14, 87, 90})
            {
                const std::string& state = s_States[run][size_t(frame)];
                int n = 0;
                for (const char* counter : {" money '", " lives '", " wave '"})
                {
                    const size_t from = state.find(counter);
                    ASSERT_NE(std::string::npos, from) << state;
                    const size_t close = state.find("' ", from + std::strlen(counter));
                    float left = 0, right = 0;
                    ASSERT_EQ(2, std::sscanf(state.c_str() + close + 2, "%f %f", &left, &right)) << state;
                    EXPECT_GE(left, iconRight[n] + 2) << at << " frame " << frame << counter;
                    EXPECT_LE(right, nextLeft[n] - 2) << at << " frame " << frame << counter;
                    ++n;
                }
            }
            const vireo_test::ScreenshotImage bar = Shot(run, "bar.png");
            for (const char* name : {"counter.png", "last.png"})
            {
                const vireo_test::ScreenshotImage shot = Shot(run, name);
                const Pin top = {0, 1};
                EXPECT_EQ(Count(bar, 152, 277, 178, 303, White, top), Count(shot, 152, 277, 178, 303, White, top)) << at << " " << name;
                EXPECT_LT(kBarRuns[run].width < 900 ? 2 : 10, Count(shot, 184, 280, 200, 300, White, top)) << at << " " << name << ": the wave number";
                EXPECT_EQ(0, Count(shot, 205, 280, 262, 300, White, top)) << at << " " << name << ": nothing after the number";
            }
        }
    }
}
