using System;
using VireoEngine;

namespace ScriptUtilities
{
    // Where the curve drawings send their lines: the engine's gizmos, or a recorder that keeps
    // them (the player's gizmos draw nothing, so a recorder is the only way to see a drawing).
    public interface IGizmoLines
    {
        void SetColor(Color colour);
        void DrawLine(Vector3 from, Vector3 to);
    }

    public sealed class EngineGizmoLines : IGizmoLines
    {
        public void SetColor(Color colour) { Gizmos.color = colour; }
        public void DrawLine(Vector3 from, Vector3 to) { Gizmos.DrawLine(from, to); }
    }

    public static class CurveGizmos
    {
        static IGizmoLines lines = new EngineGizmoLines();

        // Never null: null puts the engine's gizmos back.
        public static IGizmoLines Lines
        {
            get { return lines; }
            set { lines = value ?? new EngineGizmoLines(); }
        }

        internal static readonly Color Red = new Color(1f, 0f, 0f, 1f);
        internal static readonly Color White = new Color(1f, 1f, 1f, 1f);
        internal static readonly Color Blue = new Color(0f, 0f, 1f, 1f);

        // The 20-segment drawing of a curve through `point`, then the blue velocity line.
        internal static void DrawCurve(Func<float, Vector3> point, Vector3 first, Vector3 at, Vector3 velocity)
        {
            IGizmoLines target = lines;
            target.SetColor(White);
            Vector3 previous = first;
            for (int i = 1; i <= 20; ++i)
            {
                Vector3 p = point((float)(i / 20.0));
                target.DrawLine(p, previous);
                previous = p;
            }
            target.SetColor(Blue);
            target.DrawLine(at, at + velocity);
        }
    }

    public static class QuadraticBezier
    {
        public static Vector3 Interpolate(Vector3 start, Vector3 end, Vector3 control, float t)
        {
            float s = (float)(1.0 - t);
            float ss = (float)((double)s * s);
            float st2 = (float)(2.0 * s * t);
            float tt = (float)((double)t * t);
            return ss * start + st2 * control + tt * end;
        }

        public static Vector3 Velocity(Vector3 start, Vector3 end, Vector3 control, float t)
        {
            return t * (2f * start - 4f * control + 2f * end) + 2f * control - 2f * start;
        }

        public static void GizmoDraw(Vector3 start, Vector3 end, Vector3 control, float t)
        {
            IGizmoLines target = CurveGizmos.Lines;
            target.SetColor(CurveGizmos.Red);
            target.DrawLine(start, control);
            target.DrawLine(control, end);
            CurveGizmos.DrawCurve(u => Interpolate(start, end, control, u), start, Interpolate(start, end, control, t),
                                  Velocity(start, end, control, t));
        }
    }

    public static class CubicBezier
    {
        public static Vector3 Interpolate(Vector3 start, Vector3 end, Vector3 control1, Vector3 control2, float t)
        {
            float s = (float)(1.0 - t);
            float sss = (float)((double)s * s * s);
            float sst3 = (float)(3.0 * s * s * t);
            float stt3 = (float)(3.0 * s * t * t);
            float ttt = (float)((double)t * t * t);
            return sss * start + sst3 * control1 + stt3 * control2 + ttt * end;
        }

        public static Vector3 Velocity(Vector3 start, Vector3 end, Vector3 control1, Vector3 control2, float t)
        {
            Vector3 square = -3f * start + 9f * control1 - 9f * control2 + 3f * end;
            Vector3 linear = 6f * start - 12f * control1 + 6f * control2;
            return square * t * t + linear * t + 3f * control1 - 3f * start;
        }

        public static void GizmoDraw(Vector3 start, Vector3 end, Vector3 control1, Vector3 control2, float t)
        {
            IGizmoLines target = CurveGizmos.Lines;
            target.SetColor(CurveGizmos.Red);
            target.DrawLine(start, control1);
            target.DrawLine(control2, end);
            CurveGizmos.DrawCurve(u => Interpolate(start, end, control1, control2, u), start,
                                  Interpolate(start, end, control1, control2, t), Velocity(start, end, control1, control2, t));
        }
    }

    // A spline through control points: the curve runs from element 1 to element n - 2.
    public static class CatmullRom
    {
        static Vector3 Point(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float u)
        {
            float uu = (float)((double)u * u);
            float uuu = (float)((double)u * u * u);
            return 0.5f * ((-a + 3f * b - 3f * c + d) * uuu + (2f * a - 5f * b + 4f * c - d) * uu + (-a + c) * u + 2f * b);
        }

        static Vector3 Derivative(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float u)
        {
            float uu = (float)((double)u * u);
            return 1.5f * (-a + 3f * b - 3f * c + d) * uu + (2f * a - 5f * b + 4f * c - d) * u + 0.5f * c - 0.5f * a;
        }

        static int Section(Vector3[] points, float t, out float u)
        {
            int sections = points.Length - 3;
            float scaled = t * sections;
            int k = Math.Min((int)Math.Floor(scaled), sections - 1);
            u = (float)(scaled - k);
            return k;
        }

        public static Vector3 Interpolate(Vector3[] points, float t)
        {
            float u;
            int k = Section(points, t, out u);
            return Point(points[k], points[k + 1], points[k + 2], points[k + 3], u);
        }

        public static Vector3 Velocity(Vector3[] points, float t)
        {
            float u;
            int k = Section(points, t, out u);
            return Derivative(points[k], points[k + 1], points[k + 2], points[k + 3], u);
        }

        // Equal steps of t cover equal lengths of the polygon through the elements. A t that no
        // section covers (outside [0, 1], near unpadded ends, or all points in one place) gives
        // the end of the curve, element n - 2.
        public static Vector3 InterpolateConstantSpeed(Vector3[] points, float t)
        {
            int n = points.Length;
            if (n < 4)
                throw new IndexOutOfRangeException("a Catmull-Rom curve needs 4 points");
            float[] lengths = new float[n - 1];
            float total = 0f;
            for (int j = 0; j < n - 1; ++j)
            {
                lengths[j] = Vector3.Distance(points[j], points[j + 1]);
                total += lengths[j];
            }
            float along = 0f;
            for (int i = 1; i < n - 2; ++i)
            {
                double start = along / (double)total;
                double end = ((double)along + lengths[i]) / total;
                double u = (t - start) / (end - start);
                if (!double.IsNaN(u) && u >= 0.0 && u <= 1.0)
                    return Point(points[i - 1], points[i], points[i + 1], points[i + 2], (float)u);
                along += lengths[i];
            }
            return points[n - 2];
        }

        public static void GizmoDraw(Vector3[] points, float t)
        {
            CurveGizmos.DrawCurve(u => Interpolate(points, u), Interpolate(points, 0f), Interpolate(points, t), Velocity(points, t));
        }
    }
}
