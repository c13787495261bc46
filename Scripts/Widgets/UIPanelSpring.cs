using System;
using VireoEngine;

// Springs a clipping panel's content to a local position while its clip rectangle moves the
// other way by the same amount, so the content slides through a window that stays in place.
// Runs on real time, so it keeps moving while the game is paused.
public class UIPanelSpring : UIRealTimeBehaviour
{
    public Action Arrived;
    public UIWidgetPanel panel;
    public Transform transformCache;
    public UIScrollArea scrollArea;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public float arriveThreshold;

    void Start()
    {
        panel = GetComponent<UIWidgetPanel>();
        transformCache = transform;
        scrollArea = GetComponent<UIScrollArea>();
    }

    void Update()
    {
        float step = AdvanceRealTime();
        if (transformCache == null)
            Start();
        Vector3 before = transformCache.localPosition;
        if (arriveThreshold == 0f)
            arriveThreshold = (target - before).magnitude * 0.005f;
        Vector3 after = UIKitMath.SpringApproach(before, target, strength, step);
        bool arrived = false;
        if (arriveThreshold >= (after - target).magnitude)
        {
            after = target;
            enabled = false;
            arrived = true;
        }
        transformCache.localPosition = after;
        Vector3 d = after - before;
        if (panel != null)
        {
            Vector4 clip = panel.ClipRect;
            clip.x -= d.x;
            clip.y -= d.y;
            panel.ClipRect = clip;
        }
        if (scrollArea != null)
            scrollArea.RefreshBars(false);
        if (arrived && Arrived != null)
            Arrived();
    }

    // A running spring keeps the arrive distance it measured for its first target.
    public static UIPanelSpring Run(GameObject go, Vector3 target, float strength)
    {
        UIPanelSpring spring = go.GetComponent<UIPanelSpring>();
        if (spring == null)
            spring = go.AddComponent<UIPanelSpring>();
        spring.target = target;
        spring.strength = strength;
        spring.Arrived = null;
        if (!spring.enabled)
        {
            spring.arriveThreshold = 0f;
            spring.enabled = true;
        }
        return spring;
    }
}
