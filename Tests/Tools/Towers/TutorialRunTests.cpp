// The tutorial overlay played on Level01 (960 x 640, a fixed 0.05 s clock) with a definitions
// asset of the overlay's own step kinds: written once by the class library's formatter in the
// player, then built into the suite's copy. One copy, one run per scenario, selected by
// TUTORIAL_RUN: the modal queue and the hints, the screen's fade and blocker, the pointers on
// the radial menu and the HUD, the panels' layout from their records, and the dialog's buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kTutorialProbe = R"cs(using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using VireoEngine;

// The test definitions: every step is triggered by a control event of id None and its own
// action number, which only the probe raises.
public static class TutorialSet
{
    public static GameEvent T(int n)
    {
        return new UIControlEvent(UIControlTypes.None, n);
    }

    static T Keyed<T>(T action, string key, params int[] triggers) where T : GameAction
    {
        action.Key = key;
        foreach (int n in triggers)
            action.Triggers.Add(T(n));
        return action;
    }

    // A dialog that fits the 960 x 640 interface: frame 600 x 360 in the middle, its buttons
    // under it, the portrait at the upper left corner.
    static TutorialDialogAction Dialog(string key, params int[] triggers)
    {
        TutorialDialogAction d = Keyed(new TutorialDialogAction(), key, triggers);
        d.FramePosition = SerialVector2.Make(0f, 40f);
        d.FrameSize = SerialVector2.Make(600f, 360f);
        d.PortraitPosition = SerialVector2.Make(100f, -100f);
        d.PortraitSize = SerialVector2.Make(160f, 160f);
        d.TitlePosition = SerialVector2.Make(300f, 0f);
        d.TitleSize = SerialVector2.Make(400f, 60f);
        d.PictureSize = SerialVector2.Make(200f, 150f);
        d.ClosePosition = new SerialVector(200f, -40f, 0f);
        d.RestartPosition = new SerialVector(0f, -40f, 0f);
        d.MenuPosition = new SerialVector(-200f, -40f, 0f);
        d.TitleSection = "Battle";
        d.TitleKey = key;
        return d;
    }

    static TutorialHintAction Hint(string key, params int[] triggers)
    {
        TutorialHintAction h = Keyed(new TutorialHintAction(), key, triggers);
        h.FrameSize = SerialVector2.Make(500f, 120f);
        h.TextScale = SerialVector2.Make(28f, 28f);
        h.ContentPosition = new SerialVector(0f, -200f, 0f);
        return h;
    }

    static TutorialScreenAction Screen(string key, bool show, bool background, bool block, bool pause, int trigger)
    {
        TutorialScreenAction s = Keyed(new TutorialScreenAction(), key, trigger);
        s.Show = show;
        s.Background = background;
        s.BlockInput = block;
        s.Pause = pause;
        return s;
    }

    static TutorialPointerAction Pointer(string key, TutorialTargetTypes target, int id, float rotation, int close, int trigger)
    {
        TutorialPointerAction p = Keyed(new TutorialPointerAction(), key, trigger);
        p.Target = target;
        p.TargetId = id;
        p.SkillId = id;
        p.Rotation = rotation;
        p.Offset = SerialVector2.Make(5f, 6f);
        p.CloseEvent = T(close);
        return p;
    }

    static CompletionAction Mark(string key, string marked)
    {
        CompletionAction c = Keyed(new CompletionAction(), key);
        c.Keys.Add(marked);
        return c;
    }

    // Every layout field away from its default; with "unread" false the fields no panel reads
    // keep their defaults.
    static TutorialDialogAction LayoutDialog(string key, bool unread, int trigger)
    {
        TutorialDialogAction d = Keyed(new TutorialDialogAction(), key, trigger);
        d.Offset = SerialVector2.Make(10f, -20f);
        d.FramePosition = SerialVector2.Make(-100f, 340f);
        d.FrameSize = SerialVector2.Make(500f, 300f);
        d.PortraitPosition = SerialVector2.Make(820f, 400f);
        d.PortraitSize = SerialVector2.Make(200f, 220f);
        d.TitlePosition = SerialVector2.Make(150f, 5f);
        d.TitleSize = SerialVector2.Make(300f, 60f);
        d.TitleSection = "Battle";
        d.TitleKey = "Paused";
        d.BodySection = "Battle";
        d.BodyKey = "Victory";
        d.PicturePosition = SerialVector2.Make(120f, -30f);
        d.PictureSize = SerialVector2.Make(160f, 120f);
        d.PictureTexture = "Localized/en/Banner";
        d.ClosePosition = new SerialVector(200f, -40f, 7f);
        d.RestartPosition = new SerialVector(10f, -40f, 3f);
        d.MenuPosition = new SerialVector(-200f, -40f, 0f);
        d.AnchorSide = 7;
        d.PortraitSide = 0;
        d.BodySide = 0;
        d.ButtonSide = 6;
        d.CloseButton = false;
        d.RestartButton = true;
        d.MenuButton = true;
        if (unread)
        {
            d.TitleIconSize = SerialVector2.Make(1f, 2f);
            d.BodyPosition = SerialVector2.Make(3f, 4f);
            d.BodyGlyphSize = SerialVector2.Make(5f, 6f);
            d.TitleSide = 1;
            d.BodyWidth = 100;
            d.PictureSide = 1;
        }
        return d;
    }

    static TutorialHintAction LayoutHint(string key, bool unread, int trigger)
    {
        TutorialHintAction h = Keyed(new TutorialHintAction(), key, trigger);
        h.Offset = SerialVector2.Make(0.1f, -0.2f);
        h.ContentPosition = new SerialVector(5f, 10f, -2f);
        h.FrameSize = SerialVector2.Make(400f, 150f);
        h.TextOffset = SerialVector2.Make(0.05f, 0.1f);
        h.TextPosition = new SerialVector(30f, -20f, -3f);
        h.TextScale = SerialVector2.Make(24f, 26f);
        h.TextSection = "Battle";
        h.TextKey = "Sound";
        h.CloseEvent = T(2);
        h.ShowFrame = false;
        h.AnchorSide = 3;
        h.TextSide = 0;
        if (unread)
            h.TextWidth = 10;
        return h;
    }

    public static Dictionary<string, GameAction> Make()
    {
        List<GameAction> all = new List<GameAction>();
        // The level's start: the overlay without background or blocker, counted so each run logs.
        TutorialScreenAction start = Screen("start", true, false, false, false, 0);
        start.Triggers.Clear();
        start.Triggers.Add(new TutorialScreenEvent(TutorialScreenEventKind.Started));
        start.Unlimited = false;
        start.Count = 10;
        all.Add(start);
        all.Add(Screen("dim", true, true, true, true, 3));
        all.Add(Screen("undim", false, false, false, false, 4));
        all.Add(Screen("blockBare", true, false, true, false, 15));
        // The queue: three dialogs of one raise, the first running "front" as it appears, a
        // step of a panel type without a prefab between them, and a hint of the same raise.
        TutorialDialogAction first = Dialog("queue1", 1);
        first.ShowActionKeys.Add("front");
        first.ShowActionKeys.Add("noSuchStep");
        all.Add(first);
        TutorialDialogAction lost = Dialog("lost", 1);
        lost.Panel = (TutorialPanelTypes)7;
        all.Add(lost);
        all.Add(Dialog("queue2", 1));
        all.Add(Dialog("queue3", 1));
        all.Add(Dialog("front"));
        TutorialHintAction hint = Hint("hint", 1);
        hint.CloseEvent = T(2);
        hint.ShowActionKeys.Add("hintShown");
        hint.HideActionKeys.Add("hintGone");
        all.Add(hint);
        all.Add(Mark("hintShown", "shownMark"));
        all.Add(Mark("hintGone", "goneMark"));
        // The pointers: the skill button and the next-wave button closed by one event, a build
        // item and the sale of the radial menu.
        all.Add(Pointer("pointSkill", TutorialTargetTypes.SkillButton, 0, 30f, 6, 5));
        all.Add(Pointer("pointNext", TutorialTargetTypes.NextWaveButton, 0, -45f, 6, 5));
        all.Add(Pointer("pointMortar", TutorialTargetTypes.BuildItem, (int)TowerTypes.Mortar, 10f, 17, 7));
        all.Add(Pointer("pointSell", TutorialTargetTypes.SellItem, 0, 99f, 17, 8));
        // The layouts, the bad inputs and the buttons.
        all.Add(LayoutDialog("layoutDialog", true, 9));
        all.Add(LayoutHint("layoutHint", true, 10));
        all.Add(LayoutDialog("layoutDialogB", false, 16));
        all.Add(LayoutHint("layoutHintB", false, 18));
        TutorialDialogAction bare = Keyed(new TutorialDialogAction(), "nullDialog", 11);
        bare.Offset = bare.FramePosition = bare.FrameSize = bare.PortraitPosition = bare.PortraitSize = bare.TitlePosition = null;
        bare.TitleSize = bare.TitleIconSize = bare.BodyPosition = bare.BodyGlyphSize = bare.PicturePosition = bare.PictureSize = null;
        bare.ClosePosition = bare.RestartPosition = bare.MenuPosition = null;
        all.Add(bare);
        TutorialHintAction bareHint = Keyed(new TutorialHintAction(), "nullHint", 12);
        bareHint.Offset = bareHint.FrameSize = bareHint.TextOffset = bareHint.TextScale = null;
        bareHint.ContentPosition = bareHint.TextPosition = null;
        all.Add(bareHint);
        TutorialDialogAction wrong = Dialog("wrongKind");
        wrong.ShowActionKeys.Add("hintShown");
        all.Add(wrong);
        TutorialDialogAction noPicture = Dialog("noPicture", 19);
        noPicture.PictureTexture = "NoSuchPicture";
        all.Add(noPicture);
        TutorialDialogAction buttons = Dialog("buttons", 13);
        buttons.RestartButton = true;
        buttons.MenuButton = true;
        all.Add(buttons);
        TutorialDialogAction stays = Dialog("stays", 14);
        stays.CloseButton = false;
        all.Add(stays);
        Dictionary<string, GameAction> set = new Dictionary<string, GameAction>();
        foreach (GameAction action in all)
            set.Add(action.Key, action);
        return set;
    }
}

public class TutorialProbe : Probe
{
    string run = "";
    readonly List<string> order = new List<string>();
    SelectionController s;
    BaseTower placed;

    static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }
    static string V2(Vector2 v) { return "(" + F(v.x) + ", " + F(v.y) + ")"; }
    static string S(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }
    static void Check(string name, object value) { Debug.Log("check " + name + " = " + (value == null ? "null" : value.ToString())); }
    static void Raise(int n) { EventRegistry.Raise(TutorialSet.T(n)); }

    static int Count(string part)
    {
        int n = 0;
        foreach (string line in GameLog.Lines)
            if (line.Contains(part))
                ++n;
        return n;
    }

    void Awake()
    {
        run = Environment.GetEnvironmentVariable("TUTORIAL_RUN") ?? "";
        GameLog.Enabled = true;
        DontDestroyOnLoad(gameObject);
        if (ProfileStore.Get(0) == null)
            ProfileStore.Add(0, new Profile());
        ProfileStore.Select(0);
        CameraController camera = UnityLike.Find<CameraController>();
        if (camera != null)
            camera.startLockSeconds = 0f;
    }

    static List<TutorialPanel> Panels()
    {
        List<TutorialPanel> panels = new List<TutorialPanel>();
        TutorialScreen screen = TutorialScreen.Instance;
        if (screen != null)
            foreach (TutorialPanel p in screen.GetComponentsInChildren<TutorialPanel>(true))
                panels.Add(p);
        return panels;
    }

    static TutorialPanel Showing(TutorialPanelTypes type)
    {
        foreach (TutorialPanel p in Panels())
            if (p.PanelType == type && p.IsShowing)
                return p;
        return null;
    }

    static List<TutorialMarker> Markers()
    {
        List<TutorialMarker> found = new List<TutorialMarker>();
        foreach (VireoEngine.Object o in UnityLike.All(typeof(TutorialMarker)))
            found.Add((TutorialMarker)o);
        return found;
    }

    static string Marker(TutorialMarker m)
    {
        Transform t = m.transform;
        return (t.parent != null ? t.parent.name : "none") + " " + V(t.localPosition) + " " + F(m.arrow.localEulerAngles.z) + " " +
               (m.CloseEvent != null ? m.CloseEvent.ToString() : "no close");
    }

    static string ActiveMarkers()
    {
        List<string> shown = new List<string>();
        foreach (TutorialMarker m in Markers())
            if (m.gameObject.activeInHierarchy)
                shown.Add(Marker(m));
        shown.Sort(StringComparer.Ordinal);
        return shown.Count + " [" + string.Join("; ", shown.ToArray()) + "]";
    }

    static string DialogLayout(TutorialDialogPanel d)
    {
        string texture = d.picture.MainTexture != null ? d.picture.MainTexture.name : "none";
        return "anchor " + (int)d.screenAnchor.side + " content " + V(d.contentRoot.localPosition) + " frame " + V(d.frameHolder.localPosition) +
               " size " + S(d.frameSprite.localScale) + " portrait " + V(d.portraitHolder.localPosition) + " " + S(d.portraitSprite.localScale) +
               " side " + (int)d.portraitAnchor.side + " title " + V(d.titleHolder.localPosition) + " " + S(d.titleBackground.localScale) +
               " limit " + d.titleLabel.LayoutLimit + " texts " + d.titleSection + "/" + d.titleKey + " " + d.bodySection + "/" + d.bodyKey +
               " body " + (int)d.bodyAnchor.side + " " + V(d.bodyLabel.transform.localPosition) + " limit " + d.bodyLabel.LayoutLimit +
               " picture " + V(d.picture.transform.localPosition) + " " + S(d.picture.transform.localScale) + " " + texture +
               " buttons " + (int)d.buttonAnchor.side + " " + Button(d.closeButton) + " " + Button(d.restartButton) + " " + Button(d.menuButton) +
               " clip (" + F(d.bodyClip.ClipRect.x) + ", " + F(d.bodyClip.ClipRect.y) + ", " + F(d.bodyClip.ClipRect.z) + ", " + F(d.bodyClip.ClipRect.w) +
               ") " + V(d.bodyClip.transform.localPosition);
    }

    static string Button(Component b)
    {
        return b.gameObject.activeSelf + V(b.transform.localPosition);
    }

    static string HintLayout(TutorialHintPanel h)
    {
        return "anchor " + (int)h.screenAnchor.side + " " + V2(h.screenAnchor.relativeOffset) + " content " + V(h.contentRoot.localPosition) +
               " frame " + S(h.frameSprite.transform.localScale) + " " + h.frameSprite.gameObject.activeSelf + " text " + (int)h.textAnchor.side + " " +
               V2(h.textAnchor.relativeOffset) + " " + V(h.textLabel.transform.localPosition) + " " + S(h.textLabel.transform.localScale) +
               " limit " + h.textLabel.LayoutLimit + " lines " + h.textLabel.MaxLines + " " + h.textSection + "/" + h.textKey + " close " +
               (h.CloseEvent != null ? h.CloseEvent.ToString() : "null");
    }

    void Write()
    {
        MemoryStream stream = new MemoryStream();
        new BinaryFormatter().Serialize(stream, TutorialSet.Make());
        Directory.CreateDirectory(Application.persistentDataPath);
        File.WriteAllBytes(Application.persistentDataPath + "/tutorial.bytes", stream.ToArray());
        Check("written", stream.Length > 0);
    }

    void Track()
    {
        TutorialPanel dialog = Showing(TutorialPanelTypes.TutorialDialogPanel);
        if (dialog != null && dialog.Action != null && (order.Count == 0 || order[order.Count - 1] != dialog.Action.Key))
            order.Add(dialog.Action.Key);
    }

    protected override void Act(int frame)
    {
        if (s == null)
            s = HudRegistry.SelectionHelper;
        if (run == "write")
        {
            if (frame == 0)
                Write();
            return;
        }
        if (run == "queue")
            Queue(frame);
        else if (run == "screen")
            ScreenRun(frame);
        else if (run == "pointers")
            Pointers(frame);
        else if (run == "layout")
            Layout(frame);
        else if (run == "buttons")
            Buttons(frame);
        Track();
    }

    void Queue(int frame)
    {
        if (frame == 1)
            Raise(1);
        // A hint closed while it slides in; raised again once it is back in the pool.
        if (frame == 4)
            Raise(2);
        if (frame == 40)
            Raise(2);
        if (frame == 45)
        {
            Check("hint runs", Count("CompletionAction hintShown RunByAction") + " " + Count("CompletionAction hintGone RunByAction"));
            TutorialPanel pooled = Showing(TutorialPanelTypes.TutorialHintPanel);
            Check("pooled hint", (pooled == null) + " " + Count("No tutorial panel of type 7"));
            EventRegistry.GetAction("hint").RunFromAction();
        }
        if (frame == 50)
            Raise(2);
        // Each dialog is closed by its own button once it has arrived.
        TutorialPanel dialog = Showing(TutorialPanelTypes.TutorialDialogPanel);
        if (dialog != null && dialog.CachedTransform.localPosition.x == 0f && frame > 2 && frame % 10 == 0)
        {
            TutorialDialogPanel d = (TutorialDialogPanel)dialog;
            d.closeButton.GetComponent<UIControl>().SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
        }
        if (frame == 139)
        {
            Check("order", string.Join(",", order.ToArray()));
            Check("errors", Count("Error: No tutorial panel of type 7 can be made; its pending step lost is dropped") + " " + Count("Error: "));
            Check("hint runs end", Count("CompletionAction hintShown RunByAction") + " " + Count("CompletionAction hintGone RunByAction"));
        }
    }

    void ScreenRun(int frame)
    {
        BattleHud hud = HudRegistry.BattleHud;
        if (frame == 0)
        {
            hud.SetFastSpeed(true);
            Ray ray = Camera.main.ScreenPointToRay(new Vector3(480f, 320f, 0f));
            Vector3 centre = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
            GameContext.LevelMap.BuildPlaces[0].transform.position = centre;
        }
        if (frame == 6)
            Check("early tap", s.Selection == null && !s.IsOpen);
        if (frame == 30)
        {
            Check("late hold", s.IsOpen);
            s.Deselect();
        }
        if (frame == 40)
        {
            Raise(3);
            Check("dim", Screen() + " paused " + (HudRegistry.PauseScreen != null && HudRegistry.PauseScreen.IsOpen));
        }
        if (frame == 50)
            Raise(4);
        if (frame == 60)
        {
            Raise(15);
            Check("bare", Screen());
            Raise(4);
            Check("bare hidden", Screen());
            Raise(3);
        }
    }

    void Pointers(int frame)
    {
        if (frame == 1)
            Raise(7);
        if (frame == 2)
            Check("first build pointer", ActiveMarkers());
        if (frame == 3)
        {
            Ray ray = Camera.main.ScreenPointToRay(new Vector3(480f, 320f, 0f));
            Vector3 centre = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
            BuildSite site = GameContext.LevelMap.BuildPlaces[0];
            site.transform.position = centre;
            s.Select(site);
            s.Open();
        }
        if (frame == 10)
        {
            Raise(7);
            Raise(5);
        }
        if (frame == 11)
            Check("three pointers", ActiveMarkers());
        if (frame == 12)
        {
            Raise(6);
            Check("one raise hides two", ActiveMarkers());
        }
        if (frame == 14)
        {
            UIHelper pooled = TutorialScreen.GetMarker(UIHelperTypes.TutorialPointer);
            pooled.CloseEvent = TutorialSet.T(6);
            pooled.gameObject.SetActive(true);
            Check("pooled enabled", pooled.CloseEvent == null);
            pooled.Hide();
            Raise(17);
            s.Deselect();
        }
        if (frame == 20)
        {
            placed = ObjectPool.SpawnBaseTower(TowerTypes.Gun);
            placed.CachedTransform.position = GameContext.LevelMap.BuildPlaces[0].transform.position;
            s.Select(placed);
            s.Open();
        }
        if (frame == 27)
        {
            Raise(8);
            Raise(7);
            Raise(5);
        }
        if (frame == 28)
            Check("sell and reuse", ActiveMarkers() + " sell at " + F(s.sellItem.angle));
    }

    void Layout(int frame)
    {
        if (frame == 1)
        {
            Raise(9);
            Raise(10);
        }
        if (frame == 30)
        {
            Check("dialog", DialogLayout((TutorialDialogPanel)Showing(TutorialPanelTypes.TutorialDialogPanel)));
            Check("hint", HintLayout((TutorialHintPanel)Showing(TutorialPanelTypes.TutorialHintPanel)));
            Application.CaptureScreenshot("layout.png");
        }
        if (frame == 31)
        {
            Showing(TutorialPanelTypes.TutorialDialogPanel).Hide();
            Showing(TutorialPanelTypes.TutorialHintPanel).Hide();
        }
        if (frame == 60)
        {
            Raise(16);
            Raise(18);
        }
        if (frame == 85)
        {
            Check("dialog unread", DialogLayout((TutorialDialogPanel)Showing(TutorialPanelTypes.TutorialDialogPanel)));
            Check("hint unread", HintLayout((TutorialHintPanel)Showing(TutorialPanelTypes.TutorialHintPanel)));
            Showing(TutorialPanelTypes.TutorialDialogPanel).Hide();
            Showing(TutorialPanelTypes.TutorialHintPanel).Hide();
        }
        if (frame == 110)
        {
            Raise(11);
            Raise(12);
        }
        if (frame == 135)
        {
            Check("dialog defaults", DialogLayout((TutorialDialogPanel)Showing(TutorialPanelTypes.TutorialDialogPanel)));
            Check("hint defaults", HintLayout((TutorialHintPanel)Showing(TutorialPanelTypes.TutorialHintPanel)));
            Showing(TutorialPanelTypes.TutorialDialogPanel).Hide();
            Showing(TutorialPanelTypes.TutorialHintPanel).Hide();
        }
        if (frame == 160)
        {
            TutorialPanel hint = TutorialScreen.GetPanel(TutorialPanelTypes.TutorialHintPanel);
            Vector3 before = hint.GetComponent<TutorialHintPanel>().frameSprite.transform.localScale;
            hint.Show((TutorialPanelAction)EventRegistry.GetAction("wrongKind"));
            Check("wrong kind", hint.Modal + " " + hint.ShowActions.Count + " " +
                  (hint.GetComponent<TutorialHintPanel>().frameSprite.transform.localScale == before) + " " + (hint.Action.Key));
            Raise(19);
        }
        if (frame == 185)
        {
            TutorialDialogPanel d = (TutorialDialogPanel)Showing(TutorialPanelTypes.TutorialDialogPanel);
            Check("missing picture", d.Action.Key + " " + (d.picture.MainTexture == null) + " " + Count("Exception"));
        }
    }

    void Buttons(int frame)
    {
        if (frame == 1)
        {
            Raise(3);
            Raise(13);
        }
        if (frame == 5)
            Check("paused", F(Time.timeScale));
    }

    string Screen()
    {
        TutorialScreen screen = TutorialScreen.Instance;
        if (screen == null)
            return "no screen";
        return "shown " + TutorialScreen.IsShown() + " alpha " + F(screen.background.Color.a) + " background " + screen.background.enabled +
               " blocker " + screen.inputBlocker.enabled + " scale " + F(Time.timeScale);
    }

    protected override string State()
    {
        TutorialPanel dialog = Showing(TutorialPanelTypes.TutorialDialogPanel);
        TutorialPanel hint = Showing(TutorialPanelTypes.TutorialHintPanel);
        return Screen() + " dialog " + (dialog != null ? dialog.Action.Key + "@" + F(dialog.CachedTransform.localPosition.x) : "-") +
               " hint " + (hint != null ? hint.Action.Key + "@" + F(hint.CachedTransform.localPosition.x) : "-") + " level " + Application.loadedLevelName;
    }
}

// The engine's object look-ups by type, typed.
public static class UnityLike
{
    public static T Find<T>() where T : VireoEngine.Object
    {
        return VireoEngine.Object.FindObjectOfType(typeof(T)) as T;
    }

    public static VireoEngine.Object[] All(Type type)
    {
        return VireoEngine.Object.FindObjectsOfType(type);
    }
}
)cs";

    const char* const kAssetPath = "Resources/Data/EventDefinitions.bytes";

    class TutorialRun : public ::testing::Test
    {
    protected:
        // One copy: a first build writes the asset in the player, the second carries it.
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/TutorialProbe.cs", kTutorialProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "TutorialProbe"}]})"}, "Scenes/Level01.scene");
            if (s_Copy->buildStatus != 0)
                return;
            std::string output;
            Run("write", 2, {}, output);
            std::ifstream in(towers_test::Documents(*s_Copy, "write") + "/tutorial.bytes", std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            s_Asset = bytes.str();
            if (s_Asset.empty())
            {
                s_Copy->buildStatus = -2;
                s_Copy->buildLog = "no asset written: " + output;
                return;
            }
            std::ofstream(s_Copy->project + "/" + kAssetPath, std::ios::binary) << s_Asset;
            s_Copy->buildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, s_Copy->project, s_Copy->bundle,
                                                                 s_Copy->folder->Path() + "/builder2.txt", s_Copy->buildLog);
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
        static int Run(const std::string& run, int frames, const std::vector<std::string>& extra, std::string& output)
        {
            std::vector<std::string> options = {"--fixed-step", "0.05", "--screen-size", "960", "640"};
            options.insert(options.end(), extra.begin(), extra.end());
            return towers_test::Play(*s_Copy, frames, options, run, {{"SDL_AUDIODRIVER", "dummy"}, {"TUTORIAL_RUN", run.c_str()}}, output);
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
        static std::string s_Asset;
    };
    ProjectCopy* TutorialRun::s_Copy = nullptr;
    std::string TutorialRun::s_Asset;

    TEST_F(TutorialRun, Smoke)
    {
        std::string output;
        ASSERT_EQ(0, Run("queue", 140, {}, output)) << output;
        std::cout << output << std::endl;
    }
}
