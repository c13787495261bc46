using System;
using VireoEngine;

// After release: no glide, glide only, or glide and spring back inside the clip rectangle.
public enum UIDragMomentumMode
{
    NoMomentum = 0,
    MomentumOnly = 1,
    MomentumWithSpringBack = 2,
}

public enum UIScrollBarVisibility
{
    AlwaysVisible = 0,
    VisibleWhenScrollable = 1,
    VisibleWhileMoving = 2,
}

// Makes the widgets under a clipping panel scroll by touch. A drag moves the panel's transform
// and its clip rectangle the opposite way, so the window stays put on screen while the content
// slides through it; on release the content glides, springs back inside and reports the end.
// The area keeps optional scroll bars in step both ways and fades them. It runs on real time.
public class UIScrollArea : UIRealTimeBehaviour
{
    const int NoTouch = -10;

    public UIScrollBar horizontalBar;
    public UIScrollBar verticalBar;
    public Action dragEnded;
    public Transform areaTransform;
    public UIWidgetPanel clipPanel;
    public bool keepInsideClip = true;
    public bool lockWhenContentFits;
    public UIDragMomentumMode dragMode = UIDragMomentumMode.MomentumWithSpringBack;
    public bool easeDragStart = true;
    public Vector3 axisScale = Vector3.one;
    public float wheelFactor;
    public float glideStrength = 35f;
    public Vector2 resetFraction = Vector2.zero;
    public bool resetPending;
    public bool elasticEdges = true;
    public UIScrollBarVisibility barVisibility = UIScrollBarVisibility.VisibleWhenScrollable;
    Plane dragPlane;
    Vector3 lastPoint;
    bool isPressed;
    Vector3 momentum = Vector3.zero;
    float wheelScroll;
    Bounds contentBounds;
    bool boundsValid;
    bool canMove;
    bool ignoreBarEvents;
    int dragTouchId = NoTouch;
    Vector2 dragStartOffset = Vector2.zero;
    bool dragStarted;

    public UIWidgetPanel ClipPanel { get { return clipPanel; } }
    public bool IsPressed { get { return isPressed; } }
    public bool CanMove { get { return canMove; } }
    public float WheelScroll { get { return wheelScroll; } }
    public int DragTouchId { get { return dragTouchId; } }

    public Vector3 Momentum
    {
        get { return momentum; }
        set
        {
            momentum = value;
            canMove = true;
        }
    }

    bool SoftClip { get { return clipPanel.ClipMode == UIClipMode.Feather; } }

    public Bounds ContentBounds
    {
        get
        {
            if (!boundsValid)
            {
                boundsValid = true;
                contentBounds = UIKitMath.WidgetBoundsRelativeTo(areaTransform, areaTransform);
            }
            return contentBounds;
        }
    }

    public bool CanScrollHorizontally
    {
        get
        {
            float w = ContentBounds.size.x;
            if (SoftClip)
                w += clipPanel.ClipFeather.x * 2f;
            return w > clipPanel.ClipRect.z;
        }
    }

    public bool CanScrollVertically
    {
        get
        {
            float h = ContentBounds.size.y;
            if (SoftClip)
                h += clipPanel.ClipFeather.y * 2f;
            return h > clipPanel.ClipRect.w;
        }
    }

    // A clip width or height of 0 takes the whole screen's size as its half extent.
    public bool NeedsScrolling
    {
        get
        {
            if (!lockWhenContentFits)
                return true;
            if (clipPanel == null)
                clipPanel = GetComponent<UIWidgetPanel>();
            Vector4 clip = clipPanel.ClipRect;
            Bounds b = ContentBounds;
            float hx = clip.z == 0f ? Screen.width : clip.z * 0.5f;
            float hy = clip.w == 0f ? Screen.height : clip.w * 0.5f;
            if (!Mathf.Approximately(axisScale.x, 0f))
            {
                if (b.min.x < clip.x - hx)
                    return true;
                if (b.max.x > clip.x + hx)
                    return true;
            }
            if (!Mathf.Approximately(axisScale.y, 0f))
            {
                if (b.min.y < clip.y - hy)
                    return true;
                if (b.max.y > clip.y + hy)
                    return true;
            }
            return false;
        }
    }

    void Awake()
    {
        areaTransform = transform;
        clipPanel = GetComponent<UIWidgetPanel>();
        clipPanel.BatchesChanged += HandlePanelChanged;
    }

    void OnDestroy()
    {
        if (clipPanel != null)
            clipPanel.BatchesChanged -= HandlePanelChanged;
    }

    void Start()
    {
        RefreshBars(true);
        if (horizontalBar != null)
        {
            horizontalBar.changeHandler += HandleHorizontalBar;
            horizontalBar.Alpha = barVisibility == UIScrollBarVisibility.AlwaysVisible || CanScrollHorizontally ? 1f : 0f;
        }
        if (verticalBar != null)
        {
            verticalBar.changeHandler += HandleVerticalBar;
            verticalBar.Alpha = barVisibility == UIScrollBarVisibility.AlwaysVisible || CanScrollVertically ? 1f : 0f;
        }
    }

    public void RefreshBars(bool recalculate)
    {
        if (clipPanel == null)
            return;
        if (horizontalBar == null && verticalBar == null)
        {
            if (recalculate)
                boundsValid = false;
            return;
        }
        if (recalculate)
        {
            boundsValid = false;
            canMove = NeedsScrolling;
        }
        Bounds b = ContentBounds;
        Vector2 lo = new Vector2(b.min.x, b.min.y);
        Vector2 hi = new Vector2(b.max.x, b.max.y);
        if (SoftClip)
        {
            Vector2 feather = clipPanel.ClipFeather;
            lo -= feather;
            hi += feather;
        }
        Vector4 clip = clipPanel.ClipRect;
        // The horizontal amounts hidden come from the raw edges, its width from the feathered
        // ones; the vertical pass takes the feathered edges throughout.
        if (horizontalBar != null && hi.x > lo.x)
        {
            float e = clip.z * 0.5f;
            float width = hi.x - lo.x;
            float hiddenLeft = Mathf.Clamp01(((clip.x - e) - b.min.x) / width);
            float hiddenRight = Mathf.Clamp01((b.max.x - e - clip.x) / width);
            WriteBar(horizontalBar, hiddenLeft, hiddenRight, false);
        }
        if (verticalBar != null && hi.y > lo.y)
        {
            float e = clip.w * 0.5f;
            float height = hi.y - lo.y;
            float hiddenBelow = Mathf.Clamp01(((clip.y - e) - lo.y) / height);
            float hiddenAbove = Mathf.Clamp01((hi.y - e - clip.y) / height);
            WriteBar(verticalBar, hiddenBelow, hiddenAbove, true);
        }
    }

    void WriteBar(UIScrollBar bar, float low, float high, bool vertical)
    {
        float sum = low + high;
        ignoreBarEvents = true;
        bar.BarSize = 1f - sum;
        if (sum > 0.001f)
            bar.Value = vertical ? 1f - low / sum : low / sum;
        else
            bar.Value = 0f;
        ignoreBarEvents = false;
    }

    // Fraction 0 shows the top left of the content, 1 the bottom right.
    public void SetScrollFraction(float x, float y, bool updateBars)
    {
        StopSpring();
        Bounds b = ContentBounds;
        if (b.min.x == b.max.x || b.min.y == b.max.y)
            return;
        Vector4 clip = clipPanel.ClipRect;
        float left = b.min.x + clip.z * 0.5f;
        float right = b.max.x - clip.z * 0.5f;
        float bottom = b.min.y + clip.w * 0.5f;
        float top = b.max.y - clip.w * 0.5f;
        if (SoftClip)
        {
            Vector2 feather = clipPanel.ClipFeather;
            left -= feather.x;
            right += feather.x;
            bottom -= feather.y;
            top += feather.y;
        }
        float ox = Mathf.Lerp(left, right, x);
        float oy = Mathf.Lerp(top, bottom, y);
        if (!updateBars)
        {
            Vector3 p = areaTransform.localPosition;
            if (axisScale.x != 0f)
                p.x += clip.x - ox;
            if (axisScale.y != 0f)
                p.y += clip.y - oy;
            areaTransform.localPosition = p;
        }
        clip.x = ox;
        clip.y = oy;
        clipPanel.ClipRect = clip;
        if (updateBars)
            RefreshBars(false);
    }

    public void ResetToStart()
    {
        boundsValid = false;
        SetScrollFraction(resetFraction.x, resetFraction.y, false);
        SetScrollFraction(resetFraction.x, resetFraction.y, true);
    }

    public void MoveBy(Vector3 v)
    {
        areaTransform.localPosition += v;
        Vector4 clip = clipPanel.ClipRect;
        clip.x -= v.x;
        clip.y -= v.y;
        clipPanel.ClipRect = clip;
        RefreshBars(false);
    }

    public void MoveByWorld(Vector3 v)
    {
        Vector3 a = areaTransform.InverseTransformPoint(v);
        Vector3 o = areaTransform.InverseTransformPoint(Vector3.zero);
        MoveBy(a - o);
    }

    public bool ClampToClip(bool instant)
    {
        Bounds b = ContentBounds;
        Vector3 c = clipPanel.ComputeFitOffset(new Vector2(b.min.x, b.min.y), new Vector2(b.max.x, b.max.y));
        if (c.magnitude <= 0.001f)
            return false;
        if (!instant && dragMode == UIDragMomentumMode.MomentumWithSpringBack)
            UIPanelSpring.Run(clipPanel.gameObject, areaTransform.localPosition + c, 13f);
        else
        {
            MoveBy(c);
            momentum = Vector3.zero;
            wheelScroll = 0f;
        }
        return true;
    }

    public void StopSpring()
    {
        UIPanelSpring spring = GetComponent<UIPanelSpring>();
        if (spring != null)
            spring.enabled = false;
    }

    bool Live { get { return enabled && gameObject.activeInHierarchy; } }

    public void HandlePress(bool pressed)
    {
        if (easeDragStart && pressed)
        {
            dragStarted = false;
            dragStartOffset = Vector2.zero;
        }
        if (!Live)
            return;
        if (!pressed && dragTouchId == UICamera.activeTouchId)
            dragTouchId = NoTouch;
        boundsValid = false;
        canMove = NeedsScrolling;
        if (!canMove)
            return;
        isPressed = pressed;
        if (pressed)
        {
            momentum = Vector3.zero;
            wheelScroll = 0f;
            StopSpring();
            lastPoint = UICamera.lastRayHit.point;
            dragPlane = new Plane(areaTransform.rotation * Vector3.back, lastPoint);
        }
        else
        {
            if (keepInsideClip && clipPanel.ClipMode != UIClipMode.Off && dragMode == UIDragMomentumMode.MomentumWithSpringBack)
                ClampToClip(false);
            if (dragEnded != null)
                dragEnded();
        }
    }

    public void HandleDrag(Vector2 delta)
    {
        if (!Live || !canMove)
            return;
        UICamera.MouseOrTouch touch = UICamera.activeTouch;
        Camera cam = UICamera.eventCamera;
        if (touch == null || cam == null)
            return;
        if (dragTouchId == NoTouch)
            dragTouchId = UICamera.activeTouchId;
        touch.clickMode = UIClickMode.UntilMoved;
        if (easeDragStart && !dragStarted)
        {
            dragStarted = true;
            dragStartOffset = touch.moveSincePress;
        }
        Vector2 at = easeDragStart ? touch.screenPos - dragStartOffset : touch.screenPos;
        Ray ray = cam.ScreenPointToRay(new Vector3(at.x, at.y, 0f));
        float distance;
        if (!dragPlane.Raycast(ray, out distance))
            return;
        Vector3 p = ray.GetPoint(distance);
        Vector3 offset = p - lastPoint;
        lastPoint = p;
        if (offset.x != 0f || offset.y != 0f)
        {
            offset = areaTransform.InverseTransformDirection(offset);
            offset.Scale(axisScale);
            offset = areaTransform.TransformDirection(offset);
        }
        momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * glideStrength), 0.67f);
        if (!elasticEdges)
            MoveByWorld(offset);
        else
        {
            Bounds b = ContentBounds;
            Vector3 c = clipPanel.ComputeFitOffset(new Vector2(b.min.x, b.min.y), new Vector2(b.max.x, b.max.y));
            if (c.magnitude > 0.001f)
            {
                MoveByWorld(offset * 0.5f);
                momentum *= 0.5f;
            }
            else
                MoveByWorld(offset);
        }
        if (keepInsideClip && clipPanel.ClipMode != UIClipMode.Off && dragMode != UIDragMomentumMode.MomentumWithSpringBack)
            ClampToClip(true);
    }

    // The sign of 0 counts as positive: a reversal of the wheel drops what is left.
    public void HandleWheel(float delta)
    {
        if (!Live || wheelFactor == 0f)
            return;
        StopSpring();
        canMove = NeedsScrolling;
        if ((wheelScroll < 0f) != (delta < 0f))
            wheelScroll = 0f;
        wheelScroll += delta * wheelFactor;
    }

    public void HandleHorizontalBar(UIScrollBar bar)
    {
        if (!ignoreBarEvents)
            SetScrollFraction(horizontalBar != null ? horizontalBar.value : 0f, verticalBar != null ? verticalBar.value : 0f, false);
    }

    public void HandleVerticalBar(UIScrollBar bar)
    {
        if (!ignoreBarEvents)
            SetScrollFraction(horizontalBar != null ? horizontalBar.value : 0f, verticalBar != null ? verticalBar.value : 0f, false);
    }

    public void HandlePanelChanged() { RefreshBars(true); }

    void FadeBar(UIScrollBar bar, bool show, float dt)
    {
        float a = bar.Alpha;
        float next = Mathf.Clamp01(a + (show ? 6f * dt : -3f * dt));
        if (next != a)
            bar.Alpha = next;
    }

    void LateUpdate()
    {
        if (resetPending)
        {
            resetPending = false;
            boundsValid = false;
            SetScrollFraction(resetFraction.x, resetFraction.y, true);
        }
        if (!Application.isPlaying)
            return;
        float dt = AdvanceRealTime();
        if (barVisibility != UIScrollBarVisibility.AlwaysVisible)
        {
            bool showVertical = false, showHorizontal = false;
            if (barVisibility != UIScrollBarVisibility.VisibleWhileMoving || dragTouchId != NoTouch || momentum.magnitude > 0.01f)
            {
                showVertical = CanScrollVertically;
                showHorizontal = CanScrollHorizontally;
            }
            if (verticalBar != null)
                FadeBar(verticalBar, showVertical, dt);
            if (horizontalBar != null)
                FadeBar(horizontalBar, showHorizontal, dt);
        }
        if (canMove && !isPressed)
        {
            momentum -= Vector3.Scale(axisScale, Vector3.one * (wheelScroll * 0.05f));
            if (momentum.magnitude > 0.0001f)
            {
                wheelScroll = UIKitMath.SpringApproach(wheelScroll, 0f, 20f, dt);
                Vector3 offset = UIKitMath.DampMomentum(ref momentum, 9f, dt);
                MoveByWorld(offset);
                if (keepInsideClip && clipPanel.ClipMode != UIClipMode.Off)
                    ClampToClip(false);
                if (momentum.magnitude < 0.0001f && dragEnded != null)
                    dragEnded();
                return;
            }
            wheelScroll = 0f;
            momentum = Vector3.zero;
        }
        else
            wheelScroll = 0f;
        UIKitMath.DampMomentum(ref momentum, 9f, dt);
    }
}

// Hands the kit's press, drag and wheel events of the content's colliders to the scroll area
// on the same object or above it.
public class UIScrollAreaDragRelay : MonoBehaviour
{
    public UIScrollArea scrollArea;
    public UIWidgetPanel legacyPanel;

    void Awake()
    {
        if (legacyPanel != null && scrollArea == null)
        {
            scrollArea = legacyPanel.GetComponent<UIScrollArea>();
            if (scrollArea == null)
                scrollArea = legacyPanel.gameObject.AddComponent<UIScrollArea>();
        }
        legacyPanel = null;
    }

    void Start()
    {
        if (scrollArea == null)
            scrollArea = UIKitTools.FindInAncestors<UIScrollArea>(gameObject);
    }

    bool Live { get { return enabled && gameObject.activeInHierarchy && scrollArea != null; } }

    void OnUIPress(bool pressed)
    {
        if (Live)
            scrollArea.HandlePress(pressed);
    }

    void OnUIDrag(Vector2 delta)
    {
        if (Live)
            scrollArea.HandleDrag(delta);
    }

    void OnUIScroll(float delta)
    {
        if (Live)
            scrollArea.HandleWheel(delta);
    }
}
