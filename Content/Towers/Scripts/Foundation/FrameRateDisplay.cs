using VireoEngine;

// Shows the frame rate on its GUIText every update interval: green from 30, yellow from 10,
// red below. The rate is measured on the unscaled frame step (the real-time clock's advance),
// so a paused game (time scale 0) shows 0 and the display still counts down.
public class FrameRateDisplay : MonoBehaviour
{
    const string NoTextMessage = "FrameRateDisplay needs a GUIText on its object";
    const string Format = "{0:F0} FPS";

    public float updateInterval = 0.5f;
    float accumulatedRate;
    int frameCount;
    float timeLeft;
    float lastClock;
    GUIText display;
    string shownText = string.Empty;

    // The text last given to the GUIText, whose own text cannot be read back.
    public string ShownText { get { return shownText; } }

    void Start()
    {
        display = GetComponent<GUIText>();
        if (display == null)
        {
            Debug.Log(NoTextMessage);
            enabled = false;
            return;
        }
        timeLeft = updateInterval;
        lastClock = Time.realtimeSinceStartup;
    }

    void Update()
    {
        float now = Time.realtimeSinceStartup;
        float step = now - lastClock;
        lastClock = now;
        if (step <= 0f)
            return;
        timeLeft -= step;
        accumulatedRate += Time.timeScale / step;
        ++frameCount;
        if (timeLeft > 0f)
            return;
        float rate = accumulatedRate / frameCount;
        shownText = string.Format(Format, rate);
        display.text = shownText;
        Color colour = rate < 10f ? Color.red : rate < 30f ? Color.yellow : Color.green;
        if (display.material != null)
            display.material.color = colour;
        timeLeft = updateInterval;
        accumulatedRate = 0f;
        frameCount = 0;
    }
}
