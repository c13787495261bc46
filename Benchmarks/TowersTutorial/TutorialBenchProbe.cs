using System;
using System.Collections.Generic;
using TweenKit;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// On Level01: times, frame by frame with the order swapping each frame,
// - 1,000 raises of an event no listener closes on, heard by 16 shown pointers and 4 shown
//   hints, against a plain multicast delegate of 20 handlers doing the same Equals (floor);
// - a dialog shown 100 times from the pool (its layout, texts and slide tween), against the
//   same values written to the same transforms, anchors and labels and the same tween started
//   in a plain loop (floor).
// Lines: "bench frequency <ticks per second>", "bench raise <frame> <subject> <floor>",
// "bench show <frame> <subject> <floor>" in ticks, "bench fault <text>", "bench done".
public class TutorialBenchProbe : MonoBehaviour
{
    const int Raises = 1000;
    const int Listeners = 20;
    const int Hints = 4;
    const int Shows = 100;
    const int SetupFrame = 5;
    const int RaiseFrames = 60;
    const int ShowFrames = 60;
    const int ShowStart = SetupFrame + RaiseFrames + 2;

    int frame;
    GameEvent raised = new UIControlEvent(UIControlTypes.None, 9999);
    readonly GameEvent[] closeEvents = new GameEvent[Listeners];
    Action<GameEvent> plain;
    TutorialDialogAction dialog;
    TutorialDialogPanel panel;
    bool failed;

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
    }

    static void Fault(string text)
    {
        Debug.Log("bench fault " + text);
    }

    void Update()
    {
        if (frame == 0)
        {
            Debug.Log("bench frequency " + Stopwatch.Frequency);
            Application.LoadLevel("Level01");
        }
        else if (frame == SetupFrame)
            SetUpListeners();
        else if (frame > SetupFrame && frame <= SetupFrame + RaiseFrames && !failed)
            TimeRaises(frame);
        else if (frame == ShowStart - 1)
            SetUpDialog();
        else if (frame >= ShowStart && frame < ShowStart + ShowFrames && !failed)
            TimeShows(frame);
        else if (frame == ShowStart + ShowFrames)
            Debug.Log("bench done");
        ++frame;
    }

    void SetUpListeners()
    {
        if (TutorialScreen.Instance == null)
        {
            failed = true;
            Fault("no tutorial screen in the level");
            return;
        }
        for (int i = 0; i < Listeners; ++i)
        {
            closeEvents[i] = new UIControlEvent(UIControlTypes.None, i);
            GameEvent close = closeEvents[i];
            plain += delegate(GameEvent e) { if (e != null && e.Equals(close)) failed = true; };
        }
        for (int i = 0; i < Listeners - Hints; ++i)
        {
            TutorialPointerAction pointer = new TutorialPointerAction();
            pointer.TargetTransform = transform;
            pointer.CloseEvent = closeEvents[i];
            UIHelper marker = TutorialScreen.GetMarker(UIHelperTypes.TutorialPointer);
            if (marker == null)
            {
                failed = true;
                Fault("no pointer prefab");
                return;
            }
            marker.Setup(pointer);
        }
        for (int i = Listeners - Hints; i < Listeners; ++i)
        {
            TutorialHintAction hint = new TutorialHintAction();
            hint.CloseEvent = closeEvents[i];
            TutorialPanel shown = TutorialScreen.GetPanel(TutorialPanelTypes.TutorialHintPanel);
            if (shown == null)
            {
                failed = true;
                Fault("no hint prefab");
                return;
            }
            shown.Show(hint);
        }
    }

    void TimeRaises(int at)
    {
        long subject = 0, floor = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            bool subjectFirst = at % 2 == 0;
            bool timingSubject = subjectFirst == (pass == 0);
            long start = Stopwatch.GetTimestamp();
            if (timingSubject)
                for (int i = 0; i < Raises; ++i)
                    EventRegistry.Raise(raised);
            else
                for (int i = 0; i < Raises; ++i)
                    plain(raised);
            long spent = Stopwatch.GetTimestamp() - start;
            if (timingSubject)
                subject = spent;
            else
                floor = spent;
        }
        Debug.Log("bench raise " + at + " " + subject + " " + floor);
    }

    void SetUpDialog()
    {
        dialog = new TutorialDialogAction();
        dialog.Key = "bench";
        dialog.TitleSection = "Battle";
        dialog.TitleKey = "Paused";
        dialog.BodySection = "Battle";
        dialog.BodyKey = "Victory";
        panel = TutorialScreen.GetPanel(TutorialPanelTypes.TutorialDialogPanel) as TutorialDialogPanel;
        if (panel == null)
        {
            failed = true;
            Fault("no dialog prefab");
            return;
        }
        // Nothing to hear: the floor plays no sound, and short slides keep the kit's list short.
        panel.OpenSound = null;
        panel.TweenDuration = 0.01f;
        TutorialScreen.ReturnPanel(panel);
    }

    void ShowFromPool(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            TutorialPanel shown = TutorialScreen.GetPanel(TutorialPanelTypes.TutorialDialogPanel);
            shown.Show(dialog);
            TutorialScreen.ReturnPanel(shown);
        }
    }

    // The same values on the same objects, written in a loop.
    void WritePlainly(int count)
    {
        TutorialDialogPanel d = panel;
        Texture picture = PrefabCache.LoadTexture(dialog.PictureTexture);
        for (int i = 0; i < count; ++i)
        {
            d.CachedTransform.localPosition = Vector3.zero;
            d.screenAnchor.side = (UIEdgeSide)8;
            d.contentRoot.localPosition = new Vector3(0f, 0f, 0f);
            d.frameHolder.localPosition = new Vector3(-325f, 75f, 0f);
            d.frameSprite.localScale = new Vector3(900f, 700f, 1f);
            d.portraitHolder.localPosition = new Vector3(500f, 0f, -5f);
            d.portraitSprite.localScale = new Vector3(1000f, 1000f, 1f);
            d.portraitAnchor.side = (UIEdgeSide)2;
            d.titleHolder.localPosition = new Vector3(225f, 15f, 0f);
            d.titleBackground.localScale = new Vector3(580f, 125f, 1f);
            d.titleLabel.LayoutLimit = Mathf.RoundToInt(580f - d.titleLabel.Font.FontSize);
            d.bodyAnchor.side = (UIEdgeSide)2;
            d.bodyLabel.CachedTransform.localPosition = new Vector3(70f, -70f, -1f);
            d.bodyLabel.LayoutLimit = 760;
            d.picture.CachedTransform.localPosition = new Vector3(0f, 0f, -1f);
            d.picture.CachedTransform.localScale = new Vector3(600f, 600f, 1f);
            d.picture.MainTexture = picture;
            d.buttonAnchor.side = (UIEdgeSide)7;
            d.closeButton.gameObject.SetActive(true);
            d.closeButton.transform.localPosition = new Vector3(260f, -75f, 0f);
            d.restartButton.gameObject.SetActive(false);
            d.restartButton.transform.localPosition = new Vector3(0f, -75f, 0f);
            d.menuButton.gameObject.SetActive(false);
            d.menuButton.transform.localPosition = new Vector3(-260f, -75f, 0f);
            d.bodyClip.ClipRect = new Vector4(450f, -350f, 760f, 560f);
            d.bodyClip.CachedTransform.localPosition = Vector3.zero;
            d.bodyClip.RefreshWidgetsIn();
            d.titleLabel.Text = TextTable.Get(dialog.TitleSection, dialog.TitleKey);
            d.bodyLabel.Text = TextTable.Get(dialog.BodySection, dialog.BodyKey);
            TweenSettings settings = new TweenSettings().Property("localPosition", new Vector3(HudRegistry.UIWidth, 0f, 0f), true)
                                                         .Loops(1).Ease(EaseCurve.SineInOut).Mode(TimeMode.RealTime);
            Tweens.From(d.CachedTransform, d.TweenDuration, settings);
        }
    }

    void TimeShows(int at)
    {
        // The first writes of a frame rebuild what the last frame's slides moved; untimed, so
        // that neither side pays for it.
        ShowFromPool(1);
        WritePlainly(1);
        long subject = 0, floor = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            bool subjectFirst = at % 2 == 0;
            bool timingSubject = subjectFirst == (pass == 0);
            long start = Stopwatch.GetTimestamp();
            if (timingSubject)
                ShowFromPool(Shows);
            else
                WritePlainly(Shows);
            long spent = Stopwatch.GetTimestamp() - start;
            if (timingSubject)
                subject = spent;
            else
                floor = spent;
        }
        Debug.Log("bench show " + at + " " + subject + " " + floor);
    }
}
