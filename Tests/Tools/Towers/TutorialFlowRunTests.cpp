// The game's built-in tutorial played in the headless shell (960 x 640, a fixed 0.05 s clock)
// on the shipped levels with a fresh profile in slot 1, by scripted touches only: the probe
// logs per frame the shown tutorial panels with their close buttons' view points, the
// pointers, the HUD and the waves; an echo logs every raised event. One copy for the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kFlowProbe = R"cs(using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// Slot 1 with a fresh profile before the level starts; per frame the tutorial's state, with
// each place a tap may aim at in the shell's view points (320 x 480, y down).
public class FlowProbe : Probe
{
    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }

    static string View(Camera camera, Transform t)
    {
        if (camera == null || t == null)
            return "-";
        Vector3 p = camera.WorldToScreenPoint(t.position);
        return F(p.x / 3f) + "," + F((640f - p.y) * 0.75f);
    }

    void Awake()
    {
        GameLog.Enabled = true;
        if (ProfileStore.Get(1) == null)
            ProfileStore.Add(1, new Profile());
        ProfileStore.Select(1);
        // The level's towers, as the level select opens them.
        ProfileStore.CurrentProfile.RefreshForLevel(LevelLoadScreen.CurrentLevel);
        EventRegistry.EventRaised += Heard;
    }

    void OnDestroy()
    {
        EventRegistry.EventRaised -= Heard;
    }

    static void Heard(GameEvent raised)
    {
        Debug.Log("echo " + raised);
    }

    // The frames each dialog has been up, for a screenshot once it has settled.
    readonly Dictionary<string, int> up = new Dictionary<string, int>();

    // FLOW_SHOTS: the frames of screenshots, "shot<frame>.png" in the documents folder; each
    // dialog named in FLOW_DIALOG_SHOTS also gets "<key>.png" 25 frames after it came up.
    // FLOW_LIVES: the level's lives, set at the first frame.
    protected override void Act(int frame)
    {
        string shots = System.Environment.GetEnvironmentVariable("FLOW_SHOTS");
        if (shots != null && System.Array.IndexOf(shots.Split(' '), frame.ToString(CultureInfo.InvariantCulture)) >= 0)
            Application.CaptureScreenshot("shot" + frame + ".png");
        string lives = System.Environment.GetEnvironmentVariable("FLOW_LIVES");
        if (frame == 0 && !string.IsNullOrEmpty(lives) && GameContext.LevelController != null)
            GameContext.LevelController.lives = int.Parse(lives, CultureInfo.InvariantCulture);
        string dialogs = System.Environment.GetEnvironmentVariable("FLOW_DIALOG_SHOTS");
        if (string.IsNullOrEmpty(dialogs))
            return;
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialDialogPanel)))
        {
            TutorialPanel p = (TutorialPanel)o;
            if (!p.gameObject.activeInHierarchy || p.Action == null || System.Array.IndexOf(dialogs.Split(' '), p.Action.Key) < 0)
                continue;
            int frames;
            up.TryGetValue(p.Action.Key, out frames);
            up[p.Action.Key] = ++frames;
            if (frames == 25)
                Application.CaptureScreenshot(p.Action.Key + ".png");
        }
    }

    protected override string State()
    {
        GameObject uiCameraObject = GameObject.Find("UI Camera");
        Camera ui = uiCameraObject != null ? uiCameraObject.GetComponent<Camera>() : null;
        string panels = "";
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialPanel)))
        {
            TutorialPanel p = (TutorialPanel)o;
            if (!p.gameObject.activeInHierarchy || p.Action == null)
                continue;
            panels += p.Action.Key;
            TutorialDialogPanel d = p as TutorialDialogPanel;
            TutorialHintPanel h = p as TutorialHintPanel;
            foreach (UITextLabel label in new[] { d != null ? d.titleLabel : null, d != null ? d.bodyLabel : null, h != null ? h.textLabel : null })
                if (label != null && (label.Text == TextTable.Placeholder || string.IsNullOrEmpty(label.Text)))
                    panels += " untexted";
            if (d != null)
            {
                if (d.closeButton != null && d.closeButton.gameObject.activeInHierarchy)
                    panels += " close@" + View(ui, d.closeButton.transform);
                if (d.restartButton != null && d.restartButton.gameObject.activeInHierarchy)
                    panels += " restart@" + View(ui, d.restartButton.transform);
                if (d.menuButton != null && d.menuButton.gameObject.activeInHierarchy)
                    panels += " menu@" + View(ui, d.menuButton.transform);
            }
            panels += ";";
        }
        string markers = "";
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialMarker)))
        {
            TutorialMarker m = (TutorialMarker)o;
            if (m.gameObject.activeInHierarchy)
                markers += View(ui, m.transform) + ";";
        }
        LevelController level = GameContext.LevelController;
        BattleHud hud = HudRegistry.BattleHud;
        string battle = "-";
        if (level != null && level.waves != null)
            battle = "money " + level.money + " lives " + level.lives + " wave " + level.waves.StartedWaveCount + "/" + level.waves.TotalWaveCount +
                     " held " + (level.waves.paused ? 1 : 0);
        string next = hud != null && hud.nextWaveButton != null && hud.nextWaveButton.gameObject.activeInHierarchy
                          ? View(ui, hud.nextWaveButton.transform) : "-";
        int sites = 0;
        LevelMap map = GameContext.LevelMap;
        string site = "-";
        if (map != null && map.BuildPlaces != null)
            foreach (BuildSite s in map.BuildPlaces)
                if (s != null && s.collider != null && s.collider.enabled)
                {
                    ++sites;
                    site = View(Camera.main, s.transform);
                }
        int helpers = 0;
        foreach (Object o in Object.FindObjectsOfType(typeof(GameHelper)))
            if (((GameHelper)o).gameObject.activeInHierarchy)
                ++helpers;
        int towers = level != null ? level.towers.Count : 0;
        string items = "";
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null && selection.IsOpen)
            foreach (TowerBuildItem item in selection.shownBuildItems)
                items += item.towerType + "@" + View(ui, item.transform) + ";";
        string end = "-";
        foreach (Object o in Object.FindObjectsOfType(typeof(DefeatScreen)))
            if (((DefeatScreen)o).gameObject.activeInHierarchy)
                end = o.GetType().Name;
        return "scene " + Application.loadedLevelName + " ts " + Time.timeScale.ToString("0.0", CultureInfo.InvariantCulture) + " " + battle +
               " next " + next + " panels [" + panels + "] pending " + (TutorialScreen.Instance != null ? TutorialScreen.Instance.PendingPanels.Count : -1) +
               " markers [" + markers + "] sites " + sites + " site " + site + " helpers " + helpers + " towers " + towers + " ring [" + items + "] end " + end + " f " + Time.frameCount;
    }
}
)cs";

    class TutorialFlowRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            std::map<std::string, std::string> files = {{"Scripts/Probe/FlowProbe.cs", kFlowProbe}};
            towers_test::BuildCopy(*s_Copy, files, {R"({"name": "Probe", "components": [{"script": "FlowProbe"}]})"}, "Scenes/Level01.scene");
            s_LevelTwo = new ProjectCopy();
            towers_test::BuildCopy(*s_LevelTwo, files, {R"({"name": "Probe", "components": [{"script": "FlowProbe"}]})"}, "Scenes/Level02.scene");
        }
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
            delete s_LevelTwo;
            s_LevelTwo = nullptr;
        }
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_LevelTwo->buildStatus) << s_LevelTwo->buildLog;
        }
        static int Run(const std::string& home, int frames, const std::vector<std::string>& touches, std::string& output,
                       const std::string& shots = "", const std::string& dialogShots = "", const std::string& lives = "",
                       ProjectCopy* copy = nullptr)
        {
            // Loads settled and the lanes drawn from one seed: every run plays the same frames; the
            // touch spans still cover the frames other lanes bring the dialogs at. Only the frames
            // that take a screenshot are drawn; a run that takes none has no GL context.
            std::vector<std::string> options = {"--fixed-step", "0.05", "--settle-loads", "1", "--random-seed", "5", "--screen-size", "960", "640"};
            if (!shots.empty() || !dialogShots.empty())
                options.insert(options.end(), {"--render", "1", "--draw-shots-only", "1"});
            options.insert(options.end(), touches.begin(), touches.end());
            return towers_test::Play(copy != nullptr ? *copy : *s_Copy, frames, options, home,
                                     {{"SDL_AUDIODRIVER", "dummy"}, {"FLOW_SHOTS", shots.c_str()}, {"FLOW_DIALOG_SHOTS", dialogShots.c_str()},
                                      {"FLOW_LIVES", lives.c_str()}},
                                     output);
        }
        static ProjectCopy* s_Copy;
        static ProjectCopy* s_LevelTwo;
    };
    ProjectCopy* TutorialFlowRun::s_Copy = nullptr;
    ProjectCopy* TutorialFlowRun::s_LevelTwo = nullptr;

    // The events the echo heard, in order, with each tutorial panel's key at the first frame it
    // shows.
    std::vector<std::string> Sequence(const std::string& output)
    {
        std::vector<std::string> sequence;
        std::set<std::string> shown;
        std::istringstream lines(output);
        const std::regex panels(R"(^probe \d+ .* panels \[([^\]]*)\])");
        for (std::string line; std::getline(lines, line);)
        {
            if (line.compare(0, 5, "echo ") == 0)
                sequence.push_back(line.substr(5));
            std::smatch m;
            if (!std::regex_search(line, m, panels))
                continue;
            std::istringstream entries(m[1].str());
            for (std::string entry; std::getline(entries, entry, ';');)
            {
                const std::string key = entry.substr(0, entry.find(' '));
                if (!key.empty() && shown.insert(key).second)
                    sequence.push_back("show " + key);
            }
        }
        return sequence;
    }

    // The sequence with the first mob through kept and the later ones, as many as the lanes let
    // through, left out.
    std::vector<std::string> FirstLeakOnly(std::vector<std::string> sequence)
    {
        const std::string leak = "MobEvent (GoalReached)";
        const auto first = std::find(sequence.begin(), sequence.end(), leak);
        if (first != sequence.end())
            sequence.erase(std::remove(first + 1, sequence.end(), leak), sequence.end());
        return sequence;
    }

    using towers_test::FirstFrame;
    using towers_test::Has;

    // A shipped level as a fresh profile (Normal) plays it: its start money, that money less the
    // Gun's cost, its wave count, and what a failure says they follow.
    struct ShippedLevel
    {
        explicit ShippedLevel(const std::string& scene)
            : startMoney(towers_test::ShippedStartMoney(scene, 1)), gun(towers_test::ShippedTowerCost("Gun")), waveCount(towers_test::ShippedWaveCount(scene)),
              start(std::to_string(startMoney.value)), afterGun(std::to_string(startMoney.value - gun.value)), waves(std::to_string(waveCount.value)),
              follows(towers_test::Follows({startMoney, gun, waveCount}))
        {
        }
        towers_test::Shipped startMoney, gun, waveCount;
        std::string start, afterGun, waves, follows;
    };

    // A pixel of a screenshot (x from the left, y from the top) near the colour.
    ::testing::AssertionResult Near(const vireo_test::ScreenshotImage& image, int x, int y, int r, int g, int b)
    {
        const unsigned char* p = image.At(x, image.height - 1 - y);
        if (std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }


    // A scripted tap meant for a dialog's button: at frame (down before it, up before the
    // next) on the view point, while the dialog of the key shows that button.
    struct DialogTap
    {
        int frame;
        int x, y;
        const char* key;
        const char* button; // "close", "restart" or "menu"
    };

    // Taps every ten frames over [from, to] at one point, for a dialog whose start frame is
    // not to the frame.
    void AddSpan(std::vector<DialogTap>& taps, int from, int to, int x, int y, const char* key, const char* button = "close")
    {
        for (int f = from; f <= to; f += 10)
            taps.push_back({f, x, y, key, button});
    }

    void AppendTouches(std::vector<std::string>& touches, const std::vector<DialogTap>& taps)
    {
        std::set<std::vector<int>> made;
        for (const DialogTap& tap : taps)
            if (made.insert({tap.frame, tap.x, tap.y}).second)
                touches.insert(touches.end(), {"--tap-list", std::to_string(tap.frame), std::to_string(tap.x), std::to_string(tap.y)});
    }

    // The point the probe reports for the dialog's button in one state; false when the dialog
    // or the button is not shown there.
    bool ButtonAt(const std::string& state, const std::string& key, const std::string& button, int& x, int& y)
    {
        std::smatch m;
        if (!std::regex_search(state, m, std::regex(R"(panels \[([^\]]*)\])")))
            return false;
        std::istringstream entries(m[1].str());
        for (std::string entry; std::getline(entries, entry, ';');)
        {
            if (entry.substr(0, entry.find(' ')) != key)
                continue;
            std::smatch at;
            if (!std::regex_search(entry, at, std::regex(" " + button + R"(@(-?\d+),(-?\d+))")))
                return false;
            x = std::stoi(at[1].str());
            y = std::stoi(at[2].str());
            return true;
        }
        return false;
    }

    // Each dialog tap lands on the button the probe reports, within a view point of rounding:
    // the dialog's resting point (the one it shows at most, the slides aside) is taken for
    // each tap made while it shows, and each dialog tapped for is met by one tap at least, so a
    // changed layout fails here by name instead of leaving the dialog up.
    // The state a tap meets is the one logged before its frame: states[frame - 1 + shift].
    ::testing::AssertionResult TapsOnButtons(const std::vector<std::string>& states, const std::vector<DialogTap>& taps, int shift = 0)
    {
        std::map<std::string, std::map<std::pair<int, int>, int>> seen;
        for (const DialogTap& tap : taps)
        {
            std::map<std::pair<int, int>, int>& points = seen[std::string(tap.key) + " " + tap.button];
            if (!points.empty())
                continue;
            for (const std::string& state : states)
            {
                int x = 0, y = 0;
                if (ButtonAt(state, tap.key, tap.button, x, y))
                    ++points[{x, y}];
            }
        }
        std::map<std::string, int> met;
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        bool failed = false;
        for (const DialogTap& tap : taps)
        {
            const std::string name = std::string(tap.key) + " " + tap.button;
            met.emplace(name, 0);
            int x = 0, y = 0;
            const int before = tap.frame - 1 + shift;
            if (before < 0 || before >= int(states.size()) || !ButtonAt(states[before], tap.key, tap.button, x, y))
                continue;
            const std::map<std::pair<int, int>, int>& points = seen[name];
            // A dialog a tap closed as it came to rest shows each point once; then the nearest
            // of those shown most stands for its rest.
            const auto rest = std::max_element(points.begin(), points.end(), [&tap](const auto& a, const auto& b) {
                const int da = std::abs(tap.x - a.first.first) + std::abs(tap.y - a.first.second);
                const int db = std::abs(tap.x - b.first.first) + std::abs(tap.y - b.first.second);
                return a.second < b.second || (a.second == b.second && da > db);
            });
            ++met[name];
            if (std::abs(tap.x - rest->first.first) > 1 || std::abs(tap.y - rest->first.second) > 1)
            {
                if (!failed)
                    result = ::testing::AssertionFailure();
                failed = true;
                result << "the tap at frame " << tap.frame << " on " << tap.x << "," << tap.y << " misses " << name << ", which the probe reports at "
                       << rest->first.first << "," << rest->first.second << "; ";
            }
        }
        for (const auto& entry : met)
            if (entry.second == 0)
            {
                if (!failed)
                    result = ::testing::AssertionFailure();
                failed = true;
                result << "no tap came while " << entry.first << " showed; ";
            }
        return result;
    }

    // Level 1 from a fresh profile by touches (view points): D28's close at frame 30, D29's at
    // 60, a hold on the one site left tappable at 105 slid onto the Gun at 114 and lifted at
    // 120, D30's close at 150, the next-wave button at 180; wave 0 runs its course (the Gun
    // stops every mob, on lanes drawn at random, so its end is not to the frame, and no D5
    // comes), and D31's and D32's closes are tapped over spans of frames.
    TEST_F(TutorialFlowRun, LevelOneTeachesTheGunsAndTheWavesUpToTheVictory)
    {
        const ShippedLevel one("Level01");
        const std::string balance = towers_test::ShippedBalance({"Gun"}, {"Grunt", "Runner"});
        std::vector<std::string> touches = {"--tap-list", "95", "95", "294", "--tap-at", "105", "95", "294", "--move-list", "114", "95", "192",
                                            "--release-at", "120", "--tap-list", "180", "20", "75"};
        std::vector<DialogTap> taps = {{30, 141, 326, "DialogWelcome", "close"}, {60, 132, 281, "DialogBuildSite", "close"},
                                       {150, 287, 243, "DialogGunRange", "close"}};
        AppendTouches(touches, taps);
        const size_t openingTouches = touches.size();
        AddSpan(taps, 930, 970, 144, 236, "DialogWaveCleared");
        AddSpan(taps, 985, 1045, 141, 424, "DialogSecondGun");
        // D33's and D34's closes stand at one point; then D36's.
        AddSpan(taps, 1740, 1920, 144, 373, "DialogSecondWaveCleared");
        AddSpan(taps, 1740, 1920, 144, 373, "DialogLastWave");
        AddSpan(taps, 2900, 3040, 141, 334, "DialogLevelOneWon");
        AppendTouches(touches, std::vector<DialogTap>(taps.begin() + 3, taps.end()));
        // The second Gun on the second site, which the pointer opened: held at 1080, slid onto
        // the Gun at 1090, lifted at 1096.
        touches.insert(touches.end(), {"--hold-list", "1080", "110", "125", "1090", "110", "182", "1096"});
        // Twenty lives, so that any mob the two Guns let through never loses the level.
        std::string output;
        ASSERT_EQ(0, Run("level1", 3100, touches, output, "28 116 145", "DialogLevelOneWon", "20")) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 2740u) << output;
        EXPECT_TRUE(TapsOnButtons(states, taps)) << balance;

        // D28 holds the battle (D1); D29 locks every site (D26); its close shows the hint D7
        // and the helper D10, which opens the first site, and resumes (D4).
        EXPECT_TRUE(Has(states[28], "ts 0.0 money " + one.start + " lives 20 wave 0/" + one.waves)) << states[28] << one.follows;
        EXPECT_TRUE(Has(states[28], "panels [DialogWelcome close@141,326;] pending 0 markers [] sites 6")) << states[28];
        EXPECT_TRUE(Has(states[58], "panels [DialogBuildSite close@132,281;] pending 0 markers [] sites 0")) << states[58];
        EXPECT_TRUE(Has(states[90], "ts 1.0 money " + one.start)) << states[90] << one.follows;
        // The site's pointer stands above it.
        EXPECT_TRUE(Has(states[90], "panels [HintBuildGun;] pending 0 markers [95,267;] sites 1 site 95,294 helpers 1 towers 0")) << states[90];
        // The ring open on the site: the pointer D38 with it, outside the ring above the Gun's
        // item; the site's pointer steps aside (its arrow hidden).
        EXPECT_TRUE(Has(states[116], "markers [95,147;95,267;]") || Has(states[116], "markers [95,267;95,147;]")) << states[116];
        EXPECT_TRUE(Has(states[116], "ring [Gun@95,192;Mortar@95,344;]") || Has(states[116], "ring [Gun@95,192;Mortar@95,384;]")) << states[116];
        // Built: D30 holds the battle without the background (D2) and puts the range ring (D13).
        EXPECT_TRUE(Has(states[145], "ts 0.0 money " + one.afterGun)) << states[145] << one.follows;
        EXPECT_TRUE(Has(states[145], "panels [DialogGunRange close@287,243;] pending 0 markers [] sites 0 site - helpers 1 towers 1")) << states[145];
        // Closed: the next-wave button back (D21) with the pointer D14 on its right and the hint D8.
        EXPECT_TRUE(Has(states[178], "ts 1.0 money " + one.afterGun + " lives 20 wave 0/" + one.waves + " held 1 next 20,75 panels [HintNextWave;] pending 0 markers [33,75;]"))
            << states[178] << one.follows;
        EXPECT_TRUE(Has(states[178], "helpers 0")) << states[178];
        // Wave 0 called: the button hidden for the level (D47, D20), the hint and pointer gone;
        // once it finished spawning, the waves are held (D46, D18).
        EXPECT_TRUE(Has(states[210], "wave 1/" + one.waves + " held 0 next - panels [] pending 0 markers []")) << states[210] << one.follows;
        const int finished = FirstFrame(states, "wave 1/" + one.waves + " held 1", 210);
        EXPECT_GT(finished, 280) << output << balance;
        EXPECT_LT(finished, 320) << output << balance;
        // Wave 0 cleared with no mob through (no D5, no life lost): D31, which holds the battle
        // (D1) until its close, then D32, whose close shows the hint D9 and the helper D11 on a
        // second site; the battle runs again and waits for the second Gun.
        EXPECT_EQ(-1, FirstFrame(states, "DialogFirstLeak", 0)) << output << balance;
        const int cleared = FirstFrame(states, "panels [DialogWaveCleared", finished);
        ASSERT_GT(cleared, finished) << output << balance;
        EXPECT_LT(cleared, 930) << output << balance;
        for (int f = finished; f < cleared; f += 40)
            EXPECT_TRUE(Has(states[f], "lives 20 wave 1/" + one.waves + " held 1 next - panels []")) << f << ": " << states[f] << one.follows;
        EXPECT_TRUE(Has(states[cleared + 12], "ts 0.0")) << states[cleared + 12];
        EXPECT_TRUE(Has(states[1075], "ts 1.0")) << states[1075];
        EXPECT_TRUE(Has(states[1075], "wave 1/" + one.waves + " held 1 next - panels [HintSecondGun;] pending 0 markers [110,98;] sites 1 site 110,125 helpers 1 towers 1"))
            << states[1075] << one.follows;
        // The second Gun closes the hint, which calls wave 1 (D17) and opens the remaining
        // sites (D27); wave 1 too is held once it finished spawning (D46's second trigger).
        EXPECT_TRUE(Has(states[1100], "wave 2/" + one.waves + " held 0 next - panels [HintSecondGun;]")) << states[1100] << one.follows;
        EXPECT_TRUE(Has(states[1100], "sites 4")) << states[1100];
        EXPECT_TRUE(Has(states[1100], "towers 2")) << states[1100];
        const int second = FirstFrame(states, "wave 2/" + one.waves + " held 1", 1100);
        EXPECT_GT(second, 1190) << output << balance;
        EXPECT_LT(second, 1255) << output << balance;
        // Wave 1 cleared: D33, then D34, whose close resumes the waves (D19) and shows the
        // button (D21); the last wave comes after its countdown; the win shows D36 and holds the
        // victory screen until D36 is closed.
        const int third = FirstFrame(states, "panels [DialogSecondWaveCleared", second);
        // How soon the last mob of wave 1 falls or slips through, the lanes decide.
        EXPECT_GT(third, second) << output << balance;
        EXPECT_LT(third, 1800) << output << balance;
        const int resumed = FirstFrame(states, "wave 2/" + one.waves + " held 0 next 20,75", third);
        EXPECT_GT(resumed, third) << output << balance;
        const int won = FirstFrame(states, "panels [DialogLevelOneWon", resumed);
        ASSERT_GT(won, 2300) << output << balance;
        ASSERT_LT(won, 2940) << output << balance;
        EXPECT_TRUE(Has(states[won + 20], "ts 0.0")) << states[won + 20];
        EXPECT_TRUE(Has(states[won + 20], "end -")) << states[won + 20];
        // The victory screen's continue, under the later taps, leads on to the upgrades.
        const int victory = FirstFrame(states, "end VictoryScreen", won);
        EXPECT_GT(victory, won + 40) << output << balance;

        const std::vector<std::string> expected = {
            "TutorialScreenEvent (Started)", "PanelEvent (TutorialPanelType0, True)", "show DialogWelcome",
            "UIControlEvent (DialogClose, 1)", "UIControlEvent (DialogClose, 2)", "UIControlEvent (DialogClose, 0)",
            "PanelEvent (TutorialPanelType0, True)", "show DialogBuildSite", "PanelEvent (TutorialPanelType0, False)",
            "UIControlEvent (DialogClose, 1)", "UIControlEvent (DialogClose, 2)", "UIControlEvent (DialogClose, 0)",
            "PanelEvent (TutorialPanelType1, True)", "show HintBuildGun", "PanelEvent (TutorialPanelType0, False)",
            "PanelEvent (SelectionMenu, True)", "TowerEvent (Built, Gun)", "PanelEvent (SelectionMenu, False)",
            "PanelEvent (TutorialPanelType0, True)", "show DialogGunRange", "PanelEvent (TutorialPanelType1, False)",
            "UIControlEvent (DialogClose, 1)", "UIControlEvent (DialogClose, 2)", "UIControlEvent (DialogClose, 0)",
            "PanelEvent (TutorialPanelType1, True)", "show HintNextWave", "PanelEvent (TutorialPanelType0, False)",
            "UIControlEvent (NextWave, 1)", "UIControlEvent (NextWave, 2)", "LevelEvent (WaveStarted, 0)", "UIControlEvent (NextWave, 0)",
            "PanelEvent (TutorialPanelType1, False)", "LevelEvent (WaveFinished, 0)", "LevelEvent (WaveCleared, 0)",
            "PanelEvent (TutorialPanelType0, True)", "show DialogWaveCleared",
            "UIControlEvent (DialogClose, 1)", "UIControlEvent (DialogClose, 2)", "UIControlEvent (DialogClose, 0)",
            "PanelEvent (TutorialPanelType0, True)", "show DialogSecondGun", "PanelEvent (TutorialPanelType0, False)",
            "UIControlEvent (DialogClose, 1)", "UIControlEvent (DialogClose, 2)", "UIControlEvent (DialogClose, 0)",
            "PanelEvent (TutorialPanelType1, True)", "show HintSecondGun", "PanelEvent (TutorialPanelType0, False)",
            "PanelEvent (SelectionMenu, True)", "TowerEvent (Built, Gun)", "LevelEvent (WaveStarted, 1)", "PanelEvent (SelectionMenu, False)",
            "PanelEvent (TutorialPanelType1, False)", "LevelEvent (WaveFinished, 1)", "LevelEvent (WaveCleared, 1)",
            "PanelEvent (TutorialPanelType0, True)", "show DialogSecondWaveCleared",
            "UIControlEvent (DialogClose, 1)", "UIControlEvent (DialogClose, 2)", "UIControlEvent (DialogClose, 0)",
            "PanelEvent (TutorialPanelType0, True)", "show DialogLastWave", "PanelEvent (TutorialPanelType0, False)",
            "UIControlEvent (DialogClose, 1)", "UIControlEvent (DialogClose, 2)", "UIControlEvent (DialogClose, 0)",
            "PanelEvent (TutorialPanelType0, False)", "LevelEvent (WaveStarted, 2)", "LevelEvent (WaveFinished, 2)",
            "LevelEvent (WaveCleared, 2)", "MobEvent (LevelWon)", "PanelEvent (TutorialPanelType0, True)", "show DialogLevelOneWon",
            "UIControlEvent (DialogClose, 1)", "UIControlEvent (DialogClose, 2)", "UIControlEvent (DialogClose, 0)",
            "PanelEvent (TutorialPanelType0, False)",
        };
        EXPECT_EQ(expected, FirstLeakOnly(Sequence(output))) << output << balance;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Error: ")) << output << balance;
        EXPECT_EQ(0, towers_test::CountLines(output, " untexted")) << output << balance;

        // D28 with its picture (number 2: hue 18 degrees at saturation 0.8 and value 0.9), the
        // pointer's orange arrow on the Gun's item, D30 with its picture (number 4: hue 54).
        vireo_test::ScreenshotImage d28, pointer, d30;
        const std::string home = towers_test::Documents(*s_Copy, "level1");
        ASSERT_TRUE(vireo_test::ReadPNG(home + "/shot28.png", d28)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(home + "/shot116.png", pointer)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(home + "/shot145.png", d30)) << output;
        // D28's picture is drawn in the lower part of its 550 x 515 place, below the body's
        // lines; its fill, clear of the border and of the number's plate in its middle.
        EXPECT_TRUE(Near(d28, 215, 300, 230, 101, 46));
        EXPECT_TRUE(Near(d28, 240, 330, 230, 101, 46));
        EXPECT_TRUE(Near(pointer, 287, 160, 255, 120, 30));
        // D30's picture, 500 x 425 at (0, -40) of its 925 x 400 frame, whose close stands at
        // (260, -75) from the frame's bottom middle, so 260 left and 235 up of the close: in the
        // screen's 640 / 1536 scale its middle is at (753, 226), 208 x 177 pixels. The picture is
        // drawn in the band of it below the body's lines, 245 to 281 down; a fifth in from either
        // side it is clear of the border and the number's plate.
        EXPECT_TRUE(Near(d30, 688, 263, 230, 211, 46));
        EXPECT_TRUE(Near(d30, 818, 263, 230, 211, 46));
        // The win finished the level's steps for the profile, which the victory screen kept on
        // disk: the dialogs' records beside the pointers' and the start's steps'.
        const std::string profiles = ReadFile(home + "/profiles.dat");
        for (const char* key : {"DialogWelcome", "DialogGunRange", "DialogUpgradeTip", "DialogLevelOneWon", "PointerFirstSite", "PointerSecondSite",
                                "PointerGunItem", "ResetLevelOne", "MarkLevelOneStart"})
            EXPECT_NE(std::string::npos, profiles.find(key)) << key;
        // The player started again on that profile: level 1's steps are finished, so neither the
        // welcome nor D30 at the first Gun comes again.
        const std::vector<std::string> opening(touches.begin(), touches.begin() + openingTouches);
        std::string restarted;
        ASSERT_EQ(0, Run("level1", 150, opening, restarted)) << restarted;
        const std::vector<std::string> again = towers_test::States(restarted);
        ASSERT_GE(again.size(), 150u) << restarted;
        EXPECT_EQ(-1, FirstFrame(again, "panels [Dialog")) << restarted;
        EXPECT_TRUE(Has(again[145], "panels [] pending 0 markers []")) << again[145];
        // D36 with its picture (number 10: hue 162 degrees).
        vireo_test::ScreenshotImage d36;
        ASSERT_TRUE(vireo_test::ReadPNG(home + "/DialogLevelOneWon.png", d36)) << output;
        EXPECT_TRUE(Near(d36, 195, 300, 46, 230, 174));
    }

    // Whether the items come in the sequence in this order, others between them. A raise made
    // by a listener of another raise (a dialog's close calling the next wave) is echoed before
    // the raise that caused it.
    ::testing::AssertionResult InOrder(const std::vector<std::string>& sequence, const std::vector<std::string>& items)
    {
        size_t next = 0;
        for (const std::string& entry : sequence)
            if (next < items.size() && entry == items[next])
                ++next;
        if (next == items.size())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "missing in order from: " << items[next];
    }

    // The probe's state lines by the player's frame count, which runs on across a reload.
    std::vector<std::string> StatesByFrameCount(const std::string& output)
    {
        std::vector<std::string> states;
        std::istringstream lines(output);
        const std::regex state(R"(^probe \d+ (.*) f (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (!std::regex_match(line, m, state))
                continue;
            const size_t frame = std::stoul(m[2].str());
            if (states.size() <= frame)
                states.resize(frame + 1);
            states[frame] = m[1].str();
        }
        return states;
    }

    // Level 1 with three lives: the Gun is sold as soon as wave 0 is called (the shipped Gun
    // stops wave 0 alone), so the mobs walk through, the first showing D5, and the level is
    // lost; D37 holds the battle with its restart button only, and no defeat screen comes while
    // it is up; its restart reloads level 1 at time scale 1.0, whose start
    // shows D28 again and clears the records of D30 and D5 (D40), so D30 shows again at the
    // first Gun and D5 at the first mob through. The second loss finds D37 run once already: it
    // is recorded, and the defeat screen opens. The second play's touches come in spans, since
    // the first loss's frame depends on the lanes drawn.
    TEST_F(TutorialFlowRun, LevelOneLostShowsItsRestartDialogOnceAndThenTheDefeatScreen)
    {
        const ShippedLevel one("Level01");
        const std::string balance = towers_test::ShippedBalance({"Gun"}, {"Grunt", "Runner"});
        std::vector<std::string> touches = {"--tap-list", "95", "95", "294", "--tap-at", "105", "95", "294", "--move-list", "114", "95", "192",
                                            "--release-at", "120", "--tap-list", "180", "20", "75"};
        std::vector<DialogTap> taps = {{30, 141, 326, "DialogWelcome", "close"}, {60, 132, 281, "DialogBuildSite", "close"},
                                       {150, 287, 243, "DialogGunRange", "close"}};
        // D5 at the first mob through, then D37 at the loss; D40 at the restart clears D5's
        // record, so the second play's first mob through shows D5 again. Its taps there end
        // before the defeat screen, about four seconds after its close, whose retry button
        // they would meet.
        AddSpan(taps, 650, 900, 141, 318, "DialogFirstLeak");
        AddSpan(taps, 910, 970, 104, 271, "DialogLevelOneLost", "restart");
        AddSpan(taps, 985, 1045, 141, 326, "DialogWelcome");
        AddSpan(taps, 1055, 1105, 132, 281, "DialogBuildSite");
        AddSpan(taps, 1205, 1235, 287, 243, "DialogGunRange");
        AddSpan(taps, 1790, 1890, 141, 318, "DialogFirstLeak");
        AppendTouches(touches, taps);
        // The next-wave button.
        for (int f = 1255; f <= 1265; f += 10)
            touches.insert(touches.end(), {"--tap-list", std::to_string(f), "20", "75"});
        touches.insert(touches.end(), {"--hold-list", "1160", "95", "294", "1169", "95", "192", "1175"});
        // Each play's Gun sold after its wave is called: held, slid onto the sale at the ring's
        // bottom, lifted.
        for (int f : {200, 1280})
            touches.insert(touches.end(), {"--hold-list", std::to_string(f), "95", "294", std::to_string(f + 9), "95", "384", std::to_string(f + 15)});
        std::string output;
        ASSERT_EQ(0, Run("loss", 2300, touches, output, "", "", "3")) << output;
        const std::vector<std::string> states = StatesByFrameCount(output);
        ASSERT_GE(states.size(), 2300u) << output;
        // These states are by the player's frame count, one ahead of the shell's frame.
        EXPECT_TRUE(TapsOnButtons(states, taps, 1)) << balance;

        const int leak = FirstFrame(states, "panels [DialogFirstLeak", 300);
        ASSERT_GT(leak, 300) << output << balance;
        ASSERT_LT(leak, 880) << output << balance;
        EXPECT_TRUE(Has(states[leak + 12], "ts 0.0")) << states[leak + 12];
        EXPECT_TRUE(std::regex_search(states[leak + 12], std::regex(R"(panels \[DialogFirstLeak close@\d+,318;\])"))) << states[leak + 12];
        const int lost = FirstFrame(states, "panels [DialogLevelOneLost", leak);
        ASSERT_GT(lost, leak + 20) << output << balance;
        ASSERT_LT(lost, 910) << output << balance;
        EXPECT_TRUE(Has(states[lost + 30], "ts 0.0")) << states[lost + 30];
        EXPECT_TRUE(Has(states[lost + 30], "lives 0")) << states[lost + 30];
        EXPECT_TRUE(std::regex_search(states[lost + 30], std::regex(R"(panels \[DialogLevelOneLost restart@\d+,\d+;\] .* end -)"))) << states[lost + 30];
        const int reloaded = FirstFrame(states, "money " + one.start + " lives 3 wave 0/" + one.waves, lost);
        ASSERT_GT(reloaded, lost) << output << one.follows << balance;
        ASSERT_LT(reloaded, 990) << output << balance;
        EXPECT_TRUE(Has(states[reloaded], "ts 1.0")) << states[reloaded];
        EXPECT_GT(FirstFrame(states, "panels [DialogWelcome", reloaded), reloaded) << output << balance;
        const int again = FirstFrame(states, "panels [DialogGunRange", reloaded);
        EXPECT_GT(again, 1160) << output << balance;
        EXPECT_LT(again, 1205) << output << balance;
        const int leakAgain = FirstFrame(states, "panels [DialogFirstLeak", again);
        EXPECT_GT(leakAgain, 1790) << output << balance;
        EXPECT_LT(leakAgain, 1870) << output << balance;
        const int defeat = FirstFrame(states, "end DefeatScreen", again);
        EXPECT_GT(defeat, leakAgain + 20) << output << balance;
        EXPECT_TRUE(Has(states[2299], "end DefeatScreen")) << states[2299];
        EXPECT_EQ(-1, FirstFrame(states, "DialogLevelOneLost", reloaded)) << output << balance;

        const std::vector<std::string> sequence = Sequence(output);
        // In each play the first mob through shows D5, before the loss.
        EXPECT_TRUE(InOrder(FirstLeakOnly(sequence), {"LevelEvent (WaveFinished, 0)", "MobEvent (GoalReached)", "show DialogFirstLeak",
                                                      "UIControlEvent (DialogClose, 0)", "MobEvent (LevelLost)", "show DialogLevelOneLost"}))
            << output;
        EXPECT_EQ(2, std::count(sequence.begin(), sequence.end(), std::string("MobEvent (LevelLost)"))) << output << balance;
        EXPECT_EQ(2, std::count(sequence.begin(), sequence.end(), std::string("TutorialScreenEvent (Started)"))) << output << balance;
        EXPECT_EQ(1, std::count(sequence.begin(), sequence.end(), std::string("UIControlEvent (DialogRestart, 0)"))) << output << balance;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, " untexted")) << output << balance;
    }

    // The tutorial's 53 text keys (24 dialog titles and bodies, 5 hints) in the section of its
    // own, each in both text files with a text of its own, and nothing else in that section.
    const char* const kTutorialTextKeys[] = {
        "DialogFirstLeakTitle", "DialogFirstLeakBody", "DialogLevelLostTitle", "DialogLevelLostBody", "HintBuildGunText",
        "HintNextWaveText", "HintSecondGunText", "DialogWelcomeTitle", "DialogWelcomeBody", "DialogBuildSiteTitle", "DialogBuildSiteBody",
        "DialogGunRangeTitle", "DialogGunRangeBody", "DialogWaveClearedTitle", "DialogWaveClearedBody", "DialogSecondGunTitle",
        "DialogSecondGunBody", "DialogSecondWaveClearedTitle", "DialogSecondWaveClearedBody", "DialogLastWaveTitle", "DialogLastWaveBody",
        "DialogUpgradeTipTitle", "DialogUpgradeTipBody", "DialogLevelOneWonTitle", "DialogLevelOneWonBody", "DialogLevelOneLostTitle",
        "DialogLevelOneLostBody", "DialogFrostWelcomeTitle", "DialogFrostWelcomeBody", "DialogGunInLevelTwoTitle",
        "DialogGunInLevelTwoBody", "DialogFrostPraiseTitle", "DialogFrostPraiseBody", "DialogFrostAskTitle", "DialogFrostAskBody",
        "DialogStrikeTitle", "DialogStrikeBody", "DialogStrikeDoneTitle", "DialogStrikeDoneBody", "HintBuildFrostText",
        "HintUseStrikeText", "DialogLevelThreeTitle", "DialogLevelThreeBody", "DialogLevelFourTitle", "DialogLevelFourBody",
        "DialogLevelSixTitle", "DialogLevelSixBody", "DialogLevelEightTitle", "DialogLevelEightBody", "DialogLevelTenWaveTitle",
        "DialogLevelTenWaveBody", "DialogLevelTenWonTitle", "DialogLevelTenWonBody",
    };

    // The texts of one section of a text file, by key, in file order.
    std::vector<std::pair<std::string, std::string>> SectionTexts(const std::string& file, const std::string& section)
    {
        std::vector<std::pair<std::string, std::string>> texts;
        const std::string text = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/Text/" + file);
        const size_t start = text.find("<" + section + ">"), end = text.find("</" + section + ">");
        if (start == std::string::npos || end == std::string::npos)
            return texts;
        const std::string body = text.substr(start, end - start);
        const std::regex entry(R"(<(\w+)>([^<]*)</\1>)");
        for (std::sregex_iterator i(body.begin(), body.end(), entry), last; i != last; ++i)
            texts.push_back({(*i)[1].str(), (*i)[2].str()});
        return texts;
    }

    TEST(TutorialTexts, EveryTutorialKeyHasItsOwnTextInBothLanguages)
    {
        const std::vector<std::string> keys(std::begin(kTutorialTextKeys), std::end(kTutorialTextKeys));
        ASSERT_EQ(53u, keys.size());
        ASSERT_EQ(53u, std::set<std::string>(keys.begin(), keys.end()).size());
        for (const char* file : {"English.xml", "German.xml"})
        {
            const std::vector<std::pair<std::string, std::string>> texts = SectionTexts(file, "Tutorial");
            std::vector<std::string> found;
            std::set<std::string> distinct;
            for (const auto& entry : texts)
            {
                found.push_back(entry.first);
                EXPECT_FALSE(entry.second.empty()) << file << " " << entry.first;
                EXPECT_TRUE(distinct.insert(entry.second).second) << file << " " << entry.first << ": " << entry.second;
            }
            EXPECT_EQ(keys, found) << file;
        }
    }

    // Level 2 from a fresh profile, with thirty lives so that the battle lasts to the strike:
    // D48 at the start holds the battle; its close brings the modal hint D54, which holds the
    // waves with the button hidden, locks every site but the marked one, marks it (D12) and
    // points at it; the Frost built there (a hold at 100 slid onto its item) closes the hint,
    // which opens the sites and shows the button with its pointer D14 and the hint D8; the call
    // at 150 starts wave 0. The lone Frost lets the first mob through (D5); wave 2's start shows
    // the strike button and D52, whose close shows the hint D55 and the pointer D15 on the
    // button; the strike (the button, then the road) closes both, and its end shows D53; the
    // cleared wave 0 shows D50 (the Frost stands: D59 cleared its start's record). The lone
    // Frost loses the level at last: D6 with restart and menu and no close.
    TEST_F(TutorialFlowRun, LevelTwoTeachesTheFrostAndTheStrikeAndItsLossOffersRestartAndMenu)
    {
        const ShippedLevel two("Level02");
        const std::string balance = towers_test::ShippedBalance({"Frost"}, {"Grunt", "Runner", "Flyer"});
        std::vector<std::string> touches = {"--hold-list", "100", "121", "294", "110", "71", "336", "116", "--tap-list", "150", "20", "75",
                                            "--tap-list", "1100", "20", "442", "--tap-list", "1106", "233", "97"};
        std::vector<DialogTap> taps = {{30, 141, 303, "DialogFrostWelcome", "close"}};
        AddSpan(taps, 990, 1040, 141, 318, "DialogFirstLeak");
        AddSpan(taps, 1070, 1090, 141, 357, "DialogStrike");
        AddSpan(taps, 1190, 1210, 141, 326, "DialogStrikeDone");
        AddSpan(taps, 1230, 1260, 141, 334, "DialogFrostPraise");
        AppendTouches(touches, taps);
        std::string output;
        ASSERT_EQ(0, Run("level2", 3340, touches, output, "", "", "30", s_LevelTwo)) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 3340u) << output;
        EXPECT_TRUE(TapsOnButtons(states, taps)) << balance;

        EXPECT_TRUE(Has(states[25], "ts 0.0 money " + two.start + " lives 30 wave 0/" + two.waves + " held 1 next 20,75 panels [DialogFrostWelcome close@141,303;]")) << states[25] << two.follows;
        // The lesson: the waves held, the button hidden, one site open and marked, its pointer.
        EXPECT_TRUE(Has(states[60], "ts 1.0 money " + two.start + " lives 30 wave 0/" + two.waves + " held 1 next - panels [HintBuildFrost;] pending 0 markers [121,267;] sites 1 site 121,294"))
            << states[60] << two.follows;
        EXPECT_TRUE(Has(states[60], "helpers 1 towers 0")) << states[60];
        EXPECT_TRUE(Has(states[113], "ring [Gun@121,192;Mortar@158,336;Frost@84,336;]")) << states[113];
        // Built: the sites open, the button back with its pointer and hint; the wave waits.
        EXPECT_TRUE(Has(states[140], "wave 0/" + two.waves + " held 1 next 20,75 panels [HintNextWave;] pending 0 markers [33,75;] sites 5")) << states[140] << two.follows;
        EXPECT_TRUE(Has(states[140], "towers 1")) << states[140];
        EXPECT_TRUE(Has(states[160], "wave 1/" + two.waves + " held 0 next - panels [")) << states[160] << two.follows;
        const int leak = FirstFrame(states, "panels [DialogFirstLeak", 160);
        ASSERT_GT(leak, 160) << output << balance;
        ASSERT_LT(leak, 1030) << output << balance;
        EXPECT_TRUE(Has(states[leak + 12], "ts 0.0")) << states[leak + 12];
        const int strike = FirstFrame(states, "panels [DialogStrike ", leak);
        EXPECT_GT(strike, leak) << output << balance;
        EXPECT_LT(strike, 1070) << output << balance;
        EXPECT_TRUE(Has(states[1095], "panels [HintUseStrike;] pending 0 markers [33,443;]")) << states[1095];
        const int done = FirstFrame(states, "panels [DialogStrikeDone", 1106);
        EXPECT_GT(done, 1106) << output << balance;
        EXPECT_LT(done, 1190) << output << balance;
        EXPECT_GT(FirstFrame(states, "DialogFrostPraise", done), done) << output << balance;
        EXPECT_EQ(-1, FirstFrame(states, "DialogFrostAsk")) << output << balance;
        const int lost = FirstFrame(states, "panels [DialogLevelLost", done);
        ASSERT_GT(lost, 1300) << output << balance;
        EXPECT_TRUE(Has(states[lost + 30], "ts 0.0")) << states[lost + 30];
        EXPECT_TRUE(std::regex_search(states[lost + 30], std::regex(R"(panels \[DialogLevelLost restart@\d+,\d+ menu@\d+,\d+;\] .* end -)")))
            << states[lost + 30];

        EXPECT_TRUE(InOrder(Sequence(output), {
            "TutorialScreenEvent (Started)", "show DialogFrostWelcome", "UIControlEvent (DialogClose, 0)", "PanelEvent (TutorialPanelType1, True)",
            "show HintBuildFrost", "PanelEvent (SelectionMenu, True)", "TowerEvent (Built, Frost)", "show HintNextWave", "LevelEvent (WaveStarted, 0)", "UIControlEvent (NextWave, 0)", "MobEvent (GoalReached)", "show DialogFirstLeak",
            "UIControlEvent (DialogClose, 0)", "LevelEvent (WaveStarted, 2)", "show DialogStrike", "UIControlEvent (DialogClose, 0)",
            "show HintUseStrike", "UIControlEvent (SkillButton, 0)", "SkillEvent (Strike, Activated)", "SkillEvent (Strike, Finished)",
            "show DialogStrikeDone", "LevelEvent (WaveCleared, 0)", "show DialogFrostPraise", "MobEvent (LevelLost)", "show DialogLevelLost"}))
            << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Error: ")) << output << balance;
        EXPECT_EQ(0, towers_test::CountLines(output, " untexted")) << output << balance;

        // Another play of level 2 on that profile: the lost play finished nothing, so the
        // welcome and the Frost lesson come again.
        std::string again;
        std::vector<DialogTap> welcome = {taps.front()};
        std::vector<std::string> againTouches;
        AppendTouches(againTouches, welcome);
        ASSERT_EQ(0, Run("level2", 100, againTouches, again, "", "", "30", s_LevelTwo)) << again;
        const std::vector<std::string> second = towers_test::States(again);
        ASSERT_GE(second.size(), 100u) << again;
        EXPECT_TRUE(TapsOnButtons(second, welcome));
        EXPECT_TRUE(Has(second[80], "wave 0/" + two.waves + " held 1 next - panels [HintBuildFrost;]")) << second[80] << two.follows;
    }
}
