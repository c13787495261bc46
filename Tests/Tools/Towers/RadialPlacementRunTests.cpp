// Where the ring and the tower panel open, at screen sizes from 480 x 320 to 2048 x 1536 and
// aspects from 4:3 to 16:9, on a copy of Level01 whose tower tree has four roots. Two tables:
// the placement rule alone, asked by a probe for a site near each edge and corner with three,
// four and five items against the HUD's real buttons at that size; and a finger held on a Gun
// tower moved near each edge, with the ring's items, the panel, the cursor and the HUD's
// buttons read back in screen pixels through the interface camera. A third run holds a ring
// through the level's victory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kTree = R"(<?xml version="1.0" encoding="utf-8"?>
<towerTree>
  <tower type="Gun">
    <tower type="GunTwin"/>
    <tower type="Rail"/>
  </tower>
  <tower type="Mortar"/>
  <tower type="Frost"/>
  <tower type="Storm"/>
</towerTree>
)";

    // PLACE_RUN: "rule" logs the rule's answers ("rule <n> <site x> <site y> <centre x> <centre
    // y>" in the selection panel's units, the ring's items at angles 360 / n apart, the first at
    // the top) and the HUD's boxes; "hold X Y" puts a Gun under view point (X, Y), where the
    // shell's finger goes down, and logs the open ring in pixels at frame 59; "victory" plays the
    // level's last mobs out while the finger rests on the Gun item of a site's ring.
    const char* const kPlaceProbe = R"cs(using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VireoEngine;

public class PlaceProbe : Probe
{
    string run;
    Vector3 under;
    int moneyAtVictory = -1;

    static string F(float v) { return v.ToString("0.#", CultureInfo.InvariantCulture); }

    static void Check(string name, object value)
    {
        Debug.Log("check " + name + " = " + (value == null ? "null" : value.ToString()));
    }

    void Awake()
    {
        run = System.Environment.GetEnvironmentVariable("PLACE_RUN");
        ProfileStore.Add(0, new Profile());
        ProfileStore.Select(0);
    }

    static Vector3 Ground(float x, float y)
    {
        Ray ray = Camera.main.ScreenPointToRay(new Vector3(x, y, 0f));
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }

    static void Unlock(TowerNode node)
    {
        node.Locked = false;
        foreach (TowerNode child in node.Children)
            Unlock(child);
    }

    static Camera InterfaceCamera()
    {
        UICamera ui = (UICamera)Object.FindObjectOfType(typeof(UICamera));
        return ui != null ? ui.GetComponent<Camera>() : null;
    }

    // A box of the transform's own units around (x, y) in screen pixels: min x, min y, max x, max y.
    static string Pixels(Camera c, Transform t, float x0, float y0, float x1, float y1)
    {
        Vector3 a = c.WorldToScreenPoint(t.TransformPoint(new Vector3(x0, y0, 0f)));
        Vector3 b = c.WorldToScreenPoint(t.TransformPoint(new Vector3(x1, y1, 0f)));
        return F(Mathf.Min(a.x, b.x)) + " " + F(Mathf.Min(a.y, b.y)) + " " + F(Mathf.Max(a.x, b.x)) + " " + F(Mathf.Max(a.y, b.y));
    }

    static void LogHud(Camera c, Component under)
    {
        if (under == null)
            return;
        foreach (BoxCollider box in under.GetComponentsInChildren<BoxCollider>(false))
            if (box.enabled && box.gameObject.activeInHierarchy)
            {
                Vector3 m = box.center, e = box.size * 0.5f;
                Debug.Log("hud " + box.gameObject.name + " " + Pixels(c, box.transform, m.x - e.x, m.y - e.y, m.x + e.x, m.y + e.y));
            }
        // The bar's pictures: the counters' band, their icons, the buttons' faces.
        if (under is BattleHud)
            foreach (UISpriteWidget sprite in under.GetComponentsInChildren<UISpriteWidget>(false))
                if (sprite.gameObject.activeInHierarchy)
                    Debug.Log("hud " + sprite.gameObject.name + " " + Pixels(c, sprite.transform, -0.5f, -0.5f, 0.5f, 0.5f));
    }

    void Rule(SelectionController s)
    {
        s.AlignToScreen();
        float w = HudRegistry.UIWidth, h = HudRegistry.UIHeight;
        List<Vector4> hud = s.HudBoxes();
        float margin = s.ringRadius + SelectionController.RingMargin;
        Debug.Log("units " + F(w) + " " + F(h) + " radius " + F(s.ringRadius) + " margin " + F(margin));
        foreach (Vector4 b in hud)
            Debug.Log("unitbox " + F(b.x) + " " + F(b.y) + " " + F(b.z) + " " + F(b.w));
        float[] fractions = {0.02f, 0.25f, 0.5f, 0.75f, 0.98f};
        for (int n = 3; n <= 5; ++n)
        {
            List<Vector2> offsets = new List<Vector2>();
            for (int i = 0; i < n; ++i)
            {
                float a = i * 360f / n * 0.0174532924f;
                offsets.Add(new Vector2(Mathf.Sin(a) * s.ringRadius, Mathf.Cos(a) * s.ringRadius));
            }
            foreach (float fx in fractions)
                foreach (float fy in fractions)
                {
                    Vector2 site = new Vector2(fx * w, fy * h);
                    Vector2 c = SelectionController.PlaceRing(site, site, offsets, s.ringRadius, w, h, hud);
                    Debug.Log("rule " + n + " " + F(site.x) + " " + F(site.y) + " " + F(c.x) + " " + F(c.y));
                }
        }
    }

    static void Clear(WaveController waves, string field)
    {
        object list = typeof(WaveController).GetField(field, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(waves);
        list.GetType().GetMethod("Clear").Invoke(list, null);
    }

    // The first wave comes at 20; at 56 the waves are over (what is still to come is dropped), so
    // the mobs on the map are the last; at 58, the finger on the Gun item, they die, and the
    // level's controller finds the level won and shows its victory a second later.
    void Victory(int frame, LevelController level, SelectionController s)
    {
        if (frame == 20)
        {
            level.running = true;
            level.waves.StartNextWave();
        }
        if (frame == 56)
        {
            Clear(level.waves, "queue");
            Clear(level.waves, "active");
        }
        if (frame == 58)
        {
            Check("held", s.IsOpen + " " + (s.hoveredItem != null ? s.hoveredItem.name : "none") + " mobs " + (level.LiveMobCount > 0));
            foreach (Mob mob in new List<Mob>(level.mobs))
                mob.Kill(true, 0f);
        }
        bool shown = HudRegistry.Instance.victoryScreen.gameObject.activeInHierarchy;
        if (shown && moneyAtVictory < 0)
        {
            moneyAtVictory = level.money;
            Check("ended", s.IsOpen + " victory at " + frame);
        }
        if (frame == 96)
        {
            int built = 0;
            foreach (BaseTower t in level.towers)
                if (t.gameObject.activeInHierarchy)
                    ++built;
            Check("after", "open " + s.IsOpen + " money " + (level.money - moneyAtVictory) + " towers " + built + " panel " + s.infoPanel.Shown +
                  " victory " + shown);
        }
    }

    protected override void Act(int frame)
    {
        LevelMap map = GameContext.LevelMap;
        LevelController level = GameContext.LevelController;
        SelectionController s = HudRegistry.SelectionHelper;
        if (frame == 45)
        {
            ProfileStore.CurrentProfile.RefreshForLevel(1);
            foreach (TowerNode root in TowerTree.Default.Roots)
                Unlock(root);
            level.money = 1000;
            if (run == "rule")
            {
                Rule(s);
                return;
            }
            if (run == "victory")
            {
                level.money = 300;
                map.BuildPlaces[0].transform.position = Ground(Screen.width * 0.5f, Screen.height * 0.5f);
                return;
            }
            string[] at = run.Split(' ');
            float x = float.Parse(at[1], CultureInfo.InvariantCulture) / 320f * Screen.width;
            float y = Screen.height - float.Parse(at[2], CultureInfo.InvariantCulture) / 480f * Screen.height;
            under = Ground(x, y);
            BaseTower placed = ObjectPool.SpawnBaseTower(TowerTypes.Gun);
            placed.CachedTransform.position = under;
        }
        if (run == "victory")
            Victory(frame, level, s);
        if (frame == 59 && run != "rule" && run != "victory")
        {
            Camera c = InterfaceCamera();
            Vector2 down = CameraController.TouchStart;
            Vector3 site = Camera.main.WorldToScreenPoint(under);
            Debug.Log("screen " + Screen.width + " " + Screen.height + " down " + F(down.x) + " " + F(down.y) + " site " + F(site.x) + " " + F(site.y) +
                      " open " + s.IsOpen);
            Vector3 ring = c.WorldToScreenPoint(s.menuRoot.transform.position);
            Vector3 cursor = c.WorldToScreenPoint(s.cursor.transform.position);
            Debug.Log("ring " + F(ring.x) + " " + F(ring.y) + " cursor " + F(cursor.x) + " " + F(cursor.y));
            foreach (RadialMenuItem item in s.itemsParent.GetComponentsInChildren<RadialMenuItem>(false))
            {
                Debug.Log("item " + Pixels(c, item.transform, -48f, -48f, 48f, 48f));
                Debug.Log("itemframe " + Pixels(c, item.transform, -SelectionController.ItemHalf, -SelectionController.ItemBelow,
                                            SelectionController.ItemHalf, SelectionController.ItemHalf));
            }
            TowerInfoPanel panel = s.infoPanel;
            if (panel.Shown && panel.background != null)
                Debug.Log("panel " + Pixels(c, panel.background, -0.5f, -0.5f, 0.5f, 0.5f));
            LogHud(c, HudRegistry.BattleHud);
            LogHud(c, HudRegistry.CameraTarget);
        }
        string shot = System.Environment.GetEnvironmentVariable("PLACE_SHOT");
        if (frame == 59 && !string.IsNullOrEmpty(shot))
            Application.CaptureScreenshot(shot);
    }

    protected override string State()
    {
        return "";
    }
}
)cs";

    struct Box
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Overlaps(const Box& o, float gap = 0) const
        {
            return x0 < o.x1 + gap && o.x0 < x1 + gap && y0 < o.y1 + gap && o.y0 < y1 + gap;
        }
        bool Inside(float w, float h) const
        {
            return x0 >= -0.5f && y0 >= -0.5f && x1 <= w + 0.5f && y1 <= h + 0.5f;
        }
        bool Holds(float x, float y) const
        {
            return x > x0 && x < x1 && y > y0 && y < y1;
        }
    };

    std::ostream& operator<<(std::ostream& out, const Box& b)
    {
        return out << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
    }

    std::vector<std::vector<std::string>> Lines(const std::string& output, const std::string& word)
    {
        std::vector<std::vector<std::string>> found;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, word.size() + 1, word + " ") == 0)
            {
                std::istringstream parts(line.substr(word.size() + 1));
                std::vector<std::string> values;
                for (std::string v; parts >> v;)
                    values.push_back(v);
                found.push_back(values);
            }
        return found;
    }

    Box BoxOf(const std::vector<std::string>& v, size_t from)
    {
        Box b;
        b.x0 = std::stof(v[from]);
        b.y0 = std::stof(v[from + 1]);
        b.x1 = std::stof(v[from + 2]);
        b.y1 = std::stof(v[from + 3]);
        return b;
    }

    struct Size
    {
        int width, height;
    };

    void PrintTo(const Size& s, std::ostream* out)
    {
        *out << s.width << "x" << s.height;
    }

    class RadialPlacementRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy,
                                   towers_test::WithoutTutorial({{"Scripts/Probe/PlaceProbe.cs", kPlaceProbe},
                                                                 {"Scripts/Probe/TowerEventEcho.cs", towers_test::kTowerEventEcho},
                                                                 {"Resources/Data/towertree.xml", kTree}}),
                                   {R"({"name": "Probe", "components": [{"script": "PlaceProbe"}, {"script": "TowerEventEcho"}]})"},
                                   "Scenes/Level01.scene");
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
        static std::string Run(const Size& size, const std::string& run, const std::vector<std::string>& gesture, const std::string& shot = "",
                               int frames = 68)
        {
            std::vector<std::string> options = {"--fixed-step", "0.05", "--render", "1", "--screen-size", std::to_string(size.width),
                                                std::to_string(size.height)};
            options.insert(options.end(), gesture.begin(), gesture.end());
            std::string output;
            const std::string home = "place" + std::to_string(++s_Runs);
            const int status = towers_test::Play(*s_Copy, frames, options, home,
                                                 {{"SDL_AUDIODRIVER", "dummy"}, {"PLACE_RUN", run.c_str()}, {"PLACE_SHOT", shot.c_str()}}, output);
            EXPECT_EQ(0, status) << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
            if (!shot.empty())
                if (const char* to = std::getenv("PLACE_SHOTS_TO"))
                {
                    const towers_test::fs::path from = towers_test::fs::path(towers_test::Documents(*s_Copy, home)) / shot;
                    if (towers_test::fs::exists(from))
                        towers_test::fs::copy_file(from, towers_test::fs::path(to) / shot, towers_test::fs::copy_options::overwrite_existing);
                }
            return output;
        }
        static std::string Value(const std::string& output, const std::string& name)
        {
            const std::string prefix = "check " + name + " = ";
            std::istringstream lines(output);
            for (std::string line; std::getline(lines, line);)
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line.substr(prefix.size());
            return "missing";
        }
        static ProjectCopy* s_Copy;
        static int s_Runs;
    };
    ProjectCopy* RadialPlacementRun::s_Copy = nullptr;
    int RadialPlacementRun::s_Runs = 0;

    // 480 x 320 draws the 640-unit interface at half size; 800 x 480 is 5:3; 1024 x 768 and
    // 2048 x 1536 are 4:3 (the interface 960 units wide, 720 high); 1136 x 640 and 1280 x 720
    // are 16:9 (640 high).
    const Size kSizes[] = {{480, 320}, {800, 480}, {1024, 768}, {1136, 640}, {1280, 720}, {2048, 1536}};

    // The rule's answers for sites at 2, 25, 50, 75 and 98 % of each side with three, four and
    // five items: the ring's centre stays its radius and 128 units from every edge; every item's
    // frame (56 units either side, its price 76 below) lies on the screen and 8 units off every
    // HUD box; the finger (on the site) is outside every item's collider (48 either side) by 20
    // units; where the ring fits at the site kept inside that margin it stands there, and
    // elsewhere it moves less than twice an item's reach from there. The interface keeps at
    // least 960 x 640 units across and up the screen: max(640, 960 x height / width) high.
    TEST_F(RadialPlacementRun, TheRuleKeepsTheRingOnTheScreenOffTheHudAndTheFingerAtEverySize)
    {
        for (const Size& size : kSizes)
        {
            const std::string output = Run(size, "rule", {});
            const auto units = Lines(output, "units");
            ASSERT_EQ(1u, units.size()) << output;
            const float w = std::stof(units[0][0]), h = std::stof(units[0][1]), radius = std::stof(units[0][3]);
            const float margin = std::stof(units[0][5]);
            const float expectH = std::max(640.f, 960.f * size.height / size.width);
            EXPECT_NEAR(expectH, h, 0.5f) << size.width << "x" << size.height;
            EXPECT_NEAR(expectH * size.width / size.height, w, 0.5f) << size.width << "x" << size.height;
            EXPECT_EQ(128.f, radius) << "the ring sprite of Level01's Selection/Menu/Ring is 256 across";
            EXPECT_EQ(256.f, margin);
            std::vector<Box> hud;
            for (const auto& v : Lines(output, "unitbox"))
                hud.push_back(BoxOf(v, 0));
            // The bar's menu, speed, pause and next-wave buttons, their faces and the counters'
            // band, the skill buttons.
            EXPECT_GE(hud.size(), 8u) << output;
            const auto rules = Lines(output, "rule");
            ASSERT_EQ(75u, rules.size()) << output;
            for (const auto& r : rules)
            {
                const int n = std::stoi(r[0]);
                const float sx = std::stof(r[1]), sy = std::stof(r[2]), cx = std::stof(r[3]), cy = std::stof(r[4]);
                std::ostringstream where;
                where << size.width << "x" << size.height << " (units " << w << "x" << h << ") " << n << " items, site " << sx << "," << sy
                      << " -> ring " << cx << "," << cy;
                EXPECT_TRUE(cx >= margin - 0.1f && cx <= w - margin + 0.1f && cy >= margin - 0.1f && cy <= h - margin + 0.1f) << where.str();
                // The ring on the site kept inside the margin, and whether it would keep the rule there.
                const float kx = std::min(std::max(sx, margin), w - margin), ky = std::min(std::max(sy, margin), h - margin);
                bool fitsThere = true;
                for (int i = 0; i < n; ++i)
                {
                    const double a = i * 2 * M_PI / n;
                    const float ix = cx + float(std::sin(a)) * radius, iy = cy + float(std::cos(a)) * radius;
                    const Box frame = {ix - 56, iy - 76, ix + 56, iy + 56};
                    EXPECT_TRUE(frame.x0 >= 8 - 0.1f && frame.y0 >= 8 - 0.1f && frame.x1 <= w - 8 + 0.1f && frame.y1 <= h - 8 + 0.1f)
                        << where.str() << ": item " << i << " " << frame;
                    for (const Box& k : hud)
                        EXPECT_FALSE(frame.Overlaps(k, 8 - 0.1f)) << where.str() << ": item " << i << " " << frame << " on the HUD's " << k;
                    EXPECT_FALSE(std::fabs(sx - ix) < 68 - 0.1f && std::fabs(sy - iy) < 68 - 0.1f) << where.str() << ": item " << i << " under the finger";
                    const float ux = kx + float(std::sin(a)) * radius, uy = ky + float(std::cos(a)) * radius;
                    const Box there = {ux - 56, uy - 76, ux + 56, uy + 56};
                    fitsThere = fitsThere && there.x0 >= 8 && there.y0 >= 8 && there.x1 <= w - 8 && there.y1 <= h - 8 &&
                                !(std::fabs(sx - ux) < 68 && std::fabs(sy - uy) < 68);
                    for (const Box& k : hud)
                        fitsThere = fitsThere && !there.Overlaps(k, 8);
                }
                if (fitsThere)
                {
                    EXPECT_NEAR(kx, cx, 0.1f) << where.str() << ": the ring fits at " << kx << "," << ky;
                    EXPECT_NEAR(ky, cy, 0.1f) << where.str() << ": the ring fits at " << kx << "," << ky;
                }
                EXPECT_LT(std::hypot(cx - kx, cy - ky), 2 * (radius + 56 + 68)) << where.str() << " from " << kx << "," << ky;
            }
        }
    }

    struct HoldCase
    {
        const char* name;
        int viewX, viewY;
    };

    // Held on a Gun under view points near each edge (view 320 x 480 over the screen, y down) and
    // at the middle: at every size the ring's items (their frames) and the panel lie on the
    // screen, off every HUD button and the counters' band (boxes read back in pixels through the
    // interface camera),
    // the finger is outside every item's collider, the panel covers no item, the cursor stands
    // under the finger and, in the middle, the ring opens centred on the tower.
    TEST_F(RadialPlacementRun, AHeldTowerOpensItsRingAndPanelOnTheScreenClearOfTheHudAndTheFinger)
    {
        const HoldCase cases[] = {{"middle", 160, 240}, {"left", 12, 240}, {"right", 308, 250}, {"top", 130, 36}, {"bottom", 200, 456}};
        // 1024 x 768 is the iPad2's screen.
        for (const Size& size : {Size{480, 320}, Size{1024, 768}, Size{1136, 640}, Size{2048, 1536}})
            for (const HoldCase& c : cases)
            {
                const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
                const std::string run = std::string("hold ") + std::to_string(c.viewX) + " " + std::to_string(c.viewY);
                const std::string shot = "ring-" + name + "-" + c.name + ".png";
                const std::string output = Run(size, run,
                                               {"--tap-at", "50", std::to_string(c.viewX), std::to_string(c.viewY), "--release-at", "64"}, shot);
                std::ostringstream where;
                where << name << " " << c.name;
                const auto screen = Lines(output, "screen");
                ASSERT_EQ(1u, screen.size()) << where.str() << output;
                const float w = std::stof(screen[0][0]), h = std::stof(screen[0][1]);
                EXPECT_EQ(float(size.width), w) << where.str();
                EXPECT_EQ(float(size.height), h) << where.str();
                const float dx = std::stof(screen[0][3]), dy = std::stof(screen[0][4]);
                const float sx = std::stof(screen[0][6]), sy = std::stof(screen[0][7]);
                ASSERT_EQ("True", screen[0][9]) << where.str() << ": the ring opened";
                const auto ring = Lines(output, "ring");
                ASSERT_EQ(1u, ring.size()) << output;
                EXPECT_NEAR(dx, std::stof(ring[0][3]), 2.f) << where.str() << ": the cursor under the finger";
                EXPECT_NEAR(dy, std::stof(ring[0][4]), 2.f) << where.str() << ": the cursor under the finger";
                if (std::string(c.name) == "middle")
                {
                    EXPECT_NEAR(sx, std::stof(ring[0][0]), 2.f) << where.str() << ": the ring on its tower";
                    EXPECT_NEAR(sy, std::stof(ring[0][1]), 2.f) << where.str() << ": the ring on its tower";
                }
                std::vector<Box> hud;
                for (const auto& v : Lines(output, "hud"))
                    hud.push_back(BoxOf(v, 1));
                EXPECT_GE(hud.size(), 4u) << output;
                const auto items = Lines(output, "item");
                const auto frames = Lines(output, "itemframe");
                // The twin, the Rail and the sale.
                ASSERT_EQ(3u, items.size()) << where.str() << output;
                ASSERT_EQ(3u, frames.size()) << where.str() << output;
                std::vector<Box> shown;
                for (size_t i = 0; i < items.size(); ++i)
                {
                    const Box collider = BoxOf(items[i], 0), frame = BoxOf(frames[i], 0);
                    shown.push_back(frame);
                    EXPECT_TRUE(frame.Inside(w, h)) << where.str() << ": item " << i << " " << frame;
                    EXPECT_FALSE(collider.Holds(dx, dy)) << where.str() << ": item " << i << " " << collider << " under the finger at " << dx << "," << dy;
                    for (const Box& k : hud)
                        EXPECT_FALSE(frame.Overlaps(k)) << where.str() << ": item " << i << " " << frame << " on the HUD's " << k;
                }
                const auto panel = Lines(output, "panel");
                ASSERT_EQ(1u, panel.size()) << where.str() << ": a tower's ring shows its panel\n" << output;
                const Box p = BoxOf(panel[0], 0);
                EXPECT_TRUE(p.Inside(w, h)) << where.str() << ": panel " << p;
                EXPECT_FALSE(p.Holds(dx, dy)) << where.str() << ": panel " << p << " under the finger";
                for (const Box& k : hud)
                    EXPECT_FALSE(p.Overlaps(k)) << where.str() << ": panel " << p << " on the HUD's " << k;
                for (const Box& f : shown)
                    EXPECT_FALSE(p.Overlaps(f)) << where.str() << ": panel " << p << " on the item " << f;
            }
    }

    // The finger rests on the Gun item of a site's ring (slid up onto it at 52) when the level's
    // last mobs die at 58: the level's controller shows the victory a second later, which closes
    // the ring without acting; the lift at 90 builds nothing, pays nothing and opens nothing.
    TEST_F(RadialPlacementRun, AFingerHeldThroughTheVictoryActsOnNothing)
    {
        for (const Size& size : {Size{960, 640}, Size{1024, 768}})
        {
            // The Gun, the first root, stands at the top: 128 units above the middle.
            const int gunY = 240 - int(128.f * 480.f / std::max(640.f, float(size.height)));
            const std::string output = Run(size, "victory",
                                           {"--tap-at", "50", "160", "240", "--move-list", "52", "160", std::to_string(gunY), "--release-at", "90"},
                                           "", 100);
            std::ostringstream where;
            where << size.width << "x" << size.height;
            EXPECT_EQ("True TowerBuildItem(Clone) mobs True", Value(output, "held")) << where.str() << output;
            const std::string ended = Value(output, "ended");
            EXPECT_EQ(0u, ended.find("False victory at ")) << where.str() << ": " << ended << "\n" << output;
            EXPECT_LT(std::atoi(ended.c_str() + 17), 90) << where.str() << ": the victory shows before the lift";
            EXPECT_EQ("open False money 0 towers 0 panel False victory True", Value(output, "after")) << where.str() << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "echo TowerEvent")) << where.str() << output;
        }
    }
}
