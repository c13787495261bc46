using System;
using VireoEngine;

public enum UIBatchListing
{
    Off = 0,
    Minimal = 1,
    Full = 2,
}

// Owns, batches and clips the widgets below it: every late update it asks each widget whether
// its geometry changed and rebuilds the one batch of each material that did.
public class UIWidgetPanel : MonoBehaviour
{
    const string BatchNamePrefix = "_UIBatch [";
    const string BatchNameSuffix = "]";
    const float VisibleOpacity = 0.001f;

    public Action BatchesChanged;
    UIFastList<UIWidget> widgets = new UIFastList<UIWidget>();
    UIFastList<Material> pendingMaterials = new UIFastList<Material>();
    UIFastList<UIBatchRenderer> batches = new UIFastList<UIBatchRenderer>();
    UIFastList<Vector3> vertexBuffer = new UIFastList<Vector3>();
    UIFastList<Vector3> normalBuffer = new UIFastList<Vector3>();
    UIFastList<Vector4> tangentBuffer = new UIFastList<Vector4>();
    UIFastList<Vector2> uvBuffer = new UIFastList<Vector2>();
    UIFastList<Color32> colourBuffer = new UIFastList<Color32>();
    // Materials queued by anything but a widget's refill (registration, depth, opacity,
    // enabling): their batches are merged whole. The refilled widgets wait here until their
    // material's batch is built; when each kept its vertex count, and nothing else about the
    // batch changed, their quads are written over their old ranges instead.
    UIFastList<Material> wholeMaterials = new UIFastList<Material>();
    UIFastList<UIWidget> refilled = new UIFastList<UIWidget>();
    static int layoutCounter;
    GameObject gameObjectCache;
    Transform transformCache;
    Camera renderCamera;
    UIWidgetPanel[] childPanels;
    public bool showInPanelTool = true;
    public bool EmitNormals;
    public bool WriteDepthFirst;
    public bool PinnedWidgets;
    public bool AlwaysCull;
    Matrix4x4 worldToPanel = Matrix4x4.identity;
    float opacity = 1f;
    UIBatchListing batchListing = UIBatchListing.Minimal;
    UIClipMode clipMode = UIClipMode.Off;
    Vector4 clipRect;
    Vector2 clipFeather = new Vector2(40f, 40f);
    int layer = -1;
    bool resortPending;
    float cullHoldTime;
    float frameStamp;
    // True while LateUpdate asks its widgets for their geometry: the panel matrix and clip
    // area were taken at the pass's start and nothing moves the panel during it, so the
    // visibility tests of that pass read them as they are. Anywhere else they are taken anew.
    bool inWidgetPass;
    Vector2 clipMin;
    Vector2 clipMax;

    static float[] ScratchCorners = new float[4];

    public UIFastList<UIWidget> WidgetList { get { return widgets; } }
    public UIFastList<Material> PendingMaterials { get { return pendingMaterials; } }
    public Matrix4x4 WorldToPanel { get { return worldToPanel; } }

    public UIFastList<UIBatchRenderer> Batches
    {
        get
        {
            for (int i = batches.Count - 1; i >= 0; --i)
                if (batches.Items[i] == null)
                    batches.RemoveIndex(i);
            return batches;
        }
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

    public float Opacity
    {
        get { return opacity; }
        set
        {
            float v = Mathf.Clamp01(value);
            if (v == opacity)
                return;
            opacity = v;
            UIFastList<UIBatchRenderer> list = Batches;
            for (int i = 0; i < list.Count; ++i)
                QueueMaterialRebuild(list.Items[i].BaseMaterial, false);
            for (int i = 0; i < widgets.Count; ++i)
                if (widgets.Items[i] != null)
                    widgets.Items[i].FlagChanged();
        }
    }

    public UIClipMode ClipMode
    {
        get { return clipMode; }
        set
        {
            if (clipMode == value)
                return;
            clipMode = value;
            if (inWidgetPass)
                RefreshPanelMatrix();
            ApplyClipToBatches();
        }
    }

    public Vector4 ClipRect
    {
        get { return clipRect; }
        set
        {
            if (!(clipRect != value))
                return;
            cullHoldTime = cullHoldTime == 0f ? 0.001f : Time.realtimeSinceStartup + 0.15f;
            clipRect = value;
            if (inWidgetPass)
                RefreshPanelMatrix();
            ApplyClipToBatches();
        }
    }

    public Vector2 ClipFeather
    {
        get { return clipFeather; }
        set
        {
            if (!(clipFeather != value))
                return;
            clipFeather = value;
            ApplyClipToBatches();
        }
    }

    public UIBatchListing BatchListing
    {
        get { return batchListing; }
        set
        {
            if (batchListing == value)
                return;
            batchListing = value;
            UIFastList<UIBatchRenderer> list = Batches;
            for (int i = 0; i < list.Count; ++i)
            {
                GameObject go = list.Items[i].gameObject;
                go.SetActive(false);
                go.hideFlags = value == UIBatchListing.Full ? 12 : 13;
                go.SetActive(true);
            }
        }
    }

    // Registration.

    public void RegisterWidget(UIWidget w)
    {
        if (w == null || widgets.Holds(w))
            return;
        widgets.Append(w);
        Material m = w.Material;
        if (m != null && !pendingMaterials.Holds(m))
            pendingMaterials.Append(m);
        MergeWhole(m);
        resortPending = true;
    }

    public void UnregisterWidget(UIWidget w)
    {
        if (w == null)
            return;
        Material m = w.Material;
        if (widgets.RemoveValue(w) && m != null)
        {
            pendingMaterials.Append(m);
            MergeWhole(m);
        }
    }

    public void QueueMaterialRebuild(Material m, bool resort)
    {
        if (m == null)
            return;
        if (resort)
            resortPending = true;
        if (!pendingMaterials.Holds(m))
            pendingMaterials.Append(m);
        MergeWhole(m);
    }

    void MergeWhole(Material m)
    {
        if ((object)m != null && !wholeMaterials.Holds(m))
            wholeMaterials.Append(m);
    }

    // Called by a widget whose geometry was refilled or emptied for this panel.
    internal void NoteRefilled(UIWidget w)
    {
        UIWidgetPanel other = w.awaitingPanel;
        if ((object)other == (object)this)
            return;
        // Refilled for two panels before either merged it: the first one merges whole.
        if ((object)other != null)
            other.ForgetLayouts();
        w.awaitingPanel = this;
        refilled.Append(w);
    }

    // Every batch is merged whole at its next build.
    void ForgetLayouts()
    {
        for (int i = 0; i < batches.Count; ++i)
            if ((object)batches.Items[i] != null)
                batches.Items[i].layout = 0;
    }

    // Runs the per-frame update of every widget here and below, then rebuilds at once.
    public void RefreshWidgetsIn()
    {
        foreach (UIWidget w in CachedGameObject.GetComponentsInChildren<UIWidget>())
            w.Update();
        LateUpdate();
    }

    void Awake()
    {
        gameObjectCache = gameObject;
        transformCache = transform;
    }

    void OnEnable()
    {
        for (int i = 0; i < widgets.Count;)
        {
            UIWidget w = widgets.Items[i];
            if (w == null)
            {
                widgets.RemoveIndex(i);
                continue;
            }
            QueueMaterialRebuild(w.Material, true);
            ++i;
        }
    }

    void Start()
    {
        layer = CachedGameObject.layer;
        renderCamera = CameraFor(layer);
        RefreshWidgetsIn();
    }

    static Camera CameraFor(int layer)
    {
        UICamera ui = UICamera.CameraForLayer(layer);
        return ui != null ? ui.ownCamera : UIKitTools.CameraForLayer(layer);
    }

    void OnDisable()
    {
        for (int i = batches.Count - 1; i >= 0; --i)
            if (batches.Items[i] != null)
                UIKitTools.DestroyNow(batches.Items[i].gameObject);
        batches.Reset();
        pendingMaterials.Reset();
        wholeMaterials.Reset();
    }

    void OnDestroy()
    {
        for (int i = 0; i < widgets.Count; ++i)
            if ((object)widgets.Items[i] != null)
                widgets.Items[i].ForgetPanel(this);
    }

    void LateUpdate()
    {
        frameStamp = Time.realtimeSinceStartup;
        // Taken at every pass: a panel whose ancestors were moved or scaled since the last one
        // (an interface root fitting the screen after the panel's first pass, in the same frame)
        // must not bake its widgets with the transforms of before.
        RefreshPanelMatrix();
        if (layer != CachedGameObject.layer)
        {
            layer = CachedGameObject.layer;
            renderCamera = CameraFor(layer);
            SpreadLayer(CachedTransform, layer);
            UIFastList<UIBatchRenderer> list = Batches;
            for (int i = 0; i < list.Count; ++i)
                list.Items[i].gameObject.layer = layer;
        }
        bool forceVisible = !AlwaysCull && (clipMode == UIClipMode.Off || frameStamp < cullHoldTime);
        inWidgetPass = true;
        try
        {
            for (int i = 0, n = widgets.Count; i < n && i < widgets.Count; ++i)
            {
                // A destroyed widget has left the list in its OnDestroy.
                UIWidget w = widgets.Items[i];
                if ((object)w != null && w.RebuildGeometry(this, forceVisible))
                {
                    Material m = w.Material;
                    if (m != null && !pendingMaterials.Holds(m))
                        pendingMaterials.Append(m);
                }
            }
        }
        finally
        {
            inWidgetPass = false;
        }
        // What the callback changes reaches the widgets' geometry only at their next refill, but
        // a whole merge already reads their colour: after it, every batch is merged whole.
        bool patching = true;
        if (pendingMaterials.Count > 0 && BatchesChanged != null)
        {
            BatchesChanged();
            patching = false;
        }
        if (resortPending)
        {
            resortPending = false;
            widgets.StableSort(UIWidget.CompareByDepth);
            ForgetLayouts();
        }
        for (int i = 0; i < pendingMaterials.Count; ++i)
        {
            Material m = pendingMaterials.Items[i];
            if (!patching || wholeMaterials.Holds(m) || !PatchBatch(m))
                BuildBatch(m);
        }
        ApplyClipToBatches();
        pendingMaterials.Reset();
        wholeMaterials.Reset();
    }

    // The refilled widgets of material m, when each kept its vertex count and still sits in the
    // batch's last whole fill, written over their ranges: the batch comes out as BuildBatch
    // would merge it, since no other widget's quads, the order or the membership changed.
    bool PatchBatch(Material m)
    {
        if (EmitNormals)
            return false;
        // A live material is equal to itself only, so its batch is found by reference; the
        // batch itself may have been destroyed.
        if (m == null)
            return false;
        UIBatchRenderer batch = null;
        for (int i = 0; i < batches.Count; ++i)
            if ((object)batches.Items[i].BaseMaterial == (object)m)
            {
                batch = batches.Items[i];
                break;
            }
        if ((object)batch == null || batch == null || !batch.CanPatch)
            return false;
        int layout = batch.layout, kept = batch.KeptVertexCount, found = 0;
        for (int i = 0; i < refilled.Count; ++i)
        {
            UIWidget w = refilled.Items[i];
            if ((object)w.MaterialField != (object)m)
                continue;
            // A destroyed widget has no layout (its OnDestroy cleared it).
            if (w.mergedLayout != layout ||
                (object)w.PanelField != (object)this || !w.IsShownIn(this))
                return false;
            UIFastList<Vector3> v = w.Geometry.panelVertices;
            int n = v.Count;
            if (n != w.mergedCount || w.mergedStart + n > kept || w.Geometry.uvs.Count < n || w.Geometry.colours.Count < n)
                return false;
            ++found;
        }
        if (found == 0)
            return false;
        batch.DepthPass = WriteDepthFirst && clipMode == UIClipMode.Off;
        for (int i = 0; i < refilled.Count;)
        {
            UIWidget w = refilled.Items[i];
            if ((object)w.MaterialField != (object)m)
            {
                ++i;
                continue;
            }
            batch.PatchRange(w.mergedStart, w.Geometry, w.mergedCount);
            w.awaitingPanel = null;
            DropRefilled(i);
        }
        batch.FillPatched();
        return true;
    }

    // The waiting list's order does not matter: the last entry takes the place of the dropped one.
    void DropRefilled(int i)
    {
        int last = refilled.Count - 1;
        refilled.Items[i] = refilled.Items[last];
        refilled.Items[last] = null;
        refilled.Count = last;
    }

    // After a whole merge of m its refilled widgets wait no more; widgets destroyed meanwhile
    // leave the list too.
    void MergedWhole(Material m)
    {
        for (int i = 0; i < refilled.Count;)
        {
            UIWidget w = refilled.Items[i];
            if ((object)w.MaterialField == (object)m || w == null)
            {
                if ((object)w.awaitingPanel == (object)this)
                    w.awaitingPanel = null;
                DropRefilled(i);
            }
            else
                ++i;
        }
    }

    void BuildBatch(Material m)
    {
        UIFastList<Vector3> normals = EmitNormals ? normalBuffer : null;
        UIFastList<Vector4> tangents = EmitNormals ? tangentBuffer : null;
        // Each merged widget notes its range under this layout (a number no other fill has),
        // which the batch takes only when the fill was written.
        int layout = ++layoutCounter;
        for (int i = 0; i < widgets.Count;)
        {
            UIWidget w = widgets.Items[i];
            if (w == null)
            {
                widgets.RemoveIndex(i);
                ForgetLayouts();
                continue;
            }
            Material wm = w.MaterialField;
            if ((object)wm == null)
                wm = w.Material;
            if ((object)wm == (object)m && w.IsShownIn(this))
            {
                if ((object)w.PanelField != (object)this && w.Panel != this)
                {
                    widgets.RemoveIndex(i);
                    ForgetLayouts();
                    continue;
                }
                int start = vertexBuffer.Count;
                w.AppendToBuffers(vertexBuffer, uvBuffer, colourBuffer, normals, tangents);
                w.mergedLayout = layout;
                w.mergedStart = start;
                w.mergedCount = vertexBuffer.Count - start;
            }
            ++i;
        }
        MergedWhole(m);
        if (vertexBuffer.Count > 0)
        {
            UIBatchRenderer batch = FindBatch(m, true);
            batch.DepthPass = WriteDepthFirst && clipMode == UIClipMode.Off;
            if (batch.FillWhole(vertexBuffer, normals, tangents, uvBuffer, colourBuffer) && normals == null)
                batch.layout = layout;
        }
        else
        {
            UIBatchRenderer batch = FindBatch(m, false);
            if (batch != null)
            {
                batches.RemoveValue(batch);
                UIKitTools.DestroyNow(batch.gameObject);
            }
        }
        vertexBuffer.Reset();
        normalBuffer.Reset();
        tangentBuffer.Reset();
        uvBuffer.Reset();
        colourBuffer.Reset();
    }

    public UIBatchRenderer FindBatch(Material m, bool create)
    {
        UIFastList<UIBatchRenderer> list = Batches;
        for (int i = 0; i < list.Count; ++i)
            if (list.Items[i].BaseMaterial == m)
                return list.Items[i];
        if (!create)
            return null;
        GameObject go = new GameObject(BatchNamePrefix + m.name + BatchNameSuffix);
        DontDestroyOnLoad(go);
        go.layer = CachedGameObject.layer;
        UIBatchRenderer batch = go.AddComponent<UIBatchRenderer>();
        batch.BaseMaterial = m;
        batches.Append(batch);
        return batch;
    }

    // The platform does not change while the program runs: asked once.
    static int platformShift = -1;

    static bool ShiftsHalfPixel()
    {
        if (platformShift < 0)
        {
            int platform = (int)Application.platform;
            platformShift = platform == 2 || platform == 5 || platform == 7 ? 1 : 0;
        }
        return platformShift == 1;
    }

    public void ApplyClipToBatches()
    {
        Vector4 range = Vector4.zero;
        if (clipMode != UIClipMode.Off)
            range = new Vector4(clipRect.x, clipRect.y, clipRect.z * 0.5f, clipRect.w * 0.5f);
        if (range.z == 0f)
            range.z = Screen.width * 0.5f;
        if (range.w == 0f)
            range.w = Screen.height * 0.5f;
        if (ShiftsHalfPixel())
        {
            range.x -= 0.5f;
            range.y += 0.5f;
        }
        int n = batches.Count;
        if (n == 0)
            return;
        Transform t = CachedTransform;
        Vector3 position = t.position;
        Quaternion rotation = t.rotation;
        Vector3 scale = t.lossyScale;
        for (int i = 0; i < n; ++i)
        {
            UIBatchRenderer batch = batches.Items[i];
            if (batch == null)
                continue;
            batch.ClipMode = clipMode;
            batch.ClipRect = range;
            batch.ClipFeather = clipFeather;
            batch.DepthPass = WriteDepthFirst && clipMode == UIClipMode.Off;
            batch.FollowPanel(position, rotation, scale);
        }
    }

    void RefreshPanelMatrix()
    {
        worldToPanel = CachedTransform.worldToLocalMatrix;
        if (clipMode == UIClipMode.Off)
            return;
        Vector2 size = new Vector2(clipRect.z, clipRect.w);
        if (size.x == 0f)
            size.x = renderCamera != null ? renderCamera.pixelWidth : Screen.width;
        if (size.y == 0f)
            size.y = renderCamera != null ? renderCamera.pixelHeight : Screen.height;
        Vector2 half = size * 0.5f;
        clipMin = new Vector2(clipRect.x - half.x, clipRect.y - half.y);
        clipMax = new Vector2(clipRect.x + half.x, clipRect.y + half.y);
    }

    // Visibility; comparisons are inclusive and a NaN comparison counts as inside.

    public bool IsPointInView(Vector3 worldPoint)
    {
        if (opacity < VisibleOpacity)
            return false;
        if (clipMode == UIClipMode.Off)
            return true;
        if (!inWidgetPass)
            RefreshPanelMatrix();
        Vector3 q = worldToPanel.MultiplyPoint3x4(worldPoint);
        return !(q.x < clipMin.x || q.y < clipMin.y || q.x > clipMax.x || q.y > clipMax.y);
    }

    public bool IsQuadInView(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
    {
        if (!inWidgetPass)
            RefreshPanelMatrix();
        a = worldToPanel.MultiplyPoint3x4(a);
        b = worldToPanel.MultiplyPoint3x4(b);
        c = worldToPanel.MultiplyPoint3x4(c);
        d = worldToPanel.MultiplyPoint3x4(d);
        float[] s = ScratchCorners;
        s[0] = Mathf.Min(Mathf.Min(a.x, b.x), Mathf.Min(c.x, d.x));
        s[1] = Mathf.Max(Mathf.Max(a.x, b.x), Mathf.Max(c.x, d.x));
        s[2] = Mathf.Min(Mathf.Min(a.y, b.y), Mathf.Min(c.y, d.y));
        s[3] = Mathf.Max(Mathf.Max(a.y, b.y), Mathf.Max(c.y, d.y));
        return !(s[1] < clipMin.x || s[3] < clipMin.y || s[0] > clipMax.x || s[2] > clipMax.y);
    }

    public bool IsWidgetInView(UIWidget w)
    {
        if (opacity < VisibleOpacity)
            return false;
        if (!w.enabled || !w.CachedGameObject.activeInHierarchy || w.Alpha < VisibleOpacity)
            return false;
        if (clipMode == UIClipMode.Off)
            return true;
        Vector2 size = w.UnitSize;
        Vector2 shift = w.PivotShift;
        Vector2 a = new Vector2(shift.x * size.x, shift.y * size.y);
        Vector2 b = a;
        a.x += size.x;
        a.y -= size.y;
        Transform t = w.CachedTransform;
        return IsQuadInView(t.TransformPoint(a.x, a.y, 0f), t.TransformPoint(a.x, b.y, 0f),
                            t.TransformPoint(b.x, a.y, 0f), t.TransformPoint(b.x, b.y, 0f));
    }

    // Fitting content into the clip area.

    public Vector3 ComputeFitOffset(Vector2 min, Vector2 max)
    {
        Vector2 half = new Vector2(clipRect.z * 0.5f, clipRect.w * 0.5f);
        Vector2 centre = new Vector2(clipRect.x, clipRect.y);
        Vector2 areaMin = centre - half;
        Vector2 areaMax = centre + half;
        if (clipMode == UIClipMode.Feather)
        {
            areaMin += clipFeather;
            areaMax -= clipFeather;
        }
        Vector2 offset = UIKitMath.FitRectOffset(min, max, areaMin, areaMax);
        return new Vector3(offset.x, offset.y, 0f);
    }

    public bool FitTargetInside(Transform target, ref Bounds bounds, bool immediate)
    {
        Vector3 offset = ComputeFitOffset(new Vector2(bounds.min.x, bounds.min.y), new Vector2(bounds.max.x, bounds.max.y));
        if (!(offset.magnitude > 0f))
            return false;
        if (immediate)
        {
            target.localPosition += offset;
            bounds.center += offset;
            SpringPosition spring = target.GetComponent<SpringPosition>();
            if (spring != null)
                spring.enabled = false;
        }
        else
        {
            SpringPosition spring = SpringPosition.Run(target.gameObject, target.localPosition + offset, 13f);
            if (spring != null)
            {
                spring.inWorldSpace = false;
                spring.useRealTime = true;
            }
        }
        return true;
    }

    public bool FitTargetInside(Transform target, bool immediate)
    {
        Bounds bounds = UIKitMath.WidgetBoundsRelativeTo(CachedTransform, target);
        return FitTargetInside(target, ref bounds, immediate);
    }

    // Panel lookup and layers.

    public static UIWidgetPanel LocateFor(Transform t, bool create)
    {
        Transform at = t;
        while (true)
        {
            UIWidgetPanel found = at.GetComponent<UIWidgetPanel>();
            if (found != null)
                return found;
            if (at.parent == null)
                break;
            at = at.parent;
        }
        if (!create || at == t)
            return null;
        UIWidgetPanel made = at.gameObject.AddComponent<UIWidgetPanel>();
        SpreadLayer(made.CachedTransform, made.CachedGameObject.layer);
        return made;
    }

    public static UIWidgetPanel LocateFor(Transform t) { return LocateFor(t, true); }

    public static void SpreadLayer(Transform t, int layer)
    {
        for (int i = 0; i < t.childCount; ++i)
        {
            Transform child = t.GetChild(i);
            if (child.GetComponent<UIWidgetPanel>() != null)
                continue;
            if (child.GetComponent<UIWidget>() != null)
                child.gameObject.layer = layer;
            SpreadLayer(child, layer);
        }
    }

    public void SetAlphaInChildren(float alpha, bool refresh)
    {
        if (refresh || childPanels == null)
            childPanels = GetComponentsInChildren<UIWidgetPanel>(true);
        foreach (UIWidgetPanel p in childPanels)
            p.Opacity = alpha;
    }
}
