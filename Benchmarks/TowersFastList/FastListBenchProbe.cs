using System.Collections.Generic;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// Times a foreach over a 10,000-entry UIFastList<int> (its iterator) against a foreach over a
// List<int> of the same items, in each frame, their order swapping from frame to frame. One line
// per frame: "bench list <frame> <fast list> <floor>" in ticks of "bench frequency <ticks per
// second>"; "bench fault <text>" when a walk missed entries; "bench done" at the end.
public class FastListBenchProbe : MonoBehaviour
{
    const int Entries = 10000;
    const int Frames = 300;
    // Walks per timing, so a sample is well above the clock's resolution.
    const int Walks = 20;

    readonly UIFastList<int> fast = new UIFastList<int>();
    readonly List<int> plain = new List<int>();
    long expected;
    int frame;

    void Update()
    {
        if (frame == 0)
        {
            Debug.Log("bench frequency " + Stopwatch.Frequency);
            for (int i = 0; i < Entries; ++i)
            {
                fast.Append(i * 7);
                plain.Add(i * 7);
                expected += i * 7;
            }
            WalkFast();
            WalkPlain();
        }
        else if (frame <= Frames)
        {
            long fastTicks, plainTicks;
            if (frame % 2 == 0)
            {
                fastTicks = WalkFast();
                plainTicks = WalkPlain();
            }
            else
            {
                plainTicks = WalkPlain();
                fastTicks = WalkFast();
            }
            Debug.Log("bench list " + frame + " " + fastTicks + " " + plainTicks);
        }
        else if (frame == Frames + 1)
            Debug.Log("bench done");
        ++frame;
    }

    long WalkFast()
    {
        Stopwatch watch = Stopwatch.StartNew();
        long sum = 0;
        for (int w = 0; w < Walks; ++w)
            foreach (int value in fast)
                sum += value;
        watch.Stop();
        if (sum != expected * Walks)
            Debug.Log("bench fault the fast list's walk summed " + sum);
        return watch.ElapsedTicks;
    }

    long WalkPlain()
    {
        Stopwatch watch = Stopwatch.StartNew();
        long sum = 0;
        for (int w = 0; w < Walks; ++w)
            foreach (int value in plain)
                sum += value;
        watch.Stop();
        if (sum != expected * Walks)
            Debug.Log("bench fault the list's walk summed " + sum);
        return watch.ElapsedTicks;
    }
}
