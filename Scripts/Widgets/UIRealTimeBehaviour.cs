using System;
using VireoEngine;

// The base of the kit's animated scripts: a clock on the engine's real-time counter, so an
// interface keeps moving while the game runs at time scale 0.
public class UIRealTimeBehaviour : MonoBehaviour
{
    // A frame gap longer than this (the application back from the background) is cut to it,
    // so a resumed interface does not jump; the cut time is dropped, not handed out later.
    const float LongestStep = 1f;

    float timeNow;
    float timeLast;
    float lastStep;
    float stepCarry;
    bool clockStarted;

    public float realTimeNow { get { return timeNow; } }
    public float realDelta { get { return lastStep; } }

    protected virtual void OnEnable()
    {
        clockStarted = true;
        lastStep = 0f;
        timeLast = Time.realtimeSinceStartup;
    }

    // This frame's step in whole milliseconds; the part below a millisecond waits for later
    // frames. Call it once per frame before reading realTimeNow.
    public float AdvanceRealTime()
    {
        float now = Time.realtimeSinceStartup;
        timeNow = now;
        if (!clockStarted)
        {
            clockStarted = true;
            timeLast = now;
            lastStep = 0f;
            return 0f;
        }
        // Worked on locals and stored once: every tween runs this each frame.
        float raw = now - timeLast;
        timeLast = now;
        float carry = stepCarry;
        if (raw > 0f)
            carry += raw;
        // Math.Round on a double rounds halves to the even integer.
        float step = 0.001f * (float)Math.Round((double)(carry * 1000f));
        stepCarry = carry - step;
        if (step > LongestStep)
            step = LongestStep;
        lastStep = step;
        return step;
    }
}
