using VireoEngine;

// Tints a target object while the pointer hovers over it or presses it, through the kit's
// colour tween, so the change is animated and runs on real time.
public class UIButtonTint : MonoBehaviour
{
    public GameObject tweenTarget;
    public Color hover = new Color(0.6f, 1f, 0.2f, 1f);
    public Color pressed = Color.gray;
    public float fadeTime = 0.2f;

    Color defaultColor;
    protected bool started;
    bool highlighted;

    // Read before start-up it captures the target's colour afresh each time; written, it is
    // only stored, and the target shows it at the next tween.
    public Color DefaultColor
    {
        get
        {
            if (!started)
                Init();
            return defaultColor;
        }
        set { defaultColor = value; }
    }

    void Start()
    {
        if (!started)
        {
            Init();
            started = true;
        }
    }

    protected void Init()
    {
        if (tweenTarget == null)
            tweenTarget = gameObject;
        UIWidget widget = tweenTarget.GetComponent<UIWidget>();
        if (widget != null)
            defaultColor = widget.Color;
        else
        {
            Renderer r = tweenTarget.GetComponent<Renderer>();
            if (r != null)
                defaultColor = r.material.color;
            else
            {
                Light lamp = tweenTarget.GetComponent<Light>();
                if (lamp != null)
                    defaultColor = lamp.color;
                else
                {
                    Debug.LogWarning(UIKitTools.GetHierarchyPath(gameObject) + " has nothing to tint: it needs a widget, a renderer or a light", this);
                    enabled = false;
                }
            }
        }
        OnEnable();
    }

    protected virtual void OnEnable()
    {
        if (started && highlighted)
            OnUIHover(UICamera.IsHovered(gameObject));
    }

    void OnDisable()
    {
        if (started && tweenTarget != null)
        {
            UIColorTween tween = tweenTarget.GetComponent<UIColorTween>();
            if (tween != null)
            {
                tween.value = defaultColor;
                tween.enabled = false;
            }
        }
    }

    protected virtual void OnUIPress(bool isPressed)
    {
        if (!enabled)
            return;
        if (!started)
            Start();
        Color towards = isPressed ? pressed : (UICamera.IsHovered(gameObject) ? hover : defaultColor);
        UIColorTween.Run(tweenTarget, fadeTime, towards);
    }

    protected virtual void OnUIHover(bool isOver)
    {
        if (!enabled)
            return;
        if (!started)
            Start();
        UIColorTween.Run(tweenTarget, fadeTime, isOver ? hover : defaultColor);
        highlighted = isOver;
    }
}
