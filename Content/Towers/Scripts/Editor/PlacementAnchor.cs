using VireoEngine;

// The place tool's hold on its preview: the instance's own transform, kept as soon as the
// instance wakes.
public class PlacementAnchor : MonoBehaviour
{
    Transform anchorTransform;

    public Transform CachedTransform
    {
        get
        {
            if (anchorTransform == null)
                anchorTransform = transform;
            return anchorTransform;
        }
    }

    void Awake()
    {
        anchorTransform = transform;
    }
}
