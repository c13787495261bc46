using System;

// A reference typeface the labels draw with, and the name of the per-language typeface that
// stands in for it.
[Serializable]
public class FontBinding
{
    public UITypeface font;
    public string name;
}
