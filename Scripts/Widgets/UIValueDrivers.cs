using VireoEngine;

// Copies alpha into the widget and the panel of its object every frame; the widget's setters
// compare first, so an unchanged value refills nothing.
public class UIAlphaDriver : MonoBehaviour
{
    public UIWidget widget;
    public UIWidgetPanel panel;
    public float alpha = 1f;

    void Start()
    {
        widget = GetComponent<UIWidget>();
        panel = GetComponent<UIWidgetPanel>();
        Apply();
    }

    void Update() { Apply(); }

    void Apply()
    {
        if (widget != null)
            widget.Alpha = alpha;
        if (panel != null)
            panel.Opacity = alpha;
    }
}

// Copies color into the widget of its object every frame.
public class UIColorDriver : MonoBehaviour
{
    public UIWidget widget;
    public Color color = Color.white;

    void Start() { widget = GetComponent<UIWidget>(); }

    void Update()
    {
        if (widget != null)
            widget.Color = color;
    }
}
