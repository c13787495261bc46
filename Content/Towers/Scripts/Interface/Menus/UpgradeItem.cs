using VireoEngine;

// An item of the upgrade screen: locked (its locked sprite and lock icon) until the profile has
// the skill or the tower it belongs to; a click opens the dialog for its type, and a click on a
// locked item has the screen say what unlocks it. The kit has no sprite-swapping button: the
// look is the background widget and its three sprite names.
public abstract class UpgradeItem : MonoBehaviour
{
    public Component lockIcon;
    public UpgradeDialog owner;
    public UpgradeScreen screen;
    public UISpriteWidget buttonLook;
    public bool locked;
    public string normalSprite = string.Empty;
    public string hoverSprite = string.Empty;
    public string pressedSprite = string.Empty;

    void Awake()
    {
        if (buttonLook == null)
            buttonLook = GetComponentInChildren<UISpriteWidget>();
    }

    void Start()
    {
        SetLocked(locked);
        UIControl.Get(gameObject).onClick = OnClick;
    }

    public bool Locked { get { return locked; } }

    public void SetLocked(bool value)
    {
        locked = value;
        // A locked item still takes its taps: they ask why it is locked.
        Collider c = GetComponent<Collider>();
        if (c != null)
            c.enabled = true;
        ShowSprite(value ? pressedSprite : normalSprite);
        if (lockIcon != null)
            lockIcon.gameObject.SetActive(value);
    }

    protected void SetSprites(string name, string normalSuffix, string lockedSuffix)
    {
        normalSprite = name + normalSuffix;
        hoverSprite = normalSprite;
        pressedSprite = name + lockedSuffix;
        ShowSprite(normalSprite);
    }

    void ShowSprite(string name)
    {
        if (buttonLook != null && !string.IsNullOrEmpty(name))
            buttonLook.SpriteName = name;
    }

    public void OnClick()
    {
        if (locked)
        {
            if (screen != null)
                screen.ShowLockedNotice(this);
            return;
        }
        if (owner != null)
            Select();
    }

    public abstract void Select();

    // The item's title as the dialog shows it.
    public abstract string Title();

    // The level whose victory unlocks the item; 0 when the tables do not say.
    public abstract int UnlockLevel();
}
