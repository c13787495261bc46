using TweenKit;
using VireoEngine;

// The pooled pointer of a pointer step: it hangs on its target with the step's offset and
// angle, bobs without end in real time along the way it points and goes back to the pool when
// its close event is raised. A pointer on a build site follows the site across the screen and
// steps aside while the ring is open over it.
public class TutorialMarker : UIHelper
{
    public Transform arrow;
    public float bobDuration = 0.5f;
    public Vector3 bobOffset = Vector3.zero;
    // The arrow's turn on the prefab, which every setup starts from.
    Quaternion restRotation = Quaternion.identity;
    bool restKept;
    // The map object followed, and the offset kept from its point on the screen.
    Transform worldTarget;
    Vector2 worldOffset;

    public override UIHelperTypes HelperType { get { return UIHelperTypes.TutorialPointer; } }

    public Transform WorldTarget { get { return worldTarget; } }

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

    // The arrow's picture, which bobs inside the turned arrow: the bob goes along the way the
    // arrow points whatever its turn.
    Transform Bobbed()
    {
        if (arrow == null)
            return null;
        return arrow.childCount > 0 ? arrow.GetChild(0) : arrow;
    }

    void Start()
    {
        Transform bobbed = Bobbed();
        if (bobbed == null)
            return;
        TweenSettings settings = new TweenSettings().Property("localPosition", bobOffset, true).Loops(-1, LoopKind.BackAndForth)
                                                     .Ease(EaseCurve.SineInOut).Mode(TimeMode.RealTime);
        Tweens.To(bobbed, bobDuration, settings);
    }

    public override void Setup(TutorialPointerAction action)
    {
        GameEvent closeEvent = null;
        worldTarget = null;
        if (action != null)
        {
            Transform t = CachedTransform;
            t.parent = action.TargetTransform;
            t.localScale = Vector3.one;
            Vector2 offset = action.PlacedOffset;
            t.localPosition = new Vector3(offset.x, offset.y, -5f);
            if (arrow != null)
            {
                // From the rest turn, so that a reused pointer does not add up its angles.
                KeepRest();
                arrow.localRotation = restRotation;
                arrow.Rotate(new Vector3(0f, 0f, 1f), action.PlacedRotation);
            }
            worldTarget = action.WorldTarget;
            worldOffset = offset;
            closeEvent = action.CloseEvent;
        }
        Show();
        Follow();
        // After the activation, whose enable callback clears the close event.
        CloseEvent = closeEvent;
    }

    void LateUpdate()
    {
        Follow();
    }

    // On the followed object's point of the screen, hidden while the ring is open (its items
    // take that place) or while the object is off the map.
    void Follow()
    {
        if (worldTarget == null || arrow == null)
            return;
        Camera world = Camera.main;
        UICamera ui = UICamera.CameraForLayer(gameObject.layer);
        Transform parent = CachedTransform.parent;
        SelectionController selection = HudRegistry.SelectionHelper;
        bool shown = world != null && ui != null && ui.ownCamera != null && parent != null && worldTarget.gameObject.activeInHierarchy &&
                     (selection == null || !selection.IsOpen);
        if (arrow.gameObject.activeSelf != shown)
            arrow.gameObject.SetActive(shown);
        if (!shown)
            return;
        Vector3 screen = world.WorldToScreenPoint(worldTarget.position);
        Vector3 at = parent.InverseTransformPoint(ui.ownCamera.ScreenToWorldPoint(new Vector3(screen.x, screen.y, 0f)));
        CachedTransform.localPosition = new Vector3(at.x + worldOffset.x, at.y + worldOffset.y, -5f);
    }

    public override void Hide()
    {
        worldTarget = null;
        if (arrow != null && !arrow.gameObject.activeSelf)
            arrow.gameObject.SetActive(true);
        base.Hide();
    }
}
