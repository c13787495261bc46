using System.Collections.Generic;
using VireoEngine;

// The managed side of the kit's text and pick benchmark: a typeface over the glyph table the
// data builder renders from the built-in font, emitting 1,000 characters into reused lists,
// against a plain loop writing the same quads from a dictionary of glyphs into arrays; and the
// UI camera's pick among 100 widget colliders against the physics query on the same ray.
public static class WidgetTextBench
{
    struct PlainGlyph
    {
        public int x, y, width, height, offsetX, offsetY, advance;
    }

    static UITypeface face;
    static string text;
    static UIFastList<Vector3> positions = new UIFastList<Vector3>();
    static UIFastList<Vector2> uvs = new UIFastList<Vector2>();
    static UIFastList<Color32> colours = new UIFastList<Color32>();
    static Dictionary<int, PlainGlyph> plain = new Dictionary<int, PlainGlyph>();
    static Vector3[] plainPositions;
    static Vector2[] plainUVs;
    static Color32[] plainColours;
    static int fontSize, textureWidth, textureHeight;

    // Eight integers a glyph: code, x, y, width, height, offset x, offset y, advance.
    public static bool Prepare(int[] glyphs, int size, int width, int height)
    {
        BMFontData table = new BMFontData();
        table.FontSize = fontSize = size;
        table.TextureWidth = textureWidth = width;
        table.TextureHeight = textureHeight = height;
        for (int i = 0; i + 7 < glyphs.Length; i += 8)
        {
            BMGlyph g = table.FindGlyph(glyphs[i], true);
            g.TexX = glyphs[i + 1];
            g.TexY = glyphs[i + 2];
            g.PixelWidth = glyphs[i + 3];
            g.PixelHeight = glyphs[i + 4];
            g.DrawOffsetX = glyphs[i + 5];
            g.DrawOffsetY = glyphs[i + 6];
            g.PenAdvance = glyphs[i + 7];
            PlainGlyph p;
            p.x = g.TexX;
            p.y = g.TexY;
            p.width = g.PixelWidth;
            p.height = g.PixelHeight;
            p.offsetX = g.DrawOffsetX;
            p.offsetY = g.DrawOffsetY;
            p.advance = g.PenAdvance;
            plain[g.Code] = p;
        }
        face = new GameObject("Font").AddComponent<UITypeface>();
        face.glyphTable = table;
        System.Text.StringBuilder b = new System.Text.StringBuilder();
        const string sample = "The quick brown fox jumps over the lazy dog. ";
        while (b.Length < 1000)
            b.Append(sample);
        text = b.ToString(0, 1000);
        plainPositions = new Vector3[4 * text.Length];
        plainUVs = new Vector2[4 * text.Length];
        plainColours = new Color32[4 * text.Length];
        Emit();
        return positions.Count > 3000;
    }

    public static int Emit()
    {
        positions.Reset();
        uvs.Reset();
        colours.Reset();
        face.EmitText(text, new Color32(255, 255, 255, 255), positions, uvs, colours, false, UITypeface.SymbolMode.Off,
                      UITypeface.LineAlignment.FlushLeft, 0, false);
        return positions.Count;
    }

    public static int PlainLoop()
    {
        float scale = 1f / fontSize, invX = 1f / textureWidth, invY = 1f / textureHeight;
        Color32 white = new Color32(255, 255, 255, 255);
        int n = 0, x = 0;
        for (int i = 0; i < text.Length; ++i)
        {
            PlainGlyph g;
            if (!plain.TryGetValue(text[i], out g))
                continue;
            float left = scale * (x + g.offsetX), top = -scale * g.offsetY;
            float right = left + scale * g.width, bottom = top - scale * g.height;
            float u0 = invX * g.x, v0 = 1f - invY * g.y, u1 = u0 + invX * g.width, v1 = v0 - invY * g.height;
            x += g.advance;
            plainPositions[n] = new Vector3(right, top, 0f);
            plainPositions[n + 1] = new Vector3(right, bottom, 0f);
            plainPositions[n + 2] = new Vector3(left, bottom, 0f);
            plainPositions[n + 3] = new Vector3(left, top, 0f);
            plainUVs[n] = new Vector2(u1, v0);
            plainUVs[n + 1] = new Vector2(u1, v1);
            plainUVs[n + 2] = new Vector2(u0, v1);
            plainUVs[n + 3] = new Vector2(u0, v0);
            plainColours[n] = white;
            plainColours[n + 1] = white;
            plainColours[n + 2] = white;
            plainColours[n + 3] = white;
            n += 4;
        }
        return n;
    }

    static Camera pickCamera;
    static UICamera ui;
    static Vector3 pickAt;
    static RaycastHit hit;

    // 100 widget colliders under a panel: ten columns of ten boxes stacked along the view, so
    // the ray through a column's middle meets ten of them.
    public static bool PreparePicks(int screenWidth, int screenHeight)
    {
        GameObject cameraObject = new GameObject("UI Camera");
        cameraObject.transform.position = new Vector3(0f, 0f, -100f);
        pickCamera = cameraObject.AddComponent<Camera>();
        pickCamera.orthographic = true;
        pickCamera.orthographicSize = screenHeight * 0.5f;
        pickCamera.nearClipPlane = 1f;
        pickCamera.farClipPlane = 200f;
        ui = cameraObject.AddComponent<UICamera>();
        UIWidgetPanel panel = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("UI"));
        for (int column = 0; column < 10; ++column)
            for (int layer = 0; layer < 10; ++layer)
            {
                GameObject button = UIKitTools.CreateChild(panel.gameObject);
                button.transform.localPosition = new Vector3(-200f + column * 40f, 0f, layer * 2f);
                button.AddComponent<BoxCollider>().size = new Vector3(30f, 30f, 1f);
            }
        pickAt = new Vector3(screenWidth * 0.5f - 200f + 3 * 40f, screenHeight * 0.5f, 0f);
        return Pick() && hit.collider != null && RaycastAll() == 10;
    }

    public static bool Pick() { return UICamera.PickAt(pickAt, ref hit); }

    public static int RaycastAll()
    {
        Ray ray = pickCamera.ScreenPointToRay(pickAt);
        return Physics.RaycastAll(ray, pickCamera.farClipPlane - pickCamera.nearClipPlane, pickCamera.cullingMask & ui.eventLayers).Length;
    }
}
