using VireoEngine;

// The geometry of a partial sprite: a bar along one axis, or a wedge turning round a corner,
// the middle of an edge or the centre, cut by the fill ratio.
public partial class UISpriteWidget
{
    // Where each quarter of the full turn sits in the normalised square (x from the right
    // edge at 0 to the left at 1, y from the top at 0 to the bottom at 1): top-left,
    // bottom-left, bottom-right, top-right.
    static readonly float[] QuarterBoxes = { 0.5f, 1f, 0f, 0.5f, 0.5f, 1f, 0.5f, 1f, 0f, 0.5f, 0.5f, 1f, 0f, 0.5f, 0f, 0.5f };

    readonly Vector2[] fillPositions = new Vector2[4];
    readonly Vector2[] fillCoords = new Vector2[4];
    readonly Vector2[] pieceCorners = new Vector2[4];
    readonly Vector2[] pieceCoords = new Vector2[4];

    public static void ShiftCorners(Vector2[] a, int steps)
    {
        for (int s = 0; s < steps; ++s)
        {
            Vector2 t = a[3];
            a[3] = new Vector2(a[2].y, a[2].x);
            a[2] = new Vector2(a[1].y, a[1].x);
            a[1] = new Vector2(a[0].y, a[0].x);
            a[0] = new Vector2(t.y, t.x);
        }
    }

    public static bool CutQuarter(Vector2[] p, Vector2[] q, float fraction, bool reverse)
    {
        if (fraction < 0.001f)
            return false;
        if (!reverse && fraction > 0.999f)
            return true;
        float angle = Mathf.Clamp01(fraction);
        if (!reverse)
            angle = 1f - angle;
        angle *= 1.5707964f;
        float s = Mathf.Sin(angle);
        float c = Mathf.Cos(angle);
        if (c < s)
        {
            c *= 1f / s;
            s = 1f;
            if (!reverse)
            {
                p[0].y = Mathf.Lerp(p[2].y, p[0].y, c);
                p[3].y = p[0].y;
                q[0].y = Mathf.Lerp(q[2].y, q[0].y, c);
                q[3].y = q[0].y;
            }
        }
        else if (s < c)
        {
            s *= 1f / c;
            c = 1f;
            if (reverse)
            {
                p[0].x = Mathf.Lerp(p[2].x, p[0].x, s);
                p[1].x = p[0].x;
                q[0].x = Mathf.Lerp(q[2].x, q[0].x, s);
                q[1].x = q[0].x;
            }
        }
        else
        {
            s = 1f;
            c = 1f;
        }
        if (reverse)
        {
            p[1].y = Mathf.Lerp(p[2].y, p[0].y, c);
            q[1].y = Mathf.Lerp(q[2].y, q[0].y, c);
        }
        else
        {
            p[3].x = Mathf.Lerp(p[2].x, p[0].x, s);
            q[3].x = Mathf.Lerp(q[2].x, q[0].x, s);
        }
        return true;
    }

    static void StartPiece(Vector2[] o)
    {
        o[0] = new Vector2(0f, 0f);
        o[1] = new Vector2(0f, 1f);
        o[2] = new Vector2(1f, 1f);
        o[3] = new Vector2(1f, 0f);
    }

    static Vector2 Through(Vector2[] square, Vector2 n)
    {
        return new Vector2(Mathf.Lerp(square[0].x, square[2].x, n.x), Mathf.Lerp(square[0].y, square[2].y, n.y));
    }

    void AppendPiece(UIFastList<Vector3> v, UIFastList<Vector2> uv, UIFastList<Color32> c, Color32 colour, bool inOrder)
    {
        for (int k = 0; k < 4; ++k)
        {
            int i = inOrder ? k : 3 - k;
            Vector2 pos = Through(fillPositions, pieceCorners[i]);
            v.Append(new Vector3(pos.x, pos.y, 0f));
            uv.Append(Through(fillCoords, pieceCoords[i]));
            c.Append(colour);
        }
    }

    void FillPartial(UIFastList<Vector3> v, UIFastList<Vector2> uv, UIFastList<Color32> c)
    {
        float x0 = 0f, y0 = 0f, x1 = 1f, y1 = -1f;
        Vector2 u0 = new Vector2(outerTexRect.xMin, outerTexRect.yMin);
        Vector2 u1 = new Vector2(outerTexRect.xMax, outerTexRect.yMax);
        if (sweep == UIFillSweep.AlongX || sweep == UIFillSweep.AlongY)
        {
            float dw = (u1.x - u0.x) * fillRatio;
            float dh = (u1.y - u0.y) * fillRatio;
            if (sweep == UIFillSweep.AlongX)
            {
                if (!reverseFill)
                {
                    x1 = fillRatio;
                    u1.x = u0.x + dw;
                }
                else
                {
                    x0 = 1f - fillRatio;
                    u0.x = u1.x - dw;
                }
            }
            else if (!reverseFill)
            {
                y0 = -(1f - fillRatio);
                u1.y = u0.y + dh;
            }
            else
            {
                y1 = -fillRatio;
                u0.y = u1.y - dh;
            }
        }
        Vector2[] p = fillPositions, q = fillCoords;
        p[0] = new Vector2(x1, y0);
        p[1] = new Vector2(x1, y1);
        p[2] = new Vector2(x0, y1);
        p[3] = new Vector2(x0, y0);
        q[0] = new Vector2(u1.x, u1.y);
        q[1] = new Vector2(u1.x, u0.y);
        q[2] = new Vector2(u0.x, u0.y);
        q[3] = new Vector2(u0.x, u1.y);
        Color32 colour = SpriteColour();

        if (sweep == UIFillSweep.Corner90)
        {
            if (!CutQuarter(p, q, fillRatio, reverseFill))
                return;
        }
        else if (sweep == UIFillSweep.Half180 || sweep == UIFillSweep.Full360)
        {
            int pieces = sweep == UIFillSweep.Half180 ? 2 : 4;
            for (int k = 0; k < pieces; ++k)
            {
                StartPiece(pieceCorners);
                StartPiece(pieceCoords);
                int shift = reverseFill ? k : pieces - 1 - k;
                ShiftCorners(pieceCorners, shift);
                ShiftCorners(pieceCoords, shift);
                if (pieces == 2)
                {
                    float a, b;
                    if (k == 1)
                    {
                        a = reverseFill ? 0.5f : 1f;
                        b = reverseFill ? 1f : 0.5f;
                    }
                    else
                    {
                        a = reverseFill ? 1f : 0.5f;
                        b = reverseFill ? 0.5f : 1f;
                    }
                    pieceCorners[1].y = Mathf.Lerp(a, b, pieceCorners[1].y);
                    pieceCorners[2].y = Mathf.Lerp(a, b, pieceCorners[2].y);
                    pieceCoords[1].y = Mathf.Lerp(a, b, pieceCoords[1].y);
                    pieceCoords[2].y = Mathf.Lerp(a, b, pieceCoords[2].y);
                }
                else
                {
                    int at = 4 * (reverseFill ? 3 - k : k);
                    float bx0 = QuarterBoxes[at], bx1 = QuarterBoxes[at + 1], by0 = QuarterBoxes[at + 2], by1 = QuarterBoxes[at + 3];
                    for (int i = 0; i < 4; ++i)
                    {
                        pieceCorners[i] = new Vector2(Mathf.Lerp(bx0, bx1, pieceCorners[i].x), Mathf.Lerp(by0, by1, pieceCorners[i].y));
                        pieceCoords[i] = new Vector2(Mathf.Lerp(bx0, bx1, pieceCoords[i].x), Mathf.Lerp(by0, by1, pieceCoords[i].y));
                    }
                }
                float f = fillRatio * pieces - k;
                bool odd = (k & 1) == 1;
                if (CutQuarter(pieceCorners, pieceCoords, f, !odd))
                {
                    if (reverseFill)
                        odd = !odd;
                    AppendPiece(v, uv, c, colour, odd);
                }
            }
            return;
        }
        for (int i = 0; i < 4; ++i)
        {
            v.Append(new Vector3(p[i].x, p[i].y, 0f));
            uv.Append(q[i]);
            c.Append(colour);
        }
    }
}
