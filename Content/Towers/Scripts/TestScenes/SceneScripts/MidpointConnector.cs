using VireoEngine;

// Sits halfway between two ends, turned across the line that joins them.
public class MidpointConnector : MonoBehaviour
{
    public Transform endA;
    public Transform endB;

    void Update()
    {
        Vector3 d = endA.position - endB.position;
        transform.position = endB.position + 0.5f * d;
        transform.rotation = Quaternion.LookRotation(Quaternion.AngleAxis(90f, Vector3.up) * d, Vector3.up);
    }
}
