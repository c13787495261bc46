using VireoEngine;

// Circles its object round the centre about the axis at the rate in degrees per second.
public class Orbiter : MonoBehaviour
{
    public Transform centre;
    Transform keptTransform;
    public Vector3 axis = Vector3.up;
    public float rate;

    void Update()
    {
        if (rate == 0f || centre == null)
            return;
        if (keptTransform == null)
            keptTransform = transform;
        keptTransform.RotateAround(centre.position, axis, rate * Time.deltaTime);
    }
}
