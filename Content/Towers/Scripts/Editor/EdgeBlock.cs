using VireoEngine;

// The edge kind of sided block: its top on vertices 0 to 4, its side on 5 to 10.
public class EdgeBlock : SidedBlock
{
    public const string Kind = "Prefabs/Blocks/EdgeBlock";

    public override string KindName() { return Kind; }

    protected override int VertexCount { get { return 11; } }

    protected override void LayOut(Vector3[] v, Vector2[] uvs, Vector2 o, Vector2 q, float s, float angle)
    {
        for (int i = 0; i < 4; ++i)
            uvs[i] = TurnOnTop(TopUv(v[i], o, s), o, s, angle);
        uvs[4] = TurnOnTop(o + new Vector2(s / 2f, 0.9f * s), o, s, angle);
        for (int i = 5; i <= 10; ++i)
            uvs[i] = q + new Vector2((0.5f - v[i].x) * s, (1f + v[i].y) * s);
    }
}
