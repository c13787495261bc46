using VireoEngine;

// The input condition every reaction script shares.
public enum UIReactTrigger
{
    Click = 0,
    Hover = 1,
    Press = 2,
    HoverOn = 3,
    HoverOff = 4,
    PressOn = 5,
    PressOff = 6,
    Activate = 7,
    ActivateOn = 8,
    ActivateOff = 9,
    DoubleClick = 10,
    Select = 11,
    SelectOn = 12,
    SelectOff = 13,
}

public enum UISignalMoment
{
    Click = 0,
    HoverBegins = 1,
    HoverEnds = 2,
    Press = 3,
    Release = 4,
    DoubleClick = 5,
}

// Moves a target by an offset while hovered or pressed, through the kit's position tween.
public class UIButtonNudge : MonoBehaviour
{
    public Transform tweenTarget;
    public Vector3 hoverOffset = Vector3.zero;
    public Vector3 pressedOffset = new Vector3(2f, -2f, 0f);
    public float duration = 0.2f;
    Vector3 restPosition;
    bool started;
    bool highlighted;

    public Vector3 RestPosition { get { return restPosition; } }

    void Start()
    {
        if (started)
            return;
        started = true;
        if (tweenTarget == null)
            tweenTarget = transform;
        restPosition = tweenTarget.localPosition;
    }

    void OnEnable()
    {
        if (started && highlighted)
            OnUIHover(UICamera.IsHovered(gameObject));
    }

    void OnDisable()
    {
        if (started && tweenTarget != null)
        {
            UIPositionTween tween = tweenTarget.GetComponent<UIPositionTween>();
            if (tween != null)
            {
                tween.value = restPosition;
                tween.enabled = false;
            }
        }
    }

    void MoveTo(Vector3 goal)
    {
        UIPositionTween.Run(tweenTarget.gameObject, duration, goal).easing = UITweenEasing.SlowStartEnd;
    }

    void OnUIPress(bool pressed)
    {
        if (!enabled)
            return;
        Start();
        if (pressed)
            MoveTo(restPosition + pressedOffset);
        else if (UICamera.IsHovered(gameObject))
            MoveTo(restPosition + hoverOffset);
        else
            MoveTo(restPosition);
    }

    void OnUIHover(bool over)
    {
        if (!enabled)
            return;
        Start();
        MoveTo(over ? restPosition + hoverOffset : restPosition);
        highlighted = over;
    }
}

// Switches a target object on or off when clicked.
public class UIClickActivator : MonoBehaviour
{
    public GameObject target;
    public bool state = true;

    void OnUIClick()
    {
        if (target != null)
            UIKitTools.SetActive(target, state);
    }
}

// Sends a named message to a target, or to it and everything under it, at a chosen moment.
public class UIButtonSignal : MonoBehaviour
{
    public GameObject target;
    public string messageName = "";
    public UISignalMoment moment = UISignalMoment.Click;
    public bool includeChildren;
    bool started;
    bool highlighted;

    void Start() { started = true; }

    void OnEnable()
    {
        if (started && highlighted)
            OnUIHover(UICamera.IsHovered(gameObject));
    }

    void OnUIHover(bool over)
    {
        if (!enabled)
            return;
        if ((over && moment == UISignalMoment.HoverBegins) || (!over && moment == UISignalMoment.HoverEnds))
            Send();
        highlighted = over;
    }

    void OnUIPress(bool pressed)
    {
        if (!enabled)
            return;
        if ((pressed && moment == UISignalMoment.Press) || (!pressed && moment == UISignalMoment.Release))
            Send();
    }

    void OnUIClick()
    {
        if (enabled && moment == UISignalMoment.Click)
            Send();
    }

    void OnUIDoubleClick()
    {
        if (enabled && moment == UISignalMoment.DoubleClick)
            Send();
    }

    public void Send()
    {
        if (string.IsNullOrEmpty(messageName))
            return;
        if (target == null)
            target = gameObject;
        if (includeChildren)
        {
            foreach (Transform t in target.GetComponentsInChildren<Transform>())
                t.gameObject.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
        }
        else
            target.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
    }
}

// Plays an animation clip through the kit's animation player at a chosen input condition.
public class UIButtonAnimator : MonoBehaviour
{
    public Animation target;
    public string clipName = "";
    public GameObject eventReceiver;
    public string finishedMessage = "";
    public ActiveAnimation.FinishedHandler finishedHandler;
    public UIReactTrigger trigger = UIReactTrigger.Click;
    public ActiveAnimation.PlayDirection playDirection = ActiveAnimation.PlayDirection.Forwards;
    public bool resetOnPlay;
    public bool clearSelection;
    public ActiveAnimation.InactiveRule ifDisabledOnPlay = ActiveAnimation.InactiveRule.LeaveInactive;
    public ActiveAnimation.FinishRule disableWhenFinished = ActiveAnimation.FinishRule.StayActive;
    bool started;
    bool highlighted;

    void Start() { started = true; }

    void OnEnable()
    {
        if (started && highlighted)
            OnUIHover(UICamera.IsHovered(gameObject));
    }

    void OnUIHover(bool over)
    {
        if (!enabled)
            return;
        if (trigger == UIReactTrigger.Hover || (trigger == UIReactTrigger.HoverOn && over) || (trigger == UIReactTrigger.HoverOff && !over))
            Play(over);
        highlighted = over;
    }

    void OnUIPress(bool pressed)
    {
        if (!enabled)
            return;
        if (trigger == UIReactTrigger.Press || (trigger == UIReactTrigger.PressOn && pressed) || (trigger == UIReactTrigger.PressOff && !pressed))
            Play(pressed);
    }

    void OnUIClick()
    {
        if (enabled && trigger == UIReactTrigger.Click)
            Play(true);
    }

    void OnUIDoubleClick()
    {
        if (enabled && trigger == UIReactTrigger.DoubleClick)
            Play(true);
    }

    void OnUISelect(bool selected)
    {
        if (!enabled)
            return;
        if (trigger == UIReactTrigger.Select || (trigger == UIReactTrigger.SelectOn && selected) || (trigger == UIReactTrigger.SelectOff && !selected))
            Play(true);
    }

    void OnUIActivate(bool on)
    {
        if (!enabled)
            return;
        if (trigger == UIReactTrigger.Activate || (trigger == UIReactTrigger.ActivateOn && on) || (trigger == UIReactTrigger.ActivateOff && !on))
            Play(on);
    }

    // The animation is looked up on the own object only.
    public void Play(bool forward)
    {
        if (target == null)
        {
            target = GetComponent<Animation>();
            if (target == null)
                return;
        }
        if (clearSelection && UICamera.selection == gameObject)
            UICamera.selection = null;
        ActiveAnimation.PlayDirection direction = forward ? playDirection : (ActiveAnimation.PlayDirection)(-(int)playDirection);
        ActiveAnimation anim = ActiveAnimation.Play(target, clipName, direction, ifDisabledOnPlay, disableWhenFinished);
        if (anim == null)
            return;
        if (resetOnPlay)
            anim.Reset();
        anim.finishedHandler = finishedHandler;
        if (eventReceiver != null && !string.IsNullOrEmpty(finishedMessage))
        {
            anim.finishedMessageTarget = eventReceiver;
            anim.finishedMessage = finishedMessage;
        }
        else
            anim.finishedMessageTarget = null;
    }
}
