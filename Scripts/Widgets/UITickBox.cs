using VireoEngine;

// The kit's two-state control: a check box, or with a group root a radio button. A click
// toggles it; the check mark's alpha shows the state. Each change is reported through the
// delegate, a message to the receiver and activeBox, which names the box while it reports.
public class UITickBox : MonoBehaviour
{
    public delegate void StateChangedHandler(bool state);

    public static UITickBox activeBox;

    public UIWidget checkMark;
    public Animation tickAnimation;
    public Transform groupRoot;
    public GameObject receiver;
    public string changeMessage = "OnUIActivate";
    public StateChangedHandler stateChanged;
    public Transform ownTransform;
    public bool instantMark;
    public bool startsTicked = true;
    public bool allowNoneInGroup;
    public bool legacyGroupFlag;
    public bool ticked = true;
    public bool started;

    public bool IsTicked
    {
        get { return ticked; }
        set
        {
            // A running radio button is not unticked by itself.
            if (groupRoot != null && !value && !allowNoneInGroup && started)
                return;
            ApplyState(value);
        }
    }

    void Awake()
    {
        ownTransform = transform;
        if (checkMark != null)
            checkMark.Alpha = startsTicked ? 1f : 0f;
        if (legacyGroupFlag)
        {
            legacyGroupFlag = false;
            if (groupRoot == null)
                groupRoot = ownTransform.parent;
        }
    }

    void Start()
    {
        if (receiver == null)
            receiver = gameObject;
        ticked = !startsTicked;
        started = true;
        ApplyState(startsTicked);
    }

    void OnUIClick()
    {
        if (enabled)
            IsTicked = !ticked;
    }

    void ApplyState(bool state)
    {
        if (!started)
        {
            ticked = state;
            startsTicked = state;
            if (checkMark != null)
                checkMark.Alpha = state ? 1f : 0f;
            return;
        }
        if (state == ticked)
            return;

        if (groupRoot != null && state)
        {
            foreach (UITickBox other in groupRoot.GetComponentsInChildren<UITickBox>(true))
                if (other != this && other.groupRoot == groupRoot)
                    other.ApplyState(false);
        }
        ticked = state;

        if (checkMark != null)
        {
            if (instantMark)
                checkMark.Alpha = state ? 1f : 0f;
            else
                UIAlphaTween.Run(checkMark.gameObject, 0.15f, state ? 1f : 0f);
        }

        activeBox = this;
        if (stateChanged != null)
            stateChanged(state);
        if (receiver != null && !string.IsNullOrEmpty(changeMessage))
            receiver.SendMessage(changeMessage, state, SendMessageOptions.DontRequireReceiver);
        activeBox = null;

        if (tickAnimation != null)
            ActiveAnimation.Play(tickAnimation, state ? ActiveAnimation.PlayDirection.Forwards : ActiveAnimation.PlayDirection.Backwards);
    }
}

// Enables or disables a component as a tick box changes: through the box's delegate when the
// box is on this object, by its message otherwise, so it reacts once per change.
public class UITickBoxComponentSwitch : MonoBehaviour
{
    public Behaviour switchTarget;
    public bool invert;
    bool usesDelegate;

    void Start()
    {
        UITickBox box = GetComponent<UITickBox>();
        if (box != null)
        {
            usesDelegate = true;
            box.stateChanged += OnStateChanged;
        }
    }

    void OnStateChanged(bool state)
    {
        if (enabled && switchTarget != null)
            switchTarget.enabled = invert ? !state : state;
    }

    void OnUIActivate(bool state)
    {
        if (!usesDelegate)
            OnStateChanged(state);
    }
}

// Activates or deactivates a game object as a tick box changes, and rebuilds the widgets of
// the panel it sits in.
public class UITickBoxObjectSwitch : MonoBehaviour
{
    public GameObject switchTarget;
    public bool invert;

    void OnEnable()
    {
        UITickBox box = GetComponent<UITickBox>();
        if (box != null)
            OnUIActivate(box.ticked);
    }

    void OnUIActivate(bool state)
    {
        if (switchTarget == null)
            return;
        UIKitTools.SetActive(switchTarget, invert ? !state : state);
        UIWidgetPanel panel = UIKitTools.FindInAncestors<UIWidgetPanel>(switchTarget);
        if (panel != null)
            panel.RefreshWidgetsIn();
    }
}
