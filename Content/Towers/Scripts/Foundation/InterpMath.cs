using VireoEngine;

// Easing curves, interpolations and nearest-point queries on floats and vectors.
public static class InterpMath
{
    const float Pi = 3.1415927f;

    public static float Hermite(float start, float end, float t)
    {
        return Mathf.Lerp(start, end, t * t * (3f - 2f * t));
    }

    public static float SineEaseOut(float start, float end, float t)
    {
        return Mathf.Lerp(start, end, Mathf.Sin(t * Pi * 0.5f));
    }

    public static float CosineEaseIn(float start, float end, float t)
    {
        return Mathf.Lerp(start, end, 1f - Mathf.Cos(t * Pi * 0.5f));
    }

    public static float Overshoot(float start, float end, float t)
    {
        t = Mathf.Clamp01(t);
        float u = (Mathf.Sin(t * Pi * (0.2f + 2.5f * t * t * t)) * Mathf.Pow(1f - t, 2.2f) + t) * (1f + 1.2f * (1f - t));
        return start + (end - start) * u;
    }

    public static float SmoothStep(float x, float min, float max)
    {
        x = Mathf.Clamp(x, min, max);
        float v = (x - min) / (max - min);
        return -2f * v * v * v + 3f * v * v;
    }

    public static float Lerp(float start, float end, float t)
    {
        return (1f - t) * start + t * end;
    }

    public static Vector3 NearestPoint(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
    {
        Vector3 direction = Vector3.Normalize(lineEnd - lineStart);
        float s = Vector3.Dot(point - lineStart, direction) / Vector3.Dot(direction, direction);
        return lineStart + direction * s;
    }

    public static Vector3 NearestPointStrict(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
    {
        Vector3 full = lineEnd - lineStart;
        Vector3 direction = Vector3.Normalize(full);
        float s = Vector3.Dot(point - lineStart, direction) / Vector3.Dot(direction, direction);
        return lineStart + direction * Mathf.Clamp(s, 0f, Vector3.Magnitude(full));
    }

    public static float Bounce(float x)
    {
        return Mathf.Abs(Mathf.Sin(6.28f * (x + 1f) * (x + 1f)) * (1f - x));
    }

    public static bool Approx(float value, float about, float range)
    {
        return Mathf.Abs(value - about) < range;
    }

    public static bool Approx(Vector3 value, Vector3 about, float range)
    {
        return Vector3.SqrMagnitude(value - about) < range * range;
    }

    public static float AngleLerp(float start, float end, float t)
    {
        const float min = 0f;
        const float max = 360f;
        float half = Mathf.Abs((max - min) / 2f);
        if (end - start < -half)
            return start + ((max - start) + end) * t;
        if (end - start > half)
            return start - ((max - end) + start) * t;
        return start + (end - start) * t;
    }
}
