using System;
using Serialization;
using VireoEngine;

// The GUI scopes inside a GUI pass of the player, at the player's screen width.
public class GUIChecks : MonoBehaviour
{
    bool done;

    static string F(float v) { return v.ToString("0.###", System.Globalization.CultureInfo.InvariantCulture); }

    void OnGUI()
    {
        if (done || Event.current.type != EventType.Repaint)
            return;
        done = true;
        Matrix4x4 before = GUI.matrix;
        float outer, nested;
        using (new ScreenScaleScope())
        {
            outer = GUI.matrix.m00;
            using (new ScreenScaleScope())
                nested = GUI.matrix.m00;
        }
        Driver.Log("width " + Screen.width + " scale " + F(outer) + " nested " + F(nested) + " restored " + (GUI.matrix == before));
        using (AreaScope plain = new AreaScope())
            Driver.Log("area " + plain.Area);
        using (new RotatedAreas())
        using (AreaScope turned = new AreaScope())
        {
            Vector3 x = GUI.matrix.MultiplyVector(new Vector3(1, 0, 0));
            Driver.Log("rotated area " + turned.Area + " x axis to (" + F(x.x) + ", " + F(x.y) + ")");
        }
        GUI.matrix = before;
        Color background = GUI.backgroundColor;
        using (new BackgroundColorScope(new Color(1, 0, 0, 0.5f)))
            Driver.Log("background inside " + GUI.backgroundColor);
        Driver.Log("background back " + (GUI.backgroundColor == background));
        GUIStyle label = GUI.skin.GetStyle(GuiText.DefaultStyle);
        float exact = label.CalcSize(new GUIContent("ab")).x + label.CalcSize(new GUIContent(GuiText.Trailer)).x;
        Driver.Log("padded '" + GuiText.PadToWidth("ab", exact) + "'");
        try
        {
            GuiText.PadToWidth("a text far wider than ten pixels", 10);
        }
        catch (ArgumentOutOfRangeException)
        {
            Driver.Log("a text too wide is refused");
        }
        Application.Quit();
    }
}
