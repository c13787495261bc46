using VireoEngine;

// The sample level's script: logs every frame and quits the player after quitAfterFrames
// frames (the data builder stores the count).
public class FrameLogger : MonoBehaviour
{
    public int quitAfterFrames = 60;

    int frame;

    void Start()
    {
        Debug.Log("FrameLogger started on " + name + ", quitting after " + quitAfterFrames + " frames");
    }

    void Update()
    {
        ++frame;
        Debug.Log("frame " + frame);
        if (frame >= quitAfterFrames)
            Application.Quit();
    }
}
