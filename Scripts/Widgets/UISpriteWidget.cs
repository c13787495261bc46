using System;
using VireoEngine;

public enum UISpriteKind
{
    Whole = 0,
    NineSlice = 1,
    Repeated = 2,
    Partial = 3,
}

public enum UIFillSweep
{
    AlongX = 0,
    AlongY = 1,
    Corner90 = 2,
    Half180 = 3,
    Full360 = 4,
}

// The kit's image widget: one named atlas sprite drawn whole, as a nine-slice grid that keeps
// the borders at their pixel size, tiled, or cut by a fill ratio.
public partial class UISpriteWidget : UIWidget
{
    const string TinyTileWarningStart = "The tiles of ";
    const string TinyTileWarningEnd = " are smaller than a hundredth of the sprite and are drawn at that size";

    public UISpriteAtlas sourceAtlas;
    public string spriteName = "";
    UISpriteAtlas.SpriteEntry currentSprite;
    public bool drawCentre = true;
    public UISpriteKind kind = UISpriteKind.Whole;
    public UIFillSweep sweep = UIFillSweep.Full360;
    public float fillRatio = 1f;
    public bool reverseFill;
    Rect innerAtlasRect;
    Rect innerTexRect;
    Rect outerAtlasRect;
    Rect outerTexRect;
    Vector3 lastScale = Vector3.one;
    bool spriteResolved;
    bool coordinatesFresh;

    // Virtual additions.

    public virtual void RefreshCoordinates(bool force)
    {
        UISpriteKind k = Kind;
        if (k == UISpriteKind.NineSlice || k == UISpriteKind.Repeated)
        {
            Vector3 scale = CachedTransform.localScale;
            if (lastScale != scale)
            {
                lastScale = scale;
                changed = true;
            }
        }
        coordinatesFresh = false;
        if (HasSprite && force)
        {
            // A lookup made by HasSprite just refreshed them from the same entry and texture.
            if (coordinatesFresh)
                return;
            Texture tex = MainTexture;
            if ((object)tex == null)
                return;
            innerAtlasRect = currentSprite.InnerRect;
            outerAtlasRect = currentSprite.OuterRect;
            innerTexRect = innerAtlasRect;
            outerTexRect = outerAtlasRect;
            if (sourceAtlas.RectUnits == UISpriteAtlas.CoordinateSpace.PixelUnits)
            {
                int w = tex.width, h = tex.height;
                outerTexRect = UIKitMath.ToTextureCoords(outerTexRect, w, h);
                innerTexRect = UIKitMath.ToTextureCoords(innerTexRect, w, h);
            }
        }
    }

    public virtual UISpriteKind Kind
    {
        get { return kind; }
        set
        {
            if (kind != value)
            {
                kind = value;
                MarkChanged();
            }
        }
    }

    // Properties.

    public UISpriteAtlas SourceAtlas
    {
        get { return sourceAtlas; }
        set
        {
            if (sourceAtlas == value)
                return;
            sourceAtlas = value;
            spriteResolved = false;
            currentSprite = null;
            Material = value != null ? value.AtlasMaterial : null;
            if (string.IsNullOrEmpty(spriteName) && value != null && value.Sprites.Count > 0)
                AdoptSprite(value.Sprites[0]);
            if (!string.IsNullOrEmpty(spriteName))
            {
                string n = spriteName;
                spriteName = "";
                SpriteName = n;
                changed = true;
                RefreshCoordinates(true);
            }
        }
    }

    public string SpriteName
    {
        get { return spriteName; }
        set
        {
            if (string.IsNullOrEmpty(value))
            {
                if (string.IsNullOrEmpty(spriteName))
                    return;
                spriteName = "";
                currentSprite = null;
                changed = true;
                spriteResolved = false;
            }
            else if (!string.Equals(spriteName, value, StringComparison.Ordinal))
            {
                spriteName = value;
                currentSprite = null;
                changed = true;
                spriteResolved = false;
                if (HasSprite)
                    RefreshCoordinates(true);
            }
        }
    }

    public bool HasSprite { get { return ResolveSprite() != null; } }

    public UISpriteAtlas.SpriteEntry ResolveSprite()
    {
        if (!spriteResolved)
            currentSprite = null;
        if (currentSprite == null && sourceAtlas != null)
        {
            bool adopted = false;
            if (!string.IsNullOrEmpty(spriteName))
            {
                UISpriteAtlas.SpriteEntry entry = sourceAtlas.FindSprite(spriteName);
                if (entry == null)
                    return null;
                AdoptSprite(entry);
                adopted = true;
            }
            if (currentSprite == null && sourceAtlas.Sprites.Count > 0)
            {
                UISpriteAtlas.SpriteEntry first = sourceAtlas.Sprites[0];
                if (first == null)
                    return null;
                AdoptSprite(first);
                adopted = true;
            }
            if (adopted)
            {
                Material = sourceAtlas.AtlasMaterial;
                RefreshCoordinates(true);
                coordinatesFresh = true;
            }
        }
        return currentSprite;
    }

    public void AdoptSprite(UISpriteAtlas.SpriteEntry entry)
    {
        changed = true;
        spriteResolved = true;
        if (entry != null)
        {
            currentSprite = entry;
            spriteName = entry.EntryName;
        }
        else
        {
            spriteName = currentSprite != null ? currentSprite.EntryName : "";
            currentSprite = null;
        }
    }

    public bool DrawCentre
    {
        get { return drawCentre; }
        set
        {
            if (drawCentre != value)
            {
                drawCentre = value;
                MarkChanged();
            }
        }
    }

    public UIFillSweep Sweep
    {
        get { return sweep; }
        set
        {
            if (sweep != value)
            {
                sweep = value;
                changed = true;
            }
        }
    }

    public float FillRatio
    {
        get { return fillRatio; }
        set
        {
            float v = Mathf.Clamp01(value);
            if (fillRatio != v)
            {
                fillRatio = v;
                changed = true;
            }
        }
    }

    public bool ReverseFill
    {
        get { return reverseFill; }
        set
        {
            if (reverseFill != value)
            {
                reverseFill = value;
                changed = true;
            }
        }
    }

    public Rect InnerTexRect
    {
        get
        {
            RefreshCoordinates(false);
            return innerTexRect;
        }
    }

    public Rect OuterTexRect
    {
        get
        {
            RefreshCoordinates(false);
            return outerTexRect;
        }
    }

    public override Material Material
    {
        get
        {
            if ((object)material == null || material == null)
            {
                Material m = sourceAtlas != null ? sourceAtlas.AtlasMaterial : null;
                currentSprite = null;
                base.Material = m;
                if (m != null)
                    RefreshCoordinates(true);
                return m;
            }
            return material;
        }
        set { base.Material = value; }
    }

    protected override void OnWidgetStart()
    {
        if (sourceAtlas != null)
            RefreshCoordinates(true);
    }

    public override void Update()
    {
        base.Update();
        if (changed || !spriteResolved)
        {
            spriteResolved = true;
            currentSprite = null;
            changed = true;
            RefreshCoordinates(true);
        }
        else
            RefreshCoordinates(false);
    }

    public override bool HasSlicedBorders { get { return Kind == UISpriteKind.NineSlice; } }

    public override Vector4 UnitPadding
    {
        get
        {
            if (HasSprite && Kind == UISpriteKind.Whole)
                return new Vector4(currentSprite.CropLeft, currentSprite.CropTop, currentSprite.CropRight, currentSprite.CropBottom);
            return base.UnitPadding;
        }
    }

    public override Vector4 Border
    {
        get
        {
            if (Kind != UISpriteKind.NineSlice)
                return base.Border;
            UISpriteAtlas.SpriteEntry entry = ResolveSprite();
            if (entry == null)
                return Vector4.zero;
            Rect outer = entry.OuterRect, inner = entry.InnerRect;
            Texture tex = MainTexture;
            if (sourceAtlas.RectUnits == UISpriteAtlas.CoordinateSpace.TextureUnits && tex != null)
            {
                outer = UIKitMath.ToPixelCoords(outer, tex.width, tex.height, true);
                inner = UIKitMath.ToPixelCoords(inner, tex.width, tex.height, true);
            }
            return new Vector4(inner.x - outer.x, inner.y - outer.y, outer.xMax - inner.xMax, outer.yMax - inner.yMax) * sourceAtlas.PixelScale;
        }
    }

    public override void SnapToPixels()
    {
        if (!HasSprite)
            return;
        RefreshCoordinates(false);
        Transform t = CachedTransform;
        UISpriteKind k = Kind;
        if (k == UISpriteKind.NineSlice || k == UISpriteKind.Repeated)
        {
            t.localPosition = UIKitTools.RoundVector(t.localPosition);
            Vector3 s = t.localScale;
            t.localScale = k == UISpriteKind.NineSlice
                ? new Vector3(2 * Mathf.RoundToInt(s.x * 0.5f), 2 * Mathf.RoundToInt(s.y * 0.5f), 1f)
                : new Vector3(Mathf.RoundToInt(s.x), Mathf.RoundToInt(s.y), 1f);
            return;
        }
        Vector3 scale = t.localScale;
        Texture tex = MainTexture;
        float pixel = sourceAtlas.PixelScale;
        if (tex != null)
        {
            Rect r = UIKitMath.ToPixelCoords(OuterTexRect, tex.width, tex.height, true);
            scale.x = Mathf.RoundToInt(r.width * pixel) * Mathf.Sign(scale.x);
            scale.y = Mathf.RoundToInt(r.height * pixel) * Mathf.Sign(scale.y);
            scale.z = 1f;
            t.localScale = scale;
        }
        int w = Mathf.RoundToInt(Mathf.Abs(scale.x) * (1f + currentSprite.CropLeft + currentSprite.CropRight));
        int h = Mathf.RoundToInt(Mathf.Abs(scale.y) * (1f + currentSprite.CropTop + currentSprite.CropBottom));
        Vector3 pos = t.localPosition;
        pos.x = Mathf.CeilToInt(pos.x * 4f) >> 2;
        pos.y = Mathf.CeilToInt(pos.y * 4f) >> 2;
        pos.z = Mathf.RoundToInt(pos.z);
        int p = (int)Pivot;
        if (w % 2 == 1 && p % 3 == 1)
            pos.x += 0.5f;
        if (h % 2 == 1 && p / 3 == 1)
            pos.y += 0.5f;
        t.localPosition = pos;
    }

    Color32 SpriteColour()
    {
        return VertexColour((object)sourceAtlas != null && sourceAtlas != null && sourceAtlas.UsesPremultipliedAlpha);
    }

    public override void FillGeometry(UIFastList<Vector3> vertices, UIFastList<Vector2> uvs, UIFastList<Color32> colours)
    {
        switch (Kind)
        {
        case UISpriteKind.Whole: FillWhole(vertices, uvs, colours); break;
        case UISpriteKind.NineSlice: FillNineSlice(vertices, uvs, colours); break;
        case UISpriteKind.Repeated: FillRepeated(vertices, uvs, colours); break;
        case UISpriteKind.Partial: FillPartial(vertices, uvs, colours); break;
        }
    }

    static void Quad(UIFastList<Vector3> v, UIFastList<Vector2> uv, UIFastList<Color32> c, Color32 colour,
                     float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
    {
        int at = v.Extend(4);
        Vector3[] p = v.Items;
        p[at] = new Vector3(x1, y0, 0f);
        p[at + 1] = new Vector3(x1, y1, 0f);
        p[at + 2] = new Vector3(x0, y1, 0f);
        p[at + 3] = new Vector3(x0, y0, 0f);
        at = uv.Extend(4);
        Vector2[] t = uv.Items;
        t[at] = new Vector2(u1, v0);
        t[at + 1] = new Vector2(u1, v1);
        t[at + 2] = new Vector2(u0, v1);
        t[at + 3] = new Vector2(u0, v0);
        at = c.Extend(4);
        Color32[] k = c.Items;
        k[at] = colour;
        k[at + 1] = colour;
        k[at + 2] = colour;
        k[at + 3] = colour;
    }

    void FillWhole(UIFastList<Vector3> v, UIFastList<Vector2> uv, UIFastList<Color32> c)
    {
        Quad(v, uv, c, SpriteColour(), 0f, 0f, 1f, -1f, outerTexRect.xMin, outerTexRect.yMax, outerTexRect.xMax, outerTexRect.yMin);
    }

    void FillNineSlice(UIFastList<Vector3> v, UIFastList<Vector2> uv, UIFastList<Color32> c)
    {
        if (outerTexRect == innerTexRect)
        {
            FillWhole(v, uv, c);
            return;
        }
        float[] vx = { 0f, 0f, 1f, 1f };
        float[] vy = { 0f, 0f, -1f, -1f };
        Vector2[] t = new Vector2[4];
        Texture tex = MainTexture;
        if (tex != null)
        {
            // A zero or negative scale would make the borders infinite or not a number.
            Vector3 scale = CachedTransform.localScale;
            if (!(scale.x > 0f) || !(scale.y > 0f))
                return;
            float left = innerTexRect.xMin - outerTexRect.xMin;
            float right = outerTexRect.xMax - innerTexRect.xMax;
            float top = innerTexRect.yMax - outerTexRect.yMax;
            float bottom = outerTexRect.yMin - innerTexRect.yMin;
            float sx = scale.x / tex.width;
            float sy = scale.y / tex.height;
            float pixel = sourceAtlas != null ? sourceAtlas.PixelScale : 1f;
            float L = left * pixel / sx, R = right * pixel / sx, T = top * pixel / sy, B = bottom * pixel / sy;
            int p = (int)Pivot;
            if (p % 3 == 2)
            {
                vx[0] = Mathf.Min(0f, 1f - (R + L));
                vx[1] = vx[0] + L;
                vx[2] = vx[0] + Mathf.Max(L, 1f - R);
                vx[3] = vx[0] + Mathf.Max(L + R, 1f);
            }
            else
            {
                vx[1] = L;
                vx[2] = Mathf.Max(L, 1f - R);
                vx[3] = Mathf.Max(L + R, 1f);
            }
            if (p / 3 == 2)
            {
                vy[0] = Mathf.Max(0f, -1f - (B + T));
                vy[1] = vy[0] + T;
                vy[2] = vy[0] + Mathf.Min(T, -1f - B);
                vy[3] = vy[0] + Mathf.Min(T + B, -1f);
            }
            else
            {
                vy[1] = T;
                vy[2] = Mathf.Min(T, -1f - B);
                vy[3] = Mathf.Min(T + B, -1f);
            }
            t[0] = new Vector2(outerTexRect.xMin, outerTexRect.yMax);
            t[1] = new Vector2(innerTexRect.xMin, innerTexRect.yMax);
            t[2] = new Vector2(innerTexRect.xMax, innerTexRect.yMin);
            t[3] = new Vector2(outerTexRect.xMax, outerTexRect.yMin);
        }
        Color32 colour = SpriteColour();
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
            {
                if (!drawCentre && col == 1 && row == 1)
                    continue;
                Quad(v, uv, c, colour, vx[col], vy[row], vx[col + 1], vy[row + 1], t[col].x, t[row].y, t[col + 1].x, t[row + 1].y);
            }
    }

    void FillRepeated(UIFastList<Vector3> v, UIFastList<Vector2> uv, UIFastList<Color32> c)
    {
        Material m = Material;
        Texture tex = m != null ? m.mainTexture : null;
        if (tex == null)
            return;
        Rect tile = innerAtlasRect;
        if (sourceAtlas != null && sourceAtlas.RectUnits == UISpriteAtlas.CoordinateSpace.TextureUnits)
            tile = UIKitMath.ToPixelCoords(tile, tex.width, tex.height, true);
        Vector3 scale = CachedTransform.localScale;
        float pixel = sourceAtlas != null ? sourceAtlas.PixelScale : 1f;
        float tw = Mathf.Abs(tile.width / scale.x) * pixel;
        float th = Mathf.Abs(tile.height / scale.y) * pixel;
        // Not a number also counts as too small: it would never end the loops below.
        if (!(tw >= 0.01f) || !(th >= 0.01f))
        {
            Debug.LogWarning(TinyTileWarningStart + UIKitTools.GetHierarchyPath(CachedGameObject) + TinyTileWarningEnd);
            tw = 0.01f;
            th = 0.01f;
        }
        float x0 = tile.x / tex.width, x1 = (tile.x + tile.width) / tex.width;
        float y0 = tile.y / tex.height, y1 = (tile.y + tile.height) / tex.height;
        Color32 colour = SpriteColour();
        float yb = y1;
        for (float y = 0f; y < 1f; y += th)
        {
            float xr = x1;
            float yn = y + th;
            if (yn > 1f)
            {
                yb = y0 + (y1 - y0) * (1f - y) / (yn - y);
                yn = 1f;
            }
            for (float x = 0f; x < 1f; x += tw)
            {
                float xn = x + tw;
                if (xn > 1f)
                {
                    xr = x0 + (x1 - x0) * (1f - x) / (xn - x);
                    xn = 1f;
                }
                Quad(v, uv, c, colour, x, -y, xn, -yn, x0, 1f - y0, xr, 1f - yb);
            }
        }
    }
}

// Sprites whose kind is fixed by their class.
public class UINineSliceSprite : UISpriteWidget
{
    public override UISpriteKind Kind { get { return UISpriteKind.NineSlice; } set { base.Kind = value; } }
}

public class UIRepeatedSprite : UINineSliceSprite
{
    public override UISpriteKind Kind { get { return UISpriteKind.Repeated; } set { base.Kind = value; } }
}

public class UIPartialSprite : UISpriteWidget
{
    public override UISpriteKind Kind { get { return UISpriteKind.Partial; } set { base.Kind = value; } }
}
