using System;
using VireoEngine;

// Stateless vector tools: lengths, plane and line intersections, projections, angles, turns
// about a pivot, a horizontal segment test and a texture resampler. Operations that answer
// success deliver their other results through out parameters, which start at zero.
public static class VectorGeometry
{
    const float NormalizeLimit = 1e-5f;
    const float ParallelLimit = 0.006f;
    const float SameLimit = 1e-10f;
    const float HalfPi = 1.5707964f;

    static Vector3 Normalize(Vector3 v)
    {
        float length = v.magnitude;
        return length > NormalizeLimit ? v / length : Vector3.zero;
    }

    public static Vector3 AddLength(Vector3 v, float d)
    {
        return Normalize(v) * (v.magnitude + d);
    }

    public static Vector3 WithLength(Vector3 v, float length)
    {
        return Normalize(v) * length;
    }

    public static Quaternion RotationDifference(Quaternion q, Quaternion r)
    {
        return Quaternion.Inverse(r) * q;
    }

    public static bool PlanePlaneIntersection(out Vector3 linePoint, out Vector3 lineDirection, Vector3 normalA, Vector3 pointA,
                                              Vector3 normalB, Vector3 pointB)
    {
        linePoint = Vector3.zero;
        lineDirection = Vector3.Cross(normalA, normalB);
        Vector3 w = Vector3.Cross(normalB, lineDirection);
        float den = Vector3.Dot(normalA, w);
        if (Mathf.Abs(den) > ParallelLimit)
        {
            linePoint = pointB + w * (Vector3.Dot(normalA, pointA - pointB) / den);
            return true;
        }
        return false;
    }

    public static bool LinePlaneIntersection(out Vector3 point, Vector3 linePoint, Vector3 lineDirection, Vector3 planeNormal,
                                             Vector3 planePoint)
    {
        point = Vector3.zero;
        float num = Vector3.Dot(planePoint - linePoint, planeNormal);
        float den = Vector3.Dot(lineDirection, planeNormal);
        if (den == 0f)
            return false;
        point = linePoint + WithLength(lineDirection, num / den);
        return true;
    }

    public static bool LineLineIntersection(out Vector3 point, Vector3 point1, Vector3 direction1, Vector3 point2, Vector3 direction2)
    {
        point = Vector3.zero;
        Vector3 d3 = point2 - point1;
        Vector3 c12 = Vector3.Cross(direction1, direction2);
        Vector3 c32 = Vector3.Cross(d3, direction2);
        float s = Vector3.Dot(c32, c12) / c12.sqrMagnitude;
        if (float.IsNaN(s))
            return false;
        point = point1 + direction1 * s;
        return true;
    }

    public static bool ClosestPointsOnTwoLines(out Vector3 onLine1, out Vector3 onLine2, Vector3 point1, Vector3 direction1,
                                               Vector3 point2, Vector3 direction2)
    {
        onLine1 = Vector3.zero;
        onLine2 = Vector3.zero;
        float a = Vector3.Dot(direction1, direction1);
        float b = Vector3.Dot(direction1, direction2);
        float e = Vector3.Dot(direction2, direction2);
        float den = a * e - b * b;
        if (den == 0f)
            return false;
        Vector3 r = point1 - point2;
        float c = Vector3.Dot(direction1, r);
        float f = Vector3.Dot(direction2, r);
        float s = (b * f - c * e) / den;
        float t = (a * f - c * b) / den;
        onLine1 = point1 + direction1 * s;
        onLine2 = point2 + direction2 * t;
        return true;
    }

    public static Vector3 ProjectPointOnLine(Vector3 linePoint, Vector3 lineDirection, Vector3 point)
    {
        return linePoint + lineDirection * Vector3.Dot(point - linePoint, lineDirection);
    }

    public static Vector3 ProjectPointOnPlane(Vector3 planeNormal, Vector3 planePoint, Vector3 point)
    {
        return point + WithLength(planeNormal, -SignedDistanceToPlane(planeNormal, planePoint, point));
    }

    public static Vector3 ProjectVectorOnPlane(Vector3 planeNormal, Vector3 v)
    {
        return v - planeNormal * Vector3.Dot(v, planeNormal);
    }

    public static float SignedDistanceToPlane(Vector3 planeNormal, Vector3 planePoint, Vector3 point)
    {
        return Vector3.Dot(planeNormal, point - planePoint);
    }

    public static int PlaneSide(Vector3 planeNormal, Vector3 planePoint, Vector3 point)
    {
        float distance = SignedDistanceToPlane(planeNormal, planePoint, point);
        if (distance == 0f)
            return 0;
        return distance > 0f ? 1 : -1;
    }

    public static float TripleProduct(Vector3 a, Vector3 b, Vector3 c)
    {
        return Vector3.Dot(Vector3.Cross(c, a), b);
    }

    public static float AngleToPlane(Vector3 v, Vector3 planeNormal)
    {
        return HalfPi - (float)Math.Acos(Vector3.Dot(v, planeNormal));
    }

    // Clamped, so unit vectors whose dot product rounds just above 1 answer 0 and not NaN.
    public static float AngleBetween(Vector3 a, Vector3 b)
    {
        return (float)Math.Acos(Mathf.Clamp(Vector3.Dot(a, b), -1f, 1f));
    }

    // The centroid, as the meeting point of two medians.
    public static bool TriangleCentre(out Vector3 normal, out Vector3 centre, Vector3 a, Vector3 b, Vector3 c)
    {
        Vector3 u = b - a;
        Vector3 w = c - a;
        normal = Normalize(Vector3.Cross(u, w));
        Vector3 m1 = a + u / 2f;
        Vector3 m2 = a + w / 2f;
        return LineLineIntersection(out centre, m1, c - m1, m2, b - m2);
    }

    public static Vector3 RotateAboutPivot(Vector3 point, Vector3 pivot, Quaternion rotation)
    {
        return pivot + rotation * (point - pivot);
    }

    public static Vector2 RotateAboutPivot2D(Vector2 point, Vector2 pivot, Quaternion rotation)
    {
        Vector3 turned = rotation * new Vector3(point.x - pivot.x, point.y - pivot.y, 0f);
        return new Vector2(pivot.x + turned.x, pivot.y + turned.y);
    }

    public static Vector2 RotateAboutPivotByAngle2D(Vector2 point, Vector2 pivot, float degrees)
    {
        Vector2 d = point - pivot;
        if (d.sqrMagnitude < SameLimit)
            return point;
        double alpha = Math.Atan2(d.y, d.x) + degrees * Math.PI / 180.0;
        float length = d.magnitude;
        return new Vector2(pivot.x + length * (float)Math.Cos(alpha), pivot.y + length * (float)Math.Sin(alpha));
    }

    // In the horizontal plane; ends that only touch, and segments on one line, do not count.
    public static bool SegmentsIntersectXZ(out Vector3 point, Vector3 a1, Vector3 a2, Vector3 b1, Vector3 b2)
    {
        point = Vector3.zero;
        Vector3 dA = a2 - a1;
        Vector3 dB = b2 - b1;
        float la = -dA.z, lb = dA.x, lc = -(la * a1.x + lb * a1.z);
        float ma = -dB.z, mb = dB.x, mc = -(ma * b1.x + mb * b1.z);
        float sA1 = ma * a1.x + mb * a1.z + mc;
        float sA2 = ma * a2.x + mb * a2.z + mc;
        float sB1 = la * b1.x + lb * b1.z + lc;
        float sB2 = la * b2.x + lb * b2.z + lc;
        if (sA1 * sA2 >= 0f || sB1 * sB2 >= 0f)
            return false;
        float t = sA1 / (sA1 - sA2);
        point = a1 + dA * t;
        return true;
    }

    public static Texture2D ResizeTexture(Texture2D source, int width, int height)
    {
        Texture2D result = new Texture2D(width, height, TextureFormat.ARGB32, true);
        Color[] pixels = result.GetPixels(0);
        float stepU = 1f / source.width * ((float)source.width / width);
        float stepV = 1f / source.height * ((float)source.height / height);
        for (int k = 0; k < pixels.Length; ++k)
            pixels[k] = source.GetPixelBilinear(stepU * (k % width), stepV * (k / width));
        result.SetPixels(pixels, 0);
        result.Apply(true);
        return result;
    }
}
