using VireoEngine;

// The parent of every bar that floats over a world object. Bars live here, not under their
// object, so a pooled mob leaves no bar behind in its hierarchy.
public class WorldBarRoot : SingletonBehaviour<WorldBarRoot>
{
    public const string MobBarPrefab = "MobBar";
    public const string TargetBarPrefab = "TargetBar";
    // How far the bars' plane stands behind the interface root's. The kit draws a panel's
    // batches by their distance from the interface's camera, which their widgets' depths move:
    // at the root's plane the bars would come before or after the HUD's bar as the mobs and the
    // shown buttons went. Every panel of the HUD lies within a few units of the root's plane,
    // so from here the bars, which float over the world, are drawn under all of the HUD.
    public const float BehindHud = 20f;

    public Transform parent;

    bool leaving;

    protected override void Awake()
    {
        leaving = instance != null && instance != this;
        base.Awake();
        Place();
    }

    void LateUpdate()
    {
        Place();
    }

    // The bars' origin is the screen's bottom-left corner, on any size of screen, behind the HUD.
    void Place()
    {
        if (leaving || HudRegistry.Instance == null)
            return;
        Transform origin = parent != null ? parent : CachedTransform;
        origin.localPosition = new Vector3(-0.5f * HudRegistry.UIWidth, -0.5f * HudRegistry.UIHeight, BehindHud);
    }

    // Null without a root, a prefab or a bar component: the mob then has no bar.
    public static MobHealthBar CreateMobBar(Mob mob)
    {
        if (instance == null || instance.leaving)
            return null;
        GameObject copy = instance.Create(MobBarPrefab);
        MobHealthBar bar = copy != null ? copy.GetComponent<MobHealthBar>() : null;
        if (bar == null)
        {
            if (copy != null)
                Object.Destroy(copy);
            return null;
        }
        bar.SetMob(mob);
        return bar;
    }

    public static TargetBar CreateTargetBar()
    {
        if (instance == null || instance.leaving)
            return null;
        GameObject copy = instance.Create(TargetBarPrefab);
        TargetBar bar = copy != null ? copy.GetComponent<TargetBar>() : null;
        if (bar == null && copy != null)
            Object.Destroy(copy);
        return bar;
    }

    GameObject Create(string name)
    {
        if (string.IsNullOrEmpty(name))
            return null;
        GameObject prefab = PrefabCache.GetUIPrefab(name);
        if (prefab == null)
            return null;
        GameObject copy = Object.Instantiate(prefab) as GameObject;
        if (copy == null)
            return null;
        Transform t = copy.transform;
        t.parent = parent != null ? parent : CachedTransform;
        t.localPosition = Vector3.zero;
        t.localScale = Vector3.one;
        t.localRotation = Quaternion.identity;
        return copy;
    }
}
