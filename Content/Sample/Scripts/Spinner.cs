using VireoEngine;

// Turns its object about +y by degreesPerFrame at every frame. The turn is set from the frame
// number, not added up, so frame N's pose is exactly N x degreesPerFrame.
public class Spinner : MonoBehaviour
{
    public float degreesPerFrame = 3.0f;

    int frame;

    void Update()
    {
        ++frame;
        transform.localRotation = Quaternion.AngleAxis(degreesPerFrame * frame, Vector3.up);
    }
}
