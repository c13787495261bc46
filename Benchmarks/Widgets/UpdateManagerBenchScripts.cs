using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// One callback's work: the step added to a total of its own. The scheduler hands the step
// in; the plain loop sets it once a frame, as the scheduler reads the frame time once.
public class StepCounter
{
    public static float frameStep;
    public float total;

    public void Step(float delta) { total += delta; }
    public void Tick() { total += frameStep; }
}

// The floor: one behaviour's update calling 1,000 actions from a list.
public class PlainActionLoop : MonoBehaviour
{
    public List<Action> actions = new List<Action>();

    void Update()
    {
        StepCounter.frameStep = Time.deltaTime;
        for (int i = 0; i < actions.Count; ++i)
            actions[i]();
    }
}

// The owner a motion script registers with: an enabled component on an active object.
public class StepOwner : MonoBehaviour
{
}

// The managed side of the scheduler benchmark. Use picks what runs each frame: 0 the plain
// loop, 1 the scheduler's jobs each with a live owner (as the kit's motion scripts register),
// 2 the scheduler's jobs without owners, on the plain loop's counters. The scheduler cannot
// drop jobs, so the owned jobs go with their owners before the unowned ones are registered:
// use 1 before 2. The owned jobs step counters of their own, as a handler registered twice
// is registered once.
public static class UpdateManagerBench
{
    static StepCounter[] counters;
    static StepCounter[] ownedCounters;
    static StepOwner[] owners;
    static PlainActionLoop plain;
    static bool unownedRegistered;

    public static bool Prepare(int count)
    {
        counters = new StepCounter[count];
        ownedCounters = new StepCounter[count];
        owners = new StepOwner[count];
        plain = new GameObject("Plain Loop").AddComponent<PlainActionLoop>();
        for (int i = 0; i < count; ++i)
        {
            counters[i] = new StepCounter();
            ownedCounters[i] = new StepCounter();
            owners[i] = new GameObject("Owner").AddComponent<StepOwner>();
            plain.actions.Add(counters[i].Tick);
        }
        return true;
    }

    public static void Use(int which)
    {
        plain.enabled = which == 0;
        if (which == 1)
            for (int i = 0; i < counters.Length; ++i)
                if (owners[i] != null)
                    UpdateManager.RegisterUpdate(owners[i], i % 7, ownedCounters[i].Step);
        if (which == 2 && !unownedRegistered)
        {
            unownedRegistered = true;
            for (int i = 0; i < owners.Length; ++i)
                if (owners[i] != null)
                    Object.DestroyImmediate(owners[i].gameObject);
            for (int i = 0; i < counters.Length; ++i)
                UpdateManager.RegisterUpdate(null, i % 7, counters[i].Step);
        }
        if (UpdateManager.Instance != null)
            UpdateManager.Instance.enabled = which != 0;
    }

    // What the steps have added up so far, of every set.
    public static float Total()
    {
        int last = counters.Length - 1;
        return counters[0].total + counters[last].total + ownedCounters[0].total + ownedCounters[last].total;
    }
}
