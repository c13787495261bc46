using VireoEngine;

// One random spin, never a second one: the flag is saved with the object.
public class KickOnce : MonoBehaviour
{
    public bool kicked;

    void Start()
    {
        if (kicked)
            return;
        kicked = true;
        GetComponent<Rigidbody>().angularVelocity = Random.insideUnitSphere * 10f;
    }
}
