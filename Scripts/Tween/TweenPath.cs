using VireoEngine;

// Paths: control points, the curve through them, length, placing and drawing.
public partial class TweenEngine
{
    // A path of fewer than two points, or a place before its start, is refused with an error.
    static bool RefusePath(Vector3[] path, float t)
    {
        if (path != null && path.Length >= 2 && t >= 0f)
            return false;
        Debug.LogError(t < 0f ? "A place on a path starts at 0, not " + t : "A path needs at least two points");
        return true;
    }

    // Null, with an error, for a path of fewer than two points.
    public static Vector3[] BuildControlPoints(Vector3[] path)
    {
        if (RefusePath(path, 0f))
            return null;
        int n = path.Length;
        Vector3[] c = new Vector3[n + 2];
        System.Array.Copy(path, 0, c, 1, n);
        c[0] = c[1] + (c[1] - c[2]);
        c[n + 1] = c[n] + (c[n] - c[n - 1]);
        if (c[1] == c[n])
        {
            c[0] = c[n - 1];
            c[n + 1] = c[2];
        }
        return c;
    }

    public static Vector3 SplinePoint(Vector3[] c, float t)
    {
        int sections = c != null ? c.Length - 3 : 0;
        if (sections < 1 || t < 0f)
        {
            Debug.LogError("A curve needs four control points and a place from 0 on");
            return Vector3.zero;
        }
        int i = Mathf.Min(Mathf.FloorToInt(t * sections), sections - 1);
        float u = t * sections - i;
        Vector3 a = c[i], b = c[i + 1], cc = c[i + 2], d = c[i + 3];
        return 0.5f * ((-a + 3f * b - 3f * cc + d) * (u * u * u) + (2f * a - 5f * b + 4f * cc - d) * (u * u) + (-a + cc) * u + 2f * b);
    }

    static Vector3[] Positions(Transform[] path)
    {
        Vector3[] points = new Vector3[path.Length];
        for (int i = 0; i < path.Length; ++i)
            points[i] = path[i].position;
        return points;
    }

    public static float MeasurePath(Transform[] path) { return MeasurePath(Positions(path)); }

    public static float MeasurePath(Vector3[] path)
    {
        if (RefusePath(path, 0f))
            return 0f;
        Vector3[] c = BuildControlPoints(path);
        int samples = 20 * path.Length;
        Vector3 previous = SplinePoint(c, 0f);
        float length = 0f;
        for (int k = 1; k <= samples; ++k)
        {
            Vector3 current = SplinePoint(c, (float)k / samples);
            length += Vector3.Distance(previous, current);
            previous = current;
        }
        return length;
    }

    public static void PlaceOnPath(GameObject target, Vector3[] path, float percent) { PlaceOnPath(target.transform, path, percent); }
    public static void PlaceOnPath(Transform target, Vector3[] path, float percent)
    {
        if (!RefusePath(path, percent))
            target.position = SplinePoint(BuildControlPoints(path), percent);
    }
    public static void PlaceOnPath(GameObject target, Transform[] path, float percent) { PlaceOnPath(target.transform, Positions(path), percent); }
    public static void PlaceOnPath(Transform target, Transform[] path, float percent) { PlaceOnPath(target, Positions(path), percent); }

    public static Vector3 PathPointAt(Transform[] path, float percent) { return PathPointAt(Positions(path), percent); }
    public static Vector3 PathPointAt(Vector3[] path, float percent)
    {
        return RefusePath(path, percent) ? Vector3.zero : SplinePoint(BuildControlPoints(path), percent);
    }

    public static void ShowLine(Vector3[] line) { ShowLine(line, TweenDefaults.lineColour); }
    public static void ShowLine(Vector3[] line, Color colour) { if (line.Length > 0) ShowLineIn(line, colour, "gizmo"); }
    public static void ShowLine(Transform[] line) { ShowLine(line, TweenDefaults.lineColour); }
    public static void ShowLine(Transform[] line, Color colour) { if (line.Length > 0) ShowLineIn(Positions(line), colour, "gizmo"); }
    public static void ShowLineGizmo(Vector3[] line) { ShowLine(line); }
    public static void ShowLineGizmo(Vector3[] line, Color colour) { ShowLine(line, colour); }
    public static void ShowLineGizmo(Transform[] line) { ShowLine(line); }
    public static void ShowLineGizmo(Transform[] line, Color colour) { ShowLine(line, colour); }
    public static void ShowLineOverlay(Vector3[] line) { ShowLineOverlay(line, TweenDefaults.lineColour); }
    public static void ShowLineOverlay(Vector3[] line, Color colour) { if (line.Length > 0) ShowLineIn(line, colour, "overlay"); }
    public static void ShowLineOverlay(Transform[] line) { ShowLineOverlay(line, TweenDefaults.lineColour); }
    public static void ShowLineOverlay(Transform[] line, Color colour) { if (line.Length > 0) ShowLineIn(Positions(line), colour, "overlay"); }

    public static void ShowPath(Vector3[] path) { ShowPath(path, TweenDefaults.lineColour); }
    public static void ShowPath(Vector3[] path, Color colour) { if (path.Length > 0) ShowPathIn(path, colour, "gizmo"); }
    public static void ShowPath(Transform[] path) { ShowPath(path, TweenDefaults.lineColour); }
    public static void ShowPath(Transform[] path, Color colour) { if (path.Length > 0) ShowPathIn(Positions(path), colour, "gizmo"); }
    public static void ShowPathGizmo(Vector3[] path) { ShowPath(path); }
    public static void ShowPathGizmo(Vector3[] path, Color colour) { ShowPath(path, colour); }
    public static void ShowPathGizmo(Transform[] path) { ShowPath(path); }
    public static void ShowPathGizmo(Transform[] path, Color colour) { ShowPath(path, colour); }
    public static void ShowPathOverlay(Vector3[] path) { ShowPathOverlay(path, TweenDefaults.lineColour); }
    public static void ShowPathOverlay(Vector3[] path, Color colour) { if (path.Length > 0) ShowPathIn(path, colour, "overlay"); }
    public static void ShowPathOverlay(Transform[] path) { ShowPathOverlay(path, TweenDefaults.lineColour); }
    public static void ShowPathOverlay(Transform[] path, Color colour) { if (path.Length > 0) ShowPathIn(Positions(path), colour, "overlay"); }

    public static void ShowLineIn(Vector3[] points, Color colour, string mode)
    {
        if (mode != "gizmo" && mode != "overlay")
            return;
        Gizmos.color = colour;
        for (int k = 0; k + 1 < points.Length; ++k)
        {
            if (mode == "gizmo")
                Gizmos.DrawLine(points[k], points[k + 1]);
            else
                Debug.LogError("Lines are drawn as gizmos only");
        }
    }

    public static void ShowPathIn(Vector3[] path, Color colour, string mode)
    {
        if ((mode != "gizmo" && mode != "overlay") || RefusePath(path, 0f))
            return;
        Vector3[] c = BuildControlPoints(path);
        Vector3 previous = SplinePoint(c, 0f);
        Gizmos.color = colour;
        int samples = 20 * path.Length;
        for (int k = 1; k <= samples; ++k)
        {
            Vector3 current = SplinePoint(c, (float)k / samples);
            if (mode == "gizmo")
                Gizmos.DrawLine(current, previous);
            else
                Debug.LogError("Paths are drawn as gizmos only");
            previous = current;
        }
    }
}
