using System;
using System.Collections.Generic;
using VireoEngine;

public enum UIWidgetPivot
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
}

// The base of everything the kit draws. A widget never renders itself: it registers with the
// nearest panel above it, which asks it once a frame whether its geometry changed and merges
// the panel-space quads of all widgets of one material into one batch.
public class UIWidget : MonoBehaviour
{
    const float VisibleAlpha = 0.001f;
    const float MovedDistanceSquared = 1e-6f;

    protected Material material;
    protected Texture texture;
    GameObject gameObjectCache;
    Transform transformCache;
    protected UIWidgetPanel panel;
    protected UIWidgetMesh geometry = new UIWidgetMesh();
    Color color = Color.white;
    UIWidgetPivot pivot = UIWidgetPivot.Center;
    int depth;
    protected bool changed = true;
    Matrix4x4 widgetToPanelMatrix;
    bool shown = true;
    float lastAlpha;
    bool lastForceVisible;
    bool started;
    Vector3 lastCornerA;
    Vector3 lastCornerB;

    static Comparison<UIWidget> depthDescending;

    // The panel's record of this widget's quads in its material's batch: the whole fill they
    // were merged in and their range there, and the panel whose next build of the batch still
    // has to take the refilled geometry.
    internal int mergedLayout;
    internal int mergedStart;
    internal int mergedCount;
    internal UIWidgetPanel awaitingPanel;

    // Virtual operations.

    public virtual void FillGeometry(UIFastList<Vector3> vertices, UIFastList<Vector2> uvs, UIFastList<Color32> colours) {}
    protected virtual void OnWidgetStart() {}
    public virtual bool HasSlicedBorders { get { return false; } }
    public virtual bool KeepsMaterial { get { return false; } }
    public virtual Vector4 Border { get { return Vector4.zero; } }
    public virtual Vector4 UnitPadding { get { return Vector4.zero; } }
    public virtual Vector2 UnitSize { get { return Vector2.one; } }

    public virtual void SnapToPixels()
    {
        Transform t = CachedTransform;
        Vector3 scale = t.localScale;
        int w = Mathf.RoundToInt(scale.x);
        int h = Mathf.RoundToInt(scale.y);
        t.localScale = new Vector3(w, h, 1f);
        Vector3 pos = t.localPosition;
        pos.z = Mathf.RoundToInt(pos.z);
        int column = (int)pivot % 3, row = (int)pivot / 3;
        pos.x = (w % 2 == 1 && column == 1) ? Mathf.Floor(pos.x) + 0.5f : Mathf.RoundToInt(pos.x);
        pos.y = (h % 2 == 1 && row == 1) ? Mathf.Ceil(pos.y) - 0.5f : Mathf.RoundToInt(pos.y);
        t.localPosition = pos;
        t.localScale = new Vector3(w, h, 1f);
    }

    // A destroyed panel clears the reference of its widgets (ForgetPanel), so the per-frame
    // paths test the reference without asking the engine whether the panel still lives.
    public virtual void Update()
    {
        if ((object)panel == null)
            AttachToPanel();
    }

    // A widget enabled again after its Start joins its panel here, so the panel's pass of this
    // frame draws it, as it draws a widget made in this frame (whose Start runs before that
    // pass); its own Update, the other way in, runs only from the next frame on. A widget that
    // has not started yet joins in Start, after what its maker sets up.
    protected virtual void OnEnable()
    {
        changed = true;
        if (!KeepsMaterial)
        {
            material = null;
            texture = null;
        }
        panel = null;
        if (started)
            AttachToPanel();
    }

    protected virtual void Awake() { gameObjectCache = gameObject; }

    public virtual void MarkChanged()
    {
        changed = true;
        if (!Application.isPlaying && panel != null && enabled && CachedGameObject != null &&
            CachedGameObject.activeInHierarchy && material != null)
        {
            panel.RegisterWidget(this);
            SyncLayerWithPanel();
        }
    }

    public virtual Texture MainTexture
    {
        get
        {
            // The engine answers none for a missing texture, so references suffice here.
            Material m = Material;
            if ((object)m != null)
            {
                Texture main = m.mainTexture;
                if ((object)main != null)
                    texture = main;
                else if ((object)texture != null)
                {
                    LeavePanel();
                    material.mainTexture = texture;
                    if (enabled)
                        AttachToPanel();
                }
            }
            return texture;
        }
        set
        {
            Material m = Material;
            if (m == null || m.mainTexture != value)
            {
                LeavePanel();
                texture = value;
                m = Material;
                if (m != null)
                {
                    m.mainTexture = value;
                    if (enabled)
                        AttachToPanel();
                }
            }
        }
    }

    public virtual Material Material
    {
        get { return material; }
        set
        {
            if ((object)material == (object)value || material == value)
                return;
            if (material != null && panel != null)
                panel.UnregisterWidget(this);
            panel = null;
            material = value;
            texture = null;
            if (material != null)
                AttachToPanel();
        }
    }

    void LeavePanel()
    {
        if (panel != null)
            panel.UnregisterWidget(this);
        panel = null;
    }

    // Properties.

    public Color Color
    {
        get { return color; }
        set
        {
            if (color.r != value.r || color.g != value.g || color.b != value.b || color.a != value.a)
            {
                color = value;
                changed = true;
            }
        }
    }

    public float Alpha
    {
        get { return color.a; }
        set
        {
            Color c = color;
            c.a = value;
            Color = c;
        }
    }

    public float EffectiveAlpha
    {
        get
        {
            if ((object)panel == null)
                AttachToPanel();
            return (object)panel != null ? color.a * panel.Opacity : color.a;
        }
    }

    public bool IsShown { get { return shown && EffectiveAlpha > VisibleAlpha; } }

    public UIWidgetPivot Pivot
    {
        get { return pivot; }
        set
        {
            if (pivot == value)
                return;
            Transform t = CachedTransform;
            Rect before = LocalRect();
            Vector3 cornerBefore = t.TransformPoint(before.xMin, before.yMax, 0f);
            pivot = value;
            changed = true;
            Rect after = LocalRect();
            Vector3 cornerAfter = t.TransformPoint(after.xMin, after.yMax, 0f);
            float z = t.localPosition.z;
            Vector3 world = t.position;
            world.x += cornerBefore.x - cornerAfter.x;
            world.y += cornerBefore.y - cornerAfter.y;
            t.position = world;
            Vector3 local = t.localPosition;
            local.x = Mathf.RoundToInt(local.x);
            local.y = Mathf.RoundToInt(local.y);
            local.z = z;
            t.localPosition = local;
        }
    }

    public int Depth
    {
        get { return depth; }
        set
        {
            if (depth == value)
                return;
            depth = value;
            if (panel != null)
                panel.QueueMaterialRebuild(Material, true);
        }
    }

    public Vector2 PivotShift
    {
        get
        {
            Vector4 p = UnitPadding;
            int column = (int)pivot % 3, row = (int)pivot / 3;
            float x = column == 0 ? p.x : column == 1 ? (p.x - p.z - 1f) * 0.5f : -1f - p.z;
            float y = row == 0 ? -p.y : row == 1 ? (p.w - p.y + 1f) * 0.5f : 1f + p.w;
            return new Vector2(x, y);
        }
    }

    // The widget's rectangle in local units, padding included.
    public Rect LocalRect()
    {
        Vector2 s = UnitSize;
        Vector2 o = PivotShift;
        Vector4 p = UnitPadding;
        float minX = o.x * s.x - p.x;
        float maxY = o.y * s.y + p.y;
        Rect r = new Rect();
        r.xMin = minX;
        r.xMax = minX + s.x + p.x + p.z;
        r.yMax = maxY;
        r.yMin = maxY - s.y - p.y - p.w;
        return r;
    }

    public GameObject CachedGameObject
    {
        get
        {
            if ((object)gameObjectCache == null)
                gameObjectCache = gameObject;
            return gameObjectCache;
        }
    }

    public Transform CachedTransform
    {
        get
        {
            if ((object)transformCache == null)
                transformCache = transform;
            return transformCache;
        }
    }

    public UIWidgetPanel Panel
    {
        get
        {
            if ((object)panel == null)
                AttachToPanel();
            return panel;
        }
        set { panel = value; }
    }

    public UIWidgetMesh Geometry { get { return geometry; } }

    // For the panel's batch pass, which knows the widget is its own and alive.
    internal Material MaterialField { get { return material; } }
    internal UIWidgetPanel PanelField { get { return panel; } }
    internal void ForgetPanel(UIWidgetPanel destroyed)
    {
        if ((object)panel == (object)destroyed)
            panel = null;
    }

    internal bool IsShownIn(UIWidgetPanel owner) { return shown && color.a * owner.Opacity > VisibleAlpha; }

    public void FlagChanged() { changed = true; }

    public bool IsChanged { get { return changed; } }

    public void AttachToPanel()
    {
        if (panel != null || !enabled || !CachedGameObject.activeInHierarchy || Material == null)
            return;
        panel = UIWidgetPanel.LocateFor(CachedTransform);
        if (panel != null)
        {
            SyncLayerWithPanel();
            panel.RegisterWidget(this);
            changed = true;
        }
    }

    // Panels (by instance) and the other layers whose widgets they were warned about: the
    // copies of one pooled prefab all arrive with the same layer, and one warning says it.
    static readonly Dictionary<string, bool> layerWarnings = new Dictionary<string, bool>();

    public void SyncLayerWithPanel()
    {
        if (panel == null || panel.gameObject.layer == CachedGameObject.layer)
            return;
        string cause = panel.GetInstanceID() + ":" + CachedGameObject.layer;
        if (!layerWarnings.ContainsKey(cause))
        {
            layerWarnings.Add(cause, true);
            Debug.LogWarning("The widget's layer differs from its panel's and is changed to it", this);
        }
        CachedGameObject.layer = panel.gameObject.layer;
    }

    public void RecheckPanel()
    {
        if (panel == null)
            return;
        UIWidgetPanel found = UIWidgetPanel.LocateFor(CachedTransform);
        if (found == panel)
            return;
        panel.UnregisterWidget(this);
        if (!KeepsMaterial || Application.isPlaying)
            Material = null;
        panel = null;
        AttachToPanel();
    }

    public void HandleParentChanged() { RecheckPanel(); }

    void Start()
    {
        started = true;
        OnWidgetStart();
        AttachToPanel();
    }

    protected virtual void OnDisable()
    {
        if (!KeepsMaterial)
            Material = null;
        else if (panel != null)
            panel.UnregisterWidget(this);
        panel = null;
    }

    protected virtual void OnDestroy()
    {
        // No batch takes this widget's quads by patch any more.
        mergedLayout = 0;
        if (panel != null)
            panel.UnregisterWidget(this);
        panel = null;
    }

    Matrix4x4 ComputePanelMatrix(UIWidgetPanel p)
    {
        return Multiply(p.WorldToPanel, CachedTransform.localToWorldMatrix);
    }

    // The product written out on locals: the runtime's code for the operator is slow here.
    static Matrix4x4 Multiply(Matrix4x4 a, Matrix4x4 b)
    {
        Matrix4x4 r;
        float b00 = b.m00, b01 = b.m01, b02 = b.m02, b03 = b.m03;
        float b10 = b.m10, b11 = b.m11, b12 = b.m12, b13 = b.m13;
        float b20 = b.m20, b21 = b.m21, b22 = b.m22, b23 = b.m23;
        float b30 = b.m30, b31 = b.m31, b32 = b.m32, b33 = b.m33;
        float x = a.m00, y = a.m01, z = a.m02, w = a.m03;
        r.m00 = x * b00 + y * b10 + z * b20 + w * b30;
        r.m01 = x * b01 + y * b11 + z * b21 + w * b31;
        r.m02 = x * b02 + y * b12 + z * b22 + w * b32;
        r.m03 = x * b03 + y * b13 + z * b23 + w * b33;
        x = a.m10; y = a.m11; z = a.m12; w = a.m13;
        r.m10 = x * b00 + y * b10 + z * b20 + w * b30;
        r.m11 = x * b01 + y * b11 + z * b21 + w * b31;
        r.m12 = x * b02 + y * b12 + z * b22 + w * b32;
        r.m13 = x * b03 + y * b13 + z * b23 + w * b33;
        x = a.m20; y = a.m21; z = a.m22; w = a.m23;
        r.m20 = x * b00 + y * b10 + z * b20 + w * b30;
        r.m21 = x * b01 + y * b11 + z * b21 + w * b31;
        r.m22 = x * b02 + y * b12 + z * b22 + w * b32;
        r.m23 = x * b03 + y * b13 + z * b23 + w * b33;
        x = a.m30; y = a.m31; z = a.m32; w = a.m33;
        r.m30 = x * b00 + y * b10 + z * b20 + w * b30;
        r.m31 = x * b01 + y * b11 + z * b21 + w * b31;
        r.m32 = x * b02 + y * b12 + z * b22 + w * b32;
        r.m33 = x * b03 + y * b13 + z * b23 + w * b33;
        return r;
    }

    // Called by the panel once a frame: true when the geometry was refilled or emptied.
    public bool RebuildGeometry(UIWidgetPanel owner, bool forceVisible)
    {
        // Engine-object comparisons are calls into the engine: the hot path compares
        // references where the object is known to be alive.
        if ((object)owner == null || ((object)material == null && Material == null))
            return false;
        panel = owner;
        float a = color.a * owner.Opacity;
        Transform t = CachedTransform;
        bool moved = t.hasChanged;
        // The frame of nearly every widget: not moved, not changed, nothing about its visibility
        // or alpha to look at. It stays in this small method, whose few locals cost nothing to set
        // up, while the rest of the pass has many.
        if (!moved && !changed && (shown || !forceVisible) && !(shown && lastAlpha != a) &&
            !(a > VisibleAlpha && lastForceVisible != forceVisible))
        {
            lastAlpha = a;
            return false;
        }
        return RebuildChanged(owner, forceVisible, a, t, moved);
    }

    bool RebuildChanged(UIWidgetPanel owner, bool forceVisible, float a, Transform t, bool moved)
    {
        bool matrixReady = false;
        bool alphaVisible = a > VisibleAlpha;
        bool shownNow = forceVisible || shown;
        if (moved)
        {
            t.hasChanged = false;
            if (!owner.PinnedWidgets)
            {
                Rect r = LocalRect();
                widgetToPanelMatrix = ComputePanelMatrix(owner);
                matrixReady = true;
                Vector3 cornerA = widgetToPanelMatrix.MultiplyPoint3x4(new Vector3(r.xMin, r.yMax, 0f));
                Vector3 cornerB = widgetToPanelMatrix.MultiplyPoint3x4(new Vector3(r.xMax, r.yMin, 0f));
                if ((lastCornerA - cornerA).sqrMagnitude > MovedDistanceSquared ||
                    (lastCornerB - cornerB).sqrMagnitude > MovedDistanceSquared)
                {
                    changed = true;
                    lastCornerA = cornerA;
                    lastCornerB = cornerB;
                }
            }
            if (alphaVisible || lastForceVisible != forceVisible)
            {
                lastForceVisible = forceVisible;
                shownNow = forceVisible || owner.IsWidgetInView(this);
            }
        }
        else if (alphaVisible && lastForceVisible != forceVisible)
        {
            lastForceVisible = forceVisible;
            shownNow = owner.IsWidgetInView(this);
        }
        if (shown != shownNow)
        {
            shown = shownNow;
            changed = true;
        }
        if (shown && lastAlpha != a)
            changed = true;
        lastAlpha = a;
        if (!changed)
            return false;
        changed = false;
        if (IsShown)
        {
            geometry.Clear();
            FillGeometry(geometry.vertices, geometry.uvs, geometry.colours);
            if (geometry.HasVertices)
            {
                Vector2 o = PivotShift;
                Vector2 s = UnitSize;
                if (!matrixReady)
                    widgetToPanelMatrix = ComputePanelMatrix(owner);
                geometry.ShiftVertices(new Vector3(o.x * s.x, o.y * s.y, 0f));
                geometry.ToPanelSpace(widgetToPanelMatrix);
            }
            owner.NoteRefilled(this);
            return true;
        }
        if (geometry.HasVertices)
        {
            geometry.Clear();
            owner.NoteRefilled(this);
            return true;
        }
        return false;
    }

    public void AppendToBuffers(UIFastList<Vector3> vertices, UIFastList<Vector2> uvs, UIFastList<Color32> colours,
                                UIFastList<Vector3> normals, UIFastList<Vector4> tangents)
    {
        geometry.AppendTo(vertices, uvs, colours, normals, normals != null ? tangents : null);
    }

    public static int CompareByDepth(UIWidget a, UIWidget b)
    {
        if (a.depth > b.depth)
            return 1;
        return a.depth < b.depth ? -1 : 0;
    }

    // The widgets under the screen position, highest depth first; none without an interface
    // camera for the root's layer.
    public static UIFastList<UIWidget> PickAt(GameObject root, Vector2 screenPosition)
    {
        UIFastList<UIWidget> found = new UIFastList<UIWidget>();
        UICamera uiCamera = UICamera.CameraForLayer(root.layer);
        if (uiCamera == null)
            return found;
        Camera camera = uiCamera.ownCamera;
        foreach (UIWidget w in root.GetComponentsInChildren<UIWidget>())
            if (UIKitMath.DistanceToQuad(UIKitMath.WidgetWorldCorners(w), screenPosition, camera) == 0f)
                found.Append(w);
        if (depthDescending == null)
            depthDescending = delegate(UIWidget a, UIWidget b) { return CompareByDepth(b, a); };
        found.StableSort(depthDescending);
        return found;
    }

    // The widget colour with the panel's opacity, premultiplied when asked, as bytes (each
    // channel clamped, times 255, truncated), written out: the hot path of every refill.
    protected Color32 VertexColour(bool premultiplied)
    {
        float r = color.r, g = color.g, b = color.b, a = color.a;
        if ((object)panel != null)
            a *= panel.Opacity;
        if (premultiplied && a != 1f)
        {
            r *= a;
            g *= a;
            b *= a;
        }
        Color32 c;
        c.r = ToByte(r);
        c.g = ToByte(g);
        c.b = ToByte(b);
        c.a = ToByte(a);
        return c;
    }

    static byte ToByte(float v)
    {
        if (!(v > 0f))
            return 0;
        return v >= 1f ? (byte)255 : (byte)((double)v * 255.0);
    }
}
