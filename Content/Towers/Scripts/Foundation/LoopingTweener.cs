using TweenKit;
using VireoEngine;

// Swings its target back and forth along x without end, in real time; its Yaw turns it about
// the vertical and keeps the upright child unturned.
public class LoopingTweener : CachedBehaviour
{
    // The one property the game's looping and sliding tweens move.
    public const string TweenedProperty = "localPosition";

    public Object tweenTarget;
    public Transform uprightChild;
    public EaseCurve ease = EaseCurve.Linear;
    public float duration = 0.5f;
    public float distance = 1.0f;

    void Start()
    {
        if (tweenTarget == null)
            return;
        // A scene reference to an object names the object; its transform holds the property.
        object target = tweenTarget is GameObject ? (object)((GameObject)tweenTarget).transform : tweenTarget;
        Tweens.To(target, duration, new TweenSettings()
            .Property(TweenedProperty, new Vector3(distance, 0f, 0f), true)
            .Ease(ease)
            .Loops(-1, LoopKind.BackAndForth)
            .Mode(TimeMode.RealTime));
    }

    public float Yaw
    {
        get { return CachedTransform.eulerAngles.y; }
        set
        {
            Vector3 e = CachedTransform.eulerAngles;
            e.y = value;
            CachedTransform.eulerAngles = e;
            if (uprightChild != null)
                uprightChild.eulerAngles = Vector3.zero;
        }
    }
}
