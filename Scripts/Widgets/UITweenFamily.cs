using VireoEngine;

// The kit's tweens, each driving one property of its object from startValue to endValue.

public class UIAlphaTween : UITweener
{
    public float startValue = 1f;
    public float endValue = 1f;

    UIWidget widget;
    UIWidgetPanel panel;

    protected virtual void Awake()
    {
        panel = GetComponent<UIWidgetPanel>();
        if (panel == null)
            widget = GetComponentInChildren<UIWidget>();
    }

    public float value
    {
        get
        {
            if (widget != null)
                return widget.Color.a;
            return panel != null ? panel.Opacity : 0f;
        }
        set
        {
            if (widget != null)
                widget.Alpha = value;
            else if (panel != null)
                panel.Opacity = value;
        }
    }

    public override void ApplyValue(float v, bool done) { value = startValue + (endValue - startValue) * Mathf.Clamp01(v); }

    public static UIAlphaTween Run(GameObject target, float length, float alpha)
    {
        UIAlphaTween tween = RunOn<UIAlphaTween>(target, length);
        tween.startValue = tween.value;
        tween.endValue = alpha;
        return FinishIfInstant(tween, length);
    }
}

public class UIColorTween : UITweener
{
    public Color startValue = Color.white;
    public Color endValue = Color.white;

    UIWidget widget;
    Material material;
    Light lamp;

    protected virtual void Awake()
    {
        widget = GetComponentInChildren<UIWidget>();
        Renderer r = GetComponent<Renderer>();
        if (r != null)
            material = r.material;
        lamp = GetComponent<Light>();
    }

    public Color value
    {
        get
        {
            if (widget != null)
                return widget.Color;
            if (lamp != null)
                return lamp.color;
            return material != null ? material.color : Color.black;
        }
        set
        {
            if (widget != null)
                widget.Color = value;
            if (material != null)
                material.color = value;
            if (lamp != null)
            {
                lamp.color = value;
                // A light faded out is switched off.
                lamp.enabled = value.r + value.g + value.b > 0.01f;
            }
        }
    }

    public override void ApplyValue(float v, bool done) { value = Color.Lerp(startValue, endValue, Mathf.Clamp01(v)); }

    public static UIColorTween Run(GameObject target, float length, Color colour)
    {
        UIColorTween tween = RunOn<UIColorTween>(target, length);
        tween.startValue = tween.value;
        tween.endValue = colour;
        return FinishIfInstant(tween, length);
    }
}

public class UIFieldOfViewTween : UITweener
{
    public float startValue;
    public float endValue;

    Camera cameraCache;

    Camera Target
    {
        get
        {
            if (cameraCache == null)
                cameraCache = GetComponent<Camera>();
            return cameraCache;
        }
    }

    public float value
    {
        get { return Target.fieldOfView; }
        set { Target.fieldOfView = value; }
    }

    public override void ApplyValue(float v, bool done) { value = startValue * (1f - v) + endValue * v; }

    public static UIFieldOfViewTween Run(GameObject target, float length, float fieldOfView)
    {
        UIFieldOfViewTween tween = RunOn<UIFieldOfViewTween>(target, length);
        tween.startValue = tween.value;
        tween.endValue = fieldOfView;
        return FinishIfInstant(tween, length);
    }
}

public class UIOrthoSizeTween : UITweener
{
    public float startValue;
    public float endValue;

    Camera cameraCache;

    Camera Target
    {
        get
        {
            if (cameraCache == null)
                cameraCache = GetComponent<Camera>();
            return cameraCache;
        }
    }

    public float value
    {
        get { return Target.orthographicSize; }
        set { Target.orthographicSize = value; }
    }

    public override void ApplyValue(float v, bool done) { value = startValue * (1f - v) + endValue * v; }

    public static UIOrthoSizeTween Run(GameObject target, float length, float size)
    {
        UIOrthoSizeTween tween = RunOn<UIOrthoSizeTween>(target, length);
        tween.startValue = tween.value;
        tween.endValue = size;
        return FinishIfInstant(tween, length);
    }
}

public class UIPositionTween : UITweener
{
    public Vector3 startValue;
    public Vector3 endValue;

    Transform transformCache;

    Transform Target
    {
        get
        {
            // A reference test: the engine's comparison would cost a call every frame, and
            // the object's own transform lives as long as the tween.
            if ((object)transformCache == null)
                transformCache = transform;
            return transformCache;
        }
    }

    public Vector3 value
    {
        get { return Target.localPosition; }
        set { Target.localPosition = value; }
    }

    // Written out per axis, the same blend as the vector operators without their calls (the
    // constructor's and the cache getter's included): a screen may run hundreds of these every
    // frame.
    public override void ApplyValue(float v, bool done)
    {
        Transform target = transformCache;
        if ((object)target == null)
            target = transformCache = transform;
        float u = 1f - v;
        Vector3 position;
        position.x = startValue.x * u + endValue.x * v;
        position.y = startValue.y * u + endValue.y * v;
        position.z = startValue.z * u + endValue.z * v;
        target.localPosition = position;
    }

    public static UIPositionTween Run(GameObject target, float length, Vector3 position)
    {
        UIPositionTween tween = RunOn<UIPositionTween>(target, length);
        tween.startValue = tween.value;
        tween.endValue = position;
        return FinishIfInstant(tween, length);
    }
}

public class UIRotationTween : UITweener
{
    public Vector3 startValue;
    public Vector3 endValue;

    Transform transformCache;

    Transform Target
    {
        get
        {
            // A reference test: the engine's comparison would cost a call every frame, and
            // the object's own transform lives as long as the tween.
            if ((object)transformCache == null)
                transformCache = transform;
            return transformCache;
        }
    }

    public Quaternion value
    {
        get { return Target.localRotation; }
        set { Target.localRotation = value; }
    }

    // The two Euler triples become rotations before the blend, so the turn takes the short way.
    public override void ApplyValue(float v, bool done)
    {
        value = Quaternion.Slerp(Quaternion.Euler(startValue), Quaternion.Euler(endValue), v);
    }

    public static UIRotationTween Run(GameObject target, float length, Quaternion rotation)
    {
        UIRotationTween tween = RunOn<UIRotationTween>(target, length);
        tween.startValue = tween.value.eulerAngles;
        tween.endValue = rotation.eulerAngles;
        return FinishIfInstant(tween, length);
    }
}

public class UIScaleTween : UITweener
{
    public Vector3 startValue = Vector3.one;
    public Vector3 endValue = Vector3.one;
    public bool refreshLayout;

    Transform transformCache;
    UITableLayout layout;

    Transform Target
    {
        get
        {
            // A reference test: the engine's comparison would cost a call every frame, and
            // the object's own transform lives as long as the tween.
            if ((object)transformCache == null)
                transformCache = transform;
            return transformCache;
        }
    }

    public Vector3 value
    {
        get { return Target.localScale; }
        set { Target.localScale = value; }
    }

    public override void ApplyValue(float v, bool done)
    {
        value = startValue * (1f - v) + endValue * v;
        if (!refreshLayout)
            return;
        if (layout == null)
        {
            layout = UIKitTools.FindInAncestors<UITableLayout>(gameObject);
            if (layout == null)
            {
                refreshLayout = false;
                return;
            }
        }
        layout.layoutPending = true;
    }

    public static UIScaleTween Run(GameObject target, float length, Vector3 scale)
    {
        UIScaleTween tween = RunOn<UIScaleTween>(target, length);
        tween.startValue = tween.value;
        tween.endValue = scale;
        return FinishIfInstant(tween, length);
    }
}

public class UITransformTween : UITweener
{
    public Transform startValue;
    public Transform endValue;
    public bool reparentAtEnd;

    Transform transformCache;
    Vector3 snapshotPosition;
    Quaternion snapshotRotation;
    Vector3 snapshotScale;

    public override void ApplyValue(float v, bool done)
    {
        if (endValue == null)
            return;
        if (transformCache == null)
        {
            transformCache = transform;
            snapshotPosition = transformCache.position;
            snapshotRotation = transformCache.rotation;
            snapshotScale = transformCache.localScale;
        }
        Vector3 fromPosition = snapshotPosition;
        Quaternion fromRotation = snapshotRotation;
        Vector3 fromScale = snapshotScale;
        if (startValue != null)
        {
            fromPosition = startValue.position;
            fromRotation = startValue.rotation;
            fromScale = startValue.localScale;
        }
        transformCache.position = fromPosition * (1f - v) + endValue.position * v;
        transformCache.localScale = fromScale * (1f - v) + endValue.localScale * v;
        transformCache.rotation = Quaternion.Slerp(fromRotation, endValue.rotation, v);
        if (reparentAtEnd && done)
            transformCache.parent = endValue;
    }

    public static UITransformTween Run(GameObject target, float length, Transform end) { return Run(target, length, null, end); }

    public static UITransformTween Run(GameObject target, float length, Transform start, Transform end)
    {
        UITransformTween tween = RunOn<UITransformTween>(target, length);
        tween.startValue = start;
        tween.endValue = end;
        return FinishIfInstant(tween, length);
    }
}

public class UIVolumeTween : UITweener
{
    public const string NoSourceMessage = "The volume tween has no audio source to drive, so it stops";

    public float startValue;
    public float endValue = 1f;

    AudioSource source;
    bool sourceLooked;

    // Looked up once; without a source the tween reports it once and stops.
    AudioSource Target
    {
        get
        {
            if (!sourceLooked)
            {
                sourceLooked = true;
                source = audio;
                if (source == null)
                    source = (AudioSource)GetComponent(typeof(AudioSource));
                if (source == null)
                {
                    Debug.LogError(NoSourceMessage, this);
                    enabled = false;
                }
            }
            return source;
        }
    }

    public float value
    {
        get
        {
            AudioSource s = Target;
            return s != null ? s.volume : 0f;
        }
        set
        {
            AudioSource s = Target;
            if (s != null)
                s.volume = value;
        }
    }

    public override void ApplyValue(float v, bool done)
    {
        AudioSource s = Target;
        if (s == null)
        {
            enabled = false;
            return;
        }
        s.volume = startValue * (1f - v) + endValue * v;
        s.enabled = s.volume > 0.01f;
    }

    public static UIVolumeTween Run(GameObject target, float length, float volume)
    {
        UIVolumeTween tween = RunOn<UIVolumeTween>(target, length);
        tween.startValue = tween.value;
        tween.endValue = volume;
        return FinishIfInstant(tween, length);
    }
}
