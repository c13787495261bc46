using System;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// Loads BENCH_ADDRESS through the cached bundle loader BENCH_LOADS times, one load after the
// other, while its local copy is in place: each load is timed from the call to the end of the
// frame in which the request settles, after its text asset is read and the bundle unloaded
// with it. Frames without a load in flight time the frame itself. Lines: "bench frequency
// <ticks per second>", "bench load <i> <ticks>", "bench frame <ticks>", "bench fault <text>",
// "bench done".
public class BundleBenchProbe : MonoBehaviour
{
    string address;
    int loads;
    int done;
    int frame;
    long started;
    long lastFrame;
    BundleRequest request;
    bool faulted;

    void Awake()
    {
        address = Environment.GetEnvironmentVariable("BENCH_ADDRESS");
        loads = int.Parse(Environment.GetEnvironmentVariable("BENCH_LOADS") ?? "0", System.Globalization.CultureInfo.InvariantCulture);
        Debug.Log("bench frequency " + Stopwatch.Frequency);
    }

    void Fault(string text)
    {
        if (!faulted)
            Debug.Log("bench fault " + text);
        faulted = true;
        Application.Quit();
    }

    void Update()
    {
        ++frame;
        // The first frames settle the scene; every fifth frame between loads is idle.
        if (faulted || request != null || frame < 10 || done >= loads || frame % 5 == 0)
            return;
        started = Stopwatch.GetTimestamp();
        request = CachedBundleLoader.Instance().Load(address);
    }

    void LateUpdate()
    {
        long now = Stopwatch.GetTimestamp();
        if (request == null && frame >= 10 && frame % 5 == 0 && lastFrame != 0)
            Debug.Log("bench frame " + (now - lastFrame));
        Settle();
        // From the end of this frame's late update: the next idle frame alone.
        lastFrame = Stopwatch.GetTimestamp();
    }

    void Settle()
    {
        if (request != null && request.status == BundleLoadStatus.Pending && Stopwatch.GetTimestamp() - started > 5 * Stopwatch.Frequency)
        {
            Fault("a load stayed pending for five seconds");
            return;
        }
        if (faulted || request == null || request.status == BundleLoadStatus.Pending)
            return;
        if (request.status != BundleLoadStatus.Succeeded || !request.fromCache || request.bundle == null)
        {
            Fault("the local copy did not serve the load: " + request.status + " " + request.error);
            return;
        }
        TextAsset text = request.bundle.Load("payload", typeof(TextAsset)) as TextAsset;
        bool found = text != null;
        // The payload's size is checked on the first load only, whose time the benchmark drops:
        // reading it copies it.
        int length = found && done == 0 ? text.bytes.Length : 1 << 20;
        request.bundle.Unload(true);
        long ticks = Stopwatch.GetTimestamp() - started;
        if (!found || length < 1 << 20)
        {
            Fault("the bundle's payload has " + length + " bytes");
            return;
        }
        Debug.Log("bench load " + done + " " + ticks);
        request = null;
        if (++done == loads)
        {
            Debug.Log("bench done");
            Application.Quit();
        }
    }
}
