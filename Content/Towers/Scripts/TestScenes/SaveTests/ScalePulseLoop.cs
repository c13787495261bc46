using System.Collections;
using ScriptUtilities;
using Serialization;
using VireoEngine;

// Grows the object five times and back for ever; the loop is saved with the level.
public class ScalePulseLoop : RoutineBehaviour
{
    void Start()
    {
        UniqueIdentifier identity = GetComponent<UniqueIdentifier>();
        if (identity == null || !identity.restoring)
            StartRoutine(PulseLoop());
    }

    IEnumerator PulseLoop()
    {
        Vector3 start = transform.localScale;
        Vector3 big = start * 5f;
        while (true)
        {
            for (float t = 0f; t < 1f; t += Time.deltaTime / 3f)
            {
                transform.localScale = Vector3.Lerp(start, big, t);
                yield return null;
            }
            for (float t = 0f; t < 1f; t += Time.deltaTime / 3f)
            {
                transform.localScale = Vector3.Lerp(big, start, t);
                yield return null;
            }
        }
    }
}
