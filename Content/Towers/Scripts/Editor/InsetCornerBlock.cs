using VireoEngine;

// The inset corner kind of sided block: its top on vertices 0 to 5, its two sides on 6 to 19,
// whose bottom edges are inset.
public class InsetCornerBlock : SidedBlock
{
    public const string Kind = "Prefabs/Blocks/InsetCornerBlock";

    // The vertices of the face across the grid's z axis, whose bottom edge is inset.
    public static readonly int[] SecondSideList = { 12, 13, 14, 15, 16, 17, 18 };

    public override string KindName() { return Kind; }

    protected override int VertexCount { get { return 20; } }

    protected override void LayOut(Vector3[] v, Vector2[] uvs, Vector2 o, Vector2 q, float s, float angle)
    {
        for (int i = 0; i < 4; ++i)
            uvs[i] = TurnOnTop(TopUv(v[i], o, s), o, s, angle);
        uvs[4] = TurnOnTop(o + new Vector2(s / 2f, 0.9f * s), o, s, angle);
        uvs[5] = TurnOnTop(o + new Vector2(0.1f * s, s / 2f), o, s, angle);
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
    }
}
