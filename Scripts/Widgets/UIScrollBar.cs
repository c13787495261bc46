using VireoEngine;

// The kit's scroll bar: a track and a thumb sprite along one axis, with a value (where the
// thumb sits, 0 to 1) and a bar size (the thumb's part of the track). Pressing or dragging the
// track jumps the thumb under the pointer; dragging the thumb moves it with the pointer.
public class UIScrollBar : MonoBehaviour
{
    public delegate void ChangeHandler(UIScrollBar bar);
    public delegate void DragEndHandler();

    public enum Axis
    {
        Horizontal = 0,
        Vertical = 1,
    }

    public UISpriteWidget track;
    public UISpriteWidget thumb;
    public Transform ownTransform;
    public Camera pickCamera;
    public ChangeHandler changeHandler;
    public DragEndHandler dragEndHandler;
    public Axis axis = Axis.Horizontal;
    public bool reversed;
    public float value;
    public float barSize = 1f;
    public bool needsLayout;
    public Vector2 thumbScreenPos = Vector2.zero;

    public UISpriteWidget Track
    {
        get { return track; }
        set
        {
            if (track == value)
                return;
            track = value;
            needsLayout = true;
        }
    }

    public UISpriteWidget Thumb
    {
        get { return thumb; }
        set
        {
            if (thumb == value)
                return;
            thumb = value;
            needsLayout = true;
        }
    }

    public float Value
    {
        get { return value; }
        set
        {
            float v = Mathf.Clamp01(value);
            if (this.value == v)
                return;
            this.value = v;
            needsLayout = true;
            if (changeHandler != null)
                changeHandler(this);
        }
    }

    public float BarSize
    {
        get { return barSize; }
        set
        {
            float v = Mathf.Clamp01(value);
            if (barSize == v)
                return;
            barSize = v;
            needsLayout = true;
            if (changeHandler != null)
                changeHandler(this);
        }
    }

    public bool Reversed
    {
        get { return reversed; }
        set
        {
            if (reversed == value)
                return;
            reversed = value;
            needsLayout = true;
        }
    }

    public Axis BarAxis
    {
        get { return axis; }
        set
        {
            if (axis == value)
                return;
            axis = value;
            needsLayout = true;
            if (track == null)
                return;
            Transform t = track.CachedTransform;
            Vector3 scale = t.localScale;
            if ((axis == Axis.Vertical && scale.x > scale.y) || (axis == Axis.Horizontal && scale.x < scale.y))
            {
                float x = scale.x;
                scale.x = scale.y;
                scale.y = x;
                t.localScale = scale;
                LayOut();
                if (track.GetComponent<Collider>() != null)
                    UIKitTools.FitWidgetCollider(track.gameObject);
                if (thumb != null && thumb.GetComponent<Collider>() != null)
                    UIKitTools.FitWidgetCollider(thumb.gameObject);
            }
        }
    }

    public float Alpha
    {
        get
        {
            if (thumb != null)
                return thumb.Alpha;
            if (track != null)
                return track.Alpha;
            return 0f;
        }
        set
        {
            if (thumb != null)
            {
                thumb.Alpha = value;
                UIKitTools.SetOwnActive(thumb.gameObject, thumb.Alpha > 0.001f);
            }
            if (track != null)
            {
                track.Alpha = value;
                UIKitTools.SetOwnActive(track.gameObject, track.Alpha > 0.001f);
            }
        }
    }

    Transform OwnTransform
    {
        get
        {
            if (ownTransform == null)
                ownTransform = transform;
            return ownTransform;
        }
    }

    Camera PickCamera
    {
        get
        {
            if (pickCamera == null)
                pickCamera = UIKitTools.CameraForLayer(gameObject.layer);
            return pickCamera;
        }
    }

    void Start()
    {
        if (track != null && track.GetComponent<Collider>() != null)
        {
            UIEventRelay relay = UIEventRelay.Get(track.gameObject);
            relay.PressChanged += HandleTrackPress;
            relay.Dragged += HandleTrackDrag;
        }
        if (thumb != null && thumb.GetComponent<Collider>() != null)
        {
            UIEventRelay relay = UIEventRelay.Get(thumb.gameObject);
            relay.PressChanged += HandleThumbPress;
            relay.Dragged += HandleThumbDrag;
        }
        LayOut();
    }

    void Update()
    {
        if (needsLayout)
            LayOut();
    }

    public void LayOut()
    {
        needsLayout = false;
        if (track == null || thumb == null)
            return;
        barSize = Mathf.Clamp01(barSize);
        value = Mathf.Clamp01(value);
        Vector4 b = track.Border;
        Vector4 f = thumb.Border;
        Vector3 trackScale = track.CachedTransform.localScale;
        float w = Mathf.Max(0f, trackScale.x - b.x - b.z);
        float h = Mathf.Max(0f, trackScale.y - b.y - b.w);
        float v = reversed ? 1f - value : value;
        Vector2 inner;
        Transform thumbTransform = thumb.CachedTransform;
        if (axis == Axis.Horizontal)
        {
            inner = new Vector2(w * barSize, h);
            track.Pivot = UIWidgetPivot.Left;
            thumb.Pivot = UIWidgetPivot.Left;
            track.CachedTransform.localPosition = Vector3.zero;
            thumbTransform.localPosition = new Vector3((b.x - f.x) + (w - w * barSize) * v, 0f, 0f);
        }
        else
        {
            inner = new Vector2(w, h * barSize);
            track.Pivot = UIWidgetPivot.Top;
            thumb.Pivot = UIWidgetPivot.Top;
            track.CachedTransform.localPosition = Vector3.zero;
            thumbTransform.localPosition = new Vector3(0f, (-b.y + f.y) - (h - h * barSize) * v, 0f);
        }
        thumbTransform.localScale = new Vector3(inner.x + f.x + f.z, inner.y + f.y + f.w, 1f);
        if (v > 0.001f && v < 0.999f)
            thumb.SnapToPixels();
    }

    public void ValueAtScreenPoint(Vector2 p)
    {
        Camera cam = PickCamera;
        if (cam == null)
            return;
        Transform t = OwnTransform;
        Plane plane = new Plane(t.rotation * Vector3.back, t.position);
        Ray ray = cam.ScreenPointToRay(new Vector3(p.x, p.y, 0f));
        float distance;
        if (!plane.Raycast(ray, out distance))
            return;
        Vector3 local = t.InverseTransformPoint(ray.GetPoint(distance));
        ValueAtLocalPoint(new Vector2(local.x, local.y));
    }

    public void ValueAtLocalPoint(Vector2 q)
    {
        if (track == null || thumb == null)
            return;
        Bounds tb = UIKitMath.SpriteInnerBoundsRelativeTo(OwnTransform, track);
        Bounds hb = UIKitMath.SpriteInnerBoundsRelativeTo(OwnTransform, thumb);
        float t;
        if (axis == Axis.Horizontal)
        {
            float d = tb.size.x - hb.size.x;
            float start = tb.center.x - d * 0.5f;
            t = d > 0f ? (q.x - start) / d : 0f;
        }
        else
        {
            float d = tb.size.y - hb.size.y;
            float start = tb.center.y - d * 0.5f;
            t = d > 0f ? 1f - (q.y - start) / d : 0f;
        }
        Value = reversed ? 1f - t : t;
    }

    public void HandleTrackPress(GameObject go, bool pressed)
    {
        pickCamera = UICamera.eventCamera;
        ValueAtScreenPoint(UICamera.lastPointerPosition);
        if (!pressed && dragEndHandler != null)
            dragEndHandler();
    }

    public void HandleTrackDrag(GameObject go, Vector2 delta)
    {
        pickCamera = UICamera.eventCamera;
        ValueAtScreenPoint(UICamera.lastPointerPosition);
    }

    public void HandleThumbPress(GameObject go, bool pressed)
    {
        pickCamera = UICamera.eventCamera;
        if (pressed)
        {
            Camera cam = PickCamera;
            if (cam != null)
            {
                Vector3 s = cam.WorldToScreenPoint(UIKitMath.WidgetBoundsInWorld(thumb.CachedTransform).center);
                thumbScreenPos = new Vector2(s.x, s.y);
            }
        }
        else if (dragEndHandler != null)
            dragEndHandler();
    }

    public void HandleThumbDrag(GameObject go, Vector2 delta)
    {
        pickCamera = UICamera.eventCamera;
        if (UICamera.activeTouch != null)
            ValueAtScreenPoint(thumbScreenPos + UICamera.activeTouch.moveSincePress);
    }
}
