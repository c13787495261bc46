using TweenKit;
using VireoEngine;

// The pooled pointer of a pointer step: it hangs on its target with the step's offset and
// angle, bobs without end in real time and goes back to the pool when its close event is
// raised.
public class TutorialMarker : UIHelper
{
    public Transform arrow;
    public float bobDuration = 0.5f;
    public Vector3 bobOffset = Vector3.zero;
    // The arrow's turn on the prefab, which every setup starts from.
    Quaternion restRotation = Quaternion.identity;
    bool restKept;

    public override UIHelperTypes HelperType { get { return UIHelperTypes.TutorialPointer; } }

    void Awake()
    {
        KeepRest();
    }

    void KeepRest()
    {
        if (restKept || arrow == null)
            return;
        restRotation = arrow.localRotation;
        restKept = true;
    }

    void Start()
    {
        if (arrow == null)
            return;
        TweenSettings settings = new TweenSettings().Property("localPosition", bobOffset, true).Loops(-1, LoopKind.BackAndForth)
                                                     .Ease(EaseCurve.SineInOut).Mode(TimeMode.RealTime);
        Tweens.To(arrow, bobDuration, settings);
    }

    public override void Setup(TutorialPointerAction action)
    {
        GameEvent closeEvent = null;
        if (action != null)
        {
            Transform t = CachedTransform;
            t.parent = action.TargetTransform;
            t.localScale = Vector3.one;
            Vector2 offset = action.Offset != null ? new Vector2(action.Offset.x, action.Offset.y) : Vector2.zero;
            t.localPosition = new Vector3(offset.x, offset.y, -5f);
            if (arrow != null)
            {
                // From the rest turn, so that a reused pointer does not add up its angles.
                KeepRest();
                arrow.localRotation = restRotation;
                arrow.Rotate(new Vector3(0f, 0f, 1f), action.Rotation);
            }
            closeEvent = action.CloseEvent;
        }
        Show();
        // After the activation, whose enable callback clears the close event.
        CloseEvent = closeEvent;
    }
}
