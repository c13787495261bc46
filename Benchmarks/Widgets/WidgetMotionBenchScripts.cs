using VireoEngine;

// The floor of the tween benchmark: a behaviour writing the blend of two positions at its
// own progress to its transform every frame.
public class PlainLerp : MonoBehaviour
{
    public Vector3 start;
    public Vector3 end;
    Transform cached;
    float t;

    void Awake() { cached = transform; }

    void Update()
    {
        t += Time.deltaTime * 0.0001f;
        cached.localPosition = Vector3.Lerp(start, end, t);
    }
}

// The managed side of the tween benchmark: 1,000 objects with a running real-time position
// tween and 1,000 with the plain behaviour; one set is enabled at a time.
public static class WidgetMotionBench
{
    static UIPositionTween[] tweens;
    static PlainLerp[] plains;

    public static bool Prepare(int count)
    {
        tweens = new UIPositionTween[count];
        plains = new PlainLerp[count];
        for (int i = 0; i < count; ++i)
        {
            GameObject a = new GameObject("Tweened");
            // Long enough that no run ends while the benchmark measures.
            tweens[i] = UIPositionTween.Run(a, 100000f, new Vector3(i, 100f, 0f));
            GameObject b = new GameObject("Plain");
            PlainLerp p = b.AddComponent<PlainLerp>();
            p.end = new Vector3(i, 100f, 0f);
            plains[i] = p;
        }
        return true;
    }

    public static void Use(int which)
    {
        for (int i = 0; i < tweens.Length; ++i)
        {
            tweens[i].enabled = which == 0;
            plains[i].enabled = which == 1;
        }
    }

    // Both sets moved: the tweens' progress and the plain positions are above 0.
    public static bool Moved()
    {
        return tweens[0].progress > 0f && tweens[0].transform.localPosition.y > 0f && plains[0].transform.localPosition.y > 0f;
    }
}
