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

    // A dialog with the panel's default layout: frame 900 x 700 at (-325, 75) from the middle
    // of the overlay's 1536-unit-high interface, its close button 75 under the frame's lower edge.
    static TutorialDialogAction Dialog(string key, params int[] triggers)
    {
        TutorialDialogAction d = Keyed(new TutorialDialogAction(), key, triggers);
        d.TitleSection = "Battle";
        d.TitleKey = key;
        return d;
    }

    // A built-in layout: the level 1 greeting, with a body long enough to wrap.
    static TutorialDialogAction Greeting(string key, int trigger)
    {
        TutorialDialogAction d = Keyed(new TutorialDialogAction(), key, trigger);
        d.Offset = SerialVector2.Make(-75f, 0f);
        d.FramePosition = SerialVector2.Make(-325f, 150f);
        d.FrameSize = SerialVector2.Make(900f, 700f);
        d.PortraitPosition = SerialVector2.Make(500f, 0f);
        d.PortraitSize = SerialVector2.Make(1000f, 1100f);
        d.TitleSize = SerialVector2.Make(580f, 125f);
        d.PicturePosition = SerialVector2.Make(0f, -55f);
        d.PictureSize = SerialVector2.Make(550f, 515f);
        d.TitleSection = "Battle";
        d.TitleKey = "Paused";
        d.BodySection = "MobDescriptions";
        d.BodyKey = "Warlord";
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
        d.PortraitPosition = SerialVector2.Make(1900f, 1200f);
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
        all.Add(Greeting("greeting", 20));
        // A frame too low for its body: three lines, room for one and a half.
        TutorialDialogAction clipped = Greeting("clipped", 21);
        clipped.Offset = SerialVector2.Make(0f, 0f);
        clipped.FramePosition = SerialVector2.Make(-325f, 75f);
        clipped.FrameSize = SerialVector2.Make(900f, 200f);
        clipped.PicturePosition = SerialVector2.Make(2000f, 0f);
        all.Add(clipped);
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

    static TutorialProbe kept;

    void Awake()
    {
        // The probe of a reloaded level leaves the one kept across the load to go on.
        if (kept != null && kept != this)
        {
            enabled = false;
            Destroy(gameObject);
            return;
        }
        kept = this;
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
        {
            Raise(1);
            Raise(14);
        }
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
        TutorialDialogPanel d = dialog as TutorialDialogPanel;
        if (d != null && d.CachedTransform.localPosition.x == 0f && frame > 2 && frame % 10 == 0 && d.closeButton.gameObject.activeSelf)
            d.closeButton.GetComponent<UIControl>().SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
        if (frame == 169)
        {
            Check("stays", d != null ? d.Action.Key + " " + F(d.CachedTransform.localPosition.x) + " " + Button(d.closeButton) + " " +
                                       Button(d.restartButton) + " " + Button(d.menuButton) + " " +
                                       (d.picture.MainTexture != null ? d.picture.MainTexture.name : "none") : "none");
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
        if (frame == 16)
            Check("later tap", s.Selection != null);
        // A shown screen closes the ring, so the hold is made with the screen hidden.
        if (frame == 19)
            TutorialScreen.Hide();
        if (frame == 30)
        {
            Check("late hold", s.IsOpen);
            s.Deselect();
            TutorialScreen.Show(false, false);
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
            // A shown screen closes the ring.
            TutorialScreen.Hide();
            s.Select(site);
            s.Open();
        }
        if (frame == 10)
        {
            Raise(7);
            Raise(5);
        }
        if (frame == 11)
            Check("three pointers", ActiveMarkers() + " mortar at " + F(s.FindBuildItem(TowerTypes.Mortar).GetComponent<RadialMenuItem>().angle));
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
            Application.CaptureScreenshot("defaults.png");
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
            d.Hide();
            Raise(20);
        }
        if (frame == 210)
        {
            Check("greeting", DialogLayout((TutorialDialogPanel)Showing(TutorialPanelTypes.TutorialDialogPanel)));
            Application.CaptureScreenshot("greeting.png");
        }
        if (frame == 211)
        {
            Showing(TutorialPanelTypes.TutorialDialogPanel).Hide();
            Raise(21);
        }
        if (frame == 236)
            Application.CaptureScreenshot("clipped.png");
    }

    bool listening;

    void Buttons(int frame)
    {
        if (frame == 1)
        {
            if (!listening)
                EventRegistry.EventRaised += Heard;
            listening = true;
            // Paused at once; the dim screen comes once the pointer is read, since a shown
            // screen closes the ring.
            HudRegistry.BattleHud.SetPaused(true, false, false);
            TutorialScreen.Hide();
            Raise(13);
            // A pointer on the ring's root, which the restart destroys; the ring at the right,
            // away from the dialog's buttons.
            BuildSite site = GameContext.LevelMap.BuildPlaces[0];
            Ray ray = Camera.main.ScreenPointToRay(new Vector3(800f, 440f, 0f));
            site.transform.position = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
            s.Select(site);
            s.Open();
            Raise(7);
        }
        if (frame == 3)
        {
            Check("before restart", ActiveMarkers());
            Raise(3);
        }

        if (frame == 60)
        {
            Raise(7);
            Check("after restart", ActiveMarkers() + " " + Count("Exception"));
        }
        if (frame == 5)
            Check("paused", F(Time.timeScale) + " " + TutorialScreen.IsShown());
        if (frame == 30)
            Check("after the slide tap", State());
    }

    // A dialog button's control event comes after its handler has run, before the level
    // changes.
    void Heard(GameEvent raised)
    {
        UIControlEvent control = raised as UIControlEvent;
        if (control != null && control.ControlId != UIControlTypes.None && control.Action == UIControl.ClickAction)
            Check("heard " + control.ControlId, F(Time.timeScale) + " " + Application.loadedLevelName + " " + (TutorialScreen.Instance != null));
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
        if (frame == 2)
            Check("screens", UnityLike.All(typeof(TutorialScreen)).Length);
        TutorialPanel dialog = Showing(TutorialPanelTypes.TutorialDialogPanel);
        TutorialPanel hint = Showing(TutorialPanelTypes.TutorialHintPanel);
        return Screen() + " dialog " + (dialog != null ? dialog.Action.Key + "@" + F(dialog.CachedTransform.localPosition.x) : "-") +
               " hint " + (hint != null ? hint.Action.Key + "@" + F(hint.CachedTransform.localPosition.x) : "-") + " level " + Application.loadedLevelName +
               " starts " + Count("TutorialScreenAction start Triggered");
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
                                   {R"({"name": "Probe", "components": [{"script": "TutorialProbe"}]})",
                                    // A second screen, which must leave without a trace.
                                    R"({"name": "Second screen", "parent": "HUD/UI Root", "layer": 9, "components": [{"class": "Transform"}, {"script": "TutorialScreen"}]})"},
                                   "Scenes/Level01.scene");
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
            s_Outputs.clear();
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
        // Each scenario's output, played once for the suite.
        static const std::string& Output(const std::string& name)
        {
            static const std::map<std::string, std::vector<std::string>> taps = {
                {"screen", {"--tap-list", "4", "160", "240", "--tap-list", "14", "160", "240", "--tap-at", "20", "160", "240", "--release-at", "31"}},
                {"layout", {"--render", "1"}},
                // The default dialog's buttons sit 75 under the frame's lower middle (-325, -275):
                // close (-65, -350), restart (-325, -350), menu (-585, -350) in units of the
                // 1536-high overlay, 2.4 to a pixel, so pixels (452.92, 465.83), (344.58, 465.83),
                // (236.25, 465.83) from the top left, view points of 320 x 480 a third across and
                // three quarters down. The close button while it slides (140.6 px to the right at
                // frame 18, 91.67 at 19, 50 px either side: pixel x 569), then restart or menu.
                {"buttons", {"--tap-list", "19", "189.67", "349.38", "--tap-list", "40", "114.86", "349.38"}},
                {"menu", {"--tap-list", "19", "189.67", "349.38", "--tap-list", "40", "78.75", "349.38"}},
            };
            auto found = s_Outputs.find(name);
            if (found != s_Outputs.end())
                return found->second;
            std::string output;
            auto extra = taps.find(name);
            const int status = Run(name == "menu" ? "buttons" : name, name == "layout" ? 240 : 190, extra != taps.end() ? extra->second : std::vector<std::string>{}, output);
            if (status != 0)
                output = "status " + std::to_string(status) + "\n" + output;
            return s_Outputs[name] = output;
        }
        static ProjectCopy* s_Copy;
        static std::string s_Asset;
        static std::map<std::string, std::string> s_Outputs;
    };
    std::map<std::string, std::string> TutorialRun::s_Outputs;
    ProjectCopy* TutorialRun::s_Copy = nullptr;
    std::string TutorialRun::s_Asset;

    std::string Line(const std::vector<std::string>& states, size_t frame)
    {
        return frame < states.size() ? states[frame] : std::string("missing");
    }

    // The part of a state line that names the shown panels.
    std::string Panels(const std::string& state)
    {
        const size_t at = state.find(" dialog ");
        return at == std::string::npos ? state : state.substr(at + 1, state.find(" level ") - at - 1);
    }

    // Three dialogs of one raise with a pointless step of a panel type without a prefab among
    // them and a fourth raised after: one after another in filing order, "front" (run by the
    // first as it appears) before those waiting; the lost step leaves one error line. The hint of
    // the same raise comes at once, over the waiting dialogs; its close event raised while it
    // slides in hides it at once with its hide list; raised again while it is pooled, nothing.
    // Panels enter from 2304 units of the overlay (the HUD's width of 960 at 2.4 overlay units
    // to one): 2304 (1 - (1 - cos(pi t)) / 2) is 2289.82 at t 0.05, 1152 at 0.5, 474.87 at 0.7.
    TEST_F(TutorialRun, ModalDialogsComeOneAtATimeAndHintsAtOnce)
    {
        const std::string& output = Output("queue");
        EXPECT_EQ(Value(output, "order"), "queue1,front,queue2,queue3,stays");
        EXPECT_EQ(Value(output, "errors"), "1 1") << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_EQ(Value(output, "screens"), "1");
        const std::vector<std::string> states = towers_test::States(output);
        const std::vector<std::pair<int, std::string>> frames = {
            {1, "dialog - hint hint@2304"},
            {2, "dialog queue1@2304 hint hint@2304"},
            {3, "dialog queue1@2304 hint hint@2289.82"},
            {4, "dialog queue1@2289.82 hint -"},
            {13, "dialog queue1@1152 hint -"},
            {23, "dialog queue1@0 hint -"},
            {31, "dialog front@2304 hint -"},
            {46, "dialog front@474.87 hint hint@2304"},
        };
        for (const auto& f : frames)
            EXPECT_EQ(f.second, Panels(Line(states, f.first))) << "frame " << f.first;
        // Show and hide lists: once by frame 45, the pooled hint deaf to the raise at 40; once
        // more for its second showing.
        EXPECT_EQ(Value(output, "hint runs"), "1 1");
        EXPECT_EQ(Value(output, "pooled hint"), "True 0");
        EXPECT_EQ(Value(output, "hint runs end"), "2 2");
        // A dialog with its three buttons off stays, at rest, until the level is left.
        EXPECT_EQ(Value(output, "stays"), "stays 0 False(260, -75, 0) False(0, -75, 0) False(-260, -75, 0) TutorialPicturePlaceholder");
        // The level's start step ran once, though the scene holds a second screen.
        EXPECT_NE(std::string::npos, Line(states, 169).find(" starts 1")) << Line(states, 169);
    }

    // The overlay shown at the level's start without background or blocker: the blocker stays
    // on for the first 0.5 s (frames 0 to 10), so the tap at frame 4 reaches nothing and the
    // ones after it reach the build site. Shown again with the background it turns dark at once;
    // hidden, it fades out in 0.3 s of real time (6 frames) and the battle resumes at fast speed,
    // its blocker gone at once so that a press during the fade reaches the game; hidden with the
    // background off, the blocker goes at once too; shown from hidden, it fades in.
    TEST_F(TutorialRun, TheScreenFadesInRealTimeAndItsBlockerWaitsHalfASecond)
    {
        const std::string& output = Output("screen");
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        const std::vector<std::string> states = towers_test::States(output);
        for (int frame = 0; frame <= 12; ++frame)
            EXPECT_NE(std::string::npos, Line(states, frame).find(frame <= 10 ? "blocker True" : "blocker False")) << frame << ": " << Line(states, frame);
        EXPECT_EQ(Value(output, "early tap"), "True");
        EXPECT_EQ(Value(output, "later tap"), "True");
        EXPECT_EQ(Value(output, "late hold"), "True");
        EXPECT_EQ(Value(output, "dim"), "shown True alpha 1 background True blocker True scale 0 paused False");
        EXPECT_EQ(Value(output, "bare"), "shown True alpha 0 background False blocker True scale 2");
        EXPECT_EQ(Value(output, "bare hidden"), "shown False alpha 0 background False blocker False scale 2");
        const std::vector<std::pair<int, std::string>> frames = {
            {50, "shown False alpha 1 background True blocker False scale 2"},
            {51, "shown False alpha 0.83 background True blocker False scale 2"},
            {53, "shown False alpha 0.5 background True blocker False scale 2"},
            {55, "shown False alpha 0.17 background True blocker False scale 2"},
            {56, "shown False alpha 0 background False blocker False scale 2"},
            {60, "shown True alpha 0 background True blocker True scale 0"},
            {61, "shown True alpha 0.17 background True blocker True scale 0"},
            {63, "shown True alpha 0.5 background True blocker True scale 0"},
            {66, "shown True alpha 1 background True blocker True scale 0"},
        };
        for (const auto& f : frames)
            EXPECT_EQ(0u, Line(states, f.first).find(f.second)) << "frame " << f.first << ": " << Line(states, f.first);
    }

    // Pointers sit at the step's offset with z -5 on their target: the skill button and the
    // next-wave button keep the step's angle (30, -45), the build item's pointer hangs on the
    // ring's root with the item's angle; one raise closes the two that share a close event. A
    // build item the ring does not show: nothing on the first run, the previous target and angle
    // after one. A pooled pointer enabled again has no close event, and reused pointers turn from
    // rest (no 30 + 180).
    TEST_F(TutorialRun, PointersHangOnTheirTargetsAndOneRaiseClosesTwo)
    {
        const std::string& output = Output("pointers");
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        EXPECT_EQ(Value(output, "first build pointer"), "0 []");
        const std::string three = Value(output, "three pointers");
        const std::string mortar = three.substr(three.find(" mortar at ") + 11);
        // The Mortar at 120 degrees clockwise from the top: the pointer on the ring's root at the
        // Mortar's item, the step's offset (5, 6) turned with it to (2.7, -7.33), the arrow at
        // 10 - 120 = 250.
        EXPECT_EQ(three, "3 [Menu (113.55, -71.39, -5) 250 UIControlEvent (None, 17); NextWaveButton (5, 6, -5) 315 UIControlEvent (None, 6); "
                         "Skill0 (5, 6, -5) 30 UIControlEvent (None, 6)] mortar at " + mortar);
        EXPECT_EQ("120", mortar);
        EXPECT_EQ(Value(output, "one raise hides two"), "1 [Menu (113.55, -71.39, -5) 250 UIControlEvent (None, 17)]");
        EXPECT_EQ(Value(output, "pooled enabled"), "True");
        // The sale at 180 degrees: (5, 6) turned to (-5, -6) at its item, the arrow at
        // 99 - 180 = 279; the tower's ring shows no Mortar: its pointer keeps the old target
        // with the step's own offset and angle.
        EXPECT_EQ(Value(output, "sell and reuse"), "4 [Menu (-5, -134.12, -5) 279 UIControlEvent (None, 17); Menu (5, 6, -5) 10 UIControlEvent (None, 17); "
                                                 "NextWaveButton (5, 6, -5) 315 UIControlEvent (None, 6); Skill0 (5, 6, -5) 30 UIControlEvent (None, 6)] sell at 180");
    }

    // One dialog and one hint with every field away from its default, printed at rest; the
    // expected values are the layout tables worked by hand (title limit 300 - 24, the font's
    // size; body limit 500 - 2 x 70; clip (250, -150, 360, 160); hint limit 400 - 2 x 30, lines
    // 2 x round((150 - 40) / 26)). The fields no panel reads change nothing; a record whose
    // vectors are null in the asset takes the defaults (title limit 580 - 24, body 760, clip
    // (450, -350, 760, 560), hint 660 and 4 lines).
    TEST_F(TutorialRun, PanelsAreLaidOutFromTheirRecords)
    {
        const std::string& output = Output("layout");
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        const std::string dialog = "anchor 7 content (10, -20, 0) frame (-100, 340, 0) size (500, 300, 1) portrait (1900, 1200, -5) (200, 220, 1) side 0 "
                                   "title (150, 5, 0) (300, 60, 1) limit 276 texts Battle/Paused Battle/Victory body 0 (70, -70, -1) limit 360 "
                                   "picture (120, -30, -1) (160, 120, 1) Banner buttons 6 False(200, -40, 0) True(10, -40, 0) True(-200, -40, 0) "
                                   "clip (250, -150, 360, 160) (0, 0, 0)";
        const std::string hint = "anchor 3 (0.1, -0.2) content (5, 10, -2) frame (400, 150, 0) False text 0 (0.05, 0.1) (30, -20, -3) (24, 26, 0) "
                                 "limit 340 lines 8 Battle/Sound close UIControlEvent (None, 2)";
        EXPECT_EQ(Value(output, "dialog"), dialog);
        EXPECT_EQ(Value(output, "hint"), hint);
        EXPECT_EQ(Value(output, "dialog unread"), dialog);
        EXPECT_EQ(Value(output, "hint unread"), hint);
        EXPECT_EQ(Value(output, "dialog defaults"),
                  // The record's portrait (500, 0) reaches into the notices' column at the left edge: it
                  // stands right of it.
                  "anchor 8 content (0, 0, 0) frame (-325, 75, 0) size (900, 700, 1) portrait (629.4, 0, -5) (1000, 1000, 1) side 2 title (225, 15, 0) "
                  "(580, 125, 1) limit 556 texts / / body 2 (70, -70, -1) limit 760 picture (0, 0, -1) (600, 600, 1) TutorialPicturePlaceholder "
                  "buttons 7 True(260, -75, 0) False(0, -75, 0) False(-260, -75, 0) clip (450, -350, 760, 560) (0, 0, 0)");
        EXPECT_EQ(Value(output, "hint defaults"),
                  "anchor 8 (0, 0) content (0, 0, 0) frame (750, 200, 0) True text 2 (0, 0) (45, -30, -1) (64, 64, 0) limit 660 lines 4 / close null");

        // At rest on 960 x 640 the overlay is 2304 x 1536 units, 2.4 to a pixel (pixels from the
        // top left here). The dialog's anchor is the screen's lower middle (0, -768), so the
        // frame's centre is (10 - 100, -768 - 20 + 340) = (-90, -448): pixel (442.5, 506.67), the
        // frame's dark blue. The portrait hangs from the lower left corner at (1900, 1200):
        // (748, 432), pixel (791.67, 140); its 48-texel cell (91.67 px high) has the face's
        // circle at (24, 20) with radius 14, so texel (24, 10) is the forehead at pixel (792, 113).
        // The picture at (120, -30) from the frame: (30, -478), pixel (492.5, 519.17), 66.67 px
        // wide; 26.5 px left of its centre, pixel (466, 520), is the English banner's red stripe.
        // The dialog of the defaults: frame (-325, 75), 900 x 700: pixels 157.08 to 532.08 across,
        // 143.75 to 435.42 down; 15 px inside its left edge, at (172, 320), the frame's blue. Its
        // picture is 600 x 600 at the frame's centre, pixel (344.58, 288.75), 250 px square: its
        // texture is 228 texels wide, drawn in its lower 0.729, with a 4-texel border: 4.4 px from
        // 219.58, at (221, 289). The portrait (1000 x 1000) is centred on the screen's
        // top edge at (-652, 768), pixel (208.33, 0), behind the frame: the face's circle is
        // centred 34.7 px above the screen with radius 121.5 px and the mouth runs 8.7 to 26 px
        // down, so pixel (208, 60) is the face.
        // The greeting: frame centre (-75 - 325, 150), pixel (313.33, 257.5), 375 x 291.67 px from
        // (125.83, 111.67); the picture 550 x 515 at (0, -55) from it, pixels 198.75 to 427.92
        // across, its border 4 px wide: (200, 300); the frame's blue left of it at
        // (160, 300); the portrait 1000 x 1100 on the top edge at pixel (208.33, 0), its face's
        // circle 38.2 px above the screen with radius 133.7 px, above the frame's top at 111.67:
        // pixel (208, 60) is the face.
        struct Probe { const char* what; int x, y, r, g, b; };
        const std::vector<std::pair<const char*, std::vector<Probe>>> shots = {
            {"layout.png", {{"frame", 442, 507, 30, 60, 110}, {"portrait", 792, 113, 235, 180, 130}, {"picture", 466, 520, 200, 30, 40}}},
            // The default picture is the second numbered one: hue 18 degrees at saturation 0.8 and
            // value 0.9, (229, 101, 46), inside a border of half that.
            {"defaults.png", {{"frame", 172, 320, 30, 60, 110}, {"picture border", 221, 289, 114, 50, 23}, {"picture fill", 245, 289, 229, 101, 46},
                              {"portrait", 208, 60, 235, 180, 130}}},
            {"greeting.png", {{"frame", 160, 300, 30, 60, 110}, {"picture border", 200, 300, 114, 50, 23}, {"portrait", 208, 60, 235, 180, 130}}},
        };
        // The frame too low for its body: frame (-325, 75), 900 x 200, from -25 to 175 units up;
        // the body's clip runs 70 under its top to 70 over its bottom, 105 to 45 (pixels 276.25
        // to 301.25 down), and the body's lines start 70 units in, at pixel 186. The first line
        // shows in the clip; under it, down to the frame's edge at pixel 330.42, no text (left of
        // pixel 324, where the hint still shown from the wrong-kind record begins).
        {
            vireo_test::ScreenshotImage image;
            ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(*s_Copy, "layout") + "/clipped.png", image)) << output;
            auto light = [&image](int x0, int x1, int y0, int y1) {
                int n = 0;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                    {
                        const unsigned char* px = image.At(x, 640 - y);
                        n += px[0] > 180 && px[1] > 180 && px[2] > 180;
                    }
                return n;
            };
            EXPECT_LT(50, light(190, 320, 279, 299));
            EXPECT_EQ(0, light(190, 320, 304, 325));
        }
        for (const auto& shot : shots)
        {
            vireo_test::ScreenshotImage image;
            ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(*s_Copy, "layout") + "/" + shot.first, image)) << output;
            for (const Probe& p : shot.second)
            {
                const unsigned char* px = image.At(p.x, 640 - p.y);
                EXPECT_NEAR(p.r, px[0], 12) << shot.first << " " << p.what;
                EXPECT_NEAR(p.g, px[1], 12) << shot.first << " " << p.what;
                EXPECT_NEAR(p.b, px[2], 12) << shot.first << " " << p.what;
            }
        }
    }

    // A dialog record shown in a hint panel: the base setup only (the modal flag and the show
    // list), the hint's layout untouched. A picture that cannot be loaded: no texture.
    TEST_F(TutorialRun, BadRecordsGetTheBaseSetupOrNoPicture)
    {
        const std::string& output = Output("layout");
        EXPECT_EQ(Value(output, "wrong kind"), "True 1 True wrongKind");
        EXPECT_EQ(Value(output, "missing picture"), "noPicture True 0");
    }

    // Paused by the tutorial: the dialog still enters from one interface width to the right in
    // 1 s of real time: the HUD's 960 units are 2304 of the overlay, which its panels slide in
    // (sine in-out: 2304 (1 - (1 - cos(pi t)) / 2), 1966.59 at t 0.25, 1152 at 0.5), and a tap
    // on its close button during the slide does nothing. Restart and menu set
    // the time scale to 1 before the level changes.
    TEST_F(TutorialRun, DialogButtonsWorkOnlyAtRestAndSetTheTimeScaleBeforeLeaving)
    {
        const std::string& restart = Output("buttons");
        EXPECT_EQ(0, towers_test::CountLines(restart, "Exception")) << restart;
        const std::vector<std::string> states = towers_test::States(restart);
        const std::vector<std::pair<int, std::string>> frames = {
            {2, "scale 0 dialog buttons@2304"}, {8, "scale 0 dialog buttons@1966.59"}, {13, "scale 0 dialog buttons@1152"}, {23, "scale 0 dialog buttons@0"}};
        for (const auto& f : frames)
            EXPECT_NE(std::string::npos, Line(states, f.first).find(f.second)) << "frame " << f.first << ": " << Line(states, f.first);
        EXPECT_EQ(Value(restart, "paused"), "0 True");
        EXPECT_EQ(Value(restart, "after the slide tap"),
                  "shown True alpha 1 background True blocker True scale 0 dialog buttons@0 hint - level Level01 starts 1");
        EXPECT_EQ(Value(restart, "heard DialogRestart"), "1 Level01 True");
        EXPECT_EQ(0, towers_test::CountLines(restart, "check heard DialogClose")) << restart;
        EXPECT_NE(std::string::npos, restart.find("level Level01 starts 2")) << restart;
        // The pointer's kept target went with the old level: no pointer, no failure.
        EXPECT_EQ(0u, Value(restart, "before restart").find("1 [Menu ")) << Value(restart, "before restart");
        EXPECT_EQ(Value(restart, "after restart"), "0 [] 0");

        const std::string& menu = Output("menu");
        EXPECT_EQ(Value(menu, "heard DialogMenu"), "1 Level01 True");
        EXPECT_NE(std::string::npos, menu.find("no screen dialog - hint - level Menu")) << menu;
    }
}
