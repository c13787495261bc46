using VireoEngine;

// Moves its game object to (x, y, z) at moveFrame.
public class FlareBlocker : MonoBehaviour
{
    public int moveFrame = 40;
    public float x;
    public float y;
    public float z;

    int frame;

    void Update()
    {
        ++frame;
        if (frame == moveFrame)
        {
            transform.position = new Vector3(x, y, z);
            Debug.Log("blocker moved at frame " + frame);
        }
    }
}
