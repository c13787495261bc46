using VireoEngine;

// Turns a target by extra angles while hovered or pressed, through the kit's rotation tween.
public class UIButtonTwist : MonoBehaviour
{
    public Transform twistTarget;
    public Vector3 hoverAngles = Vector3.zero;
    public Vector3 pressAngles = Vector3.zero;
    public float tweenDuration = 0.2f;
    Quaternion restRotation;
    bool started;
    bool hovered;

    void Start() { StartUp(); }

    void StartUp()
    {
        if (started)
            return;
        started = true;
        if (twistTarget == null)
            twistTarget = transform;
        restRotation = twistTarget.localRotation;
    }

    void OnEnable()
    {
        if (started && hovered)
            OnUIHover(UICamera.IsHovered(gameObject));
    }

    void OnDisable()
    {
        if (started && twistTarget != null)
        {
            UIRotationTween tween = twistTarget.GetComponent<UIRotationTween>();
            if (tween != null)
            {
                tween.value = restRotation;
                tween.enabled = false;
            }
        }
    }

    void TurnTo(Quaternion goal)
    {
        UIRotationTween.Run(twistTarget.gameObject, tweenDuration, goal).easing = UITweenEasing.SlowStartEnd;
    }

    void OnUIPress(bool pressed)
    {
        if (!enabled)
            return;
        StartUp();
        if (pressed)
            TurnTo(restRotation * Quaternion.Euler(pressAngles));
        else if (UICamera.IsHovered(gameObject))
            TurnTo(restRotation * Quaternion.Euler(hoverAngles));
        else
            TurnTo(restRotation);
    }

    void OnUIHover(bool over)
    {
        if (!enabled)
            return;
        StartUp();
        TurnTo(over ? restRotation * Quaternion.Euler(hoverAngles) : restRotation);
        hovered = over;
    }
}

// Scales a target by a factor while hovered or pressed, through the kit's scale tween.
public class UIButtonSwell : MonoBehaviour
{
    public Transform swellTarget;
    public Vector3 hoverScale = new Vector3(1.1f, 1.1f, 1.1f);
    public Vector3 pressScale = new Vector3(1.05f, 1.05f, 1.05f);
    public float tweenDuration = 0.2f;
    Vector3 restScale;
    bool started;
    bool hovered;

    void Start() { StartUp(); }

    void StartUp()
    {
        if (started)
            return;
        started = true;
        if (swellTarget == null)
            swellTarget = transform;
        restScale = swellTarget.localScale;
    }

    void OnEnable()
    {
        if (started && hovered)
            OnUIHover(UICamera.IsHovered(gameObject));
    }

    void OnDisable()
    {
        if (started && swellTarget != null)
        {
            UIScaleTween tween = swellTarget.GetComponent<UIScaleTween>();
            if (tween != null)
            {
                tween.value = restScale;
                tween.enabled = false;
            }
        }
    }

    void ScaleTo(Vector3 goal)
    {
        UIScaleTween.Run(swellTarget.gameObject, tweenDuration, goal).easing = UITweenEasing.SlowStartEnd;
    }

    void OnUIPress(bool pressed)
    {
        if (!enabled)
            return;
        StartUp();
        if (pressed)
            ScaleTo(Vector3.Scale(restScale, pressScale));
        else if (UICamera.IsHovered(gameObject))
            ScaleTo(Vector3.Scale(restScale, hoverScale));
        else
            ScaleTo(restScale);
    }

    void OnUIHover(bool over)
    {
        if (!enabled)
            return;
        StartUp();
        ScaleTo(over ? Vector3.Scale(restScale, hoverScale) : restScale);
        hovered = over;
    }
}

// Shows one of four sprites for the normal, hovered, pressed and disabled states; its own
// collider's enabled state is the button's.
public class UIButtonSpriteSwap : MonoBehaviour
{
    public UISpriteWidget targetSprite;
    public string idleSpriteName;
    public string hoverSpriteName;
    public string pressSpriteName;
    public string offSpriteName;
    public bool snapSize = true;

    public bool ButtonEnabled
    {
        get
        {
            Collider c = GetComponent<Collider>();
            return c != null && c.enabled;
        }
        set
        {
            Collider c = GetComponent<Collider>();
            if (c == null || c.enabled == value)
                return;
            c.enabled = value;
            ShowState();
        }
    }

    void Awake()
    {
        if (targetSprite == null)
            targetSprite = GetComponentInChildren<UISpriteWidget>();
    }

    void OnEnable() { ShowState(); }

    void Show(string spriteName)
    {
        targetSprite.SpriteName = spriteName;
        if (snapSize)
            targetSprite.SnapToPixels();
    }

    void ShowState()
    {
        if (targetSprite == null)
            return;
        bool on = ButtonEnabled;
        if (!on)
            Show(offSpriteName);
        else
            Show(UICamera.IsHovered(gameObject) ? hoverSpriteName : idleSpriteName);
    }

    void OnUIHover(bool over)
    {
        if (ButtonEnabled && targetSprite != null)
            Show(over ? hoverSpriteName : idleSpriteName);
    }

    void OnUIPress(bool pressed)
    {
        if (pressed)
        {
            if (targetSprite != null)
                Show(pressSpriteName);
        }
        else
            ShowState();
    }
}

// Makes one key press and click its object, as a pointer would.
public class UIKeyToClick : MonoBehaviour
{
    public KeyCode key = KeyCode.None;

    void Update()
    {
        if (UICamera.textFocus || key == KeyCode.None)
            return;
        if (Input.GetKeyDown(key))
            SendMessage("OnUIPress", true, SendMessageOptions.DontRequireReceiver);
        if (Input.GetKeyUp(key))
        {
            SendMessage("OnUIPress", false, SendMessageOptions.DontRequireReceiver);
            SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
        }
    }
}

// Moves the UI camera's selection along designer-set links on the arrow keys and Tab.
public class UISelectionLinks : MonoBehaviour
{
    public Component selectOnClick;
    public Component selectOnUp;
    public Component selectOnDown;
    public Component selectOnLeft;
    public Component selectOnRight;
    public bool startsSelected;

    void Start()
    {
        if (startsSelected && (UICamera.selection == null || !UIKitTools.IsActive(UICamera.selection)))
            UICamera.selection = gameObject;
    }

    static bool Select(Component link)
    {
        if (link == null)
            return false;
        UICamera.selection = link.gameObject;
        return true;
    }

    void OnUIKey(KeyCode key)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        switch (key)
        {
            case KeyCode.UpArrow: Select(selectOnUp); break;
            case KeyCode.DownArrow: Select(selectOnDown); break;
            case KeyCode.RightArrow: Select(selectOnRight); break;
            case KeyCode.LeftArrow: Select(selectOnLeft); break;
            case KeyCode.Tab:
                if (Input.GetKey((KeyCode)304) || Input.GetKey((KeyCode)303))
                {
                    if (!Select(selectOnLeft) && !Select(selectOnUp) && !Select(selectOnDown))
                        Select(selectOnRight);
                }
                else if (!Select(selectOnRight) && !Select(selectOnDown) && !Select(selectOnUp))
                    Select(selectOnLeft);
                break;
        }
    }

    void OnUIClick()
    {
        if (enabled && selectOnClick != null)
            UICamera.selection = selectOnClick.gameObject;
    }
}
