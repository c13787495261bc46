using System;
using System.Collections;
using VireoEngine;

// A panel that fades its alpha in or out over a fixed duration. The delay and the fade both run
// in real time, so a fader also works while the game is paused (time scale 0).
public class PanelFader : PanelElement
{
    public float duration = 1f;
    public bool fadingIn;
    public bool fadingOut;
    public float startTime;

    // Each Fade and Stop makes the waits of earlier fades stale.
    int fadeSerial;

    public event Action FadeOutFinished;
    public event Action FadeInFinished;
    public event Action FadeStarted;

    UIWidgetPanel Panel
    {
        get
        {
            if (panel == null)
                panel = GetComponent<UIWidgetPanel>();
            return panel;
        }
    }

    public void Fade(bool hide, float delay)
    {
        fadingIn = false;
        fadingOut = false;
        ++fadeSerial;
        StartCoroutine(Run(hide, delay, fadeSerial));
    }

    public void Stop()
    {
        fadingIn = false;
        fadingOut = false;
        ++fadeSerial;
    }

    IEnumerator Run(bool hide, float delay, int serial)
    {
        // A delay of 0 still waits one pass, so the flags stay clear for a frame either way.
        float until = Time.realtimeSinceStartup + delay;
        do
        {
            yield return null;
            if (serial != fadeSerial)
                yield break;
        } while (Time.realtimeSinceStartup < until);
        if (serial != fadeSerial)
            yield break;
        fadingOut = hide;
        fadingIn = !hide;
        SetAlpha(hide ? 1f : 0f);
        startTime = Time.realtimeSinceStartup;
        if (FadeStarted != null)
            FadeStarted();
    }

    protected override void Update()
    {
        base.Update();
        if (!fadingIn && !fadingOut)
            return;
        float now = Time.realtimeSinceStartup;
        bool finished = now >= startTime + duration || now < startTime;
        float progress = duration > 0f ? (now - startTime) / duration : 1f;
        if (fadingIn)
        {
            if (finished)
            {
                fadingIn = false;
                if (FadeInFinished != null)
                    FadeInFinished();
            }
            SetAlpha(progress);
        }
        if (fadingOut)
        {
            if (finished)
            {
                fadingOut = false;
                if (FadeOutFinished != null)
                    FadeOutFinished();
            }
            SetAlpha(1f - progress);
        }
    }

    void SetAlpha(float alpha)
    {
        UIWidgetPanel p = Panel;
        if (p != null)
            p.Opacity = Mathf.Clamp01(alpha);
    }
}
