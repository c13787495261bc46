using System.Collections;
using VireoEngine;

// The battle camera: frames the level at the start, then reads the touches each frame to
// press the world object under the finger, pan over the open world and zoom with a pinch,
// keeping its ground footprint inside the level's rectangle.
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
        homePosition = moved.position;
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

    // Puts the camera, keeping its rotation, at the height where its footprint fits the
    // rectangle in the tighter direction, centred in the looser one. Answers -1, or the index of
    // a corner whose ray is parallel to the ground (the camera then stays).
    public int FitToRect(Vector4 rect, float ground)
    {
        Camera view = Camera;
        float minX = float.MaxValue, maxX = float.MinValue, minZ = float.MaxValue, maxZ = float.MinValue;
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
}
