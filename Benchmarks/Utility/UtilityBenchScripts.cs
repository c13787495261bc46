using System;
using System.Collections;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Threading;
using ScriptUtilities;
using VireoEngine;

// The owner of the benchmark's routines and coroutines.
public class RoutineHost : MonoBehaviour
{
}

// What a hand-written hand-off to the main thread does: workers add under one lock, the main
// thread swaps the list for an empty one under it and runs the batch outside it.
public sealed class SwapQueue
{
    readonly object gate = new object();
    List<Action> pending = new List<Action>();
    List<Action> spare = new List<Action>();

    public void Add(Action action)
    {
        lock (gate)
            pending.Add(action);
    }

    public void Drain()
    {
        List<Action> batch;
        lock (gate)
        {
            batch = pending;
            pending = spare;
        }
        foreach (Action action in batch)
            action();
        batch.Clear();
        spare = batch;
    }
}

// The benchmark's managed side: the routines, the three hand-offs and the calls it times.
public static class UtilityBench
{
    public const int Routines = 1000;
    public const int YieldsPerRoutine = 100;
    const int Actions = 100000;
    const int Workers = 4;

    static RoutineHost host;
    static IEnumerator[] plain;
    static int ran;
    static readonly Action count = Count;
    static readonly SwapQueue swap = new SwapQueue();
    static readonly ConcurrentQueue<Action> concurrent = new ConcurrentQueue<Action>();

    static void Count() { ++ran; }

    static IEnumerator Yielding()
    {
        for (int i = 0; i < YieldsPerRoutine; ++i)
            yield return null;
    }

    public static bool Prepare()
    {
        host = new GameObject("Routine Host").AddComponent<RoutineHost>();
        Loom.Initialize();
        return host != null && Loom.Current != null;
    }

    public static void StartJobs()
    {
        for (int i = 0; i < Routines; ++i)
            RoutineJob.Run(host, Yielding());
    }

    public static void StartCoroutines()
    {
        for (int i = 0; i < Routines; ++i)
            host.StartCoroutine(Yielding());
    }

    // The jobs still listed by the host's runner: none once a run has ended.
    public static int ListedJobs()
    {
        RoutineRunner runner = host.GetComponent<RoutineRunner>();
        return runner == null ? -1 : runner.jobs.Count;
    }

    public static void MakePlain()
    {
        plain = new IEnumerator[Routines];
        for (int i = 0; i < Routines; ++i)
            plain[i] = Yielding();
    }

    // The frames of the plain loop: every enumerator moved once a frame until it ends.
    public static void StepPlain(int frames)
    {
        IEnumerator[] routines = plain;
        for (int frame = 0; frame < frames; ++frame)
            for (int i = 0; i < routines.Length; ++i)
                routines[i].MoveNext();
    }

    static int HandOff(Action<Action> queue, Action drain)
    {
        ran = 0;
        Thread[] workers = new Thread[Workers];
        for (int w = 0; w < Workers; ++w)
        {
            workers[w] = new Thread(() =>
            {
                for (int n = 0; n < Actions / Workers; ++n)
                    queue(count);
            });
            workers[w].Start();
        }
        while (ran < Actions)
            drain();
        foreach (Thread worker in workers)
            worker.Join();
        return ran;
    }

    public static int QueueLoom()
    {
        Loom loom = Loom.Current;
        return HandOff(Loom.QueueAction, loom.Update);
    }

    public static int QueueSwap()
    {
        return HandOff(swap.Add, swap.Drain);
    }

    public static int QueueConcurrent()
    {
        return HandOff(concurrent.Enqueue, () =>
        {
            Action action;
            while (concurrent.TryDequeue(out action))
                action();
        });
    }
}
