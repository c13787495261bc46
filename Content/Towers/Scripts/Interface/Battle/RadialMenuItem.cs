using VireoEngine;

// An item of the selection's radial menu: an icon, a highlight frame and a price label. The
// controller's highlight message reaches SetHighlighted and its release message Click.
public class RadialMenuItem : UIElement
{
    // The icon of a dimmed (unaffordable) item is the base sprite with this suffix.
    public const string DimmedSuffix = "Dimmed";
    // The texts the items share with the information area.
    public const string Section = "Radial";
    public const string SeparatorKey = "Separator";
    public const string LeadInKey = "CostLeadIn";
    public const string ClosingKey = "CostClosing";
    public const string HintKey = "Hint";

    public UISpriteWidget icon;
    public Component highlightFrame;
    public UITextLabel priceLabel;
    public string baseSpriteName = string.Empty;
    public float angle;
    public bool highlighted;
    public bool selected;
    public bool dimmed;

    public virtual void Awake()
    {
        if (icon != null)
            baseSpriteName = icon.SpriteName;
        // The frame is drawn under the icon it surrounds.
        UIWidget frame = highlightFrame != null ? highlightFrame.GetComponent<UIWidget>() : null;
        if (frame != null && icon != null)
            frame.Depth = icon.Depth - 1;
    }

    public virtual void Click()
    {
    }

    public virtual void SetHighlighted(bool value)
    {
        SetHighlightedState(value);
    }

    public virtual void SetSelected(bool value)
    {
        selected = value;
        SetHighlightedState(value);
    }

    public virtual bool Selected { get { return selected; } }

    public virtual void SetHighlightedState(bool value)
    {
        highlighted = value;
        if (highlightFrame != null)
            highlightFrame.gameObject.SetActive(highlighted || selected);
    }

    public virtual bool Highlighted { get { return highlighted; } }

    public virtual void SetDimmed(bool value)
    {
        dimmed = value;
        if (icon != null)
            icon.SpriteName = dimmed ? baseSpriteName + DimmedSuffix : baseSpriteName;
    }

    public virtual bool Dimmed { get { return dimmed; } }

    // Reuse from the controller: neither selected nor highlighted.
    public void ResetItem()
    {
        selected = false;
        SetHighlightedState(false);
    }

    protected void SetPrice(int price)
    {
        if (priceLabel != null)
            priceLabel.Text = price.ToString();
    }

    // Title, separator, lead-in, amount, closing, separator, hint: the one-line text of the
    // sell and marker items.
    public static string PricedText(string titleKey, int amount)
    {
        string separator = TextTable.Get(Section, SeparatorKey);
        return TextTable.Get(Section, titleKey) + separator + TextTable.Get(Section, LeadInKey) + amount
            + TextTable.Get(Section, ClosingKey) + separator + TextTable.Get(Section, HintKey);
    }

    protected static void HighlightText(bool on, string titleKey, int amount)
    {
        SelectionController selection = HudRegistry.SelectionHelper;
        if (selection == null)
            return;
        if (on)
            selection.ShowText(PricedText(titleKey, amount));
        else
            selection.RestoreInfo();
    }
}
