// The battle's menu, its help page and the pause screen as a player meets them: Level01 played
// in the headless shell, every control pressed where the screen shows it (read from the probe
// each frame), in English and German and at several screen sizes. The probe reads what is open,
// the time scale, the HUD's pause flag and which of the pause and resume buttons shows, the
// mobs' march, and takes a screenshot of each screen once it has held for a while.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TapScript.h"

namespace
{
    using towers_test::ProjectCopy;
    using towers_test::TapStep;

    const char* const kBattleProbe = R"cs(using System.Globalization;
using VireoEngine;

public class BattleProbe : MonoBehaviour
{
    string lastScreen = "";
    int held;
    int shots;

    void Awake()
    {
        string language = System.Environment.GetEnvironmentVariable("BATTLE_LANGUAGE");
        if (!string.IsNullOrEmpty(language))
            TextTable.SetLanguage(language);
    }

    static string Text(string path)
    {
        GameObject go = GameObject.Find(path);
        UITextLabel label = go != null && go.activeInHierarchy ? go.GetComponent<UITextLabel>() : null;
        return label != null && label.IsShown ? label.Text.Replace(' ', '_') : "-";
    }

    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }

    static Camera UiCamera()
    {
        UICamera ui = UICamera.CameraForLayer(9);
        return ui != null ? ui.ownCamera : null;
    }

    // A control the finger reaches: shown, its collider on, and the first thing a tap at its
    // point meets.
    static string Target(string name, string path)
    {
        GameObject go = GameObject.Find(path);
        Camera cam = UiCamera();
        if (go == null || !go.activeInHierarchy || go.collider == null || !go.collider.enabled || cam == null)
            return "";
        Vector3 p = cam.WorldToScreenPoint(go.collider.bounds.center);
        RaycastHit hit = new RaycastHit();
        if (!UICamera.PickAt(p, ref hit) || hit.collider != go.collider)
            return "";
        return name + "@" + F(p.x * 320f / Screen.width) + "," + F((Screen.height - p.y) * 480f / Screen.height) + ";";
    }

    static bool Active(string path)
    {
        GameObject go = GameObject.Find(path);
        return go != null && go.activeInHierarchy;
    }

    string ScreenName()
    {
        PauseScreen pause = HudRegistry.PauseScreen;
        if (Active("HUD/UI Root/Menu/Help"))
            return "help";
        if (Active("HUD/UI Root/Menu"))
            return "menu";
        if (pause != null && pause.IsOpen && pause.panel != null && pause.panel.Opacity > 0.99f)
            return "paused";
        return "battle";
    }

    // A shown widget's middle in screen pixels from the bottom left.
    static string Pixel(string path)
    {
        GameObject go = GameObject.Find(path);
        Camera cam = UiCamera();
        if (go == null || !go.activeInHierarchy || cam == null)
            return "-";
        Vector3 p = cam.WorldToScreenPoint(UIKitMath.WidgetBoundsInWorld(go.transform).center);
        return F(p.x) + "," + F(p.y);
    }

    static readonly string[] HelpKeys = { "Build", "Upgrade", "Skills", "Waves", "Relocation" };

    // The help page's paragraphs shown, and their laid-out lines.
    static string HelpLines()
    {
        int paragraphs = 0, lines = 0;
        foreach (string key in HelpKeys)
        {
            GameObject go = GameObject.Find("HUD/UI Root/Menu/Help/" + key);
            UITextLabel label = go != null && go.activeInHierarchy ? go.GetComponent<UITextLabel>() : null;
            if (label == null || !label.IsShown || string.IsNullOrEmpty(label.LaidOutText))
                continue;
            ++paragraphs;
            lines += label.LaidOutText.Split('\n').Length;
        }
        return paragraphs + "," + lines;
    }

    static Bounds Drawn(string path)
    {
        GameObject go = GameObject.Find(path);
        return go != null ? UIKitMath.WidgetBoundsInWorld(go.transform) : new Bounds();
    }

    // Whether the help's paragraphs lie inside its page, and top to bottom apart from each
    // other, under the title and over the close button; "-" while the help is not shown.
    static string HelpFit()
    {
        if (!Active("HUD/UI Root/Menu/Help/Page"))
            return "-";
        Bounds page = Drawn("HUD/UI Root/Menu/Help/Page");
        float above = Drawn("HUD/UI Root/Menu/Help/Title").min.y;
        bool inside = true, apart = true;
        foreach (string key in HelpKeys)
        {
            if (!Active("HUD/UI Root/Menu/Help/" + key))
                return "missing-" + key;
            Bounds b = Drawn("HUD/UI Root/Menu/Help/" + key);
            inside = inside && b.min.x >= page.min.x && b.max.x <= page.max.x && b.min.y >= page.min.y && b.max.y <= page.max.y;
            apart = apart && b.max.y <= above;
            above = b.min.y;
        }
        apart = apart && above >= Drawn("HUD/UI Root/Menu/Help/Close/Background").max.y;
        return "inside=" + inside + ",apart=" + apart;
    }

    void Update()
    {
        BattleHud hud = HudRegistry.BattleHud;
        PauseScreen pause = HudRegistry.PauseScreen;
        LevelController level = GameContext.LevelController;
        if (hud == null || level == null)
        {
            Debug.Log("probe " + Time.frameCount + " loading");
            return;
        }
        string screen = ScreenName();
        held = screen == lastScreen ? held + 1 : 0;
        lastScreen = screen;
        if (held == 30)
            Application.CaptureScreenshot(screen + "-" + (++shots) + ".png");
        float march = 0f;
        foreach (Mob mob in level.mobs)
            if (mob != null && !mob.IsDead)
                march += mob.transform.position.x + mob.transform.position.z;
        string state = "screen " + screen + " held " + held + " ts " + Time.timeScale.ToString("0.0", CultureInfo.InvariantCulture) +
                       " paused " + (hud.Paused ? 1 : 0) +
                       " buttons " + (Active("HUD/UI Root/Battle/PauseButton") ? "II" : "") + (Active("HUD/UI Root/Battle/ResumeButton") ? ">" : "") +
                       " pause " + (pause.IsOpen ? 1 : 0) + (pause.gameObject.activeSelf ? 1 : 0) +
                       " mobs " + level.mobs.Count + " march " + march.ToString("0.000", CultureInfo.InvariantCulture) +
                       " lang " + TextTable.Language + " title " + Text("HUD/UI Root/Menu/Help/Title") + " paused-title " + Text("HUD/UI Root/Pause/Label") +
                       " help-lines " + HelpLines() + " help-fit " + HelpFit() + " relocation " + Text("HUD/UI Root/Menu/Help/Relocation") + " title-px " + Pixel("HUD/UI Root/Menu/Help/Title") + " at ";
        state += Target("hudmenu", "HUD/UI Root/Battle/MenuButton") + Target("hudpause", "HUD/UI Root/Battle/PauseButton") +
                 Target("hudresume", "HUD/UI Root/Battle/ResumeButton") + Target("nextwave", "HUD/UI Root/Battle/NextWaveButton") +
                 Target("menuclose", "HUD/UI Root/Menu/Close") + Target("menuhelp", "HUD/UI Root/Menu/HelpButton") +
                 Target("menusound", "HUD/UI Root/Menu/Sound") + Target("helpclose", "HUD/UI Root/Menu/Help/Close") +
                 Target("helppage", "HUD/UI Root/Menu/Help/Blocker") + Target("pauseresume", "HUD/UI Root/Pause/Resume");
        Debug.Log("probe " + Time.frameCount + " " + state);
    }
}
)cs";

    class BattleMenuHelpRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/BattleProbe.cs", kBattleProbe}}),
                                   {R"({"name": "Probe", "components": [{"script": "BattleProbe"}]})"}, "Scenes/Level01.scene");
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
    ProjectCopy* BattleMenuHelpRun::s_Copy = nullptr;

    std::string Field(const std::string& state, const std::string& key)
    {
        const std::string lead = key + " ";
        size_t at = state.compare(0, lead.size(), lead) == 0 ? 0 : state.find(" " + lead);
        if (at == std::string::npos)
            return "(none)";
        at = state.find(' ', at + 1) + 1;
        return state.substr(at, state.find(' ', at) - at);
    }

    double Luminance(const unsigned char* p) { return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0; }

    // The share of a screenshot's pixels in a rectangle (fractions of the width and height, from
    // the bottom left) whose luminance lies in the range.
    double Share(const vireo_test::ScreenshotImage& shot, double x0, double y0, double x1, double y1, double low, double high)
    {
        int in = 0, all = 0;
        for (int y = int(y0 * shot.height); y < int(y1 * shot.height); y += 2)
            for (int x = int(x0 * shot.width); x < int(x1 * shot.width); x += 2)
            {
                const double l = Luminance(shot.At(x, y));
                in += l >= low && l <= high ? 1 : 0;
                ++all;
            }
        return all > 0 ? double(in) / all : 0.0;
    }

    double MeanLuminance(const vireo_test::ScreenshotImage& shot)
    {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < shot.height; y += 3)
            for (int x = 0; x < shot.width; x += 3, ++n)
                sum += Luminance(shot.At(x, y));
        return n > 0 ? sum / n : 0.0;
    }

    struct Case
    {
        int width, height;
        std::string language, title, pausedTitle, relocation;
    };

    // The frames of a run whose state shows the screen, in order.
    std::vector<size_t> FramesOf(const std::vector<std::string>& states, const std::string& screen)
    {
        std::vector<size_t> frames;
        for (size_t f = 0; f < states.size(); ++f)
            if (Field(states[f], "screen") == screen)
                frames.push_back(f);
        return frames;
    }

    // Level01 as a player meets its menu: a wave called, the menu opened, its help opened, a
    // tap on the help page itself, the help closed back to the menu, the menu closed; then the
    // pause button, the pause screen's resume, the pause button again and the HUD's resume.
    // Every press lands where the probe saw its control; the screens, the time scale, the
    // buttons and the mobs' march are read from every frame, the pictures from screenshots.
    TEST_F(BattleMenuHelpRun, TheHelpOpensFromTheMenuAndClosesBackToItAndPauseShadesTheHeldBattle)
    {
        const std::string english = "Relocation:_tap_its_skill_button,_then_one_of_your_towers,_then_a_free_build_site";
        const std::string german = "Versetzen:_Tippe_auf_die_Fähigkeit,_dann_auf_einen_deiner_Türme_und_dann_auf_einen_freien_Bauplatz";
        const std::vector<Case> cases = {{960, 640, "en", "How_to_play", "Paused", english},
                                         {480, 320, "de", "So_wird_gespielt", "Pause", german},
                                         {1024, 768, "en", "How_to_play", "Paused", english},
                                         {960, 640, "de", "So_wird_gespielt", "Pause", german},
                                         {480, 320, "en", "How_to_play", "Paused", english},
                                         {1024, 768, "de", "So_wird_gespielt", "Pause", german}};
        const std::vector<TapStep> steps = {
            {"screen battle", "nextwave", 20},
            {"screen battle", "", 60},
            {"screen battle", "hudmenu", 5},
            {"screen menu", "menuhelp", 40},
            {"screen help", "helppage", 40},
            {"screen help", "helpclose", 10},
            {"screen menu", "menuclose", 40},
            {"screen battle", "hudpause", 40},
            {"screen paused", "pauseresume", 40},
            {"screen battle", "hudpause", 40},
            {"screen paused", "hudresume", 10},
            {"screen battle", "", 40},
        };
        std::vector<std::future<towers_test::TapRun>> started;
        for (const Case& c : cases)
        {
            const std::string home = "help" + std::to_string(c.width) + c.language;
            const std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size",
                                                      std::to_string(c.width), std::to_string(c.height)};
            started.push_back(std::async(std::launch::async, [=]() {
                return towers_test::PlayTaps(*s_Copy, 1200, options, home, {{"SDL_AUDIODRIVER", "dummy"}, {"BATTLE_LANGUAGE", c.language.c_str()}},
                                             steps);
            }));
        }
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const Case& c = cases[i];
            const towers_test::TapRun run = started[i].get();
            const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.language;
            SCOPED_TRACE(where);
            std::string pressed;
            for (const std::string& p : run.presses)
                pressed += p + " ";
            if (const char* to = std::getenv("BATTLE_SHOTS_TO"))
                std::ofstream(std::string(to) + "/battle-" + where + ".log") << run.output;
            ASSERT_EQ("", run.failure) << "presses " << pressed;
            ASSERT_EQ(0, run.status);
            const std::vector<std::string> states = towers_test::States(run.output);
            const std::vector<size_t> menu = FramesOf(states, "menu"), help = FramesOf(states, "help"), paused = FramesOf(states, "paused");
            ASSERT_FALSE(menu.empty());
            ASSERT_FALSE(help.empty());
            ASSERT_FALSE(paused.empty());

            // From the first frame to the first pause the button shows the pause mark alone.
            for (size_t f = 0; f < states.size() && f < paused.front() - 20; ++f)
                if (!states[f].empty() && states[f] != "loading")
                    ASSERT_EQ("II", Field(states[f], "buttons")) << "frame " << f << ": " << states[f];

            // The help: its title and five paragraphs in the language, the last saying how the
            // relocation is used, each inside the page and apart from the others, the title and
            // the close; over the menu, the battle held; only its close is reachable (the menu's
            // buttons and the HUD's lie under it).
            const std::string& shown = states[help.back()];
            EXPECT_EQ(c.title, Field(shown, "title")) << shown;
            EXPECT_EQ(0u, Field(shown, "help-lines").find("5,")) << shown;
            EXPECT_GE(std::stoi(Field(shown, "help-lines").substr(2)), 10) << shown;
            EXPECT_EQ("inside=True,apart=True", Field(shown, "help-fit")) << shown;
            EXPECT_EQ(0u, Field(shown, "relocation").find(c.relocation)) << shown;
            EXPECT_EQ("0.0", Field(shown, "ts")) << shown;
            EXPECT_EQ(Field(states[menu.front() + 1], "march"), Field(shown, "march")) << "the battle moved behind the menu";
            EXPECT_NE(std::string::npos, shown.find("helpclose@")) << shown;
            for (const char* covered : {"menuclose@", "menuhelp@", "hudpause@", "hudmenu@", "nextwave@"})
                EXPECT_EQ(std::string::npos, shown.find(covered)) << covered << " reachable under the help: " << shown;
            // The tap on the page left it open; the close led back to the menu, its close to the
            // running battle.
            const auto back = std::upper_bound(menu.begin(), menu.end(), help.back());
            ASSERT_NE(menu.end(), back) << "the help's close did not lead back to the menu";
            EXPECT_EQ(help.back() + 1, *back) << "the help's close did not lead straight back to the menu";
            const size_t afterMenu = menu.back() + 5;
            ASSERT_LT(afterMenu, states.size());
            EXPECT_EQ("battle", Field(states[afterMenu], "screen")) << states[afterMenu];
            EXPECT_EQ("1.0", Field(states[afterMenu], "ts")) << states[afterMenu];

            // The pause: the battle held, the resume mark on the button, the screen's title.
            for (size_t f : paused)
            {
                EXPECT_EQ("0.0", Field(states[f], "ts")) << states[f];
                EXPECT_EQ(">", Field(states[f], "buttons")) << states[f];
                if (Field(states[f - 1], "screen") == "paused")
                    EXPECT_EQ(Field(states[f - 1], "march"), Field(states[f], "march")) << "the battle moved while paused: " << states[f];
            }
            EXPECT_EQ(c.pausedTitle, Field(states[paused.front()], "paused-title")) << states[paused.front()];
            EXPECT_NE(std::string::npos, states[paused.front()].find("pauseresume@")) << states[paused.front()];
            const std::string& last = states.back();
            EXPECT_EQ("battle", Field(last, "screen")) << last;
            EXPECT_EQ("II", Field(last, "buttons")) << last;
            EXPECT_EQ("1.0", Field(last, "ts")) << last;
            EXPECT_NE(Field(states[paused.back()], "march"), Field(last, "march")) << "the battle did not go on after the resume";

            // The screenshots: the help a dark framed page with light text, nothing like a white
            // quad; the pause the battle under a dark shade, not one flat colour.
            const std::string documents = towers_test::Documents(*s_Copy, "help" + std::to_string(c.width) + c.language);
            vireo_test::ScreenshotImage battleShot, helpShot, pauseShot;
            ASSERT_TRUE(vireo_test::ReadPNG(documents + "/battle-1.png", battleShot));
            ASSERT_TRUE(vireo_test::ReadPNG(documents + "/help-3.png", helpShot));
            ASSERT_TRUE(vireo_test::ReadPNG(documents + "/paused-6.png", pauseShot));
            ASSERT_EQ(c.width, helpShot.width);
            // The page's middle: mostly its dark ground, some light glyphs, almost no white.
            EXPECT_GT(Share(helpShot, 0.3, 0.3, 0.7, 0.7, 0.0, 0.25), 0.6);
            EXPECT_GT(Share(helpShot, 0.3, 0.3, 0.7, 0.7, 0.6, 1.0), 0.01);
            EXPECT_LT(Share(helpShot, 0.3, 0.3, 0.7, 0.7, 0.97, 1.0), 0.2);
            // The title is drawn above the page, not under it.
            int tx = 0, ty = 0;
            ASSERT_EQ(2, std::sscanf(Field(shown, "title-px").c_str(), "%d,%d", &tx, &ty)) << shown;
            const double dx = 0.06, dy = 0.02;
            EXPECT_GT(Share(helpShot, double(tx) / c.width - dx, double(ty) / c.height - dy, double(tx) / c.width + dx, double(ty) / c.height + dy, 0.6, 1.0),
                      0.05)
                << "no light glyphs where the title is, " << tx << "," << ty;
            const double battleLight = MeanLuminance(battleShot), pauseLight = MeanLuminance(pauseShot);
            EXPECT_LT(pauseLight, battleLight * 0.7) << "battle " << battleLight << " paused " << pauseLight;
            EXPECT_GT(pauseLight, 0.03) << "the battle is not seen under the shade";
            EXPECT_LT(Share(pauseShot, 0, 0, 1, 1, 0.9, 1.0), 0.1) << "the pause screen is mostly white";
            // The battle shows through: the shaded map is not one flat colour.
            EXPECT_LT(Share(pauseShot, 0.05, 0.1, 0.95, 0.4, 0.0, 0.03), 0.9);
            EXPECT_GT(Share(pauseShot, 0.05, 0.1, 0.95, 0.4, 0.04, 0.5), 0.5);
            if (const char* to = std::getenv("BATTLE_SHOTS_TO"))
                for (const auto& entry : towers_test::fs::directory_iterator(documents))
                    if (entry.path().extension() == ".png")
                        towers_test::fs::copy_file(entry.path(), std::string(to) + "/battle-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" +
                                                                     c.language + "-" + entry.path().filename().string(),
                                                   towers_test::fs::copy_options::overwrite_existing);
        }
    }
}
