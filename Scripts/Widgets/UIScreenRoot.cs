using VireoEngine;

public enum UIScreenScaling
{
    MatchScreen = 0,
    Fixed = 1,
    FixedOnDevice = 2,
}

// Scales an interface hierarchy so that its effective height in virtual pixels spans two
// world units, the full height of an orthographic camera of size 1.
public class UIScreenRoot : MonoBehaviour
{
    public const string NoArgumentMessage = "A broadcast to all interface roots needs an argument";

    Transform transformCache;
    public UIScreenScaling Mode = UIScreenScaling.Fixed;
    public bool LegacyAutomatic;
    public int DesignHeight = 720;
    public int LowestHeight = 320;
    public int HighestHeight = 1536;
    // Matching the screen, the fewest units the root keeps across it: on a screen narrower
    // than its height allows, the root's height grows until this width fits. 0 keeps none.
    public int MinimumWidth;

    static UIFastList<UIScreenRoot> allRoots = new UIFastList<UIScreenRoot>();

    public static UIFastList<UIScreenRoot> AllRoots { get { return allRoots; } }

    public int EffectiveHeight
    {
        get
        {
            if (Mode != UIScreenScaling.MatchScreen)
                return DesignHeight;
            return MatchedHeight(Screen.height);
        }
    }

    // The units the root keeps from the bottom of a screen this many pixels high to its top.
    int MatchedHeight(int height)
    {
        int h = Mathf.Max(2, height);
        int units = h < LowestHeight ? LowestHeight : (h > HighestHeight ? HighestHeight : h);
        int w = Screen.width;
        if (MinimumWidth > 0 && w > 0)
        {
            int needed = Mathf.CeilToInt((float)MinimumWidth * h / w - 0.001f);
            if (needed > units)
                units = needed;
        }
        return units;
    }

    public float PixelAdjustment(int height)
    {
        int h = Mathf.Max(2, height);
        if (Mode != UIScreenScaling.MatchScreen)
            return (float)DesignHeight / h;
        return (float)MatchedHeight(height) / h;
    }

    public float PixelAdjustment() { return PixelAdjustment(Screen.height); }

    public static float PixelAdjustmentFor(GameObject go)
    {
        UIScreenRoot root = UIKitTools.FindInAncestors<UIScreenRoot>(go);
        return root != null ? root.PixelAdjustment() : 1f;
    }

    public static void BroadcastToAll(string message, object argument)
    {
        if (argument == null)
        {
            Debug.LogError(NoArgumentMessage);
            return;
        }
        for (int i = 0; i < allRoots.Count; ++i)
            if (allRoots.Items[i] != null)
                allRoots.Items[i].gameObject.BroadcastMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    public static void SendToAll(string message)
    {
        for (int i = 0; i < allRoots.Count; ++i)
            if (allRoots.Items[i] != null)
                allRoots.Items[i].gameObject.BroadcastMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    void Awake()
    {
        transformCache = transform;
        allRoots.Append(this);
        if (LegacyAutomatic)
        {
            Mode = UIScreenScaling.MatchScreen;
            LegacyAutomatic = false;
        }
    }

    void Start()
    {
        UIPixelCamera pixelCamera = (UIPixelCamera)GetComponentInChildren(typeof(UIPixelCamera));
        if (pixelCamera == null)
            return;
        Debug.LogWarning("The interface root " + name + " switches off the pixel camera " + pixelCamera.name, this);
        pixelCamera.enabled = false;
        Camera c = pixelCamera.GetComponent<Camera>();
        if (c != null)
            c.orthographicSize = 1f;
    }

    void Update()
    {
        if (transformCache == null)
            return;
        int h = EffectiveHeight;
        if (h <= 0)
            return;
        float s = 2f / h;
        Vector3 scale = transformCache.localScale;
        if (Mathf.Abs(scale.x - s) > float.Epsilon || Mathf.Abs(scale.y - s) > float.Epsilon || Mathf.Abs(scale.z - s) > float.Epsilon)
            transformCache.localScale = new Vector3(s, s, s);
    }

    void OnDestroy() { allRoots.RemoveValue(this); }
}

// Keeps its orthographic camera's size at half the viewport's pixel height, so one world unit
// is one screen pixel.
public class UIPixelCamera : MonoBehaviour
{
    Camera ownCamera;
    Transform transformCache;

    void Start()
    {
        ownCamera = GetComponent<Camera>();
        transformCache = transform;
        if (ownCamera != null)
            ownCamera.orthographic = true;
    }

    void Update()
    {
        if (ownCamera == null)
            return;
        Rect r = ownCamera.rect;
        float bottom = r.y * Screen.height;
        float top = (r.y + r.height) * Screen.height;
        float size = (top - bottom) * 0.5f * transformCache.lossyScale.y;
        if (!Mathf.Approximately(ownCamera.orthographicSize, size))
            ownCamera.orthographicSize = size;
    }
}
