using VireoEngine;

// An item of the upgrade screen: locked (its locked sprite, not clickable) until the profile has
// the skill or the tower it belongs to; a click opens the dialog for its type. The kit has no
// sprite-swapping button: the look is the background widget and its three sprite names.
public abstract class UpgradeItem : MonoBehaviour
{
    public Component lockIcon;
    public UpgradeDialog owner;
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
        Collider c = GetComponent<Collider>();
        if (c != null)
            c.enabled = !value;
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
        if (owner != null)
            Select();
    }

    public abstract void Select();
}
