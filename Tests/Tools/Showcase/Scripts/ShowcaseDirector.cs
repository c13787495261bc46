using VireoEngine;

// Clones wakers at its first frame, takes a screenshot at beforeFrame, switches to quality
// level switchLevel at switchFrame, takes another at afterFrame and quits after
// quitAfterFrames frames.
public class ShowcaseDirector : MonoBehaviour
{
    public GameObject wakers;
    public int beforeFrame = 3;
    public int switchFrame = 4;
    public int switchLevel = 0;
    public int afterFrame = 7;
    public int quitAfterFrames = 9;

    int frame;

    void Start()
    {
        Debug.Log("quality " + QualitySettings.GetQualityLevel() + " of " + QualitySettings.names.Length);
    }

    void Update()
    {
        ++frame;
        if (frame == 1 && wakers != null)
        {
            Debug.Log("cloning " + wakers.name);
            Instantiate(wakers);
        }
        if (frame == beforeFrame)
            Application.CaptureScreenshot("before.png");
        if (frame == switchFrame)
        {
            QualitySettings.SetQualityLevel(switchLevel, true);
            int level = QualitySettings.GetQualityLevel();
            Debug.Log("quality now " + level + " " + QualitySettings.names[level]);
        }
        if (frame == afterFrame)
            Application.CaptureScreenshot("after.png");
        if (frame >= quitAfterFrames)
            Application.Quit();
    }
}
