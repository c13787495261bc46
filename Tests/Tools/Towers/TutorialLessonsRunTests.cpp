// The tutorial's lessons as a player meets them, played in the headless shell on the shipped
// levels (a fixed 0.05 s clock, one seed) by scripted touches, at 480 x 320, 960 x 640 and
// 1024 x 768: the ring at a lesson that waits for one tower, the site a build lesson marks and
// points at, the pointers beside their buttons and clear of the new-mob notices, the
// commander's portrait beside the notices, the numbers of the texts from the tables, a won
// level played again without its lessons, and the complete profile's levels without them. The
// probe logs per frame what the screen shows (panels, pointers with the way they point, ring
// items, the notice column, the buttons) in screen pixels from the top left, and each panel's
// texts once; screenshots are read for the pixels the checks name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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

    const char* const kLessonProbe = R"cs(using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// Slot 1 with a fresh profile unless one is stored (LESSON_SLOT=0: slot 0, which a first start
// fills with the complete profile); per frame what the screen shows, in pixels
// from the top left ("x0,y0,x1,y1" for a rectangle), and in the shell's view points (320 x 480
// over any screen, y down) where a touch aims ("@x,y").
public class LessonProbe : Probe
{
    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }
    static string D(float v) { return v.ToString("0.0", CultureInfo.InvariantCulture); }

    static Camera Ui()
    {
        UICamera ui = UICamera.CameraForLayer(9);
        return ui != null ? ui.ownCamera : null;
    }

    static Vector2 Pixel(Camera camera, Vector3 world)
    {
        Vector3 p = camera.WorldToScreenPoint(world);
        return new Vector2(p.x, Screen.height - p.y);
    }

    static string View(Camera camera, Vector3 world)
    {
        if (camera == null)
            return "-";
        Vector2 p = Pixel(camera, world);
        return F(p.x * 320f / Screen.width) + "," + F(p.y * 480f / Screen.height);
    }

    // A widget's rectangle: its transform's scale is its size.
    static string Box(Camera camera, Transform t, float w, float h)
    {
        if (camera == null || t == null)
            return "-";
        Vector2 a = Pixel(camera, t.TransformPoint(new Vector3(-w * 0.5f, -h * 0.5f, 0f)));
        Vector2 b = Pixel(camera, t.TransformPoint(new Vector3(w * 0.5f, h * 0.5f, 0f)));
        return F(Mathf.Min(a.x, b.x)) + "," + F(Mathf.Min(a.y, b.y)) + "," + F(Mathf.Max(a.x, b.x)) + "," + F(Mathf.Max(a.y, b.y));
    }

    readonly HashSet<string> told = new HashSet<string>();

    void Awake()
    {
        GameLog.Enabled = true;
        int slot = System.Environment.GetEnvironmentVariable("LESSON_SLOT") == "0" ? 0 : 1;
        if (ProfileStore.Get(slot) == null)
            ProfileStore.Add(slot, new Profile());
        ProfileStore.Select(slot);
        ProfileStore.CurrentProfile.RefreshForLevel(LevelLoadScreen.CurrentLevel);
        string language = System.Environment.GetEnvironmentVariable("LESSON_LANGUAGE");
        if (!string.IsNullOrEmpty(language))
            TextTable.SetLanguage(language);
    }

    static bool At(string variable, int frame)
    {
        string frames = System.Environment.GetEnvironmentVariable(variable);
        return frames != null && System.Array.IndexOf(frames.Split(' '), frame.ToString(CultureInfo.InvariantCulture)) >= 0;
    }

    // LESSON_SHOTS: "shot<frame>.png" in the documents folder. LESSON_LIVES: the level's lives.
    // LESSON_NOTICES: at that frame, the notices of three mob kinds, as their first mobs bring
    // them. LESSON_STRIKE: at that frame the steps the level's third wave runs for the strike
    // lesson (the button shown, the pointer on it).
    protected override void Act(int frame)
    {
        if (At("LESSON_SHOTS", frame))
            Application.CaptureScreenshot("shot" + frame + ".png");
        string lives = System.Environment.GetEnvironmentVariable("LESSON_LIVES");
        if (frame == 0 && !string.IsNullOrEmpty(lives) && GameContext.LevelController != null)
            GameContext.LevelController.lives = int.Parse(lives, CultureInfo.InvariantCulture);
        if (At("LESSON_NOTICES", frame))
            foreach (MobTypes type in new[] { MobTypes.Grunt, MobTypes.Runner, MobTypes.Flyer })
                TooltipManager.Notify(type);
        if (At("LESSON_STRIKE", frame))
            foreach (string key in new[] { "ShowStrikeButton", "PointerStrike" })
                EventRegistry.GetAction(key).RunFromAction();
    }

    protected override string State()
    {
        Camera ui = Ui();
        string panels = "";
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialPanel)))
        {
            TutorialPanel p = (TutorialPanel)o;
            if (!p.gameObject.activeInHierarchy || p.Action == null)
                continue;
            panels += p.Action.Key;
            TutorialDialogPanel d = p as TutorialDialogPanel;
            TutorialHintPanel h = p as TutorialHintPanel;
            if (d != null && d.closeButton != null && d.closeButton.gameObject.activeInHierarchy)
                panels += " close@" + View(ui, d.closeButton.transform.position);
            Vector3 low, high;
            if (d != null && p.IsShowing && d.PortraitBounds(out low, out high))
            {
                Vector2 a = Pixel(ui, low), b = Pixel(ui, high);
                panels += " portrait " + F(Mathf.Min(a.x, b.x)) + "," + F(Mathf.Min(a.y, b.y)) + "," + F(Mathf.Max(a.x, b.x)) + "," + F(Mathf.Max(a.y, b.y));
            }
            if (h != null && h.frameSprite != null && h.frameSprite.gameObject.activeInHierarchy)
            {
                Bounds frame = UIKitMath.WidgetBoundsInWorld(h.frameSprite.transform);
                Vector2 a = Pixel(ui, frame.min), b = Pixel(ui, frame.max);
                panels += " frame " + F(Mathf.Min(a.x, b.x)) + "," + F(Mathf.Min(a.y, b.y)) + "," + F(Mathf.Max(a.x, b.x)) + "," + F(Mathf.Max(a.y, b.y));
            }
            panels += ";";
            if (told.Add(p.Action.Key))
                Debug.Log("text " + p.Action.Key + " | " + (d != null ? d.titleLabel.Text + " | " + d.bodyLabel.Text : h.textLabel.Text));
        }
        string arrows = "";
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialMarker)))
        {
            TutorialMarker m = (TutorialMarker)o;
            if (!m.gameObject.activeInHierarchy || m.arrow == null || !m.arrow.gameObject.activeInHierarchy)
                continue;
            Transform sprite = m.arrow.childCount > 0 ? m.arrow.GetChild(0) : m.arrow;
            // The arrow's picture points down its own y axis.
            Vector2 from = Pixel(ui, sprite.position), to = Pixel(ui, sprite.TransformPoint(new Vector3(0f, -0.5f, 0f)));
            Vector2 way = to - from;
            float length = Mathf.Sqrt(way.x * way.x + way.y * way.y);
            if (length > 0f)
                way = new Vector2(way.x / length, way.y / length);
            arrows += Box(ui, sprite, 1f, 1f) + " " + D(way.x) + "," + D(way.y) + ";";
        }
        string column = "-";
        Vector3 min, max;
        if (ui != null && TooltipManager.ColumnBounds(0f, out min, out max))
        {
            Vector2 a = Pixel(ui, min), b = Pixel(ui, max);
            column = F(Mathf.Min(a.x, b.x)) + "," + F(Mathf.Min(a.y, b.y)) + "," + F(Mathf.Max(a.x, b.x)) + "," + F(Mathf.Max(a.y, b.y));
        }
        int notices = 0;
        foreach (Object o in Object.FindObjectsOfType(typeof(MobTooltipButton)))
            if (((MobTooltipButton)o).gameObject.activeInHierarchy)
                ++notices;
        LevelController level = GameContext.LevelController;
        string battle = "-";
        if (level != null && level.waves != null)
            battle = "money " + level.money + " lives " + level.lives + " wave " + level.waves.StartedWaveCount + "/" + level.waves.TotalWaveCount +
                     " held " + (level.waves.paused ? 1 : 0);
        BattleHud hud = HudRegistry.BattleHud;
        string next = hud != null && hud.nextWaveButton != null && hud.nextWaveButton.gameObject.activeInHierarchy
                          ? Box(ui, hud.nextWaveButton.transform, 64f, 64f) + "@" + View(ui, hud.nextWaveButton.transform.position) : "-";
        SkillBar bar = HudRegistry.CameraTarget;
        SkillButton strike = bar != null ? bar.FindButton(SkillTypes.Strike) : null;
        string skill = strike != null && strike.gameObject.activeInHierarchy ? Box(ui, strike.transform, 64f, 64f) : "-";
        int sites = 0;
        LevelMap map = GameContext.LevelMap;
        string marked = "-";
        if (map != null && map.BuildPlaces != null)
        {
            foreach (BuildSite s in map.BuildPlaces)
                if (s != null && s.collider != null && s.collider.enabled)
                    ++sites;
            if (map.BuildPlaces.Count > 0 && map.BuildPlaces[0] != null && Camera.main != null)
            {
                Vector2 p = Pixel(Camera.main, map.BuildPlaces[0].transform.position);
                marked = F(p.x) + "," + F(p.y) + "@" + View(Camera.main, map.BuildPlaces[0].transform.position);
            }
        }
        int helpers = 0;
        foreach (Object o in Object.FindObjectsOfType(typeof(BuildPlacePointerHelper)))
            if (((BuildPlacePointerHelper)o).gameObject.activeInHierarchy)
                ++helpers;
        string items = "";
        string info = "";
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null && selection.IsOpen)
        {
            foreach (TowerBuildItem item in selection.shownBuildItems)
                items += item.towerType + "@" + View(ui, item.transform.position) + " " + Box(ui, item.transform, 96f, 96f) + (item.Dimmed ? " dimmed" : "") +
                         (item.refused ? " refused" : "") + ";";
            if (selection.infoLabel != null)
                info = selection.infoLabel.Text;
        }
        int towers = level != null ? level.towers.Count : 0;
        string end = "-";
        foreach (Object o in Object.FindObjectsOfType(typeof(DefeatScreen)))
            if (((DefeatScreen)o).gameObject.activeInHierarchy)
                end = o.GetType().Name;
        return "screen " + Screen.width + "x" + Screen.height + " ts " + Time.timeScale.ToString("0.0", CultureInfo.InvariantCulture) + " " + battle +
               " panels [" + panels + "] arrows [" + arrows + "] column " + column + " notices " + notices + " next " + next + " skill " + skill +
               " sites " + sites + " marked " + marked + " helpers " + helpers + " towers " + towers + " ring [" + items + "] info [" + info + "] end " + end;
    }
}
)cs";

    class TutorialLessonsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            const std::map<std::string, std::string> files = {{"Scripts/Probe/LessonProbe.cs", kLessonProbe}};
            const std::string probe = R"({"name": "Probe", "components": [{"script": "LessonProbe"}]})";
            s_LevelOne = new ProjectCopy();
            towers_test::BuildCopy(*s_LevelOne, files, {probe}, "Scenes/Level01.scene");
            s_LevelTwo = new ProjectCopy();
            towers_test::BuildCopy(*s_LevelTwo, files, {probe}, "Scenes/Level02.scene");
        }
        static void TearDownTestSuite()
        {
            delete s_LevelOne;
            s_LevelOne = nullptr;
            delete s_LevelTwo;
            s_LevelTwo = nullptr;
        }
        void SetUp() override
        {
            ASSERT_EQ(0, s_LevelOne->buildStatus) << s_LevelOne->buildLog;
            ASSERT_EQ(0, s_LevelTwo->buildStatus) << s_LevelTwo->buildLog;
        }

        struct Play
        {
            ProjectCopy* copy = nullptr;
            std::string home;
            int frames = 0;
            int width = 960, height = 640;
            std::vector<std::string> touches;
            std::string shots, lives, notices, strike, language, slot;
        };

        static int Run(const Play& play, std::string& output)
        {
            std::vector<std::string> options = {"--fixed-step", "0.05", "--settle-loads", "1", "--random-seed", "5", "--screen-size",
                                                std::to_string(play.width), std::to_string(play.height)};
            if (!play.shots.empty())
                options.insert(options.end(), {"--render", "1", "--draw-shots-only", "1"});
            options.insert(options.end(), play.touches.begin(), play.touches.end());
            return towers_test::Play(*play.copy, play.frames, options, play.home,
                                     {{"SDL_AUDIODRIVER", "dummy"}, {"LESSON_SHOTS", play.shots.c_str()}, {"LESSON_LIVES", play.lives.c_str()},
                                      {"LESSON_NOTICES", play.notices.c_str()}, {"LESSON_STRIKE", play.strike.c_str()},
                                      {"LESSON_LANGUAGE", play.language.c_str()}, {"LESSON_SLOT", play.slot.c_str()}},
                                     output);
        }

        static std::string Shot(const Play& play, int frame)
        {
            return towers_test::Documents(*play.copy, play.home) + "/shot" + std::to_string(frame) + ".png";
        }

        // TUTORIAL_SHOTS names a folder that keeps a copy of the screenshots the checks read,
        // under names that say what they show, for a person to look at.
        static void Keep(const Play& play, int frame, const std::string& name)
        {
            const char* folder = std::getenv("TUTORIAL_SHOTS");
            if (folder == nullptr || *folder == 0)
                return;
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            std::filesystem::copy_file(Shot(play, frame), std::string(folder) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing, error);
        }

        static ProjectCopy* s_LevelOne;
        static ProjectCopy* s_LevelTwo;
    };
    ProjectCopy* TutorialLessonsRun::s_LevelOne = nullptr;
    ProjectCopy* TutorialLessonsRun::s_LevelTwo = nullptr;

    struct Box
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        int CentreX() const { return (x0 + x1) / 2; }
        int CentreY() const { return (y0 + y1) / 2; }
    };

    std::ostream& operator<<(std::ostream& out, const Box& b)
    {
        return out << b.x0 << "," << b.y0 << "," << b.x1 << "," << b.y1;
    }

    bool ReadBox(const std::string& text, Box& box)
    {
        std::smatch m;
        if (!std::regex_search(text, m, std::regex(R"((-?\d+),(-?\d+),(-?\d+),(-?\d+))")))
            return false;
        box = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
        return true;
    }

    // The field after "name " in a state line, up to the next space.
    std::string Field(const std::string& state, const std::string& name)
    {
        const size_t at = state.find(" " + name + " ");
        if (at == std::string::npos)
            return "";
        const size_t from = at + name.size() + 2;
        return state.substr(from, state.find(' ', from) - from);
    }

    struct Arrow
    {
        Box box;
        double dx = 0, dy = 0;
    };

    std::vector<Arrow> Arrows(const std::string& state)
    {
        std::vector<Arrow> arrows;
        std::smatch m;
        if (!std::regex_search(state, m, std::regex(R"(arrows \[([^\]]*)\])")))
            return arrows;
        const std::string list = m[1].str();
        const std::regex one(R"((-?\d+),(-?\d+),(-?\d+),(-?\d+) (-?[\d.]+),(-?[\d.]+);)");
        for (std::sregex_iterator i(list.begin(), list.end(), one), end; i != end; ++i)
        {
            Arrow a;
            a.box = {std::stoi((*i)[1]), std::stoi((*i)[2]), std::stoi((*i)[3]), std::stoi((*i)[4])};
            a.dx = std::stod((*i)[5]);
            a.dy = std::stod((*i)[6]);
            arrows.push_back(a);
        }
        return arrows;
    }

    // An arrow points at the target when the way it points leads from its middle to the
    // target's, within 20 degrees, it lies outside the target and wholly on the screen, and
    // nothing of it lies in the notices' column.
    ::testing::AssertionResult PointsAt(const Arrow& arrow, const Box& target, const Box& column, int width, int height)
    {
        const double tx = target.CentreX() - arrow.box.CentreX(), ty = target.CentreY() - arrow.box.CentreY();
        const double length = std::sqrt(tx * tx + ty * ty);
        const double cosine = length > 0 ? (tx * arrow.dx + ty * arrow.dy) / length : 0;
        if (cosine < std::cos(20 * 3.14159265 / 180))
            return ::testing::AssertionFailure() << "the arrow at " << arrow.box << " points " << arrow.dx << "," << arrow.dy << ", away from " << target;
        if (arrow.box.Overlaps(target))
            return ::testing::AssertionFailure() << "the arrow at " << arrow.box << " lies over its target " << target;
        if (arrow.box.x0 < 0 || arrow.box.y0 < 0 || arrow.box.x1 > width || arrow.box.y1 > height)
            return ::testing::AssertionFailure() << "the arrow at " << arrow.box << " leaves the " << width << " x " << height << " screen";
        if (arrow.box.Overlaps(column))
            return ::testing::AssertionFailure() << "the arrow at " << arrow.box << " lies in the notices' column " << column;
        return ::testing::AssertionSuccess();
    }

    // The pointer's orange in a screenshot (top-left pixels): some pixel of the box is it.
    bool ShowsOrange(const vireo_test::ScreenshotImage& image, const Box& box)
    {
        for (int y = std::max(0, box.y0); y < std::min(image.height, box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(image.width, box.x1); ++x)
            {
                const unsigned char* p = image.At(x, image.height - 1 - y);
                if (p[0] > 220 && p[1] > 80 && p[1] < 160 && p[2] < 60)
                    return true;
            }
        return false;
    }

    // The share of a box's pixels with a strong colour (the channels far apart).
    double Colourful(const vireo_test::ScreenshotImage& image, const Box& box)
    {
        int strong = 0, all = 0;
        for (int y = std::max(0, box.y0); y < std::min(image.height, box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(image.width, box.x1); ++x)
            {
                const unsigned char* p = image.At(x, image.height - 1 - y);
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                strong += hi - lo > 90 ? 1 : 0;
                ++all;
            }
        return all > 0 ? double(strong) / all : 0;
    }

    // The item of the ring for a tower in one state line: its view point and its box.
    bool RingItem(const std::string& state, const std::string& tower, int& vx, int& vy, Box& box, std::string& marks)
    {
        std::smatch m;
        if (!std::regex_search(state, m, std::regex(tower + R"(@(-?\d+),(-?\d+) (-?\d+,-?\d+,-?\d+,-?\d+)([^;]*);)")))
            return false;
        vx = std::stoi(m[1]);
        vy = std::stoi(m[2]);
        ReadBox(m[3].str(), box);
        marks = m[4].str();
        return true;
    }

    // The dialog's close button's view point in a state.
    bool CloseAt(const std::string& state, const std::string& key, int& x, int& y)
    {
        std::smatch m;
        if (!std::regex_search(state, m, std::regex(key + R"( close@(-?\d+),(-?\d+))")))
            return false;
        x = std::stoi(m[1]);
        y = std::stoi(m[2]);
        return true;
    }

    // The text line the probe wrote for a panel.
    std::string TextOf(const std::string& output, const std::string& key)
    {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, 5 + key.size() + 1, "text " + key + " ") == 0)
                return line;
        return "";
    }

    const char* const kSizes[][2] = {{"480", "320"}, {"960", "640"}, {"1024", "768"}};

    // Level 1 to its Gun lesson at one size: the welcome and the build-site dialogs closed where
    // the probe shows their buttons (a first short run finds them), then a finger held on the
    // marked site and slid onto the Mortar. The lesson waits for the Gun: the Mortar is dimmed,
    // shows its locked picture and the padlock, and the info line says what the lesson waits
    // for; lifted there, nothing is built; then the Gun is built from the same site.
    TEST_F(TutorialLessonsRun, AtTheGunLessonTheRingLocksTheOtherTowersAndSaysWhy)
    {
        for (const char* language : {"", "de"})
            for (const auto& size : kSizes)
            {
                Play play;
                play.copy = s_LevelOne;
                play.width = std::atoi(size[0]);
                play.height = std::atoi(size[1]);
                play.language = language;
                play.home = std::string("gun") + language + size[0];
                // The dialogs' close buttons and the marked site where this screen shows them.
                std::string output;
                play.frames = 30;
                ASSERT_EQ(0, Run(play, output)) << output;
                std::vector<std::string> states = towers_test::States(output);
                int wx = 0, wy = 0;
                ASSERT_GE(states.size(), 30u) << output;
                ASSERT_TRUE(CloseAt(states[28], "DialogWelcome", wx, wy)) << states[28];
                play.touches = {"--tap-list", "30", std::to_string(wx), std::to_string(wy)};
                play.frames = 80;
                ASSERT_EQ(0, Run(play, output)) << output;
                states = towers_test::States(output);
                int bx = 0, by = 0;
                ASSERT_TRUE(CloseAt(states[58], "DialogBuildSite", bx, by)) << states[58];
                play.touches.insert(play.touches.end(), {"--tap-list", "60", std::to_string(bx), std::to_string(by)});
                play.frames = 100;
                ASSERT_EQ(0, Run(play, output)) << output;
                states = towers_test::States(output);
                const std::string marked = Field(states[95], "marked");
                std::smatch m;
                ASSERT_TRUE(std::regex_search(marked, m, std::regex(R"(@(-?\d+),(-?\d+))"))) << states[95];
                const std::string sx = m[1], sy = m[2];
                // Held on the site at 105; at 112 the ring is open: slid onto the Mortar at 114,
                // held there to 150, lifted.
                std::vector<std::string> opening = play.touches;
                play.touches.insert(play.touches.end(), {"--hold-list", "105", sx, sy, "111", sx, sy, "150"});
                play.frames = 115;
                ASSERT_EQ(0, Run(play, output)) << output;
                states = towers_test::States(output);
                int mx = 0, my = 0, gx = 0, gy = 0;
                Box mortar, gun;
                std::string marks;
                ASSERT_TRUE(RingItem(states[113], "Mortar", mx, my, mortar, marks)) << states[113];
                ASSERT_TRUE(RingItem(states[113], "Gun", gx, gy, gun, marks)) << states[113];
                play.touches = opening;
                play.touches.insert(play.touches.end(), {"--hold-list", "105", sx, sy, "114", std::to_string(mx), std::to_string(my), "150",
                                                         "--hold-list", "170", sx, sy, "180", std::to_string(gx), std::to_string(gy), "186"});
                play.frames = 200;
                play.shots = "140";
                ASSERT_EQ(0, Run(play, output)) << output;
                states = towers_test::States(output);
                ASSERT_GE(states.size(), 200u) << output;
                const std::string at = std::string(language) + " " + size[0] + "x" + size[1] + ": ";

                EXPECT_TRUE(Has(states[100], "panels [HintBuildGun frame ")) << at << states[100];
                // The build-site dialog names the Gun's price as the ring asks it.
                const int cost = int(towers_test::ShippedNumber("Resources/Data/towers.xml", "<tower type=\"Gun\">", "cost"));
                const std::string price = std::string(language) == "de" ? "kostet " + std::to_string(cost) + " Münzen" : "costs " + std::to_string(cost) + " coins";
                EXPECT_TRUE(Has(TextOf(output, "DialogBuildSite"), price))
                    << at << "towers.xml's Gun cost " << cost << " in: " << TextOf(output, "DialogBuildSite");
                ASSERT_TRUE(RingItem(states[140], "Mortar", mx, my, mortar, marks)) << at << states[140];
                EXPECT_EQ(" dimmed refused", marks) << at << states[140];
                ASSERT_TRUE(RingItem(states[140], "Gun", gx, gy, gun, marks)) << at << states[140];
                EXPECT_EQ("", marks) << at << states[140];
                // The lesson's hint stands aside from the open ring's items.
                Box hint;
                ASSERT_TRUE(ReadBox(Field(states[140], "[HintBuildGun frame"), hint)) << at << states[140];
                EXPECT_FALSE(hint.Overlaps(mortar)) << at << "the hint at " << hint << " lies over the Mortar at " << mortar;
                EXPECT_FALSE(hint.Overlaps(gun)) << at << "the hint at " << hint << " lies over the Gun at " << gun;
                const std::string info = std::string(language) == "de" ? "info [Vorerst gesperrt: Gefragt ist jetzt Geschütz.]"
                                                                       : "info [Locked for now: this lesson waits for the Gun.]";
                EXPECT_TRUE(Has(states[140], info)) << at << states[140];
                // Lifted over the Mortar: no tower, no money spent, the lesson still waits.
                EXPECT_TRUE(Has(states[160], "towers 0")) << at << states[160];
                EXPECT_TRUE(Has(states[160], "panels [HintBuildGun frame ")) << at << states[160];
                EXPECT_TRUE(Has(states[195], "towers 1")) << at << states[195];

                // The screenshot: the Mortar's item is grey (its locked picture, the padlock's
                // corner aside), the Gun's keeps its colour.
                vireo_test::ScreenshotImage image;
                ASSERT_TRUE(vireo_test::ReadPNG(Shot(play, 140), image)) << at << Shot(play, 140);
                Keep(play, 140, std::string("gun-lesson-ring-") + (*language ? language : "en") + "-" + size[0] + "x" + size[1]);
                Box mortarIcon = mortar, gunIcon = gun;
                // The Mortar's left half (the padlock sits at its upper right), the Gun's lower
                // left quarter.
                mortarIcon.x1 = mortarIcon.CentreX();
                gunIcon.x1 = gunIcon.CentreX();
                gunIcon.y0 = gunIcon.CentreY();
                EXPECT_LT(Colourful(image, mortarIcon), 0.02) << at << "the Mortar at " << mortar << " shows colour";
                EXPECT_GT(Colourful(image, gunIcon), 0.1) << at << "the Gun at " << gun << " shows no colour";
            }
    }

    // Level 2 from a fresh profile: the welcome's close brings the Frost lesson, which locks
    // every site but the marked one, marks it, points down at it and holds the first wave with
    // the next-wave button hidden: for ten seconds no wave comes and no life goes. The Frost
    // built there closes the lesson: the sites open, the button comes back with its pointer and
    // the hint, and the wave still waits for the call.
    TEST_F(TutorialLessonsRun, LevelTwoFrostLessonMarksTheSitePointsAtItAndHoldsTheWave)
    {
        Play play;
        play.copy = s_LevelTwo;
        play.home = "frost";
        play.frames = 30;
        std::string output;
        ASSERT_EQ(0, Run(play, output)) << output;
        std::vector<std::string> states = towers_test::States(output);
        int wx = 0, wy = 0;
        ASSERT_TRUE(CloseAt(states[25], "DialogFrostWelcome", wx, wy)) << states[25];
        play.touches = {"--tap-list", "30", std::to_string(wx), std::to_string(wy)};
        play.frames = 100;
        ASSERT_EQ(0, Run(play, output)) << output;
        states = towers_test::States(output);
        std::smatch m;
        const std::string marked = Field(states[95], "marked");
        ASSERT_TRUE(std::regex_search(marked, m, std::regex(R"((-?\d+),(-?\d+)@(-?\d+),(-?\d+))"))) << states[95];
        const int px = std::stoi(m[1]), py = std::stoi(m[2]);
        const std::string sx = m[3], sy = m[4];
        std::vector<std::string> opening = play.touches;
        play.touches.insert(play.touches.end(), {"--hold-list", "260", sx, sy, "266", sx, sy, "300"});
        play.frames = 270;
        ASSERT_EQ(0, Run(play, output)) << output;
        states = towers_test::States(output);
        int fx = 0, fy = 0;
        Box frost;
        std::string marks;
        ASSERT_TRUE(RingItem(states[268], "Frost", fx, fy, frost, marks)) << states[268];
        play.touches = opening;
        play.touches.insert(play.touches.end(), {"--hold-list", "260", sx, sy, "270", std::to_string(fx), std::to_string(fy), "276"});
        play.frames = 420;
        play.shots = "100 330";
        ASSERT_EQ(0, Run(play, output)) << output;
        states = towers_test::States(output);
        ASSERT_GE(states.size(), 420u) << output;

        const std::string lives = Field(states[40], "lives");
        for (int f = 60; f <= 255; f += 15)
        {
            EXPECT_TRUE(Has(states[f], "wave 0/4 held 1")) << f << ": " << states[f];
            EXPECT_TRUE(Has(states[f], "next - ")) << f << ": " << states[f];
            EXPECT_TRUE(Has(states[f], "panels [HintBuildFrost frame ")) << f << ": " << states[f];
            EXPECT_TRUE(Has(states[f], " sites 1 ")) << f << ": " << states[f];
            EXPECT_TRUE(Has(states[f], " helpers 1 ")) << f << ": " << states[f];
            EXPECT_EQ(lives, Field(states[f], "lives")) << f << ": " << states[f];
        }
        const std::vector<Arrow> arrows = Arrows(states[100]);
        ASSERT_EQ(1u, arrows.size()) << states[100];
        Box column;
        ASSERT_TRUE(ReadBox(Field(states[100], "column"), column)) << states[100];
        const Box site = {px - 20, py - 20, px + 20, py + 20};
        EXPECT_TRUE(PointsAt(arrows[0], site, column, 960, 640)) << states[100];
        EXPECT_GT(arrows[0].dy, 0.9) << "the arrow on the site points down: " << states[100];
        vireo_test::ScreenshotImage image;
        ASSERT_TRUE(vireo_test::ReadPNG(Shot(play, 100), image)) << Shot(play, 100);
        Keep(play, 100, "level2-frost-lesson-en-960x640");
        EXPECT_TRUE(ShowsOrange(image, arrows[0].box)) << "no pointer drawn at " << arrows[0].box;

        // The Frost stands: the lesson is over and the wave waits for the call.
        EXPECT_TRUE(Has(states[290], "towers 1")) << states[290];
        EXPECT_FALSE(Has(states[290], " sites 1 ")) << states[290];
        EXPECT_TRUE(Has(states[330], "panels [HintNextWave frame ")) << states[330];
        EXPECT_TRUE(Has(states[410], "wave 0/4 held 1")) << states[410];
        Box next;
        ASSERT_TRUE(ReadBox(Field(states[330], "next"), next)) << states[330];
        const std::vector<Arrow> called = Arrows(states[330]);
        ASSERT_EQ(1u, called.size()) << states[330];
        EXPECT_TRUE(PointsAt(called[0], next, column, 960, 640)) << states[330];
        ASSERT_TRUE(vireo_test::ReadPNG(Shot(play, 330), image)) << Shot(play, 330);
        Keep(play, 330, "level2-call-wave-pointer-en-960x640");
        EXPECT_TRUE(ShowsOrange(image, called[0].box)) << "no pointer drawn at " << called[0].box;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
    }

    // At each size: the welcome's portrait beside the notices' column with three notices in it;
    // the strike lesson's pointer (its steps staged on level 2 as its third wave runs them) and
    // the call-wave pointer after the Frost lesson point at their buttons from beside them, on
    // the screen and clear of the column; the screenshots show them.
    TEST_F(TutorialLessonsRun, PointersAndThePortraitStayClearOfTheNoticesAtEachSize)
    {
        for (const auto& size : kSizes)
        {
            const int width = std::atoi(size[0]), height = std::atoi(size[1]);
            const std::string name = std::string(size[0]) + "x" + size[1];
            Play play;
            play.copy = s_LevelTwo;
            play.width = width;
            play.height = height;
            play.home = "pointers" + name;
            play.frames = 30;
            play.notices = "2";
            play.shots = "25";
            std::string output;
            ASSERT_EQ(0, Run(play, output)) << output;
            std::vector<std::string> states = towers_test::States(output);
            ASSERT_GE(states.size(), 30u) << output;
            Box column, portrait;
            ASSERT_TRUE(ReadBox(Field(states[25], "column"), column)) << states[25];
            std::smatch m;
            ASSERT_TRUE(std::regex_search(states[25], m, std::regex(R"(DialogFrostWelcome close@\S+ portrait (\S+);)"))) << states[25];
            ASSERT_TRUE(ReadBox(m[1].str(), portrait)) << states[25];
            EXPECT_TRUE(Has(states[25], "notices 3")) << states[25];
            EXPECT_FALSE(portrait.Overlaps(column)) << name << ": the portrait at " << portrait << " covers the notices' column " << column;
            Keep(play, 25, "welcome-portrait-beside-notices-" + name);
            int wx = 0, wy = 0;
            ASSERT_TRUE(CloseAt(states[25], "DialogFrostWelcome", wx, wy)) << states[25];

            play.touches = {"--tap-list", "30", std::to_string(wx), std::to_string(wy)};
            play.strike = "60";
            play.shots = "80";
            play.frames = 90;
            ASSERT_EQ(0, Run(play, output)) << output;
            states = towers_test::States(output);
            ASSERT_GE(states.size(), 90u) << output;
            Box skill;
            ASSERT_TRUE(ReadBox(Field(states[80], "skill"), skill)) << states[80];
            // The Frost lesson's arrow on its site, and the strike's.
            const std::vector<Arrow> arrows = Arrows(states[80]);
            ASSERT_EQ(2u, arrows.size()) << states[80];
            const Arrow& strike = std::abs(arrows[0].box.CentreY() - skill.CentreY()) < std::abs(arrows[1].box.CentreY() - skill.CentreY())
                                      ? arrows[0] : arrows[1];
            EXPECT_TRUE(PointsAt(strike, skill, column, width, height)) << name << ": " << states[80];
            vireo_test::ScreenshotImage image;
            ASSERT_TRUE(vireo_test::ReadPNG(Shot(play, 80), image)) << Shot(play, 80);
            Keep(play, 80, "strike-pointer-" + name);
            EXPECT_TRUE(ShowsOrange(image, strike.box)) << name << ": no pointer drawn at " << strike.box;
        }
    }

    // Level 1 won from a fresh profile by the touches of the flow run, then played again on that
    // profile: none of its lessons shows again, its sites are open, its next-wave button is there
    // from the start and no site is marked.
    TEST_F(TutorialLessonsRun, AWonLevelPlayedAgainShowsNoneOfItsFinishedSteps)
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
        span(2900, 3040, 141, 334);
        touches.insert(touches.end(), {"--hold-list", "1080", "110", "125", "1090", "110", "182", "1096"});
        Play play;
        play.copy = s_LevelOne;
        play.home = "replay";
        play.frames = 3100;
        play.lives = "20";
        play.touches = touches;
        std::string output;
        ASSERT_EQ(0, Run(play, output)) << output;
        std::vector<std::string> states = towers_test::States(output);
        const int won = FirstFrame(states, "panels [DialogLevelOneWon");
        ASSERT_GT(won, 0) << output;
        ASSERT_GT(FirstFrame(states, "end VictoryScreen", won), won) << output;

        play.touches = {};
        play.lives = "";
        play.frames = 400;
        ASSERT_EQ(0, Run(play, output)) << output;
        states = towers_test::States(output);
        ASSERT_GE(states.size(), 400u) << output;
        EXPECT_EQ(-1, FirstFrame(states, "panels [Dialog")) << output;
        EXPECT_EQ(-1, FirstFrame(states, "panels [Hint")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "text ")) << output;
        EXPECT_TRUE(Has(states[100], "ts 1.0")) << states[100];
        EXPECT_TRUE(Has(states[100], " sites 6 ")) << states[100];
        EXPECT_TRUE(Has(states[100], " helpers 0 ")) << states[100];
        EXPECT_FALSE(Has(states[100], "next - ")) << states[100];
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
    }

    // The complete profile a first start puts in slot 0 has every level won with all its stars:
    // each shipped level from it shows none of its lessons, as a level won is played again.
    TEST_F(TutorialLessonsRun, TheCompleteProfileOfSlotZeroShowsNoneOfTheLevelsLessons)
    {
        ProjectCopy levelThree;
        towers_test::BuildCopy(levelThree, {{"Scripts/Probe/LessonProbe.cs", kLessonProbe}},
                               {R"({"name": "Probe", "components": [{"script": "LessonProbe"}]})"}, "Scenes/Level03.scene");
        ASSERT_EQ(0, levelThree.buildStatus) << levelThree.buildLog;
        const std::vector<std::pair<const char*, ProjectCopy*>> levels = {{"1", s_LevelOne}, {"2", s_LevelTwo}, {"3", &levelThree}};
        for (const auto& level : levels)
        {
            Play play;
            play.copy = level.second;
            play.home = std::string("complete") + level.first;
            play.slot = "0";
            play.frames = 300;
            std::string output;
            ASSERT_EQ(0, Run(play, output)) << output;
            const std::vector<std::string> states = towers_test::States(output);
            ASSERT_GE(states.size(), 300u) << output;
            const std::string at = std::string("level ") + level.first + ": ";
            EXPECT_EQ(-1, FirstFrame(states, "panels [Dialog")) << at << output;
            EXPECT_EQ(-1, FirstFrame(states, "panels [Hint")) << at << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "text ")) << at << output;
            EXPECT_TRUE(Has(states[100], "ts 1.0")) << at << states[100];
            EXPECT_TRUE(Has(states[100], " helpers 0 ")) << at << states[100];
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << at << output;
        }
    }

    // The numbers of the tutorial's texts are placeholders the panels fill from the tables: no
    // digit is written into a text of the section, in either language, and both languages fill
    // the same placeholders in each text.
    TEST(TutorialTextNumbers, TheTutorialTextsTakeTheirNumbersFromTheTables)
    {
        std::map<std::string, std::set<std::string>> placeholders[2];
        int file = 0;
        for (const char* name : {"English.xml", "German.xml"})
        {
            const std::string text = towers_test::ShippedFile(std::string("Resources/Text/") + name);
            const size_t start = text.find("<Tutorial>"), end = text.find("</Tutorial>");
            ASSERT_NE(std::string::npos, start) << name;
            ASSERT_NE(std::string::npos, end) << name;
            const std::string body = text.substr(start, end - start);
            const std::regex entry(R"(<(\w+)>([^<]*)</\1>)");
            for (std::sregex_iterator i(body.begin(), body.end(), entry), last; i != last; ++i)
            {
                const std::string key = (*i)[1], value = (*i)[2];
                const std::string bare = std::regex_replace(value, std::regex(R"(\{[^}]*\})"), "");
                EXPECT_FALSE(std::regex_search(bare, std::regex("[0-9]"))) << name << " " << key << ": " << value;
                const std::regex placeholder(R"(\{[^}]*\})");
                for (std::sregex_iterator p(value.begin(), value.end(), placeholder), none; p != none; ++p)
                    placeholders[file][key].insert(p->str());
            }
            ++file;
        }
        EXPECT_EQ(placeholders[0], placeholders[1]);
        EXPECT_EQ(1u, placeholders[0]["DialogBuildSiteBody"].count("{Cost:Gun}"));
    }
}
