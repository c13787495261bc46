/*
 * Holds a C# MonoBehaviour as one raw string, so the C++ compiler checks nothing inside it. Each
 * Update runs the set-ups, then State, then MeasureParts, and only afterwards compares the panels,
 * fades and buttons strings with the last ones kept to tell whether the screen holds still. These
 * steps hand results on through static fields, so their order matters: State calls Buttons before
 * Panels, because Panels puts its '*' marks from the list Buttons fills, and Layout reads the
 * rectangles and part entries gathered earlier in the same frame. The finished state line is
 * logged last, after any "walk-shot" line.
 */
#pragma once
// The screen walker's eyes: one object kept across every scene from the menu on. Each frame it
// logs "probe <frame> <state>" with what the screen shows: the scene, the panels that draw
// something (the screen's identity), whether the battle is held (paused, its menu or an end
// screen up) and its clock, the settings a press may switch, and every live button: an object
// under an interface root whose collider is on and that takes a click or a press, whose
// centre lies on the screen and is what the widget kit's own picking finds there (nothing
// covers it), with its path and view point (320 x 480, y down, whatever the render size).
//
// After each lifted finger, once the screen has settled (its panels, their fade and its live
// buttons as they were for WALKER_SETTLE frames, at least that many frames after the finger
// and with a button to press; or WALKER_SETTLE_MOST frames after it, whatever it shows), it
// shoots the screen before that frame draws, so a run that draws only screenshot frames draws
// it, and logs "walk-shot <frame>" before that frame's state line. That frame's state line,
// and the one of the fifth frame a screen holds still (as a walker waits before a press), also
// tell where things are drawn, in screen pixels (x right, y down): "rects [...]" each
// live button's collider; "hud [...]" each object two levels under the battle HUD's root that
// draws something (the band, its counters, a HUD button, the notices' column) and "tutorial
// [...]" each tutorial panel showing, with its scale against the HUD's (the pixels of one of
// its units over those of one HUD unit) and its frame, both only where they stood still since
// the frame before; "hudpx" the pixels of one HUD unit (none of these while a loading screen
// stands over the level).
// Set-ups by environment:
//   WALKER_OPEN 1        slot 1 holds a profile with every level open and star points to spend
//   WALKER_START N       level N is loaded at frame 5 (with that profile)
//   WALKER_NOTICE S      a level's HUD raises a Grunt's notice once, 30 frames after its
//                        loading screen let it go;
//                        S "fast": at double speed
//   WALKER_OUTCOME W     each level played ends at once: "victory" or "defeat", through the
//                        level's own rules (its lives gone, or a rule already met)
//   WALKER_TUTORIAL 1    the first battle the run plays (with no WALKER_OUTCOME) shows, once
//                        its loading screen is gone, the tutorial's overlay with a dialog and
//                        a hint laid out as the built-in tutorial's welcome and first hint;
//                        the dialog's close takes the hint and the overlay with it
// It never presses anything itself.
namespace towers_test
{
    // The literal ends at the first )cs" sequence, so the script must never contain it. Timing
    // with WALKER_SETTLE at 10 and WALKER_SETTLE_MOST at 240: a finger lifts at frame 100 and the
    // look last changes at 104; frame 109 tells the layout, and 114 shoots and tells it again, or
    // 340 if no button ever shows. A second lift before the shot restarts the wait, and the shot
    // clears liftedAt, so both lifts share one picture. PathOf replaces ';' and '@' because the
    // lists use them as separators. Pixels flips y: on a 640-high screen, 600 to 630 becomes 10 to
    // 40.
    const char* const kScreenWalkerProbe = R"cs(using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VireoEngine;

public class ScreenWalkerProbe : MonoBehaviour
{
    static ScreenWalkerProbe instance;
    static readonly Dictionary<System.Type, bool> takesPresses = new Dictionary<System.Type, bool>();
    int liftedAt = -1;
    int stillSince = -1;
    string lastLook = "";
    LevelController outcomeDone;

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

    static int hudFrames;
    static bool tutorialShown;
    static TutorialPanel tutorialDialog, tutorialHint;

    // A loaded level waits on its loading screen until the player goes on.
    static bool LoadWaits()
    {
        foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(LevelLoadScreen)))
            if (((LevelLoadScreen)o).ready && !((LevelLoadScreen)o).continued)
                return true;
        return false;
    }

    static void SetUp()
    {
        if (Env("WALKER_NOTICE").Length > 0 && HudRegistry.BattleHud != null && TooltipManager.Instance != null && !LoadWaits() && ++hudFrames == 30)
        {
            if (Env("WALKER_NOTICE") == "fast")
                HudRegistry.BattleHud.SetFastSpeed(true);
            TooltipManager.Notify(MobTypes.Grunt);
        }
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
        ShowTutorial();
    }

    static void ShowTutorial()
    {
        if (tutorialDialog != null && !tutorialDialog.IsShowing)
        {
            if (tutorialHint != null && tutorialHint.IsShowing)
                tutorialHint.Hide();
            TutorialScreen.Hide();
            tutorialDialog = tutorialHint = null;
        }
        LevelController level = GameContext.LevelController;
        if (tutorialShown || Env("WALKER_TUTORIAL") != "1" || Env("WALKER_OUTCOME").Length > 0 || TutorialScreen.Instance == null ||
            HudRegistry.BattleHud == null || level == null || level.waves == null || level.finished || Time.timeScale <= 0f ||
            Object.FindObjectsOfType(typeof(LevelLoadScreen)).Length > 0)
            return;
        tutorialShown = true;
        TutorialDialogAction dialog = new TutorialDialogAction();
        dialog.Offset = new SerialVector2(-75f, 0f);
        dialog.FramePosition = new SerialVector2(-325f, 150f);
        dialog.FrameSize = new SerialVector2(900f, 700f);
        dialog.PortraitPosition = new SerialVector2(500f, 0f);
        dialog.PortraitSize = new SerialVector2(1000f, 1100f);
        dialog.PicturePosition = new SerialVector2(0f, -55f);
        dialog.PictureSize = new SerialVector2(550f, 515f);
        dialog.TitleSection = dialog.BodySection = "Tutorial";
        dialog.TitleKey = "DialogWelcomeTitle";
        dialog.BodyKey = "DialogWelcomeBody";
        TutorialHintAction hint = new TutorialHintAction();
        hint.AnchorSide = 7;
        hint.ContentPosition = new SerialVector(0f, 200f, 0f);
        hint.FrameSize = new SerialVector2(900f, 300f);
        hint.TextPosition = new SerialVector(100f, -45f, -1f);
        hint.TextSection = "Tutorial";
        hint.TextKey = "HintBuildGunText";
        TutorialScreen.Show(true, true);
        tutorialHint = TutorialScreen.GetPanel(TutorialPanelTypes.TutorialHintPanel);
        if (tutorialHint != null)
            tutorialHint.Show(hint);
        tutorialDialog = TutorialScreen.GetPanel(TutorialPanelTypes.TutorialDialogPanel);
        if (tutorialDialog != null)
        {
            tutorialDialog.Show(dialog);
            TutorialScreen.SetModalOpen(true);
        }
    }

    void ForceOutcome()
    {
        string outcome = Env("WALKER_OUTCOME");
        LevelController level = GameContext.LevelController;
        if (outcomeDone == level || outcome.Length == 0 || level == null || level.waves == null || level.levelState == null || level.finished)
            return;
        outcomeDone = level;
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

    // The frames a screen holds still (as a walker waits before it presses) before its layout is
    // told, once a time it holds still.
    const int StillForLayout = 5;

    static int EnvInt(string name, int otherwise)
    {
        return Env(name).Length > 0 ? int.Parse(Env(name), CultureInfo.InvariantCulture) : otherwise;
    }

    void Update()
    {
        SetUp();
        ForceOutcome();
        int frame = Time.frameCount;
        for (int i = 0; i < Input.touchCount; ++i)
            if (Input.GetTouch(i).phase == TouchPhase.Ended)
                liftedAt = frame;
        string state = State();
        MeasureParts();
        string still = panelsNow + "|" + fades + "|" + buttonsNow;
        if (still != lastLook)
        {
            lastLook = still;
            stillSince = frame;
        }
        int settle = EnvInt("WALKER_SETTLE", 10);
        if (liftedAt >= 0 && frame >= liftedAt + settle &&
            ((frame - stillSince >= settle && buttonsNow.Length > 0) || frame >= liftedAt + EnvInt("WALKER_SETTLE_MOST", 240)))
        {
            liftedAt = -1;
            Application.CaptureScreenshot("walk" + frame + ".png");
            Debug.Log("walk-shot " + frame);
            state += Layout();
        }
        else if (frame - stillSince == StillForLayout)
            state += Layout();
        Debug.Log("probe " + frame + " " + state);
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

    // A widget's path under its interface root; a name its siblings share gets its place
    // among them ("#2"), so the copies a grid makes are buttons of their own.
    static string PathOf(Transform t)
    {
        string path = NameOf(t);
        for (Transform p = t.parent; p != null && p.GetComponent<UIScreenRoot>() == null; p = p.parent)
            path = NameOf(p) + "/" + path;
        return path.Replace(' ', '_').Replace(';', '_').Replace('@', '_');
    }

    static string NameOf(Transform t)
    {
        Transform parent = t.parent;
        if (parent == null)
            return t.name;
        int place = 0, same = 0;
        for (int i = 0; i < parent.childCount; ++i)
        {
            Transform sibling = parent.GetChild(i);
            if (sibling.name != t.name)
                continue;
            ++same;
            if (sibling == t)
                place = same;
        }
        return same > 1 ? t.name + "#" + place : t.name;
    }

    static bool UnderRoot(Transform t)
    {
        return RootOf(t) != null;
    }

    static UIScreenRoot RootOf(Transform t)
    {
        for (Transform p = t; p != null; p = p.parent)
        {
            UIScreenRoot root = p.GetComponent<UIScreenRoot>();
            if (root != null)
                return root;
        }
        return null;
    }

    // What the widget kit finds drawn at the button's point over the button's own pictures:
    // a shown picture, half opaque or more, of the button's panel with a higher depth, or of
    // another panel and nearer the interface camera (the renderer sorts panels by their
    // distance and a panel's widgets by depth): a page laid over the button. Null when nothing
    // is; a button that draws nothing at its point (a whole-screen tap area) has nothing over
    // it.
    static UIWidget DrawnOver(Collider c, Vector3 screenPoint, Camera cam)
    {
        UIScreenRoot root = RootOf(c.transform);
        if (root == null)
            return null;
        UIFastList<UIWidget> found = WidgetsAt(root, new Vector2(screenPoint.x, screenPoint.y), cam);
        int ownDepth = int.MinValue;
        float ownNear = float.MaxValue;
        UIWidgetPanel ownPanel = null;
        for (int i = 0; i < found.Count; ++i)
        {
            UIWidget w = found.Items[i];
            if (Shown(w) && (w.transform == c.transform || w.transform.IsChildOf(c.transform)))
            {
                ownDepth = Mathf.Max(ownDepth, w.Depth);
                ownNear = Mathf.Min(ownNear, cam.WorldToScreenPoint(w.transform.position).z);
                ownPanel = w.Panel;
            }
        }
        if (ownDepth == int.MinValue)
            return null;
        for (int i = 0; i < found.Count; ++i)
        {
            UIWidget w = found.Items[i];
            if (!Shown(w) || w is UITextLabel || w.EffectiveAlpha < 0.5f || w.transform == c.transform || w.transform.IsChildOf(c.transform))
                continue;
            float near = cam.WorldToScreenPoint(w.transform.position).z;
            if (w.Panel == ownPanel ? w.Depth > ownDepth || (w.Depth == ownDepth && near < ownNear - 0.01f) : near < ownNear - 0.01f)
                return w;
        }
        return null;
    }

    // The root's shown widgets, gathered once a frame.
    static readonly Dictionary<UIScreenRoot, List<UIWidget>> shownByRoot = new Dictionary<UIScreenRoot, List<UIWidget>>();
    static int shownFrame = -1;

    // The shown widgets of the root whose quads hold the point, as the widget kit's own
    // picking (UIWidget.PickAt) finds them, without its walk of the root's every widget.
    static UIFastList<UIWidget> WidgetsAt(UIScreenRoot root, Vector2 point, Camera cam)
    {
        if (shownFrame != Time.frameCount)
        {
            shownFrame = Time.frameCount;
            shownByRoot.Clear();
        }
        List<UIWidget> shown;
        if (!shownByRoot.TryGetValue(root, out shown))
        {
            shown = new List<UIWidget>();
            foreach (UIWidget w in root.GetComponentsInChildren<UIWidget>())
                if (Shown(w))
                    shown.Add(w);
            shownByRoot[root] = shown;
        }
        UIFastList<UIWidget> found = new UIFastList<UIWidget>();
        foreach (UIWidget w in shown)
            if (UIKitMath.DistanceToQuad(UIKitMath.WidgetWorldCorners(w), point, cam) == 0f)
                found.Append(w);
        return found;
    }

    static bool Shown(UIWidget w)
    {
        return w != null && w.enabled && w.gameObject.activeInHierarchy && w.Panel != null && w.IsShown && w.Geometry.vertices.Count > 0;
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

    // The panels that hold a live button.
    static readonly List<string> offering = new List<string>();

    static string PanelName(UIWidgetPanel panel)
    {
        return panel.name.Replace(' ', '_').Replace(',', '_');
    }

    static string buttonsNow = "", panelsNow = "", rectsNow = "";

    // A rectangle in screen pixels, y down.
    static string Pixels(float x0, float y0, float x1, float y1)
    {
        return F(Mathf.Min(x0, x1)) + "," + F(Screen.height - Mathf.Max(y0, y1)) + "," + F(Mathf.Max(x0, x1)) + "," + F(Screen.height - Mathf.Min(y0, y1));
    }

    static string Buttons()
    {
        string line = "";
        covered = "";
        rectsNow = "";
        offering.Clear();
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
            UIWidget over = DrawnOver(c, p, cam);
            if (over != null)
            {
                covered += path + ">" + PathOf(over.transform) + ";";
                continue;
            }
            UIWidgetPanel panel = UIKitTools.FindInAncestors<UIWidgetPanel>(c.gameObject);
            if (panel != null && !offering.Contains(PanelName(panel)))
                offering.Add(PanelName(panel));
            if (seen.Contains(path))
                continue;
            seen.Add(path);
            line += path + "@" + F(p.x * 320f / Screen.width) + "," + F((Screen.height - p.y) * 480f / Screen.height) + ";";
            Vector3 lo = cam.WorldToScreenPoint(c.bounds.min), hi = cam.WorldToScreenPoint(c.bounds.max);
            rectsNow += path + "@" + Pixels(lo.x, lo.y, hi.x, hi.y) + ";";
        }
        buttonsNow = line;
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

    // The panels that draw something, those that hold a live button marked with '*': what
    // the screen is.
    // The panels' fades, by a quarter of their widgets' strongest alpha.
    static string fades = "";

    static string Panels()
    {
        look = 2166136261u;
        List<string> names = new List<string>();
        Dictionary<string, float> alpha = new Dictionary<string, float>();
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
            string name = PanelName(w.Panel);
            if (!names.Contains(name))
                names.Add(name);
            float a;
            alpha[name] = alpha.TryGetValue(name, out a) ? Mathf.Max(a, w.EffectiveAlpha) : w.EffectiveAlpha;
        }
        names.Sort(System.StringComparer.Ordinal);
        fades = "";
        foreach (string name in names)
            fades += (int)(alpha[name] * 4f);
        for (int i = 0; i < names.Count; ++i)
            if (offering.Contains(names[i]))
                names[i] += "*";
        return names.Count > 0 ? string.Join(",", names.ToArray()) : "-";
    }

    // The pixels of one unit of a transform, along its y axis, as its camera draws it (over
    // many units: the camera's screen points are not finer than a fraction of a pixel).
    static float PixelsPerUnit(Transform t, Camera cam)
    {
        return (cam.WorldToScreenPoint(t.TransformPoint(0f, 10000f, 0f)) - cam.WorldToScreenPoint(t.TransformPoint(Vector3.zero))).magnitude / 10000f;
    }

    // The rectangle of what the shown widgets under an object draw, in screen pixels; false
    // when they draw nothing.
    static bool Drawn(Transform t, Camera cam, out string rect)
    {
        rect = "";
        float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
        foreach (UIWidget w in t.GetComponentsInChildren<UIWidget>())
        {
            if (!Shown(w) || w.EffectiveAlpha < 0.05f)
                continue;
            Matrix4x4 m = w.CachedTransform.localToWorldMatrix;
            UIFastList<Vector3> v = w.Geometry.vertices;
            for (int i = 0; i < v.Count; ++i)
            {
                Vector3 s = cam.WorldToScreenPoint(m.MultiplyPoint3x4(v.Items[i]));
                x0 = Mathf.Min(x0, s.x); x1 = Mathf.Max(x1, s.x);
                y0 = Mathf.Min(y0, s.y); y1 = Mathf.Max(y1, s.y);
            }
        }
        if (x1 < x0)
            return false;
        rect = Pixels(x0, y0, x1, y1);
        return true;
    }

    // Where the HUD's parts and the tutorial's panels are drawn this frame, by part: its entry
    // of the "hud" or "tutorial" list. Kept from the frame before, so that only what stands
    // still is measured (a notice or a panel sliding in is not yet where it goes).
    static Dictionary<string, string> partsBefore = new Dictionary<string, string>(), partsNow = new Dictionary<string, string>();
    static float hudUnit;

    static void MeasureParts()
    {
        Dictionary<string, string> swap = partsBefore;
        partsBefore = partsNow;
        partsNow = swap;
        partsNow.Clear();
        hudUnit = 0f;
        HudRegistry registry = HudRegistry.Instance;
        Transform root = registry != null && registry.screenRoot != null ? registry.screenRoot.transform : null;
        UICamera ui = root != null ? UICamera.CameraForLayer(root.gameObject.layer) : null;
        Camera cam = ui != null ? ui.ownCamera : null;
        // A level held behind its loading screen shows nothing of its HUD.
        if (cam == null || Object.FindObjectsOfType(typeof(LevelLoadScreen)).Length > 0)
            return;
        hudUnit = PixelsPerUnit(root, cam);
        for (int i = 0; i < root.childCount; ++i)
        {
            Transform part = root.GetChild(i);
            if (!part.gameObject.activeInHierarchy)
                continue;
            for (int j = 0; j < part.childCount; ++j)
            {
                string rect;
                Transform t = part.GetChild(j);
                if (t.gameObject.activeInHierarchy && Drawn(t, cam, out rect))
                    partsNow["hud " + PathOf(t)] = PathOf(t) + "@" + rect;
            }
        }
        foreach (Object o in Object.FindObjectsOfType(typeof(TutorialPanel)))
        {
            TutorialPanel panel = (TutorialPanel)o;
            TutorialDialogPanel dialog = panel as TutorialDialogPanel;
            TutorialHintPanel hint = panel as TutorialHintPanel;
            Transform frame = dialog != null ? dialog.frameSprite : hint != null && hint.frameSprite != null ? hint.frameSprite.transform : null;
            string rect;
            if (!panel.gameObject.activeInHierarchy || !panel.IsShowing || frame == null || !Drawn(frame, cam, out rect))
                continue;
            string name = panel.GetType().Name;
            partsNow["tutorial " + name] = name + "@" + (PixelsPerUnit(panel.CachedTransform, cam) / hudUnit).ToString("0.0000", CultureInfo.InvariantCulture) + "@" + rect;
        }
    }

    // Where the settled screen's things are drawn: its live buttons, and the HUD's parts and
    // the tutorial's panels that stood still since the frame before.
    static string Layout()
    {
        string text = " rects [" + rectsNow + "]";
        if (hudUnit <= 0f)
            return text;
        string hud = "", tutorial = "";
        foreach (KeyValuePair<string, string> part in partsNow)
        {
            string before;
            if (!partsBefore.TryGetValue(part.Key, out before) || before != part.Value)
                continue;
            if (part.Key.StartsWith("hud "))
                hud += part.Value + ";";
            else
                tutorial += part.Value + ";";
        }
        return text + " hudpx " + hudUnit.ToString("0.0000", CultureInfo.InvariantCulture) + " hud [" + hud + "] tutorial [" + tutorial + "]";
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
            battle = (hud != null && hud.paused ? "paused" : menuOpen ? "menu" : end != "-" || level.finished ? "ended" : waiting ? "waiting" : "running") +
                     " wave " + level.waves.StartedWaveCount + " lives " + level.Lives;
        Profile profile = ProfileStore.CurrentProfile;
        string buttons = Buttons();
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
               " fast " + (hud != null && hud.fastSpeed ? 1 : 0) + "] panels [" + (panelsNow = Panels()) + "] look " + look + " buttons [" + buttons + "] covered [" + covered + "]";
    }
}
)cs";
}
