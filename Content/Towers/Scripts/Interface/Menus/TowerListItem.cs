using VireoEngine;

// A fixed tower entry of the almanac: unlocked towers show their sprite and open the popup;
// locked ones (or all, without a profile) show the locked sprite and take no touches.
public class TowerListItem : UIElement
{
    public GameObject lockOverlay;
    public InfoPopup popup;
    public UIButtonSpriteSwap buttonLook;
    public TowerTypes towerType;

    protected override void Start()
    {
        base.Start();
        buttonLook = GetComponent<UIButtonSpriteSwap>();
        UIControl control = UIControl.Get(gameObject);
        if (control != null)
            control.onClick = Pressed;
        Refresh();
    }

    // The almanac stays in the menu while the player changes profiles: each showing follows the
    // current one, not the profile of the first showing.
    void OnEnable()
    {
        if (buttonLook != null)
            Refresh();
    }

    public bool Unlocked
    {
        get
        {
            Profile profile = ProfileStore.CurrentProfile;
            return profile != null && profile.IsTowerAvailable(towerType);
        }
    }

    public void Refresh()
    {
        bool unlocked = Unlocked;
        Collider c = GetComponent<Collider>();
        if (c != null)
            c.enabled = unlocked;
        string name = towerType.ToString();
        string shown = name + (unlocked ? AlmanacTexts.UnlockedSuffix : AlmanacTexts.LockedSuffix);
        string locked = name + AlmanacTexts.LockedSuffix;
        if (buttonLook != null)
        {
            buttonLook.idleSpriteName = shown;
            buttonLook.hoverSpriteName = shown;
            buttonLook.pressSpriteName = shown;
            buttonLook.offSpriteName = locked;
            if (buttonLook.targetSprite != null)
                buttonLook.targetSprite.SpriteName = shown;
        }
        if (lockOverlay != null)
            UIKitTools.SetActive(lockOverlay, !unlocked);
    }

    void Pressed()
    {
        if (popup != null && TowerDatabase.Get(towerType) != null)
            popup.ShowTower(towerType, buttonLook != null ? buttonLook.targetSprite : null);
    }
}
