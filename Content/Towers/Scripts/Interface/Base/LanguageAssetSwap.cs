using VireoEngine;

// Points the interface's reference atlases and typefaces at the shipped assets: the atlases
// are the same in every language and are bound once at start; the typefaces have one version
// per language and follow every language switch. A missing asset unbinds the reference, which
// then draws with its own contents.
public class LanguageAssetSwap : UIElement
{
    // Under PrefabCache's atlas and font folders: "Atlases/UI/<name>", "Fonts/UI/<language>/<name>".
    public const string AssetPrefix = "UI/";
    public const string LanguageSeparator = "/";

    public AtlasBinding[] atlases;
    public FontBinding[] fonts;

    protected override void Start()
    {
        if (atlases != null)
            foreach (AtlasBinding binding in atlases)
                if (binding != null && binding.atlas != null)
                    binding.atlas.Substitute = PrefabCache.LoadAtlas(AssetPrefix + binding.name);
        base.Start();
    }

    public override void UpdateTexts()
    {
        if (fonts == null)
            return;
        foreach (FontBinding binding in fonts)
            if (binding != null && binding.font != null)
                binding.font.Substitute = PrefabCache.LoadFont(AssetPrefix + TextTable.Language + LanguageSeparator + binding.name);
    }
}
