using VireoEngine;

// A value bar over any transform, with its own rule of when to hide.
public class TargetBar : CachedBehaviour
{
    public Transform body;
    public UIValueSlider bar;
    public Transform target;
    public Vector3 screenOffset;
    public bool hideWhenFull;
    public bool hideWhenEmpty;
    public bool visible;
    public Vector3 worldOffset;

    public Transform Target { get { return target; } set { target = value; } }
    public Vector3 WorldOffset { get { return worldOffset; } set { worldOffset = value; } }

    protected virtual void Start()
    {
        if (bar == null)
            bar = GetComponent<UIValueSlider>();
    }

    public void SetValue(float v)
    {
        if (bar == null)
            bar = GetComponent<UIValueSlider>();
        float value = Mathf.Clamp01(v);
        if (bar != null)
        {
            bar.Value = value;
            bar.Refresh();
            value = bar.Value;
        }
        if (hideWhenFull && hideWhenEmpty)
            visible = value > 0f && value < 1f;
        else if (hideWhenFull)
            visible = value < 1f;
        else if (hideWhenEmpty)
            visible = value > 0f;
        else
            visible = true;
        UIKitTools.SetActive(CachedGameObject, visible);
    }

    void LateUpdate()
    {
        if (!visible || target == null)
            return;
        CachedTransform.localPosition = WorldBarPlacement.Place(target.position + worldOffset, body) + screenOffset;
    }
}
