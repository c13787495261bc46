using VireoEngine;

// What a plain script writes to move its object as a default PositionTo does: the eased
// progress of Vector3.Lerp, set to its transform every frame.
public class EasedLerpMover : MonoBehaviour
{
    public Vector3 start;
    public Vector3 end = new Vector3(1f, 0f, 0f);
    public float duration = 1000000f;
    float elapsed;
    Transform own;

    void Awake()
    {
        own = transform;
    }

    void Update()
    {
        float t = TweenEngine.EaseExponentialOut(0f, 1f, elapsed / duration);
        own.position = Vector3.Lerp(start, end, t);
        elapsed += Time.deltaTime;
    }
}

public class EmptyScript : MonoBehaviour
{
}

// The benchmark's managed side: objects for the running tweens, the plain movers and the
// launches, and the calls the benchmark times.
public static class TweenBench
{
    static GameObject[] tweened, moved, launched;

    static GameObject[] Objects(string name, int count)
    {
        GameObject[] objects = new GameObject[count];
        for (int i = 0; i < count; ++i)
            objects[i] = new GameObject(name);
        return objects;
    }

    public static void Prepare(int count)
    {
        tweened = Objects("Tweened", count);
        moved = Objects("Moved", count);
        launched = Objects("Launched", count);
        foreach (GameObject go in tweened)
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 1, "duration", 1000000));
        foreach (GameObject go in moved)
            go.AddComponent(typeof(EasedLerpMover));
    }

    // Only the tweens, or only the plain movers, take part in the frame.
    public static void ShowTweens(bool tweens)
    {
        foreach (GameObject go in tweened)
            go.SetActive(tweens);
        foreach (GameObject go in moved)
            go.SetActive(!tweens);
    }

    public static int RunningTweens()
    {
        int running = 0;
        foreach (GameObject go in tweened)
        {
            TweenEngine tween = go.GetComponent(typeof(TweenEngine)) as TweenEngine;
            if (tween != null && tween.isRunning && tween.applyStep != null)
                ++running;
        }
        return running;
    }

    public static void LaunchAll()
    {
        foreach (GameObject go in launched)
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 1, "duration", 1));
    }

    public static void AddEmptyAll()
    {
        foreach (GameObject go in launched)
            go.AddComponent(typeof(EmptyScript));
    }

    public static void ClearLaunched()
    {
        foreach (GameObject go in launched)
            foreach (Component c in go.GetComponents(typeof(MonoBehaviour)))
                Object.DestroyImmediate(c);
        for (int i = TweenEngine.Tweens.Count - 1; i >= 0; --i)
        {
            GameObject host = TweenEngine.Tweens[i]["host"] as GameObject;
            if (host == null || host.name == "Launched")
                TweenEngine.Tweens.RemoveAt(i);
        }
    }
}
