using VireoEngine;

// What the kinds with a top tile and a side tile share: the top tile turns with its own quarter
// turns about the tile's centre, kept whatever way the block is turned; each kind says how
// many vertices its model has and lays its faces out.
public abstract class SidedBlock : ProceduralMesh
{
    public string topTile;
    public string sideTile;
    public int topRotation;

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
        TileAtlas atlas;
        Mesh mesh;
        Vector3[] v;
        Vector2[] uvs;
        if (!BeginUvs(VertexCount, out atlas, out mesh, out v, out uvs))
            return;
        LayOut(v, uvs, atlas.TileOrigin(topTile), atlas.TileOrigin(sideTile), atlas.TileSpan, topRotation * 90f);
        StoreUvs(mesh, uvs);
    }

    // The vertices the kind's model has at least.
    protected abstract int VertexCount { get; }

    // Writes the kind's faces: the top and side tiles' origins, their span and the top's angle.
    protected abstract void LayOut(Vector3[] v, Vector2[] uvs, Vector2 top, Vector2 side, float span, float angle);
}
