using VireoEngine;

// The base of the game's text-bearing interface components. Every subclass writes all its
// texts in UpdateTexts; the base runs it at start and again on the first frame on which the
// text table's language differs from the one the texts were written in, so a language switch
// reaches every open screen without any notification. An inactive element gets no update and
// catches up on its first active frame.
public class UIElement : CachedBehaviour
{
    public string AppliedLanguage = string.Empty;

    // Subclasses that need components before their texts are written gather them first and
    // then run this.
    protected virtual void Start()
    {
        TypefaceSizer.Ensure();
        AppliedLanguage = TextTable.Language;
        UpdateTexts();
    }

    // Subclasses with per-frame work run this first.
    protected virtual void Update()
    {
        string current = TextTable.Language;
        if (string.Equals(current, AppliedLanguage, System.StringComparison.Ordinal))
            return;
        AppliedLanguage = current;
        UpdateTexts();
    }

    public virtual void UpdateTexts()
    {
    }
}
