using VireoEngine;

// Pans the camera it sits on when the player drags interface content: the camera moves against
// the drag, glides on after release, follows the scroll wheel, and is kept (sprung or clamped)
// over the widgets under its bounds root. It takes no input itself; UICameraDragRelay on the
// touched colliders hands the kit's press, drag and wheel events to it. It runs on real time.
public class UICameraDragger : UIRealTimeBehaviour
{
    public const string NoBoundsRootError = " has a camera dragger without a bounds root to keep its view over";

    public Transform boundsRoot;
    public Camera dragCamera;
    public Transform ownTransform;
    public UIScreenRoot screenRoot;
    public Vector2 axisScale = Vector2.one;
    public float wheelFactor;
    public UIDragMomentumMode dragMode = UIDragMomentumMode.MomentumWithSpringBack;
    public bool easeDragStart = true;
    public float glideStrength = 35f;
    bool isPressed;
    Vector2 momentum = Vector2.zero;
    Bounds contentBounds;
    float wheelScroll;
    bool dragStarted;

    public Vector2 Momentum
    {
        get { return momentum; }
        set { momentum = value; }
    }

    public bool IsPressed { get { return isPressed; } }
    public float WheelScroll { get { return wheelScroll; } }

    void Awake()
    {
        dragCamera = GetComponent<Camera>();
        ownTransform = transform;
        if (boundsRoot == null)
        {
            Debug.LogError(UIKitTools.GetHierarchyPath(gameObject) + NoBoundsRootError, this);
            enabled = false;
        }
    }

    void Start() { screenRoot = UIKitTools.FindInAncestors<UIScreenRoot>(gameObject); }

    // How far the widgets' world rectangle must move to cover the camera's view, as far as it
    // can; zero when the view already lies over them.
    public Vector3 OffsetIntoBounds()
    {
        if (boundsRoot == null || boundsRoot.childCount == 0)
            return Vector3.zero;
        Rect r = dragCamera.rect;
        float w = Screen.width, h = Screen.height;
        Vector3 lo = dragCamera.ScreenToWorldPoint(new Vector3(r.x * w, r.y * h, 0f));
        Vector3 hi = dragCamera.ScreenToWorldPoint(new Vector3((r.x + r.width) * w, (r.y + r.height) * h, 0f));
        Vector2 offset = UIKitMath.FitRectOffset(new Vector2(contentBounds.min.x, contentBounds.min.y), new Vector2(contentBounds.max.x, contentBounds.max.y),
                                                 new Vector2(lo.x, lo.y), new Vector2(hi.x, hi.y));
        return new Vector3(offset.x, offset.y, 0f);
    }

    public bool KeepViewInBounds(bool immediate)
    {
        if (ownTransform == null || boundsRoot == null)
            return false;
        Vector3 offset = OffsetIntoBounds();
        if (offset.magnitude == 0f)
            return false;
        if (immediate)
            ownTransform.position -= offset;
        else
        {
            SpringPosition spring = SpringPosition.Run(gameObject, ownTransform.position - offset, 13f);
            spring.inWorldSpace = true;
            spring.useRealTime = true;
        }
        return true;
    }

    void StopSpring()
    {
        SpringPosition spring = GetComponent<SpringPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    public void HandlePress(bool pressed)
    {
        if (pressed)
            dragStarted = false;
        if (boundsRoot == null)
            return;
        isPressed = pressed;
        if (pressed)
        {
            contentBounds = UIKitMath.WidgetBoundsInWorld(boundsRoot);
            momentum = Vector2.zero;
            wheelScroll = 0f;
            StopSpring();
        }
        else if (dragMode == UIDragMomentumMode.MomentumWithSpringBack)
            KeepViewInBounds(false);
    }

    // Unlike the scroll area, the first step after a press is dropped rather than made up for.
    public void HandleDrag(Vector2 delta)
    {
        if (easeDragStart && !dragStarted)
        {
            dragStarted = true;
            return;
        }
        if (UICamera.activeTouch != null)
            UICamera.activeTouch.clickMode = UIClickMode.UntilMoved;
        if (screenRoot != null)
            delta *= screenRoot.PixelAdjustment();
        Vector2 offset = Vector2.Scale(delta, -axisScale);
        ownTransform.localPosition += new Vector3(offset.x, offset.y, 0f);
        momentum = Vector2.Lerp(momentum, momentum + offset * (0.01f * glideStrength), 0.67f);
        if (dragMode != UIDragMomentumMode.MomentumWithSpringBack && KeepViewInBounds(true))
        {
            momentum = Vector2.zero;
            wheelScroll = 0f;
        }
    }

    // The sign of 0 counts as positive: a reversal of the wheel drops what is left.
    public void HandleWheel(float delta)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        if ((wheelScroll < 0f) != (delta < 0f))
            wheelScroll = 0f;
        wheelScroll += delta * wheelFactor;
    }

    // The wheel adds to the glide here, where the scroll area takes away.
    void Update()
    {
        float dt = AdvanceRealTime();
        if (isPressed)
            StopSpring();
        else
        {
            momentum += axisScale * (wheelScroll * 20f);
            wheelScroll = UIKitMath.SpringApproach(wheelScroll, 0f, 20f, dt);
            if (momentum.magnitude > 0.01f)
            {
                Vector2 glide = UIKitMath.DampMomentum(ref momentum, 9f, dt);
                ownTransform.localPosition += new Vector3(glide.x, glide.y, 0f);
                contentBounds = UIKitMath.WidgetBoundsInWorld(boundsRoot);
                if (!KeepViewInBounds(dragMode == UIDragMomentumMode.NoMomentum))
                    StopSpring();
                return;
            }
        }
        wheelScroll = 0f;
        UIKitMath.DampMomentum(ref momentum, 9f, dt);
    }
}

// Hands the kit's press, drag and wheel events of its collider to a camera dragger: the one
// named, the one on the legacy target's object (added when missing), or one on its own object
// or above it.
public class UICameraDragRelay : UIRealTimeBehaviour
{
    public UICameraDragger cameraDragger;
    public Component legacyTarget;

    void Awake()
    {
        if (legacyTarget != null)
        {
            if (cameraDragger == null)
            {
                cameraDragger = legacyTarget.GetComponent<UICameraDragger>();
                if (cameraDragger == null)
                    cameraDragger = legacyTarget.gameObject.AddComponent<UICameraDragger>();
            }
            legacyTarget = null;
        }
        else if (cameraDragger == null)
            cameraDragger = UIKitTools.FindInAncestors<UICameraDragger>(gameObject);
    }

    bool Live { get { return enabled && gameObject.activeInHierarchy && cameraDragger != null; } }

    void OnUIPress(bool pressed)
    {
        if (Live)
            cameraDragger.HandlePress(pressed);
    }

    void OnUIDrag(Vector2 delta)
    {
        if (Live)
            cameraDragger.HandleDrag(delta);
    }

    void OnUIScroll(float delta)
    {
        if (Live)
            cameraDragger.HandleWheel(delta);
    }
}
