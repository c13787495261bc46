using VireoEngine;

// A flat tile: a top face only, never turned; its kind name is its prefab's resource path.
public class FlatTile : ProceduralMesh
{
    public const string Kind = "Prefabs/Blocks/FlatTile";

    public string topTile;
    public int topRotation;

    public static FlatTile Create()
    {
        GameObject prefab = Resources.Load(Kind) as GameObject;
        if (prefab == null)
        {
            Debug.LogError("FlatTile: no prefab at " + Kind);
            return null;
        }
        GameObject made = (GameObject)Instantiate(prefab);
        return made.GetComponent<FlatTile>();
    }

    public override string KindName() { return Kind; }

    public override void SetTopTile(string tile, int turns)
    {
        topTile = tile;
        topRotation = turns;
        RebuildUvs();
    }

    public override void ValidateTiles()
    {
        TileAtlas atlas = Atlas;
        if (atlas != null)
            topTile = ValidTop(atlas, topTile);
    }

    public override void SetRotation(float angle)
    {
        base.SetRotation(0f);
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
        if (!BeginUvs(4, out atlas, out mesh, out v, out uvs))
            return;
        Vector2 o = atlas.TileOrigin(topTile);
        float s = atlas.TileSpan;
        float angle = topRotation * 90f;
        for (int i = 0; i < 4; ++i)
        {
            uvs[i] = TurnOnTop(TopUv(v[i], o, s), o, s, angle);
            if (logUvs)
                Debug.Log("FlatTile " + name + " uv " + i + " " + uvs[i].x + " " + uvs[i].y);
        }
        StoreUvs(mesh, uvs);
    }
}
