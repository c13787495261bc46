using VireoEngine;

// The almanac's popup: a type's name, its icon and the measured blocks of its record.
public class InfoPopup : MonoBehaviour
{
    public UITextLabel titleLabel;
    public UISpriteWidget icon;
    public GameObject closeButton;
    public InfoTooltipPool tooltipPool;

    void Start()
    {
        if (closeButton != null)
            UIEventRelay.Get(closeButton).Clicked += delegate { UIKitTools.SetActive(gameObject, false); };
    }

    public void ShowTower(TowerTypes type, UISpriteWidget source)
    {
        Show(TextTable.Get(AlmanacTexts.TowerSection, type.ToString()), source);
        if (tooltipPool != null)
            tooltipPool.ShowTower(type);
    }

    public void ShowMob(MobTypes type, UISpriteWidget source)
    {
        Show(TextTable.Get(AlmanacTexts.MobSection, type.ToString()), source);
        if (tooltipPool != null)
            tooltipPool.ShowMob(type);
    }

    void Show(string title, UISpriteWidget source)
    {
        if (titleLabel != null)
            titleLabel.Text = title;
        if (icon != null && source != null)
        {
            icon.SourceAtlas = source.SourceAtlas;
            icon.SpriteName = source.SpriteName;
        }
        UIKitTools.SetActive(gameObject, true);
    }
}
