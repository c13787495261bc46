using System.Text;
using VireoEngine;

// Copies drawn under a label's text.
public enum UITextEffect
{
    Plain = 0,
    Shadowed = 1,
    Outlined = 2
}

// The kit's text widget: lays its text out with a typeface and fills widget geometry from it.
// Sizes are in font-size units (one line is 1.0 tall); the transform's scale turns them into
// parent units. Setters only mark the layout pending; it runs when geometry or size is asked
// for.
public class UITextLabel : UIWidget
{
    public const string MaskCharacter = "*";

    public UITypeface font;
    public string text = string.Empty;
    string laidOutText;
    string lastText = string.Empty;
    public int layoutLimit;
    public bool parseColorCodes = true;
    public int lineCountLimit;
    public bool maskCharacters;
    public bool showLastMasked;
    public int shadowStyle;
    public Color effectColor = Color.black;
    public int symbolMode = (int)UITypeface.SymbolMode.White;
    public Vector2 effectDistance = Vector2.one;
    public bool fitByScaling;
    public float legacyLineWidth;
    public bool settingsConverted = true;
    bool textChanged = true;
    Vector3 lastScale = Vector3.one;
    int lastLayoutLimit;
    bool lastParseColorCodes = true;
    int lastLineCountLimit;
    bool lastMaskCharacters;
    bool lastShowLastMasked;
    int lastShadowStyle;
    Vector2 printedSize = Vector2.zero;
    bool premultipliedShader;

    public UITypeface Font
    {
        get { return font; }
        set
        {
            if (font == value)
                return;
            font = value;
            Material = value != null ? value.GlyphMaterial : null;
            premultipliedShader = value != null && value.UsesPremultipliedAlpha;
            changed = true;
            HasChanged = true;
            MarkChanged();
        }
    }

    public string Text
    {
        get { return text; }
        set
        {
            if (string.IsNullOrEmpty(value))
            {
                if (!string.IsNullOrEmpty(text))
                    text = string.Empty;
                HasChanged = true;
                return;
            }
            if (text == value)
                return;
            text = value;
            HasChanged = true;
            if (fitByScaling)
                SnapToPixels();
        }
    }

    public bool HasChanged
    {
        get
        {
            return textChanged || lastText != text || lastLayoutLimit != layoutLimit || lastParseColorCodes != parseColorCodes ||
                   lastLineCountLimit != lineCountLimit || lastMaskCharacters != maskCharacters ||
                   lastShowLastMasked != showLastMasked || lastShadowStyle != shadowStyle;
        }
        set
        {
            if (value)
            {
                changed = true;
                textChanged = true;
                return;
            }
            textChanged = false;
            lastText = text;
            lastLayoutLimit = layoutLimit;
            lastParseColorCodes = parseColorCodes;
            lastLineCountLimit = lineCountLimit;
            lastMaskCharacters = maskCharacters;
            lastShowLastMasked = showLastMasked;
            lastShadowStyle = shadowStyle;
        }
    }

    public bool ParseColorCodes
    {
        get { return parseColorCodes; }
        set
        {
            if (parseColorCodes == value)
                return;
            parseColorCodes = value;
            HasChanged = true;
            if (value)
                maskCharacters = false;
        }
    }

    public int SymbolMode
    {
        get { return symbolMode; }
        set
        {
            if (symbolMode == value)
                return;
            symbolMode = value;
            HasChanged = true;
        }
    }

    public int LayoutLimit
    {
        get { return layoutLimit; }
        set
        {
            if (layoutLimit == value)
                return;
            layoutLimit = value;
            HasChanged = true;
            if (fitByScaling)
                SnapToPixels();
        }
    }

    public bool IsMultiLine
    {
        get { return lineCountLimit != 1; }
        set
        {
            if ((lineCountLimit != 1) == value)
                return;
            lineCountLimit = value ? 0 : 1;
            HasChanged = true;
            if (value)
                maskCharacters = false;
        }
    }

    public int MaxLines
    {
        get { return lineCountLimit; }
        set
        {
            int v = Mathf.Max(value, 0);
            if (lineCountLimit == v)
                return;
            lineCountLimit = v;
            HasChanged = true;
            if (value == 1)
                maskCharacters = false;
        }
    }

    public bool Masked
    {
        get { return maskCharacters; }
        set
        {
            if (maskCharacters == value)
                return;
            if (value)
            {
                lineCountLimit = 1;
                parseColorCodes = false;
            }
            maskCharacters = value;
            HasChanged = true;
        }
    }

    public bool RevealLastChar
    {
        get { return showLastMasked; }
        set
        {
            if (showLastMasked == value)
                return;
            showLastMasked = value;
            HasChanged = true;
        }
    }

    public UITextEffect Effect
    {
        get { return (UITextEffect)shadowStyle; }
        set
        {
            if (shadowStyle == (int)value)
                return;
            shadowStyle = (int)value;
            HasChanged = true;
        }
    }

    public Color EffectColour
    {
        get { return effectColor; }
        set
        {
            if (effectColor.r == value.r && effectColor.g == value.g && effectColor.b == value.b && effectColor.a == value.a)
                return;
            effectColor = value;
            if (shadowStyle != (int)UITextEffect.Plain)
                HasChanged = true;
        }
    }

    public Vector2 EffectOffset
    {
        get { return effectDistance; }
        set
        {
            if (effectDistance == value)
                return;
            effectDistance = value;
            HasChanged = true;
        }
    }

    public bool FitByScale
    {
        get { return fitByScaling; }
        set
        {
            if (fitByScaling == value)
                return;
            fitByScaling = value;
            HasChanged = true;
        }
    }

    public Vector2 PrintedSize { get { return printedSize; } }

    public string LaidOutText
    {
        get
        {
            Vector3 scale = CachedTransform.localScale;
            if (lastScale != scale)
            {
                lastScale = scale;
                textChanged = true;
            }
            if (HasChanged)
                LayOutText();
            return laidOutText;
        }
    }

    public override Vector2 UnitSize
    {
        get
        {
            if (font == null)
                return Vector2.one;
            if (HasChanged)
                LayOutText();
            return printedSize;
        }
    }

    public override Material Material
    {
        get
        {
            if (material == null)
                base.Material = font != null ? font.GlyphMaterial : null;
            return material;
        }
        set { base.Material = value; }
    }

    public override void MarkChanged()
    {
        textChanged = true;
        base.MarkChanged();
    }

    protected override void OnWidgetStart() { UpgradeLegacyFields(); }

    public void UpgradeLegacyFields()
    {
        if (legacyLineWidth > 0f)
        {
            layoutLimit = Mathf.RoundToInt(legacyLineWidth);
            legacyLineWidth = 0f;
        }
        if (!settingsConverted)
        {
            lineCountLimit = 1;
            settingsConverted = true;
        }
        Material m = font != null ? font.GlyphMaterial : null;
        premultipliedShader = m != null && m.shader != null && m.shader.name.Contains(UITextureWidget.PremultipliedShaderMarker);
    }

    string MaskedText()
    {
        StringBuilder b = new StringBuilder();
        int n = text.Length;
        for (int i = 0; i < n; ++i)
        {
            if (showLastMasked && i == n - 1)
                b.Append(text[i]);
            else
                b.Append(MaskCharacter);
        }
        return b.ToString();
    }

    public void LayOutText()
    {
        changed = true;
        HasChanged = false;
        lastText = text;
        Transform t = CachedTransform;
        float scale = Mathf.Abs(t.localScale.x);
        if (font == null)
        {
            laidOutText = text;
            printedSize = Vector2.one;
            return;
        }
        int lineHeight = font.FontSize;
        int heightLimit = lineHeight * lineCountLimit;
        UITypeface.SymbolMode mode = (UITypeface.SymbolMode)symbolMode;
        if (!(scale > 0f))
        {
            printedSize.x = 1f;
            t.localScale = new Vector3(0.01f, 0.01f, 1f);
            lastScale = t.localScale;
            laidOutText = string.Empty;
        }
        else
        {
            while (true)
            {
                if (maskCharacters)
                    laidOutText = font.BreakLines(MaskedText(), layoutLimit / scale, lineCountLimit, false, UITypeface.SymbolMode.Off);
                else if (layoutLimit > 0)
                    laidOutText = font.BreakLines(text, layoutLimit / scale, fitByScaling ? 0 : lineCountLimit, parseColorCodes, mode);
                else if (!fitByScaling && lineCountLimit > 0)
                    laidOutText = font.BreakLines(text, 100000f, lineCountLimit, parseColorCodes, mode);
                else
                    laidOutText = text;
                printedSize = !string.IsNullOrEmpty(laidOutText) ? font.MeasureText(laidOutText, parseColorCodes, mode) : Vector2.one;
                if (fitByScaling)
                {
                    if (lineCountLimit > 0 && printedSize.y * scale > heightLimit)
                    {
                        // Steps stop at 1: a scale that rounds to 0 would collapse the label.
                        scale = Mathf.Max(1f, Mathf.Round(scale - 1f));
                        if (scale > 1f)
                            continue;
                    }
                    if (layoutLimit > 0)
                    {
                        float w = layoutLimit / scale;
                        float x = printedSize.x * scale > w ? (w / printedSize.x) * scale : scale;
                        scale = Mathf.Min(x, scale);
                    }
                    scale = Mathf.Max(1f, Mathf.Round(scale));
                    t.localScale = new Vector3(scale, scale, 1f);
                    lastScale = t.localScale;
                }
                float m = scale > 0f ? layoutLimit / scale : 1f;
                printedSize.x = Mathf.Max(printedSize.x, m);
                break;
            }
        }
        printedSize.y = Mathf.Max(printedSize.y, 1f);
    }

    Color32 EffectiveColour(Color c, float alphaFactor)
    {
        float a = c.a * alphaFactor;
        if ((object)panel != null)
            a *= panel.Opacity;
        c.a = a;
        if (font.UsesPremultipliedAlpha && a != 1f)
        {
            c.r *= a;
            c.g *= a;
            c.b *= a;
        }
        return c;
    }

    public override void FillGeometry(UIFastList<Vector3> vertices, UIFastList<Vector2> uvs, UIFastList<Color32> colours)
    {
        if (font == null)
            return;
        int start = vertices.Count;
        Color32 textColour = EffectiveColour(Color, 1f);
        int column = (int)Pivot % 3;
        UITypeface.LineAlignment alignment = UITypeface.LineAlignment.FlushLeft;
        int lineWidth = 0;
        if (column != 0)
        {
            alignment = column == 2 ? UITypeface.LineAlignment.FlushRight : UITypeface.LineAlignment.Centered;
            lineWidth = Mathf.RoundToInt(UnitSize.x * font.FontSize);
        }
        font.EmitText(LaidOutText, textColour, vertices, uvs, colours, parseColorCodes, (UITypeface.SymbolMode)symbolMode,
                      alignment, lineWidth, premultipliedShader);
        if (shadowStyle == (int)UITextEffect.Plain || font.FontSize <= 0)
            return;
        float unit = 1f / font.FontSize;
        float dx = unit * effectDistance.x, dy = unit * effectDistance.y;
        int end = vertices.Count;
        AddEffectCopy(vertices, uvs, colours, start, end, dx, -dy);
        if (shadowStyle == (int)UITextEffect.Outlined)
        {
            start = end;
            end = vertices.Count;
            AddEffectCopy(vertices, uvs, colours, start, end, -dx, dy);
            start = end;
            end = vertices.Count;
            AddEffectCopy(vertices, uvs, colours, start, end, dx, dy);
            start = end;
            end = vertices.Count;
            AddEffectCopy(vertices, uvs, colours, start, end, -dx, -dy);
        }
    }

    // The displaced, effect-coloured copies stay first in the lists (drawn underneath); the
    // clear glyphs move to the end.
    void AddEffectCopy(UIFastList<Vector3> vertices, UIFastList<Vector2> uvs, UIFastList<Color32> colours, int start, int end, float x, float y)
    {
        Color32 copyColour = EffectiveColour(effectColor, Color.a);
        for (int i = start; i < end; ++i)
        {
            Vector3 v = vertices.Items[i];
            vertices.Append(v);
            uvs.Append(uvs.Items[i]);
            colours.Append(colours.Items[i]);
            v.x += x;
            v.y += y;
            vertices.Items[i] = v;
            colours.Items[i] = copyColour;
        }
    }

    public override void SnapToPixels()
    {
        if (font == null)
        {
            base.SnapToPixels();
            return;
        }
        Transform t = CachedTransform;
        float p = font.PixelScale;
        float size = font.FontSize * p;
        Vector3 pos = t.localPosition;
        pos.x = (Mathf.CeilToInt(pos.x / p * 4f) >> 2) * p;
        pos.y = (Mathf.CeilToInt(pos.y / p * 4f) >> 2) * p;
        pos.z = Mathf.RoundToInt(pos.z);
        t.localPosition = pos;
        t.localScale = new Vector3(size, size, 1f);
        if (fitByScaling)
            LayOutText();
    }
}
