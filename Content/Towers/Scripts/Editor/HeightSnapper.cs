using VireoEngine;

// Keeps its object's local height on the snapper's step, halves to even.
public class HeightSnapper : MonoBehaviour
{
    const float SameLimit = 1e-10f;

    protected Transform snapTransform;
    Vector3 lastSnapPosition;

    protected virtual void Awake()
    {
        CacheTransform();
    }

    protected virtual void CacheTransform()
    {
        snapTransform = transform;
    }

    void Update()
    {
        SnapHeight();
    }

    public void SnapHeight()
    {
        if (snapTransform == null)
            snapTransform = transform;
        Vector3 p = snapTransform.localPosition;
        if ((p - lastSnapPosition).sqrMagnitude < SameLimit)
            return;
        lastSnapPosition = p;
        p.y = BlockGridSettings.SnapStep * ProceduralMesh.RoundToEven(p.y / BlockGridSettings.SnapStep);
        snapTransform.localPosition = p;
    }
}
