using VireoEngine;

// The managed side of the widget kit benchmark: one panel of 1,000 atlas sprites, and the
// floors: the same four thousand vertices written by a plain loop onto one mesh, and a plain
// read of the 1,000 transforms' change flags.
public static class WidgetBench
{
    static UIWidgetPanel panel;
    static UISpriteWidget[] sprites;
    static Transform[] transforms;
    static Mesh plainMesh;
    static Vector3[] positions;
    static Vector2[] uvs;
    static Color32[] colours;
    static int[] indices;
    static int frame;

    public static bool Prepare(int count)
    {
        Texture2D texture = new Texture2D(256, 256);
        Material material = new Material(Shader.Find("Widgets/Texture"));
        material.name = "Bench Atlas";
        material.mainTexture = texture;
        GameObject atlasObject = new GameObject("Atlas");
        UISpriteAtlas atlas = atlasObject.AddComponent<UISpriteAtlas>();
        atlas.AtlasMaterial = material;
        UISpriteAtlas.SpriteEntry white = new UISpriteAtlas.SpriteEntry();
        white.EntryName = "White";
        white.OuterRect = new Rect(0f, 0f, 32f, 32f);
        white.InnerRect = new Rect(0f, 0f, 32f, 32f);
        atlas.Sprites.Add(white);

        GameObject root = new GameObject("UI");
        panel = UIKitTools.CreateChild<UIWidgetPanel>(root);
        sprites = new UISpriteWidget[count];
        transforms = new Transform[count];
        for (int i = 0; i < count; ++i)
        {
            UISpriteWidget s = UIKitTools.CreateChild<UISpriteWidget>(panel.gameObject);
            s.CachedTransform.localScale = new Vector3(8f, 8f, 1f);
            s.CachedTransform.localPosition = new Vector3((i % 40) * 10f, (i / 40) * 10f, 0f);
            s.SourceAtlas = atlas;
            s.SpriteName = "White";
            sprites[i] = s;
            transforms[i] = s.CachedTransform;
        }

        plainMesh = new Mesh();
        plainMesh.MarkDynamic();
        positions = new Vector3[count * 4];
        uvs = new Vector2[count * 4];
        colours = new Color32[count * 4];
        indices = new int[count * 6];
        for (int q = 0, k = 0; q < count * 4; q += 4)
        {
            indices[k++] = q;
            indices[k++] = q + 1;
            indices[k++] = q + 2;
            indices[k++] = q + 2;
            indices[k++] = q + 3;
            indices[k++] = q;
        }
        return panel != null;
    }

    public static int BatchVertices()
    {
        return panel.Batches.Count == 1 ? panel.Batches[0].GetComponent<MeshFilter>().sharedMesh.vertexCount : -panel.Batches.Count;
    }

    public static void ChangeColours()
    {
        ++frame;
        for (int i = 0; i < sprites.Length; ++i)
            sprites[i].Color = new Color(1f, (frame & 255) / 255f, (i & 255) / 255f, 1f);
    }

    // The floor of a colour frame: positions, uvs and colours of every quad written and set
    // with the indices on one mesh.
    public static void PlainMeshFill()
    {
        ++frame;
        int count = sprites.Length;
        for (int i = 0; i < count; ++i)
        {
            float x = (i % 40) * 10f, y = (i / 40) * 10f;
            int v = i * 4;
            positions[v] = new Vector3(x + 4f, y + 4f, 0f);
            positions[v + 1] = new Vector3(x + 4f, y - 4f, 0f);
            positions[v + 2] = new Vector3(x - 4f, y - 4f, 0f);
            positions[v + 3] = new Vector3(x - 4f, y + 4f, 0f);
            uvs[v] = new Vector2(0.125f, 1f);
            uvs[v + 1] = new Vector2(0.125f, 0.875f);
            uvs[v + 2] = new Vector2(0f, 0.875f);
            uvs[v + 3] = new Vector2(0f, 1f);
            Color32 c = new Color(1f, (frame & 255) / 255f, (i & 255) / 255f, 1f);
            colours[v] = c;
            colours[v + 1] = c;
            colours[v + 2] = c;
            colours[v + 3] = c;
        }
        plainMesh.vertices = positions;
        plainMesh.uv = uvs;
        plainMesh.colors32 = colours;
        plainMesh.triangles = indices;
    }

    // The floor of an unchanged frame.
    public static int ReadChangeFlags()
    {
        int changed = 0;
        for (int i = 0; i < transforms.Length; ++i)
            if (transforms[i].hasChanged)
                ++changed;
        return changed;
    }
}
