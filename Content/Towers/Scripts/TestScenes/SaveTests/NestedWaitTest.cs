using System.Collections;
using ScriptUtilities;
using Serialization;
using VireoEngine;

// An outer routine on the resumable runner waiting on a nested wait, and a routine started by
// name waiting for a ten-second wait routine.
public class NestedWaitTest : MonoBehaviour
{
    const string SecondName = "SecondWait";

    public bool outerDone;
    public bool secondDone;

    void Start()
    {
        if (LevelSerializer.IsRestoring)
            return;
        RoutineJob.RunOn<RoutineRunner>(gameObject, Outer());
        StartCoroutine(SecondName);
    }

    IEnumerator Outer()
    {
        yield return StartCoroutine(WaitFor(1f));
        outerDone = true;
    }

    IEnumerator SecondWait()
    {
        yield return StartCoroutine(WaitFor(10f));
        secondDone = true;
    }

    // Checked before the first step, so a duration of 0 ends at once.
    public static IEnumerator WaitFor(float duration)
    {
        float elapsed = 0f;
        while (elapsed < duration)
        {
            elapsed += Time.deltaTime;
            yield return null;
        }
    }
}
