using System.IO;
using VireoEngine;

// Takes a numbered screenshot when its key goes down. A number whose file already exists in the
// folder the capture writes to (the persistent data folder) is skipped, so nothing is
// overwritten.
public class ScreenshotKey : MonoBehaviour
{
    const string Prefix = "Screenshot";
    const string Suffix = ".png";

    public int counter;
    public KeyCode key = (KeyCode)290;

    void Update()
    {
        if (Input.GetKeyDown(key))
            Capture();
    }

    public void Capture()
    {
        string folder = Application.persistentDataPath;
        string fileName;
        do
        {
            ++counter;
            fileName = Prefix + counter + Suffix;
        }
        while (File.Exists(Path.Combine(folder, fileName)));
        Application.CaptureScreenshot(fileName);
    }
}
