// A held ring against what opens over it, played in the headless shell on the shipped levels
// (a fixed 0.05 s clock, one seed, loads settled) by scripted touches: a finger held on a tower
// or a build site and slid onto an item of its ring while something else takes the screen.
// The level's end ends the touch before its dialog shows, so level 1's tutorial "Victory!"
// under a held upgrade buys nothing; a tutorial dialog, the pause screen, the battle menu or a
// mob's card that opens over a held ring closes it without acting, and the line above the ring
// says why in the player's language; in a plain battle the lift alone buys. The probe logs per
// frame the money, the towers, the free sites, the ring's items, the tutorial panels, the
// line's text and what covers the battle, with each point a touch aims at in the shell's view
// points (320 x 480 over any screen, y down); an echo logs the tower events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::FirstFrame;
    using towers_test::Has;
    using towers_test::ProjectCopy;

    const char* const kRingProbe = R"cs(using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// Slot 1 with a fresh profile unless one is stored. RING_LIVES sets the level's lives at the
// first frame; RING_LANGUAGE the language; RING_NOTICE "<frame>" shows a Grunt's notice then;
// RING_OPEN "<frame> <what>" opens the pause screen ("pause"), the battle menu ("menu") or the
// shown notice's card ("card") then, as their buttons do; RING_SHOTS "<frame>..." takes
// "shot<frame>.png" in the documents folder.
public class RingProbe : Probe
{
    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }

    static string View(Camera camera, Vector3 world)
    {
        if (camera == null)
            return "-";
        Vector3 p = camera.WorldToScreenPoint(world);
        return F(p.x * 320f / Screen.width) + "," + F((Screen.height - p.y) * 480f / Screen.height);
    }

    static Camera Ui()
    {
        UICamera ui = UICamera.CameraForLayer(9);
        return ui != null ? ui.ownCamera : null;
    }

    static string Env(string name)
    {
        string value = System.Environment.GetEnvironmentVariable(name);
        return value != null ? value : "";
    }

    static bool At(string variable, int frame)
    {
        return System.Array.IndexOf(Env(variable).Split(' '), frame.ToString(CultureInfo.InvariantCulture)) >= 0;
    }

    void Awake()
    {
        GameLog.Enabled = true;
        if (ProfileStore.Get(1) == null)
            ProfileStore.Add(1, new Profile());
        ProfileStore.Select(1);
        ProfileStore.CurrentProfile.RefreshForLevel(LevelLoadScreen.CurrentLevel);
        if (Env("RING_LANGUAGE").Length > 0)
            TextTable.SetLanguage(Env("RING_LANGUAGE"));
        EventRegistry.EventRaised += Heard;
    }

    void OnDestroy()
    {
        EventRegistry.EventRaised -= Heard;
    }

    static void Heard(GameEvent raised)
    {
        if (raised is TowerEvent)
            Debug.Log("echo " + raised);
    }

    static MobTooltipButton ShownNotice()
    {
        foreach (Object o in Object.FindObjectsOfType(typeof(MobTooltipButton)))
            if (((MobTooltipButton)o).gameObject.activeInHierarchy)
                return (MobTooltipButton)o;
        return null;
    }

    protected override void Act(int frame)
    {
        if (At("RING_SHOTS", frame))
            Application.CaptureScreenshot("shot" + frame + ".png");
        LevelController level = GameContext.LevelController;
        if (frame == 0 && Env("RING_LIVES").Length > 0 && level != null)
            level.lives = int.Parse(Env("RING_LIVES"), CultureInfo.InvariantCulture);
        if (At("RING_NOTICE", frame))
            TooltipManager.Notify(MobTypes.Grunt);
        string[] open = Env("RING_OPEN").Split(' ');
        if (open.Length != 2 || open[0] != frame.ToString(CultureInfo.InvariantCulture))
            return;
        BattleHud hud = HudRegistry.BattleHud;
        if (open[1] == "pause")
            hud.Paused = true;
        else if (open[1] == "menu")
            hud.OpenMenu();
        else if (open[1] == "card")
            ShownNotice().SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
    }

    protected override string State()
    {
        Camera ui = Ui();
        LevelController level = GameContext.LevelController;
        string money = level != null ? level.money.ToString(CultureInfo.InvariantCulture) : "-";
        List<string> towers = new List<string>();
        if (level != null)
            foreach (BaseTower t in level.towers)
                towers.Add(t.towerType + "@" + View(Camera.main, t.transform.position));
        towers.Sort(System.StringComparer.Ordinal);
        string sites = "";
        LevelMap map = GameContext.LevelMap;
        if (map != null && map.BuildPlaces != null)
            foreach (BuildSite s in map.BuildPlaces)
                if (s != null && s.collider != null && s.collider.enabled)
                    sites += View(Camera.main, s.transform.position) + ";";
        string panels = "";
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialPanel)))
        {
            TutorialPanel p = (TutorialPanel)o;
            if (!p.gameObject.activeInHierarchy || p.Action == null)
                continue;
            panels += p.Action.Key;
            TutorialDialogPanel d = p as TutorialDialogPanel;
            if (d != null && d.closeButton != null && d.closeButton.gameObject.activeInHierarchy)
                panels += " close@" + View(ui, d.closeButton.transform.position);
            panels += ";";
        }
        string items = "";
        string info = "";
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null)
        {
            if (selection.IsOpen)
                foreach (TowerBuildItem item in selection.shownBuildItems)
                    items += item.towerType + "@" + View(ui, item.transform.position) + (item.Dimmed ? " dimmed" : "") + ";";
            if (selection.infoLabel != null && selection.infoLabel.gameObject.activeInHierarchy)
                info = selection.infoLabel.Text;
        }
        BattleHud hud = HudRegistry.BattleHud;
        string buttons = "";
        if (hud != null)
        {
            if (hud.pauseButton != null && hud.pauseButton.gameObject.activeInHierarchy)
                buttons += "pause@" + View(ui, hud.pauseButton.transform.position) + ";";
            if (hud.menuButton != null && hud.menuButton.gameObject.activeInHierarchy)
                buttons += "menu@" + View(ui, hud.menuButton.transform.position) + ";";
        }
        PauseScreen pause = HudRegistry.PauseScreen;
        if (pause != null && pause.IsOpen && pause.resumeButton != null && pause.resumeButton.activeInHierarchy)
            buttons += "resume@" + View(ui, pause.resumeButton.transform.position) + ";";
        MobTooltipButton notice = ShownNotice();
        if (notice != null)
            buttons += "notice@" + View(ui, notice.transform.position) + ";";
        string covers = "";
        if (pause != null && pause.IsOpen)
            covers += "pause;";
        if (hud != null && hud.battleMenu != null && hud.battleMenu.gameObject.activeInHierarchy)
            covers += "menu;";
        foreach (Object o in Object.FindObjectsOfType(typeof(MobInfoDialog)))
            if (((MobInfoDialog)o).IsShown)
                covers += "card;";
        string end = "-";
        foreach (Object o in Object.FindObjectsOfType(typeof(DefeatScreen)))
            if (((DefeatScreen)o).gameObject.activeInHierarchy)
                end = o.GetType().Name;
        return "ts " + Time.timeScale.ToString("0.0", CultureInfo.InvariantCulture) + " money " + money + " towers [" + string.Join(";", towers.ToArray()) +
               "] sites [" + sites + "] ring [" + items + "] panels [" + panels + "] buttons [" + buttons + "] covers [" + covers + "] end " + end +
               " info [" + info + "]";
    }
}
)cs";

    const char* const kProbeObject = R"({"name": "Probe", "components": [{"script": "RingProbe"}]})";

    class RingHoldRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            const std::map<std::string, std::string> files = {{"Scripts/Probe/RingProbe.cs", kRingProbe}};
            s_LevelOne = new ProjectCopy();
            towers_test::BuildCopy(*s_LevelOne, files, {kProbeObject}, "Scenes/Level01.scene");
            s_LevelTwo = new ProjectCopy();
            towers_test::BuildCopy(*s_LevelTwo, files, {kProbeObject}, "Scenes/Level02.scene");
            s_Plain = new ProjectCopy();
            towers_test::BuildCopy(*s_Plain, towers_test::WithoutTutorial(files), {kProbeObject}, "Scenes/Level01.scene");
        }
        static void TearDownTestSuite()
        {
            for (ProjectCopy** copy : {&s_LevelOne, &s_LevelTwo, &s_Plain})
            {
                delete *copy;
                *copy = nullptr;
            }
        }
        void SetUp() override
        {
            for (ProjectCopy* copy : {s_LevelOne, s_LevelTwo, s_Plain})
                ASSERT_EQ(0, copy->buildStatus) << copy->buildLog;
        }

        struct Play
        {
            ProjectCopy* copy = nullptr;
            std::string home;
            int frames = 0;
            int width = 960, height = 640;
            std::vector<std::string> touches;
            std::string lives, language, notice, open, shots;
        };

        static std::vector<std::string> Run(const Play& play, std::string& output)
        {
            std::vector<std::string> options = {"--fixed-step", "0.05", "--settle-loads", "1", "--random-seed", "5", "--screen-size",
                                                std::to_string(play.width), std::to_string(play.height)};
            if (!play.shots.empty())
                options.insert(options.end(), {"--render", "1", "--draw-shots-only", "1"});
            options.insert(options.end(), play.touches.begin(), play.touches.end());
            const int status = towers_test::Play(*play.copy, play.frames, options, play.home,
                                                 {{"SDL_AUDIODRIVER", "dummy"}, {"RING_LIVES", play.lives.c_str()},
                                                  {"RING_LANGUAGE", play.language.c_str()}, {"RING_NOTICE", play.notice.c_str()},
                                                  {"RING_OPEN", play.open.c_str()}, {"RING_SHOTS", play.shots.c_str()}},
                                                 output);
            EXPECT_EQ(0, status) << output;
            std::vector<std::string> states = towers_test::States(output);
            EXPECT_GE(states.size(), size_t(play.frames)) << output;
            states.resize(size_t(play.frames));
            return states;
        }

        // RING_SHOTS_TO names a folder that keeps a copy of a run's screenshots, under names
        // that say what they show, for a person to look at.
        static void Keep(const Play& play, int frame, const std::string& name)
        {
            const char* folder = std::getenv("RING_SHOTS_TO");
            if (folder == nullptr || *folder == 0)
                return;
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            std::filesystem::copy_file(towers_test::Documents(*play.copy, play.home) + "/shot" + std::to_string(frame) + ".png",
                                       std::string(folder) + "/" + name + ".png", std::filesystem::copy_options::overwrite_existing, error);
        }

        static ProjectCopy* s_LevelOne;
        static ProjectCopy* s_LevelTwo;
        static ProjectCopy* s_Plain;
    };
    ProjectCopy* RingHoldRun::s_LevelOne = nullptr;
    ProjectCopy* RingHoldRun::s_LevelTwo = nullptr;
    ProjectCopy* RingHoldRun::s_Plain = nullptr;

    // The text between "name [" and the next "]" of a state.
    std::string Listed(const std::string& state, const std::string& name)
    {
        const size_t at = state.find(name + " [");
        if (at == std::string::npos)
            return "(none)";
        const size_t from = at + name.size() + 2;
        return state.substr(from, state.find(']', from) - from);
    }

    std::string Money(const std::string& state)
    {
        std::smatch m;
        return std::regex_search(state, m, std::regex(R"( money (\S+) )")) ? m[1].str() : "(none)";
    }

    // The view point after "name@" in a list of a state.
    bool PointOf(const std::string& list, const std::string& name, std::string& x, std::string& y)
    {
        std::smatch m;
        if (!std::regex_search(list, m, std::regex("(^|;)" + name + R"(@(-?\d+),(-?\d+))")))
            return false;
        x = m[2];
        y = m[3];
        return true;
    }

    std::string Towers(const std::string& state) { return Listed(state, "towers"); }

    // The first frame of [from, to) whose state reads otherwise than the value, or -1.
    int FirstOther(const std::vector<std::string>& states, int from, int to, const std::function<std::string(const std::string&)>& read,
                   const std::string& value)
    {
        for (int f = from; f < to && f < int(states.size()); ++f)
            if (read(states[f]) != value)
                return f;
        return -1;
    }

    // The first entry of a list ("a@x,y;b@..."): its name and view point.
    bool FirstEntry(const std::string& list, std::string& name, std::string& x, std::string& y)
    {
        std::smatch m;
        if (!std::regex_search(list, m, std::regex(R"(^(\w*)@(-?\d+),(-?\d+))")))
            return false;
        name = m[1];
        x = m[2];
        y = m[3];
        return true;
    }

    // The first point of a list of points ("x,y;...").
    bool FirstPoint(const std::string& list, std::string& x, std::string& y)
    {
        std::smatch m;
        if (!std::regex_search(list, m, std::regex(R"(^(-?\d+),(-?\d+);)")))
            return false;
        x = m[1];
        y = m[2];
        return true;
    }

    // The line the ring shows when something closed it under the finger, as the shipped text
    // file of the language writes it.
    std::string InterruptedLine(const std::string& language)
    {
        const std::string text = towers_test::ShippedFile(std::string("Resources/Text/") + (language == "de" ? "German" : "English") + ".xml");
        std::smatch m;
        const std::string radial = text.substr(text.find("<Radial>"));
        return std::regex_search(radial, m, std::regex("<Interrupted>([^<]*)</Interrupted>")) ? m[1].str() : "(no text)";
    }

    // Level 1 from a fresh profile with twenty lives, by the touches that win it: the dialogs
    // closed, two Guns built, the waves called. The last dialog's close is left out: the
    // finger that holds the ring is the only one on the screen when the level is won.
    std::vector<std::string> LevelOneWinningTouches()
    {
        std::vector<std::string> touches = {"--tap-list", "95", "95", "294", "--tap-at", "105", "95", "294", "--move-list", "114", "95", "192",
                                            "--release-at", "120", "--tap-list", "180", "20", "75", "--tap-list", "30", "141", "326",
                                            "--tap-list", "60", "132", "281", "--tap-list", "150", "287", "243"};
        auto span = [&touches](int from, int to, int x, int y) {
            for (int f = from; f <= to; f += 10)
                touches.insert(touches.end(), {"--tap-list", std::to_string(f), std::to_string(x), std::to_string(y)});
        };
        span(930, 970, 144, 236);
        span(985, 1045, 141, 424);
        span(1740, 1920, 144, 373);
        touches.insert(touches.end(), {"--hold-list", "1080", "110", "125", "1090", "110", "182", "1096"});
        return touches;
    }

    // At 960 x 640 and 480 x 320: a Gun's ring held from 30 frames before the win, the
    // finger slid onto its upgrade 8 frames later and held there until 40 frames after the win,
    // then lifted. The win ends the touch: the tutorial's "Victory!" comes, the ring is closed,
    // and neither the dialog's coming nor the lift buys the upgrade; the money stays.
    TEST_F(RingHoldRun, AnUpgradeHeldWhileLevelOnesVictoryDialogOpensBuysNothing)
    {
        for (const auto& size : {std::make_pair(960, 640), std::make_pair(480, 320)})
        {
            const std::string at = std::to_string(size.first) + "x" + std::to_string(size.second) + ": ";
            Play play;
            play.copy = s_LevelOne;
            play.width = size.first;
            play.height = size.second;
            play.home = "victory" + std::to_string(size.first);
            play.lives = "20";
            play.touches = LevelOneWinningTouches();
            play.frames = 3000;
            std::string output;
            std::vector<std::string> states = Run(play, output);
            const int won = FirstFrame(states, "panels [DialogLevelOneWon");
            ASSERT_GT(won, 1000) << at << output;
            std::string type, gx, gy;
            ASSERT_TRUE(FirstEntry(Listed(states[won - 40], "towers"), type, gx, gy)) << at << states[won - 40];
            ASSERT_EQ("Gun", type) << at << states[won - 40];

            // Where the ring puts the upgrade: held without a slide, lifted before the win.
            std::vector<std::string> winning = play.touches;
            play.touches.insert(play.touches.end(), {"--hold-list", std::to_string(won - 30), gx, gy, std::to_string(won - 29), gx, gy,
                                                     std::to_string(won - 10)});
            play.frames = won - 5;
            states = Run(play, output);
            std::string upgrade, ux, uy;
            ASSERT_TRUE(FirstEntry(Listed(states[won - 15], "ring"), upgrade, ux, uy)) << at << states[won - 15];
            EXPECT_EQ(std::string::npos, Listed(states[won - 15], "ring").find("dimmed")) << at << states[won - 15];

            play.touches = winning;
            play.touches.insert(play.touches.end(), {"--hold-list", std::to_string(won - 30), gx, gy, std::to_string(won - 22), ux, uy,
                                                     std::to_string(won + 40)});
            play.frames = won + 80;
            states = Run(play, output);
            ASSERT_TRUE(Has(states[won], "panels [DialogLevelOneWon")) << at << states[won];
            // The finger on the upgrade up to the win, which comes a few frames before its dialog.
            int held = won - 20;
            while (held < won && Has(Listed(states[held + 1], "ring"), upgrade + "@"))
                ++held;
            ASSERT_TRUE(Has(Listed(states[held], "ring"), upgrade + "@")) << at << states[held];
            EXPECT_GE(held, won - 5) << at << "the ring closed before the win: " << states[held + 1];
            // The last mob's bounty may come with the win: the money never drops from the hold
            // on, and from the dialog on, through the lift, it stays; so do the towers.
            for (int f = held + 1; f < won + 80; ++f)
                if (std::stoi(Money(states[f])) < std::stoi(Money(states[f - 1])))
                {
                    ADD_FAILURE() << at << "the money dropped: " << states[f - 1] << "\n" << states[f];
                    break;
                }
            const std::string money = Money(states[won]), towers = Towers(states[held]);
            int f = FirstOther(states, won, won + 80, Money, money);
            EXPECT_EQ(-1, f) << at << "the money was " << money << " as the dialog came: " << (f >= 0 ? states[f] : "");
            f = FirstOther(states, held, won + 80, Towers, towers);
            EXPECT_EQ(-1, f) << at << "the towers were " << towers << " before the win: " << (f >= 0 ? states[f] : "");
            EXPECT_EQ("", Listed(states[won], "ring")) << at << states[won];
            EXPECT_EQ(0, towers_test::CountLines(output, "echo TowerEvent (Upgraded")) << at << output;
            EXPECT_TRUE(Has(states[won + 79], "panels [DialogLevelOneWon")) << at << states[won + 79];
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << at << output;
        }
    }

    // Level 2 from a fresh profile with thirty lives, in English and German: the welcome closed,
    // the lesson's Frost built, the first wave called; the lone Frost lets a mob through, which
    // brings the tutorial's dialog "A mob got through". A free site's ring is held from 16 frames
    // before it, slid onto the Gun 8 frames later and lifted 10 frames after the dialog came:
    // the dialog closes the ring without building, the money stays, and the line above the ring
    // says why, in the language played, while the dialog shows and after its close; the same
    // hold made again then builds the Gun.
    TEST_F(RingHoldRun, ATutorialDialogOverAHeldBuildRingClosesItWithoutBuildingAndSaysWhy)
    {
        for (const char* language : {"en", "de"})
        {
            const std::string at = std::string(language) + ": ";
            Play play;
            play.copy = s_LevelTwo;
            play.home = std::string("leak") + language;
            play.language = language;
            play.lives = "30";
            play.touches = {"--tap-list", "30", "141", "303", "--hold-list", "100", "121", "294", "110", "71", "336", "116",
                            "--tap-list", "150", "20", "75"};
            play.frames = 1100;
            std::string output;
            std::vector<std::string> states = Run(play, output);
            const int leak = FirstFrame(states, "panels [DialogFirstLeak", 160);
            ASSERT_GT(leak, 200) << at << output;
            ASSERT_LT(leak, 1040) << at << output;
            std::string cx, cy;
            ASSERT_TRUE(PointOf(Listed(states[leak + 30], "panels"), "DialogFirstLeak close", cx, cy)) << at << states[leak + 30];
            std::string sx, sy;
            ASSERT_TRUE(FirstPoint(Listed(states[leak - 20], "sites"), sx, sy)) << at << states[leak - 20];

            // Where the ring puts the Gun: held without a slide, lifted before the dialog.
            const std::vector<std::string> opening = play.touches;
            play.touches.insert(play.touches.end(), {"--hold-list", std::to_string(leak - 16), sx, sy, std::to_string(leak - 15), sx, sy,
                                                     std::to_string(leak - 3)});
            play.frames = leak;
            states = Run(play, output);
            std::string gx, gy;
            ASSERT_TRUE(PointOf(Listed(states[leak - 6], "ring"), "Gun", gx, gy)) << at << states[leak - 6];
            EXPECT_TRUE(Has(Listed(states[leak - 6], "ring"), "Gun@" + gx + "," + gy + ";")) << at << "the Gun is dimmed: " << states[leak - 6];

            // The dialog's close at 30 frames after it came; the same hold again from 38 to 50.
            play.touches = opening;
            play.touches.insert(play.touches.end(), {"--hold-list", std::to_string(leak - 16), sx, sy, std::to_string(leak - 8), gx, gy,
                                                     std::to_string(leak + 10), "--tap-list", std::to_string(leak + 30), cx, cy,
                                                     "--hold-list", std::to_string(leak + 38), sx, sy, std::to_string(leak + 44), gx, gy,
                                                     std::to_string(leak + 50)});
            play.frames = leak + 60;
            play.shots = std::to_string(leak + 20) + " " + std::to_string(leak + 36);
            states = Run(play, output);
            Keep(play, leak + 20, std::string("ring-closed-under-dialog-") + language);
            Keep(play, leak + 36, std::string("ring-closed-after-dialog-") + language);
            const std::string line = InterruptedLine(language);
            ASSERT_TRUE(Has(Listed(states[leak - 1], "ring"), "Gun@")) << at << states[leak - 1];
            ASSERT_TRUE(Has(states[leak], "panels [DialogFirstLeak")) << at << states[leak];
            const std::string money = Money(states[leak - 1]), towers = Towers(states[leak - 1]);
            int f = FirstOther(states, leak, leak + 38, Money, money);
            EXPECT_EQ(-1, f) << at << "the money was " << money << " before the dialog: " << (f >= 0 ? states[f] : "");
            f = FirstOther(states, leak, leak + 38, Towers, towers);
            EXPECT_EQ(-1, f) << at << "the towers were " << towers << " before the dialog: " << (f >= 0 ? states[f] : "");
            EXPECT_EQ("", Listed(states[leak], "ring")) << at << states[leak];
            EXPECT_EQ(0, towers_test::CountLines(output.substr(0, output.find("probe " + std::to_string(leak + 38) + " ")), "echo TowerEvent (Built, Gun)"))
                << at << output;
            // The line while the dialog shows and once it is closed.
            EXPECT_EQ(line, Listed(states[leak + 20], "info")) << at << states[leak + 20];
            EXPECT_TRUE(Has(states[leak + 36], "ts 1.0 ")) << at << states[leak + 36];
            EXPECT_EQ(line, Listed(states[leak + 36], "info")) << at << states[leak + 36];
            // The same hold again builds the Gun.
            EXPECT_TRUE(Has(Towers(states[leak + 55]), "Gun@" + sx + "," + sy)) << at << states[leak + 55];
            EXPECT_EQ(1, towers_test::CountLines(output, "echo TowerEvent (Built, Gun)")) << at << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << at << output;
        }
    }

    // A plain battle (level 1 without the tutorial): a site's ring held from frame 50, slid onto
    // the Gun at 60 and lifted at 80. Lifted so, it builds. A second finger on the pause button
    // at 70, or the pause screen, the battle menu or a mob's card opened at 70 as their buttons
    // open them, closes the ring without building, and the line above it says why; the line
    // stays while the pause screen does, and a while after the resume button (at 110) closes
    // it, then goes.
    TEST_F(RingHoldRun, InAPlainBattleOnlyTheLiftBuildsAndWhateverOpensOverTheRingClosesIt)
    {
        // The site, the buttons, the ring's Gun and the pause screen's resume button.
        Play look;
        look.copy = s_Plain;
        look.home = "plain";
        look.notice = "10";
        look.frames = 48;
        std::string output;
        std::vector<std::string> states = Run(look, output);
        std::string sx, sy, px, py, gx, gy, rx, ry;
        ASSERT_TRUE(FirstPoint(Listed(states[45], "sites"), sx, sy)) << states[45];
        ASSERT_TRUE(PointOf(Listed(states[45], "buttons"), "pause", px, py)) << states[45];
        look.touches = {"--hold-list", "50", sx, sy, "51", sx, sy, "66", "--finger2-at", "62", px, py};
        look.frames = 66;
        states = Run(look, output);
        ASSERT_TRUE(PointOf(Listed(states[60], "ring"), "Gun", gx, gy)) << states[60];
        ASSERT_TRUE(PointOf(Listed(states[65], "buttons"), "resume", rx, ry)) << states[65];
        const std::string money = Money(states[45]);
        const int cost = int(towers_test::ShippedNumber("Resources/Data/towers.xml", "<tower type=\"Gun\">", "cost"));

        struct Case
        {
            const char* name;
            std::vector<std::string> touches;  // besides the hold
            const char* open;                  // what the probe opens at frame 70
            const char* covers;                // what covers the battle at 100
        };
        const std::vector<Case> cases = {
            {"lift", {}, "", ""},
            {"second finger on pause", {"--finger2-at", "70", px, py, "--tap-list", "110", rx, ry}, "", "pause;"},
            {"pause", {}, "70 pause", "pause;"},
            {"menu", {}, "70 menu", "menu;"},
            {"card", {}, "70 card", "card;"},
        };
        const std::string line = InterruptedLine("en");
        for (const Case& c : cases)
        {
            const std::string name = c.name;
            Play play = look;
            play.home = "plain-" + name;
            play.touches = {"--hold-list", "50", sx, sy, "60", gx, gy, "80"};
            play.touches.insert(play.touches.end(), c.touches.begin(), c.touches.end());
            play.open = c.open;
            play.frames = name == "second finger on pause" ? 200 : 101;
            play.shots = name == "second finger on pause" ? "100 140" : "";
            states = Run(play, output);
            if (!play.shots.empty())
            {
                Keep(play, 100, "ring-closed-under-pause");
                Keep(play, 140, "ring-closed-after-pause");
            }
            ASSERT_TRUE(Has(Listed(states[69], "ring"), "Gun@")) << name << ": " << states[69];
            EXPECT_EQ(c.covers, Listed(states[100], "covers")) << name << ": " << states[100];
            if (name == "lift")
            {
                EXPECT_EQ("Gun@" + sx + "," + sy, Towers(states[100])) << name << ": " << states[100];
                EXPECT_EQ(std::to_string(std::stoi(money) - cost), Money(states[100])) << name << ": " << states[100];
                EXPECT_EQ(1, towers_test::CountLines(output, "echo TowerEvent (Built, Gun)")) << name;
                continue;
            }
            int f = FirstOther(states, 70, 101, Money, money);
            EXPECT_EQ(-1, f) << name << ": the money was " << money << ": " << (f >= 0 ? states[f] : "");
            f = FirstOther(states, 70, 101, Towers, "");
            EXPECT_EQ(-1, f) << name << ": a tower stands: " << (f >= 0 ? states[f] : "");
            EXPECT_EQ("", Listed(states[71], "ring")) << name << ": " << states[71];
            EXPECT_EQ(line, Listed(states[100], "info")) << name << ": " << states[100];
            EXPECT_EQ(0, towers_test::CountLines(output, "echo TowerEvent")) << name << ": " << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << name << ": " << output;
            if (name != "second finger on pause")
                continue;
            // Resumed at 110: the battle runs, the line stays a while, then goes.
            EXPECT_TRUE(Has(states[115], "ts 1.0 ")) << name << ": " << states[115];
            EXPECT_EQ(line, Listed(states[140], "info")) << name << ": " << states[140];
            EXPECT_EQ("", Listed(states[199], "info")) << name << ": " << states[199];
        }
    }
}
