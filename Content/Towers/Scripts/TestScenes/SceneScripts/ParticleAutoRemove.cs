using System.Collections;
using VireoEngine;

// Removes (or only deactivates) the object once its particle systems have finished.
public class ParticleAutoRemove : MonoBehaviour
{
    const string WatchRoutine = "WatchParticles";

    public bool deactivateOnly;

    void Start()
    {
        StartCoroutine(WatchRoutine);
    }

    IEnumerator WatchParticles()
    {
        ParticleSystem system = GetComponent<ParticleSystem>();
        while (system != null && system.IsAlive(true))
            yield return new WaitForSeconds(0.5f);
        if (deactivateOnly)
            gameObject.SetActive(false);
        else
            Destroy(gameObject);
    }
}
