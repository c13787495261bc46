using VireoEngine;

// The kit's text label; its layout and geometry join later.
public class UITextLabel : UIWidget
{
    UITypeface font;

    public UITypeface Font { get { return font; } set { font = value; } }
}
