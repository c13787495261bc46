using VireoEngine;
using Object = VireoEngine.Object;

// Widgets made, ordered, fitted and snapped with the kit's conventions: a new widget goes one
// depth above its siblings at a scale of 100 x 100, and the box collider that covers an
// object's widgets sits in front of them by a quarter unit per depth step.
public static partial class UIKitTools
{
    public const float ColliderDepthStep = 0.25f;

    public static int DepthAbove(GameObject go)
    {
        int depth = -1;
        foreach (UIWidget w in go.GetComponentsInChildren<UIWidget>())
            if (w.Depth > depth)
                depth = w.Depth;
        return depth + 1;
    }

    public static T CreateWidget<T>(GameObject go) where T : UIWidget
    {
        int depth = DepthAbove(go);
        T w = CreateChild<T>(go);
        w.Depth = depth;
        Transform t = w.CachedTransform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = new Vector3(100f, 100f, 1f);
        w.gameObject.layer = go.layer;
        return w;
    }

    public static UISpriteWidget CreateSprite(GameObject go, UISpriteAtlas atlas, string spriteName)
    {
        UISpriteAtlas.SpriteEntry entry = atlas != null ? atlas.FindSprite(spriteName) : null;
        UISpriteWidget sprite = CreateWidget<UISpriteWidget>(go);
        sprite.Kind = entry != null && entry.InnerRect != entry.OuterRect ? UISpriteKind.NineSlice : UISpriteKind.Whole;
        sprite.SourceAtlas = atlas;
        sprite.SpriteName = spriteName;
        return sprite;
    }

    public static BoxCollider FitWidgetCollider(GameObject go)
    {
        if (go == null)
            return null;
        Collider c = go.GetComponent<Collider>();
        BoxCollider box = c as BoxCollider;
        if (box == null)
        {
            if (c != null)
            {
                if (Application.isPlaying)
                    Object.Destroy(c);
                else
                    Object.DestroyImmediate(c);
            }
            box = go.AddComponent<BoxCollider>();
        }
        int depth = DepthAbove(go);
        Bounds b = UIKitMath.WidgetBoundsRelativeTo(go.transform);
        box.isTrigger = true;
        box.center = b.center + new Vector3(0f, 0f, -1f) * (depth * ColliderDepthStep);
        box.size = new Vector3(b.size.x, b.size.y, 0f);
        return box;
    }

    public static void SnapToPixels(Transform t)
    {
        UIWidget w = t.GetComponent<UIWidget>();
        if (w != null)
        {
            w.SnapToPixels();
            return;
        }
        t.localPosition = RoundVector(t.localPosition);
        t.localScale = RoundVector(t.localScale);
        for (int i = 0; i < t.childCount; ++i)
            SnapToPixels(t.GetChild(i));
    }

    public static void NotifyParentChanged(GameObject go)
    {
        foreach (UIWidget w in go.GetComponentsInChildren<UIWidget>())
            w.RecheckPanel();
    }
}
