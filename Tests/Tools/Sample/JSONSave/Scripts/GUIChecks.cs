using System;
using Serialization;
using VireoEngine;

// The GUI scopes inside a GUI pass of the player, at the player's screen width.
public class GUIChecks : MonoBehaviour
{
    bool done;

    static string F(float v) { return v.ToString("0.###", System.Globalization.CultureInfo.InvariantCulture); }

    // The areas are real layout areas: they run in every event of the pass, and the first
    // repaint reports.
    void OnGUI()
    {
        if (done)
            return;
        bool report = Event.current.type == EventType.Repaint;
        Matrix4x4 before = GUI.matrix;
        float outer, nested;
        using (new ScreenScaleScope())
        {
            outer = GUI.matrix.m00;
            using (new ScreenScaleScope())
                nested = GUI.matrix.m00;
        }
        bool restored = GUI.matrix == before;
        Rect plainArea, turnedArea;
        using (AreaScope plain = new AreaScope())
        using (new CenteredVerticalScope())
        {
            plainArea = plain.Area;
            GUILayoutControls.Label("inside the area");
        }
        Vector3 x;
        using (new RotatedAreas())
        using (AreaScope turned = new AreaScope())
        using (new CenteredHorizontalScope())
        {
            turnedArea = turned.Area;
            x = GUI.matrix.MultiplyVector(new Vector3(1, 0, 0));
            GUILayoutControls.Label("inside the turned area");
        }
        GUI.matrix = before;
        if (!report)
            return;
        done = true;
        Driver.Log("width " + Screen.width + " scale " + F(outer) + " nested " + F(nested) + " restored " + restored);
        Driver.Log("area " + plainArea);
        Driver.Log("rotated area " + turnedArea + " x axis to (" + F(x.x) + ", " + F(x.y) + ")");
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
