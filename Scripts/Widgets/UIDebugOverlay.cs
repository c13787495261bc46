using System;
using System.Collections.Generic;
using VireoEngine;

// Debug text on the device screen: the latest lines, drawn every GUI pass by a component on
// an object kept across scene loads. Outside play mode the text goes to the engine log.
public class UIDebugOverlay : MonoBehaviour
{
    public const string DebugOverlayHostName = "_DebugLines";
    const int KeptLines = 21;

    static List<string> lines;
    static UIDebugOverlay instance;

    // The engine answers true in the player; the tests stand in an editor's answer.
    internal static Func<bool> isPlaying;

    static UIDebugOverlay()
    {
        lines = new List<string>();
        instance = null;
        isPlaying = () => Application.isPlaying;
    }

    internal static List<string> Lines { get { return lines; } }
    internal static UIDebugOverlay Instance { get { return instance; } }

    public static void AddLine(string text)
    {
        if (!isPlaying())
        {
            Debug.Log(text);
            return;
        }
        if (lines.Count > KeptLines - 1)
            lines.RemoveAt(0);
        lines.Add(text);
        if (instance == null)
        {
            GameObject host = new GameObject(DebugOverlayHostName);
            instance = host.AddComponent<UIDebugOverlay>();
            VireoEngine.Object.DontDestroyOnLoad(host);
        }
    }

    public static void OutlineBounds(Bounds bounds)
    {
        Vector3 c = bounds.center;
        Vector3 a = c - bounds.extents;
        Vector3 b = c + bounds.extents;
        Vector3 p0 = new Vector3(a.x, a.y, c.z);
        Vector3 p1 = new Vector3(b.x, a.y, c.z);
        Vector3 p2 = new Vector3(b.x, b.y, c.z);
        Vector3 p3 = new Vector3(a.x, b.y, c.z);
        Debug.DrawLine(p0, p1, Color.red);
        Debug.DrawLine(p1, p2, Color.red);
        Debug.DrawLine(p2, p3, Color.red);
        Debug.DrawLine(p3, p0, Color.red);
    }

    // One label per line, oldest first, stacked from the top of the screen.
    void OnGUI()
    {
        GUIStyle style = GUI.skin.label;
        float width = Screen.width;
        float y = 0f;
        foreach (string line in lines)
        {
            GUIContent content = new GUIContent(line);
            float height = Mathf.Max(style.CalcHeight(content, width), 1f);
            GUI.Label(new Rect(0f, y, width, height), content, style);
            y += height;
        }
    }
}
