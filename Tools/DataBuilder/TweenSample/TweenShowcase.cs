using VireoEngine;

// The tween sample's script on the camera. It slides "Cube" from x = -0.5 to x = 0.5 with a
// PositionTo of slideSeconds; once the cube has arrived it captures "tween-still.png", sets
// the time scale to 0 and shakes the camera as the game does (axisX, axisY, duration and
// realTime), captures "tween-shaken.png" while the shake runs and "tween-settled.png" once it
// has ended. Back at time scale 1 it fades the screen to black with the tween engine's screen
// fade, hit-tests the screen's centre and a point outside it through the camera's GUI layer,
// captures "tween-faded.png" once the fade has ended, then quits. Every frame logs the
// cube's x and the camera's position exactly.
public class TweenShowcase : MonoBehaviour
{
    public float slideSeconds = 0.25f;
    public float shakeAmount = 0.25f;
    public float shakeSeconds = 0.5f;
    public float fadeSeconds = 0.5f;
    public int maxFrames = 3000;

    GameObject cube;
    int frame;
    int stage;
    float shakeStart;
    int quitAt = -1;

    static string Exact(float f)
    {
        return f.ToString("R", System.Globalization.CultureInfo.InvariantCulture);
    }

    static string Exact(Vector3 v)
    {
        return Exact(v.x) + " " + Exact(v.y) + " " + Exact(v.z);
    }

    void Start()
    {
        cube = GameObject.Find("Cube");
        TweenEngine.PositionTo(cube, TweenEngine.Hash("axisX", 0.5, "duration", slideSeconds, "easing", "linear"));
        Debug.Log("showcase started, tweens " + TweenEngine.CountOn(cube));
    }

    void Update()
    {
        ++frame;
        Debug.Log("showcase frame " + frame + " cube " + Exact(cube.transform.position.x) + " camera " + Exact(transform.position) +
                  " scale " + Exact(Time.timeScale) + " tweens " + TweenEngine.CountEverywhere());
        float now = Time.realtimeSinceStartup;
        if (stage == 0 && TweenEngine.CountOn(cube) == 0)
        {
            Shot("tween-still.png");
            stage = 1;
        }
        else if (stage == 1)
        {
            Time.timeScale = 0f;
            TweenEngine.PositionShake(gameObject, TweenEngine.Hash("axisX", shakeAmount, "axisY", shakeAmount, "duration", shakeSeconds, "realTime", true));
            shakeStart = now;
            stage = 2;
            Debug.Log("showcase shake at " + Exact(transform.position));
        }
        else if (stage == 2 && now - shakeStart > shakeSeconds * 0.2f && TweenEngine.CountOn(gameObject) == 1)
        {
            Shot("tween-shaken.png");
            stage = 3;
        }
        else if (stage == 3 && TweenEngine.CountOn(gameObject) == 0)
        {
            Debug.Log("showcase shake ended after " + Exact(now - shakeStart) + " s real time");
            Shot("tween-settled.png");
            stage = 4;
        }
        else if (stage == 4)
        {
            Time.timeScale = 1f;
            TweenEngine.CreateScreenFade();
            TweenEngine.ScreenFadeTo(1f, fadeSeconds);
            Debug.Log("showcase fade started, tweens " + TweenEngine.CountOn(TweenEngine.ScreenFadeObject));
            stage = 5;
        }
        else if (stage == 5 && TweenEngine.CountOn(TweenEngine.ScreenFadeObject) == 0)
        {
            GUILayer layer = (GUILayer)GetComponent(typeof(GUILayer));
            GUIElement hit = layer.HitTest(new Vector3(Screen.width * 0.5f, Screen.height * 0.5f, 0f));
            GUIElement outside = layer.HitTest(new Vector3(-10f, -10f, 0f));
            Debug.Log("showcase hit " + (hit != null ? hit.gameObject.name : "none") + ", outside " +
                      (outside != null ? outside.gameObject.name : "none"));
            Shot("tween-faded.png");
            stage = 6;
            quitAt = frame + 3;
        }
        if (frame == quitAt || frame >= maxFrames)
            Application.Quit();
    }

    void Shot(string file)
    {
        // The shell reads the frame when it presents it, after this frame's rendering.
        Application.CaptureScreenshot(file);
        Debug.Log("showcase screenshot " + file + " at frame " + frame + " camera " + Exact(transform.position));
    }
}
