using VireoEngine;

// Spins its object like Rotator, only while the renderer is visible.
public class VisibleRotator : MonoBehaviour
{
    public Renderer watched;
    Transform keptTransform;
    public Space space = Space.World;
    public float x;
    public float y;
    public float z;

    void Update()
    {
        if (watched == null || !watched.isVisible)
            return;
        if (keptTransform == null)
            keptTransform = transform;
        keptTransform.Rotate(new Vector3(x, y, z) * Time.deltaTime, space);
    }
}
