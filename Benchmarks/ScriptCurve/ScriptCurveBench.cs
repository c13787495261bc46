using VireoEngine;

// The benchmark's managed side: one three-key curve and the loop a script runs over it.
public static class ScriptCurveBench
{
    static AnimationCurve s_Curve;

    public static AnimationCurve Prepare()
    {
        s_Curve = new AnimationCurve(new Keyframe(0, 0, 0, 1), new Keyframe(1, 2, 1, 0), new Keyframe(2, 1, 0, 0));
        return s_Curve;
    }

    public static float EvaluateAll(int count)
    {
        AnimationCurve curve = s_Curve;
        float sum = 0;
        for (int i = 0; i < count; i++)
            sum += curve.Evaluate((i % 2000) * 0.001f);
        return sum;
    }
}
