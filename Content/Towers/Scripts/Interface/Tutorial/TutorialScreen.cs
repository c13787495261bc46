using System;
using System.Collections.Generic;
using VireoEngine;

// The one overlay the tutorial steps drive, on a level's interface: a dark background that
// fades in real time, a collider in front of the game that holds the player's input, the pools
// of tutorial panels and markers, and the queue of modal panels, shown one at a time. Its
// start raises the screen's event, so steps can begin with the level.
public class TutorialScreen : MonoBehaviour
{
    const string NoPanelText = "No tutorial panel of type {0} can be made; its pending step {1} is dropped";

    // The fade and blocker timing, apart from the widgets so that it runs on any clock.
    public sealed class Timing
    {
        public float FadeInTime;
        public float FadeOutTime;
        public float BlockerDelay = 0.5f;
        public bool FadingIn;
        public bool FadingOut;
        public float FadeStart;
        public bool BlockerPending = true;
        public float StartTime;

        public void StartFadeIn(float now)
        {
            FadingIn = true;
            FadingOut = false;
            FadeStart = now;
        }

        public void StartFadeOut(float now)
        {
            FadingOut = true;
            FadingIn = false;
            FadeStart = now;
        }

        public void StopFades()
        {
            FadingIn = false;
            FadingOut = false;
        }

        // One fade step at now: the alpha to show, or a negative value when no fade runs;
        // ended: a fade-out finished, so the background and the blocker go off. A clock that
        // steps back ends the running fade.
        public float StepFade(float now, out bool fadeOutEnded)
        {
            fadeOutEnded = false;
            float alpha = -1f;
            if (FadingIn)
            {
                if (now >= FadeStart + FadeInTime || now < FadeStart)
                {
                    alpha = 1f;
                    FadingIn = false;
                }
                else
                    alpha = Mathf.Clamp01((now - FadeStart) / FadeInTime);
            }
            if (FadingOut)
            {
                if (FadeStart <= now && now < FadeStart + FadeOutTime)
                    alpha = Mathf.Clamp01(1f - (now - FadeStart) / FadeOutTime);
                else
                {
                    alpha = 0f;
                    FadingOut = false;
                    fadeOutEnded = true;
                }
            }
            return alpha;
        }

        // True once, when the start delay has run out (or the clock stepped back before the
        // start): the blocker then takes its requested state.
        public bool StepBlocker(float now)
        {
            if (!BlockerPending)
                return false;
            if (now > StartTime + BlockerDelay || now < StartTime)
            {
                BlockerPending = false;
                return true;
            }
            return false;
        }
    }

    static TutorialScreen instance;

    public UIWidget background;
    public Collider inputBlocker;
    Dictionary<TutorialPanelTypes, Stack<TutorialPanel>> panelPool;
    Dictionary<UIHelperTypes, Stack<UIHelper>> markerPool;
    public LinkedList<KeyValuePair<TutorialPanelTypes, TutorialPanelAction>> PendingPanels;
    UIWidgetPanel panel;
    public float fadeInTime = 0.3f;
    public float fadeOutTime = 0.3f;
    [NonSerialized] public readonly Timing timing = new Timing();
    public bool ModalOpen;
    bool shown;
    bool blockInput;
    // A second screen is destroyed at the end of its first frame; until then it does nothing.
    bool leaving;

    public static TutorialScreen Instance { get { return instance; } }

    // Real time, so the overlay fades while the battle is paused.
    static float Now()
    {
        return Time.realtimeSinceStartup;
    }

    void Awake()
    {
        if (instance != null && instance != this)
        {
            leaving = true;
            Destroy(gameObject);
            return;
        }
        instance = this;
        panel = GetComponent<UIWidgetPanel>();
        panelPool = new Dictionary<TutorialPanelTypes, Stack<TutorialPanel>>();
        markerPool = new Dictionary<UIHelperTypes, Stack<UIHelper>>();
        PendingPanels = new LinkedList<KeyValuePair<TutorialPanelTypes, TutorialPanelAction>>();
        if (inputBlocker != null)
            inputBlocker.enabled = true;
        FitToRoot();
    }

    void Start()
    {
        if (leaving)
            return;
        timing.StartTime = Now();
        if (Application.isPlaying)
            EventRegistry.Raise(new TutorialScreenEvent(TutorialScreenEventKind.Started));
    }

    // The overlay lays its panels out in units of its own, OverlayHeight of them to the HUD's
    // design height: it is drawn at the HUD's scale at every size, and its panels pin themselves
    // to the screen's sides, however many units the root keeps across and up the screen.
    public const float OverlayHeight = 1536f;

    void FitToRoot()
    {
        float s = ScreenEdgePin.DesignHeight / OverlayHeight;
        Vector3 scale = transform.localScale;
        if (Mathf.Abs(scale.x - s) > 1e-6f || Mathf.Abs(scale.y - s) > 1e-6f)
            transform.localScale = new Vector3(s, s, s);
    }

    void Update()
    {
        if (leaving)
            return;
        FitToRoot();
        UpdateBlocker();
        UpdateFade();
        PumpQueue();
        KeepBattleGoing();
    }

    // The tower type a shown hint waits to see built (its closing event is a tower built), or
    // -1. While a step waits for one tower the ring offers no other (its items are dimmed and
    // refused), so no choice there leaves the step waiting for a tower the player can no longer
    // build.
    public static int WantedTower()
    {
        TutorialScreen screen = instance;
        if (screen == null)
            return -1;
        Transform t = screen.transform;
        for (int i = 0; i < t.childCount; ++i)
        {
            // A hint that is sliding out has had its tower: it waits for nothing.
            TutorialHintPanel hint = t.GetChild(i).GetComponent<TutorialHintPanel>();
            if (hint == null || !hint.gameObject.activeInHierarchy || !hint.IsShowing)
                continue;
            TowerEvent wanted = hint.CloseEvent as TowerEvent;
            if (wanted != null && wanted.Kind == TowerEventKind.Built)
                return (int)wanted.Tower;
        }
        return -1;
    }

    // A step that holds the waves until a tower stands must not hold them for ever: when the
    // money spent before the step leaves too little for that tower, or no build site is free,
    // the waves go on (their mobs pay bounties and rewards) and the step still waits for the
    // tower.
    void KeepBattleGoing()
    {
        int wanted = WantedTower();
        if (wanted < 0)
            return;
        LevelController level = GameContext.LevelController;
        if (level == null || level.waves == null || !level.waves.paused || !level.running || level.finished)
            return;
        TowerAttributes attributes = TowerDatabase.Get((TowerTypes)wanted);
        if (attributes == null || level.money < attributes.Cost || !HasFreeSite())
            level.waves.paused = false;
    }

    static bool HasFreeSite()
    {
        LevelMap map = GameContext.LevelMap;
        if (map == null || map.BuildPlaces == null)
            return false;
        foreach (BuildSite site in map.BuildPlaces)
            if (site != null && site.gameObject.activeInHierarchy && site.collider != null && site.collider.enabled)
                return true;
        return false;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    public bool IsLeaving { get { return leaving; } }
    public bool BlockInputRequested { get { return blockInput; } }

    public static void Show(bool showBackground, bool block)
    {
        TutorialScreen screen = instance;
        if (screen != null)
            screen.ShowOverlay(showBackground, block);
    }

    public static void Hide()
    {
        TutorialScreen screen = instance;
        if (screen != null)
            screen.HideOverlay();
    }

    public static bool IsShown()
    {
        return instance != null && instance.shown;
    }

    public static void SetModalOpen(bool open)
    {
        if (instance != null)
            instance.ModalOpen = open;
    }

    public static void PushBack(TutorialPanelTypes type, TutorialPanelAction action)
    {
        if (instance != null)
            instance.PendingPanels.AddLast(new KeyValuePair<TutorialPanelTypes, TutorialPanelAction>(type, action));
    }

    public static void PushFront(TutorialPanelTypes type, TutorialPanelAction action)
    {
        if (instance != null)
            instance.PendingPanels.AddFirst(new KeyValuePair<TutorialPanelTypes, TutorialPanelAction>(type, action));
    }

    public static TutorialPanel GetPanel(TutorialPanelTypes type)
    {
        TutorialScreen screen = instance;
        if (screen == null)
            return null;
        Stack<TutorialPanel> stack;
        if (screen.panelPool.TryGetValue(type, out stack))
            while (stack.Count > 0)
            {
                TutorialPanel pooled = stack.Pop();
                if (pooled == null)
                    continue;
                pooled.ResetPosition();
                return pooled;
            }
        return screen.CreatePanel(type);
    }

    public static void ReturnPanel(TutorialPanel returned)
    {
        TutorialScreen screen = instance;
        if (screen == null || returned == null)
            return;
        Stack<TutorialPanel> stack;
        if (!screen.panelPool.TryGetValue(returned.PanelType, out stack))
        {
            stack = new Stack<TutorialPanel>();
            screen.panelPool.Add(returned.PanelType, stack);
        }
        Park(returned.CachedTransform, screen.transform);
        if (!stack.Contains(returned))
            stack.Push(returned);
    }

    static void Park(Transform pooled, Transform screen)
    {
        if (pooled.parent != screen)
            pooled.parent = screen;
    }

    public static UIHelper GetMarker(UIHelperTypes type)
    {
        TutorialScreen screen = instance;
        if (screen == null)
            return null;
        Stack<UIHelper> stack;
        if (screen.markerPool.TryGetValue(type, out stack))
            while (stack.Count > 0)
            {
                UIHelper pooled = stack.Pop();
                if (pooled == null)
                    continue;
                pooled.ClearCloseEvent();
                return pooled;
            }
        return screen.CreateMarker(type);
    }

    // The shown pointer that follows the map object, if any.
    public static UIHelper MarkerOn(Transform followed)
    {
        TutorialScreen screen = instance;
        if (screen == null || followed == null)
            return null;
        foreach (VireoEngine.Object o in FindObjectsOfType(typeof(TutorialMarker)))
        {
            TutorialMarker marker = (TutorialMarker)o;
            if (marker.gameObject.activeInHierarchy && marker.WorldTarget == followed)
                return marker;
        }
        return null;
    }

    public static void ReturnMarker(UIHelper returned)
    {
        TutorialScreen screen = instance;
        if (screen == null || returned == null)
            return;
        Stack<UIHelper> stack;
        if (!screen.markerPool.TryGetValue(returned.HelperType, out stack))
        {
            stack = new Stack<UIHelper>();
            screen.markerPool.Add(returned.HelperType, stack);
        }
        Park(returned.CachedTransform, screen.transform);
        if (!stack.Contains(returned))
            stack.Push(returned);
    }

    public static void ShowNext()
    {
        TutorialScreen screen = instance;
        if (screen == null || screen.PendingPanels.Count == 0)
            return;
        // Out of the list before anything else: a pair that cannot be shown must not come
        // back every frame.
        KeyValuePair<TutorialPanelTypes, TutorialPanelAction> next = screen.PendingPanels.First.Value;
        screen.PendingPanels.RemoveFirst();
        TutorialPanel shownPanel = GetPanel(next.Key);
        if (shownPanel == null)
        {
            GameLog.Error(string.Format(NoPanelText, next.Key, next.Value != null ? next.Value.Key : "-"));
            return;
        }
        shownPanel.Show(next.Value);
        screen.ModalOpen = true;
    }

    public TutorialPanel CreatePanel(TutorialPanelTypes type)
    {
        GameObject made = Instantiate(type.ToString());
        return made != null ? made.GetComponent<TutorialPanel>() : null;
    }

    public UIHelper CreateMarker(UIHelperTypes type)
    {
        GameObject made = Instantiate(type.ToString());
        return made != null ? made.GetComponent<UIHelper>() : null;
    }

    GameObject Instantiate(string name)
    {
        GameObject prefab = PrefabCache.GetUIPrefab(name);
        if (prefab == null)
            return null;
        GameObject made = VireoEngine.Object.Instantiate(prefab) as GameObject;
        if (made == null)
            return null;
        made.name = prefab.name;
        Transform t = made.transform;
        t.parent = transform;
        t.localPosition = Vector3.zero;
        t.localScale = Vector3.one;
        UIKitTools.SetActive(made, false);
        return made;
    }

    // The overlay holds the player's input: a ring held under it closes without acting.
    void ShowOverlay(bool showBackground, bool block)
    {
        HudRegistry.InterruptSelection();
        if (background != null)
            background.enabled = showBackground;
        blockInput = block;
        ApplyBlocker();
        timing.StopFades();
        timing.FadeInTime = fadeInTime;
        if (shown)
            SetAlpha(showBackground ? 1f : 0f);
        else
        {
            shown = true;
            if (showBackground)
            {
                // From clear, so the first frame does not flash the background at full.
                SetAlpha(0f);
                timing.StartFadeIn(Now());
            }
            else
            {
                SetAlpha(0f);
                timing.FadeStart = Now();
            }
        }
        Refresh();
    }

    void HideOverlay()
    {
        if (!shown)
            return;
        shown = false;
        timing.StopFades();
        timing.FadeOutTime = fadeOutTime;
        // The blocker goes at once, also while the background fades: the fade only shows the
        // overlay leaving, and a press the player makes meanwhile must reach the game.
        ReleaseBlocker();
        if (background != null && background.enabled)
            timing.StartFadeOut(Now());
        else
        {
            SetAlpha(0f);
            if (background != null)
                background.enabled = false;
        }
        Refresh();
    }

    void ReleaseBlocker()
    {
        blockInput = false;
        ApplyBlocker();
    }

    // During the start delay the blocker stays on whatever is asked; the request is applied
    // when the delay runs out.
    void ApplyBlocker()
    {
        if (inputBlocker != null && !timing.BlockerPending)
            inputBlocker.enabled = blockInput;
    }

    void Refresh()
    {
        if (panel != null)
            panel.RefreshWidgetsIn();
    }

    public static Color BackgroundColor(Color colour, float alpha)
    {
        return new Color(colour.r, colour.g, colour.b, Mathf.Clamp01(alpha));
    }

    void SetAlpha(float alpha)
    {
        if (background != null)
            background.Color = BackgroundColor(background.Color, alpha);
    }

    void UpdateBlocker()
    {
        if (timing.StepBlocker(Now()) && inputBlocker != null)
            inputBlocker.enabled = blockInput;
    }

    void UpdateFade()
    {
        if (!timing.FadingIn && !timing.FadingOut)
            return;
        bool ended;
        float alpha = timing.StepFade(Now(), out ended);
        if (alpha >= 0f)
            SetAlpha(alpha);
        if (ended)
        {
            if (background != null)
                background.enabled = false;
            ReleaseBlocker();
        }
    }

    void PumpQueue()
    {
        if (!ModalOpen && PendingPanels.Count > 0)
            ShowNext();
    }
}
