using VireoEngine;

// A label whose text is one entry of the text table.
public class LocalizedLabel : UIElement
{
    public string section;
    public string key;
    public UITextLabel label;

    protected override void Start()
    {
        label = GetComponent<UITextLabel>();
        base.Start();
    }

    public override void UpdateTexts()
    {
        if (label != null)
            label.Text = TextTable.Get(section, key);
    }
}
