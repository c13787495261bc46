using VireoEngine;

// The B key pushes the rigidbody forward, off its centre.
public class ImpulseKey : MonoBehaviour
{
    void Update()
    {
        if (Input.GetKeyDown((KeyCode)98))
            GetComponent<Rigidbody>().AddForceAtPosition(Vector3.forward * 10f, transform.position + new Vector3(0.3f, 0f, 0f),
                                                         ForceMode.Impulse);
    }
}
