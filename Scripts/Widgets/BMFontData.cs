using System;
using System.Collections.Generic;
using VireoEngine;

// One glyph of a bitmap typeface: its rectangle in the font texture (y down from the top), where
// it sits relative to the pen at the top of the line, its advance and its kerning pairs.
[Serializable]
public class BMGlyph
{
    // Pairs (previous code, amount); none until the first pair is set.
    public List<int> KerningPairs;
    public int Code;
    public int TexX;
    public int TexY;
    public int PixelWidth;
    public int PixelHeight;
    public int DrawOffsetX;
    public int DrawOffsetY;
    public int PenAdvance;
    // 0 or 15: all channels; 1, 2, 4, 8: only blue, green, red or alpha of a packed texture.
    public int ChannelMask;

    public int KerningAfter(int previous)
    {
        if (KerningPairs == null)
            return 0;
        for (int i = 0; i + 1 < KerningPairs.Count; i += 2)
            if (KerningPairs[i] == previous)
                return KerningPairs[i + 1];
        return 0;
    }

    public void StoreKerning(int previous, int amount)
    {
        if (KerningPairs == null)
            KerningPairs = new List<int>();
        for (int i = 0; i + 1 < KerningPairs.Count; i += 2)
            if (KerningPairs[i] == previous)
            {
                KerningPairs[i + 1] = amount;
                return;
            }
        KerningPairs.Add(previous);
        KerningPairs.Add(amount);
    }

    // Cuts the rectangle to the area kept of a cropped texture; what remains keeps its place on
    // screen. A glyph wholly outside the area ends with no size (and draws nothing).
    public void ClipTo(int xMin, int yMin, int xMax, int yMax)
    {
        int right = TexX + PixelWidth;
        int top = TexY + PixelHeight;
        if (TexX < xMin)
        {
            int d = xMin - TexX;
            TexX += d;
            PixelWidth -= d;
            DrawOffsetX += d;
        }
        if (TexY < yMin)
        {
            int d = yMin - TexY;
            TexY += d;
            PixelHeight -= d;
            DrawOffsetY += d;
        }
        if (right > xMax)
            PixelWidth -= right - xMax;
        if (top > yMax)
            PixelHeight -= top - yMax;
        if (PixelWidth < 0)
            PixelWidth = 0;
        if (PixelHeight < 0)
            PixelHeight = 0;
    }
}

// The glyph table of a bitmap typeface, stored with the typeface; the code index is built
// from the list on first use.
[Serializable]
public class BMFontData
{
    public string AtlasSpriteName;
    public List<BMGlyph> Glyphs = new List<BMGlyph>();
    [NonSerialized] Dictionary<int, BMGlyph> codeIndex;
    public int FontSize;
    public int Baseline;
    public int TextureWidth;
    public int TextureHeight;

    public bool HasGlyphs { get { return Glyphs != null && Glyphs.Count > 0; } }
    public int NumGlyphs { get { return Glyphs != null ? Glyphs.Count : 0; } }

    public BMGlyph FindGlyph(int code) { return FindGlyph(code, false); }

    public BMGlyph FindGlyph(int code, bool create)
    {
        if (codeIndex == null)
            codeIndex = new Dictionary<int, BMGlyph>();
        if (codeIndex.Count == 0 && Glyphs != null)
            for (int i = 0; i < Glyphs.Count; ++i)
                codeIndex[Glyphs[i].Code] = Glyphs[i];
        BMGlyph g;
        if (codeIndex.TryGetValue(code, out g))
            return g;
        if (!create)
            return null;
        g = new BMGlyph();
        g.Code = code;
        if (Glyphs == null)
            Glyphs = new List<BMGlyph>();
        Glyphs.Add(g);
        codeIndex[code] = g;
        return g;
    }

    public void ClearGlyphs()
    {
        if (codeIndex != null)
            codeIndex.Clear();
        if (Glyphs != null)
            Glyphs.Clear();
    }

    public void TrimGlyphs(int xMin, int yMin, int xMax, int yMax)
    {
        if (!HasGlyphs)
            return;
        for (int i = 0; i < Glyphs.Count; ++i)
            Glyphs[i].ClipTo(xMin, yMin, xMax, yMax);
    }
}

// A character sequence (an emoticon, say) that the layout draws as a sprite of the typeface's
// atlas instead of as glyphs.
[Serializable]
public class BMInlineSprite
{
    [SerializeField] string charSequence;
    public string AtlasSpriteName;
    [NonSerialized] UISpriteAtlas.SpriteEntry cachedSprite;
    [NonSerialized] bool valid;
    [NonSerialized] int cachedLength;
    int drawOffsetX;
    int drawOffsetY;
    int pixelWidth;
    int pixelHeight;
    int penAdvance;
    Rect spriteUVArea;

    public string CharSequence
    {
        get { return charSequence; }
        set
        {
            charSequence = value;
            cachedLength = 0;
        }
    }

    public int SequenceLength
    {
        get
        {
            if (cachedLength == 0)
                cachedLength = string.IsNullOrEmpty(charSequence) ? 0 : charSequence.Length;
            return cachedLength;
        }
    }

    public int DrawOffsetX { get { return drawOffsetX; } }
    public int DrawOffsetY { get { return drawOffsetY; } }
    public int PixelWidth { get { return pixelWidth; } }
    public int PixelHeight { get { return pixelHeight; } }
    public int PenAdvance { get { return penAdvance; } }
    public Rect SpriteUVArea { get { return spriteUVArea; } }

    public void Invalidate() { valid = false; }

    public bool Resolve(UISpriteAtlas atlas)
    {
        if (atlas == null)
            return false;
        if (!valid)
        {
            if (string.IsNullOrEmpty(AtlasSpriteName))
                return false;
            cachedSprite = atlas.FindSprite(AtlasSpriteName);
            if (cachedSprite != null)
            {
                Texture tex = atlas.AtlasTexture;
                if (tex == null)
                    cachedSprite = null;
                else
                {
                    Rect outer = cachedSprite.OuterRect;
                    if (atlas.RectUnits == UISpriteAtlas.CoordinateSpace.PixelUnits)
                        spriteUVArea = UIKitMath.ToTextureCoords(outer, tex.width, tex.height);
                    else
                    {
                        spriteUVArea = outer;
                        outer = UIKitMath.ToPixelCoords(outer, tex.width, tex.height, true);
                    }
                    drawOffsetX = Mathf.RoundToInt(cachedSprite.CropLeft * outer.width);
                    drawOffsetY = Mathf.RoundToInt(cachedSprite.CropTop * outer.width);
                    pixelWidth = Mathf.RoundToInt(outer.width);
                    pixelHeight = Mathf.RoundToInt(outer.height);
                    penAdvance = Mathf.RoundToInt(outer.width + (cachedSprite.CropRight + cachedSprite.CropLeft) * outer.width);
                    valid = true;
                }
            }
        }
        return cachedSprite != null;
    }
}
