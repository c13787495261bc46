using System.Collections;
using ScriptUtilities;
using Serialization;
using VireoEngine;

// Fades the material to blue and back for ever; the loop is saved with the level.
public class ColourFadeLoop : RoutineBehaviour
{
    const string LoopName = "FadeLoop";

    void Start()
    {
        UniqueIdentifier identity = GetComponent<UniqueIdentifier>();
        if (identity == null || !identity.restoring)
            StartRoutine(LoopName);
    }

    IEnumerator FadeLoop()
    {
        Material material = GetComponent<Renderer>().material;
        Color start = material.color;
        Color target = new Color(0f, 0f, 1f, 1f);
        while (true)
        {
            for (float t = 0f; t < 1f; t += Time.deltaTime / 3f)
            {
                material.color = Color.Lerp(start, target, t);
                yield return null;
            }
            for (float t = 0f; t < 1f; t += Time.deltaTime / 3f)
            {
                material.color = Color.Lerp(target, start, t);
                yield return null;
            }
        }
    }
}
