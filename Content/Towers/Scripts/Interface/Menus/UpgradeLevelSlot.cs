using System.Globalization;
using VireoEngine;

// One level of an upgrade in the dialog: for sale or owned, lit when owned or next to buy, and
// clickable only while enabled. Every row says what the level changes and what it costs; a row
// not yet open to buy says so in a word of its own beside its price, and an owned row shows a
// checkmark where a row for sale shows its star. The next level while the balance is short
// stays clickable (the dialog then says why nothing is bought) but shows dimmed. The look is
// set on the widgets at once, whether the row is shown yet or not.
public class UpgradeLevelSlot : MonoBehaviour
{
    public const string NumberFormat = "{0}";
    public const string UnlitSection = "Upgrades";
    public const string UnlitKey = "Unlit";
    public const string BoughtSprite = "Checkmark";

    // The row's inner width is the unlit frame's, 440 units about the row's middle; its parts
    // keep this margin from the frame's edges and a gap between each other.
    public const float InnerHalfWidth = 220f;
    public const float EdgeMargin = 14f;
    public const float Gap = 8f;
    public const float TextLeft = -170f;
    public const float StarHalfWidth = 15f;
    public const float DescriptionScale = 20f;
    public const float SmallDescriptionScale = 16f;
    public const float PriceScale = 22f;
    public static readonly Color ShortPriceColour = new Color(1f, 0.45f, 0.35f, 1f);
    public const float ShortTextAlpha = 0.75f;

    public Component forSaleMarker;
    public UISpriteWidget boughtMarker;
    public Component unlitDecoration1;
    public Component unlitDecoration2;
    public UITextLabel priceLabel;
    public UITextLabel descriptionLabel;
    public UITextLabel lockedLabel;
    public UIButtonTint button;
    int price;
    bool forSale;
    bool disabled;
    bool lit;
    bool unaffordable;
    bool lookKnown;
    Color normalLook = Color.white;
    Color priceColour = Color.white;
    Color descriptionColour = Color.white;
    public int Level;

    public int Price
    {
        get { return price; }
        set
        {
            price = value;
            if (priceLabel != null)
                priceLabel.Text = string.Format(CultureInfo.InvariantCulture, NumberFormat, value);
            Arrange();
        }
    }

    public bool ForSale
    {
        get { return forSale; }
        set
        {
            forSale = value;
            if (forSaleMarker != null)
                forSaleMarker.gameObject.SetActive(value);
            UISpriteWidget check = value ? boughtMarker : BoughtMark();
            if (check != null)
                check.gameObject.SetActive(!value);
            Arrange();
        }
    }

    // The checkmark of an owned row, a copy of the star made on first use.
    UISpriteWidget BoughtMark()
    {
        if (boughtMarker == null && forSaleMarker != null)
        {
            GameObject copy = Instantiate(forSaleMarker.gameObject) as GameObject;
            if (copy != null)
            {
                Transform t = copy.transform;
                Transform star = forSaleMarker.transform;
                t.parent = star.parent;
                t.localPosition = star.localPosition;
                t.localRotation = Quaternion.identity;
                t.localScale = star.localScale;
                copy.layer = forSaleMarker.gameObject.layer;
                copy.name = "Bought";
                boughtMarker = copy.GetComponent<UISpriteWidget>();
                if (boughtMarker != null)
                    boughtMarker.SpriteName = BoughtSprite;
            }
        }
        return boughtMarker;
    }

    public bool Disabled
    {
        get { return disabled; }
        set
        {
            disabled = value;
            ApplyLook();
        }
    }

    // The next level to buy while the balance is below its price.
    public bool Unaffordable
    {
        get { return unaffordable; }
        set
        {
            unaffordable = value;
            ApplyLook();
        }
    }

    public bool Lit
    {
        get { return lit; }
        set
        {
            lit = value;
            if (unlitDecoration1 != null)
                unlitDecoration1.gameObject.SetActive(!value);
            if (unlitDecoration2 != null)
                unlitDecoration2.gameObject.SetActive(!value);
            UITextLabel word = LockedWord();
            if (word != null)
                word.gameObject.SetActive(!value);
            UpdateTexts();
        }
    }

    public void UpdateTexts()
    {
        if (lockedLabel != null)
            lockedLabel.Text = TextTable.Get(UnlitSection, UnlitKey);
        Arrange();
    }

    public string Description
    {
        get { return descriptionLabel != null ? descriptionLabel.Text : null; }
        set
        {
            if (descriptionLabel != null)
            {
                descriptionLabel.gameObject.SetActive(true);
                descriptionLabel.Text = value;
            }
            Arrange();
        }
    }

    public GameObject ButtonObject { get { return button != null ? button.gameObject : gameObject; } }

    public string LockedText { get { return lockedLabel != null && lockedLabel.gameObject.activeSelf ? lockedLabel.Text : ""; } }

    // The word of an unlit row, a copy of the price label made on first use.
    UITextLabel LockedWord()
    {
        if (lockedLabel == null && priceLabel != null)
        {
            GameObject copy = Instantiate(priceLabel.gameObject) as GameObject;
            if (copy != null)
            {
                Transform t = copy.transform;
                t.parent = priceLabel.transform.parent;
                t.localPosition = priceLabel.transform.localPosition;
                t.localRotation = Quaternion.identity;
                t.localScale = priceLabel.transform.localScale;
                copy.layer = priceLabel.gameObject.layer;
                copy.name = "Locked";
                lockedLabel = copy.GetComponent<UITextLabel>();
            }
        }
        return lockedLabel;
    }

    void Remember()
    {
        if (lookKnown)
            return;
        lookKnown = true;
        UIWidget face = Face();
        if (face != null)
            normalLook = face.Color;
        if (priceLabel != null)
            priceColour = priceLabel.Color;
        if (descriptionLabel != null)
            descriptionColour = descriptionLabel.Color;
    }

    UIWidget Face()
    {
        if (button == null)
            return null;
        GameObject tinted = button.tweenTarget != null ? button.tweenTarget : button.gameObject;
        return tinted.GetComponent<UIWidget>();
    }

    // The colours of the row's state, written on its widgets now: a colour tween started on a
    // row that is not shown yet would not reach them.
    void ApplyLook()
    {
        Remember();
        GameObject target = button != null ? button.gameObject : gameObject;
        Collider c = target.GetComponent<Collider>();
        if (c != null)
            c.enabled = !disabled;
        Color look = disabled || unaffordable ? (button != null ? button.pressed : Color.gray) : normalLook;
        UIWidget face = Face();
        if (face != null)
        {
            UIColorTween running = face.GetComponent<UIColorTween>();
            if (running != null)
                running.enabled = false;
            face.Color = look;
        }
        if (button != null)
        {
            // Read first: before its start the tint takes the target's colour as its default.
            Color ignored = button.DefaultColor;
            button.DefaultColor = look;
        }
        bool shortNow = unaffordable && !disabled;
        if (priceLabel != null)
            priceLabel.Color = shortNow ? ShortPriceColour : priceColour;
        if (descriptionLabel != null)
        {
            Color text = descriptionColour;
            if (shortNow)
                text.a *= ShortTextAlpha;
            descriptionLabel.Color = text;
        }
    }

    // Right to left inside the frame: the price, the star (the checkmark of an owned row), the
    // word of an unlit row; the description takes what is left from the left edge, on two
    // smaller lines when one is too narrow.
    void Arrange()
    {
        float right = InnerHalfWidth - EdgeMargin;
        if (priceLabel != null)
        {
            Place(priceLabel, UIWidgetPivot.Right, right, PriceScale);
            right -= Width(priceLabel) + Gap;
        }
        Component mark = forSale ? forSaleMarker : (Component)boughtMarker;
        if (mark != null)
        {
            Transform star = mark.transform;
            star.localPosition = new Vector3(right - StarHalfWidth, 0f, star.localPosition.z);
            UIWidget starWidget = mark.GetComponent<UIWidget>();
            UIWidget frame = unlitDecoration1 != null ? unlitDecoration1.GetComponent<UIWidget>() : null;
            // Over the unlit frame, which the prefab's order draws above it.
            if (starWidget != null && frame != null && starWidget.Depth <= frame.Depth)
                starWidget.Depth = frame.Depth + 1;
            right -= 2f * StarHalfWidth + Gap;
        }
        if (!lit && lockedLabel != null)
        {
            Place(lockedLabel, UIWidgetPivot.Right, right, PriceScale);
            float room = right - TextLeft - 40f;
            float w = Width(lockedLabel);
            // A long word in another language shrinks rather than leaves the frame.
            if (w > room && w > 0f)
            {
                float scale = Mathf.Max(10f, Mathf.Floor(PriceScale * room / w));
                lockedLabel.CachedTransform.localScale = new Vector3(scale, scale, 1f);
                w = Width(lockedLabel);
            }
            right -= w + Gap;
        }
        if (descriptionLabel != null)
        {
            float room = right - TextLeft;
            descriptionLabel.MaxLines = 1;
            descriptionLabel.LayoutLimit = 0;
            Place(descriptionLabel, UIWidgetPivot.Left, TextLeft, DescriptionScale);
            if (Width(descriptionLabel) > room)
            {
                descriptionLabel.CachedTransform.localScale = new Vector3(SmallDescriptionScale, SmallDescriptionScale, 1f);
                descriptionLabel.MaxLines = 2;
                descriptionLabel.LayoutLimit = Mathf.FloorToInt(room);
            }
        }
    }

    static void Place(UITextLabel label, UIWidgetPivot pivot, float x, float scale)
    {
        Transform t = label.CachedTransform;
        label.Pivot = pivot;
        t.localScale = new Vector3(scale, scale, 1f);
        t.localPosition = new Vector3(x, 0f, t.localPosition.z);
    }

    // The drawn width of a label in the row's units.
    public static float Width(UITextLabel label)
    {
        if (label == null || string.IsNullOrEmpty(label.Text))
            return 0f;
        return label.UnitSize.x * Mathf.Abs(label.CachedTransform.localScale.x);
    }
}
