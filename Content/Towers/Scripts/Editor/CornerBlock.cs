using VireoEngine;

// The corner kind of sided block: its top on vertices 10 to 15, its two sides on 0 to 5 and 6
// to 9, each side tile laid along its face.
public class CornerBlock : SidedBlock
{
    public const string Kind = "Prefabs/Blocks/CornerBlock";

    public override string KindName() { return Kind; }

    protected override int VertexCount { get { return 16; } }

    protected override void LayOut(Vector3[] v, Vector2[] uvs, Vector2 o, Vector2 q, float s, float angle)
    {
        for (int i = 10; i <= 15; ++i)
            uvs[i] = TurnOnTop(TopUv(v[i], o, s), o, s, angle);
        for (int i = 0; i <= 5; ++i)
            uvs[i] = q + new Vector2((0.5f - v[i].z) * s, (1f + v[i].y) * s);
        for (int i = 6; i <= 9; ++i)
            uvs[i] = q + new Vector2((0.5f - v[i].x) * s, (1f + v[i].y) * s);
    }
}
