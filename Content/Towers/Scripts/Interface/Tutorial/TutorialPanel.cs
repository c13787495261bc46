using System.Collections.Generic;
using TweenKit;
using VireoEngine;

// The kinds of tutorial panel; each kind's interface prefab is named after the value.
public enum TutorialPanelTypes
{
    TutorialDialogPanel = 0,
    TutorialHintPanel = 1,
}

// A panel of the tutorial screen: laid out from its step's record, it slides in from one
// interface width to the right in real time, runs the step's show list when it comes and its
// hide list when it goes, and slides out to the left. A panel listens to the raised events only
// from Show to Hide, and Hide runs once per showing, so a pooled panel hears nothing.
public abstract class TutorialPanel : UIElement
{
    const string NoRecordText = "A tutorial panel was asked to show no step";

    public AudioClip OpenSound;
    public GameEvent CloseEvent;
    public List<GameAction> ShowActions = new List<GameAction>();
    public List<GameAction> HideActions = new List<GameAction>();
    UIWidgetPanel panel;
    public TutorialPanelAction Action;
    public float TweenDuration = 1f;
    public int ShowEase = 3;
    public int HideEase = 3;
    public bool Modal;

    // From Show until Hide: listening, and the close button or event may hide it.
    bool showing;
    bool listening;

    public UIWidgetPanel Panel
    {
        get
        {
            if (panel == null)
                panel = GetComponent<UIWidgetPanel>();
            return panel;
        }
    }

    public bool IsShowing { get { return showing; } }

    // The one-time work of a panel belongs here: a panel made by the screen is inactive until
    // its slide starts, after Show has laid it out, and start then must undo nothing.
    protected virtual void Awake()
    {
    }

    protected virtual void OnDestroy()
    {
        StopListening();
    }

    public virtual void EnableInput()
    {
    }

    public virtual void DisableInput()
    {
    }

    public virtual void Deactivate()
    {
        UIKitTools.SetActive(gameObject, false);
        // Back in the pool with nothing of its last step that could still act.
        StopListening();
        CloseEvent = null;
        TutorialScreen.ReturnPanel(this);
        RaisePanelEvent(false);
    }

    public virtual void Activate()
    {
        RunShowActions();
        UIKitTools.SetActive(gameObject, true);
        if (Panel != null)
            Panel.RefreshWidgetsIn();
        RaisePanelEvent(true);
    }

    public virtual void Setup(TutorialPanelAction action)
    {
        Action = action;
        ShowActions.Clear();
        HideActions.Clear();
        if (action == null)
            return;
        Modal = action.Modal;
        Collect(action.ShowActionKeys, ShowActions);
        Collect(action.HideActionKeys, HideActions);
    }

    static void Collect(List<string> keys, List<GameAction> into)
    {
        if (keys == null)
            return;
        foreach (string key in keys)
            if (key != null && EventRegistry.HasAction(key))
                into.Add(EventRegistry.GetAction(key));
    }

    public virtual void Hide()
    {
        if (!showing)
            return;
        showing = false;
        StopListening();
        RunHideActions();
        DisableInput();
        TweenSettings settings = new TweenSettings().Property("localPosition", new Vector3(-HudRegistry.UIWidth, 0f, 0f), true)
                                                     .Loops(1).Ease((EaseCurve)HideEase).Mode(TimeMode.RealTime)
                                                     .OnStart(OnHideStarted).OnComplete(Deactivate);
        Tweens.To(CachedTransform, TweenDuration, settings);
    }

    public virtual void Show(TutorialPanelAction action)
    {
        if (action == null)
            GameLog.Warning(NoRecordText);
        UIKitTools.PlaySound(OpenSound, 1f, 1f);
        Setup(action);
        UpdateTexts();
        showing = true;
        StartListening();
        DisableInput();
        TweenSettings settings = new TweenSettings().Property("localPosition", new Vector3(HudRegistry.UIWidth, 0f, 0f), true)
                                                     .Loops(1).Ease((EaseCurve)ShowEase).Mode(TimeMode.RealTime)
                                                     .OnStart(Activate).OnComplete(ArrivedInput);
        Tweens.From(CachedTransform, TweenDuration, settings);
    }

    // The slide-in's end: a panel that began to hide on the way stays without input.
    void ArrivedInput()
    {
        if (showing)
            EnableInput();
    }

    public virtual void ResetPosition()
    {
        CloseEvent = null;
        CachedTransform.localPosition = Vector3.zero;
    }

    public abstract TutorialPanelTypes PanelType { get; }

    public void OnEventRaised(GameEvent raised)
    {
        if (raised != null && raised.Equals(CloseEvent))
            Hide();
    }

    public void OnHideStarted()
    {
        if (Modal)
            TutorialScreen.SetModalOpen(false);
    }

    public void RunShowActions()
    {
        Run(ShowActions);
    }

    public void RunHideActions()
    {
        Run(HideActions);
    }

    static void Run(List<GameAction> actions)
    {
        // A step of the list may change the list (a panel shown again from it sets it anew).
        GameAction[] copy = actions.ToArray();
        foreach (GameAction action in copy)
            if (action != null)
                action.RunFromAction();
    }

    void RaisePanelEvent(bool shown)
    {
        TutorialPanelTypes type = PanelType;
        if (type == TutorialPanelTypes.TutorialDialogPanel)
            EventRegistry.Raise(new PanelEvent(PanelEventKind.TutorialPanelType0, shown));
        else if (type == TutorialPanelTypes.TutorialHintPanel)
            EventRegistry.Raise(new PanelEvent(PanelEventKind.TutorialPanelType1, shown));
    }

    void StartListening()
    {
        if (listening)
            return;
        listening = true;
        EventRegistry.EventRaised += OnEventRaised;
    }

    void StopListening()
    {
        if (!listening)
            return;
        listening = false;
        EventRegistry.EventRaised -= OnEventRaised;
    }

    // A null vector of a record stands for the field's default.
    protected static Vector2 Read(SerialVector2 value, float x, float y)
    {
        return value != null ? new Vector2(value.x, value.y) : new Vector2(x, y);
    }

    protected static Vector3 Read(SerialVector value, float x, float y, float z)
    {
        return value != null ? new Vector3(value.x, value.y, value.z) : new Vector3(x, y, z);
    }

    protected static void SetSide(UIEdgeAnchor anchor, int side)
    {
        if (anchor != null)
            anchor.side = (UIEdgeSide)side;
    }

    protected static void SetActive(Component part, bool active)
    {
        if (part != null)
            UIKitTools.SetActive(part.gameObject, active);
    }

    // The colliders are looked up once, at awake.
    protected static Collider ColliderOf(Component part)
    {
        return part != null ? part.GetComponent<Collider>() : null;
    }

    protected static void SetCollider(Collider collider, bool enabled)
    {
        // Switching a collider costs the physics scene work even when nothing changes.
        if (collider != null && collider.enabled != enabled)
            collider.enabled = enabled;
    }
}
