using VireoEngine;

// A terrain block with a top tile and a side tile; the top tile turns with its own quarter
// turns about the tile's centre, the sides are laid out for this kind's model.
public class EdgeBlock : ProceduralMesh
{
    public const string Kind = "Prefabs/Blocks/EdgeBlock";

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
        if (!HasVertices(v, 11))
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
        for (int i = 5; i <= 10; ++i)
            uvs[i] = q + new Vector2((0.5f - v[i].x) * s, (1f + v[i].y) * s);
        StoreUvs(mesh, uvs);
    }
}
