using VireoEngine;

// Takes "gui.png" at shotFrame and quits after quitAfterFrames frames.
public class ScreenGUIDirector : MonoBehaviour
{
    public int shotFrame = 10;
    public int quitAfterFrames = 12;

    int frame;

    void Update()
    {
        ++frame;
        if (frame == shotFrame)
        {
            Application.CaptureScreenshot("gui.png");
            Debug.Log("screenshot gui.png at frame " + frame);
        }
        if (frame >= quitAfterFrames)
            Application.Quit();
    }
}
