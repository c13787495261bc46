using VireoEngine;

public enum UITweenEasing
{
    Straight = 0,
    SlowStart = 1,
    SlowEnd = 2,
    SlowStartEnd = 3,
    BounceAtEnd = 4,
    BounceAtStart = 5,
}

public enum UITweenRepeat
{
    Single = 0,
    Cycle = 1,
    BackAndForth = 2,
}

// The kit's tween: a progress from 0 to 1 over a length of time after a delay, once, in a
// cycle or back and forth, eased and shaped by a curve, handed to a subclass that writes one
// property.
public abstract class UITweener : UIRealTimeBehaviour
{
    public delegate void DoneHandler(UITweener tween);

    const float HalfPi = 1.5707964f;
    const float TwoPi = 6.2831855f;

    public DoneHandler doneHandler;
    public AnimationCurve curve = DefaultCurve();
    public GameObject doneReceiver;
    public string doneMessage;
    public UITweenEasing easing = UITweenEasing.Straight;
    public UITweenRepeat repeat = UITweenRepeat.Single;
    public bool useRealTime = true;
    public float startDelay;
    public float length = 1f;
    public bool sharperEasing;
    public int groupId;

    bool tweenStarted;
    float startTime;
    // Not a number until the rate is first computed, so a tween made with a length of 0 gets
    // its rate of 1000 at once rather than the initial 1.
    float lengthSeen = float.NaN;
    float rateValue = 1f;
    float progressValue;

    static AnimationCurve DefaultCurve()
    {
        return new AnimationCurve(new Keyframe(0f, 0f, 0f, 1f), new Keyframe(1f, 1f, 1f, 0f));
    }

    public float rate
    {
        get
        {
            if (lengthSeen != length)
                RecomputeRate();
            return rateValue;
        }
    }

    void RecomputeRate()
    {
        lengthSeen = length;
        rateValue = Mathf.Abs(length > 0f ? 1f / length : 1000f);
    }

    public float progress { get { return progressValue; } }

    public int playDirection { get { return rateValue < 0f ? -1 : 1; } }

    void Start() { Update(); }

    // The running frame works on locals and stores the progress once; the end of a single run
    // is out of line, as it happens once.
    void Update()
    {
        float step, time;
        if (useRealTime)
        {
            step = AdvanceRealTime();
            time = realTimeNow;
        }
        else
        {
            step = Time.deltaTime;
            time = Time.time;
        }
        if (!tweenStarted)
        {
            tweenStarted = true;
            startTime = time + startDelay;
        }
        if (time < startTime)
            return;

        if (lengthSeen != length)
            RecomputeRate();
        float p = progressValue + rateValue * step;
        UITweenRepeat mode = repeat;
        if (mode == UITweenRepeat.Single)
        {
            if (p > 1f || p < 0f)
            {
                EndRun(p);
                return;
            }
            // Within [0, 1] (or not a number, which the limits leave as it is).
            progressValue = p;
            ApplyWithin(p, false);
            return;
        }
        if (mode == UITweenRepeat.Cycle)
        {
            if (p > 1f)
                p -= Mathf.Floor(p);
        }
        else if (mode == UITweenRepeat.BackAndForth)
        {
            if (p > 1f)
            {
                p = 1f - (p - Mathf.Floor(p));
                rateValue = -rateValue;
            }
            else if (p < 0f)
            {
                float back = -p;
                p = back - Mathf.Floor(back);
                rateValue = -rateValue;
            }
        }
        progressValue = p;
        ApplyAt(p, false);
    }

    // A single run went past its end: the final value, the handler and the message; then the
    // tween stops unless a handler reversed or relaunched it.
    void EndRun(float p)
    {
        progressValue = Mathf.Clamp01(p);
        ApplyAt(progressValue, true);
        if (doneHandler != null)
            doneHandler(this);
        if (doneReceiver != null && !string.IsNullOrEmpty(doneMessage))
            doneReceiver.SendMessage(doneMessage, this, SendMessageOptions.DontRequireReceiver);
        if ((progressValue == 1f && rateValue > 0f) || (progressValue == 0f && rateValue < 0f))
            enabled = false;
    }

    protected virtual void OnDisable() { tweenStarted = false; }

    public static float BounceCurve(float x)
    {
        if (x < 0.363636f)
            return 7.5625f * x * x;
        if (x < 0.727272f)
        {
            x -= 0.545454f;
            return 7.5625f * x * x + 0.75f;
        }
        if (x < 0.90909f)
        {
            x -= 0.818181f;
            return 7.5625f * x * x + 0.9375f;
        }
        x -= 0.954545f;
        return 7.5625f * x * x + 0.984375f;
    }

    public void ApplyAt(float p, bool done) { ApplyWithin(p < 0f ? 0f : (p > 1f ? 1f : p), done); }

    // ApplyAt for a progress known to lie in [0, 1]. A straight run, the usual case, passes by
    // the shaping, which is out of line.
    void ApplyWithin(float v, bool done)
    {
        if (easing != UITweenEasing.Straight)
            v = Eased(v);
        ApplyValue((object)curve != null ? curve.Evaluate(v) : v, done);
    }

    float Eased(float v)
    {
        switch (easing)
        {
        case UITweenEasing.SlowStart:
            v = 1f - Mathf.Sin(HalfPi * (1f - v));
            if (sharperEasing)
                v = v * v;
            break;
        case UITweenEasing.SlowEnd:
            v = Mathf.Sin(HalfPi * v);
            if (sharperEasing)
            {
                float r = 1f - v;
                v = 1f - r * r;
            }
            break;
        case UITweenEasing.SlowStartEnd:
            v = v - Mathf.Sin(TwoPi * v) / TwoPi;
            if (sharperEasing)
            {
                float w = 2f * v - 1f;
                float s = w >= 0f ? 1f : -1f;
                w = 1f - Mathf.Abs(w);
                w = 1f - w * w;
                v = s * w * 0.5f + 0.5f;
            }
            break;
        case UITweenEasing.BounceAtEnd:
            v = BounceCurve(v);
            break;
        case UITweenEasing.BounceAtStart:
            v = 1f - BounceCurve(1f - v);
            break;
        }
        return v;
    }

    public void Launch(bool forward)
    {
        rateValue = Mathf.Abs(rate);
        if (!forward)
            rateValue = -rateValue;
        enabled = true;
    }

    public void Rewind()
    {
        tweenStarted = false;
        progressValue = rateValue < 0f ? 1f : 0f;
        ApplyAt(progressValue, false);
    }

    public void Reverse()
    {
        if (progressValue > 0f)
            rateValue = -rate;
        else
            rateValue = Mathf.Abs(rate);
        enabled = true;
    }

    public abstract void ApplyValue(float value, bool done);

    public static T RunOn<T>(GameObject target, float length) where T : UITweener
    {
        T tween = target.GetComponent<T>();
        if (tween == null)
            tween = target.AddComponent<T>();
        tween.tweenStarted = false;
        tween.length = length;
        tween.progressValue = 0f;
        tween.rateValue = Mathf.Abs(tween.rateValue);
        tween.repeat = UITweenRepeat.Single;
        tween.curve = DefaultCurve();
        tween.doneReceiver = null;
        tween.doneMessage = null;
        tween.doneHandler = null;
        tween.enabled = true;
        return tween;
    }

    // A tween of no length reaches its end at once and stops; used by the family's Run
    // after the start and end values are set.
    protected static T FinishIfInstant<T>(T tween, float length) where T : UITweener
    {
        if (length <= 0f)
        {
            tween.ApplyAt(1f, true);
            tween.enabled = false;
        }
        return tween;
    }
}
