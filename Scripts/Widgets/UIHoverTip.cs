using VireoEngine;

// The interface's one tip: a label on a background sprite that appears at the pointer, stays
// inside the screen and fades (optionally sliding and scaling) in and out. Any code shows a
// text in it through DisplayText; an empty text hides it.
public class UIHoverTip : MonoBehaviour
{
    public Camera tipCamera;
    public UITextLabel tipLabel;
    public UISpriteWidget tipBackground;
    Transform ownTransform;
    UIWidget[] widgets;
    public float fadeSpeed = 10f;
    public bool scaleTransition = true;
    float target;
    float current;
    Vector3 position;
    Vector3 size;

    static UIHoverTip instance;

    public static UIHoverTip Current { get { return instance; } }
    public float Target { get { return target; } }
    public float Transition { get { return current; } }
    public Vector3 RestPosition { get { return position; } }
    public Vector3 Size { get { return size; } }

    public static void DisplayText(string text)
    {
        if (instance != null)
            instance.ApplyText(text);
    }

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        ownTransform = transform;
        widgets = GetComponentsInChildren<UIWidget>();
        position = ownTransform.localPosition;
        size = ownTransform.localScale;
        if (tipCamera == null)
            tipCamera = UIKitTools.CameraForLayer(gameObject.layer);
        SetWidgetAlpha(0f);
    }

    public void SetWidgetAlpha(float alpha)
    {
        if (widgets == null)
            return;
        for (int i = 0; i < widgets.Length; ++i)
        {
            UIWidget w = widgets[i];
            Color c = w.Color;
            c.a = alpha;
            w.Color = c;
        }
    }

    public void ApplyText(string text)
    {
        if (tipLabel == null || string.IsNullOrEmpty(text))
        {
            target = 0f;
            return;
        }
        if (ownTransform == null)
            return;
        target = 1f;
        tipLabel.Text = text;
        position = Input.mousePosition;
        if (tipBackground != null)
        {
            Transform lt = tipLabel.CachedTransform;
            Vector3 offset = lt.localPosition;
            Vector3 ls = lt.localScale;
            Vector2 local = tipLabel.UnitSize;
            float lw = local.x * ls.x, lh = local.y * ls.y;
            Vector4 border = tipBackground.Border;
            size.x = lw + border.x + border.z + (offset.x - border.x) * 2f;
            size.y = lh + border.y + border.w + (-offset.y - border.y) * 2f;
            size.z = 1f;
            tipBackground.CachedTransform.localScale = size;
        }
        if (tipCamera != null)
        {
            float px = Mathf.Clamp01(position.x / Screen.width);
            float py = Mathf.Clamp01(position.y / Screen.height);
            // A tip placed without a parent takes a parent scale of 1.
            Transform parent = ownTransform.parent;
            float parentScale = parent != null ? parent.lossyScale.y : 1f;
            float activeSize = tipCamera.orthographicSize / parentScale;
            float ratio = Screen.height * 0.5f / activeSize;
            float mx = ratio * size.x / Screen.width, my = ratio * size.y / Screen.height;
            px = Mathf.Min(px, 1f - mx);
            py = Mathf.Max(py, my);
            ownTransform.position = tipCamera.ViewportToWorldPoint(new Vector3(px, py, position.z));
            position = ownTransform.localPosition;
            position.x = Mathf.Round(position.x);
            position.y = Mathf.Round(position.y);
            ownTransform.localPosition = position;
        }
        else
        {
            if (position.x + size.x > Screen.width)
                position.x = Screen.width - size.x;
            if (position.y - size.y < 0f)
                position.y = size.y;
            position.x -= Screen.width * 0.5f;
            position.y -= Screen.height * 0.5f;
        }
    }

    void Update()
    {
        if (current == target)
            return;
        current = Mathf.Lerp(current, target, Time.deltaTime * fadeSpeed);
        if (Mathf.Abs(current - target) < 0.001f)
            current = target;
        SetWidgetAlpha(current * current);
        if (scaleTransition)
        {
            Vector3 offset = size * 0.25f;
            offset.y = -offset.y;
            ownTransform.localPosition = Vector3.Lerp(position - offset, position, current);
            float s = 1.5f - current * 0.5f;
            ownTransform.localScale = new Vector3(s, s, s);
        }
    }
}
