using VireoEngine;

// Spins its object at the given degrees per second; with only-while-visible it runs only
// while its renderer is seen by a camera.
public class Rotator : MonoBehaviour
{
    Transform keptTransform;
    public Space space = Space.World;
    public float x;
    public float y;
    public float z;
    public bool onlyWhileVisible;

    void Update()
    {
        if (keptTransform == null)
            keptTransform = transform;
        keptTransform.Rotate(new Vector3(x, y, z) * Time.deltaTime, space);
    }

    void OnBecameVisible()
    {
        if (onlyWhileVisible)
            enabled = true;
    }

    void OnBecameInvisible()
    {
        if (onlyWhileVisible)
            enabled = false;
    }
}
