using VireoEngine;

// The kinds of pooled helper the tutorial screen hands out; each kind's prefab is named
// after the value.
public enum UIHelperTypes
{
    TutorialPointer = 0,
}

// A small pooled interface object a tutorial step places on the screen. While enabled it
// hears every raised game event and hides itself, back into the tutorial screen's pool, when
// one equals its close event.
public abstract class UIHelper : MonoBehaviour
{
    const string LogLead = "The interface helper ";
    const string HiddenText = " is hidden";
    const string ShownText = " is shown";

    public GameEvent CloseEvent;
    Transform keptTransform;

    public Transform CachedTransform
    {
        get
        {
            if (keptTransform == null)
                keptTransform = transform;
            return keptTransform;
        }
    }

    protected virtual void OnEnable()
    {
        ClearCloseEvent();
        EventRegistry.EventRaised += OnEventRaised;
    }

    protected virtual void OnDisable()
    {
        EventRegistry.EventRaised -= OnEventRaised;
    }

    public void OnEventRaised(GameEvent raised)
    {
        if (raised != null && raised.Equals(CloseEvent))
            Hide();
    }

    public virtual void Hide()
    {
        GameLog.Write(LogLead + ToString() + HiddenText);
        UIKitTools.SetActive(gameObject, false);
        TutorialScreen.ReturnMarker(this);
    }

    public virtual void Show()
    {
        GameLog.Write(LogLead + ToString() + ShownText);
        UIKitTools.SetActive(gameObject, true);
    }

    public abstract void Setup(TutorialPointerAction action);

    public virtual void ClearCloseEvent()
    {
        CloseEvent = null;
    }

    public abstract UIHelperTypes HelperType { get; }
}
