using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// Whether a pointer's release will click.
public enum UIClickMode
{
    Off = 0,
    Anywhere = 1,
    UntilMoved = 2
}

// The kit's input dispatcher: sits beside the camera that draws a layer of widgets, picks the
// object under each pointer by raycasts against the widgets' colliders and sends the kit's
// events to it by name. Every registered camera takes part in picks, highest depth first; only
// the input camera (the first enabled, active one) polls the devices. All timing is real time,
// so the interface keeps working while the game's time scale is 0.
public class UICamera : MonoBehaviour
{
    // The state of one pointer: a mouse button, a finger or the submit keys.
    public class MouseOrTouch
    {
        public Camera cameraAtPress;
        public GameObject underPointer;
        public GameObject pressTarget;
        public GameObject dragTarget;
        public Vector2 screenPos;
        public Vector2 frameDelta;
        public Vector2 moveSincePress;
        public float lastClickTime;
        public UIClickMode clickMode = UIClickMode.Anywhere;
        public bool isNew = true;
        public bool pressActive;
        public bool dragActive;
        // Began while presses were held: the pointer reaches nothing until it is lifted.
        public bool held;
    }

    public class HighlightEntry
    {
        public GameObject target;
        public int sources;
    }

    public const float DoubleClickSeconds = 0.35f;
    public const float AxisStepSeconds = 0.25f;
    public const int KeyboardPointerId = -100;

    public string scrollAxis = "Mouse ScrollWheel";
    public string verticalAxis = "Vertical";
    public string horizontalAxis = "Horizontal";
    public bool mouseInput = true;
    public bool touchInput = true;
    public bool multiTouch = true;
    public bool keyboardInput = true;
    public bool controllerInput = true;
    public bool keepPressOnTarget = true;
    public int eventLayers = -1;
    public bool respectPanelClipping = true;
    public float tooltipWait = 1f;
    public bool keepTooltipOnMove = true;
    public float mouseDragPixels = 4f;
    public float mouseClickPixels = 10f;
    public float touchDragPixels = 40f;
    public float touchClickPixels = 40f;
    public float rayLength = -1f;
    public KeyCode submitKeyA = KeyCode.Return;
    public KeyCode submitKeyB = (KeyCode)330;
    public KeyCode cancelKeyA = KeyCode.Escape;
    public KeyCode cancelKeyB = (KeyCode)331;

    GameObject tooltipTarget;
    Camera cachedCamera;
    float tooltipDueTime;
    bool editorMouse;

    public static Action extraInputHook;
    public static bool tooltipsEnabled = true;
    public static Vector2 lastPointerPosition = Vector2.zero;
    public static RaycastHit lastRayHit;
    public static UICamera processingCamera;
    public static Camera eventCamera;
    public static int activeTouchId = -1;
    public static MouseOrTouch activeTouch;
    public static bool textFocus;
    public static GameObject globalReceiver;
    public static GameObject missTarget;
    public static GameObject hitObject;
    public static bool dragInProgress;

    static readonly List<UICamera> registeredCameras = new List<UICamera>();
    static readonly List<HighlightEntry> highlights = new List<HighlightEntry>();
    static GameObject selectedObject;
    static MouseOrTouch[] mouseStates = { new MouseOrTouch(), new MouseOrTouch(), new MouseOrTouch() };
    static GameObject mouseHover;
    static MouseOrTouch controllerState = new MouseOrTouch();
    static float nextAxisStepTime;
    static float pressesHeldFrom;
    static float pressesHeldUntil;
    static readonly Dictionary<int, MouseOrTouch> touchStates = new Dictionary<int, MouseOrTouch>();
    // Fingers seen in this frame's touch list, to close the records of those that vanished.
    static readonly List<int> seenFingers = new List<int>();
    static readonly List<int> vanishedFingers = new List<int>();
    static readonly Comparison<RaycastHit> hitDistanceOrder = CompareHitDistance;
    static readonly Comparison<UICamera> depthOrder = CompareDepth;

    public static List<UICamera> RegisteredCameras { get { return registeredCameras; } }
    public static List<HighlightEntry> Highlights { get { return highlights; } }
    public static MouseOrTouch[] MouseStates { get { return mouseStates; } }
    public static MouseOrTouch ControllerState { get { return controllerState; } }
    public static GameObject MouseHover { get { return mouseHover; } }
    public static Dictionary<int, MouseOrTouch> TouchStates { get { return touchStates; } }

    // Back to the start-up state of the static side: a fresh program has nothing pressed,
    // selected or highlighted.
    public static void ResetStaticState()
    {
        extraInputHook = null;
        tooltipsEnabled = true;
        lastPointerPosition = Vector2.zero;
        lastRayHit = new RaycastHit();
        processingCamera = null;
        eventCamera = null;
        activeTouchId = -1;
        activeTouch = null;
        textFocus = false;
        globalReceiver = null;
        missTarget = null;
        hitObject = null;
        dragInProgress = false;
        highlights.Clear();
        selectedObject = null;
        mouseStates = new MouseOrTouch[] { new MouseOrTouch(), new MouseOrTouch(), new MouseOrTouch() };
        mouseHover = null;
        controllerState = new MouseOrTouch();
        nextAxisStepTime = 0f;
        pressesHeldFrom = 0f;
        pressesHeldUntil = 0f;
        touchStates.Clear();
    }

    // A pointer that goes down within the next seconds reaches nothing, neither with its press
    // nor its drag nor its click, until it is lifted: a screen that has just opened takes no
    // tap while it opens, so a quick tap meant for the screen before it never acts on it.
    // Pointers already down go on as they were.
    public static void HoldPresses(float seconds)
    {
        float now = Now;
        bool held = PressesHeld;
        if (held && pressesHeldUntil >= now + seconds)
            return;
        if (!held)
            pressesHeldFrom = now;
        pressesHeldUntil = now + seconds;
    }

    // A clock that steps back ends the hold.
    public static bool PressesHeld
    {
        get
        {
            float now = Now;
            return now >= pressesHeldFrom && now < pressesHeldUntil;
        }
    }

    public Camera ownCamera
    {
        get
        {
            if (cachedCamera == null)
                cachedCamera = GetComponent<Camera>();
            return cachedCamera;
        }
    }

    public bool isInputCamera { get { return inputCamera == this; } }

    public GameObject TooltipTarget { get { return tooltipTarget; } }
    public float TooltipDueTime { get { return tooltipDueTime; } }

    public static UICamera inputCamera
    {
        get
        {
            for (int i = 0; i < registeredCameras.Count; ++i)
            {
                UICamera c = registeredCameras[i];
                if (c != null && c.enabled && UIKitTools.IsActive(c.gameObject))
                    return c;
            }
            return null;
        }
    }

    public static Camera primaryCamera
    {
        get
        {
            UICamera c = inputCamera;
            return c != null ? c.ownCamera : null;
        }
    }

    public static int pressedTouchCount { get { return CountStates(true); } }
    public static int draggingTouchCount { get { return CountStates(false); } }

    static int CountStates(bool pressed)
    {
        int count = 0;
        foreach (MouseOrTouch t in touchStates.Values)
            if ((pressed ? t.pressTarget : t.dragTarget) != null)
                ++count;
        for (int i = 0; i < mouseStates.Length; ++i)
            if ((pressed ? mouseStates[i].pressTarget : mouseStates[i].dragTarget) != null)
                ++count;
        if ((pressed ? controllerState.pressTarget : controllerState.dragTarget) != null)
            ++count;
        return count;
    }

    static float Now { get { return Time.realtimeSinceStartup; } }

    public static void SendEvent(GameObject target, string eventName, object argument)
    {
        if (target == null)
            return;
        target.SendMessage(eventName, argument, SendMessageOptions.DontRequireReceiver);
        if (globalReceiver != null && globalReceiver != target)
            globalReceiver.SendMessage(eventName, argument, SendMessageOptions.DontRequireReceiver);
    }

    public static GameObject selection
    {
        get { return selectedObject; }
        set
        {
            if (selectedObject == value)
                return;
            if (selectedObject != null)
            {
                UICamera old = CameraForLayer(selectedObject.layer);
                if (old != null)
                {
                    processingCamera = old;
                    eventCamera = old.ownCamera;
                    SendEvent(selectedObject, "OnUISelect", false);
                    if (old.controllerInput || old.keyboardInput)
                        SetHighlight(selectedObject, false);
                    processingCamera = null;
                }
            }
            selectedObject = value;
            if (value != null)
            {
                UICamera now = CameraForLayer(value.layer);
                if (now != null)
                {
                    processingCamera = now;
                    eventCamera = now.ownCamera;
                    if (now.controllerInput || now.keyboardInput)
                        SetHighlight(value, true);
                    SendEvent(value, "OnUISelect", true);
                    processingCamera = null;
                }
            }
        }
    }

    public static bool IsHovered(GameObject go)
    {
        for (int i = 0; i < highlights.Count; ++i)
        {
            HighlightEntry e = highlights[i];
            if (e != null && e.target != null && e.target == go)
                return true;
        }
        return false;
    }

    // Counted highlighting: an object hovered and selected at once gets one hover-on when its
    // first source arrives and one hover-off when its last source leaves.
    public static void SetHighlight(GameObject go, bool on)
    {
        if (go == null)
            return;
        for (int i = highlights.Count - 1; i >= 0; --i)
        {
            HighlightEntry e = highlights[i];
            if (e == null || e.target == null)
            {
                highlights.RemoveAt(i);
                continue;
            }
            if (e.target != go)
                continue;
            if (on)
                ++e.sources;
            else if (--e.sources < 1)
            {
                highlights.RemoveAt(i);
                SendEvent(go, "OnUIHover", false);
            }
            return;
        }
        if (on)
        {
            HighlightEntry added = new HighlightEntry();
            added.target = go;
            added.sources = 1;
            highlights.Add(added);
            SendEvent(go, "OnUIHover", true);
        }
    }

    public static UICamera CameraForLayer(int layer)
    {
        int bit = 1 << (layer & 31);
        for (int i = 0; i < registeredCameras.Count; ++i)
        {
            UICamera c = registeredCameras[i];
            if (c == null)
                continue;
            Camera cam = c.ownCamera;
            if (cam != null && (cam.cullingMask & bit) != 0)
                return c;
        }
        return null;
    }

    public static int CompareDepth(UICamera a, UICamera b)
    {
        float da = a.ownCamera != null ? a.ownCamera.depth : 0f;
        float db = b.ownCamera != null ? b.ownCamera.depth : 0f;
        if (da < db)
            return 1;
        if (da > db)
            return -1;
        return 0;
    }

    public static int CompareHitDistance(RaycastHit a, RaycastHit b) { return a.distance.CompareTo(b.distance); }

    public static bool HitIsVisible(RaycastHit hit)
    {
        Collider c = hit.collider;
        if (c == null)
            return true;
        UIWidgetPanel panel = UIKitTools.FindInAncestors<UIWidgetPanel>(c.gameObject);
        return panel == null || panel.IsPointInView(hit.point);
    }

    public static bool PickAt(Vector3 screenPos, ref RaycastHit hit)
    {
        for (int i = 0; i < registeredCameras.Count; ++i)
        {
            UICamera c = registeredCameras[i];
            if (c == null || !c.enabled || !UIKitTools.IsActive(c.gameObject))
                continue;
            Camera cam = c.ownCamera;
            eventCamera = cam;
            if (cam == null)
                continue;
            Vector3 vp = cam.ScreenToViewportPoint(screenPos);
            if (vp.x < 0f || vp.x > 1f || vp.y < 0f || vp.y > 1f)
                continue;
            Ray ray = cam.ScreenPointToRay(screenPos);
            int mask = cam.cullingMask & c.eventLayers;
            float length = c.rayLength > 0f ? c.rayLength : cam.farClipPlane - cam.nearClipPlane;
            if (c.respectPanelClipping)
            {
                RaycastHit[] hits = Physics.RaycastAll(ray, length, mask);
                if (hits.Length > 1)
                {
                    Array.Sort(hits, hitDistanceOrder);
                    for (int h = 0; h < hits.Length; ++h)
                        if (HitIsVisible(hits[h]))
                        {
                            hit = hits[h];
                            return true;
                        }
                }
                else if (hits.Length == 1 && HitIsVisible(hits[0]))
                {
                    hit = hits[0];
                    return true;
                }
            }
            else
            {
                RaycastHit nearest;
                if (Physics.Raycast(ray, out nearest, length, mask))
                {
                    hit = nearest;
                    return true;
                }
            }
        }
        return false;
    }

    public static MouseOrTouch StateForTouch(int fingerId)
    {
        MouseOrTouch t;
        if (!touchStates.TryGetValue(fingerId, out t))
        {
            t = new MouseOrTouch();
            touchStates.Add(fingerId, t);
        }
        return t;
    }

    public static void DropTouchState(int fingerId) { touchStates.Remove(fingerId); }

    public static int KeyStep(KeyCode up, KeyCode down)
    {
        if (Input.GetKeyDown(up))
            return 1;
        return Input.GetKeyDown(down) ? -1 : 0;
    }

    public static int KeyStep(KeyCode up, KeyCode up2, KeyCode down, KeyCode down2)
    {
        if (Input.GetKeyDown(up) || Input.GetKeyDown(up2))
            return 1;
        return Input.GetKeyDown(down) || Input.GetKeyDown(down2) ? -1 : 0;
    }

    public static int AxisStep(string axisName)
    {
        float now = Now;
        if (!(now > nextAxisStepTime))
            return 0;
        float v = Input.GetAxis(axisName);
        if (v > 0.75f)
        {
            nextAxisStepTime = now + AxisStepSeconds;
            return 1;
        }
        if (v < -0.75f)
        {
            nextAxisStepTime = now + AxisStepSeconds;
            return -1;
        }
        return 0;
    }

    public void SetTooltipShown(bool show)
    {
        tooltipDueTime = 0f;
        SendEvent(tooltipTarget, "OnUITooltip", show);
        if (!show)
            tooltipTarget = null;
    }

    void HideTooltip()
    {
        if (tooltipTarget != null)
            SetTooltipShown(false);
    }

    void Awake()
    {
        Camera cam = ownCamera;
        if (cam != null)
            cam.eventMask = 0;
        switch ((int)Application.platform)
        {
            case 8:
                mouseInput = false;
                touchInput = true;
                keyboardInput = false;
                controllerInput = false;
                break;
            case 11:
                mouseInput = false;
                touchInput = true;
                break;
            case 9:
            case 10:
                mouseInput = false;
                touchInput = false;
                keyboardInput = false;
                controllerInput = true;
                break;
            case 7:
            case 0:
                editorMouse = true;
                break;
        }
        Vector3 mouse = Input.mousePosition;
        mouseStates[0].screenPos = new Vector2(mouse.x, mouse.y);
        lastPointerPosition = mouseStates[0].screenPos;
        if (eventLayers == -1 && cam != null)
            eventLayers = cam.cullingMask;
    }

    void OnEnable()
    {
        registeredCameras.Add(this);
        registeredCameras.Sort(depthOrder);
    }

    void OnDisable() { registeredCameras.Remove(this); }

    static GameObject ResolveUnderPointer(Vector2 position)
    {
        if (PickAt(new Vector3(position.x, position.y, 0f), ref lastRayHit) && lastRayHit.collider != null)
            hitObject = lastRayHit.collider.gameObject;
        else
            hitObject = missTarget;
        if (hitObject == null)
            hitObject = globalReceiver;
        return hitObject;
    }

    void FixedUpdate()
    {
        if (!isInputCamera || !Application.isPlaying || !mouseInput)
            return;
        Vector3 mouse = Input.mousePosition;
        GameObject under = ResolveUnderPointer(new Vector2(mouse.x, mouse.y));
        for (int i = 0; i < mouseStates.Length; ++i)
            mouseStates[i].underPointer = under;
    }

    void Update()
    {
        if (!isInputCamera || !Application.isPlaying)
            return;
        processingCamera = this;
        if (mouseInput || (touchInput && editorMouse))
            PollMouse();
        if (touchInput)
            PollTouches();
        if (extraInputHook != null)
            extraInputHook();

        if (mouseInput && selectedObject != null && (KeyWentDown(cancelKeyA) || KeyWentDown(cancelKeyB)))
            selection = null;

        if (selectedObject != null)
        {
            string typed = Input.inputString;
            if (keyboardInput && Input.GetKeyDown(KeyCode.Delete))
                typed += "\b";
            if (!string.IsNullOrEmpty(typed))
            {
                if (!keepTooltipOnMove && tooltipTarget != null)
                    SetTooltipShown(false);
                SendEvent(selectedObject, "OnUIInput", typed);
            }
        }
        else
            textFocus = false;

        if (selectedObject != null)
            PollKeysAndController();

        if (mouseInput && mouseHover != null)
        {
            float scroll = string.IsNullOrEmpty(scrollAxis) ? 0f : Input.GetAxis(scrollAxis);
            if (scroll != 0f)
                SendEvent(mouseHover, "OnUIScroll", scroll);
            if (tooltipsEnabled && tooltipDueTime != 0f &&
                (tooltipDueTime < Now || Input.GetKey((KeyCode)304) || Input.GetKey((KeyCode)303)))
            {
                tooltipTarget = mouseHover;
                SetTooltipShown(true);
            }
        }
        processingCamera = null;
    }

    static bool KeyWentDown(KeyCode key) { return key != KeyCode.None && Input.GetKeyDown(key); }
    static bool KeyWentUp(KeyCode key) { return key != KeyCode.None && Input.GetKeyUp(key); }

    public void PollMouse()
    {
        bool repick = (mouseInput && Time.timeScale < 0.9f);
        for (int b = 0; b < 3 && !repick; ++b)
            repick = Input.GetMouseButton(b) || Input.GetMouseButtonUp(b);

        MouseOrTouch first = mouseStates[0];
        Vector3 mouse = Input.mousePosition;
        Vector2 position = new Vector2(mouse.x, mouse.y);
        first.screenPos = position;
        first.frameDelta = position - lastPointerPosition;
        bool moved = position != lastPointerPosition;
        lastPointerPosition = position;
        if (repick)
            first.underPointer = ResolveUnderPointer(position);
        for (int i = 1; i < 3; ++i)
        {
            mouseStates[i].screenPos = first.screenPos;
            mouseStates[i].frameDelta = first.frameDelta;
            mouseStates[i].underPointer = first.underPointer;
        }

        bool held = Input.GetMouseButton(0) || Input.GetMouseButton(1) || Input.GetMouseButton(2);
        if (held)
            tooltipDueTime = 0f;
        else if (mouseInput && moved && (!keepTooltipOnMove || mouseHover != first.underPointer))
        {
            if (tooltipDueTime != 0f)
                tooltipDueTime = Now + tooltipWait;
            else if (tooltipTarget != null)
                SetTooltipShown(false);
        }

        if (mouseInput && !held && mouseHover != null && mouseHover != first.underPointer)
        {
            HideTooltip();
            SetHighlight(mouseHover, false);
            mouseHover = null;
        }

        if (mouseInput)
        {
            for (int i = 0; i < 3; ++i)
            {
                bool down = Input.GetMouseButtonDown(i);
                bool up = Input.GetMouseButtonUp(i);
                activeTouch = mouseStates[i];
                activeTouchId = -1 - i;
                if (down)
                    activeTouch.cameraAtPress = eventCamera;
                else if (activeTouch.pressTarget != null)
                    eventCamera = activeTouch.cameraAtPress;
                HandlePointer(down, up);
            }
            activeTouch = null;
        }

        if (mouseInput && !held && mouseHover != first.underPointer)
        {
            tooltipDueTime = Now + tooltipWait;
            mouseHover = first.underPointer;
            SetHighlight(mouseHover, true);
        }
    }

    public void PollTouches()
    {
        seenFingers.Clear();
        int count = Input.touchCount;
        for (int i = 0; i < count; ++i)
        {
            Touch touch = Input.GetTouch(i);
            activeTouchId = multiTouch ? touch.fingerId : 1;
            seenFingers.Add(activeTouchId);
            activeTouch = StateForTouch(activeTouchId);
            int phase = (int)touch.phase;
            bool down = phase == 0 || activeTouch.isNew;
            bool up = phase == 3 || phase == 4;
            activeTouch.isNew = false;
            activeTouch.frameDelta = down ? Vector2.zero : touch.position - activeTouch.screenPos;
            activeTouch.screenPos = touch.position;
            activeTouch.underPointer = ResolveUnderPointer(activeTouch.screenPos);
            lastPointerPosition = activeTouch.screenPos;
            if (down)
                activeTouch.cameraAtPress = eventCamera;
            else if (activeTouch.pressTarget != null)
                eventCamera = activeTouch.cameraAtPress;
            if (touch.tapCount > 1)
                activeTouch.lastClickTime = Now;
            HandlePointer(down, up);
            if (up)
                DropTouchState(activeTouchId);
            activeTouch = null;
            if (!multiTouch)
                break;
        }
        CloseVanishedTouches();
    }

    // A finger the system dropped without an end phase would keep its record and its press for
    // good: its first missing frame closes it as a cancelled touch at its last position.
    void CloseVanishedTouches()
    {
        if (touchStates.Count == 0)
            return;
        vanishedFingers.Clear();
        foreach (int id in touchStates.Keys)
            if (!seenFingers.Contains(id))
                vanishedFingers.Add(id);
        for (int i = 0; i < vanishedFingers.Count; ++i)
        {
            int id = vanishedFingers[i];
            activeTouchId = id;
            activeTouch = touchStates[id];
            activeTouch.frameDelta = Vector2.zero;
            hitObject = activeTouch.underPointer;
            if (activeTouch.pressTarget != null)
                eventCamera = activeTouch.cameraAtPress;
            HandlePointer(false, true);
            DropTouchState(id);
            activeTouch = null;
        }
    }

    public void PollKeysAndController()
    {
        activeTouchId = KeyboardPointerId;
        activeTouch = controllerState;
        textFocus = selectedObject != null && selectedObject.GetComponent("UITextInput") != null;

        bool submitDown = KeyWentDown(submitKeyA) || KeyWentDown(submitKeyB);
        bool submitUp = KeyWentUp(submitKeyA) || KeyWentUp(submitKeyB);
        if (submitDown || submitUp)
        {
            controllerState.underPointer = selectedObject;
            HandlePointer(submitDown, submitUp);
            controllerState.underPointer = null;
        }

        int vertical = 0, horizontal = 0;
        if (keyboardInput)
        {
            if (textFocus)
            {
                vertical += KeyStep(KeyCode.UpArrow, KeyCode.DownArrow);
                horizontal += KeyStep(KeyCode.RightArrow, KeyCode.LeftArrow);
            }
            else
            {
                vertical += KeyStep(KeyCode.W, KeyCode.UpArrow, KeyCode.S, KeyCode.DownArrow);
                horizontal += KeyStep(KeyCode.D, KeyCode.RightArrow, KeyCode.A, KeyCode.LeftArrow);
            }
        }
        if (controllerInput)
        {
            if (!string.IsNullOrEmpty(verticalAxis))
                vertical += AxisStep(verticalAxis);
            if (!string.IsNullOrEmpty(horizontalAxis))
                horizontal += AxisStep(horizontalAxis);
        }
        if (vertical != 0)
            SendEvent(selectedObject, "OnUIKey", vertical > 0 ? KeyCode.UpArrow : KeyCode.DownArrow);
        if (horizontal != 0)
            SendEvent(selectedObject, "OnUIKey", horizontal > 0 ? KeyCode.RightArrow : KeyCode.LeftArrow);
        if (keyboardInput && Input.GetKeyDown(KeyCode.Tab))
            SendEvent(selectedObject, "OnUIKey", KeyCode.Tab);
        if (KeyWentDown(cancelKeyA))
            SendEvent(selectedObject, "OnUIKey", KeyCode.Escape);
        if (KeyWentDown(cancelKeyB))
            SendEvent(selectedObject, "OnUIKey", KeyCode.Escape);
        activeTouch = null;
    }

    public void HandlePointer(bool down, bool up)
    {
        MouseOrTouch t = activeTouch;
        if (down)
            t.held = PressesHeld;
        if (t.held)
        {
            if (up)
                t.held = false;
            return;
        }
        bool isMouse = t == mouseStates[0] || t == mouseStates[1] || t == mouseStates[2];
        float dragPixels = isMouse ? mouseDragPixels : touchDragPixels;
        float clickPixels = isMouse ? mouseClickPixels : touchClickPixels;

        if (down)
        {
            HideTooltip();
            t.pressActive = true;
            SendEvent(t.pressTarget, "OnUIPress", false);
            t.pressTarget = t.underPointer;
            t.dragTarget = t.underPointer;
            t.clickMode = isMouse ? UIClickMode.UntilMoved : UIClickMode.Anywhere;
            t.moveSincePress = Vector2.zero;
            t.dragActive = false;
            SendEvent(t.pressTarget, "OnUIPress", true);
            if (t.pressTarget != selectedObject)
            {
                HideTooltip();
                selection = null;
            }
        }
        else
        {
            if (t.clickMode != UIClickMode.Off && !keepPressOnTarget && !up && t.pressActive && t.pressTarget != hitObject)
            {
                dragInProgress = true;
                SendEvent(t.pressTarget, "OnUIPress", false);
                t.pressTarget = hitObject;
                SendEvent(t.pressTarget, "OnUIPress", true);
                dragInProgress = false;
            }
            if (t.pressTarget != null && t.frameDelta != Vector2.zero)
            {
                t.moveSincePress += t.frameDelta;
                float distance = t.moveSincePress.magnitude;
                if (!t.dragActive && distance > dragPixels)
                {
                    t.dragActive = true;
                    t.frameDelta = t.moveSincePress;
                }
                if (t.dragActive)
                {
                    HideTooltip();
                    bool wasOff = t.clickMode == UIClickMode.Off;
                    dragInProgress = true;
                    SendEvent(t.dragTarget, "OnUIDrag", t.frameDelta);
                    dragInProgress = false;
                    if (wasOff)
                        t.clickMode = UIClickMode.Off;
                    else if (t.clickMode == UIClickMode.UntilMoved && distance > clickPixels)
                        t.clickMode = UIClickMode.Off;
                }
            }
        }

        if (up)
        {
            t.pressActive = false;
            HideTooltip();
            if (t.pressTarget != null)
            {
                SendEvent(t.pressTarget, "OnUIPress", false);
                if (mouseInput && t.pressTarget == mouseHover)
                    SendEvent(t.pressTarget, "OnUIHover", true);
                if (t.dragTarget == t.underPointer || (t.clickMode != UIClickMode.Off && t.moveSincePress.magnitude < dragPixels))
                {
                    if (t.pressTarget != selectedObject)
                    {
                        selectedObject = t.pressTarget;
                        SendEvent(t.pressTarget, "OnUISelect", true);
                    }
                    else
                        selectedObject = t.pressTarget;
                    if (t.clickMode != UIClickMode.Off)
                    {
                        float now = Now;
                        SendEvent(t.pressTarget, "OnUIClick", null);
                        if (now < t.lastClickTime + DoubleClickSeconds)
                            SendEvent(t.pressTarget, "OnUIDoubleClick", null);
                        t.lastClickTime = now;
                    }
                }
                else
                    SendEvent(t.underPointer, "OnUIDrop", t.dragTarget);
            }
            t.dragActive = false;
            t.pressTarget = null;
            t.dragTarget = null;
        }
    }
}
