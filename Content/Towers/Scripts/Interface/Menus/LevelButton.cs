using System.Globalization;
using VireoEngine;

// One level of the level list: its number, its recorded stars and a lock; a click on an open
// level loads it through the loading scene.
public class LevelButton : UIElement
{
    public const string NumberFormat = "{0}";

    public UITextLabel levelLabel;
    public Component lockIcon;
    public string fullStarSprite = "StarFull";
    public string emptyStarSprite = "StarEmpty";
    public UISpriteWidget[] stars;
    // The kit has no sprite-swapping button: the look is the background widget and its two
    // sprite names.
    public UISpriteWidget buttonLook;
    public string normalSprite = "Button";
    public string pressedSprite = "ButtonPressed";
    UIScrollAreaDragRelay dragRelay;
    public int Level = 1;
    public bool locked;

    // A new copy is enabled and refreshed, and its relay pointed at the scroll area, before its
    // start: the relay is looked up at awake.
    // A scene or prefab list of script references arrives without its entries from the data
    // format; the stars are then the button's star-sprite widgets in child order.
    void Awake()
    {
        dragRelay = GetComponent<UIScrollAreaDragRelay>();
        if (stars == null || !System.Array.Exists(stars, delegate(UISpriteWidget s) { return s != null; }))
        {
            System.Collections.Generic.List<UISpriteWidget> found = new System.Collections.Generic.List<UISpriteWidget>();
            foreach (UISpriteWidget w in GetComponentsInChildren<UISpriteWidget>(true))
                if (w.SpriteName == fullStarSprite || w.SpriteName == emptyStarSprite)
                    found.Add(w);
            stars = found.ToArray();
        }
        // The stars and the lock share the look's atlas: drawn above it, never in the order the
        // panel happens to meet them.
        int above = buttonLook != null ? buttonLook.Depth + 1 : 1;
        foreach (UISpriteWidget star in stars)
            if (star != null)
                star.Depth = above;
        UIWidget lockWidget = lockIcon != null ? lockIcon.GetComponent<UIWidget>() : null;
        if (lockWidget != null)
            lockWidget.Depth = above;
    }

    public UIScrollAreaDragRelay DragRelay { get { return dragRelay; } }

    protected override void Start()
    {
        base.Start();
        if (dragRelay == null)
            dragRelay = GetComponent<UIScrollAreaDragRelay>();
        UIControl.Get(gameObject).onClick = OnClick;
    }

    void OnEnable()
    {
        Refresh();
    }

    public void OnClick()
    {
        if (!locked && ProfileStore.CurrentProfile != null)
            LevelLoadScreen.LoadLevel(Level, true);
    }

    public void Refresh()
    {
        Profile profile = ProfileStore.CurrentProfile;
        if (profile == null)
            return;
        int earned = profile.GetStars(Level);
        int i = 0;
        if (stars != null)
            foreach (UISpriteWidget star in stars)
                if (star != null)
                {
                    star.SpriteName = i < earned ? fullStarSprite : emptyStarSprite;
                    ++i;
                }
        locked = profile.HighestLevel + 1 < Level;
        Collider c = GetComponent<Collider>();
        if (c != null)
            c.enabled = !locked;
        if (lockIcon != null)
            lockIcon.gameObject.SetActive(locked);
        if (levelLabel != null)
            levelLabel.Text = locked ? null : string.Format(CultureInfo.InvariantCulture, NumberFormat, Level);
        if (buttonLook != null)
            buttonLook.SpriteName = locked ? pressedSprite : normalSprite;
    }
}
