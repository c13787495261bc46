using VireoEngine;

// Plays a legacy animation clip forwards or backwards on real time, so interface animations
// keep running while the game is paused or slowed. While it drives a clip the Animation
// component is off and this component advances the states itself; it switches itself off and
// reports once when no state is running any more.
public class ActiveAnimation : UIRealTimeBehaviour
{
    public delegate void FinishedHandler(ActiveAnimation anim);

    public enum PlayDirection
    {
        Backwards = -1,
        Toggle = 0,
        Forwards = 1,
    }

    public enum InactiveRule
    {
        LeaveInactive = 0,
        ActivateFirst = 1,
    }

    public enum FinishRule
    {
        StayActive = 0,
        DeactivateAfterForwards = 1,
        DeactivateAfterBackwards = -1,
    }

    public FinishedHandler finishedHandler;
    public GameObject finishedMessageTarget;
    public string finishedMessage;
    public Animation targetAnimation;
    public PlayDirection lastDirection;
    public FinishRule deactivateDirection;
    public bool notifyPending;

    public bool IsPlaying
    {
        get
        {
            if (targetAnimation == null)
                return false;
            foreach (AnimationState state in targetAnimation)
            {
                if (!targetAnimation.IsPlaying(state.name))
                    continue;
                if (lastDirection == PlayDirection.Forwards)
                {
                    if (state.time < state.length)
                        return true;
                }
                else if (lastDirection == PlayDirection.Backwards)
                {
                    if (state.time > 0f)
                        return true;
                }
                else
                    return true;
            }
            return false;
        }
    }

    void Update()
    {
        float delta = AdvanceRealTime();
        if (delta == 0f)
            return;
        if (targetAnimation == null)
        {
            enabled = false;
            return;
        }

        bool running = false;
        foreach (AnimationState state in targetAnimation)
        {
            if (!targetAnimation.IsPlaying(state.name))
                continue;
            float step = state.speed * delta;
            state.time += step;
            if (step < 0f)
            {
                if (state.time > 0f)
                    running = true;
                else
                    state.time = 0f;
            }
            else
            {
                if (state.time < state.length)
                    running = true;
                else
                    state.time = state.length;
            }
        }
        targetAnimation.Sample();
        if (running)
            return;

        enabled = false;
        if (!notifyPending)
            return;
        notifyPending = false;
        if (finishedHandler != null)
            finishedHandler(this);
        if (finishedMessageTarget != null && !string.IsNullOrEmpty(finishedMessage))
            finishedMessageTarget.SendMessage(finishedMessage, this, SendMessageOptions.DontRequireReceiver);
        if (deactivateDirection != FinishRule.StayActive && (int)deactivateDirection == (int)lastDirection)
            UIKitTools.SetActive(gameObject, false);
    }

    public void PlayClip(string clipName, PlayDirection direction)
    {
        if (targetAnimation == null)
            return;
        enabled = true;
        targetAnimation.enabled = false;
        if (direction == PlayDirection.Toggle)
            direction = lastDirection == PlayDirection.Forwards ? PlayDirection.Backwards : PlayDirection.Forwards;

        bool anyClip = string.IsNullOrEmpty(clipName);
        if (anyClip)
        {
            if (!targetAnimation.isPlaying)
                targetAnimation.Play();
        }
        else if (!targetAnimation.IsPlaying(clipName))
            targetAnimation.Play(clipName);

        float sign = (float)(int)direction;
        foreach (AnimationState state in targetAnimation)
        {
            if (!anyClip && state.name != clipName)
                continue;
            state.speed = Mathf.Abs(state.speed) * sign;
            if (direction == PlayDirection.Backwards && state.time == 0f)
                state.time = state.length;
            else if (direction == PlayDirection.Forwards && state.time == state.length)
                state.time = 0f;
        }
        lastDirection = direction;
        notifyPending = true;
        targetAnimation.Sample();
    }

    public void Reset()
    {
        if (targetAnimation == null)
            return;
        foreach (AnimationState state in targetAnimation)
        {
            if (lastDirection == PlayDirection.Backwards)
                state.time = state.length;
            else if (lastDirection == PlayDirection.Forwards)
                state.time = 0f;
        }
    }

    public static ActiveAnimation Play(Animation anim, string clipName, PlayDirection direction, InactiveRule whenInactive, FinishRule whenFinished)
    {
        if (anim == null)
            return null;
        GameObject go = anim.gameObject;
        if (!UIKitTools.IsActive(go))
        {
            if (whenInactive != InactiveRule.ActivateFirst)
                return null;
            UIKitTools.SetActive(go, true);
            // Widgets that were inactive are rebuilt before the clip's first frame.
            foreach (UIWidgetPanel panel in go.GetComponentsInChildren<UIWidgetPanel>())
                panel.RefreshWidgetsIn();
        }
        ActiveAnimation player = go.GetComponent<ActiveAnimation>();
        if (player == null)
            player = go.AddComponent<ActiveAnimation>();
        player.targetAnimation = anim;
        player.deactivateDirection = whenFinished;
        player.finishedMessageTarget = null;
        player.finishedMessage = null;
        player.finishedHandler = null;
        player.PlayClip(clipName, direction);
        return player;
    }

    public static ActiveAnimation Play(Animation anim, string clipName, PlayDirection direction)
    {
        return Play(anim, clipName, direction, InactiveRule.LeaveInactive, FinishRule.StayActive);
    }

    public static ActiveAnimation Play(Animation anim, PlayDirection direction)
    {
        return Play(anim, null, direction, InactiveRule.LeaveInactive, FinishRule.StayActive);
    }
}
