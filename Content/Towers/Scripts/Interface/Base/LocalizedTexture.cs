using VireoEngine;

// A textured widget with one version of its texture per language: every language folder holds
// its own texture under the name the widget shows, and a language without one keeps the
// texture the widget has.
public class LocalizedTexture : UIElement
{
    public UIWidget widget;

    protected override void Start()
    {
        widget = GetComponent<UIWidget>();
        base.Start();
    }

    public override void UpdateTexts()
    {
        if (widget == null)
            return;
        Texture current = widget.MainTexture;
        if (current == null)
            return;
        Texture found = PrefabCache.LoadLocalizedTexture(current.name);
        if (found != null)
            widget.MainTexture = found;
    }
}
