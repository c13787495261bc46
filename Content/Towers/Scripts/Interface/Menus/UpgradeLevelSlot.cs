using System.Globalization;
using VireoEngine;

// One level of an upgrade in the dialog: for sale or owned, lit when owned or next to buy, and
// clickable only while enabled.
public class UpgradeLevelSlot : MonoBehaviour
{
    public const string NumberFormat = "{0}";
    public const string UnlitSection = "Upgrades";
    public const string UnlitKey = "Unlit";

    public Component forSaleMarker;
    public Component unlitDecoration1;
    public Component unlitDecoration2;
    public UITextLabel priceLabel;
    public UITextLabel descriptionLabel;
    public UIButtonTint button;
    int price;
    bool forSale;
    bool disabled;
    bool lit;
    public int Level;

    public int Price
    {
        get { return price; }
        set
        {
            price = value;
            if (priceLabel != null)
                priceLabel.Text = string.Format(CultureInfo.InvariantCulture, NumberFormat, value);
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
        }
    }

    public bool Disabled
    {
        get { return disabled; }
        set
        {
            disabled = value;
            GameObject target = button != null ? button.gameObject : gameObject;
            Collider c = target.GetComponent<Collider>();
            if (c != null)
                c.enabled = !value;
            // The kit's tint has no disabled state: a disabled slot shows the pressed colour.
            if (button != null)
            {
                GameObject tinted = button.tweenTarget != null ? button.tweenTarget : button.gameObject;
                UIColorTween.Run(tinted, 0f, value ? button.pressed : button.DefaultColor);
            }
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
            if (descriptionLabel != null)
                descriptionLabel.gameObject.SetActive(value);
            if (priceLabel != null)
                priceLabel.Text = value ? price.ToString(CultureInfo.InvariantCulture) : TextTable.Get(UnlitSection, UnlitKey);
        }
    }

    public string Description
    {
        get { return descriptionLabel != null ? descriptionLabel.Text : null; }
        set
        {
            if (descriptionLabel != null)
                descriptionLabel.Text = value;
        }
    }

    public GameObject ButtonObject { get { return button != null ? button.gameObject : gameObject; } }
}
