// The level-loading screen played in the headless shell from the menu scene: a probe that
// survives the level changes asks for a level at frame 3 and reports, every frame, the loaded
// scene, the current level and what the loading screen shows; a tap on continue starts the
// level and the screen fades out in real time although the probe stops the clock. The copy
// lists three playable levels and a fourth naming a scene the build lacks, and its English
// texts lack the third level's title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kLoadingProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class LoadingProbe : Probe
{
    static LoadingProbe instance;
    string scenario;
    int quitAt = -1;

    // The menu scene holds the probe; a reloaded menu brings a second one, which stays idle.
    void Awake()
    {
        if (instance != null)
        {
            enabled = false;
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
        scenario = Environment.GetEnvironmentVariable("LOADING_CASE");
    }

    static string F(float v)
    {
        return v.ToString("0.0####", CultureInfo.InvariantCulture);
    }

    protected override void Act(int f)
    {
        if (f == 0)
            Debug.Log("bar " + F(LevelLoadScreen.ShownProgress(0f)) + " " + F(LevelLoadScreen.ShownProgress(0.01f)) + " " +
                      F(LevelLoadScreen.ShownProgress(0.0101f)) + " " + F(LevelLoadScreen.ShownProgress(0.5f)) + " menu " + LevelLoadScreen.MenuLevel);
        if (f == 3)
        {
            if (scenario == "menu")
                LevelLoadScreen.LoadLevel(LevelLoadScreen.MenuLevel, false);
            else
                LevelLoadScreen.LoadLevel(int.Parse(scenario, CultureInfo.InvariantCulture), scenario != "1");
        }
        // Other cases end a few frames after the screen is ready or a level came without it;
        // the run's frame count bounds the wait.
        if (scenario != "2" && quitAt < 0 && f > 10)
        {
            LevelLoadScreen screen = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
            if (screen != null ? screen.ready : Application.loadedLevelName != "Loading")
                quitAt = f + 3;
        }
        if (f == quitAt)
            Application.Quit();
        if (f == 30 && scenario == "2")
            Application.CaptureScreenshot("loading.png");
        if (f == 202 && scenario == "2")
            Time.timeScale = 0f;
        if (f == 280 && scenario == "2")
            Application.CaptureScreenshot("level.png");
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }

    protected override string State()
    {
        LevelLoadScreen screen = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
        string shown = "none";
        if (screen != null)
            shown = "[" + screen.titleLabel.Text + "] bar=" + F(screen.progressBar.Value) + " prompt=" + screen.continuePrompt.activeSelf +
                    " alpha=" + screen.panel.Opacity.ToString("0.00", CultureInfo.InvariantCulture) + "," +
                    screen.secondPanel.Opacity.ToString("0.00", CultureInfo.InvariantCulture);
        return Application.loadedLevelName + " current=" + LevelLoadScreen.CurrentLevel + " scale=" + F(Time.timeScale) + " screen=" + shown;
    }
}
)cs";

    // A level scene of the copy: a camera clearing to its own colour.
    std::string LevelScene(const char* colour)
    {
        return std::string(R"({"objects": [{"name": "Level Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
            {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": )") + colour + R"(, "orthographic": true}]}]})";
    }

    std::string WithProject(const std::string& levels)
    {
        std::string project = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/project.json");
        const std::string from = "\"Scenes/Loading.scene\"";
        project.replace(project.find(from), from.size(), from + ", " + levels);
        return project;
    }

    std::string WithoutEntry(const std::string& path, const std::string& entry)
    {
        std::string text = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/" + path);
        const size_t at = text.find(entry);
        if (at != std::string::npos)
            text.erase(at, entry.size());
        return text;
    }

    class LoadingScreenRunTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy,
                                   {{"Scripts/Probe/LoadingProbe.cs", kLoadingProbe},
                                    {"Scenes/Level01.scene", LevelScene("[0.2, 0.2, 0.8, 1]")},
                                    {"Scenes/Level02.scene", LevelScene("[0.8, 0.2, 0.2, 1]")},
                                    {"Scenes/Level03.scene", LevelScene("[0.2, 0.8, 0.2, 1]")},
                                    {"project.json", WithProject(R"("Scenes/Level01.scene", "Scenes/Level02.scene", "Scenes/Level03.scene")")},
                                    {"Resources/Data/levels.xml", R"(<levels><regions><region name="Meadow"><level scene="Level01"/>
<level scene="Level02"/><level scene="Level03"/><level scene="Level09"/></region></regions></levels>)"},
                                    {"Resources/Text/English.xml", WithoutEntry("Resources/Text/English.xml", "<Level3Title>Meadow: Two Roads</Level3Title>")}},
                                   {R"({"name": "Probe", "components": [{"script": "LoadingProbe"}]})"}, "Scenes/Menu.scene");
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        static std::string Run(const std::string& scenario, int frames, const std::vector<std::string>& options, int& status)
        {
            std::string output;
            std::vector<std::string> all = {"--fixed-step", "0.016666667"};
            all.insert(all.end(), options.begin(), options.end());
            status = towers_test::Play(*s_Copy, frames, all, "home-" + scenario, {{"SDL_AUDIODRIVER", "dummy"}, {"LOADING_CASE", scenario.c_str()}},
                                       output);
            return output;
        }

        static ProjectCopy* s_Copy;
    };

    ProjectCopy* LoadingScreenRunTest::s_Copy = nullptr;

    // Level 2 through the loading scene: its title, a bar that is never empty, the prompt once
    // the level is in and frozen, a tap on continue at frame 200 that starts it at normal speed,
    // a fade of one second of real time at time scale 0, then the level alone. The background
    // load is settled in each frame's loading step, so the level is in at the same frame on a
    // busy machine as on an idle one; the other cases leave it to the loading thread.
    TEST_F(LoadingScreenRunTest, LevelTwoLoadsThroughTheLoadingScreenAndStartsOnContinue)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        int status = -1;
        const std::string output = Run("2", 290, {"--render", "1", "--screen-size", "960", "640", "--settle-loads", "1", "--tap-at", "200", "160", "240"}, status);
        ASSERT_EQ(0, status) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "bar 0.011 0.011 0.0101 0.5 menu 0")) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 290u) << output;
        EXPECT_EQ(0u, states[2].find("Menu current=-1 scale=1.0 screen=none")) << states[2];

        int firstLoading = -1, firstReady = -1, gone = -1;
        for (int f = 3; f < 290; ++f)
        {
            const std::string& s = states[f];
            const bool shown = s.find("screen=[") != std::string::npos;
            if (shown && firstLoading < 0)
                firstLoading = f;
            if (shown)
            {
                EXPECT_NE(std::string::npos, s.find("current=2 ")) << f << ": " << s;
                EXPECT_NE(std::string::npos, s.find("screen=[Meadow: The Ford] ")) << f << ": " << s;
                EXPECT_EQ(std::string::npos, s.find("bar=0.0 ")) << f << ": " << s;
            }
            if (s.find("prompt=True") != std::string::npos && firstReady < 0)
                firstReady = f;
            if (firstLoading >= 0 && !shown && gone < 0)
                gone = f;
        }
        ASSERT_GT(firstLoading, 0) << output;
        ASSERT_GT(firstReady, firstLoading) << output;
        ASSERT_LT(firstReady, 200) << output;
        EXPECT_EQ("Level02 current=2 scale=0.0 screen=[Meadow: The Ford] bar=1.0 prompt=True alpha=1.00,1.00", states[199]);
        // Tapped before frame 200, clicked when the finger lifts before 201.
        EXPECT_EQ(0u, states[201].find("Level02 current=2 scale=1.0 ")) << states[201];
        EXPECT_EQ(0u, states[205].find("Level02 current=2 scale=0.0 ")) << states[205];
        // Half way through the fade, at time scale 0.
        EXPECT_NE(std::string::npos, states[231].find("alpha=0.5")) << states[231];
        EXPECT_GE(gone, 260) << output;
        EXPECT_LE(gone, 263) << output;
        EXPECT_EQ("Level02 current=2 scale=0.0 screen=none", states[280]);

        const std::string documents = towers_test::Documents(*s_Copy, "home-2");
        vireo_test::ScreenshotImage loading, level;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/loading.png", loading)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/level.png", level)) << output;
        // The level's camera clears to red; the loading screen covers it until it has faded.
        const unsigned char* red = level.AtViewport(0.05, 0.95);
        EXPECT_GT(red[0], 150) << int(red[0]) << "," << int(red[1]) << "," << int(red[2]);
        EXPECT_LT(red[1], 100);
        const unsigned char* covered = loading.AtViewport(0.05, 0.95);
        EXPECT_FALSE(covered[0] > 150 && covered[1] < 100) << int(covered[0]) << "," << int(covered[1]) << "," << int(covered[2]);
    }

    // Numbers that lead elsewhere: a level without a title entry shows the fallback; a list
    // entry naming a scene the build lacks gives one error line naming it and the menu; a number
    // outside the list and the menu level give the menu; the current level is then -1.
    TEST_F(LoadingScreenRunTest, OtherNumbersShowTheFallbackTitleOrLeadToTheMenu)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        struct Case
        {
            const char* scenario;
            const char* ending;
            int errors;
        };
        for (const Case& c : {Case{"3", "Level03 current=3 scale=0.0 screen=[Get ready] bar=1.0 prompt=True alpha=1.00,1.00", 0},
                              Case{"4", "Menu current=-1 scale=0.0 screen=[Get ready] bar=1.0 prompt=True alpha=1.00,1.00", 1},
                              Case{"7", "Menu current=-1 scale=0.0 screen=[Get ready] bar=1.0 prompt=True alpha=1.00,1.00", 0},
                              Case{"1", "Level01 current=1 scale=1.0 screen=none", 0},
                              Case{"menu", "Menu current=-1 scale=1.0 screen=none", 0}})
        {
            int status = -1;
            const std::string output = Run(c.scenario, 3000, {}, status);
            ASSERT_EQ(0, status) << output;
            const std::vector<std::string> states = towers_test::States(output);
            ASSERT_GT(states.size(), 14u) << output;
            ASSERT_LT(states.size(), 3000u) << output;
            EXPECT_EQ(c.ending, states.back()) << c.scenario;
            EXPECT_EQ(c.errors, towers_test::CountLines(output, "'Level09'")) << c.scenario << "\n" << output;
        }
    }
}

namespace
{
    using towers_test::ProjectCopy;

    // With the shipped levels and their battle interface, from the menu scene: "paused" and
    // "fast" load level 1 through the loading screen, and once it is ready pause its HUD, or set
    // it to fast speed with the clock stopped again as the screen holds it; a tap on continue at
    // frame 200 starts the level. "upgrade" loads level 1 directly, stops the clock as a won
    // level does, shows the level's upgrade screen and clicks its continue at frame 20, then
    // ends the run 60 frames after the loading screen is ready.
    const char* const kHudContinueProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class HudContinueProbe : Probe
{
    static HudContinueProbe instance;
    string scenario;
    string note = "";
    int quitAt = -1;

    void Awake()
    {
        if (instance != null)
        {
            enabled = false;
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        scenario = Environment.GetEnvironmentVariable("HUD_CONTINUE");
    }

    protected override void Act(int f)
    {
        note = "";
        if (f == 3)
        {
            Profile profile = new Profile();
            ProfileStore.Add(1, profile);
            ProfileStore.Select(1);
            LevelLoadScreen.LoadLevel(1, scenario != "upgrade");
        }
        BattleHud hud = HudRegistry.BattleHud;
        if (f == 190 && hud != null && scenario == "paused")
            hud.Paused = true;
        if (f == 190 && hud != null && scenario == "fast")
        {
            hud.SetFastSpeed(true);
            Time.timeScale = 0f;
        }
        if (scenario == "upgrade" && f == 18)
        {
            Time.timeScale = 0f;
            HudRegistry.Instance.victoryScreen.nextScreen.GetComponent<UpgradeScreen>().Show();
        }
        if (scenario == "upgrade" && f == 20)
        {
            UpgradeScreen upgrades = HudRegistry.Instance.victoryScreen.nextScreen.GetComponent<UpgradeScreen>();
            note = " continue " + (upgrades.continueButton != null && upgrades.continueButton.activeInHierarchy);
            upgrades.continueButton.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
        }
        LevelLoadScreen loading = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
        if (scenario == "upgrade" && quitAt < 0 && loading != null && loading.ready)
            quitAt = f + 60;
        if (f == quitAt)
            Application.Quit();
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }

    protected override string State()
    {
        LevelLoadScreen screen = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
        BattleHud hud = HudRegistry.BattleHud;
        return Application.loadedLevelName + " current=" + LevelLoadScreen.CurrentLevel + " scale=" + Time.timeScale.ToString("0.0", CultureInfo.InvariantCulture) +
               " screen=" + (screen == null ? "none" : screen.continued ? "fading" : screen.ready ? "ready" : "loading") +
               " hud=" + (hud == null ? "none" : (hud.Paused ? "paused" : "running") + (hud.FastSpeed ? ",fast" : "")) + note;
    }
}
)cs";

    class LoadingScreenHudRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/HudContinueProbe.cs", kHudContinueProbe}}),
                                   {R"({"name": "Probe", "components": [{"script": "HudContinueProbe"}]})"}, "Scenes/Menu.scene");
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

        static std::vector<std::string> Run(const std::string& scenario, int frames, const std::vector<std::string>& options)
        {
            std::string output;
            std::vector<std::string> all = {"--fixed-step", "0.016666667", "--screen-size", "960", "640"};
            all.insert(all.end(), options.begin(), options.end());
            EXPECT_EQ(0, towers_test::Play(*s_Copy, frames, all, "home-" + scenario, {{"SDL_AUDIODRIVER", "dummy"}, {"HUD_CONTINUE", scenario.c_str()}},
                                           output))
                << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
            return towers_test::States(output);
        }

        static ProjectCopy* s_Copy;
    };

    ProjectCopy* LoadingScreenHudRun::s_Copy = nullptr;

    // The screen holds the level frozen until the tap; continuing re-applies the HUD's own
    // state: paused keeps the clock stopped and the HUD paused, fast speed gives 2.0. The tap
    // reaches the screen's continue over a level with colliders of its own. The load is settled
    // in each frame's loading step: the probe's pause or fast speed at frame 190 needs the level
    // in by then, which the loading thread alone does not promise on a busy machine.
    TEST_F(LoadingScreenHudRun, ContinuingIntoAPausedOrFastBattleKeepsItsState)
    {
        const struct
        {
            const char* scenario;
            const char* held;
            const char* continued;
        } cases[] = {{"paused", "Level01 current=1 scale=0.0 screen=ready hud=paused", "Level01 current=1 scale=0.0 screen=fading hud=paused"},
                     {"fast", "Level01 current=1 scale=0.0 screen=ready hud=running,fast", "Level01 current=1 scale=2.0 screen=fading hud=running,fast"}};
        for (const auto& c : cases)
        {
            const std::vector<std::string> states = Run(c.scenario, 206, {"--render", "1", "--settle-loads", "1", "--tap-at", "200", "160", "240"});
            ASSERT_GE(states.size(), 206u) << c.scenario;
            EXPECT_EQ("Level01 current=1 scale=0.0 screen=ready hud=running", states[189]) << c.scenario;
            EXPECT_EQ(c.held, states[199]) << c.scenario;
            EXPECT_EQ(c.continued, states[202]) << c.scenario;
        }
    }

    // Continue on the level's upgrade screen loads the next level through the loading scene,
    // with the clock running again until that level is in and held.
    TEST_F(LoadingScreenHudRun, TheUpgradeScreensContinueLoadsTheNextLevelThroughTheLoadingScreen)
    {
        const std::vector<std::string> states = Run("upgrade", 20000, {});
        ASSERT_GE(states.size(), 22u);
        ASSERT_LT(states.size(), 20000u) << "the loading screen was never ready: " << states.back();
        EXPECT_EQ("Level01 current=1 scale=0.0 screen=none hud=running", states[19]);
        // The click stores the next level and starts the clock; the scene changes on the next frame.
        EXPECT_EQ("Level01 current=2 scale=1.0 screen=none hud=running continue True", states[20]);
        EXPECT_EQ(0u, states[21].find("Loading current=2 scale=1.0 ")) << states[21];
        // Level02 loads on a thread of its own, so the frame it is ready at follows the machine's
        // load: the clock runs until then, and the screen then holds the level ready for the 60
        // frames the probe goes on for.
        const int ready = towers_test::FirstFrame(states, "screen=ready", 21);
        ASSERT_GT(ready, 21) << states.back();
        for (int f = 21; f < ready; ++f)
            EXPECT_NE(std::string::npos, states[f].find(" current=2 scale=1.0 screen=")) << f << ": " << states[f];
        EXPECT_GE(int(states.size()) - ready, 60) << states.back();
        for (size_t f = ready; f < states.size(); ++f)
            EXPECT_EQ("Level02 current=2 scale=0.0 screen=ready hud=running", states[f]) << f;
    }
}

namespace
{
    using towers_test::ProjectCopy;

    // Level 1 through the loading screen on a new profile, so that its tutorial's first dialog
    // opens with the level: a shot of the screen as it first shows, before the level is in, and
    // one a second and a half after the level is in and held, the dialog then slid in under the
    // screen.
    const char* const kCoverProbe = R"cs(using VireoEngine;

public class CoverProbe : Probe
{
    static CoverProbe instance;
    int shownAt = -1, readyAt = -1;

    void Awake()
    {
        if (instance != null)
        {
            enabled = false;
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    protected override void Act(int f)
    {
        if (f == 3)
        {
            ProfileStore.Add(1, new Profile());
            ProfileStore.Select(1);
            LevelLoadScreen.LoadLevel(1, true);
        }
        LevelLoadScreen screen = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
        if (screen == null)
            return;
        if (shownAt < 0)
            shownAt = f;
        if (f == shownAt && !screen.ready)
            Application.CaptureScreenshot("before.png");
        if (screen.ready && readyAt < 0)
            readyAt = f;
        if (readyAt >= 0 && f == readyAt + 90)
            Application.CaptureScreenshot("held.png");
        if (readyAt >= 0 && f == readyAt + 92)
            Application.Quit();
    }

    protected override string State()
    {
        LevelLoadScreen screen = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
        return Application.loadedLevelName + " screen=" + (screen == null ? "none" : screen.ready ? "ready" : "loading");
    }
}
)cs";

    class LoadingScreenCoverRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/CoverProbe.cs", kCoverProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "CoverProbe"}]})"}, "Scenes/Menu.scene");
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        static ProjectCopy* s_Copy;
    };

    ProjectCopy* LoadingScreenCoverRun::s_Copy = nullptr;

    // While the screen holds the level, nothing of the level or of its interface (the tutorial's
    // dialog, the dimmed battle) shows anywhere, not even past the backdrop's rounded corners:
    // the screen's margin (the outer twentieth of its width and height, clear of the title, the
    // bar and the prompt) is, pixel for pixel, what it was before the level came.
    TEST_F(LoadingScreenCoverRun, TheScreenCoversTheLevelAndItsInterfaceAtEverySize)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const struct
        {
            int width, height;
        } sizes[] = {{480, 320}, {1024, 768}, {1366, 768}};
        std::vector<towers_test::PlayRun> runs;
        for (const auto& size : sizes)
        {
            towers_test::PlayRun run;
            run.frames = 2000;
            run.options = {"--fixed-step", "0.016666667", "--render", "1", "--settle-loads", "1", "--screen-size", std::to_string(size.width),
                           std::to_string(size.height)};
            run.home = "home-" + std::to_string(size.width);
            run.changes = {{"SDL_AUDIODRIVER", "dummy"}};
            runs.push_back(run);
        }
        towers_test::PlayTogether(*s_Copy, runs);
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const std::string at = std::to_string(sizes[i].width) + "x" + std::to_string(sizes[i].height);
            ASSERT_EQ(0, runs[i].status) << at << "\n" << runs[i].output;
            const std::string documents = towers_test::Documents(*s_Copy, runs[i].home);
            vireo_test::ScreenshotImage before, held;
            std::string states;
            for (const std::string& state : towers_test::States(runs[i].output))
                states += state + "\n";
            ASSERT_TRUE(vireo_test::ReadPNG(documents + "/before.png", before)) << at << ": the level came too soon\n" << states.substr(0, 3000);
            ASSERT_TRUE(vireo_test::ReadPNG(documents + "/held.png", held)) << at << "\n" << runs[i].output;
            ASSERT_EQ(sizes[i].width, held.width);
            ASSERT_EQ(before.width, held.width);
            ASSERT_EQ(before.height, held.height);
            const int w = held.width, h = held.height, mx = w / 20, my = h / 20;
            int compared = 0, differing = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    if (x >= mx && x < w - mx && y >= my && y < h - my)
                        continue;
                    ++compared;
                    const unsigned char* p = held.At(x, y);
                    const unsigned char* q = before.At(x, y);
                    if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12 && differing++ == 0)
                    {
                        firstX = x;
                        firstY = y;
                    }
                }
            EXPECT_GT(compared, 0);
            EXPECT_EQ(0, differing) << at << ": " << differing << " of " << compared << " pixels of the margin changed, the first at (" << firstX << ", "
                                    << firstY << ") from the bottom left";
        }
    }
}
