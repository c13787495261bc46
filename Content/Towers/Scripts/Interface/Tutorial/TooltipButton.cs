using System;
using TweenKit;
using VireoEngine;

// A notice button that pops in, moves between places and pops out on the tweening kit's real
// clock, so it animates while the battle is paused. Its collider is off while any of its
// tweens runs: a moving or popping notice cannot be tapped.
public class TooltipButton : CachedBehaviour
{
    public event Action<TooltipButton> Clicked;

    // Ease numbers are the kit's EaseCurve numbers (0 linear, 3 sine in-out; others linear).
    public int moveEase;
    public float moveDuration = 1.0f;
    public int popInEase;
    public float popInDuration = 1.0f;
    public Vector3 startScale;
    public int popOutEase;
    public float popOutDuration = 1.0f;
    public Vector3 popOutScale;

    // Tweens of the current showing that have started and not yet ended.
    int running;
    // A new showing makes the callbacks of the tweens of earlier ones stale: a move back to the
    // entry that ends after the button was reused must not switch its collider.
    int showing;

    protected virtual void OnUIClick()
    {
        if (Clicked != null)
            Clicked(this);
    }

    public void MoveTo(Vector3 point)
    {
        int of = showing;
        Tweens.To(CachedTransform, moveDuration, Settings(moveEase)
            .Property("localPosition", point)
            .OnStart(() => Began(of))
            .OnComplete(() => Ended(of)));
    }

    public void PopIn(Vector3 point, float delay)
    {
        ++showing;
        running = 0;
        int of = showing;
        Transform t = CachedTransform;
        t.localPosition = point;
        t.localScale = startScale;
        UIKitTools.SetActive(CachedGameObject, true);
        Tweens.To(t, popInDuration, Settings(popInEase)
            .Property("localScale", Vector3.one)
            .Delay(delay)
            .OnStart(() => Began(of))
            .OnComplete(() => Ended(of)));
    }

    public void PopOut() { PopOut(null); }

    // popped runs once the button is inactive at the end of its pop-out: only then may it be
    // handed out again.
    public void PopOut(Action popped)
    {
        int of = showing;
        Tweens.To(CachedTransform, popOutDuration, Settings(popOutEase)
            .Property("localScale", popOutScale)
            .OnStart(() => Began(of))
            .OnComplete(() =>
            {
                if (of != showing)
                    return;
                running = 0;
                UIKitTools.SetActive(CachedGameObject, false);
                if (popped != null)
                    popped();
            }));
    }

    // One loop, independent of the time scale.
    static TweenSettings Settings(int ease)
    {
        return new TweenSettings().Ease((EaseCurve)ease).Loops(1).Mode(TimeMode.RealTime);
    }

    void Began(int of)
    {
        if (of != showing)
            return;
        ++running;
        SetCollider(false);
    }

    void Ended(int of)
    {
        if (of != showing)
            return;
        if (running > 0)
            --running;
        if (running == 0)
            SetCollider(true);
    }

    void SetCollider(bool on)
    {
        Collider c = collider;
        if (c != null)
            c.enabled = on;
    }
}
