// The level select played in the headless shell from the menu scene by taps on a fixed-step
// clock at 60 frames per second: title, start, slot 1, the level-select button, the first
// region, level 1, the loading screen's continue and Level01. The copy lists seven levels, three
// in the first region and four in the second; the probe raises slot 1's highest level to 4 and
// records 2 stars on level 2, so the screen opens on the second region (level 5's), then reads
// the buttons, turns the pages, shows the screen twice, clicks a locked button, closes the
// screen and it is opened again by tap. A second copy lacks the level-button prefab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kLevelProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

public class LevelProbe : Probe
{
    static LevelProbe instance;
    string note = "";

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

    static LevelSelectScreen Screen()
    {
        VireoEngine.Object[] all = Resources.FindObjectsOfTypeAll(typeof(LevelSelectScreen));
        return all.Length > 0 ? (LevelSelectScreen)all[0] : null;
    }

    static string Buttons(LevelSelectScreen screen)
    {
        string text = "";
        foreach (LevelButton b in screen.buttonGrid.GetComponentsInChildren<LevelButton>(true))
        {
            text += "[" + b.Level + (b.locked ? " locked" : "") + " '" + b.levelLabel.Text + "' " + b.lockIcon.gameObject.activeSelf + " " +
                    b.GetComponent<Collider>().enabled + " " + b.buttonLook.SpriteName;
            foreach (UISpriteWidget star in b.stars)
                text += " " + (star == null ? "null" : star.SpriteName);
            text += "]";
        }
        return text;
    }

    static string Pages(LevelSelectScreen s)
    {
        return s.gameObject.activeSelf + "," + s.page0.activeSelf + "," + s.page1.activeSelf + "," + s.page2.activeSelf + "," + s.page3.activeSelf + "," +
               s.levelList.gameObject.activeSelf + " texture=" + (s.regionMaterial.mainTexture != null ? s.regionMaterial.mainTexture.name : "none");
    }

    protected override void Act(int f)
    {
        note = "";
        LevelSelectScreen screen = Screen();
        if (f == 185 && ProfileStore.CurrentProfile != null)
        {
            ProfileStore.CurrentProfile.RaiseHighestLevel(4);
            ProfileStore.CurrentProfile.RecordStars(2, 2);
        }
        if (f == 198)
            note = "opened " + Pages(screen);
        if (f == 206)
        {
            note = "buttons " + Buttons(screen) + " built=" + screen.buttonsBuilt + " pages " + Pages(screen);
        }
        if (f == 207)
        {
            screen.Show();
            screen.Page = 2;
            screen.Page = 0;
            note = "again " + screen.buttonGrid.transform.childCount + " pages " + Pages(screen);
        }
        if (f == 208)
        {
            LevelButton two = null, six = null;
            foreach (LevelButton b in screen.buttonGrid.GetComponentsInChildren<LevelButton>(true))
            {
                if (b.Level == 2) two = b;
                if (b.Level == 6) six = b;
            }
            if (two != null)
            {
                two.stars = new UISpriteWidget[] { null, two.stars[0], two.stars[1], two.stars[2] };
                two.Refresh();
            }
            if (six != null)
                six.OnClick();
            note = "odd " + Buttons(screen);
        }
        if (f == 212)
        {
            screen.Close();
            note = "closed " + Pages(screen);
        }
        if (f == 300)
            Application.CaptureScreenshot("loading.png");
    }

    protected override string State()
    {
        LevelSelectScreen screen = Screen();
        return Application.loadedLevelName + " current=" + LevelLoadScreen.CurrentLevel + " scale=" + Time.timeScale +
               " select=" + (screen != null ? screen.gameObject.activeInHierarchy + "," + screen.buttonsBuilt + "," + screen.buttonGrid.transform.childCount : "none") +
               " loading=" + (FindObjectOfType(typeof(LevelLoadScreen)) != null) + " note=" + note;
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }
}
)cs";

    std::string LevelScene(const char* colour)
    {
        return std::string(R"({"objects": [{"name": "Level Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
            {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": )") + colour + R"(, "orthographic": true}]}]})";
    }

    std::string SevenLevels()
    {
        std::string levels = R"(<levels><regions><region name="Meadow">)";
        for (int i = 1; i <= 7; ++i)
            levels += std::string(i == 4 ? R"(</region><region name="Canyon">)" : "") + "<level scene=\"Level0" + std::to_string(i) + "\"/>";
        return levels + "</region></regions></levels>";
    }

    std::string WithLevelOne()
    {
        std::string project = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/project.json");
        const std::string from = "\"Scenes/Loading.scene\"";
        project.replace(project.find(from), from.size(), from + ", \"Scenes/Level01.scene\"");
        return project;
    }

    std::vector<std::string> TapAt(int frame, double x, double y, bool first = false)
    {
        return {first ? "--tap-at" : "--tap-list", std::to_string(frame), std::to_string(int((x + 480.0) / 3.0)),
                std::to_string(int((320.0 - y) * 0.75))};
    }

    // Level 1's load is settled in each frame's loading step, so the loading screen's prompt
    // shows at the same frame on a busy machine, before the continue tap at frame 460.
    std::string PlayFlow(ProjectCopy& copy, const std::string& home, int& status)
    {
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", "960", "640", "--settle-loads", "1"};
        const std::vector<std::vector<std::string>> taps = {
            TapAt(100, 0, 0, true),   // start
            TapAt(180, -40, 0),       // slot 1
            TapAt(190, -110, 70),     // the level-select button
            TapAt(200, -300, 250),    // the first region
            TapAt(220, -110, 70),     // the level-select button again, after the probe closed the screen
            TapAt(230, -300, 250),    // the first region, once the screen has opened
            TapAt(235, -360, 40),     // level 1
            TapAt(460, 0, 0),         // the loading screen's continue
        };
        for (const auto& tap : taps)
            options.insert(options.end(), tap.begin(), tap.end());
        std::string output;
        status = towers_test::Play(copy, 480, options, home, {{"SDL_AUDIODRIVER", "dummy"}}, output);
        return output;
    }

    std::map<std::string, std::string> Files(bool withPrefab)
    {
        std::map<std::string, std::string> files = {{"Scripts/Probe/LevelProbe.cs", kLevelProbe},
                                                    {"Resources/Data/levels.xml", SevenLevels()},
                                                    {"Scenes/Level01.scene", LevelScene("[0.2, 0.2, 0.8, 1]")},
                                                    {"project.json", WithLevelOne()}};
        if (!withPrefab)
            files["Resources/Prefabs/Interface/LevelButton.prefab"] = "";
        return files;
    }

    const char* const kProbeObject = R"({"name": "Probe", "components": [{"script": "LevelProbe"}]})";

    std::string Note(const std::vector<std::string>& states, size_t frame)
    {
        if (frame >= states.size())
            return "(no frame)";
        const size_t at = states[frame].find(" note=");
        return at == std::string::npos ? "(no note)" : states[frame].substr(at + 6);
    }

    TEST(MenusLevelSelectRun, TheLevelSelectShowsStarsAndLocksAndItsFirstLevelPlaysThroughTheLoadingScreen)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, Files(true), {kProbeObject}, "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        int status = -1;
        const std::string output = PlayFlow(copy, "home", status);
        ASSERT_EQ(0, status) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 480u) << output;
        // The level-select button opened the region of level 5, the highest open one.
        EXPECT_EQ("opened True,False,True,False,False,True texture=Region1", Note(states, 198));
        // Buttons 1 to 5 open with their numbers, 6 and 7 locked without; 2 stars on level 2;
        // the first region's tab opened its page in place of the second's.
        EXPECT_EQ("buttons [1 '1' False True Button StarEmpty StarEmpty StarEmpty][2 '2' False True Button StarFull StarFull StarEmpty]"
                  "[3 '3' False True Button StarEmpty StarEmpty StarEmpty][4 '4' False True Button StarEmpty StarEmpty StarEmpty]"
                  "[5 '5' False True Button StarEmpty StarEmpty StarEmpty][6 locked '' True False ButtonPressed StarEmpty StarEmpty StarEmpty]"
                  "[7 locked '' True False ButtonPressed StarEmpty StarEmpty StarEmpty] built=True pages True,True,False,False,False,True texture=Region0",
                  Note(states, 206));
        // A second showing builds nothing; page 2 then page 0 leaves page 0 open alone, its texture shown.
        EXPECT_EQ("again 7 pages True,True,False,False,False,True texture=Region0", Note(states, 207));
        // A null first star entry: the three others full, full, empty; a click on locked 6 loads nothing.
        EXPECT_NE(std::string::npos, Note(states, 208).find("[2 '2' False True Button null StarFull StarFull StarEmpty]")) << Note(states, 208);
        EXPECT_EQ(0u, states[208].find("Menu current=-1 ")) << states[208];
        EXPECT_EQ(0u, states[211].find("Menu current=-1 ")) << states[211];
        EXPECT_EQ("closed False,False,False,False,False,False texture=Region0", Note(states, 212));
        // Open again by taps: the buttons stay built; level 1 goes through the loading scene.
        EXPECT_EQ(0u, states[221].find("Menu current=-1 scale=1 select=True,True,7 ")) << states[221];
        EXPECT_EQ(0u, states[236].find("Menu current=1 ")) << states[236];
        EXPECT_EQ(0u, states[459].find("Level01 current=1 scale=0 select=none loading=True"))
            << states[459] << "\n(level 1 in from frame " << towers_test::FirstFrame(states, "Level01 current=1 ", 236) << ")\n" << output;
        EXPECT_EQ(0u, states[462].find("Level01 current=1 scale=1 ")) << states[462];
        vireo_test::ScreenshotImage loading;
        ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(copy, "home") + "/loading.png", loading)) << output;
        EXPECT_EQ(960, loading.width);
    }

    // Without the level-button prefab the screen shows no buttons, and a later showing tries again.
    TEST(MenusLevelSelectRun, AMissingLevelButtonPrefabGivesNoButtonsAndTheNextShowingTriesAgain)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, Files(false), {kProbeObject}, "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        int status = -1;
        std::string output;
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", "960", "640"};
        for (const auto& tap : {TapAt(100, 0, 0, true), TapAt(180, -40, 0), TapAt(190, -110, 70), TapAt(200, -300, 250)})
            options.insert(options.end(), tap.begin(), tap.end());
        status = towers_test::Play(copy, 210, options, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        ASSERT_EQ(0, status) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 210u) << output;
        EXPECT_EQ("buttons  built=False pages True,True,False,False,False,True texture=Region0", Note(states, 206));
        EXPECT_EQ("again 0 pages True,True,False,False,False,True texture=Region0", Note(states, 207));
    }
}

// The Tundra region's page as a player meets it with the shipped levels, at 480 x 320 and
// 1024 x 768 in English and German: its title and its tab over the pale sky of the page's
// picture. Readable: some of each one's pixels stand far in lightness from the ground they lie
// on (white glyphs alone on the pale sky do not).
namespace
{
    const char* const kTundraProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class TundraProbe : Probe
{
    static Camera UICam()
    {
        UICamera ui = UICamera.CameraForLayer(0);
        return ui != null ? ui.ownCamera : Camera.main;
    }

    static string Rect(string path)
    {
        GameObject go = GameObject.Find(path);
        if (go == null || !go.activeInHierarchy)
            return "none";
        Bounds b = UIKitMath.WidgetBoundsInWorld(go.transform);
        Vector3 a = UICam().WorldToScreenPoint(b.min), z = UICam().WorldToScreenPoint(b.max);
        return Mathf.RoundToInt(a.x) + "," + Mathf.RoundToInt(a.y) + "," + Mathf.RoundToInt(z.x) + "," + Mathf.RoundToInt(z.y);
    }

    static string Point(string path, Vector3 local)
    {
        GameObject go = GameObject.Find(path);
        if (go == null)
            return "none";
        Vector3 p = UICam().WorldToScreenPoint(go.transform.TransformPoint(local));
        return Mathf.RoundToInt(p.x) + "," + Mathf.RoundToInt(p.y);
    }

    protected override void Act(int f)
    {
        if (f == 120)
            ((TitleScreen)Resources.FindObjectsOfTypeAll(typeof(TitleScreen))[0]).OnStart();
        if (f == 140)
        {
            string language = Environment.GetEnvironmentVariable("TUNDRA_LANGUAGE");
            if (!string.IsNullOrEmpty(language))
                GameSettings.Language = language;
            ((MainMenuScreen)Resources.FindObjectsOfTypeAll(typeof(MainMenuScreen))[0]).slots[0].OnSelect();
        }
        if (f == 150)
        {
            LevelSelectScreen screen = (LevelSelectScreen)Resources.FindObjectsOfTypeAll(typeof(LevelSelectScreen))[0];
            screen.Show();
            screen.Page = 2;
        }
        if (f == 190)
            Application.CaptureScreenshot("tundra.png");
    }

    protected override string State()
    {
        // The title's ground: the sky beside it; the tab's: its button beside its label.
        return "title " + Rect("UI Root/Level Select/Region 2/Name") + " sky " + Point("UI Root/Level Select/Region 2/Name", new Vector3(-8f, 0f, 0f)) +
               " tab " + Rect("UI Root/Level Select/Regions/Tundra/Label") + " button " + Point("UI Root/Level Select/Regions/Tundra", new Vector3(-70f, 0f, 0f));
    }
}
)cs";

    double Lightness(const unsigned char* p) { return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0; }

    // The pixels of the rectangle (left,bottom,right,top) whose lightness lies more than the
    // step from the ground's.
    int FarFrom(const vireo_test::ScreenshotImage& shot, const std::string& rectangle, const std::string& ground, double step)
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, gx = 0, gy = 0;
        if (std::sscanf(rectangle.c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4 || std::sscanf(ground.c_str(), "%d,%d", &gx, &gy) != 2)
            return -1;
        const double g = Lightness(shot.At(gx, gy));
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
                n += std::abs(Lightness(shot.At(x, y)) - g) > step ? 1 : 0;
        return n;
    }

    std::string After(const std::string& state, const std::string& key)
    {
        const size_t at = state.find(key + " ");
        if (at == std::string::npos)
            return "(none)";
        const size_t from = at + key.size() + 1;
        return state.substr(from, state.find(' ', from) - from);
    }

    TEST(MenusLevelSelectRun, TheTundraPagesTitleAndTabStandOutOfTheirGround)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/TundraProbe.cs", kTundraProbe}}, {R"({"name": "Probe", "components": [{"script": "TundraProbe"}]})"},
                               "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        struct Case
        {
            const char* language;
            int width, height;
        };
        std::vector<towers_test::PlayRun> runs;
        const Case cases[] = {{"en", 480, 320}, {"de", 480, 320}, {"en", 1024, 768}, {"de", 1024, 768}};
        for (const Case& c : cases)
        {
            towers_test::PlayRun run;
            run.frames = 195;
            run.options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", std::to_string(c.width), std::to_string(c.height)};
            run.home = std::string("tundra-") + c.language + std::to_string(c.width);
            run.changes = {{"SDL_AUDIODRIVER", "dummy"}, {"TUNDRA_LANGUAGE", c.language}};
            runs.push_back(run);
        }
        towers_test::PlayTogether(copy, runs);
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
            ASSERT_EQ(0, runs[i].status) << runs[i].output;
            const std::vector<std::string> states = towers_test::States(runs[i].output);
            ASSERT_GE(states.size(), 191u) << runs[i].output;
            const std::string& state = states[190];
            const std::string documents = towers_test::Documents(copy, runs[i].home);
            vireo_test::ScreenshotImage shot;
            ASSERT_TRUE(vireo_test::ReadPNG(documents + "/tundra.png", shot)) << runs[i].output;
            ASSERT_EQ(c.width, shot.width);
            if (const char* to = std::getenv("TUNDRA_SHOTS_TO"))
            {
                std::error_code ignored;
                std::filesystem::copy_file(documents + "/tundra.png", std::string(to) + "/tundra-" + c.language + "-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png",
                                           std::filesystem::copy_options::overwrite_existing, ignored);
            }
            // A readable text has at least a few pixels a good way from its ground's lightness.
            const int few = c.width / 40;
            EXPECT_GE(FarFrom(shot, After(state, "title"), After(state, "sky"), 0.4), few) << "the title on the sky: " << state;
            EXPECT_GE(FarFrom(shot, After(state, "tab"), After(state, "button"), 0.4), few) << "the tab on its button: " << state;
        }
    }
}
