using System.Globalization;
using VireoEngine;

// A frames-per-second label over real time: the mean of the frames' rates over each interval,
// red below 10, yellow below 30, green otherwise.
public class FpsCounter : MonoBehaviour
{
    public const string LabelFormat = "0.0";
    public const string LabelSuffix = " FPS";
    public const string NoLabelMessage = "The frame-rate counter has no label and switches itself off";

    public UITextLabel label;
    public float updateInterval = 0.25f;
    public float accumulated;
    public int frames;
    public float timeLeft;
    public float lastRealTime;

    void Start()
    {
        if (label == null)
        {
            GameLog.Error(NoLabelMessage);
            enabled = false;
            return;
        }
        timeLeft = updateInterval;
        lastRealTime = Time.realtimeSinceStartup;
    }

    void Update()
    {
        float now = Time.realtimeSinceStartup;
        float delta = now - lastRealTime;
        // Two frames at the same real time would add an infinite rate.
        if (delta <= 0f)
        {
            lastRealTime = now;
            return;
        }
        timeLeft -= delta;
        accumulated += 1f / delta;
        ++frames;
        if (timeLeft <= 0f || timeLeft > updateInterval)
        {
            float rate = accumulated / frames;
            label.Text = rate.ToString(LabelFormat, CultureInfo.InvariantCulture) + LabelSuffix;
            label.Color = rate < 10f ? Color.red : rate < 30f ? Color.yellow : Color.green;
            timeLeft = updateInterval;
            accumulated = 0f;
            frames = 0;
        }
        lastRealTime = now;
    }
}
