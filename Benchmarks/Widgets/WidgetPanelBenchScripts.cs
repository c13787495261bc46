using VireoEngine;

// The managed side of the panel benchmark: one panel of 200 atlas sprites and 50 labels, and
// its floors, plain loops over the same widgets doing the work the kit must do for the frame:
// every widget's one check, its transform's change flag; and for a changed widget its
// FillGeometry into lists of its own, the shift and projection into panel space, then every
// widget of that material copied into one set of arrays set on one mesh with its bounds.
public static class WidgetPanelBench
{
    public const int SpriteCount = 200;
    public const int LabelCount = 50;

    // A widget's own geometry in the floor: its fill, then its panel-space positions.
    class PlainGeometry
    {
        public UIFastList<Vector3> vertices = new UIFastList<Vector3>();
        public UIFastList<Vector2> uvs = new UIFastList<Vector2>();
        public UIFastList<Color32> colours = new UIFastList<Color32>();
        public Vector3[] panelVertices = new Vector3[0];
        public int count;
    }

    static UIWidgetPanel panel;
    static UISpriteWidget[] sprites;
    static UITextLabel[] labels;
    static Transform[] transforms;
    static PlainGeometry[] plainSprites;
    static PlainGeometry[] plainLabels;
    static Mesh plainSpriteMesh;
    static Mesh plainLabelMesh;
    static Vector3[] positions;
    static Vector2[] uvs;
    static Color32[] colours;
    static Vector3[] labelPositions;
    static Vector2[] labelUVs;
    static Color32[] labelColours;

    static string Score(int value)
    {
        // The same length every time, as a HUD counter: the label's quad count stays.
        return "Score " + (10000 + value % 10000).ToString().Substring(1);
    }

    public static bool Prepare()
    {
        Shader shader = Shader.Find("Widgets/Texture");
        Material atlasMaterial = new Material(shader);
        atlasMaterial.name = "Bench Atlas";
        atlasMaterial.mainTexture = new Texture2D(256, 256);
        UISpriteAtlas atlas = new GameObject("Atlas").AddComponent<UISpriteAtlas>();
        atlas.AtlasMaterial = atlasMaterial;
        UISpriteAtlas.SpriteEntry white = new UISpriteAtlas.SpriteEntry();
        white.EntryName = "White";
        white.OuterRect = new Rect(0f, 0f, 32f, 32f);
        white.InnerRect = new Rect(0f, 0f, 32f, 32f);
        atlas.Sprites.Add(white);

        BMFontData table = new BMFontData();
        table.FontSize = 10;
        table.TextureWidth = 100;
        table.TextureHeight = 100;
        for (int c = 32; c < 127; ++c)
        {
            BMGlyph g = table.FindGlyph(c, true);
            int n = c - 32;
            g.TexX = (n % 10) * 10;
            g.TexY = (n / 10) * 10;
            g.PixelWidth = 8;
            g.PixelHeight = 10;
            g.PenAdvance = 9;
        }
        UITypeface face = new GameObject("Font").AddComponent<UITypeface>();
        face.glyphTable = table;
        Material fontMaterial = new Material(shader);
        fontMaterial.name = "Bench Font";
        fontMaterial.mainTexture = new Texture2D(100, 100);
        face.glyphMaterial = fontMaterial;

        GameObject root = new GameObject("UI");
        panel = UIKitTools.CreateChild<UIWidgetPanel>(root);
        sprites = new UISpriteWidget[SpriteCount];
        labels = new UITextLabel[LabelCount];
        transforms = new Transform[SpriteCount + LabelCount];
        for (int i = 0; i < SpriteCount; ++i)
        {
            UISpriteWidget s = UIKitTools.CreateChild<UISpriteWidget>(panel.gameObject);
            s.CachedTransform.localScale = new Vector3(8f, 8f, 1f);
            s.CachedTransform.localPosition = new Vector3((i % 20) * 10f, (i / 20) * 10f, 0f);
            s.SourceAtlas = atlas;
            s.SpriteName = "White";
            sprites[i] = s;
            transforms[i] = s.CachedTransform;
        }
        for (int i = 0; i < LabelCount; ++i)
        {
            UITextLabel l = UIKitTools.CreateChild<UITextLabel>(panel.gameObject);
            l.Font = face;
            l.CachedTransform.localScale = new Vector3(10f, 10f, 1f);
            l.CachedTransform.localPosition = new Vector3(300f, i * 12f, 0f);
            l.Text = Score(i);
            labels[i] = l;
            transforms[SpriteCount + i] = l.CachedTransform;
        }

        plainSprites = new PlainGeometry[SpriteCount];
        for (int i = 0; i < SpriteCount; ++i)
            plainSprites[i] = new PlainGeometry();
        plainLabels = new PlainGeometry[LabelCount];
        for (int i = 0; i < LabelCount; ++i)
            plainLabels[i] = new PlainGeometry();
        plainSpriteMesh = new Mesh();
        plainSpriteMesh.MarkDynamic();
        plainLabelMesh = new Mesh();
        plainLabelMesh.MarkDynamic();
        return panel != null;
    }

    // After the first frames: every floor widget filled once, the floor meshes given their
    // arrays and indices. Answers the panel's batch vertex counts (sprites * 1000 + labels)
    // so the program can check both sides draw the same.
    public static int FinishPreparing()
    {
        for (int i = 0; i < SpriteCount; ++i)
            PlainFill(sprites[i], plainSprites[i]);
        for (int i = 0; i < LabelCount; ++i)
            PlainFill(labels[i], plainLabels[i]);
        int spriteVertices = Total(plainSprites), labelVertices = Total(plainLabels);
        positions = new Vector3[spriteVertices];
        uvs = new Vector2[spriteVertices];
        colours = new Color32[spriteVertices];
        labelPositions = new Vector3[labelVertices];
        labelUVs = new Vector2[labelVertices];
        labelColours = new Color32[labelVertices];
        CopyIntoMesh(plainSprites, plainSpriteMesh, positions, uvs, colours);
        CopyIntoMesh(plainLabels, plainLabelMesh, labelPositions, labelUVs, labelColours);
        plainSpriteMesh.triangles = QuadIndices(spriteVertices);
        plainLabelMesh.triangles = QuadIndices(labelVertices);

        int panelSprites = 0, panelLabels = 0;
        UIFastList<UIBatchRenderer> batches = panel.Batches;
        for (int i = 0; i < batches.Count; ++i)
        {
            UIBatchRenderer b = batches.Items[i];
            int n = b.GetComponent<MeshFilter>().sharedMesh.vertexCount;
            if (b.BaseMaterial == sprites[0].Material)
                panelSprites = n;
            else if (b.BaseMaterial == labels[0].Material)
                panelLabels = n;
        }
        if (panelSprites != spriteVertices || panelLabels != labelVertices)
            return -1;
        return panelSprites * 1000 + panelLabels;
    }

    static int Total(PlainGeometry[] all)
    {
        int n = 0;
        foreach (PlainGeometry g in all)
            n += g.count;
        return n;
    }

    static int[] QuadIndices(int vertices)
    {
        int[] indices = new int[vertices / 4 * 6];
        for (int q = 0, k = 0; q < vertices; q += 4)
        {
            indices[k++] = q;
            indices[k++] = q + 1;
            indices[k++] = q + 2;
            indices[k++] = q + 2;
            indices[k++] = q + 3;
            indices[k++] = q;
        }
        return indices;
    }

    // The widget's fill into its own lists, shifted by its pivot and projected into the panel's
    // space with one 3 x 4 product per vertex.
    static void PlainFill(UIWidget w, PlainGeometry g)
    {
        g.vertices.Reset();
        g.uvs.Reset();
        g.colours.Reset();
        w.FillGeometry(g.vertices, g.uvs, g.colours);
        int n = g.vertices.Count;
        if (g.panelVertices.Length < n)
            g.panelVertices = new Vector3[n];
        g.count = n;
        Vector2 o = w.PivotShift;
        Vector2 s = w.UnitSize;
        float ox = o.x * s.x, oy = o.y * s.y;
        Matrix4x4 m = panel.CachedTransform.worldToLocalMatrix * w.CachedTransform.localToWorldMatrix;
        Vector3[] v = g.vertices.Items;
        Vector3[] p = g.panelVertices;
        for (int i = 0; i < n; ++i)
        {
            float x = v[i].x + ox, y = v[i].y + oy, z = v[i].z;
            p[i].x = m.m00 * x + m.m01 * y + m.m02 * z + m.m03;
            p[i].y = m.m10 * x + m.m11 * y + m.m12 * z + m.m13;
            p[i].z = m.m20 * x + m.m21 * y + m.m22 * z + m.m23;
        }
    }

    static void CopyIntoMesh(PlainGeometry[] all, Mesh mesh, Vector3[] toPositions, Vector2[] toUVs, Color32[] toColours)
    {
        int at = 0;
        for (int w = 0; w < all.Length; ++w)
        {
            PlainGeometry g = all[w];
            Vector3[] p = g.panelVertices;
            Vector2[] t = g.uvs.Items;
            Color32[] c = g.colours.Items;
            for (int i = 0, n = g.count; i < n; ++i, ++at)
            {
                toPositions[at] = p[i];
                toUVs[at] = t[i];
                toColours[at] = c[i];
            }
        }
        mesh.vertices = toPositions;
        mesh.uv = toUVs;
        mesh.colors32 = toColours;
        mesh.RecalculateBounds();
    }

    // The changes a frame makes before the player's frame runs: one sprite recoloured, or one
    // label's text changed, another one each step. Each step runs its floor first and then the
    // panel on the same widget with another value, so the panel's frame re-fills exactly the
    // widget its own change touched (the floor's change to it is overwritten before that).
    public static void RecolourSprite(int step)
    {
        sprites[step % SpriteCount].Color = new Color(1f, (step & 255) / 255f, 0.75f, 1f);
    }

    public static void ChangeLabel(int step)
    {
        labels[step % LabelCount].Text = Score(step + 5000);
    }

    // The floors.

    public static int ReadChangeFlags(int step)
    {
        int changed = 0;
        for (int i = 0; i < transforms.Length; ++i)
            if (transforms[i].hasChanged)
                ++changed;
        return changed;
    }

    public static void PlainRecolour(int step)
    {
        int i = step % SpriteCount;
        sprites[i].Color = new Color(1f, (step & 255) / 255f, 0.25f, 1f);
        PlainFill(sprites[i], plainSprites[i]);
        CopyIntoMesh(plainSprites, plainSpriteMesh, positions, uvs, colours);
    }

    public static void PlainLabelChange(int step)
    {
        int i = step % LabelCount;
        labels[i].Text = Score(step);
        PlainFill(labels[i], plainLabels[i]);
        CopyIntoMesh(plainLabels, plainLabelMesh, labelPositions, labelUVs, labelColours);
    }
}
