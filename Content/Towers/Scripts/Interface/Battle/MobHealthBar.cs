using VireoEngine;

// A health bar over one mob: shown only while the mob is hurt and alive, placed each frame at
// the mob's centre on the interface (origin at the screen's bottom-left corner).
public class MobHealthBar : CachedBehaviour
{
    public Transform body;
    public UIValueSlider bar;
    public Mob mob;
    public Vector3 screenOffset;
    public bool visible;
    // The body's half width, read once: the bar's body keeps its prefab's size.
    float halfWidth = -1f;

    void Start()
    {
        if (bar == null)
            bar = GetComponent<UIValueSlider>();
    }

    public void SetMob(Mob value)
    {
        mob = value;
        if (mob != null)
            SetValue(mob.HealthFraction);
    }

    public void SetValue(float v)
    {
        if (bar == null)
            bar = GetComponent<UIValueSlider>();
        float value = Mathf.Clamp01(v);
        if (bar != null)
        {
            bar.Value = value;
            bar.Refresh();
            value = bar.Value;
        }
        visible = value > 0f && value < 1f;
        UIKitTools.SetActive(CachedGameObject, visible);
    }

    void LateUpdate()
    {
        Place();
    }

    // The frame's placement, after the mobs have moved.
    public void Place()
    {
        if (!visible || mob == null)
            return;
        // A pooled mob leaves its bar where it was; the bar waits hidden for its reuse.
        if (!mob.CachedGameObject.activeInHierarchy)
        {
            visible = false;
            UIKitTools.SetActive(CachedGameObject, false);
            return;
        }
        if (halfWidth < 0f)
            halfWidth = WorldBarPlacement.HalfWidth(body);
        CachedTransform.localPosition = WorldBarPlacement.Place(mob.CentrePosition, halfWidth) + screenOffset;
    }
}

// The interface position of a world point: the viewport point scaled to the interface size,
// centred by half the body's width, its depth kept at a tenth so nearer bars sort in front.
public static class WorldBarPlacement
{
    // The main camera and the interface size, looked up once a frame: every bar of the frame
    // asks for them.
    static Camera camera;
    static bool hasCamera;
    static float width, height;
    static int cachedFrame = -1;

    public static float HalfWidth(Transform body)
    {
        return body != null ? 0.5f * body.localScale.x : 0f;
    }

    public static Vector3 Place(Vector3 world, Transform body)
    {
        return Place(world, HalfWidth(body));
    }

    public static Vector3 Place(Vector3 world, float halfWidth)
    {
        int frame = Time.frameCount;
        if (frame != cachedFrame)
        {
            camera = Camera.main;
            hasCamera = camera != null;
            width = HudRegistry.UIWidth;
            height = HudRegistry.UIHeight;
            cachedFrame = frame;
        }
        if (!hasCamera)
            return Vector3.zero;
        Vector3 p = camera.WorldToViewportPoint(world);
        p.y = p.y * height;
        p.x = p.x * width - halfWidth;
        p.z = p.z * 0.1f;
        return p;
    }
}
