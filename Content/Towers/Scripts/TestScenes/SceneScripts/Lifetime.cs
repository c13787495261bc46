using VireoEngine;

// Destroys the object once its seconds have run out (below 0, so 0 lasts one timed frame).
public class Lifetime : MonoBehaviour
{
    public float seconds = 1.0f;

    void Update()
    {
        seconds -= Time.deltaTime;
        if (seconds < 0f)
            Destroy(gameObject);
    }
}
