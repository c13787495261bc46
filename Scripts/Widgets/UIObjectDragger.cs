using VireoEngine;

// Moves a target (a window, a map, a piece of content) when the object it sits on is dragged:
// the pointer is followed on a plane through the pressed point, the target glides on after
// release, follows the scroll wheel and can be kept inside the clip rectangle of its panel.
// Unlike the scroll area the panel's clip rectangle stays where it is. It runs on real time.
public class UIObjectDragger : UIRealTimeBehaviour
{
    public Transform dragTarget;
    public UIWidgetPanel targetPanel;
    public Vector3 axisScale = Vector3.one;
    public float wheelFactor;
    public bool keepInsidePanel;
    public UIDragMomentumMode dragMode = UIDragMomentumMode.MomentumWithSpringBack;
    public float glideStrength = 35f;
    Plane dragPlane;
    Vector3 lastPoint;
    bool isPressed;
    Vector3 momentum = Vector3.zero;
    float wheelScroll;
    Bounds contentBounds;

    public bool IsPressed { get { return isPressed; } }
    public Vector3 Momentum { get { return momentum; } }
    public float WheelScroll { get { return wheelScroll; } }

    bool Live { get { return enabled && gameObject.activeInHierarchy; } }

    bool PanelClips { get { return targetPanel != null && targetPanel.ClipMode != UIClipMode.Off; } }

    void FindTargetPanel()
    {
        targetPanel = dragTarget != null ? UIWidgetPanel.LocateFor(dragTarget, false) : null;
        if (targetPanel == null)
            keepInsidePanel = false;
    }

    void StopSpring()
    {
        SpringPosition spring = dragTarget.GetComponent<SpringPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    void OnUIPress(bool pressed)
    {
        if (!Live || dragTarget == null)
            return;
        isPressed = pressed;
        if (pressed)
        {
            if (keepInsidePanel && targetPanel == null)
                FindTargetPanel();
            if (keepInsidePanel)
                contentBounds = UIKitMath.WidgetBoundsRelativeTo(targetPanel.CachedTransform, dragTarget);
            momentum = Vector3.zero;
            wheelScroll = 0f;
            StopSpring();
            lastPoint = UICamera.lastRayHit.point;
            Quaternion facing = targetPanel != null ? targetPanel.CachedTransform.rotation
                              : UICamera.eventCamera != null ? UICamera.eventCamera.transform.rotation : Quaternion.identity;
            dragPlane = new Plane(facing * Vector3.back, lastPoint);
        }
        else if (keepInsidePanel && PanelClips && dragMode == UIDragMomentumMode.MomentumWithSpringBack)
            targetPanel.FitTargetInside(dragTarget, ref contentBounds, false);
    }

    void OnUIDrag(Vector2 delta)
    {
        if (!Live || dragTarget == null)
            return;
        UICamera.MouseOrTouch touch = UICamera.activeTouch;
        Camera cam = UICamera.eventCamera;
        if (touch != null)
            touch.clickMode = UIClickMode.UntilMoved;
        Vector3 offset = Vector3.zero;
        if (touch != null && cam != null)
        {
            Ray ray = cam.ScreenPointToRay(new Vector3(touch.screenPos.x, touch.screenPos.y, 0f));
            float distance;
            if (dragPlane.Raycast(ray, out distance))
            {
                Vector3 p = ray.GetPoint(distance);
                offset = p - lastPoint;
                lastPoint = p;
            }
        }
        if (offset.x != 0f || offset.y != 0f)
        {
            offset = dragTarget.InverseTransformDirection(offset);
            offset.Scale(axisScale);
            offset = dragTarget.TransformDirection(offset);
        }
        if (dragMode != UIDragMomentumMode.NoMomentum)
            momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * glideStrength), 0.67f);
        if (!keepInsidePanel)
        {
            dragTarget.position += offset;
            return;
        }
        Vector3 before = dragTarget.localPosition;
        dragTarget.position += offset;
        contentBounds.center += dragTarget.localPosition - before;
        if (dragMode != UIDragMomentumMode.MomentumWithSpringBack && PanelClips && targetPanel.FitTargetInside(dragTarget, ref contentBounds, true))
        {
            momentum = Vector3.zero;
            wheelScroll = 0f;
        }
    }

    // The sign of 0 counts as positive: a reversal of the wheel drops what is left.
    void OnUIScroll(float delta)
    {
        if (!Live)
            return;
        if ((wheelScroll < 0f) != (delta < 0f))
            wheelScroll = 0f;
        wheelScroll += delta * wheelFactor;
    }

    // Without a panel above the target the glide moves nothing; the momentum only decays.
    void LateUpdate()
    {
        float dt = AdvanceRealTime();
        if (dragTarget == null)
            return;
        if (isPressed)
        {
            StopSpring();
            wheelScroll = 0f;
        }
        else
        {
            momentum += Vector3.Scale(axisScale, Vector3.one * (-wheelScroll * 0.05f));
            wheelScroll = UIKitMath.SpringApproach(wheelScroll, 0f, 20f, dt);
            if (momentum.magnitude > 0.0001f)
            {
                if (targetPanel == null)
                    FindTargetPanel();
                if (targetPanel != null)
                {
                    dragTarget.position += UIKitMath.DampMomentum(ref momentum, 9f, dt);
                    if (keepInsidePanel && PanelClips)
                    {
                        contentBounds = UIKitMath.WidgetBoundsRelativeTo(targetPanel.CachedTransform, dragTarget);
                        if (!targetPanel.FitTargetInside(dragTarget, ref contentBounds, dragMode == UIDragMomentumMode.NoMomentum))
                            StopSpring();
                    }
                    return;
                }
            }
            else
                wheelScroll = 0f;
        }
        UIKitMath.DampMomentum(ref momentum, 9f, dt);
    }
}
