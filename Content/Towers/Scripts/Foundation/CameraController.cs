using System.Collections;
using System.Collections.Generic;
using VireoEngine;

// The battle camera: frames the level at the start, then reads the touches each frame to
// press the world object under the finger, pan over the open world and zoom with a pinch,
// keeping its ground footprint inside the level's rectangle and the start view.
public class CameraController : SingletonBehaviour<CameraController>
{
    public const int WorldMode = 0;
    public const int InterfaceMode = 1;
    public const int SelectionMode = 2;
    public const int SkillMode = 3;

    // The widget kit's press message: world objects take a finger's press as they take the kit's.
    public const string PressMessage = "OnUIPress";

    const float RayLength = 1000f;
    const float BoundsTolerance = 1.002f;

    public float dragThreshold = 0.05f;
    public float panSpeed = 5f;
    public float pinchZoomSpeed = 5f;
    public float minHeight = 3f;
    public float minStartHeight = 5f;
    public float startLockSeconds = 2f;
    public float groundHeight;
    // The start framing rises at most by this part of the height that fits the level.
    public float maxRise = 0.5f;

    // The start framing's search: rises in parts of the fitted height, moves in depth in world
    // units, and the room kept between a site and the HUD in interface units.
    const float RiseStep = 0.02f;
    const float DepthStep = 0.1f;
    const float MaxDepthShift = 3f;
    const float HudGap = 2f;

    [System.NonSerialized] public Vector4 bounds;
    [System.NonSerialized] public Vector3[] footprint = new Vector3[4];
    [System.NonSerialized] public int mode;
    [System.NonSerialized] public int modeAtPress;
    [System.NonSerialized] public int modeAtRelease;
    bool takeHeldTouch;
    [System.NonSerialized] public bool locked = true;
    [System.NonSerialized] public bool touching;
    [System.NonSerialized] public bool dragging;
    [System.NonSerialized] public float lastPinchDistance;
    [System.NonSerialized] public GameObject pressedObject;
    [System.NonSerialized] public RaycastHit pressHit;

    static Vector3 homePosition;
    static Vector2 touchStart;
    static Vector2 lastTouch;

    Camera keptCamera;

    public static Vector3 HomePosition { get { return homePosition; } }
    public static Vector2 TouchStart { get { return touchStart; } }
    public static Vector2 LastTouch { get { return lastTouch; } }

    public Camera Camera
    {
        get
        {
            if (keptCamera == null)
                keptCamera = GetComponent<Camera>();
            return keptCamera;
        }
    }

    // The first hit of a ray from the main camera through the screen point, or an empty hit
    // (no collider) when nothing is hit or there is no main camera.
    public static RaycastHit RaycastFromScreen(float x, float y, int layerMask)
    {
        RaycastHit hit = new RaycastHit();
        Camera main = VireoEngine.Camera.main;
        if (main == null)
            return hit;
        if (!Physics.Raycast(main.ScreenPointToRay(new Vector3(x, y, 0f)), out hit, RayLength, layerMask))
            return new RaycastHit();
        return hit;
    }

    // Pans to the screen position as a drag does; for code that drags on the camera's behalf.
    public static void DragTo(Vector2 position)
    {
        CameraController controller = instance;
        if (controller == null)
            return;
        controller.dragging = true;
        controller.Pan(position);
    }

    IEnumerator Start()
    {
        LevelMap map = GameContext.LevelMap;
        if (map != null)
            bounds = new Vector4(-0.5f, -0.25f, map.Width - 0.5f, map.Height - 0.75f);
        FitToRect(bounds, groundHeight);
        Transform moved = CachedTransform;
        float height = moved.position.y;
        if (height < minStartHeight)
        {
            // Back along the view direction until the camera stands at the lowest start height.
            float pitch = moved.localEulerAngles.x;
            float distance = (height - minStartHeight) / Mathf.Cos((90f - pitch) * 0.0174533f);
            moved.Translate(new Vector3(0f, 0f, distance), Space.Self);
        }
        if (map != null)
            KeepSitesClearOfHud(map.BuildPlaces);
        homePosition = moved.position;
        // The start view may reach past the level's rectangle (the ground goes on beyond it):
        // panning and zooming keep within the rectangle and that view.
        CheckBounds(bounds, groundHeight);
        for (int i = 0; i < 4; ++i)
            bounds = new Vector4(Mathf.Min(bounds.x, footprint[i].x), Mathf.Min(bounds.y, footprint[i].z), Mathf.Max(bounds.z, footprint[i].x),
                                 Mathf.Max(bounds.w, footprint[i].z));
        locked = true;
        // The lock counts real time: a level that opens paused under the tutorial's dialogs
        // would otherwise keep it for two seconds of play after they close, and the player's
        // first press there would be lost.
        float unlockAt = Time.realtimeSinceStartup + startLockSeconds;
        while (Time.realtimeSinceStartup < unlockAt)
            yield return null;
        locked = false;
        takeHeldTouch = true;
    }

    // Forgets the finger on the screen without releasing what it pressed: its lift acts on
    // nothing, and a ring it holds open closes without acting.
    public void DropTouch()
    {
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null)
            selection.Cancel();
        pressedObject = null;
        touching = false;
        dragging = false;
    }

    void Update()
    {
        if (locked)
            return;
        // After the level's end the battle takes no touch; the end screen's buttons are the
        // interface's.
        if (HudRegistry.LevelEnded)
        {
            DropTouch();
            return;
        }
        int count = Input.touchCount;
        Touch first = count > 0 ? Input.GetTouch(0) : new Touch();
        UpdateMode(count, first);

        // A finger put down during the lock and still held when it ends presses then: the
        // press is not lost to the lock.
        bool heldThroughLock = takeHeldTouch && count == 1 && first.phase != TouchPhase.Ended && first.phase != TouchPhase.Canceled;
        takeHeldTouch = false;
        if (count == 1 && (first.phase == TouchPhase.Began || heldThroughLock) && pressedObject == null)
        {
            touchStart = lastTouch = first.position;
            touching = true;
            dragging = false;
            pressHit = RaycastFromScreen(touchStart.x, touchStart.y, -1);
            pressedObject = pressHit.collider != null ? pressHit.collider.gameObject : null;
            if (mode == WorldMode || mode == SelectionMode)
                SendPress(true);
            else if (mode == SkillMode && HudRegistry.CameraTarget != null)
                HudRegistry.CameraTarget.Press(true);
            modeAtPress = mode;
        }

        if (touching && ((count == 1 && first.phase == TouchPhase.Ended) || count == 0))
        {
            SkillBar bar = HudRegistry.CameraTarget;
            if (mode == WorldMode || mode == SelectionMode)
                SendPress(false);
            else if (mode == SkillMode && bar != null)
                bar.Press(false);
            else if (mode == InterfaceMode && bar != null && bar.IsAiming)
                bar.SetSkillSelected(false);
            pressedObject = null;
            touching = false;
            dragging = false;
            modeAtRelease = mode;
        }

        if (count == 1 && first.phase == TouchPhase.Moved && touching)
        {
            Vector2 position = first.position;
            SkillBar bar = HudRegistry.CameraTarget;
            if (mode == WorldMode)
                Pan(position);
            else if (mode == InterfaceMode && bar != null)
                bar.SetSkillSelected(false);
            else if (mode == SkillMode && bar != null)
            {
                bar.SetSkillSelected(true);
                if (position != lastTouch)
                    bar.Aim(position.x, position.y);
            }
            lastTouch = position;
        }

        if ((mode == WorldMode || mode == SelectionMode) && count == 2)
            Pinch(first, Input.GetTouch(1));
    }

    // The HUD's open selection comes before the interface: the finger slides over the ring's
    // items, and its lift must still reach the selected object. An armed skill (SkillMode) comes
    // after the interface, so a finger on a widget stays the widget's.
    void UpdateMode(int count, Touch first)
    {
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection != null && selection.IsOpen)
        {
            mode = SelectionMode;
            return;
        }
        if (OverInterface(count, first))
            mode = InterfaceMode;
        else
        {
            SkillBar bar = HudRegistry.CameraTarget;
            mode = bar != null && bar.IsArmed ? SkillMode : WorldMode;
        }
    }

    // The kit's object under the pointer is found in the kit's own Update, which may come
    // after this one in a frame: a touch would then be judged by the last frame's finger, and
    // a drag begun on a widget would pan. So a finger on the screen, or one just lifted, is
    // looked up by the kit's pick at its own position.
    bool OverInterface(int count, Touch first)
    {
        if (count == 0 && !touching)
            return UICamera.hitObject != null;
        RaycastHit hit = new RaycastHit();
        return UICamera.PickAt(count > 0 ? (Vector3)first.position : (Vector3)lastTouch, ref hit) && hit.collider != null;
    }

    void Pinch(Touch first, Touch second)
    {
        if (first.phase == TouchPhase.Began || second.phase == TouchPhase.Began)
        {
            lastPinchDistance = ScreenFractions(first.position - second.position).magnitude;
            // A second finger is no lift of the first: a ring the first holds open closes
            // without acting.
            SelectionController selection = HudRegistry.SelectionHelper;
            if (mode == SelectionMode && selection != null)
                selection.Interrupt();
            SendPress(false);
            pressedObject = null;
            touching = false;
            dragging = false;
        }
        else if (first.phase == TouchPhase.Moved || second.phase == TouchPhase.Moved)
        {
            float distance = ScreenFractions(first.position - second.position).magnitude;
            Zoom((lastPinchDistance - distance) * pinchZoomSpeed);
            lastPinchDistance = distance;
        }
    }

    static Vector2 ScreenFractions(Vector2 pixels)
    {
        return new Vector2(pixels.x / Screen.width, pixels.y / Screen.height);
    }

    public void SendPress(bool pressed)
    {
        if (pressedObject != null)
            pressedObject.SendMessage(PressMessage, pressed, SendMessageOptions.DontRequireReceiver);
    }

    public void Pan(Vector2 position)
    {
        if (!dragging && modeAtPress == WorldMode && ScreenFractions(touchStart - position).magnitude > dragThreshold)
            dragging = true;
        if (!dragging)
            return;
        Transform moved = CachedTransform;
        float gain = panSpeed * moved.position.y / minHeight;
        Vector2 d = ScreenFractions((lastTouch - position) * gain);
        moved.Translate(new Vector3(d.x, 0f, d.y), Space.World);
        int mask = CheckBounds(bounds, groundHeight);
        // A step over an edge is undone along that axis only.
        if ((mask & 5) != 0)
            moved.Translate(new Vector3(-d.x, 0f, 0f), Space.World);
        if ((mask & 10) != 0)
            moved.Translate(new Vector3(0f, 0f, -d.y), Space.World);
    }

    // Positive amounts move the camera up; it stays between minHeight and the start height.
    public void Zoom(float amount)
    {
        Transform moved = CachedTransform;
        float up = homePosition.y - moved.position.y;
        float down = moved.position.y - minHeight;
        if (amount < 0f && Mathf.Abs(amount) > down)
            amount = -down;
        if (amount >= 0f && amount > up)
            amount = up;
        moved.Translate(new Vector3(0f, amount, 0f), Space.World);
        int mask = CheckBounds(bounds, groundHeight);
        // Zooming out widens the footprint: put each crossed edge back on the rectangle.
        if ((mask & 1) != 0)
            moved.Translate(new Vector3(-(Mathf.Min(footprint[0].x, footprint[2].x) - bounds.x), 0f, 0f), Space.World);
        if ((mask & 4) != 0)
            moved.Translate(new Vector3(-(Mathf.Max(footprint[1].x, footprint[3].x) - bounds.z), 0f, 0f), Space.World);
        if ((mask & 2) != 0)
            moved.Translate(new Vector3(0f, 0f, -(Mathf.Min(footprint[0].z, footprint[1].z) - bounds.y)), Space.World);
        if ((mask & 8) != 0)
            moved.Translate(new Vector3(0f, 0f, -(Mathf.Max(footprint[2].z, footprint[3].z) - bounds.w)), Space.World);
    }

    // Where the view's corners meet the ground (kept in footprint), as a mask of the edges of
    // the rectangle they cross: 1 min x, 2 min z, 4 max x, 8 max z. A corner ray parallel to
    // the ground answers its own bit alone.
    public int CheckBounds(Vector4 rect, float ground)
    {
        Vector4 r = rect * BoundsTolerance;
        int mask = 0;
        Camera view = Camera;
        for (int i = 0; i < 4; ++i)
        {
            Ray ray = view.ViewportPointToRay(new Vector3(i % 2, i / 2, 0f));
            Vector3 origin = ray.origin, direction = ray.direction;
            if (direction.y == 0f)
                return 1 << i;
            float t = (ground - origin.y) / direction.y;
            Vector3 point = new Vector3(origin.x + t * direction.x, ground, origin.z + t * direction.z);
            if (point.x < r.x)
                mask |= 1;
            if (point.z < r.y)
                mask |= 2;
            if (point.x > r.z)
                mask |= 4;
            if (point.z > r.w)
                mask |= 8;
            footprint[i] = point;
        }
        return mask;
    }

    // Where the view's corner rays meet the ground, as offsets from the camera per unit of its
    // height: the box of the four. Answers -1, or the index of a corner whose ray is parallel
    // to the ground.
    int GroundOffsets(out float minX, out float maxX, out float minZ, out float maxZ)
    {
        Camera view = Camera;
        minX = float.MaxValue;
        maxX = float.MinValue;
        minZ = float.MaxValue;
        maxZ = float.MinValue;
        for (int i = 0; i < 4; ++i)
        {
            Vector3 direction = view.ViewportPointToRay(new Vector3(i % 2, i / 2, 0f)).direction;
            if (direction.y == 0f)
                return i;
            float offsetX = -direction.x / direction.y, offsetZ = -direction.z / direction.y;
            minX = Mathf.Min(minX, offsetX);
            maxX = Mathf.Max(maxX, offsetX);
            minZ = Mathf.Min(minZ, offsetZ);
            maxZ = Mathf.Max(maxZ, offsetZ);
        }
        return -1;
    }

    // Puts the camera, keeping its rotation, at the height where its footprint fits the
    // rectangle in the tighter direction, centred in the looser one. Answers -1, or the index of
    // a corner whose ray is parallel to the ground (the camera then stays).
    public int FitToRect(Vector4 rect, float ground)
    {
        float minX, maxX, minZ, maxZ;
        int parallel = GroundOffsets(out minX, out maxX, out minZ, out maxZ);
        if (parallel >= 0)
            return parallel;
        float rectWidth = rect.z - rect.x, rectDepth = rect.w - rect.y;
        float boxWidth = maxX - minX, boxDepth = maxZ - minZ;
        float hx = rectWidth / boxWidth, hz = rectDepth / boxDepth;
        float h = Mathf.Min(hx, hz);
        float x = rect.x - minX * h, z = rect.y - minZ * h, y = ground + h;
        if (hx < hz)
            z += (rectDepth - boxDepth * h) * 0.5f;
        else
            x += (rectWidth - boxWidth * h) * 0.5f;
        CachedTransform.position = new Vector3(x, y, z);
        return -1;
    }

    // On a screen wider than the level the fitted view shows less of the level's depth, while
    // the HUD keeps its bars and buttons at the screen's edges at every shape: a site near the
    // level's far edge can end under the top bar, one near a side under a corner's buttons or
    // the notices. From the fitted place the camera moves in depth, and where that is not
    // enough rises over the middle of its view (which then reaches past the level's sides, where
    // the ground goes on), to the nearest place where every site, with what is built on it,
    // stands whole between the screen's top and bottom and clear of every part of the HUD.
    // Where no place within reach is, the fitted place stays.
    public bool KeepSitesClearOfHud(List<BuildSite> sites)
    {
        List<Rect> hud = HudRects();
        if (sites == null || sites.Count == 0 || hud.Count == 0)
            return false;
        float minX, maxX, minZ, maxZ;
        if (GroundOffsets(out minX, out maxX, out minZ, out maxZ) >= 0)
            return false;
        Transform moved = CachedTransform;
        Vector3 start = moved.position;
        float fitted = start.y - groundHeight;
        if (fitted <= 0f)
            return false;
        float middleX = (minX + maxX) * 0.5f, middleZ = (minZ + maxZ) * 0.5f;
        int rises = Mathf.FloorToInt(maxRise / RiseStep + 0.001f), shifts = Mathf.FloorToInt(MaxDepthShift / DepthStep + 0.001f);
        for (int k = 0; k <= rises; ++k)
        {
            float rise = fitted * RiseStep * k;
            Vector3 raised = new Vector3(start.x - rise * middleX, start.y + rise, start.z - rise * middleZ);
            for (int j = 0; j <= 2 * shifts; ++j)
            {
                // 0, +1, -1, +2, -2 steps: the nearest first, and forward before back.
                int step = (j + 1) / 2 * (j % 2 == 1 ? 1 : -1);
                moved.position = raised + new Vector3(0f, 0f, step * DepthStep);
                if (SitesClear(sites, hud))
                    return true;
            }
        }
        moved.position = start;
        return false;
    }

    bool SitesClear(List<BuildSite> sites, List<Rect> hud)
    {
        List<Bounds> towers = TowerBoxes();
        foreach (BuildSite site in sites)
        {
            if (site == null)
                continue;
            Transform at = site.CachedTransform;
            BoxCollider box = site.GetComponent<BoxCollider>();
            if (box != null && !BoxClear(at, new Bounds(box.center, box.size), hud))
                return false;
            foreach (Bounds tower in towers)
                if (!BoxClear(at, tower, hud))
                    return false;
        }
        return true;
    }

    // Everything a site can hold: the box of each drawn mesh of each tower's prefab, in the
    // prefab's space (a tower stands at its site's place and turn). Found once.
    static List<Bounds> towerBoxes;

    static List<Bounds> TowerBoxes()
    {
        if (towerBoxes != null)
            return towerBoxes;
        towerBoxes = new List<Bounds>();
        foreach (TowerTypes type in System.Enum.GetValues(typeof(TowerTypes)))
        {
            GameObject prefab = PrefabCache.GetTowerPrefab(type);
            if (prefab == null)
                continue;
            Transform root = prefab.transform;
            foreach (MeshFilter mesh in prefab.GetComponentsInChildren<MeshFilter>(true))
            {
                Renderer drawn = mesh.GetComponent<Renderer>();
                if (mesh.sharedMesh == null || drawn == null || !drawn.enabled)
                    continue;
                Bounds local = mesh.sharedMesh.bounds, b = new Bounds();
                for (int i = 0; i < 8; ++i)
                {
                    Vector3 corner = root.InverseTransformPoint(mesh.transform.TransformPoint(Corner(local.min, local.max, i)));
                    if (i == 0)
                        b = new Bounds(corner, Vector3.zero);
                    else
                        b.Encapsulate(corner);
                }
                if (!towerBoxes.Contains(b))
                    towerBoxes.Add(b);
            }
        }
        return towerBoxes;
    }

    static Vector3 Corner(Vector3 low, Vector3 high, int i)
    {
        return new Vector3((i & 1) == 0 ? low.x : high.x, (i & 2) == 0 ? low.y : high.y, (i & 4) == 0 ? low.z : high.z);
    }

    readonly Vector2[] corners = new Vector2[8];
    readonly Vector2[] hull = new Vector2[16];

    // Whether a box of the space of t, on the screen (the hull of its corners' viewport points),
    // lies whole between the screen's top and bottom and meets none of the rectangles.
    bool BoxClear(Transform t, Bounds box, List<Rect> hud)
    {
        Camera view = Camera;
        float y0 = float.MaxValue, y1 = float.MinValue;
        for (int i = 0; i < 8; ++i)
        {
            Vector3 p = view.WorldToViewportPoint(t.TransformPoint(Corner(box.min, box.max, i)));
            if (p.z <= 0f)
                return false;
            corners[i] = new Vector2(p.x, p.y);
            y0 = Mathf.Min(y0, p.y);
            y1 = Mathf.Max(y1, p.y);
        }
        if (y0 < 0f || y1 > 1f)
            return false;
        int n = Hull(corners, hull);
        foreach (Rect r in hud)
            if (Meets(hull, n, r))
                return false;
        return true;
    }

    // The convex hull of the points, anticlockwise, into hull (room for twice the points);
    // answers its length. The points are sorted in place.
    static int Hull(Vector2[] points, Vector2[] hull)
    {
        for (int i = 1; i < points.Length; ++i)
        {
            Vector2 p = points[i];
            int j = i - 1;
            for (; j >= 0 && (points[j].x > p.x || (points[j].x == p.x && points[j].y > p.y)); --j)
                points[j + 1] = points[j];
            points[j + 1] = p;
        }
        int n = 0;
        for (int i = 0; i < points.Length; ++i)
        {
            while (n >= 2 && Cross(hull[n - 2], hull[n - 1], points[i]) <= 0f)
                --n;
            hull[n++] = points[i];
        }
        for (int i = points.Length - 2, lower = n + 1; i >= 0; --i)
        {
            while (n >= lower && Cross(hull[n - 2], hull[n - 1], points[i]) <= 0f)
                --n;
            hull[n++] = points[i];
        }
        return n - 1;
    }

    static float Cross(Vector2 o, Vector2 a, Vector2 b)
    {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    }

    // Whether an anticlockwise convex polygon and a rectangle overlap: no separating axis among
    // the rectangle's two and the polygon's edge normals.
    static bool Meets(Vector2[] polygon, int n, Rect r)
    {
        float x0 = float.MaxValue, x1 = float.MinValue, y0 = float.MaxValue, y1 = float.MinValue;
        for (int i = 0; i < n; ++i)
        {
            x0 = Mathf.Min(x0, polygon[i].x);
            x1 = Mathf.Max(x1, polygon[i].x);
            y0 = Mathf.Min(y0, polygon[i].y);
            y1 = Mathf.Max(y1, polygon[i].y);
        }
        if (x0 >= r.xMax || x1 <= r.xMin || y0 >= r.yMax || y1 <= r.yMin)
            return false;
        for (int i = 0; i < n; ++i)
        {
            Vector2 a = polygon[i], b = polygon[(i + 1) % n];
            Vector2 outward = new Vector2(b.y - a.y, a.x - b.x);
            float edge = Vector2.Dot(a, outward);
            float nearest = Mathf.Min(Mathf.Min(Vector2.Dot(new Vector2(r.xMin, r.yMin), outward), Vector2.Dot(new Vector2(r.xMax, r.yMin), outward)),
                                      Mathf.Min(Vector2.Dot(new Vector2(r.xMin, r.yMax), outward), Vector2.Dot(new Vector2(r.xMax, r.yMax), outward)));
            if (nearest >= edge)
                return false;
        }
        return true;
    }

    // What the HUD may cover during a battle, as viewport rectangles grown by the gap: the
    // battle bar's buttons, shown or not, and its pictures, every skill button, and the column
    // the new-mob notices take. Empty without a HUD.
    static List<Rect> HudRects()
    {
        List<Rect> rects = new List<Rect>();
        HudRegistry registry = HudRegistry.Instance;
        float width = HudRegistry.UIWidth, height = HudRegistry.UIHeight;
        if (registry == null || registry.screenRoot == null || width <= 0f || height <= 0f)
            return rects;
        Transform root = registry.screenRoot.transform;
        List<Component> parts = new List<Component>();
        if (HudRegistry.BattleHud != null)
            parts.Add(HudRegistry.BattleHud);
        if (HudRegistry.CameraTarget != null)
            parts.Add(HudRegistry.CameraTarget);
        foreach (Component part in parts)
        {
            foreach (BoxCollider box in part.GetComponentsInChildren<BoxCollider>(true))
                AddRect(rects, root, box.transform, box.center - box.size * 0.5f, box.center + box.size * 0.5f, width, height);
            foreach (UISpriteWidget sprite in part.GetComponentsInChildren<UISpriteWidget>(true))
                AddRect(rects, root, sprite.transform, new Vector3(-0.5f, -0.5f, 0f), new Vector3(0.5f, 0.5f, 0f), width, height);
        }
        Vector3 min, max;
        if (TooltipManager.ColumnBounds(0f, out min, out max))
            AddRect(rects, root, null, min, max, width, height);
        return rects;
    }

    // Two corners, in the space of t (the world's without one), as a viewport rectangle.
    static void AddRect(List<Rect> rects, Transform root, Transform t, Vector3 a, Vector3 b, float width, float height)
    {
        Vector3 p = root.InverseTransformPoint(t != null ? t.TransformPoint(a) : a);
        Vector3 q = root.InverseTransformPoint(t != null ? t.TransformPoint(b) : b);
        float gapX = HudGap / width, gapY = HudGap / height;
        rects.Add(Rect.MinMaxRect(Mathf.Min(p.x, q.x) / width + 0.5f - gapX, Mathf.Min(p.y, q.y) / height + 0.5f - gapY,
                                  Mathf.Max(p.x, q.x) / width + 0.5f + gapX, Mathf.Max(p.y, q.y) / height + 0.5f + gapY));
    }
}
