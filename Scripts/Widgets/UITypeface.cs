using VireoEngine;

// The kit's typeface; its glyph layout joins later. Atlas changes reach it through its atlas.
public class UITypeface : MonoBehaviour
{
    UISpriteAtlas sourceAtlas;

    public UISpriteAtlas SourceAtlas { get { return sourceAtlas; } set { sourceAtlas = value; } }
}
