using VireoEngine;

// A mob's card opened from its notice: icon, name, description and the almanac's statistics
// blocks. Its buttons take no taps while it slides.
public class MobInfoDialog : TooltipDialog
{
    public const string DescriptionSection = "MobDescriptions";

    // Only its collider is switched here.
    public Component firstButton;
    public UITextLabel nameLabel;
    public UITextLabel descriptionLabel;
    public UISpriteWidget icon;
    public Component hideButton;
    public InfoTooltipPool statistics;

    public void Setup(MobTypes type)
    {
        string key = type.ToString();
        if (icon != null)
            icon.SpriteName = key + AlmanacTexts.IconSuffix;
        if (nameLabel != null)
            nameLabel.Text = TextTable.Get(AlmanacTexts.MobSection, key);
        if (descriptionLabel != null)
            descriptionLabel.Text = TextTable.Get(DescriptionSection, key);
        if (statistics != null)
        {
            statistics.ShowMob(type);
            // The pool's blocks come from a prefab of the menus' layer; here they must be drawn
            // and hit by the battle interface's camera.
            UIKitTools.SetLayerRecursively(statistics.gameObject, CachedGameObject.layer);
        }
    }

    protected override void OnSlideStart()
    {
        SetCollider(hideButton, false);
        SetCollider(firstButton, false);
    }

    protected override void OnSlideEnd()
    {
        SetCollider(hideButton, true);
        SetCollider(firstButton, true);
    }

    void Start()
    {
        if (hideButton != null)
            UIEventRelay.Get(hideButton.gameObject).Clicked += delegate { Hide(); };
    }

    static void SetCollider(Component button, bool on)
    {
        Collider c = button != null ? button.collider : null;
        if (c != null)
            c.enabled = on;
    }
}
