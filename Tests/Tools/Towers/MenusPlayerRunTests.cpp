// The menu scene as a player meets it, every control pressed where the screen shows it (read
// from the probe each frame): the title, the slots, the level select's region tabs, the options
// and their language list, in English and German and at several screen sizes, and quick taps
// at one spot over screens that open under them. The probe reads which screens are open, the
// region page, the titles and level buttons shown, the slots' texts, and takes a screenshot of
// each screen once it has held for a while.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TapScript.h"

namespace
{
    using towers_test::ProjectCopy;
    using towers_test::TapStep;

    const char* const kMenuPlayerProbe = R"cs(using System.Globalization;
using VireoEngine;

public class MenuPlayerProbe : MonoBehaviour
{
    static MenuPlayerProbe instance;
    string lastScreen = "";
    int held;
    int shots;
    // MENU_PROBE_RELOAD=1: once a profile is chosen, the menu loads again, as it does when a
    // level is left.
    bool reloaded;
    // MENU_PROBE_SPOT="x,y": a spot in the interface's units around its middle, named "spot" in
    // the targets, with the control a tap there meets ("spothit", spaces as "_").
    string spot = System.Environment.GetEnvironmentVariable("MENU_PROBE_SPOT");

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
    }

    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }

    static Camera UiCamera()
    {
        UICamera ui = UICamera.CameraForLayer(0);
        return ui != null ? ui.ownCamera : null;
    }

    static string Point(Vector3 world)
    {
        Camera cam = UiCamera();
        Vector3 p = cam.WorldToScreenPoint(world);
        return F(p.x * 320f / Screen.width) + "," + F((Screen.height - p.y) * 480f / Screen.height);
    }

    // A control the finger reaches: shown, its collider on, and the first thing a tap at its
    // point meets.
    static string Target(string name, GameObject go)
    {
        Camera cam = UiCamera();
        if (go == null || !go.activeInHierarchy || go.collider == null || !go.collider.enabled || cam == null)
            return "";
        Vector3 p = cam.WorldToScreenPoint(go.collider.bounds.center);
        RaycastHit hit = new RaycastHit();
        if (!UICamera.PickAt(p, ref hit) || hit.collider != go.collider)
            return "";
        return name + "@" + Point(go.collider.bounds.center) + ";";
    }

    static string Target(string name, string path)
    {
        return Target(name, GameObject.Find(path));
    }

    static bool Active(string path)
    {
        GameObject go = GameObject.Find(path);
        return go != null && go.activeInHierarchy;
    }

    static T Find<T>(string path) where T : Component
    {
        GameObject go = GameObject.Find(path);
        return go != null ? go.GetComponent<T>() : null;
    }

    string ScreenName(LevelSelectScreen select, OptionsScreen options)
    {
        TitleScreen title = Find<TitleScreen>("UI Root/Title");
        if (title != null && title.readyForInput && title.firstStart)
            return "title";
        if (select != null && select.gameObject.activeInHierarchy)
            return "select" + (select.ShowsLevels ? select.Page.ToString(CultureInfo.InvariantCulture) : "-");
        if (options != null && options.gameObject.activeInHierarchy)
            return "options" + (options.secondPageShown ? "2" : "1") + (options.languageList != null && options.languageList.IsOpen ? "list" : "");
        if (Active("UI Root/Almanac"))
            return "almanac";
        if (Active("UI Root/Upgrades"))
            return "upgrades";
        if (Active("UI Root/Menu/Chosen"))
            return "chosen";
        return "slots";
    }

    void Update()
    {
        LevelSelectScreen select = Find<LevelSelectScreen>("UI Root/Level Select");
        OptionsScreen options = Find<OptionsScreen>("UI Root/Options");
        string screen = ScreenName(select, options);
        held = screen == lastScreen ? held + 1 : 0;
        lastScreen = screen;
        if (held == 30)
            Application.CaptureScreenshot(screen + "-" + TextTable.Language + "-" + (++shots) + ".png");
        if (screen == "chosen" && held == 20 && !reloaded && System.Environment.GetEnvironmentVariable("MENU_PROBE_RELOAD") == "1")
        {
            reloaded = true;
            LevelLoadScreen.LoadLevel(LevelLoadScreen.MenuLevel, false);
        }
        string state = "screen " + screen + " held " + held + " lang " + TextTable.Language + " reloaded " + (reloaded ? 1 : 0);
        string titles = "", levels = "";
        if (select != null && select.gameObject.activeInHierarchy)
        {
            foreach (UITextLabel label in select.GetComponentsInChildren<UITextLabel>())
                if (label.transform.parent != null && label.transform.parent.name.StartsWith("Region ") && label.IsShown)
                    titles += label.Text + ",";
            foreach (LevelButton b in select.GetComponentsInChildren<LevelButton>())
                levels += b.Level + (b.locked ? "L" : "") + ",";
            state += " empty " + (Active("UI Root/Level Select/Empty") ? 1 : 0);
        }
        state += " titles " + titles + " levels " + levels;
        string slots = "";
        foreach (SlotButton slot in Object.FindObjectsOfType(typeof(SlotButton)))
            if (slot.progressLabel != null && slot.progressLabel.gameObject.activeInHierarchy)
                slots += slot.slotIndex + ":" + slot.progressLabel.Text + ",";
        string spotTarget = "";
        if (!string.IsNullOrEmpty(spot))
        {
            string[] xy = spot.Split(',');
            Vector3 world = GameObject.Find("UI Root").transform.TransformPoint(
                new Vector3(float.Parse(xy[0], CultureInfo.InvariantCulture), float.Parse(xy[1], CultureInfo.InvariantCulture), 0f));
            RaycastHit hit = new RaycastHit();
            bool met = UICamera.PickAt(UiCamera().WorldToScreenPoint(world), ref hit) && hit.collider != null;
            state += " spothit " + (met ? hit.collider.gameObject.name.Replace(' ', '_') : "-") + " sound " + (GameSettings.SoundEnabled ? 1 : 0);
            spotTarget = "spot@" + Point(world) + ";";
        }
        state += " slots " + slots + " back " + (Active("UI Root/Menu/Back") ? 1 : 0) + (Active("UI Root/Menu/More Games") ? 1 : 0) + " at " + spotTarget;
        TitleScreen title = Find<TitleScreen>("UI Root/Title");
        if (title != null && title.readyForInput && title.firstStart)
            state += Target("start", "UI Root/Title/Start");
        state += Target("slot0", "UI Root/Menu/Slots/Slot 0") + Target("slot1", "UI Root/Menu/Slots/Slot 1") +
                 Target("options", "UI Root/Menu/Chosen/Options Button") + Target("almanac", "UI Root/Menu/Chosen/Almanac Button") +
                 Target("levels", "UI Root/Menu/Chosen/Levels Button") + Target("upgrades", "UI Root/Menu/Chosen/Upgrades Button") +
                 Target("back", "UI Root/Menu/Back") + Target("more", "UI Root/Menu/More Games") +
                 Target("meadow", "UI Root/Level Select/Regions/Meadow") + Target("canyon", "UI Root/Level Select/Regions/Canyon") +
                 Target("tundra", "UI Root/Level Select/Regions/Tundra") + Target("citadel", "UI Root/Level Select/Regions/Citadel") +
                 Target("selectclose", "UI Root/Level Select/Close") + Target("next", "UI Root/Options/Next") +
                 Target("optionsclose", "UI Root/Options/Close") + Target("language", "UI Root/Options/Second Page/Language") +
                 Target("almanacclose", "UI Root/Almanac/Close") + Target("upgradesclose", "UI Root/Upgrades/Close");
        if (select != null)
            foreach (LevelButton b in select.GetComponentsInChildren<LevelButton>())
                state += Target("level" + b.Level, b.gameObject);
        if (options != null && options.languageList != null && options.languageList.IsOpen)
            foreach (UITextLabel label in options.languageList.choiceLabels)
            {
                state += Target("choice-" + label.Text, label.gameObject);
                // The list's frame and its last entry's glyphs, in screen pixels from the bottom.
                Bounds frame = UIKitMath.WidgetBoundsInWorld(options.languageList.backgroundWidget.transform);
                Bounds glyphs = UIKitMath.WidgetBoundsInWorld(label.transform);
                Camera cam = UiCamera();
                state += "glyphs-" + label.Text + "=" + F(cam.WorldToScreenPoint(glyphs.min).y) + "," + F(cam.WorldToScreenPoint(frame.min).y) + "," +
                         F(cam.WorldToScreenPoint(frame.min).x) + "," + F(cam.WorldToScreenPoint(frame.max).x) + ";";
            }
        Debug.Log("probe " + Time.frameCount + " " + state);
    }
}
)cs";

    class MenusPlayerRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/MenuPlayerProbe.cs", kMenuPlayerProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "MenuPlayerProbe"}]})"}, "Scenes/Menu.scene");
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

        static ProjectCopy* s_Copy;
    };
    ProjectCopy* MenusPlayerRun::s_Copy = nullptr;

    std::string Field(const std::string& state, const std::string& key)
    {
        const std::string lead = key + " ";
        size_t at = state.compare(0, lead.size(), lead) == 0 ? 0 : state.find(" " + lead);
        if (at == std::string::npos)
            return "(none)";
        at = state.find(' ', at + 1) + 1;
        return state.substr(at, state.find(' ', at) - at);
    }

    // The last frame whose state shows the screen.
    int LastOf(const std::vector<std::string>& states, const std::string& screen)
    {
        for (int f = int(states.size()) - 1; f >= 0; --f)
            if (Field(states[f], "screen") == screen)
                return f;
        return -1;
    }

    // The blue of the menus' button faces (a shade from 70,120,200 down to 40,70,140): no
    // region picture, frame or notice plate has it.
    bool ButtonBlue(const unsigned char* p) { return p[0] < 90 && p[1] < 140 && p[2] > 120 && p[2] > p[1] + 50; }

    int BlueIn(const vireo_test::ScreenshotImage& shot, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
                n += ButtonBlue(shot.At(x, y)) ? 1 : 0;
        return n;
    }

    struct MenuCase
    {
        int width, height;
        bool german;
    };

    // The level count of the shipped level list (Resources/Data/levels.xml, its level entries).
    int ShippedLevelCount()
    {
        const std::string list = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/Data/levels.xml");
        int n = 0;
        for (size_t at = list.find("<level "); at != std::string::npos; at = list.find("<level ", at + 1))
            ++n;
        return n;
    }

    // The menu as a player meets it: start, slot 1 (the complete profile), the options (the
    // next page pressed exactly one second after they open; in German the language list opened
    // and Deutsch picked), the almanac and the upgrades opened and closed, the level select's
    // region tabs Canyon, Tundra and Meadow, its close. Each press lands where the probe saw its
    // control.
    TEST_F(MenusPlayerRun, TheRegionTabsShowTheirOwnLevelsAndTitleAndTheMenusButtonsStayClearOfTheSubScreens)
    {
        const int levelCount = ShippedLevelCount();
        ASSERT_GE(levelCount, 1) << "Resources/Data/levels.xml lists no level";
        const std::vector<MenuCase> cases = {{960, 640, false}, {480, 320, true}, {1024, 768, false}, {960, 640, true}};
        std::vector<std::future<towers_test::TapRun>> started;
        for (const MenuCase& c : cases)
        {
            std::vector<TapStep> steps = {
                {"screen title", "start", 5},
                {"screen slots", "slot0", 20},
                {"screen chosen", "options", 20},
                {"screen options1", "next", 59},
            };
            if (c.german)
                steps.insert(steps.end(), {{"screen options2", "language", 20}, {"screen options2list", "choice-Deutsch", 40}, {"lang de", "", 5}});
            steps.insert(steps.end(), {{"screen options2", "optionsclose", 20},
                                       {"screen chosen", "almanac", 20},
                                       {"screen almanac", "almanacclose", 40},
                                       {"screen chosen", "upgrades", 20},
                                       {"screen upgrades", "upgradesclose", 40},
                                       {"screen chosen", "levels", 20},
                                       {"screen select0", "canyon", 40},
                                       {"screen select1", "tundra", 40},
                                       {"screen select2", "meadow", 40},
                                       {"screen select0", "selectclose", 40},
                                       {"screen chosen", "", 10}});
            const std::string home = "menu" + std::to_string(c.width) + (c.german ? "de" : "en");
            const std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size",
                                                      std::to_string(c.width), std::to_string(c.height)};
            started.push_back(std::async(std::launch::async, [=]() {
                return towers_test::PlayTaps(*s_Copy, 2400, options, home, {{"SDL_AUDIODRIVER", "dummy"}}, steps);
            }));
        }
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const MenuCase& c = cases[i];
            const towers_test::TapRun run = started[i].get();
            const std::string lang = c.german ? "de" : "en";
            const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + " " + lang;
            SCOPED_TRACE(where);
            std::string pressed;
            for (const std::string& p : run.presses)
                pressed += p + " ";
            ASSERT_EQ("", run.failure) << "presses " << pressed;
            ASSERT_EQ(0, run.status);
            const std::vector<std::string> states = towers_test::States(run.output);

            // The complete profile's slot reads the last level of the list, not its raw mark.
            const int slots = LastOf(states, "slots");
            ASSERT_GE(slots, 0);
            EXPECT_NE(std::string::npos, states[slots].find(" slots 0:Level: " + std::to_string(levelCount) + ",")) << states[slots];

            // The next page, pressed one second after the options opened, turned the page at once.
            int opened = -1, turned = -1;
            for (int f = 0; f < int(states.size()); ++f)
            {
                if (opened < 0 && Field(states[f], "screen") == "options1")
                    opened = f;
                if (turned < 0 && Field(states[f], "screen") == "options2")
                    turned = f;
            }
            ASSERT_GE(opened, 0);
            EXPECT_LE(turned - opened, 63) << "the press on the next page, one second after the options opened, was lost";

            // The menu's back and more-games buttons show on the menu only, none under a sub-screen.
            for (const char* sub : {"options1", "options2", "almanac", "upgrades", "select0", "select1", "select2"})
            {
                const int f = LastOf(states, sub);
                ASSERT_GE(f, 0) << sub;
                EXPECT_EQ("00", Field(states[f], "back")) << states[f];
                EXPECT_EQ(std::string::npos, states[f].find("back@")) << states[f];
                EXPECT_EQ(std::string::npos, states[f].find("more@")) << states[f];
            }
            const int chosen = LastOf(states, "chosen");
            EXPECT_EQ("11", Field(states[chosen], "back")) << states[chosen];
            EXPECT_EQ(lang, Field(states[chosen], "lang")) << states[chosen];

            // Each region tab: that region's title alone and its levels only, or the notice.
            const std::string meadow = c.german ? "Wiese," : "Meadow,", canyon = c.german ? "Schlucht," : "Canyon,",
                              tundra = c.german ? "Tundra," : "Tundra,";
            std::string all;
            for (int l = 1; l <= levelCount; ++l)
                all += std::to_string(l) + ",";
            const int s0 = LastOf(states, "select0"), s1 = LastOf(states, "select1"), s2 = LastOf(states, "select2");
            EXPECT_EQ(meadow, Field(states[s0], "titles")) << states[s0];
            EXPECT_EQ(all, Field(states[s0], "levels")) << states[s0];
            EXPECT_EQ("0", Field(states[s0], "empty")) << states[s0];
            EXPECT_EQ(canyon, Field(states[s1], "titles")) << states[s1];
            EXPECT_EQ("", Field(states[s1], "levels") == "slots" ? "" : Field(states[s1], "levels")) << states[s1];
            EXPECT_EQ("1", Field(states[s1], "empty")) << states[s1];
            EXPECT_EQ(tundra, Field(states[s2], "titles")) << states[s2];
            EXPECT_EQ("1", Field(states[s2], "empty")) << states[s2];
            for (const int f : {s1, s2})
                EXPECT_EQ(std::string::npos, states[f].find("level1@")) << states[f];

            // The documents' screenshots by screen.
            const std::string documents = towers_test::Documents(*s_Copy, "menu" + std::to_string(c.width) + lang);
            std::vector<std::string> shots;
            for (const auto& entry : towers_test::fs::directory_iterator(documents))
                if (entry.path().extension() == ".png")
                    shots.push_back(entry.path().filename().string());
            auto shotOf = [&](const std::string& screen) {
                for (const std::string& name : shots)
                    if (name.compare(0, screen.size() + 1, screen + "-") == 0)
                        return documents + "/" + name;
                return std::string();
            };

            // The language list, in the German runs: the last entry's glyphs clear of the frame's
            // bottom border: the dark rows just inside the border hold no light pixel.
            if (c.german)
            {
                const int list = LastOf(states, "options2list");
                ASSERT_GE(list, 0);
                const std::string& open = states[list];
                const size_t at = open.find("glyphs-Deutsch=");
                ASSERT_NE(std::string::npos, at) << open;
                int glyphs = 0, bottom = 0, left = 0, right = 0;
                ASSERT_EQ(4, std::sscanf(open.c_str() + at + 15, "%d,%d,%d,%d", &glyphs, &bottom, &left, &right)) << open;
                vireo_test::ScreenshotImage shot;
                ASSERT_TRUE(vireo_test::ReadPNG(shotOf("options2list"), shot)) << shotOf("options2list");
                // Up each column from the frame's bottom: past its gold border, then the dark
                // rows to the first light glyph pixel.
                const double scale = std::min(1.0, c.height / 640.0);
                auto gold = [](const unsigned char* p) { return p[0] > 180 && p[1] > 170 && p[2] > 120 && p[2] < 175; };
                int gap = 1000;
                for (int x = left + int(10 * scale); x < right - int(10 * scale); ++x)
                {
                    int y = std::max(0, bottom - 3);
                    while (y < bottom + 20 && !gold(shot.At(x, y)))
                        ++y;
                    while (y < bottom + 40 && gold(shot.At(x, y)))
                        ++y;
                    for (int d = 0; d < 40 && y + d < shot.height; ++d)
                    {
                        const unsigned char* p = shot.At(x, y + d);
                        if (std::min(p[0], std::min(p[1], p[2])) > 200)
                        {
                            gap = std::min(gap, d);
                            break;
                        }
                    }
                }
                EXPECT_GE(gap, int(8 * scale)) << "Deutsch sits on the list's bottom border: " << open;
            }

            // The pictures: the level buttons' blue in the list's row on the meadow page, none on
            // the canyon's and tundra's; no menu button blue in the corner under the almanac.
            float lx = 0, ly = 0;
            ASSERT_TRUE(towers_test::TargetPoint(states[s0], "level1", lx, ly)) << states[s0];
            const int px = int(lx * c.width / 320.0f), py = c.height - int(ly * c.height / 480.0f);
            const int half = c.height / 12;
            vireo_test::ScreenshotImage select0, select1, select2, almanac;
            ASSERT_TRUE(vireo_test::ReadPNG(shotOf("select0"), select0)) << shotOf("select0");
            ASSERT_TRUE(vireo_test::ReadPNG(shotOf("select1"), select1));
            ASSERT_TRUE(vireo_test::ReadPNG(shotOf("select2"), select2));
            ASSERT_TRUE(vireo_test::ReadPNG(shotOf("almanac"), almanac));
            EXPECT_GT(BlueIn(select0, px - half, py - half, c.width / 2, py + half), half * half / 2);
            EXPECT_LT(BlueIn(select1, px - half, py - half, c.width / 2, py + half), half);
            EXPECT_LT(BlueIn(select2, px - half, py - half, c.width / 2, py + half), half);
            float bx = 0, by = 0;
            ASSERT_TRUE(towers_test::TargetPoint(states[chosen], "back", bx, by)) << states[chosen];
            const int cx = int(bx * c.width / 320.0f), cy = c.height - int(by * c.height / 480.0f);
            EXPECT_LT(BlueIn(almanac, cx - 3 * half, cy - half / 2, cx + 3 * half, cy + half / 2), half) << "the back button shows under the almanac";
            if (const char* to = std::getenv("MENU_SHOTS_TO"))
                for (const std::string& name : shots)
                    towers_test::fs::copy_file(documents + "/" + name, std::string(to) + "/menu-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + name,
                                               towers_test::fs::copy_options::overwrite_existing);
        }
    }

    // Back from the chosen profile to the slots, then three taps 0.1 s apart at one spot, where
    // the first slot, the menu's options button and the options' sound switch lie over one
    // another: a screen the menu has just opened takes no tap while it opens, so the taps change
    // the screen once, to the menu; the sound stays on. The options then opened show the switch
    // at the spot.
    TEST_F(MenusPlayerRun, ThreeQuickTapsAfterBackChangeTheScreenOnce)
    {
        // The boxes in the scene: the slot (-250..170, 65..155), the options button (-210..-10,
        // 112..168) and the sound switch (-84..-36, 76..124) share (-60, 118).
        const std::vector<TapStep> steps = {
            {"screen title", "start", 5},
            {"screen slots", "slot0", 20},
            {"screen chosen", "back", 20},
            // A press every sixth frame (0.1 s): the up, then five frames held.
            {"", "spot", 4},
            {"", "spot", 4},
            {"", "spot", 4},
            {"", "", 60},
            {"screen chosen", "options", 20},
            {"screen options1", "", 10},
        };
        const std::vector<std::string> options = {"--fixed-step", "0.016666667", "--screen-size", "960", "640"};
        const towers_test::TapRun run = towers_test::PlayTaps(*s_Copy, 1200, options, "menutaps",
                                                              {{"SDL_AUDIODRIVER", "dummy"}, {"MENU_PROBE_SPOT", "-60,118"}}, steps);
        std::string pressed;
        for (const std::string& p : run.presses)
            pressed += p + " ";
        const std::vector<std::string> states = towers_test::States(run.output);
        // From the slots the back press showed to the options press: one change, to the menu.
        const size_t back = std::find_if(run.presses.begin(), run.presses.end(), [](const std::string& p) { return p.rfind("back@", 0) == 0; }) -
                            run.presses.begin();
        ASSERT_LT(back, run.presses.size()) << "presses " << pressed << run.failure;
        int slots = -1;
        for (int f = 0; f < int(states.size()) && slots < 0; ++f)
            if (Field(states[f], "screen") == "slots" && f > 0 && Field(states[f - 1], "screen") == "chosen")
                slots = f;
        ASSERT_GE(slots, 0) << "presses " << pressed;
        EXPECT_EQ("Slot_0", Field(states[slots], "spothit")) << states[slots];
        std::vector<std::string> shown = {"slots"};
        for (int f = slots + 1; f < slots + 90 && f < int(states.size()); ++f)
            if (Field(states[f], "screen") != shown.back())
                shown.push_back(Field(states[f], "screen"));
        EXPECT_EQ((std::vector<std::string>{"slots", "chosen"}), shown) << "presses " << pressed;
        EXPECT_EQ("1", Field(states[slots + 89], "sound")) << states[slots + 89];
        ASSERT_EQ("", run.failure) << "presses " << pressed;
        EXPECT_EQ(0, run.status);
        const int chosen = LastOf(states, "chosen"), opened = LastOf(states, "options1");
        ASSERT_GE(opened, 0);
        EXPECT_EQ("Options_Button", Field(states[chosen], "spothit")) << states[chosen];
        EXPECT_EQ("Sound", Field(states[opened], "spothit")) << states[opened];
    }

    // Back on the menu with a chosen profile (as after leaving a level), the first tap the
    // menu answers opens its screen for good: the splash that shows first takes no tap, and
    // the sub-screens it closes as it starts to fade are none the player opened.
    TEST_F(MenusPlayerRun, TheFirstTapOnTheMenuShownAgainOpensWhatItPressesForGood)
    {
        const std::vector<TapStep> steps = {
            {"screen title", "start", 5},
            {"screen slots", "slot0", 20},
            {"reloaded 1 ", "options", 1},
            {"screen options1", "", 90},
        };
        const std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", "960", "640"};
        const towers_test::TapRun run =
            towers_test::PlayTaps(*s_Copy, 900, options, "menureload", {{"SDL_AUDIODRIVER", "dummy"}, {"MENU_PROBE_RELOAD", "1"}}, steps);
        std::string pressed;
        for (const std::string& p : run.presses)
            pressed += p + " ";
        ASSERT_EQ("", run.failure) << "presses " << pressed;
        EXPECT_EQ(0, run.status);
    }
}
