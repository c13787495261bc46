using VireoEngine;

public enum UIChimeMoment
{
    Click = 0,
    HoverBegins = 1,
    HoverEnds = 2,
    Press = 3,
    Release = 4,
}

// Plays, reverses or toggles one tween group of a target at a chosen input condition; can
// activate the target first and deactivate it again when the group has finished.
public class UIButtonTweenPlayer : MonoBehaviour
{
    public GameObject playTarget;
    public GameObject receiver;
    public string finishMessage;
    public UITweener.DoneHandler finishedHandler;
    public UITweener[] playedTweens;
    public int groupToPlay;
    public UIReactTrigger condition = UIReactTrigger.Click;
    public ActiveAnimation.PlayDirection directionMode = ActiveAnimation.PlayDirection.Forwards;
    public bool rewindOnPlay;
    public ActiveAnimation.InactiveRule whenInactive = ActiveAnimation.InactiveRule.LeaveInactive;
    public ActiveAnimation.FinishRule deactivateWhenFinished = ActiveAnimation.FinishRule.StayActive;
    public bool withDescendants;
    bool started;
    bool hovered;

    void Start()
    {
        started = true;
        if (playTarget == null)
            playTarget = gameObject;
    }

    void OnEnable()
    {
        if (started && hovered)
            OnUIHover(UICamera.IsHovered(gameObject));
    }

    void Update()
    {
        if (deactivateWhenFinished == ActiveAnimation.FinishRule.StayActive || playedTweens == null)
            return;
        bool allMatch = true;
        foreach (UITweener tween in playedTweens)
        {
            if (tween == null || tween.groupId != groupToPlay)
                continue;
            if (tween.enabled)
                return;
            if (tween.playDirection != (int)deactivateWhenFinished)
                allMatch = false;
        }
        if (allMatch)
            UIKitTools.SetActive(playTarget, false);
        playedTweens = null;
    }

    void OnUIHover(bool over)
    {
        if (!enabled)
            return;
        if (condition == UIReactTrigger.Hover || (condition == UIReactTrigger.HoverOn && over) || (condition == UIReactTrigger.HoverOff && !over))
            PlayTweens(over);
        hovered = over;
    }

    void OnUIPress(bool pressed)
    {
        if (!enabled)
            return;
        if (condition == UIReactTrigger.Press || (condition == UIReactTrigger.PressOn && pressed) || (condition == UIReactTrigger.PressOff && !pressed))
            PlayTweens(pressed);
    }

    void OnUIClick()
    {
        if (enabled && condition == UIReactTrigger.Click)
            PlayTweens(true);
    }

    void OnUIDoubleClick()
    {
        if (enabled && condition == UIReactTrigger.DoubleClick)
            PlayTweens(true);
    }

    void OnUISelect(bool selected)
    {
        if (!enabled)
            return;
        if (condition == UIReactTrigger.Select || (condition == UIReactTrigger.SelectOn && selected) || (condition == UIReactTrigger.SelectOff && !selected))
            PlayTweens(true);
    }

    void OnUIActivate(bool on)
    {
        if (!enabled)
            return;
        if (condition == UIReactTrigger.Activate || (condition == UIReactTrigger.ActivateOn && on) || (condition == UIReactTrigger.ActivateOff && !on))
            PlayTweens(on);
    }

    public void PlayTweens(bool forward)
    {
        GameObject go = playTarget != null ? playTarget : gameObject;
        if (!UIKitTools.IsActive(go))
        {
            if (whenInactive != ActiveAnimation.InactiveRule.ActivateFirst)
                return;
            UIKitTools.SetActive(go, true);
        }
        playedTweens = withDescendants ? go.GetComponentsInChildren<UITweener>() : go.GetComponents<UITweener>();
        if (playedTweens.Length == 0)
        {
            if (deactivateWhenFinished != ActiveAnimation.FinishRule.StayActive && playTarget != null)
                UIKitTools.SetActive(playTarget, false);
            return;
        }
        if (directionMode == ActiveAnimation.PlayDirection.Backwards)
            forward = !forward;
        bool activated = false;
        foreach (UITweener tween in playedTweens)
        {
            if (tween.groupId != groupToPlay)
                continue;
            if (!activated && !UIKitTools.IsActive(go))
            {
                activated = true;
                UIKitTools.SetActive(go, true);
            }
            if (directionMode == ActiveAnimation.PlayDirection.Toggle)
                tween.Reverse();
            else
                tween.Launch(forward);
            if (rewindOnPlay)
                tween.Rewind();
            tween.doneHandler = finishedHandler;
            if (receiver != null && !string.IsNullOrEmpty(finishMessage))
            {
                tween.doneReceiver = receiver;
                tween.doneMessage = finishMessage;
            }
        }
    }
}

// Plays an interface sound at a chosen input moment.
public class UIButtonChime : MonoBehaviour
{
    public AudioClip clip;
    public UIChimeMoment moment = UIChimeMoment.Click;
    public float clipVolume = 1f;
    public float clipPitch = 1f;

    void OnUIHover(bool over)
    {
        if (enabled && ((over && moment == UIChimeMoment.HoverBegins) || (!over && moment == UIChimeMoment.HoverEnds)))
            UIKitTools.PlaySound(clip, clipVolume, clipPitch);
    }

    void OnUIPress(bool pressed)
    {
        if (enabled && ((pressed && moment == UIChimeMoment.Press) || (!pressed && moment == UIChimeMoment.Release)))
            UIKitTools.PlaySound(clip, clipVolume, clipPitch);
    }

    void OnUIClick()
    {
        if (enabled && moment == UIChimeMoment.Click)
            UIKitTools.PlaySound(clip, clipVolume, clipPitch);
    }
}

// Sends a chosen subset of the events it gets on to another object under the same names.
public class UIEventForwarder : MonoBehaviour
{
    public GameObject forwardTarget;
    public bool forwardHover;
    public bool forwardPress;
    public bool forwardClick;
    public bool forwardDoubleClick;
    public bool forwardSelect;
    public bool forwardDrag;
    public bool forwardDrop;
    public bool forwardInput;
    public bool forwardSubmit;
    public bool forwardScroll;

    void Forward(bool on, string message, object argument)
    {
        if (on && forwardTarget != null)
            forwardTarget.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    void OnUIHover(bool over) { Forward(forwardHover, "OnUIHover", over); }
    void OnUIPress(bool pressed) { Forward(forwardPress, "OnUIPress", pressed); }
    void OnUIClick() { Forward(forwardClick, "OnUIClick", null); }
    void OnUIDoubleClick() { Forward(forwardDoubleClick, "OnUIDoubleClick", null); }
    void OnUISelect(bool selected) { Forward(forwardSelect, "OnUISelect", selected); }
    void OnUIDrag(Vector2 delta) { Forward(forwardDrag, "OnUIDrag", delta); }
    void OnUIDrop(GameObject dropped) { Forward(forwardDrop, "OnUIDrop", dropped); }
    void OnUIInput(string text) { Forward(forwardInput, "OnUIInput", text); }
    void OnUISubmit() { Forward(forwardSubmit, "OnUISubmit", null); }
    void OnUIScroll(float delta) { Forward(forwardScroll, "OnUIScroll", delta); }
}
