using VireoEngine;

public enum UIStretchMode
{
    Off = 0,
    WidthOnly = 1,
    HeightOnly = 2,
    WidthAndHeight = 3,
    FromHeight = 4,
    CoverKeepAspect = 5,
    ContainKeepAspect = 6,
}

// Keeps its object's local scale in step with a panel's clip area, a widget's size or the
// screen a camera sees, writing the scale only when it changes.
public class UIScreenStretch : MonoBehaviour
{
    public Camera uiCamera;
    public UIWidget widgetContainer;
    public UIWidgetPanel panelContainer;
    Transform transformCache;
    UIScreenRoot screenRoot;
    Animation animationCache;
    public UIStretchMode stretchMode = UIStretchMode.Off;
    public Vector2 relativeSize = Vector2.one;
    public Vector2 initialSize = Vector2.one;
    Rect referenceRect;

    void Awake()
    {
        animationCache = GetComponent<Animation>();
        transformCache = transform;
        referenceRect = new Rect(0f, 0f, 0f, 0f);
    }

    void Start()
    {
        if (uiCamera == null)
            uiCamera = UIKitTools.CameraForLayer(gameObject.layer);
        screenRoot = UIKitTools.FindInAncestors<UIScreenRoot>(gameObject);
        Update();
    }

    void Update()
    {
        // An animation owns the scale while it plays.
        if (animationCache != null && animationCache.isPlaying)
            return;
        if (stretchMode == UIStretchMode.Off)
            return;

        float adjustment = 1f;
        if (panelContainer != null)
        {
            if (panelContainer.ClipMode != UIClipMode.Off)
            {
                Vector4 clip = panelContainer.ClipRect;
                referenceRect = new Rect(clip.x, clip.y, clip.z, clip.w);
            }
            else if (screenRoot != null && screenRoot.Mode != UIScreenScaling.MatchScreen && uiCamera != null)
            {
                float ratio = screenRoot.EffectiveHeight / uiCamera.GetScreenHeight();
                float w = uiCamera.GetScreenWidth() * ratio;
                referenceRect = new Rect(0f, 0f, w, w / uiCamera.aspect);
            }
            else
                // Also for a fixed-height root when no camera renders this layer.
                referenceRect = new Rect(0f, 0f, Screen.width, Screen.height);
        }
        else if (widgetContainer != null)
        {
            Vector2 size = widgetContainer.UnitSize;
            Vector3 scale = widgetContainer.CachedTransform.localScale;
            referenceRect = new Rect(0f, 0f, size.x * scale.x, size.y * scale.y);
        }
        else if (uiCamera != null)
        {
            referenceRect = uiCamera.pixelRect;
            if (screenRoot != null)
                adjustment = screenRoot.PixelAdjustment(Screen.height);
        }
        else
            return;

        float width = referenceRect.width;
        float height = referenceRect.height;
        if (adjustment != 1f && height > 1f)
        {
            float factor = screenRoot.EffectiveHeight / height;
            width *= factor;
            height *= factor;
        }

        Vector3 current = transformCache.localScale;
        Vector3 s = current;
        switch (stretchMode)
        {
        case UIStretchMode.WidthOnly:
            s.x = relativeSize.x * width;
            break;
        case UIStretchMode.HeightOnly:
            s.y = relativeSize.y * height;
            break;
        case UIStretchMode.WidthAndHeight:
            s.x = relativeSize.x * width;
            s.y = relativeSize.y * height;
            break;
        case UIStretchMode.FromHeight:
            s.x = relativeSize.x * height;
            s.y = relativeSize.y * height;
            break;
        case UIStretchMode.CoverKeepAspect:
        case UIStretchMode.ContainKeepAspect:
        {
            float screenRatio = width / height;
            float imageRatio = initialSize.x / initialSize.y;
            bool fitWidth = stretchMode == UIStretchMode.CoverKeepAspect ? imageRatio < screenRatio : screenRatio < imageRatio;
            if (fitWidth)
            {
                s.x = width;
                s.y = initialSize.y * (width / initialSize.x);
            }
            else
            {
                s.x = initialSize.x * (height / initialSize.y);
                s.y = height;
            }
            break;
        }
        }
        if (s != current)
            transformCache.localScale = s;
    }
}
