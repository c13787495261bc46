using VireoEngine;

// A measured block of text: a title over either two columns of pairs or free lines. Its
// height and width are measured again after any change, in the title label's scale.
public class TooltipBlock : CachedBehaviour
{
    public const string LineSeparator = "\n";

    public UITextLabel titleLabel;
    public UITextLabel leftLabel;
    public UITextLabel rightLabel;
    public UITextLabel textLabel;
    public float height;
    public float width;
    public bool changed = true;

    public void SetTitle(string text)
    {
        if (titleLabel != null)
            titleLabel.Text = text;
        changed = true;
    }

    public string TitleText { get { return titleLabel != null ? titleLabel.Text : string.Empty; } }

    public void AddLine(string text)
    {
        Append(textLabel, text);
        changed = true;
    }

    public void AddPair(string left, string right)
    {
        Append(leftLabel, left);
        Append(rightLabel, right);
        changed = true;
    }

    public void Clear()
    {
        foreach (UITextLabel label in new UITextLabel[] { titleLabel, leftLabel, rightLabel, textLabel })
            if (label != null)
                label.Text = string.Empty;
        changed = true;
    }

    public float Height
    {
        get
        {
            if (changed)
                Measure();
            return height;
        }
    }

    public float Width
    {
        get
        {
            if (changed)
                Measure();
            return width;
        }
    }

    public void Measure()
    {
        changed = false;
        Vector2 title = Size(titleLabel), left = Size(leftLabel), right = Size(rightLabel), text = Size(textLabel);
        height = title.y + Mathf.Max(left.y, Mathf.Max(right.y, text.y));
        width = Mathf.Max(title.x, Mathf.Max(left.x + right.x, text.x));
        if (titleLabel != null)
        {
            Vector3 scale = titleLabel.CachedTransform.localScale;
            height *= scale.y;
            width *= scale.x;
        }
    }

    static void Append(UITextLabel label, string text)
    {
        if (label == null)
            return;
        string current = label.Text;
        label.Text = string.IsNullOrEmpty(current) ? text : current + LineSeparator + text;
    }

    static Vector2 Size(UITextLabel label)
    {
        if (label == null || label.Font == null || string.IsNullOrEmpty(label.Text))
            return Vector2.zero;
        return label.Font.MeasureText(label.Text, true, UITypeface.SymbolMode.Tinted);
    }
}
