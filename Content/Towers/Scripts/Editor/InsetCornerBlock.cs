using VireoEngine;

// A terrain block with a top tile and a side tile; the top tile turns with its own quarter
// turns about the tile's centre, the sides are laid out for this kind's model.
public class InsetCornerBlock : ProceduralMesh
{
    public const string Kind = "Prefabs/Blocks/InsetCornerBlock";

    // The vertices of the face across the grid's z axis, whose bottom edge is inset.
    public static readonly int[] SecondSideList = { 12, 13, 14, 15, 16, 17, 18 };

    public string topTile;
    public string sideTile;
    public int topRotation;

    public override string KindName() { return Kind; }

    public override void SetSideTile(string tile)
    {
        sideTile = tile;
        RebuildUvs();
    }

    public override void SetTopTile(string tile, int turns)
    {
        topTile = tile;
        topRotation = CompensatedTurns(turns);
        RebuildUvs();
    }

    public override void ValidateTiles()
    {
        TileAtlas atlas = Atlas;
        if (atlas == null)
            return;
        topTile = ValidTop(atlas, topTile);
        sideTile = ValidSide(atlas, sideTile);
    }

    public override void Setup()
    {
        base.Setup();
        RebuildUvs();
    }

    public override void RebuildUvs()
    {
        TileAtlas atlas = Atlas;
        if (atlas == null || meshFilter == null)
            return;
        ValidateTiles();
        Mesh mesh = meshFilter.sharedMesh;
        if (mesh == null)
            return;
        Vector3[] v = mesh.vertices;
        if (!HasVertices(v, 20))
            return;
        Vector2 o = atlas.TileOrigin(topTile);
        float s = atlas.TileSpan;
        Vector2 c = o + new Vector2(s / 2f, s / 2f);
        float angle = topRotation * 90f;
        Vector2 q = atlas.TileOrigin(sideTile);
        Vector2[] uvs = CurrentUvs(mesh, v.Length);
        for (int i = 0; i < 4; ++i)
            uvs[i] = RotateUv(TopUv(v[i], o, s), c, angle);
        uvs[4] = RotateUv(o + new Vector2(s / 2f, 0.9f * s), c, angle);
        uvs[5] = RotateUv(o + new Vector2(0.1f * s, s / 2f), c, angle);
        float w = v[9].x + 0.5f;
        for (int i = 6; i <= 19; ++i)
        {
            float a = v[i].x + 0.5f, b = v[i].y + 1f;
            if (b != 1f)
                a = (a - w) / (1f - w);
            uvs[i] = q + new Vector2((1f - a) * s, b * s);
        }
        float d = v[16].z + 0.5f;
        foreach (int i in SecondSideList)
        {
            float a = v[i].z + 0.5f, b = v[i].y + 1f;
            if (b != 1f)
                a = a / d;
            uvs[i] = q + new Vector2((1f - a) * s, b * s);
        }
        StoreUvs(mesh, uvs);
    }
}
