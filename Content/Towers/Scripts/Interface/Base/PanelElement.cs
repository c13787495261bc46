using VireoEngine;

// An element that holds the widget panel on its own object; the fading panels and the battle
// screens build on it.
public class PanelElement : UIElement
{
    public UIWidgetPanel panel;

    protected override void Start()
    {
        panel = GetComponent<UIWidgetPanel>();
        base.Start();
    }
}
