using VireoEngine;

// Shakes its own object (the battle camera) when an effect or skill asks, on the real clock so
// a paused or slowed battle still shakes; only one lives in a scene.
public class EffectTweener : CachedBehaviour
{
    const string ShakeX = "axisX";
    const string ShakeY = "axisY";
    const string ShakeTime = "duration";
    const string RealTime = "realTime";

    public float shakeTime = 0.5f;
    public float shakeX = 0.5f;
    public float shakeY = 0.5f;

    static EffectTweener instance;

    public static EffectTweener Instance { get { return instance; } }

    void Awake()
    {
        if (instance == null)
            instance = this;
        else
            Object.Destroy(gameObject);
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    public static void Play()
    {
        if (instance == null)
            return;
        TweenEngine.PositionShake(instance.gameObject,
                                  TweenEngine.Hash(ShakeX, instance.shakeX, ShakeY, instance.shakeY, ShakeTime,
                                                   instance.shakeTime, RealTime, true));
    }
}
