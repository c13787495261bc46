using VireoEngine;

// The easing curves: (start, end, value) to the eased number, value being the progress 0 to 1.
public partial class TweenEngine
{
    const float Pi = 3.1415927f;
    const float TwoPi = 6.2831855f;

    // The curves by member, made once: a launch picks its curve without making a delegate.
    static readonly EaseFunction[] Curves =
    {
        EaseQuadraticIn,
        EaseQuadraticOut,
        EaseQuadraticInOut,
        EaseCubicIn,
        EaseCubicOut,
        EaseCubicInOut,
        EaseQuarticIn,
        EaseQuarticOut,
        EaseQuarticInOut,
        EaseQuinticIn,
        EaseQuinticOut,
        EaseQuinticInOut,
        EaseSineIn,
        EaseSineOut,
        EaseSineInOut,
        EaseExponentialIn,
        EaseExponentialOut,
        EaseExponentialInOut,
        EaseCircularIn,
        EaseCircularOut,
        EaseCircularInOut,
        EaseLinear,
        EaseSpringy,
        EaseBounceIn,
        EaseBounceOut,
        EaseBounceInOut,
        EaseOvershootIn,
        EaseOvershootOut,
        EaseOvershootInOut,
        EaseElasticIn,
        EaseElasticOut,
        EaseElasticInOut
    };

    // Recoil and values past the curves leave easeFunction as it is.
    public void SelectEasing()
    {
        int member = (int)easing;
        if (member >= 0 && member < Curves.Length)
            easeFunction = Curves[member];
    }

    public static float EaseQuadraticIn(float s, float e, float v) { float c = e - s; return c * v * v + s; }
    public static float EaseQuadraticOut(float s, float e, float v) { float c = e - s; return -c * v * (v - 2f) + s; }
    public static float EaseQuadraticInOut(float s, float e, float v)
    {
        float c = e - s;
        float t = v / 0.5f;
        if (t < 1f)
            return c / 2f * t * t + s;
        float u = t - 1f;
        return -c / 2f * (u * (u - 2f) - 1f) + s;
    }

    public static float EaseCubicIn(float s, float e, float v) { float c = e - s; return c * v * v * v + s; }
    public static float EaseCubicOut(float s, float e, float v) { float c = e - s; float u = v - 1f; return c * (u * u * u + 1f) + s; }
    public static float EaseCubicInOut(float s, float e, float v)
    {
        float c = e - s;
        float t = v / 0.5f;
        if (t < 1f)
            return c / 2f * t * t * t + s;
        float u = t - 2f;
        return c / 2f * (u * u * u + 2f) + s;
    }

    public static float EaseQuarticIn(float s, float e, float v) { float c = e - s; return c * v * v * v * v + s; }
    public static float EaseQuarticOut(float s, float e, float v) { float c = e - s; float u = v - 1f; return -c * (u * u * u * u - 1f) + s; }
    public static float EaseQuarticInOut(float s, float e, float v)
    {
        float c = e - s;
        float t = v / 0.5f;
        if (t < 1f)
            return c / 2f * t * t * t * t + s;
        float u = t - 2f;
        return -c / 2f * (u * u * u * u - 2f) + s;
    }

    public static float EaseQuinticIn(float s, float e, float v) { float c = e - s; return c * v * v * v * v * v + s; }
    public static float EaseQuinticOut(float s, float e, float v) { float c = e - s; float u = v - 1f; return c * (u * u * u * u * u + 1f) + s; }
    public static float EaseQuinticInOut(float s, float e, float v)
    {
        float c = e - s;
        float t = v / 0.5f;
        if (t < 1f)
            return c / 2f * t * t * t * t * t + s;
        float u = t - 2f;
        return c / 2f * (u * u * u * u * u + 2f) + s;
    }

    public static float EaseSineIn(float s, float e, float v) { float c = e - s; return -c * Mathf.Cos(v * (Pi / 2f)) + c + s; }
    public static float EaseSineOut(float s, float e, float v) { float c = e - s; return c * Mathf.Sin(v * (Pi / 2f)) + s; }
    public static float EaseSineInOut(float s, float e, float v) { float c = e - s; return -c / 2f * (Mathf.Cos(Pi * v) - 1f) + s; }

    public static float EaseExponentialIn(float s, float e, float v) { float c = e - s; return c * Mathf.Pow(2f, 10f * (v - 1f)) + s; }
    public static float EaseExponentialOut(float s, float e, float v) { float c = e - s; return c * (-Mathf.Pow(2f, -10f * v) + 1f) + s; }
    public static float EaseExponentialInOut(float s, float e, float v)
    {
        float c = e - s;
        float t = v / 0.5f;
        if (t < 1f)
            return c / 2f * Mathf.Pow(2f, 10f * (t - 1f)) + s;
        float u = t - 1f;
        return c / 2f * (-Mathf.Pow(2f, -10f * u) + 2f) + s;
    }

    public static float EaseCircularIn(float s, float e, float v) { float c = e - s; return -c * (Mathf.Sqrt(1f - v * v) - 1f) + s; }
    public static float EaseCircularOut(float s, float e, float v) { float c = e - s; float u = v - 1f; return c * Mathf.Sqrt(1f - u * u) + s; }
    public static float EaseCircularInOut(float s, float e, float v)
    {
        float c = e - s;
        float t = v / 0.5f;
        if (t < 1f)
            return -c / 2f * (Mathf.Sqrt(1f - t * t) - 1f) + s;
        float u = t - 2f;
        return c / 2f * (Mathf.Sqrt(1f - u * u) + 1f) + s;
    }

    public static float EaseLinear(float s, float e, float v) { return Mathf.Lerp(s, e, v); }

    public static float EaseSpringy(float s, float e, float v)
    {
        float u = Mathf.Clamp01(v);
        float w = (Mathf.Sin(u * Pi * (0.2f + 2.5f * u * u * u)) * Mathf.Pow(1f - u, 2.2f) + u) * (1f + 1.2f * (1f - u));
        return s + (e - s) * w;
    }

    // The bounce of the out curve, 0 to 1 over x in 0 to 1.
    static float Bounce(float x)
    {
        if (x < 1f / 2.75f)
            return 7.5625f * x * x;
        if (x < 2f / 2.75f)
        {
            x -= 1.5f / 2.75f;
            return 7.5625f * x * x + 0.75f;
        }
        if (x < 2.5 / 2.75)
        {
            x -= 2.25f / 2.75f;
            return 7.5625f * x * x + 0.9375f;
        }
        x -= 2.625f / 2.75f;
        return 7.5625f * x * x + 0.984375f;
    }

    public static float EaseBounceOut(float s, float e, float v) { float c = e - s; return c * Bounce(v) + s; }
    public static float EaseBounceIn(float s, float e, float v) { float c = e - s; return c - c * Bounce(1f - v) + s; }
    public static float EaseBounceInOut(float s, float e, float v)
    {
        float c = e - s;
        if (v < 0.5f)
            return (c - c * Bounce(1f - v * 2f)) * 0.5f + s;
        return c * Bounce(v * 2f - 1f) * 0.5f + c * 0.5f + s;
    }

    const float Overshoot = 1.70158f;

    public static float EaseOvershootIn(float s, float e, float v) { float c = e - s; return c * v * v * ((Overshoot + 1f) * v - Overshoot) + s; }
    public static float EaseOvershootOut(float s, float e, float v)
    {
        float c = e - s;
        float u = v - 1f;
        return c * (u * u * ((Overshoot + 1f) * u + Overshoot) + 1f) + s;
    }
    public static float EaseOvershootInOut(float s, float e, float v)
    {
        float c = e - s;
        float k = Overshoot * 1.525f;
        float t = v / 0.5f;
        if (t < 1f)
            return c / 2f * (t * t * ((k + 1f) * t - k)) + s;
        float u = t - 2f;
        return c / 2f * (u * u * ((k + 1f) * u + k) + 2f) + s;
    }

    const float ElasticPeriod = 0.3f;
    const float ElasticPhase = ElasticPeriod / 4f;

    public static float EaseElasticIn(float s, float e, float v)
    {
        float c = e - s;
        if (v == 0f)
            return s;
        if (v == 1f)
            return s + c;
        float u = v - 1f;
        return -(c * Mathf.Pow(2f, 10f * u) * Mathf.Sin((u - ElasticPhase) * TwoPi / ElasticPeriod)) + s;
    }

    public static float EaseElasticOut(float s, float e, float v)
    {
        float c = e - s;
        if (v == 0f)
            return s;
        if (v == 1f)
            return s + c;
        return c * Mathf.Pow(2f, -10f * v) * Mathf.Sin((v - ElasticPhase) * TwoPi / ElasticPeriod) + c + s;
    }

    public static float EaseElasticInOut(float s, float e, float v)
    {
        float c = e - s;
        if (v == 0f)
            return s;
        float t = v / 0.5f;
        if (t == 2f)
            return s + c;
        float u = t - 1f;
        if (t < 1f)
            return -0.5f * (c * Mathf.Pow(2f, 10f * u) * Mathf.Sin((u - ElasticPhase) * TwoPi / ElasticPeriod)) + s;
        return c * Mathf.Pow(2f, -10f * u) * Mathf.Sin((u - ElasticPhase) * TwoPi / ElasticPeriod) * 0.5f + c + s;
    }

    // The punch family's curve: 0 at both ends, a decaying swing of period 0.3 between.
    public static float PunchCurve(float amplitude, float value)
    {
        if (value == 0f || value == 1f)
            return 0f;
        return amplitude * Mathf.Pow(2f, -10f * value) * Mathf.Sin(value * TwoPi / ElasticPeriod);
    }
}
