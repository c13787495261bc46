using VireoEngine;

// One met mob in the almanac's grid: its icon and name; a press opens the popup.
public class MobListItem : UIElement
{
    public GameObject button;
    public UISpriteWidget icon;
    public UITextLabel nameLabel;
    public InfoPopup popup;
    public MobTypes mobType;

    public void Setup(MobTypes type, InfoPopup infoPopup)
    {
        mobType = type;
        popup = infoPopup;
        ShowIcon();
        UpdateTexts();
    }

    public override void UpdateTexts()
    {
        if (nameLabel != null)
            nameLabel.Text = TextTable.Get(AlmanacTexts.MobSection, mobType.ToString());
    }

    protected override void Start()
    {
        base.Start();
        UIControl control = UIControl.Get(button != null ? button : gameObject);
        if (control != null)
            control.onClick = Pressed;
        ShowIcon();
    }

    void Pressed()
    {
        if (popup != null && MobDatabase.Get(mobType) != null)
            popup.ShowMob(mobType, icon);
    }

    void ShowIcon()
    {
        if (icon != null)
            icon.SpriteName = mobType.ToString() + AlmanacTexts.IconSuffix;
    }
}
