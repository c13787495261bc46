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
// 2 the scheduler's jobs without owners. Jobs cannot be dropped, so each choice starts a new
// scheduler: the old one goes with its lists, and the first registration makes the next.
public static class UpdateManagerBench
{
    static StepCounter[] counters;
    static StepOwner[] owners;
    static PlainActionLoop plain;

    public static bool Prepare(int count)
    {
        counters = new StepCounter[count];
        owners = new StepOwner[count];
        plain = new GameObject("Plain Loop").AddComponent<PlainActionLoop>();
        for (int i = 0; i < count; ++i)
        {
            counters[i] = new StepCounter();
            owners[i] = new GameObject("Owner").AddComponent<StepOwner>();
            plain.actions.Add(counters[i].Tick);
        }
        return true;
    }

    public static void Use(int which)
    {
        plain.enabled = which == 0;
        if (UpdateManager.Instance != null)
            Object.DestroyImmediate(UpdateManager.Instance.gameObject);
        if (which == 0)
            return;
        for (int i = 0; i < counters.Length; ++i)
            UpdateManager.RegisterUpdate(which == 1 ? owners[i] : null, i % 7, counters[i].Step);
    }

    // What the steps have added up so far.
    public static float Total() { return counters[0].total + counters[counters.Length - 1].total; }
}
