#pragma once
// The screen walker's eyes: one object kept across every scene from the menu on. Each frame it
// logs "probe <frame> <state>" with what the screen shows: the scene, the panels that draw
// something (the screen's identity), whether the battle is held (paused, its menu or an end
// screen up) and its clock, the settings a press may switch, and every live button: an object
// under an interface root whose collider is on and that takes a click or a press, whose
// centre lies on the screen and is what the widget kit's own picking finds there (nothing
// covers it), with its path and view point (320 x 480, y down, whatever the render size).
//
// It shoots the screen WALKER_SHOT_DELAY frames after each lifted finger (before that frame
// draws, so a run that draws only screenshot frames draws it) and logs "walk-shot <frame>".
// Set-ups by environment, each done once in a run:
//   WALKER_OPEN 1        slot 1 holds a profile with every level open and star points to spend
//   WALKER_START N       level N is loaded at frame 5 (with that profile)
//   WALKER_OUTCOME W     the first level played ends at once: "victory" or "defeat", through
//                        the level's own rules (its lives gone, or a rule already met)
// It never presses anything itself.
namespace towers_test
{
    const char* const kScreenWalkerProbe = R"cs(using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VireoEngine;

public class ScreenWalkerProbe : MonoBehaviour
{
    static ScreenWalkerProbe instance;
    static readonly Dictionary<System.Type, bool> takesPresses = new Dictionary<System.Type, bool>();
    int shotAt = -1;
    bool outcomeDone;

    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }

    static string Env(string name)
    {
        string v = System.Environment.GetEnvironmentVariable(name);
        return v == null ? "" : v;
    }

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

    static void SetUp()
    {
        if (Time.frameCount == 2 && Env("WALKER_OPEN") == "1")
        {
            Profile open = new Profile();
            open.RaiseHighestLevel(LevelCatalog.LevelCount());
            for (int level = 1; level < LevelCatalog.LevelCount(); ++level)
                open.RecordStars(level, 3);
            ProfileStore.Add(1, open);
        }
        if (Time.frameCount == 5 && Env("WALKER_START").Length > 0)
        {
            ProfileStore.Select(1);
            LevelLoadScreen.LoadLevel(int.Parse(Env("WALKER_START"), CultureInfo.InvariantCulture), true);
        }
    }

    void ForceOutcome()
    {
        string outcome = Env("WALKER_OUTCOME");
        LevelController level = GameContext.LevelController;
        if (outcomeDone || outcome.Length == 0 || level == null || level.waves == null || level.levelState == null || level.finished)
            return;
        outcomeDone = true;
        level.running = true;
        if (outcome == "defeat")
            level.Lives = 0;
        else
        {
            LevelState met = new LevelState();
            met.NeedSurvival = true;
            met.SurvivalTime = 0f;
            level.levelState = met;
        }
    }

    void Update()
    {
        SetUp();
        ForceOutcome();
        for (int i = 0; i < Input.touchCount; ++i)
            if (Input.GetTouch(i).phase == TouchPhase.Ended)
                shotAt = Time.frameCount + int.Parse(Env("WALKER_SHOT_DELAY").Length > 0 ? Env("WALKER_SHOT_DELAY") : "20", CultureInfo.InvariantCulture);
        if (Time.frameCount == shotAt)
        {
            Application.CaptureScreenshot("walk" + Time.frameCount + ".png");
            Debug.Log("walk-shot " + Time.frameCount);
        }
        Debug.Log("probe " + Time.frameCount + " " + State());
    }

    // Whether an object takes a click or a press: one of its components answers the kit's.
    static bool TakesPresses(GameObject go)
    {
        foreach (MonoBehaviour b in go.GetComponents<MonoBehaviour>())
        {
            if (b == null || !b.enabled)
                continue;
            System.Type type = b.GetType();
            bool takes;
            if (!takesPresses.TryGetValue(type, out takes))
            {
                BindingFlags flags = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
                takes = type.GetMethod("OnUIClick", flags) != null || type.GetMethod("OnUIPress", flags) != null;
                takesPresses[type] = takes;
            }
            if (takes)
                return true;
        }
        return false;
    }

    static string PathOf(Transform t)
    {
        string path = t.name;
        for (Transform p = t.parent; p != null && p.GetComponent<UIScreenRoot>() == null; p = p.parent)
            path = p.name + "/" + path;
        return path.Replace(' ', '_').Replace(';', '_').Replace('@', '_');
    }

    static bool UnderRoot(Transform t)
    {
        for (Transform p = t; p != null; p = p.parent)
            if (p.GetComponent<UIScreenRoot>() != null)
                return true;
        return false;
    }

    // The title takes no press until its splash is gone: its button is not live before.
    static bool TitleWaits()
    {
        foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(TitleScreen)))
        {
            TitleScreen title = (TitleScreen)o;
            Collider start = title.startButton != null ? title.startButton.collider : null;
            if (title.gameObject.activeInHierarchy && title.firstStart && start != null && start.enabled && (!title.readyForInput || title.loading))
                return true;
        }
        return false;
    }

    // The buttons something else covers, each with what the picking finds in its place.
    static string covered = "";

    static string Buttons()
    {
        string line = "";
        covered = "";
        if (TitleWaits())
            return line;
        List<string> seen = new List<string>();
        foreach (Object o in Object.FindObjectsOfType(typeof(Collider)))
        {
            Collider c = (Collider)o;
            if (!c.enabled || !c.gameObject.activeInHierarchy || !UnderRoot(c.transform) || !TakesPresses(c.gameObject))
                continue;
            UICamera ui = UICamera.CameraForLayer(c.gameObject.layer);
            Camera cam = ui != null ? ui.ownCamera : null;
            if (cam == null)
                continue;
            Vector3 p = cam.WorldToScreenPoint(c.bounds.center);
            if (p.x < 0f || p.y < 0f || p.x >= Screen.width || p.y >= Screen.height)
                continue;
            RaycastHit hit = new RaycastHit();
            string path = PathOf(c.transform);
            if (!UICamera.PickAt(p, ref hit) || hit.collider != c)
            {
                covered += path + ">" + (hit.collider != null ? PathOf(hit.collider.transform) : "-") + ";";
                continue;
            }
            if (seen.Contains(path))
                continue;
            seen.Add(path);
            line += path + "@" + F(p.x * 320f / Screen.width) + "," + F((Screen.height - p.y) * 480f / Screen.height) + ";";
        }
        return line;
    }

    // What the shown widgets show, as one number: their texts and pictures.
    static uint look;

    static void Mix(string text)
    {
        if (text == null)
            return;
        foreach (char c in text)
            look = (look ^ c) * 16777619u;
        look = (look ^ 31u) * 16777619u;
    }

    // The panels that draw something: what the screen is.
    static string Panels()
    {
        look = 2166136261u;
        List<string> names = new List<string>();
        foreach (Object o in Object.FindObjectsOfType(typeof(UIWidget)))
        {
            UIWidget w = (UIWidget)o;
            if (!w.enabled || !w.gameObject.activeInHierarchy || w.Panel == null || !w.IsShown || w.EffectiveAlpha < 0.05f)
                continue;
            if (w.Geometry.vertices.Count == 0 || !UnderRoot(w.transform))
                continue;
            UITextLabel label = w as UITextLabel;
            UISpriteWidget sprite = w as UISpriteWidget;
            Mix(PathOf(w.transform));
            Mix(label != null ? label.Text : sprite != null ? sprite.SpriteName : "");
            string name = w.Panel.name.Replace(' ', '_').Replace(',', '_');
            if (!names.Contains(name))
                names.Add(name);
        }
        names.Sort(System.StringComparer.Ordinal);
        return names.Count > 0 ? string.Join(",", names.ToArray()) : "-";
    }

    static string State()
    {
        LevelController level = GameContext.LevelController;
        BattleHud hud = HudRegistry.BattleHud;
        string end = "-";
        foreach (Object o in Object.FindObjectsOfType(typeof(DefeatScreen)))
            if (((DefeatScreen)o).gameObject.activeInHierarchy)
                end = o.GetType().Name;
        bool menuOpen = hud != null && hud.battleMenu != null && hud.battleMenu.gameObject.activeInHierarchy;
        // A level ready behind its loading screen waits frozen for the tap that starts it.
        bool waiting = false;
        foreach (Object o in Object.FindObjectsOfType(typeof(LevelLoadScreen)))
            waiting = waiting || (((LevelLoadScreen)o).ready && !((LevelLoadScreen)o).continued);
        string battle = "-";
        if (level != null && level.waves != null)
            battle = (hud != null && hud.paused ? "paused" : menuOpen ? "menu" : end != "-" ? "ended" : waiting ? "waiting" : "running") +
                     " wave " + level.waves.StartedWaveCount + " lives " + level.Lives;
        Profile profile = ProfileStore.CurrentProfile;
        bool mainMenu = false;
        foreach (Object o in Object.FindObjectsOfType(typeof(MainMenuScreen)))
            mainMenu = mainMenu || ((MainMenuScreen)o).gameObject.activeInHierarchy;
        // Not while the title stands in front of it.
        foreach (Object o in Object.FindObjectsOfType(typeof(TitleScreen)))
        {
            TitleScreen title = (TitleScreen)o;
            Collider start = title.startButton != null ? title.startButton.collider : null;
            mainMenu = mainMenu && !(title.gameObject.activeInHierarchy && start != null && start.enabled);
        }
        return "scene " + Application.loadedLevelName + " ts " + Time.timeScale.ToString("0.0", CultureInfo.InvariantCulture) +
               " time " + Time.time.ToString("0.00", CultureInfo.InvariantCulture) + " battle [" + battle + "] end " + end +
               " mainmenu " + (mainMenu ? 1 : 0) +
               " settings [sound " + (GameSettings.SoundEnabled ? 1 : 0) + " music " + (GameSettings.MusicEnabled ? 1 : 0) +
               " difficulty " + (profile != null ? (int)profile.Difficulty : -1) + " points " + (profile != null ? profile.StarPoints : -1) +
               " fast " + (hud != null && hud.fastSpeed ? 1 : 0) + "] panels [" + Panels() + "] look " + look + " buttons [" + Buttons() + "] covered [" + covered + "]";
    }
}
)cs";
}
