using VireoEngine;

// The parent of every bar that floats over a world object. Bars live here, not under their
// object, so a pooled mob leaves no bar behind in its hierarchy.
public class WorldBarRoot : SingletonBehaviour<WorldBarRoot>
{
    public const string MobBarPrefab = "MobBar";
    public const string TargetBarPrefab = "TargetBar";

    public Transform parent;

    bool leaving;

    protected override void Awake()
    {
        leaving = instance != null && instance != this;
        base.Awake();
    }

    // The bars' origin is the screen's bottom-left corner, on any size of screen.
    void LateUpdate()
    {
        if (leaving || HudRegistry.Instance == null)
            return;
        Transform origin = parent != null ? parent : CachedTransform;
        origin.localPosition = new Vector3(-0.5f * HudRegistry.UIWidth, -0.5f * HudRegistry.UIHeight, origin.localPosition.z);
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
