using VireoEngine;

// Tints a widget by the value slider beside it with a colour taken from a ramp: the value runs
// from the first colour to the last, blending between neighbours. The widget keeps its alpha.
public class UISliderColorRamp : MonoBehaviour
{
    public UIWidget tintedWidget;
    public Color[] rampColors = { new Color(1f, 0f, 0f, 1f), new Color(1f, 235f / 255f, 4f / 255f, 1f), new Color(0f, 1f, 0f, 1f) };
    public UIValueSlider rampSlider;

    void Start()
    {
        rampSlider = GetComponent<UIValueSlider>();
        Update();
    }

    void Update()
    {
        if (tintedWidget == null || rampColors == null || rampColors.Length == 0)
            return;
        int n = rampColors.Length;
        float v = rampSlider.Value * (n - 1);
        int i = Mathf.FloorToInt(v);
        Color c;
        if (i < 0)
            c = rampColors[0];
        else if (i + 1 < n)
            c = Color.Lerp(rampColors[i], rampColors[i + 1], Mathf.Clamp01(v - i));
        else if (i < n)
            c = rampColors[i];
        else
            c = rampColors[n - 1];
        c.a = tintedWidget.Color.a;
        tintedWidget.Color = c;
    }
}
