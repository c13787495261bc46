using System.Globalization;
using VireoEngine;

// Takes "gui.png" at shotFrame, "fade-a.png", "fade-b.png" and "gone.png" at their frames, logs
// each frame's delta time and quits after quitAfterFrames frames.
public class ScreenGUIDirector : MonoBehaviour
{
    public int shotFrame = 10;
    public int fadeShotA = 44;
    public int fadeShotB = 52;
    public int goneShot = 100;
    public int quitAfterFrames = 12;

    int frame;

    void Shoot(string name)
    {
        Application.CaptureScreenshot(name);
        Debug.Log("screenshot " + name + " at frame " + frame);
    }

    void Update()
    {
        ++frame;
        Debug.Log("frame " + frame + " dt " + Time.deltaTime.ToString("R", CultureInfo.InvariantCulture));
        if (frame == shotFrame)
            Shoot("gui.png");
        if (frame == fadeShotA)
            Shoot("fade-a.png");
        if (frame == fadeShotB)
            Shoot("fade-b.png");
        if (frame == goneShot)
            Shoot("gone.png");
        if (frame >= quitAfterFrames)
            Application.Quit();
    }
}
