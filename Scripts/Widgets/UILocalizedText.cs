using VireoEngine;

// Shows the current language's text for a key in the widget beside it: a label's text, the
// placeholder of a text input bound to that label, or a sprite's name. It applies the text at
// start, when enabled again, and whenever the catalog reports a language change.
public class UILocalizedText : MonoBehaviour
{
    public string TextKey;
    string appliedLanguage;
    bool started;

    public void ApplyTranslation()
    {
        UITextCatalog catalog = UITextCatalog.Shared;
        UIWidget w = GetComponent<UIWidget>();
        UITextLabel label = w as UITextLabel;
        UISpriteWidget sprite = w as UISpriteWidget;
        if (string.IsNullOrEmpty(appliedLanguage) && string.IsNullOrEmpty(TextKey) && label != null)
            TextKey = label.Text;
        string value = string.IsNullOrEmpty(TextKey) ? string.Empty : catalog.Lookup(TextKey);
        if (label != null)
        {
            UITextInput input = label.GetComponent<UITextInput>();
            if (input != null && input.BoundLabel == label)
                input.PlaceholderText = value;
            else
                label.Text = value;
        }
        else if (sprite != null)
        {
            sprite.SpriteName = value;
            sprite.SnapToPixels();
        }
        appliedLanguage = catalog.ActiveLanguage;
    }

    void OnUILocalize(UITextCatalog catalog)
    {
        if (catalog != null && catalog.ActiveLanguage != appliedLanguage)
            ApplyTranslation();
    }

    void Start()
    {
        started = true;
        ApplyTranslation();
    }

    void OnEnable()
    {
        if (started)
            ApplyTranslation();
    }
}
