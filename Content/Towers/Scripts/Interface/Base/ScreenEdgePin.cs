using VireoEngine;

// The interface is laid out in a design box of DesignWidth × DesignHeight units about the
// root's centre, and the root keeps at least that many units across and up the screen (the box
// fits the screen by its width and its height alike). A screen of another shape has units to
// spare along one side: an object pinned to an edge or a corner moves out with it, by half the
// spare units, so it keeps its distance from that edge at every size. A cover stretches its
// object over the whole screen instead (a backdrop laid out as large as the box).
public class ScreenEdgePin : MonoBehaviour
{
    public const float DesignWidth = 960f;
    public const float DesignHeight = 640f;

    // -1 pins to the left (bottom) edge, 1 to the right (top), 0 leaves that axis centred.
    public int horizontal;
    public int vertical;
    public bool cover;

    Transform cached;
    UIScreenRoot root;
    Vector3 applied;
    Vector3 designScale;
    bool placed;

    // The root's units across and up the screen, or the design box where there is no root.
    public static Vector2 InterfaceSize(UIScreenRoot root)
    {
        if (root == null || Screen.height <= 0)
            return new Vector2(DesignWidth, DesignHeight);
        float h = root.EffectiveHeight;
        return new Vector2(h * Screen.width / Screen.height, h);
    }

    // The units to spare beyond the design box on each side (half the extra width and height).
    public static Vector2 Spare(UIScreenRoot root)
    {
        Vector2 size = InterfaceSize(root);
        return new Vector2(Mathf.Max(0f, (size.x - DesignWidth) * 0.5f), Mathf.Max(0f, (size.y - DesignHeight) * 0.5f));
    }

    void Awake()
    {
        cached = transform;
        designScale = cached.localScale;
        root = UIKitTools.FindInAncestors<UIScreenRoot>(gameObject);
        Apply();
    }

    void Update() { Apply(); }

    // The shift moves the object by what changed since the last one, so a tween or a script
    // that moves it relative to its place keeps working.
    public void Apply()
    {
        if (cached == null || root == null)
            return;
        Vector2 size = InterfaceSize(root);
        if (cover)
        {
            Vector3 s = new Vector3(designScale.x * Mathf.Max(1f, size.x / DesignWidth),
                                    designScale.y * Mathf.Max(1f, size.y / DesignHeight), designScale.z);
            if (cached.localScale != s)
                cached.localScale = s;
        }
        if (horizontal == 0 && vertical == 0)
            return;
        Vector2 spare = Spare(root);
        Vector3 shift = new Vector3(horizontal * spare.x, vertical * spare.y, 0f);
        Transform parent = cached.parent;
        if (parent != null && parent != root.transform)
        {
            Transform r = root.transform;
            shift = parent.InverseTransformPoint(r.TransformPoint(shift)) - parent.InverseTransformPoint(r.TransformPoint(Vector3.zero));
        }
        if (placed && shift == applied)
            return;
        cached.localPosition += shift - applied;
        applied = shift;
        placed = true;
    }
}
