using VireoEngine;

// Turns its object about +z by degreesPerFrame at every frame up to maxDegrees, set from the
// frame number: a skinned mesh's bone bending the mesh.
public class BoneTurner : MonoBehaviour
{
    public float degreesPerFrame = 9.0f;
    public float maxDegrees = 90.0f;

    int frame;

    void Update()
    {
        ++frame;
        transform.localRotation = Quaternion.AngleAxis(Mathf.Min(maxDegrees, degreesPerFrame * frame), Vector3.forward);
    }
}
