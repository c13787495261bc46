using System;
using VireoEngine;

namespace ScriptUtilities
{
    // A curve through points whose shape follows their count: a point, a segment, a quadratic
    // or cubic Bezier, or a Catmull-Rom spline through all of them from five points on.
    public class Spline
    {
        public Vector3[] Points;

        public Spline() { }
        public Spline(Vector3[] points) { Points = points; }

        public int Count { get { return Points == null ? 0 : Points.Length; } }

        public Vector3 this[int index]
        {
            get { return Points[index]; }
        }

        public static Spline FromPoints(Vector3[] points) { return new Spline(points); }

        public static Spline FromTransforms(Transform[] transforms)
        {
            Vector3[] points = new Vector3[transforms.Length];
            for (int i = 0; i < transforms.Length; ++i)
                points[i] = transforms[i].position;
            return new Spline(points);
        }

        public static Spline FromGameObjects(GameObject[] objects)
        {
            Vector3[] points = new Vector3[objects.Length];
            for (int i = 0; i < objects.Length; ++i)
                points[i] = objects[i].transform.position;
            return new Spline(points);
        }

        public static Vector3[] ToPoints(Spline spline)
        {
            return spline == null ? new Vector3[0] : spline.Points;
        }

        public static float Clamp01(float value) { return Mathf.Clamp01(value); }

        public static Vector3[] GetControlPoints(Vector3[] points)
        {
            int n = points.Length;
            Vector3[] padded = new Vector3[n + 2];
            padded[0] = points[0];
            Array.Copy(points, 0, padded, 1, n);
            padded[n + 1] = points[n - 1];
            return padded;
        }

        public static float EaseParameter(float t) { return EaseParameter(t, 1, true, true); }
        public static float EaseParameter(float t, int easing) { return EaseParameter(t, easing, true, true); }
        public static float EaseParameter(float t, int easing, bool easeIn) { return EaseParameter(t, easing, easeIn, true); }

        public static float EaseParameter(float t, int easing, bool easeIn, bool easeOut)
        {
            t = Mathf.Clamp(t, 0f, 1f);
            if (easeIn && easeOut)
                return Easing.EaseInOut(t, (EasingType)easing);
            if (easeIn)
                return Easing.EaseIn(t, (EasingType)easing);
            if (easeOut)
                return Easing.EaseOut(t, (EasingType)easing);
            return t;
        }

        Vector3 Evaluate(float t, bool constantSpeed)
        {
            Vector3[] p = Points;
            switch (Count)
            {
                case 0: return Vector3.zero;
                case 1: return p[0];
                case 2: return Vector3.Lerp(p[0], p[1], t);
                case 3: return QuadraticBezier.Interpolate(p[0], p[2], p[1], t);
                case 4: return CubicBezier.Interpolate(p[0], p[3], p[1], p[2], t);
                default:
                    Vector3[] control = GetControlPoints(p);
                    return constantSpeed ? CatmullRom.InterpolateConstantSpeed(control, t) : CatmullRom.Interpolate(control, t);
            }
        }

        public Vector3 GetPoint(float t) { return GetPoint(t, 1, true, true); }
        public Vector3 GetPoint(float t, int easing) { return GetPoint(t, easing, true, true); }
        public Vector3 GetPoint(float t, int easing, bool easeIn) { return GetPoint(t, easing, easeIn, true); }
        public Vector3 GetPoint(float t, int easing, bool easeIn, bool easeOut)
        {
            return Evaluate(EaseParameter(t, easing, easeIn, easeOut), false);
        }

        public Vector3 GetPointConstantSpeed(float t) { return GetPointConstantSpeed(t, 1, true, true); }
        public Vector3 GetPointConstantSpeed(float t, int easing) { return GetPointConstantSpeed(t, easing, true, true); }
        public Vector3 GetPointConstantSpeed(float t, int easing, bool easeIn) { return GetPointConstantSpeed(t, easing, easeIn, true); }
        public Vector3 GetPointConstantSpeed(float t, int easing, bool easeIn, bool easeOut)
        {
            return Evaluate(EaseParameter(t, easing, easeIn, easeOut), true);
        }

        public Vector3 GetVelocity(float t) { return GetVelocity(t, 1, true, true); }
        public Vector3 GetVelocity(float t, int easing) { return GetVelocity(t, easing, true, true); }
        public Vector3 GetVelocity(float t, int easing, bool easeIn) { return GetVelocity(t, easing, easeIn, true); }

        // A derivative with respect to the curve's own parameter; the easing takes no part.
        // One point answers the point, two the point on the segment.
        public Vector3 GetVelocity(float t, int easing, bool easeIn, bool easeOut)
        {
            t = Mathf.Clamp(t, 0f, 1f);
            Vector3[] p = Points;
            switch (Count)
            {
                case 0: return Vector3.zero;
                case 1: return p[0];
                case 2: return Vector3.Lerp(p[0], p[1], t);
                case 3: return QuadraticBezier.Velocity(p[0], p[2], p[1], t);
                case 4: return CubicBezier.Velocity(p[0], p[3], p[1], p[2], t);
                default: return CatmullRom.Velocity(GetControlPoints(p), t);
            }
        }

        public Quaternion GetRotation(float fromPosition, float toPosition) { return GetRotation(fromPosition, toPosition, 1, true, true); }
        public Quaternion GetRotation(float fromPosition, float toPosition, int easing) { return GetRotation(fromPosition, toPosition, easing, true, true); }
        public Quaternion GetRotation(float fromPosition, float toPosition, int easing, bool easeIn)
        {
            return GetRotation(fromPosition, toPosition, easing, easeIn, true);
        }

        public Quaternion GetRotation(float fromPosition, float toPosition, int easing, bool easeIn, bool easeOut)
        {
            Vector3 a = GetPoint(fromPosition, easing, easeIn, easeOut);
            Vector3 b = GetPoint(toPosition, easing, easeIn, easeOut);
            return Quaternion.LookRotation(b - a);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition)
        {
            return MoveOnPath(position, ref pathPosition, 1f, 100f, 1, true, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, float maxSpeed)
        {
            return MoveOnPath(position, ref pathPosition, maxSpeed, 100f, 1, true, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, float maxSpeed, float smoothness)
        {
            return MoveOnPath(position, ref pathPosition, maxSpeed, smoothness, 1, true, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, float maxSpeed, float smoothness, int easing)
        {
            return MoveOnPath(position, ref pathPosition, maxSpeed, smoothness, easing, true, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, float maxSpeed, float smoothness, int easing, bool easeIn)
        {
            return MoveOnPath(position, ref pathPosition, maxSpeed, smoothness, easing, easeIn, true);
        }

        // Advances the look-ahead point in steps of 1/smoothness until it lies farther than one
        // frame's travel, then moves towards it. A negative smoothness counts by its magnitude
        // (it would walk the look-ahead point backwards for ever).
        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, float maxSpeed, float smoothness, int easing, bool easeIn,
                                  bool easeOut)
        {
            float step = maxSpeed * Time.deltaTime;
            double increment = 1.0 / Math.Abs(smoothness);
            pathPosition = Clamp01(pathPosition);
            Vector3 target = GetPointConstantSpeed(pathPosition, easing, easeIn, easeOut);
            float distance = (target - position).magnitude;
            while (distance <= step && pathPosition != 1f)
            {
                pathPosition = Clamp01((float)(pathPosition + increment));
                target = GetPointConstantSpeed(pathPosition, easing, easeIn, easeOut);
                distance = (target - position).magnitude;
            }
            if (distance != 0f)
                position = Vector3.MoveTowards(position, target, step);
            return position;
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, ref Quaternion rotation)
        {
            return MoveOnPath(position, ref pathPosition, ref rotation, 1f, 100f, 1, true, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, ref Quaternion rotation, float maxSpeed)
        {
            return MoveOnPath(position, ref pathPosition, ref rotation, maxSpeed, 100f, 1, true, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, ref Quaternion rotation, float maxSpeed, float smoothness)
        {
            return MoveOnPath(position, ref pathPosition, ref rotation, maxSpeed, smoothness, 1, true, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, ref Quaternion rotation, float maxSpeed, float smoothness,
                                  int easing)
        {
            return MoveOnPath(position, ref pathPosition, ref rotation, maxSpeed, smoothness, easing, true, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, ref Quaternion rotation, float maxSpeed, float smoothness,
                                  int easing, bool easeIn)
        {
            return MoveOnPath(position, ref pathPosition, ref rotation, maxSpeed, smoothness, easing, easeIn, true);
        }

        public Vector3 MoveOnPath(Vector3 position, ref float pathPosition, ref Quaternion rotation, float maxSpeed, float smoothness,
                                  int easing, bool easeIn, bool easeOut)
        {
            Vector3 moved = MoveOnPath(position, ref pathPosition, maxSpeed, smoothness, easing, easeIn, easeOut);
            if (moved.x.Equals(position.x) && moved.y.Equals(position.y) && moved.z.Equals(position.z))
                rotation = Quaternion.identity;
            else
                rotation = Quaternion.LookRotation(moved - position);
            return moved;
        }

        public static void GizmoDraw(Vector3[] points, float t) { GizmoDraw(points, t, 1, true, true); }
        public static void GizmoDraw(Vector3[] points, float t, int easing) { GizmoDraw(points, t, easing, true, true); }
        public static void GizmoDraw(Vector3[] points, float t, int easing, bool easeIn) { GizmoDraw(points, t, easing, easeIn, true); }

        public static void GizmoDraw(Vector3[] points, float t, int easing, bool easeIn, bool easeOut)
        {
            IGizmoLines target = CurveGizmos.Lines;
            target.SetColor(CurveGizmos.White);
            Vector3 previous = new Spline(points).GetPoint(0f);
            for (int i = 1; i <= 20; ++i)
            {
                Vector3 p = new Spline(points).GetPoint((float)(i / 20.0), easing, easeIn, easeOut);
                target.DrawLine(p, previous);
                previous = p;
            }
            target.SetColor(CurveGizmos.Blue);
            Vector3 at = new Spline(points).GetPoint(t, easing, easeIn, easeOut);
            target.DrawLine(at, at + new Spline(points).GetVelocity(t, easing, easeIn, easeOut));
        }
    }
}
