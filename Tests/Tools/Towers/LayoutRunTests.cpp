// The layout check: a copy of the game with a probe that walks the screens the game shows (the
// title, the profile slots, the menu, options' two pages, the almanac with a tower's and a
// mob's popup, level select with each region, the upgrade screen and its dialog, the
// confirmation dialog, the loading screen; in a level the HUD, pause, the battle menu, the ring
// over a build site, a tower, a trap and an income post and near each edge of the map, the
// ring's tower panel, a new-mob notice and its card, victory, defeat, every tutorial dialog and
// hint of the built-in set) at 480 x 320, 960 x 640 and 1024 x 768, and writes what the widget
// kit draws for each. The checks measure that: a visible label's drawn text inside its frame
// (the smallest sprite under its middle) and inside the screen, no two labels and no label and
// picture over each other, every button inside the screen, no two overlapping elements whose
// draw order is a tie, the ring's held point on none of its items. A failure names the screen,
// the size and the two elements. Screenshots of every screen are written beside the output; a
// few pixels the layout fixes are read from them.
//
// The devices' sizes, from 480 x 320 to 2732 x 2048, each in one player start without drawing:
// every build site of the three levels, bare and with every tower type on it, at the start
// framing clear of the HUD; the world's health bars drawn under the HUD's buttons; the new-mob
// notices clear of a tower's panel and of every tutorial dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/InterfaceUnits.h"
#include "Tests/Tools/Towers/LayoutProbe.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kLayoutProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

public class LayoutProbe : Probe
{
    static LayoutProbe instance;
    readonly List<KeyValuePair<string, Action>> steps = new List<KeyValuePair<string, Action>>();
    int step = -1, next = 30;
    string run, current = "";
    const int Settle = 26;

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
        run = Environment.GetEnvironmentVariable("LAYOUT_RUN");
        string language = Environment.GetEnvironmentVariable("LAYOUT_LANGUAGE");
        if (!string.IsNullOrEmpty(language))
            TextTable.SetLanguage(language);
        // The tutorial's own triggers stay quiet: the probe shows each step itself.
        if (run != "menu")
        {
            // Loaded first: a disabled registry loads no definitions.
            if (EventRegistry.Definitions.Count == 0)
                Debug.Log("layout|run|failed|no definitions");
            EventRegistry.Disabled = true;
        }
        if (run == "menu")
            MenuSteps();
        else
            LevelSteps(run == "level3");
    }

    void Start()
    {
        // A level played from the menu has a profile: slot 0's complete one, with every tower.
        if (run != "menu")
        {
            ProfileStore.Select(0);
            Application.LoadLevel(run == "level3" ? "Level03" : "Level01");
        }
    }

    static GameObject Find(string path)
    {
        GameObject go = GameObject.Find(path);
        if (go != null)
            return go;
        foreach (VireoEngine.Object o in Resources.FindObjectsOfTypeAll(typeof(Transform)))
        {
            Transform t = (Transform)o;
            if (LayoutDump.PathOf(t) == path)
                return t.gameObject;
        }
        return null;
    }

    static T First<T>() where T : Component
    {
        VireoEngine.Object[] all = Resources.FindObjectsOfTypeAll(typeof(T));
        return all.Length > 0 ? (T)all[0] : null;
    }

    static void Click(GameObject go)
    {
        if (go != null)
            go.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
    }

    void Add(string screen, Action act) { steps.Add(new KeyValuePair<string, Action>(screen, act)); }

    static void Open(string path, bool open)
    {
        GameObject go = Find(path);
        if (go == null)
            return;
        go.SetActive(open);
        UIWidgetPanel p = go.GetComponent<UIWidgetPanel>();
        if (p != null && open)
            p.RefreshWidgetsIn();
    }

    void MenuSteps()
    {
        Add("title", delegate {});
        Add("slots", delegate { First<TitleScreen>().OnStart(); });
        Add("confirm", delegate { First<ConfirmDialog>().Show(TextTable.Get("Menu", "DeleteQuestion")); });
        Add("menu", delegate { First<ConfirmDialog>().Hide(); First<MainMenuScreen>().slots[0].OnSelect(); });
        Add("options", delegate { Open("UI Root/Options", true); });
        Add("options second page", delegate { First<OptionsScreen>().TogglePage(); });
        Add("almanac", delegate { First<OptionsScreen>().TogglePage(); Open("UI Root/Options", false); Open("UI Root/Almanac", true); });
        Add("almanac tower popup", delegate { Click(First<TowerListItem>().gameObject); });
        Add("almanac mobs", delegate { First<InfoPopup>().gameObject.SetActive(false); First<AlmanacScreen>().TogglePage(); });
        Add("almanac mob popup", delegate
        {
            AlmanacScreen a = First<AlmanacScreen>();
            if (a.items.Count > 0)
                Click(a.items[0].button);
        });
        for (int p = 0; p < 4; ++p)
        {
            int page = p;
            Add("level select region " + p, delegate
            {
                First<InfoPopup>().gameObject.SetActive(false);
                Open("UI Root/Almanac", false);
                LevelSelectScreen s = First<LevelSelectScreen>();
                if (page == 0)
                    s.Show();
                // A region's tab shows that region alone.
                foreach (GameObject other in new GameObject[] { s.page0, s.page1, s.page2, s.page3 })
                    if (other != null)
                        other.SetActive(false);
                s.Page = page;
            });
        }
        Add("upgrades", delegate { First<LevelSelectScreen>().Close(); First<UpgradeScreen>().Show(); });
        Add("upgrade dialog", delegate
        {
            UpgradeScreen u = First<UpgradeScreen>();
            if (u.skillItems.Count > 0)
                u.skillItems[0].Select();
        });
        Add("loading", delegate { LevelLoadScreen.LoadLevel(1, false); });
    }

    SelectionController S { get { return HudRegistry.SelectionHelper; } }

    // Puts the level's first build site under a screen point and opens the ring on it.
    void RingAt(Vector2 viewport)
    {
        SelectionController s = S;
        s.Deselect();
        Camera main = Camera.main;
        Ray ray = main.ScreenPointToRay(new Vector3(viewport.x * Screen.width, viewport.y * Screen.height, 0f));
        Vector3 ground = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
        BuildSite site = GameContext.LevelMap.BuildPlaces[0];
        site.transform.position = ground;
        s.Select(site);
        s.Open();
    }

    void LevelSteps(bool third)
    {
        Add("hud", delegate {});
        Add("pause", delegate { HudRegistry.BattleHud.SetPaused(true, true, true); });
        Add("battle menu", delegate { HudRegistry.BattleHud.SetPaused(false, true, true); HudRegistry.BattleHud.OpenMenu(); });
        Add("ring build site", delegate
        {
            Find("HUD/UI Root/Menu").SetActive(false);
            HudRegistry.BattleHud.SetPaused(false, false, false);
            RingAt(new Vector2(0.5f, 0.45f));
        });
        Add("ring tower panel", delegate { S.ShowTowerInfo(TowerTypes.Gun); });
        string[] edges = { "top", "bottom", "left", "right", "top left", "bottom right" };
        // Where the ring's clamp to the screen moves it about its radius away from the site.
        Vector2[] points = { new Vector2(0.5f, 0.8f), new Vector2(0.5f, 0.2f), new Vector2(0.12f, 0.5f), new Vector2(0.88f, 0.5f),
                             new Vector2(0.12f, 0.8f), new Vector2(0.88f, 0.2f) };
        for (int i = 0; i < edges.Length; ++i)
        {
            Vector2 p = points[i];
            Add("ring near the " + edges[i], delegate { RingAt(p); });
        }
        Add("ring tower", delegate
        {
            S.Deselect();
            BaseTower placed = ObjectPool.SpawnBaseTower(TowerTypes.Gun);
            placed.CachedTransform.position = GameContext.LevelMap.BuildPlaces[0].transform.position;
            S.Select(placed);
            S.Open();
        });
        if (third)
        {
            Add("ring trap", delegate
            {
                S.Deselect();
                foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(TrapMarker)))
                {
                    S.Select((SelectableBehaviour)o);
                    S.Open();
                    break;
                }
            });
            Add("ring income", delegate
            {
                S.Deselect();
                foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(IncomeMarker)))
                {
                    S.Select((SelectableBehaviour)o);
                    S.Open();
                    break;
                }
            });
            Add("hud endless waves", delegate { S.Deselect(); });
            return;
        }
        Add("mob notice", delegate { S.Deselect(); TooltipManager.Notify(MobTypes.Grunt); });
        Add("mob card", delegate
        {
            foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(MobTooltipButton)))
                Click(((MobTooltipButton)o).gameObject);
        });
        Add("victory", delegate
        {
            foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(MobInfoDialog)))
                ((MobInfoDialog)o).Hide();
            HudRegistry.ShowVictory(10, 2);
        });
        Add("defeat", delegate { Find("HUD/UI Root/Victory").SetActive(false); HudRegistry.ShowDefeat(); });
        // The registry's definitions are there once a level has started.
        Add("tutorial overlay", delegate
        {
            Find("HUD/UI Root/Defeat").SetActive(false);
            Time.timeScale = 1f;
            TutorialScreen.Show(true, true);
            List<string> keys = new List<string>(EventRegistry.Definitions.Keys);
            keys.Sort(StringComparer.Ordinal);
            int at = step + 1;
            foreach (string key in keys)
            {
                TutorialPanelAction panel = EventRegistry.Definitions[key] as TutorialPanelAction;
                if (panel == null)
                    continue;
                bool dialog = panel is TutorialDialogAction;
                steps.Insert(at++, new KeyValuePair<string, Action>((dialog ? "dialog " : "hint ") + key, delegate
                {
                    foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(TutorialPanel)))
                        if (((TutorialPanel)o).gameObject.activeSelf)
                            ((TutorialPanel)o).Deactivate();
                    TutorialScreen.GetPanel(dialog ? TutorialPanelTypes.TutorialDialogPanel : TutorialPanelTypes.TutorialHintPanel).Show(panel);
                }));
            }
            // What the dialogs' steps changed on the HUD, once they are gone.
            steps.Insert(at, new KeyValuePair<string, Action>("hud after the dialogs", delegate
            {
                foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(TutorialPanel)))
                    if (((TutorialPanel)o).gameObject.activeSelf)
                        ((TutorialPanel)o).Deactivate();
                TutorialScreen.Hide();
                Time.timeScale = 1f;
            }));
        });
    }

    protected override void Act(int f)
    {
        if (f == next - 1 && step >= 0 && step < steps.Count)
            Application.CaptureScreenshot(Shot(current));
        if (f != next)
            return;
        if (step >= 0 && step < steps.Count)
        {
            if (current.StartsWith("ring"))
            {
                SelectionController s = S;
                if (s != null && s.Selection != null)
                    LayoutDump.Point(current, "held", Camera.main.WorldToScreenPoint(s.Selection.transform.position));
            }
            LayoutDump.Write(current);
        }
        ++step;
        next = f + Settle;
        if (step < steps.Count)
        {
            current = steps[step].Key;
            try
            {
                steps[step].Value();
            }
            catch (Exception e)
            {
                Debug.Log("layout|" + current + "|failed|" + e.GetType().Name + " " + e.Message);
            }
        }
        else if (step == steps.Count)
            Debug.Log("layout walk done");
    }

    static string Shot(string screen) { return "layout-" + screen.Replace(' ', '-') + ".png"; }

    protected override string State() { return current; }
}
)cs";

    struct Box
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        double Area() const { return std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0); }
        bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };

    // Two rectangles that share more than a pixel's sliver each way.
    bool Overlap(const Box& a, const Box& b, double slack = 1.0)
    {
        return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > slack && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > slack;
    }

    bool Inside(const Box& inner, const Box& outer, double slack = 1.0)
    {
        return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack && inner.y1 <= outer.y1 + slack;
    }

    struct Element
    {
        std::string kind, group, path, batch, text;
        Box box;
        int depth = 0, queue = 0;
        double orderZ = 0;
        bool clipped = false;
    };

    struct Screen
    {
        std::vector<Element> widgets, buttons, sites;
        std::vector<std::pair<std::string, std::pair<double, double>>> points;
        std::string failed;
        int width = 0, height = 0;
        bool ended = false;
    };

    std::vector<std::string> Split(const std::string& s, char by)
    {
        std::vector<std::string> out;
        std::string part;
        std::istringstream in(s);
        while (std::getline(in, part, by))
            out.push_back(part);
        if (!s.empty() && s.back() == by)
            out.push_back("");
        return out;
    }

    std::map<std::string, Screen> ReadScreens(const std::string& output, std::vector<std::string>& order)
    {
        std::map<std::string, Screen> screens;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            size_t at = line.find("layout|");
            if (at == std::string::npos)
                continue;
            std::vector<std::string> f = Split(line.substr(at), '|');
            if (f.size() < 3)
                continue;
            if (!screens.count(f[1]))
                order.push_back(f[1]);
            Screen& s = screens[f[1]];
            if (f[2] == "W" && f.size() >= 16)
            {
                Element e;
                e.kind = f[3];
                e.group = f[4];
                e.path = f[5];
                e.box = {std::stod(f[6]), std::stod(f[7]), std::stod(f[8]), std::stod(f[9])};
                e.depth = std::stoi(f[10]);
                e.batch = f[11];
                e.orderZ = std::stod(f[12]);
                e.queue = std::stoi(f[13]);
                e.clipped = f[14] == "1";
                e.text = f[15];
                s.widgets.push_back(e);
            }
            else if (f[2] == "B" && f.size() >= 9)
            {
                Element e;
                e.kind = "B";
                e.group = f[3];
                e.path = f[4];
                e.box = {std::stod(f[5]), std::stod(f[6]), std::stod(f[7]), std::stod(f[8])};
                s.buttons.push_back(e);
            }
            else if (f[2] == "S" && f.size() >= 9)
            {
                Element e;
                e.kind = f[3];
                e.path = f[4];
                e.box = {std::stod(f[5]), std::stod(f[6]), std::stod(f[7]), std::stod(f[8])};
                s.sites.push_back(e);
            }
            else if (f[2] == "T" && f.size() >= 6)
                s.points.push_back({f[3], {std::stod(f[4]), std::stod(f[5])}});
            else if (f[2] == "end" && f.size() >= 5)
            {
                s.width = std::stoi(f[3]);
                s.height = std::stoi(f[4]);
                s.ended = true;
            }
            else if (f[2] == "failed")
                s.failed = f.size() > 3 ? f[3] : "?";
        }
        return screens;
    }

    std::string Name(const Element& e)
    {
        return e.path + (e.text.empty() ? "" : " \"" + e.text + "\"");
    }

    std::string Where(const Box& b)
    {
        std::ostringstream o;
        o << "(" << int(b.x0) << "," << int(b.y0) << ")-(" << int(b.x1) << "," << int(b.y1) << ")";
        return o.str();
    }

    // How many leading path parts two paths share.
    size_t Shared(const std::string& a, const std::string& b)
    {
        std::vector<std::string> pa = Split(a, '/'), pb = Split(b, '/');
        size_t n = 0;
        while (n < pa.size() && n < pb.size() && pa[n] == pb[n])
            ++n;
        return n;
    }

    // Full-screen shades and input blockers are no frames and no buttons.
    bool CoversScreen(const Box& b, const Screen& s)
    {
        return b.Area() >= 0.8 * double(s.width) * double(s.height);
    }

    // A label's frame: of the nine-slice sprites under its middle, the one nearest to it in the hierarchy,
    // and of those the smallest.
    const Element* FrameOf(const Element& l, const std::vector<const Element*>& drawn, const Screen& s)
    {
        const double cx = (l.box.x0 + l.box.x1) * 0.5, cy = (l.box.y0 + l.box.y1) * 0.5;
        const Element* frame = nullptr;
        size_t frameShare = 0;
        for (const Element* w : drawn)
            if (w->kind == "F" && w->group == l.group && w->box.Holds(cx, cy) && !CoversScreen(w->box, s))
            {
                const size_t share = Shared(w->path, l.path);
                if (frame == nullptr || share > frameShare || (share == frameShare && w->box.Area() < frame->box.Area()))
                {
                    frame = w;
                    frameShare = share;
                }
            }
        return frame;
    }

    // Every fault of one screen, one line each.
    std::vector<std::string> Faults(const std::string& name, const Screen& s)
    {
        std::vector<std::string> faults;
        const std::string at = name + " at " + std::to_string(s.width) + "x" + std::to_string(s.height) + ": ";
        if (!s.failed.empty())
            faults.push_back(at + "the screen could not be brought up: " + s.failed);
        const Box screen{0, 0, double(s.width), double(s.height)};
        std::vector<const Element*> labels, pictures, drawn;
        for (const Element& e : s.widgets)
        {
            if (e.clipped)
                continue;
            drawn.push_back(&e);
            if (e.kind == "L")
                labels.push_back(&e);
            else if (e.kind == "P")
                pictures.push_back(&e);
        }
        for (const Element* l : labels)
        {
            if (!Inside(l->box, screen))
                faults.push_back(at + "the text of " + Name(*l) + " " + Where(l->box) + " leaves the screen");
            const Element* frame = FrameOf(*l, drawn, s);
            if (frame != nullptr && frame->queue == l->queue && frame->orderZ < l->orderZ - 1e-4)
                faults.push_back(at + "the text of " + Name(*l) + " is drawn under its frame " + Name(*frame));
            if (frame != nullptr && !Inside(l->box, frame->box))
                faults.push_back(at + "the text of " + Name(*l) + " " + Where(l->box) + " leaves its frame " + Name(*frame) + " " +
                                 Where(frame->box));
        }
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                if (labels[i]->group == labels[j]->group && Overlap(labels[i]->box, labels[j]->box))
                    faults.push_back(at + "labels " + Name(*labels[i]) + " " + Where(labels[i]->box) + " and " + Name(*labels[j]) + " " +
                                     Where(labels[j]->box) + " overlap");
        for (const Element* p : pictures)
            for (const Element* l : labels)
            {
                // The dialog's portrait stands apart from the HUD's numbers too.
                const bool portraitOverHud = p->text.find("Portrait") != std::string::npos && l->group == "Battle";
                if ((p->group != l->group && !portraitOverHud) || !Overlap(p->box, l->box))
                    continue;
                // A label on a frame of its own that is drawn over the picture and covers the
                // part they share stands clear of it.
                const Box shared{std::max(p->box.x0, l->box.x0), std::max(p->box.y0, l->box.y0), std::min(p->box.x1, l->box.x1),
                                 std::min(p->box.y1, l->box.y1)};
                const Element* frame = FrameOf(*l, drawn, s);
                if (frame != nullptr && frame->queue == p->queue && frame->orderZ < p->orderZ - 1e-4 && Inside(shared, frame->box, 0.0))
                    continue;
                faults.push_back(at + "picture " + Name(*p) + " " + Where(p->box) + " and label " + Name(*l) + " " + Where(l->box) +
                                 " overlap");
            }
        for (const Element& b : s.buttons)
            if (!CoversScreen(b.box, s) && !Inside(b.box, screen))
                faults.push_back(at + "button " + b.path + " " + Where(b.box) + " leaves the screen");
        // A tie in draw order: one draw call and one depth, or two draw calls the renderer sorts
        // to the same place.
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j)
            {
                const Element& a = *drawn[i];
                const Element& b = *drawn[j];
                if (a.group != b.group || !Overlap(a.box, b.box) || CoversScreen(a.box, s) || CoversScreen(b.box, s))
                    continue;
                const bool tie = a.batch == b.batch ? a.depth == b.depth
                                                    : a.queue == b.queue && std::fabs(a.orderZ - b.orderZ) < 1e-4;
                if (tie)
                    faults.push_back(at + "elements " + Name(a) + " and " + Name(b) + " share a depth");
            }
        for (const auto& point : s.points)
            for (const Element& b : s.buttons)
                if (b.group == "Selection" && b.box.Holds(point.second.first, point.second.second))
                    faults.push_back(at + "the " + point.first + " point lies on the item " + b.path);
        return faults;
    }

    struct Size
    {
        int width, height;
    };
    const Size kSizes[] = {{480, 320}, {960, 640}, {1024, 768}};

    class LayoutRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // The walks of an earlier copy (a repeated run) played in its folder, gone with it.
            s_Outputs.clear();
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy,
                                   {{"Scripts/Probe/LayoutDump.cs", towers_test::kLayoutDumper},
                                    {"Scripts/Probe/LayoutProbe.cs", kLayoutProbe}},
                                   {R"({"name": "Layout Probe", "components": [{"script": "LayoutProbe"}]})"}, "Scenes/Menu.scene");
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
        // One walk at one size; the level runs start in their level (the menu scene's probe
        // goes with the copy's first scene, so a level run puts its scene first).
        static const std::string& Walk(const std::string& run, const Size& size, const std::string& language)
        {
            std::map<std::string, std::string>& outputs = s_Outputs;
            const std::string home = run + "-" + language + "-" + std::to_string(size.width);
            auto found = outputs.find(home);
            if (found != outputs.end())
                return found->second;
            std::string output;
            const std::vector<std::string> options = {"--fixed-step", "0.05", "--render", "1", "--screen-size",
                                                      std::to_string(size.width), std::to_string(size.height)};
            const int frames = run == "menu" ? 30 + 26 * 18 : 30 + 26 * 53;
            int status = towers_test::Play(*s_Copy, frames, options, home, {{"SDL_AUDIODRIVER", "dummy"}, {"LAYOUT_RUN", run.c_str()}, {"LAYOUT_LANGUAGE", language.c_str()}},
                                           output);
            if (status != 0)
                output += "\nlayout|run|failed|status " + std::to_string(status);
            // A folder to keep the walk's output and screenshots in, for a person to look at.
            if (const char* keep = std::getenv("LAYOUT_KEEP"))
            {
                std::ofstream(std::string(keep) + "/" + home + ".txt") << output;
                std::error_code ignored;
                for (const auto& shot : std::filesystem::directory_iterator(towers_test::Documents(*s_Copy, home), ignored))
                    std::filesystem::copy_file(shot.path(), std::string(keep) + "/" + home + "-" + shot.path().filename().string(),
                                               std::filesystem::copy_options::overwrite_existing, ignored);
            }
            return outputs[home] = output;
        }
        static void Check(const std::string& run, const std::vector<Size>& sizes = {std::begin(kSizes), std::end(kSizes)},
                          const std::string& language = "en")
        {
            for (const Size& size : sizes)
            {
                const std::string& output = Walk(run, size, language);
                std::vector<std::string> order;
                std::map<std::string, Screen> screens = ReadScreens(output, order);
                ASSERT_FALSE(screens.empty()) << output.substr(0, 4000);
                std::vector<std::string> faults;
                for (const std::string& name : order)
                {
                    std::vector<std::string> f = Faults(name, screens[name]);
                    faults.insert(faults.end(), f.begin(), f.end());
                }
                std::ostringstream all;
                for (const std::string& f : faults)
                    all << f << "\n";
                EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << all.str();
            }
        }
        static ProjectCopy* s_Copy;
        // Each walk's output by its home folder, for the copy of this suite's run.
        static std::map<std::string, std::string> s_Outputs;
    };
    ProjectCopy* LayoutRun::s_Copy = nullptr;
    std::map<std::string, std::string> LayoutRun::s_Outputs;

    TEST_F(LayoutRun, MenuScreensFitAtEverySize)
    {
        Check("menu");
    }

    TEST_F(LayoutRun, FirstLevelScreensFitAtEverySize)
    {
        Check("level1");
    }

    // The interface scales as a whole, so one size shows whether the longer German texts fit.
    TEST_F(LayoutRun, GermanTextsFit)
    {
        Check("menu", {{960, 640}}, "de");
        Check("level1", {{960, 640}}, "de");
    }

    // Pixels at points the layout fixes, at every size: the title of the first-leak dialog
    // inside its bar and not above it, its body's first line drawn and the picture below it
    // in the picture's own red, and the HUD's money icon in gold. Overlay points are in the
    // tutorial overlay's units (1536 to the HUD's 640, from the screen's middle), HUD points in
    // the interface root's, the money icon's band pinned to the screen's top.
    TEST_F(LayoutRun, ScreenshotsShowTheDialogsTitleBodyAndPictureAndTheHudsMoneyIcon)
    {
        for (const Size& size : kSizes)
        {
            const std::string& output = Walk("level1", size, "en");
            const std::string home = "level1-en-" + std::to_string(size.width);
            const double w = size.width, h = size.height;
            const towers_test::InterfaceUnits units(w, h);
            const double overlay = units.pixels * 640.0 / 1536.0;
            auto O = [&](double x, double y) { return std::make_pair(w / 2 + x * overlay, h / 2 + y * overlay); };
            auto H = [&](double x, double y) { return std::make_pair(units.X(x), units.Y(y, 1)); };
            vireo_test::ScreenshotImage dialog, plain;
            ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(*s_Copy, home) + "/layout-dialog-DialogFirstLeak.png", dialog))
                << output.substr(0, 2000);
            ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(*s_Copy, home) + "/layout-hud.png", plain)) << output.substr(0, 2000);
            // White text pixels in a rectangle given by two corners.
            auto white = [](const vireo_test::ScreenshotImage& shot, std::pair<double, double> a, std::pair<double, double> b) {
                int n = 0;
                for (int y = int(std::min(a.second, b.second)); y < int(std::max(a.second, b.second)); ++y)
                    for (int x = int(std::min(a.first, b.first)); x < int(std::max(a.first, b.first)); ++x)
                    {
                        const unsigned char* p = shot.At(x, y);
                        n += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
                    }
                return n;
            };
            const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
            // The dialog's frame: centre (-400, 100), 900 x 550; its title bar 580 x 125 at (225, 15)
            // from the frame's top-left corner; its body from (70, -70) of that corner.
            EXPECT_LT(4, white(dialog, O(-850 + 225 - 250, 375 + 15 - 30), O(-850 + 225 + 250, 375 + 15 + 30))) << "title in its bar " << at;
            EXPECT_EQ(0, white(dialog, O(-850 + 225 - 290, 375 + 15 + 70), O(-850 + 225 + 290, 375 + 15 + 110))) << "above the bar " << at;
            EXPECT_LT(4, white(dialog, O(-780, 305), O(-780 + 500, 305 - 35))) << "the body's first line " << at;
            // The first-leak picture: 750 x 430 at (0, -50) from the frame's centre, drawn in its
            // lower part; its fill is the first picture's red.
            const auto picture = O(-400 - 375 + 60, 100 - 50 - 430 * 0.5 + 430 * 0.3);
            const unsigned char* red = dialog.At(int(picture.first), int(picture.second));
            EXPECT_TRUE(red[0] > 150 && red[1] < 110 && red[2] < 110)
                << "picture at " << at << ": " << int(red[0]) << "," << int(red[1]) << "," << int(red[2]);
            // The money icon, 26 units at (-30, 300) of the HUD, on the HUD without the overlay: its
            // gold left of the mark in its middle.
            const auto coin = H(-36, 300);
            const unsigned char* gold = plain.At(int(coin.first), int(coin.second));
            EXPECT_TRUE(gold[0] > 180 && gold[1] > 120 && gold[2] < 110)
                << "money icon at " << at << ": " << int(gold[0]) << "," << int(gold[1]) << "," << int(gold[2]);
        }
    }

    TEST_F(LayoutRun, ThirdLevelScreensFitAtEverySize)
    {
        Check("level3");
    }
}

namespace
{
    using towers_test::ProjectCopy;

    // The screens the devices' sizes showed at fault, one player start a size on the complete
    // profile, without the tutorial's own triggers: in each level the start framing with its
    // build sites, the notices' column full and every skill button shown, then every tower type
    // standing on every site; in level 1 also a tower's panel with the notices arriving after
    // it, hurt mobs under the HUD's top right buttons and every dialog of the built-in set over
    // the notices. Each screen is written as the layout walk writes it, with a line for each
    // drawn mesh of a site or of a tower on it, "S|site|<site>|x0|y0|x1|y1" or
    // "S|<tower type>|<site>|...": the screen box of the mesh's box, in pixels.
    const char* const kDeviceProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

public class DeviceProbe : Probe
{
    static DeviceProbe instance;
    readonly List<string> names = new List<string>();
    readonly List<Action> acts = new List<Action>(), dumps = new List<Action>();
    readonly List<KeyValuePair<int, BaseTower>> built = new List<KeyValuePair<int, BaseTower>>();
    int step = -1, next = 30;
    string current = "";
    const int Settle = 26;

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
        if (EventRegistry.Definitions.Count == 0)
            Debug.Log("layout|run|failed|no definitions");
        EventRegistry.Disabled = true;
        for (int level = 1; level <= 3; ++level)
            LevelSteps(level);
    }

    void Start()
    {
        ProfileStore.Select(0);
    }

    void Add(string screen, Action act, Action dump)
    {
        names.Add(screen);
        acts.Add(act);
        dumps.Add(dump);
    }

    // One line per drawn mesh under the part: the screen box of its own box's corners.
    static void Boxes(string screen, string kind, int index, Component part)
    {
        Camera cam = Camera.main;
        System.Globalization.CultureInfo c = System.Globalization.CultureInfo.InvariantCulture;
        foreach (MeshFilter f in part.GetComponentsInChildren<MeshFilter>())
        {
            Renderer r = f.GetComponent<Renderer>();
            if (f.sharedMesh == null || r == null || !r.enabled)
                continue;
            Bounds local = f.sharedMesh.bounds;
            Matrix4x4 m = f.transform.localToWorldMatrix;
            float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
            for (int i = 0; i < 8; ++i)
            {
                Vector3 corner = m.MultiplyPoint3x4(new Vector3((i & 1) == 0 ? local.min.x : local.max.x, (i & 2) == 0 ? local.min.y : local.max.y,
                                                                (i & 4) == 0 ? local.min.z : local.max.z));
                Vector3 s = cam.WorldToScreenPoint(corner);
                x0 = Mathf.Min(x0, s.x); x1 = Mathf.Max(x1, s.x);
                y0 = Mathf.Min(y0, s.y); y1 = Mathf.Max(y1, s.y);
            }
            Debug.Log("layout|" + screen + "|S|" + kind + "|" + index + "|" + x0.ToString("0.0", c) + "|" + y0.ToString("0.0", c) + "|" +
                      x1.ToString("0.0", c) + "|" + y1.ToString("0.0", c));
        }
    }

    void Clear()
    {
        foreach (KeyValuePair<int, BaseTower> t in built)
            ObjectPool.DespawnBaseTower(t.Value);
        built.Clear();
    }

    SelectionController S { get { return HudRegistry.SelectionHelper; } }

    // A mob at half its hit points on the ground under a screen point.
    static void Hurt(MobTypes kind, float x, float y)
    {
        Ray ray = Camera.main.ScreenPointToRay(new Vector3(x, y, 0f));
        Mob mob = ObjectPool.SpawnMob(kind);
        mob.CachedTransform.position = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
        mob.HitPoints = mob.Attributes.maxHitPoints * 0.5f;
    }

    void LevelSteps(int level)
    {
        string n = " " + level;
        Add("level" + n, delegate { Clear(); Application.LoadLevel("Level0" + level); }, null);
        // The notices' column full: three new mobs.
        Add("sites" + n, delegate
        {
            TooltipManager.Notify(MobTypes.Grunt);
            TooltipManager.Notify(MobTypes.Runner);
            TooltipManager.Notify(MobTypes.Flyer);
            foreach (SkillButton button in HudRegistry.CameraTarget.GetComponentsInChildren<SkillButton>(true))
                button.gameObject.SetActive(true);
        }, delegate
        {
            List<BuildSite> sites = GameContext.LevelMap.BuildPlaces;
            for (int i = 0; i < sites.Count; ++i)
                Boxes("sites" + n, "site", i, sites[i]);
        });
        Add("towers" + n, delegate
        {
            List<BuildSite> sites = GameContext.LevelMap.BuildPlaces;
            foreach (TowerTypes type in Enum.GetValues(typeof(TowerTypes)))
                for (int i = 0; i < sites.Count; ++i)
                {
                    BaseTower tower = ObjectPool.SpawnBaseTower(type);
                    if (tower == null)
                        continue;
                    tower.CachedTransform.position = sites[i].CachedTransform.position;
                    built.Add(new KeyValuePair<int, BaseTower>(i, tower));
                }
        }, delegate
        {
            foreach (KeyValuePair<int, BaseTower> t in built)
                Boxes("towers" + n, t.Value.towerType.ToString(), t.Key, t.Value);
        });
        if (level != 1)
            return;
        Add("notices gone", delegate
        {
            Clear();
            TooltipManager.Remove(MobTypes.Grunt);
            TooltipManager.Remove(MobTypes.Runner);
            TooltipManager.Remove(MobTypes.Flyer);
        }, null);
        // A tower on the site furthest right: its ring's panel goes to the left half, where
        // the notices come.
        Add("tower panel", delegate
        {
            Clear();
            List<BuildSite> sites = GameContext.LevelMap.BuildPlaces;
            BuildSite right = sites[0];
            foreach (BuildSite site in sites)
                if (Camera.main.WorldToScreenPoint(site.CachedTransform.position).x > Camera.main.WorldToScreenPoint(right.CachedTransform.position).x)
                    right = site;
            BaseTower tower = ObjectPool.SpawnBaseTower(TowerTypes.Gun);
            tower.CachedTransform.position = right.CachedTransform.position;
            built.Add(new KeyValuePair<int, BaseTower>(-1, tower));
            S.Select(tower);
            S.Open();
        }, null);
        Add("tower panel and notices", delegate
        {
            TooltipManager.Notify(MobTypes.Grunt);
            TooltipManager.Notify(MobTypes.Runner);
            TooltipManager.Notify(MobTypes.Flyer);
        }, null);
        // Hurt mobs, the clock stopped and the next-wave button away as during a wave: on the
        // ground below each top right button, a row of them a few units apart so that some bar
        // stands on the button, and a Flyer near the screen's bottom, nearer the camera.
        Add("bars", delegate
        {
            S.Deselect();
            Time.timeScale = 0f;
            BattleHud hud = HudRegistry.BattleHud;
            hud.nextWaveButton.gameObject.SetActive(false);
            Camera ui = UICamera.CameraForLayer(hud.gameObject.layer).ownCamera;
            float unit = Screen.height / HudRegistry.UIHeight;
            foreach (Component button in new Component[] { hud.menuButton, hud.fastButton, hud.pauseButton })
            {
                Vector3 p = ui.WorldToScreenPoint(button.transform.position);
                for (int below = 0; below <= 60; below += 15)
                    Hurt(MobTypes.Grunt, p.x, p.y - below * unit);
            }
            Hurt(MobTypes.Flyer, Screen.width * 0.5f, Screen.height * 0.12f);
        }, null);
        // Every dialog of the built-in set, the notices still up.
        List<string> keys = new List<string>(EventRegistry.Definitions.Keys);
        keys.Sort(StringComparer.Ordinal);
        foreach (string key in keys)
        {
            TutorialDialogAction dialog = EventRegistry.Definitions[key] as TutorialDialogAction;
            if (dialog == null)
                continue;
            Add("dialog " + key, delegate
            {
                Time.timeScale = 1f;
                foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(TutorialPanel)))
                    if (((TutorialPanel)o).gameObject.activeSelf)
                        ((TutorialPanel)o).Deactivate();
                TutorialScreen.Show(true, true);
                TutorialScreen.GetPanel(TutorialPanelTypes.TutorialDialogPanel).Show(dialog);
            }, null);
        }
    }

    protected override void Act(int f)
    {
        if (f != next)
            return;
        if (step >= 0 && step < names.Count)
        {
            LayoutDump.Write(current);
            if (dumps[step] != null)
                dumps[step]();
        }
        ++step;
        next = f + Settle;
        if (step < names.Count)
        {
            current = names[step];
            try
            {
                acts[step]();
            }
            catch (Exception e)
            {
                Debug.Log("layout|" + current + "|failed|" + e.GetType().Name + " " + e.Message);
            }
        }
        else if (step == names.Count)
            Debug.Log("layout walk done");
    }

    protected override string State() { return current; }
}
)cs";
}

namespace
{
    const Size kDeviceSizes[] = {{480, 320}, {960, 640}, {1024, 768}, {800, 600}, {1366, 768}, {2048, 1536}, {2732, 2048}};

    class DeviceSizesRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy,
                                   {{"Scripts/Probe/LayoutDump.cs", towers_test::kLayoutDumper},
                                    {"Scripts/Probe/DeviceProbe.cs", kDeviceProbe}},
                                   {R"({"name": "Device Probe", "components": [{"script": "DeviceProbe"}]})"}, "Scenes/Menu.scene");
            if (s_Copy->buildStatus != 0)
                return;
            // Three players at a time.
            const size_t count = sizeof(kDeviceSizes) / sizeof(kDeviceSizes[0]);
            for (size_t from = 0; from < count; from += 3)
            {
                std::vector<towers_test::PlayRun> runs;
                for (size_t i = from; i < std::min(count, from + 3); ++i)
                {
                    towers_test::PlayRun run;
                    run.frames = 30 + 26 * 45;
                    run.options = {"--fixed-step", "0.05", "--screen-size", std::to_string(kDeviceSizes[i].width),
                                   std::to_string(kDeviceSizes[i].height)};
                    run.home = "home-" + std::to_string(kDeviceSizes[i].width);
                    run.changes = {{"SDL_AUDIODRIVER", "dummy"}};
                    runs.push_back(run);
                }
                towers_test::PlayTogether(*s_Copy, runs);
                for (const towers_test::PlayRun& run : runs)
                {
                    s_Outputs.push_back(run.output + (run.status != 0 ? "\nlayout|run|failed|status " + std::to_string(run.status) : ""));
                    if (const char* keep = std::getenv("LAYOUT_KEEP"))
                        std::ofstream(std::string(keep) + "/device-" + run.home + ".txt") << run.output;
                }
            }
        }
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
            s_Outputs.clear();
        }
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(sizeof(kDeviceSizes) / sizeof(kDeviceSizes[0]), s_Outputs.size());
        }
        // Each fault on a line of its own.
        static void ExpectNoFaults(const std::vector<std::string>& faults)
        {
            std::ostringstream all;
            for (const std::string& f : faults)
                all << f << "\n";
            EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
        }
        // The screens of each size's run, by name, in the sizes' order.
        static std::vector<std::map<std::string, Screen>> Screens()
        {
            std::vector<std::map<std::string, Screen>> all;
            for (const std::string& output : s_Outputs)
            {
                std::vector<std::string> order;
                all.push_back(ReadScreens(output, order));
            }
            return all;
        }
        static ProjectCopy* s_Copy;
        static std::vector<std::string> s_Outputs;
    };
    ProjectCopy* DeviceSizesRun::s_Copy = nullptr;
    std::vector<std::string> DeviceSizesRun::s_Outputs;

    std::string At(const Size& size)
    {
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    }

    // Every build site of the three levels, bare and with each tower type on it, at the start
    // framing with the notices' column full and every skill button shown: whole between the
    // screen's top and bottom, under none of the HUD's widgets and none of its buttons.
    TEST_F(DeviceSizesRun, NoBuildSiteOrTowerOnItLiesUnderTheHud)
    {
        const std::vector<std::map<std::string, Screen>> screens = Screens();
        std::vector<std::string> faults;
        std::set<std::string> seen;
        for (size_t i = 0; i < screens.size(); ++i)
            for (const char* level : {"1", "2", "3"})
                for (const std::string name : {std::string("sites ") + level, std::string("towers ") + level})
                {
                    auto found = screens[i].find(name);
                    if (found == screens[i].end() || found->second.sites.empty() || !found->second.failed.empty())
                    {
                        faults.push_back(At(kDeviceSizes[i]) + " " + name + ": not written");
                        continue;
                    }
                    const Screen& s = found->second;
                    for (const Element& part : s.sites)
                    {
                        // One line for each site and what covers it; a part of it names it.
                        const std::string what = At(kDeviceSizes[i]) + " level " + level + " " + (part.kind == "site" ? "site " : "a " + part.kind + " on site ") +
                                                 part.path + " " + Where(part.box);
                        const std::string key = At(kDeviceSizes[i]) + level + part.kind + part.path;
                        if ((part.box.y0 < -1.0 || part.box.y1 > s.height + 1.0) && seen.insert(key + "edge").second)
                            faults.push_back(what + " leaves the screen's top or bottom");
                        for (const std::vector<Element>* hud : {&s.widgets, &s.buttons})
                            for (const Element& e : *hud)
                                if (!CoversScreen(e.box, s) && Overlap(part.box, e.box) && seen.insert(key + e.path).second)
                                    faults.push_back(what + " lies under " + Name(e) + " " + Where(e.box));
                    }
                }
        ExpectNoFaults(faults);
    }
}

namespace
{
    // Hurt mobs on the ground under the HUD's top right buttons: each of their bars that shares
    // screen with a widget of the HUD's battle bar is drawn before it (a lower render queue, or
    // the same one and further from the interface's camera), so the buttons stay on top.
    TEST_F(DeviceSizesRun, WorldBarsAreDrawnUnderTheHudsButtons)
    {
        const std::vector<std::map<std::string, Screen>> screens = Screens();
        std::vector<std::string> faults;
        for (size_t i = 0; i < screens.size(); ++i)
        {
            auto found = screens[i].find("bars");
            ASSERT_TRUE(found != screens[i].end() && found->second.failed.empty()) << At(kDeviceSizes[i]);
            const Screen& s = found->second;
            int shared = 0;
            for (const Element& bar : s.widgets)
                for (const Element& hud : s.widgets)
                    if (bar.group == "Bars" && hud.group == "Battle" && Overlap(bar.box, hud.box))
                    {
                        ++shared;
                        const bool under = bar.queue < hud.queue || (bar.queue == hud.queue && bar.orderZ > hud.orderZ + 1e-4);
                        if (!under)
                            faults.push_back(At(kDeviceSizes[i]) + ": " + Name(bar) + " " + Where(bar.box) + " is drawn over " + Name(hud) + " " +
                                             Where(hud.box));
                    }
            EXPECT_GT(shared, 0) << At(kDeviceSizes[i]) << ": no bar under the buttons";
        }
        ExpectNoFaults(faults);
    }
}

namespace
{
    // A tower's panel open on the left half (its ring on the site furthest right), then three
    // new mobs' notices arriving: none of them on the panel.
    TEST_F(DeviceSizesRun, TheMobNoticesStayClearOfTheTowerPanel)
    {
        const std::vector<std::map<std::string, Screen>> screens = Screens();
        std::vector<std::string> faults;
        for (size_t i = 0; i < screens.size(); ++i)
        {
            auto found = screens[i].find("tower panel and notices");
            ASSERT_TRUE(found != screens[i].end() && found->second.failed.empty()) << At(kDeviceSizes[i]);
            const Screen& s = found->second;
            // The panel's frame spans its texts; a notice's frame spans its picture.
            int panel = 0, notices = 0;
            for (const Element& info : s.widgets)
                if (info.path == "HUD/UI Root/Selection/Info/Background")
                {
                    ++panel;
                    for (const Element& notice : s.widgets)
                        if (notice.path.find("/Tooltips/Notices/") != std::string::npos && notice.text == "Frame" && ++notices &&
                            Overlap(info.box, notice.box))
                            faults.push_back(At(kDeviceSizes[i]) + ": the notice " + Where(notice.box) + " lies on the panel " + Where(info.box));
                }
            EXPECT_EQ(1, panel) << At(kDeviceSizes[i]);
            EXPECT_EQ(3, notices) << At(kDeviceSizes[i]);
        }
        ExpectNoFaults(faults);
    }
}

namespace
{
    // Every dialog of the built-in set over the notices' column, full: no part of a dialog (its
    // frame, body, picture and buttons) on a notice, and its title's bar and its portrait,
    // which reach furthest to the left, 12 interface units away from every notice (to a
    // quarter of a unit).
    TEST_F(DeviceSizesRun, TheDialogsStayClearOfTheNotices)
    {
        const std::vector<std::map<std::string, Screen>> screens = Screens();
        std::vector<std::string> faults;
        for (size_t i = 0; i < screens.size(); ++i)
        {
            int dialogs = 0;
            for (const auto& named : screens[i])
            {
                if (named.first.compare(0, 7, "dialog ") != 0)
                    continue;
                ++dialogs;
                const Screen& s = named.second;
                EXPECT_TRUE(s.failed.empty()) << At(kDeviceSizes[i]) << " " << named.first << ": " << s.failed;
                // Pixels to the interface unit: the interface is at least 960 x 640 units.
                const double unit = double(s.height) / std::max(640.0, 960.0 * s.height / std::max(1, s.width));
                const double room = 11.75 * unit;
                int notices = 0;
                for (const Element& notice : s.widgets)
                    if (notice.path.find("/Tooltips/Notices/") != std::string::npos && notice.text == "Frame")
                    {
                        ++notices;
                        const Box around{notice.box.x0 - room, notice.box.y0 - room, notice.box.x1 + room, notice.box.y1 + room};
                        for (const Element& part : s.widgets)
                        {
                            if (part.path.find("/Tutorial/TutorialDialogPanel/") == std::string::npos)
                                continue;
                            const bool kept = part.path.find("/Title/") != std::string::npos || part.path.find("/Portrait/") != std::string::npos;
                            if (kept ? Overlap(part.box, around, 0.0) : Overlap(part.box, notice.box))
                                faults.push_back(At(kDeviceSizes[i]) + " " + named.first + ": " + Name(part) + " " + Where(part.box) +
                                                 (kept ? " comes within 12 units of" : " lies on") + " the notice " + Where(notice.box));
                        }
                    }
                EXPECT_EQ(3, notices) << At(kDeviceSizes[i]) << " " << named.first;
            }
            EXPECT_GE(dialogs, 20) << At(kDeviceSizes[i]);
        }
        ExpectNoFaults(faults);
    }
}
