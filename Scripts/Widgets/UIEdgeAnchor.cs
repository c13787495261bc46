using VireoEngine;

// The nine points of a container an anchored object can be pinned to.
public enum UIEdgeSide
{
    LowerLeft = 0,
    MidLeft = 1,
    UpperLeft = 2,
    UpperMid = 3,
    UpperRight = 4,
    MidRight = 5,
    LowerRight = 6,
    LowerMid = 7,
    Middle = 8
}

// Keeps its object pinned to a point of a container (a panel's clip area or the screen, a
// widget's rectangle, or a camera's pixel rectangle) plus an offset in container sizes, every
// frame, so interface elements follow screen-size changes. A playing animation on the object
// has the last word.
public class UIEdgeAnchor : MonoBehaviour
{
    public Camera anchorCamera;
    public UIWidget anchorWidget;
    public UIWidgetPanel anchorPanel;
    public UIEdgeSide side = UIEdgeSide.Middle;
    public bool halfPixelShift = true;
    public bool runOnce;
    public Vector2 relativeOffset = Vector2.zero;

    Transform ownTransform;
    Animation ownAnimation;
    UIScreenRoot screenScaler;
    bool needsHalfPixel;
    Rect containerRect;

    public Rect ContainerRect { get { return containerRect; } }

    void Awake()
    {
        ownTransform = transform;
        ownAnimation = GetComponent<Animation>();
    }

    void Start()
    {
        screenScaler = UIKitTools.FindInAncestors<UIScreenRoot>(gameObject);
        int platform = (int)Application.platform;
        needsHalfPixel = (platform == 2 || platform == 5 || platform == 7 || platform == 10) && SystemInfo.graphicsShaderLevel < 40;
        if (anchorCamera == null)
            anchorCamera = UIKitTools.CameraForLayer(gameObject.layer);
        Update();
    }

    void Update()
    {
        if (ownAnimation != null && ownAnimation.enabled && ownAnimation.isPlaying)
            return;
        bool screenSpace = false;
        if (anchorPanel != null)
        {
            if (anchorPanel.ClipMode == UIClipMode.Off)
            {
                float ratio = screenScaler != null ? (float)screenScaler.EffectiveHeight / Screen.height * 0.5f : 0.5f;
                // The screen in the panel's own units: a panel scaled under the root (an
                // overlay with interface units of its own) still pins to the screen's sides.
                if (screenScaler != null)
                {
                    float rootScale = screenScaler.transform.lossyScale.y;
                    float panelScale = anchorPanel.CachedTransform.lossyScale.y;
                    if (rootScale > 0f && panelScale > 0f)
                        ratio *= rootScale / panelScale;
                }
                float w = Screen.width * ratio, h = Screen.height * ratio;
                containerRect = new Rect(-w, -h, w * 2f, h * 2f);
            }
            else
            {
                Vector4 clip = anchorPanel.ClipRect;
                containerRect = new Rect(clip.x - clip.z * 0.5f, clip.y - clip.w * 0.5f, clip.z, clip.w);
            }
        }
        else if (anchorWidget != null)
        {
            Transform wt = anchorWidget.CachedTransform;
            Vector3 s = wt.localScale, p = wt.localPosition;
            Vector2 u = anchorWidget.UnitSize;
            Vector2 o = anchorWidget.PivotShift;
            o.y -= 1f;
            containerRect = new Rect(p.x + o.x * u.x * s.x, p.y + o.y * u.y * s.y, u.x * s.x, u.y * s.y);
        }
        else if (anchorCamera != null)
        {
            screenSpace = true;
            containerRect = anchorCamera.pixelRect;
        }
        else
            return;

        float cx = (containerRect.xMin + containerRect.xMax) * 0.5f;
        float cy = (containerRect.yMin + containerRect.yMax) * 0.5f;
        Vector3 v = new Vector3(cx, cy, 0f);
        if (side != UIEdgeSide.Middle)
        {
            switch (side)
            {
                case UIEdgeSide.UpperRight: case UIEdgeSide.MidRight: case UIEdgeSide.LowerRight: v.x = containerRect.xMax; break;
                case UIEdgeSide.UpperMid: case UIEdgeSide.LowerMid: v.x = cx; break;
                default: v.x = containerRect.xMin; break;
            }
            switch (side)
            {
                case UIEdgeSide.UpperLeft: case UIEdgeSide.UpperMid: case UIEdgeSide.UpperRight: v.y = containerRect.yMax; break;
                case UIEdgeSide.MidLeft: case UIEdgeSide.MidRight: v.y = cy; break;
                default: v.y = containerRect.yMin; break;
            }
        }
        v.x += relativeOffset.x * containerRect.width;
        v.y += relativeOffset.y * containerRect.height;

        if (screenSpace)
        {
            if (anchorCamera.orthographic)
            {
                v.x = Mathf.Round(v.x);
                v.y = Mathf.Round(v.y);
                if (halfPixelShift && needsHalfPixel)
                {
                    v.x -= 0.5f;
                    v.y += 0.5f;
                }
            }
            v.z = anchorCamera.WorldToScreenPoint(ownTransform.position).z;
            v = anchorCamera.ScreenToWorldPoint(v);
        }
        else
        {
            v.x = Mathf.Round(v.x);
            v.y = Mathf.Round(v.y);
            if (anchorPanel != null)
                v = anchorPanel.CachedTransform.TransformPoint(v);
            else if (anchorWidget.CachedTransform.parent != null)
                v = anchorWidget.CachedTransform.parent.TransformPoint(v);
            v.z = ownTransform.position.z;
        }
        if (ownTransform.position != v)
            ownTransform.position = v;
        if (runOnce && Application.isPlaying)
            Destroy(this);
    }
}
