using System;
using System.Collections.Generic;
using System.Text;
using VireoEngine;

// The kit's font: glyphs from a glyph table over its own material's texture, from a glyph
// table inside one sprite of an atlas, or from an engine dynamic font. A typeface with a
// substitute answers every property and every layout with the substitute's, so switching one
// reference switches every label that uses it. The layout turns text into quads in units of
// the font size, y upwards, the first line starting at 0.
public class UITypeface : MonoBehaviour
{
    public enum LineAlignment
    {
        FlushLeft = 0,
        Centered = 1,
        FlushRight = 2
    }

    public enum SymbolMode
    {
        Off = 0,
        White = 1,
        Tinted = 2
    }

    public const string InvalidTypefaceMessage = "The typeface has neither glyphs nor a font";
    public const string SubstituteLoopMessage = "A substitute typeface may not lead back to the typeface it stands in for: ";
    public const string BaselineProbeText = "j";
    // Glyphs thinner than this many texels are drawn with half a texel of margin on each side.
    public const int ThinGlyphTexels = 2;

    public Material glyphMaterial;
    public BMFontData glyphTable = new BMFontData();
    public UISpriteAtlas sourceAtlas;
    public UITypeface substitute;
    public List<BMInlineSprite> inlineSprites = new List<BMInlineSprite>();
    public Font engineFont;
    UISpriteAtlas.SpriteEntry spriteEntry;
    readonly List<Color> colourStack = new List<Color>();
    public Rect glyphUVArea = new Rect(0f, 0f, 1f, 1f);
    public int letterSpacing;
    public int lineSpacing;
    public float pixelScale = 1f;
    public int engineFontSize = 16;
    public int engineFontStyle;
    float engineBaseline;
    int premultipliedState = -1;
    bool spriteLookedUp;

    static CharacterInfo glyphInfo;

    UITypeface Answering
    {
        get { return substitute != null ? substitute.Answering : this; }
    }

    // Properties.

    public BMFontData GlyphTable { get { return Answering.glyphTable; } }

    public int TextureWidth
    {
        get
        {
            BMFontData t = Answering.glyphTable;
            return t != null ? t.TextureWidth : 1;
        }
    }

    public int TextureHeight
    {
        get
        {
            BMFontData t = Answering.glyphTable;
            return t != null ? t.TextureHeight : 1;
        }
    }

    public bool HasInlineSprites
    {
        get
        {
            UITypeface f = Answering;
            return f.inlineSprites != null && f.inlineSprites.Count > 0;
        }
    }

    public List<BMInlineSprite> InlineSprites { get { return Answering.inlineSprites; } }

    public UISpriteAtlas SourceAtlas
    {
        get { return Answering.sourceAtlas; }
        set
        {
            UITypeface f = Answering;
            if (f.sourceAtlas == value)
                return;
            if (value == null && f.sourceAtlas != null)
            {
                // Keeps drawing from the texture area it used.
                f.glyphMaterial = f.sourceAtlas.AtlasMaterial;
                if (f.SpriteEntry != null)
                    f.glyphUVArea = f.GlyphUVArea;
            }
            f.premultipliedState = -1;
            f.sourceAtlas = value;
            f.NotifyUsers();
        }
    }

    public Material GlyphMaterial
    {
        get
        {
            UITypeface f = Answering;
            if (f.sourceAtlas != null)
                return f.sourceAtlas.AtlasMaterial;
            if (f.glyphMaterial != null)
            {
                if (f.engineFont != null && f.engineFont.material != f.glyphMaterial)
                {
                    Material fm = f.engineFont.material;
                    if (fm != null)
                        f.glyphMaterial.mainTexture = fm.mainTexture;
                }
                return f.glyphMaterial;
            }
            return f.engineFont != null ? f.engineFont.material : null;
        }
        set
        {
            UITypeface f = Answering;
            if (f.glyphMaterial == value)
                return;
            f.premultipliedState = -1;
            f.glyphMaterial = value;
            f.NotifyUsers();
        }
    }

    public float PixelScale
    {
        get
        {
            UITypeface f = Answering;
            return f.sourceAtlas != null ? f.sourceAtlas.PixelScale : f.pixelScale;
        }
        set
        {
            UITypeface f = Answering;
            if (f.sourceAtlas != null)
            {
                f.sourceAtlas.PixelScale = value;
                return;
            }
            float v = Mathf.Clamp(value, 0.25f, 4f);
            if (f.pixelScale != v)
            {
                f.pixelScale = v;
                f.NotifyUsers();
            }
        }
    }

    public bool UsesPremultipliedAlpha
    {
        get
        {
            UITypeface f = Answering;
            if (f.sourceAtlas != null)
                return f.sourceAtlas.UsesPremultipliedAlpha;
            if (f.premultipliedState == -1)
            {
                Material m = f.GlyphMaterial;
                f.premultipliedState = m != null && m.shader != null &&
                    m.shader.name.Contains(UITextureWidget.PremultipliedShaderMarker) ? 1 : 0;
            }
            return f.premultipliedState == 1;
        }
    }

    public Texture2D GlyphTexture
    {
        get
        {
            Material m = GlyphMaterial;
            return m != null ? m.mainTexture as Texture2D : null;
        }
    }

    public Rect GlyphUVArea
    {
        get
        {
            UITypeface f = Answering;
            if (f.sourceAtlas != null && f.spriteEntry == null && f.SpriteEntry != null)
            {
                Texture tex = f.sourceAtlas.AtlasTexture;
                if (tex != null)
                {
                    UISpriteAtlas.SpriteEntry s = f.spriteEntry;
                    Rect r = s.OuterRect;
                    if (f.sourceAtlas.RectUnits == UISpriteAtlas.CoordinateSpace.PixelUnits)
                        r = UIKitMath.ToTextureCoords(r, tex.width, tex.height);
                    if (s.IsCropped)
                    {
                        float w = r.width, h = r.height;
                        r.xMin -= s.CropLeft * w;
                        r.yMin -= s.CropBottom * h;
                        r.xMax += s.CropRight * w;
                        r.yMax += s.CropTop * h;
                        f.glyphUVArea = r;
                        f.TrimGlyphsToSprite();
                    }
                    else
                        f.glyphUVArea = r;
                }
            }
            return f.glyphUVArea;
        }
        set
        {
            UITypeface f = Answering;
            if (f.SpriteEntry == null && f.glyphUVArea != value)
            {
                f.glyphUVArea = value;
                f.NotifyUsers();
            }
        }
    }

    void TrimGlyphsToSprite()
    {
        Texture atlasTexture = sourceAtlas != null ? sourceAtlas.AtlasTexture : null;
        Texture2D own = GlyphTexture;
        if (atlasTexture == null || spriteEntry == null || own == null)
            return;
        Rect full = UIKitMath.ToPixelCoords(glyphUVArea, own.width, own.height, true);
        Rect kept = spriteEntry.OuterRect;
        if (sourceAtlas.RectUnits == UISpriteAtlas.CoordinateSpace.TextureUnits)
            kept = UIKitMath.ToPixelCoords(kept, atlasTexture.width, atlasTexture.height, true);
        glyphTable.TrimGlyphs(Mathf.RoundToInt(kept.xMin - full.xMin), Mathf.RoundToInt(kept.yMin - full.yMin),
                              Mathf.RoundToInt(kept.xMax - full.xMin), Mathf.RoundToInt(kept.yMax - full.yMin));
    }

    public string AtlasSpriteName
    {
        get { return Answering.glyphTable.AtlasSpriteName; }
        set
        {
            UITypeface f = Answering;
            if (string.Equals(f.glyphTable.AtlasSpriteName, value, StringComparison.Ordinal))
                return;
            f.glyphTable.AtlasSpriteName = value;
            f.NotifyUsers();
        }
    }

    public int LetterSpacing
    {
        get { return Answering.letterSpacing; }
        set
        {
            UITypeface f = Answering;
            if (f.letterSpacing != value)
            {
                f.letterSpacing = value;
                f.NotifyUsers();
            }
        }
    }

    public int LineSpacing
    {
        get { return Answering.lineSpacing; }
        set
        {
            UITypeface f = Answering;
            if (f.lineSpacing != value)
            {
                f.lineSpacing = value;
                f.NotifyUsers();
            }
        }
    }

    public bool IsUsable { get { return engineFont != null || (glyphTable != null && glyphTable.HasGlyphs); } }

    public int FontSize
    {
        get
        {
            UITypeface f = Answering;
            if (f.engineFont != null)
                return f.engineFontSize;
            return f.glyphTable != null ? f.glyphTable.FontSize : 0;
        }
    }

    public UISpriteAtlas.SpriteEntry SpriteEntry
    {
        get
        {
            UITypeface f = Answering;
            if (!f.spriteLookedUp)
                f.spriteEntry = null;
            if (f.spriteEntry == null)
            {
                if (f.sourceAtlas != null && !string.IsNullOrEmpty(f.glyphTable.AtlasSpriteName))
                {
                    f.spriteEntry = f.sourceAtlas.FindSprite(f.glyphTable.AtlasSpriteName);
                    if (f.spriteEntry == null)
                        f.spriteEntry = f.sourceAtlas.FindSprite(f.name);
                    f.spriteLookedUp = true;
                    if (f.spriteEntry == null)
                        f.glyphTable.AtlasSpriteName = null;
                }
                f.InvalidateSymbols();
            }
            return f.spriteEntry;
        }
    }

    public UITypeface Substitute
    {
        get { return substitute; }
        set
        {
            UITypeface v = value == this ? null : value;
            if (substitute == v)
                return;
            if (v != null && v.substitute == this)
                v.Substitute = null;
            else if (v != null && v.ChainContains(this))
            {
                // A loop through three or more typefaces would send every accessor round it.
                Debug.LogError(SubstituteLoopMessage + name);
                return;
            }
            if (substitute != null)
                NotifyUsers();
            substitute = v;
            NotifyUsers();
        }
    }

    public bool UsesEngineFont { get { return engineFont != null; } }

    public Font EngineFont
    {
        get { return Answering.engineFont; }
        set
        {
            UITypeface f = Answering;
            if (f.engineFont == value)
                return;
            if (f.engineFont != null)
                f.GlyphMaterial = null;
            f.engineFont = value;
            f.NotifyUsers();
        }
    }

    public int EngineFontSize
    {
        get { return Answering.engineFontSize; }
        set
        {
            UITypeface f = Answering;
            int v = Mathf.Clamp(value, 4, 128);
            if (f.engineFontSize != v)
            {
                f.engineFontSize = v;
                f.NotifyUsers();
            }
        }
    }

    public int EngineFontStyle
    {
        get { return Answering.engineFontStyle; }
        set
        {
            UITypeface f = Answering;
            if (f.engineFontStyle != value)
            {
                f.engineFontStyle = value;
                f.NotifyUsers();
            }
        }
    }

    public float EngineBaseline { get { return Answering.engineBaseline; } }

    public Texture EngineFontTexture
    {
        get
        {
            Font font = Answering.engineFont;
            Material m = font != null ? font.material : null;
            return m != null ? m.mainTexture : null;
        }
    }

    public bool ChainContains(UITypeface face)
    {
        for (UITypeface f = this; f != null; f = f.substitute)
        {
            if (f == face)
                return true;
            if (f.substitute == this)
                return false;
        }
        return false;
    }

    // Engine fonts link by their first name; a font without names links to nothing but its
    // own typeface chain.
    public static bool AreLinked(UITypeface a, UITypeface b)
    {
        if (a == null || b == null)
            return false;
        if (a.engineFont != null && b.engineFont != null)
        {
            string[] na = a.engineFont.fontNames, nb = b.engineFont.fontNames;
            if (na != null && nb != null && na.Length > 0 && nb.Length > 0 && string.Equals(na[0], nb[0], StringComparison.Ordinal))
                return true;
        }
        return a == b || a.ChainContains(b) || b.ChainContains(a);
    }

    public void NotifyUsers()
    {
        if (substitute != null && !substitute.ChainContains(this))
            substitute.NotifyUsers();
        RefreshEngineBaseline();
        spriteEntry = null;
        spriteLookedUp = false;
        foreach (UITextLabel label in UIKitTools.FindAllOfType<UITextLabel>())
        {
            if (!label.enabled || !UIKitTools.IsActive(label.gameObject) || !AreLinked(this, label.Font))
                continue;
            UITypeface font = label.Font;
            label.Font = null;
            label.Font = font;
        }
        InvalidateSymbols();
    }

    void InvalidateSymbols()
    {
        if (inlineSprites == null)
            return;
        for (int i = 0; i < inlineSprites.Count; ++i)
            inlineSprites[i].Invalidate();
    }

    public bool RefreshEngineBaseline()
    {
        if (engineFont == null)
            return false;
        engineFont.RequestCharactersInTexture(BaselineProbeText, engineFontSize, (FontStyle)engineFontStyle);
        CharacterInfo j = new CharacterInfo();
        engineFont.GetCharacterInfo('j', out j, engineFontSize, (FontStyle)engineFontStyle);
        float v = engineFontSize + (j.vert.y + j.vert.height);
        if (v == engineBaseline)
            return false;
        engineBaseline = v;
        return true;
    }

    public void HandleFontTextureRebuilt() { NotifyUsers(); }

    public BMInlineSprite LookupSymbol(string sequence, bool create)
    {
        for (int i = 0; i < inlineSprites.Count; ++i)
            if (string.Equals(inlineSprites[i].CharSequence, sequence, StringComparison.Ordinal))
                return inlineSprites[i];
        if (!create)
            return null;
        BMInlineSprite s = new BMInlineSprite();
        s.CharSequence = sequence;
        inlineSprites.Add(s);
        return s;
    }

    public void DefineSymbol(string sequence, string spriteName)
    {
        LookupSymbol(sequence, true).AtlasSpriteName = spriteName;
        NotifyUsers();
    }

    public void DeleteSymbol(string sequence)
    {
        BMInlineSprite s = LookupSymbol(sequence, false);
        if (s != null)
            inlineSprites.Remove(s);
        NotifyUsers();
    }

    public void ChangeSymbolSequence(string sequence, string newSequence)
    {
        BMInlineSprite s = LookupSymbol(sequence, false);
        if (s != null)
            s.CharSequence = newSequence;
        NotifyUsers();
    }

    public bool ReferencesSprite(string spriteName)
    {
        if (string.IsNullOrEmpty(spriteName))
            return false;
        if (string.Equals(spriteName, glyphTable.AtlasSpriteName, StringComparison.Ordinal))
            return true;
        for (int i = 0; i < inlineSprites.Count; ++i)
            if (string.Equals(spriteName, inlineSprites[i].AtlasSpriteName, StringComparison.Ordinal))
                return true;
        return false;
    }

    // Layout.

    // Makes the engine font hold every glyph of the text; a texture rebuild this causes
    // re-lays out the typeface's labels, rebuilds from anything else do not reach it.
    void RequestEngineGlyphs(string text)
    {
        engineFont.textureRebuiltCallback = HandleFontTextureRebuilt;
        engineFont.RequestCharactersInTexture(text, engineFontSize, (FontStyle)engineFontStyle);
        engineFont.textureRebuiltCallback = null;
    }

    bool EngineGlyph(char c)
    {
        return engineFont.GetCharacterInfo(c, out glyphInfo, engineFontSize, (FontStyle)engineFontStyle);
    }

    bool SymbolsTakePart(bool useMarkup, SymbolMode mode)
    {
        return useMarkup && mode != SymbolMode.Off && engineFont == null && inlineSprites != null && inlineSprites.Count > 0;
    }

    public BMInlineSprite FindSymbolAt(string text, int offset, int textLength)
    {
        if (inlineSprites == null || inlineSprites.Count == 0)
            return null;
        int remaining = textLength - offset;
        for (int k = 0; k < inlineSprites.Count; ++k)
        {
            BMInlineSprite s = inlineSprites[k];
            int length = s.SequenceLength;
            if (length == 0 || length > remaining)
                continue;
            string seq = s.CharSequence;
            bool match = true;
            for (int j = 0; j < length; ++j)
                if (text[offset + j] != seq[j])
                {
                    match = false;
                    break;
                }
            if (match && s.Resolve(sourceAtlas))
                return s;
        }
        return null;
    }

    static Color32 ToColour32(Color c)
    {
        return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    }

    static byte ToByte(float v)
    {
        if (!(v > 0f))
            return 0;
        return v >= 1f ? (byte)255 : (byte)(v * 255f);
    }

    public void EmitText(string text, Color32 colour, UIFastList<Vector3> positions, UIFastList<Vector2> uvs, UIFastList<Color32> colours,
                         bool useMarkup, SymbolMode symbolMode, LineAlignment alignment, int lineWidth, bool premultiply)
    {
        if (substitute != null)
        {
            Answering.EmitText(text, colour, positions, uvs, colours, useMarkup, symbolMode, alignment, lineWidth, premultiply);
            return;
        }
        if (text == null)
            return;
        if (!IsUsable)
        {
            Debug.LogError(InvalidTypefaceMessage);
            return;
        }
        bool engine = engineFont != null;
        if (engine)
            RequestEngineGlyphs(text);

        colourStack.Clear();
        colourStack.Add(colour);
        Color32 current = colour;
        int fontSize = FontSize;
        float scale = fontSize > 0 ? 1f / fontSize : 1f;
        int lineStart = positions.Count;
        int x = 0, y = 0, previous = 0;
        int lineHeight = fontSize + lineSpacing;
        Rect uv = GlyphUVArea;
        float invX = uv.width / TextureWidth;
        float invY = uv.height / TextureHeight;
        bool symbols = SymbolsTakePart(useMarkup, symbolMode) && SpriteEntry != null;
        int length = text.Length;
        Vector3 v;
        v.z = 0f;
        Vector2 t;

        for (int i = 0; i < length; ++i)
        {
            char c = text[i];
            if (c == '\n')
            {
                if (alignment != LineAlignment.FlushLeft)
                {
                    ShiftLine(positions, lineStart, alignment, x, lineWidth);
                    lineStart = positions.Count;
                }
                x = 0;
                y += lineHeight;
                previous = 0;
                continue;
            }
            if (c < ' ')
            {
                previous = 0;
                continue;
            }
            if (useMarkup && c == '[')
            {
                int n = UIKitTools.ParseMarkup(text, i, colourStack, premultiply);
                if (n > 0)
                {
                    current = ToColour32(colourStack[colourStack.Count - 1]);
                    i += n - 1;
                    continue;
                }
            }
            if (engine)
            {
                if (!EngineGlyph(c))
                    continue;
                Rect vert = glyphInfo.vert;
                Rect guv = glyphInfo.uv;
                float left = scale * (x + vert.x);
                float top = -scale * (y - (vert.y + vert.height) + engineBaseline);
                float right = left + scale * vert.width;
                float bottom = top - scale * vert.height;
                float u0x = guv.x, u0y = guv.y, u1x = guv.x + guv.width, u1y = guv.y + guv.height;
                x += letterSpacing + (int)glyphInfo.width;
                colours.Append(current);
                colours.Append(current);
                colours.Append(current);
                colours.Append(current);
                if (glyphInfo.flipped)
                {
                    t.x = u0x; t.y = u1y; uvs.Append(t);
                    t.x = u0x; t.y = u0y; uvs.Append(t);
                    t.x = u1x; t.y = u0y; uvs.Append(t);
                    t.x = u1x; t.y = u1y; uvs.Append(t);
                }
                else
                {
                    t.x = u1x; t.y = u0y; uvs.Append(t);
                    t.x = u0x; t.y = u0y; uvs.Append(t);
                    t.x = u0x; t.y = u1y; uvs.Append(t);
                    t.x = u1x; t.y = u1y; uvs.Append(t);
                }
                v.x = right; v.y = top; positions.Append(v);
                v.x = left; v.y = top; positions.Append(v);
                v.x = left; v.y = bottom; positions.Append(v);
                v.x = right; v.y = bottom; positions.Append(v);
                continue;
            }

            BMInlineSprite sprite = symbols ? FindSymbolAt(text, i, length) : null;
            float qLeft, qTop, qRight, qBottom, a0x, a0y, a1x, a1y;
            Color32 quadColour;
            if (sprite == null)
            {
                BMGlyph g = glyphTable.FindGlyph(c);
                if (g == null)
                    continue;
                if (previous != 0)
                    x += g.KerningAfter(previous);
                if (c == ' ')
                {
                    x += letterSpacing + g.PenAdvance;
                    previous = ' ';
                    continue;
                }
                qLeft = scale * (x + g.DrawOffsetX);
                qTop = -scale * (y + g.DrawOffsetY);
                qRight = qLeft + scale * g.PixelWidth;
                qBottom = qTop - scale * g.PixelHeight;
                a0x = uv.xMin + invX * g.TexX;
                a0y = uv.yMax - invY * g.TexY;
                a1x = a0x + invX * g.PixelWidth;
                a1y = a0y - invY * g.PixelHeight;
                // A glyph one texel thin (the minus, a dot, a hairline stem) takes half a texel
                // of the clear margin around it on each thin side: drawn below its size, a quad
                // under a pixel thick can fall between the rows of pixel centres and leave no
                // trace (the "-" of "-2s" at 8 pixels from a 10-pixel face). Half a texel still
                // reads the margin only (the data builder packs a clear texel between glyphs),
                // never the neighbouring glyph.
                if (g.PixelHeight > 0 && g.PixelHeight < ThinGlyphTexels)
                {
                    qTop += scale * 0.5f;
                    qBottom -= scale * 0.5f;
                    a0y += invY * 0.5f;
                    a1y -= invY * 0.5f;
                }
                if (g.PixelWidth > 0 && g.PixelWidth < ThinGlyphTexels)
                {
                    qLeft -= scale * 0.5f;
                    qRight += scale * 0.5f;
                    a0x -= invX * 0.5f;
                    a1x += invX * 0.5f;
                }
                x += letterSpacing + g.PenAdvance;
                previous = c;
                if (g.ChannelMask == 0 || g.ChannelMask == 15)
                    quadColour = current;
                else
                {
                    Color cf = current;
                    cf *= 0.49f;
                    switch (g.ChannelMask)
                    {
                        case 1: cf.b += 0.51f; break;
                        case 2: cf.g += 0.51f; break;
                        case 4: cf.r += 0.51f; break;
                        case 8: cf.a += 0.51f; break;
                    }
                    quadColour = ToColour32(cf);
                }
            }
            else
            {
                qLeft = scale * (x + sprite.DrawOffsetX);
                qRight = qLeft + scale * sprite.PixelWidth;
                qTop = -scale * (y + sprite.DrawOffsetY);
                qBottom = qTop - scale * sprite.PixelHeight;
                Rect r = sprite.SpriteUVArea;
                a0x = r.xMin; a0y = r.yMax; a1x = r.xMax; a1y = r.yMin;
                x += letterSpacing + sprite.PenAdvance;
                i += sprite.SequenceLength - 1;
                previous = 0;
                quadColour = symbolMode == SymbolMode.Tinted ? current : new Color32(255, 255, 255, current.a);
            }
            // The hot path: room for the quad once per list, then direct writes.
            int at = colours.Extend(4);
            Color32[] cs = colours.Items;
            cs[at] = quadColour;
            cs[at + 1] = quadColour;
            cs[at + 2] = quadColour;
            cs[at + 3] = quadColour;
            at = positions.Extend(4);
            Vector3[] ps = positions.Items;
            ps[at].x = qRight; ps[at].y = qTop; ps[at].z = 0f;
            ps[at + 1].x = qRight; ps[at + 1].y = qBottom; ps[at + 1].z = 0f;
            ps[at + 2].x = qLeft; ps[at + 2].y = qBottom; ps[at + 2].z = 0f;
            ps[at + 3].x = qLeft; ps[at + 3].y = qTop; ps[at + 3].z = 0f;
            at = uvs.Extend(4);
            Vector2[] ts = uvs.Items;
            ts[at].x = a1x; ts[at].y = a0y;
            ts[at + 1].x = a1x; ts[at + 1].y = a1y;
            ts[at + 2].x = a0x; ts[at + 2].y = a1y;
            ts[at + 3].x = a0x; ts[at + 3].y = a0y;
        }
        if (alignment != LineAlignment.FlushLeft && positions.Count > lineStart)
            ShiftLine(positions, lineStart, alignment, x, lineWidth);
    }

    public void ShiftLine(UIFastList<Vector3> positions, int first, LineAlignment alignment, int used, int lineWidth)
    {
        int fontSize = FontSize;
        if (alignment == LineAlignment.FlushLeft || fontSize <= 0)
            return;
        float pad;
        if (alignment == LineAlignment.FlushRight)
            pad = (float)Mathf.Max(Mathf.RoundToInt(lineWidth - used), 0) / fontSize;
        else
        {
            pad = (float)Mathf.Max(Mathf.RoundToInt((lineWidth - used) * 0.5f), 0) / fontSize;
            if ((lineWidth & 1) == 1)
                pad += 0.5f / fontSize;
        }
        for (int i = first; i < positions.Count; ++i)
            positions.Items[i].x += pad;
    }

    public Vector2 MeasureText(string text, bool useMarkup, SymbolMode symbolMode)
    {
        if (substitute != null)
            return Answering.MeasureText(text, useMarkup, symbolMode);
        bool engine = engineFont != null;
        if (!engine && (glyphTable == null || !glyphTable.HasGlyphs || string.IsNullOrEmpty(text)))
            return Vector2.zero;
        if (text == null)
            text = string.Empty;
        if (useMarkup)
            text = UIKitTools.StripMarkup(text);
        if (engine)
            RequestEngineGlyphs(text);
        int fontSize = FontSize;
        float scale = fontSize > 0 ? 1f / fontSize : 1f;
        int widest = 0, x = 0, y = 0, previous = 0;
        int lineHeight = fontSize + lineSpacing;
        bool symbols = SymbolsTakePart(useMarkup, symbolMode);
        int length = text.Length;
        for (int i = 0; i < length; ++i)
        {
            char c = text[i];
            if (c == '\n')
            {
                widest = Mathf.Max(widest, x);
                x = 0;
                y += lineHeight;
                previous = 0;
                continue;
            }
            if (c < ' ')
            {
                previous = 0;
                continue;
            }
            if (engine)
            {
                if (EngineGlyph(c))
                    x += (int)(letterSpacing + glyphInfo.width);
                continue;
            }
            BMInlineSprite sprite = symbols ? FindSymbolAt(text, i, length) : null;
            if (sprite != null)
            {
                x += letterSpacing + sprite.PixelWidth;
                i += sprite.SequenceLength - 1;
                previous = 0;
                continue;
            }
            BMGlyph g = glyphTable.FindGlyph(c);
            if (g == null)
                continue;
            x += letterSpacing + g.PenAdvance;
            if (previous != 0)
                x += g.KerningAfter(previous);
            previous = c;
        }
        return new Vector2(scale * Mathf.Max(x, widest), scale * (y + lineHeight));
    }

    public string TailThatFits(string text, float width, bool useMarkup, SymbolMode symbolMode)
    {
        if (substitute != null)
            return Answering.TailThatFits(text, width, useMarkup, symbolMode);
        if (text == null)
            return null;
        int limit = Mathf.RoundToInt(width * FontSize);
        if (limit < 1)
            return text;
        bool engine = engineFont != null;
        if (engine)
            RequestEngineGlyphs(text);
        bool symbols = SymbolsTakePart(useMarkup, symbolMode);
        int remaining = limit;
        int index = text.Length;
        BMGlyph following = null;
        while (index > 0 && remaining > 0)
        {
            --index;
            char c = text[index];
            int w = letterSpacing;
            if (engine)
            {
                if (EngineGlyph(c))
                    w += (int)glyphInfo.width;
            }
            else
            {
                BMInlineSprite sprite = symbols ? FindSymbolAt(text, index, text.Length) : null;
                if (sprite != null)
                    w += sprite.PenAdvance;
                else
                {
                    BMGlyph g = glyphTable.FindGlyph(c);
                    if (g == null)
                    {
                        following = null;
                        continue;
                    }
                    w += g.PenAdvance;
                    if (following != null)
                        w += following.KerningAfter(c);
                    following = g;
                }
            }
            remaining -= w;
        }
        if (remaining < 0)
            ++index;
        return text.Substring(index);
    }

    public string BreakLines(string text, float width, int lineBudget) { return BreakLines(text, width, lineBudget, false, SymbolMode.Off); }

    public string BreakLines(string text, float width, int lineBudget, bool useMarkup) { return BreakLines(text, width, lineBudget, useMarkup, SymbolMode.Off); }

    public string BreakLines(string text, float width, int lineBudget, bool useMarkup, SymbolMode symbolMode)
    {
        if (substitute != null)
            return Answering.BreakLines(text, width, lineBudget, useMarkup, symbolMode);
        if (text == null)
            return null;
        int limit = Mathf.RoundToInt(width * FontSize);
        if (limit < 1)
            return text;
        bool engine = engineFont != null;
        if (engine)
            RequestEngineGlyphs(text);
        bool symbols = SymbolsTakePart(useMarkup, symbolMode);
        StringBuilder output = new StringBuilder();
        int remaining = limit;
        int previous = 0;
        int start = 0;
        int offset = 0;
        bool lineIsEmpty = true;
        bool multiline = lineBudget != 1;
        int lineCount = 1;
        int length = text.Length;

        for (; offset < length; ++offset)
        {
            char ch = text[offset];
            if (ch == '\n')
            {
                if (!multiline || lineCount == lineBudget)
                    break;
                remaining = limit;
                if (start < offset)
                    output.Append(text, start, offset - start + 1);
                else
                    output.Append(ch);
                lineIsEmpty = true;
                ++lineCount;
                start = offset + 1;
                previous = 0;
                continue;
            }
            if (ch == ' ' && previous != ' ' && start < offset)
            {
                output.Append(text, start, offset - start + 1);
                lineIsEmpty = false;
                start = offset + 1;
                previous = ' ';
            }
            if (useMarkup && ch == '[' && offset + 2 < length)
            {
                if (text[offset + 1] == '-' && text[offset + 2] == ']')
                {
                    offset += 2;
                    continue;
                }
                if (offset + 7 < length && text[offset + 7] == ']')
                {
                    string six = text.Substring(offset + 1, 6);
                    Color c = UIKitTools.ParseHexColor(text, offset + 1);
                    if (UIKitTools.ColorToHex(c) == six.ToUpperInvariant())
                    {
                        offset += 7;
                        continue;
                    }
                }
            }
            int w = letterSpacing;
            BMInlineSprite sprite = null;
            if (engine)
            {
                if (EngineGlyph(ch))
                    w += Mathf.RoundToInt(glyphInfo.width);
            }
            else
            {
                sprite = symbols ? FindSymbolAt(text, offset, length) : null;
                if (sprite != null)
                    w += sprite.PenAdvance;
                else
                {
                    BMGlyph g = glyphTable.FindGlyph(ch);
                    if (g == null)
                        continue;
                    w += g.PenAdvance;
                    if (previous != 0)
                        w += g.KerningAfter(previous);
                }
            }
            remaining -= w;
            if (remaining < 0)
            {
                if (lineIsEmpty || !multiline || lineCount == lineBudget)
                {
                    output.Append(text, start, Mathf.Max(0, offset - start));
                    if (!multiline || lineCount == lineBudget)
                    {
                        start = offset;
                        break;
                    }
                    TerminateLine(ref output);
                    lineIsEmpty = true;
                    ++lineCount;
                    if (ch == ' ')
                    {
                        start = offset + 1;
                        remaining = limit;
                    }
                    else
                    {
                        start = offset;
                        remaining = limit - w;
                    }
                    previous = 0;
                }
                else
                {
                    while (start < length && text[start] == ' ')
                        ++start;
                    lineIsEmpty = true;
                    remaining = limit;
                    offset = start - 1;
                    previous = 0;
                    ++lineCount;
                    TerminateLine(ref output);
                    continue;
                }
            }
            else
                previous = ch;
            if (sprite != null)
            {
                offset += sprite.SequenceLength - 1;
                previous = 0;
            }
        }
        if (start < offset)
            output.Append(text, start, Mathf.Min(offset, length) - start);
        return output.ToString();
    }

    public static void TerminateLine(ref StringBuilder builder)
    {
        int n = builder.Length;
        if (n >= 2 && builder[n - 1] == ' ')
            builder[n - 1] = '\n';
        else
            builder.Append('\n');
    }
}
