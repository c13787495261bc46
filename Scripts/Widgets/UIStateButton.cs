using VireoEngine;

// A tinted button with an enabled state: it is enabled exactly when its collider is, so a
// disabled button is invisible to the UI camera's raycasts and shows its disabled colour.
public class UIStateButton : UIButtonTint
{
    public Color disabledColor = Color.gray;

    public bool IsEnabled
    {
        get
        {
            Collider c = GetComponent<Collider>();
            return c != null && c.enabled;
        }
        set
        {
            Collider c = GetComponent<Collider>();
            if (c != null && c.enabled != value)
            {
                c.enabled = value;
                UpdateColor(value, false);
            }
        }
    }

    protected override void OnEnable()
    {
        if (IsEnabled)
            base.OnEnable();
        else
            UpdateColor(false, true);
    }

    protected override void OnUIHover(bool isOver)
    {
        if (IsEnabled)
            base.OnUIHover(isOver);
    }

    protected override void OnUIPress(bool isPressed)
    {
        if (IsEnabled)
            base.OnUIPress(isPressed);
    }

    // Shows the button as available (its default colour) or not (the disabled colour), over
    // 0.15 s or at once.
    public void UpdateColor(bool shouldBeEnabled, bool immediate)
    {
        if (tweenTarget == null)
            return;
        if (!started)
        {
            started = true;
            Init();
        }
        Color towards = shouldBeEnabled ? DefaultColor : disabledColor;
        UIColorTween tween = UIColorTween.Run(tweenTarget, 0.15f, towards);
        if (immediate)
        {
            tween.value = towards;
            tween.enabled = false;
        }
    }
}
