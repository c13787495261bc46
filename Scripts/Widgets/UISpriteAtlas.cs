using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// A material whose main texture packs many images, and the named rectangles of those images.
// A substitute atlas answers in this one's place, so one switch changes every user.
public class UISpriteAtlas : MonoBehaviour
{
    public const string AtlasNoTextureMessage = "The atlas has no main texture, so its sprite rectangles keep their units";
    public const string DefaultSpriteEntryName = "Unnamed 1";
    public const string SubstituteLoopMessage = "A substitute atlas may not lead back to the atlas it stands in for: ";

    public enum CoordinateSpace
    {
        PixelUnits = 0,
        TextureUnits = 1,
    }

    [Serializable]
    public class SpriteEntry
    {
        public string EntryName = DefaultSpriteEntryName;
        public Rect OuterRect = new Rect(0f, 0f, 1f, 1f);
        public Rect InnerRect = new Rect(0f, 0f, 1f, 1f);
        public bool ExtraFlag;
        public float CropLeft;
        public float CropRight;
        public float CropTop;
        public float CropBottom;

        public bool IsCropped { get { return CropLeft != 0f || CropRight != 0f || CropTop != 0f || CropBottom != 0f; } }
    }

    public Material atlasMaterial;
    public List<SpriteEntry> sprites = new List<SpriteEntry>();
    public UISpriteAtlas substitute;
    public CoordinateSpace rectUnits = CoordinateSpace.PixelUnits;
    public float pixelScale = 1f;
    int PremultipliedState = -1;

    // The atlas that answers: the end of the substitute chain (loops are refused when set).
    UISpriteAtlas Answering
    {
        get
        {
            UISpriteAtlas a = this;
            for (int guard = 0; (object)a.substitute != null && a.substitute != null && guard < 64; ++guard)
                a = a.substitute;
            return a;
        }
    }

    public Material AtlasMaterial
    {
        get { return Answering.atlasMaterial; }
        set
        {
            UISpriteAtlas a = Answering;
            if (a.atlasMaterial == null)
            {
                a.atlasMaterial = value;
                a.PremultipliedState = 0;
                return;
            }
            a.NotifyUsers();
            a.PremultipliedState = -1;
            a.atlasMaterial = value;
            a.NotifyUsers();
        }
    }

    public bool UsesPremultipliedAlpha
    {
        get
        {
            UISpriteAtlas a = Answering;
            if (a.PremultipliedState == -1)
            {
                Material m = a.atlasMaterial;
                a.PremultipliedState = m != null && m.shader != null &&
                    m.shader.name.Contains(UITextureWidget.PremultipliedShaderMarker) ? 1 : 0;
            }
            return a.PremultipliedState == 1;
        }
    }

    public List<SpriteEntry> Sprites
    {
        get { return Answering.sprites; }
        set { Answering.sprites = value; }
    }

    public Texture AtlasTexture
    {
        get
        {
            Material m = AtlasMaterial;
            return m != null ? m.mainTexture : null;
        }
    }

    public CoordinateSpace RectUnits
    {
        get { return Answering.rectUnits; }
        set
        {
            UISpriteAtlas a = Answering;
            if (a.rectUnits == value)
                return;
            Texture texture = a.atlasMaterial != null ? a.atlasMaterial.mainTexture : null;
            if (texture == null)
            {
                Debug.LogError(AtlasNoTextureMessage);
                return;
            }
            a.rectUnits = value;
            int w = texture.width, h = texture.height;
            foreach (SpriteEntry s in a.sprites)
            {
                if (value == CoordinateSpace.TextureUnits)
                {
                    s.OuterRect = UIKitMath.ToTextureCoords(s.OuterRect, w, h);
                    s.InnerRect = UIKitMath.ToTextureCoords(s.InnerRect, w, h);
                }
                else
                {
                    s.OuterRect = UIKitMath.ToPixelCoords(s.OuterRect, w, h, true);
                    s.InnerRect = UIKitMath.ToPixelCoords(s.InnerRect, w, h, true);
                }
            }
        }
    }

    public float PixelScale
    {
        get { return Answering.pixelScale; }
        set
        {
            UISpriteAtlas a = Answering;
            float v = Mathf.Clamp(value, 0.25f, 4f);
            if (a.pixelScale != v)
            {
                a.pixelScale = v;
                a.NotifyUsers();
            }
        }
    }

    public UISpriteAtlas Substitute
    {
        get { return substitute; }
        set
        {
            UISpriteAtlas v = value == this ? null : value;
            if (substitute == v)
                return;
            if (v != null && v.substitute == this)
                v.substitute = null;
            else if (v != null && v.ChainContains(this))
            {
                // A loop through three or more atlases would send every accessor round it.
                Debug.LogError(SubstituteLoopMessage + name);
                return;
            }
            if (substitute != null)
                NotifyUsers();
            substitute = v;
            NotifyUsers();
        }
    }

    public SpriteEntry FindSprite(string spriteName)
    {
        if (string.IsNullOrEmpty(spriteName))
            return null;
        foreach (SpriteEntry s in Sprites)
            if (!string.IsNullOrEmpty(s.EntryName) && string.Equals(s.EntryName, spriteName, StringComparison.Ordinal))
                return s;
        return null;
    }

    public List<string> ListSpriteNames()
    {
        List<string> names = new List<string>();
        foreach (SpriteEntry s in Sprites)
            if (!string.IsNullOrEmpty(s.EntryName))
                names.Add(s.EntryName);
        return names;
    }

    public List<string> ListSpriteNames(string filter)
    {
        if (string.IsNullOrEmpty(filter))
            return ListSpriteNames();
        List<SpriteEntry> list = Sprites;
        foreach (SpriteEntry s in list)
            if (!string.IsNullOrEmpty(s.EntryName) && string.Equals(s.EntryName, filter, StringComparison.OrdinalIgnoreCase))
                return new List<string> { s.EntryName };
        string[] keywords = filter.Split(new char[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
        for (int i = 0; i < keywords.Length; ++i)
            keywords[i] = keywords[i].ToLowerInvariant();
        List<string> names = new List<string>();
        foreach (SpriteEntry s in list)
        {
            if (string.IsNullOrEmpty(s.EntryName))
                continue;
            string lower = s.EntryName.ToLowerInvariant();
            bool all = true;
            foreach (string k in keywords)
                all = all && lower.Contains(k);
            if (all)
                names.Add(s.EntryName);
        }
        return names;
    }

    public static int CompareNames(string a, string b)
    {
        return string.Compare(a, b, false, CultureInfo.InvariantCulture);
    }

    public bool ChainContains(UISpriteAtlas atlas)
    {
        if (atlas == null)
            return false;
        UISpriteAtlas a = this;
        for (int guard = 0; a != null && guard < 64; ++guard, a = a.substitute)
            if (a == atlas)
                return true;
        return false;
    }

    public static bool AreLinked(UISpriteAtlas a, UISpriteAtlas b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.ChainContains(b) || b.ChainContains(a);
    }

    public void NotifyUsers()
    {
        if (substitute != null && !substitute.ChainContains(this))
            substitute.NotifyUsers();
        foreach (UISpriteWidget w in UIKitTools.FindAllOfType<UISpriteWidget>())
        {
            if (!AreLinked(this, w.SourceAtlas))
                continue;
            UISpriteAtlas atlas = w.SourceAtlas;
            w.SourceAtlas = null;
            w.SourceAtlas = atlas;
        }
        foreach (VireoEngine.Object o in Resources.FindObjectsOfTypeAll(typeof(UITypeface)))
        {
            UITypeface face = (UITypeface)o;
            if (!AreLinked(this, face.SourceAtlas))
                continue;
            UISpriteAtlas atlas = face.SourceAtlas;
            face.SourceAtlas = null;
            face.SourceAtlas = atlas;
        }
        foreach (UITextLabel label in UIKitTools.FindAllOfType<UITextLabel>())
        {
            if (label.Font == null || !AreLinked(this, label.Font.SourceAtlas))
                continue;
            UITypeface font = label.Font;
            label.Font = null;
            label.Font = font;
        }
    }
}
