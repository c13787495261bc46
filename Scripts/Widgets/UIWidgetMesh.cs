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
            v[i] += offset;
    }

    public void ToPanelSpace(Matrix4x4 widgetToPanel)
    {
        panelVertices.Reset();
        int n = vertices.Count;
        if (n == 0)
            return;
        Vector3[] v = vertices.Items;
        for (int i = 0; i < n; ++i)
            panelVertices.Append(widgetToPanel.MultiplyPoint3x4(v[i]));
        panelNormal = widgetToPanel.MultiplyVector(new Vector3(0f, 0f, -1f)).normalized;
        Vector3 tangent = widgetToPanel.MultiplyVector(new Vector3(1f, 0f, 0f)).normalized;
        panelTangent = new Vector4(tangent.x, tangent.y, tangent.z, -1f);
    }

    public void AppendTo(UIFastList<Vector3> toVertices, UIFastList<Vector2> toUvs, UIFastList<Color32> toColours,
                         UIFastList<Vector3> toNormals, UIFastList<Vector4> toTangents)
    {
        if (panelVertices == null || panelVertices.Count == 0)
            return;
        int n = panelVertices.Count;
        for (int i = 0; i < n; ++i)
        {
            toVertices.Append(panelVertices.Items[i]);
            toUvs.Append(uvs.Items[i]);
            toColours.Append(colours.Items[i]);
            if (toNormals != null)
            {
                toNormals.Append(panelNormal);
                toTangents.Append(panelTangent);
            }
        }
    }
}
