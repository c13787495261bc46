using VireoEngine;

// A world-space fill bar that faces the camera squarely and shows its value as the bar
// child's x scale; an empty or a full bar hides itself.
public class BillboardBar : MonoBehaviour
{
    public Transform bar;
    Transform ownTransform;
    Transform cameraTransform;
    float value;
    bool visible = true;

    public float Value { get { return value; } }

    public bool Visible { get { return visible; } }

    Transform OwnTransform
    {
        get
        {
            if (ownTransform == null)
                ownTransform = transform;
            return ownTransform;
        }
    }

    void Start()
    {
        if (Camera.main != null)
            cameraTransform = Camera.main.transform;
    }

    public void SetValue(float v)
    {
        value = Mathf.Clamp01(v);
        SetVisible(0f < value && value < 1f);
        if (bar != null)
        {
            Vector3 scale = bar.localScale;
            scale.x = value;
            bar.localScale = scale;
        }
    }

    public void SetVisible(bool shown)
    {
        visible = shown;
        gameObject.SetActive(shown);
    }

    void LateUpdate()
    {
        if (!visible || cameraTransform == null)
            return;
        OwnTransform.forward = -cameraTransform.forward;
    }
}
