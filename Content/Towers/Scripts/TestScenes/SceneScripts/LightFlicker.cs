using System.Collections;
using VireoEngine;

// Toggles the light every interval seconds; an interval of 0 toggles it every frame.
public class LightFlicker : MonoBehaviour
{
    const string FlickerRoutine = "Flicker";

    public float interval = 0.05f;
    public float remaining;

    void Start()
    {
        remaining = interval;
        StartCoroutine(FlickerRoutine);
    }

    IEnumerator Flicker()
    {
        while (true)
        {
            Light light = GetComponent<Light>();
            light.enabled = !light.enabled;
            do
            {
                remaining -= Time.deltaTime;
                yield return null;
            } while (remaining > 0f);
            remaining = interval;
        }
    }
}
