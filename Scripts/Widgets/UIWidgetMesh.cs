using System;
using VireoEngine;

// A widget's geometry store: quads in unit space, filled by the widget's subclass, then
// projected once into its panel's space, from where the panel copies them into a batch.
public class UIWidgetMesh
{
    public UIFastList<Vector3> vertices = new UIFastList<Vector3>();
    public UIFastList<Vector2> uvs = new UIFastList<Vector2>();
    public UIFastList<Color32> colours = new UIFastList<Color32>();
    public UIFastList<Vector3> panelVertices = new UIFastList<Vector3>();
    public Vector3 panelNormal;
    public Vector4 panelTangent;

    public bool HasVertices { get { return vertices.Count > 0; } }

    public bool HasPanelVertices
    {
        get { return panelVertices != null && panelVertices.Count > 0 && panelVertices.Count == vertices.Count; }
    }

    public void Clear()
    {
        vertices.Reset();
        uvs.Reset();
        colours.Reset();
        panelVertices.Reset();
    }

    public void ShiftVertices(Vector3 offset)
    {
        Vector3[] v = vertices.Items;
        for (int i = 0, n = vertices.Count; i < n; ++i)
        {
            v[i].x += offset.x;
            v[i].y += offset.y;
            v[i].z += offset.z;
        }
    }

    public void ToPanelSpace(Matrix4x4 widgetToPanel)
    {
        panelVertices.Reset();
        int n = vertices.Count;
        if (n == 0)
            return;
        Vector3[] v = vertices.Items;
        panelVertices.Extend(n);
        Vector3[] p = panelVertices.Items;
        // The 3 x 4 product written out: the runtime's code for the struct call is slow here.
        float m00 = widgetToPanel.m00, m01 = widgetToPanel.m01, m02 = widgetToPanel.m02, m03 = widgetToPanel.m03;
        float m10 = widgetToPanel.m10, m11 = widgetToPanel.m11, m12 = widgetToPanel.m12, m13 = widgetToPanel.m13;
        float m20 = widgetToPanel.m20, m21 = widgetToPanel.m21, m22 = widgetToPanel.m22, m23 = widgetToPanel.m23;
        for (int i = 0; i < n; ++i)
        {
            float x = v[i].x, y = v[i].y, z = v[i].z;
            p[i].x = m00 * x + m01 * y + m02 * z + m03;
            p[i].y = m10 * x + m11 * y + m12 * z + m13;
            p[i].z = m20 * x + m21 * y + m22 * z + m23;
        }
        // The back vector and the x axis through the matrix are its third column negated and
        // its first column.
        float nx = -m02, ny = -m12, nz = -m22;
        float length = (float)Math.Sqrt(nx * nx + ny * ny + nz * nz);
        if (length > 1e-05f)
        {
            nx /= length;
            ny /= length;
            nz /= length;
        }
        else
            nx = ny = nz = 0f;
        panelNormal.x = nx;
        panelNormal.y = ny;
        panelNormal.z = nz;
        float tx = m00, ty = m10, tz = m20;
        length = (float)Math.Sqrt(tx * tx + ty * ty + tz * tz);
        if (length > 1e-05f)
        {
            tx /= length;
            ty /= length;
            tz /= length;
        }
        else
            tx = ty = tz = 0f;
        panelTangent.x = tx;
        panelTangent.y = ty;
        panelTangent.z = tz;
        panelTangent.w = -1f;
    }

    public void AppendTo(UIFastList<Vector3> toVertices, UIFastList<Vector2> toUvs, UIFastList<Color32> toColours,
                         UIFastList<Vector3> toNormals, UIFastList<Vector4> toTangents)
    {
        if (panelVertices == null || panelVertices.Count == 0)
            return;
        int n = panelVertices.Count;
        toVertices.AppendRange(panelVertices.Items, n);
        toUvs.AppendRange(uvs.Items, n);
        toColours.AppendRange(colours.Items, n);
        if (toNormals != null)
            for (int i = 0; i < n; ++i)
            {
                toNormals.Append(panelNormal);
                toTangents.Append(panelTangent);
            }
    }
}
