using VireoEngine;

// The sample level's script: logs every frame, asks for a screenshot at screenshotFrame (0:
// none) and quits the player after quitAfterFrames frames (the data builder stores them).
// A requestedOrientation above 0 is asked of the screen at the first frame.
public class FrameLogger : MonoBehaviour
{
    public int quitAfterFrames = 60;
    public int screenshotFrame = 0;
    public string screenshotName = "sample.png";
    public int requestedOrientation = 0;

    int frame;

    void Start()
    {
        Debug.Log("FrameLogger started on " + name + ", quitting after " + quitAfterFrames + " frames");
    }

    void Update()
    {
        ++frame;
        Debug.Log("frame " + frame);
        if (frame == 1 && requestedOrientation > 0)
        {
            Screen.orientation = (ScreenOrientation)requestedOrientation;
            Debug.Log("orientation " + (ScreenOrientation)requestedOrientation + " requested");
        }
        if (frame == screenshotFrame)
        {
            // The shell reads the frame when it presents it, after this frame's rendering.
            Application.CaptureScreenshot(screenshotName);
            Debug.Log("screenshot " + screenshotName + " at frame " + frame);
        }
        if (frame >= quitAfterFrames)
            Application.Quit();
    }
}
