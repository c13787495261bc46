using VireoEngine;

// Turns its object about +y by degreesPerFrame at every frame. The turn is set from the frame
// number, not added up, so frame N's pose is exactly N x degreesPerFrame. With a lastFrame
// above 0 the turn stops there: every later frame shows that frame's pose.
public class Spinner : MonoBehaviour
{
    public float degreesPerFrame = 3.0f;
    public int lastFrame = 0;

    int frame;

    void Update()
    {
        if (lastFrame > 0 && frame >= lastFrame)
            return;
        ++frame;
        transform.localRotation = Quaternion.AngleAxis(degreesPerFrame * frame, Vector3.up);
    }
}
