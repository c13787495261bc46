using VireoEngine;

// The kit's slider: a value from 0 to 1 shown by a fill (a transform scaled along the slider
// or a filled sprite) and an optional knob at the fill's end, set by pointer, knob or arrow
// keys, optionally in equal steps. Every change of the stepped value is reported by message
// and delegate. It takes the real-time base for its family, not to animate.
public class UIValueSlider : UIRealTimeBehaviour
{
    public delegate void ValueHandler(float value);

    public enum Axis
    {
        Horizontal = 0,
        Vertical = 1,
    }

    public const string DefaultValueMessage = "OnUIValueChanged";
    const string NothingToShowWarning = "The slider has neither a fill nor a box collider to show and follow its value.";
    const string FillDirectionWarning = "The slider's knob follows only a horizontal or vertical fill.";
    const int KeyboardTouch = -100;

    public static UIValueSlider Reporting;

    public Transform fillTransform;
    public Transform knobTransform;
    public GameObject valueTarget;
    public string valueMessage = DefaultValueMessage;
    public ValueHandler valueHandler;
    BoxCollider ownCollider;
    Transform ownTransform;
    Transform fillTransformCache;
    UIWidget fillWidget;
    UISpriteWidget fillSprite;
    public Axis axis = Axis.Horizontal;
    public int stepCount;
    public float rawValue = 1f;
    bool initialized;
    public Vector2 fullSize = Vector2.zero;
    public Vector2 centre = Vector2.zero;

    // Rounds half to the even step.
    public float Value
    {
        get
        {
            if (stepCount > 1)
                return Mathf.Round(rawValue * (stepCount - 1)) / (stepCount - 1);
            return rawValue;
        }
        set { Apply(value, false); }
    }

    public Vector2 FullSize
    {
        get { return fullSize; }
        set
        {
            if (fullSize == value)
                return;
            fullSize = value;
            Refresh();
        }
    }

    public void Refresh() { Apply(rawValue, true); }

    void Awake()
    {
        ownTransform = transform;
        ownCollider = GetComponent<Collider>() as BoxCollider;
    }

    void Start()
    {
        Initialize();
        if (Application.isPlaying && knobTransform != null && knobTransform.GetComponent<Collider>() != null)
        {
            UIEventRelay relay = UIEventRelay.Get(knobTransform.gameObject);
            relay.PressChanged += HandleKnobPress;
            relay.Dragged += HandleKnobDrag;
        }
        Apply(rawValue, true);
    }

    void Initialize()
    {
        initialized = true;
        if (ownTransform == null)
            Awake();
        if (fillTransform != null)
        {
            fillWidget = fillTransform.GetComponent<UIWidget>();
            fillSprite = fillWidget as UISpriteWidget;
            fillTransformCache = fillTransform;
            Vector3 scale = fillTransformCache.localScale;
            if (fullSize == Vector2.zero)
                fullSize = new Vector2(scale.x, scale.y);
            if (centre == Vector2.zero)
            {
                Vector3 p = fillTransformCache.localPosition;
                centre = new Vector2(p.x + scale.x * 0.5f, p.y + scale.y * 0.5f);
            }
        }
        else if (ownCollider != null)
        {
            if (fullSize == Vector2.zero)
                fullSize = new Vector2(ownCollider.size.x, ownCollider.size.y);
            if (centre == Vector2.zero)
                centre = new Vector2(ownCollider.center.x, ownCollider.center.y);
        }
        else
            Debug.LogWarning(NothingToShowWarning, this);
    }

    public void Apply(float input, bool force)
    {
        if (!initialized)
            Initialize();
        float v = Mathf.Clamp01(input);
        if (v < 0.001f)
            v = 0f;
        float before = Value;
        rawValue = v;
        float after = Value;
        if (!force && before == after)
            return;
        Vector3 s = new Vector3(fullSize.x, fullSize.y, 0f);
        if (axis == Axis.Horizontal)
            s.x *= after;
        else
            s.y *= after;
        bool filled = fillSprite != null && fillSprite.Kind == UISpriteKind.Partial;
        if (filled)
            fillSprite.FillRatio = after;
        else if (fillTransformCache != null)
        {
            fillTransformCache.localScale = s;
            if (fillWidget != null)
            {
                if (after > 0.001f)
                {
                    fillWidget.enabled = true;
                    fillWidget.MarkChanged();
                }
                else
                    fillWidget.enabled = false;
            }
        }
        if (knobTransform != null)
        {
            Vector3 p = knobTransform.localPosition;
            if (filled)
            {
                if (fillSprite.Sweep == UIFillSweep.AlongX)
                {
                    p.x = fillSprite.ReverseFill ? fullSize.x - s.x : s.x;
                    knobTransform.localPosition = p;
                }
                else if (fillSprite.Sweep == UIFillSweep.AlongY)
                {
                    p.y = fillSprite.ReverseFill ? fullSize.y - s.y : s.y;
                    knobTransform.localPosition = p;
                }
                else
                    Debug.LogWarning(FillDirectionWarning, this);
            }
            else
            {
                if (axis == Axis.Horizontal)
                    p.x = s.x;
                else
                    p.y = s.y;
                knobTransform.localPosition = p;
            }
        }
        Reporting = this;
        if (valueTarget != null && !string.IsNullOrEmpty(valueMessage) && Application.isPlaying)
            valueTarget.SendMessage(valueMessage, after, SendMessageOptions.DontRequireReceiver);
        if (valueHandler != null)
            valueHandler(after);
        Reporting = null;
    }

    void OnUIPress(bool pressed) { HandlePress(pressed); }
    void OnUIDrag(Vector2 delta) { HandleDrag(delta); }
    void OnUIKey(KeyCode key) { HandleKey(key); }

    public void HandlePress(bool pressed)
    {
        if (pressed && UICamera.activeTouchId != KeyboardTouch)
            FollowPointer();
    }

    public void HandleDrag(Vector2 delta) { FollowPointer(); }

    public void HandleKnobPress(GameObject go, bool pressed)
    {
        if (pressed)
            FollowPointer();
    }

    public void HandleKnobDrag(GameObject go, Vector2 delta) { FollowPointer(); }

    public void HandleKey(KeyCode key)
    {
        float step = stepCount > 1 ? 1f / (stepCount - 1) : 0.125f;
        if (axis == Axis.Horizontal)
        {
            if (key == KeyCode.LeftArrow)
                Apply(rawValue - step, false);
            else if (key == KeyCode.RightArrow)
                Apply(rawValue + step, false);
        }
        else
        {
            if (key == KeyCode.DownArrow)
                Apply(rawValue - step, false);
            else if (key == KeyCode.UpArrow)
                Apply(rawValue + step, false);
        }
    }

    void FollowPointer()
    {
        Camera cam = UICamera.eventCamera;
        UICamera.MouseOrTouch touch = UICamera.activeTouch;
        if (ownCollider == null || cam == null || touch == null)
            return;
        touch.clickMode = UIClickMode.Off;
        Plane plane = new Plane(ownTransform.rotation * Vector3.back, ownTransform.position);
        Ray ray = cam.ScreenPointToRay(new Vector3(touch.screenPos.x, touch.screenPos.y, 0f));
        float distance;
        if (!plane.Raycast(ray, out distance))
            return;
        Vector3 local = ownTransform.localPosition;
        Vector3 origin = local + new Vector3(centre.x - fullSize.x * 0.5f, centre.y - fullSize.y * 0.5f, 0f);
        Vector3 offset = local - origin;
        Vector3 cursor = ownTransform.InverseTransformPoint(ray.GetPoint(distance));
        Vector3 d = cursor + offset;
        Apply(axis == Axis.Horizontal ? d.x / fullSize.x : d.y / fullSize.y, false);
    }
}
