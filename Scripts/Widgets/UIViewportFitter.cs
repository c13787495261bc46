using VireoEngine;

// Makes its camera draw only into the screen rectangle between two anchors as another camera
// sees them, with its orthographic size following the rectangle's height.
public class UIViewportFitter : MonoBehaviour
{
    public Camera referenceCamera;
    public Transform upperLeftAnchor;
    public Transform lowerRightAnchor;
    Camera ownCamera;
    public float fullHeightOrthoSize = 1f;

    void Start()
    {
        ownCamera = camera;
        if (referenceCamera == null)
            referenceCamera = Camera.main;
    }

    // After the updates, so a window moved this frame carries its viewport with it.
    void LateUpdate()
    {
        if (upperLeftAnchor == null || lowerRightAnchor == null || referenceCamera == null || ownCamera == null)
            return;
        Vector3 tl = referenceCamera.WorldToScreenPoint(upperLeftAnchor.position);
        Vector3 br = referenceCamera.WorldToScreenPoint(lowerRightAnchor.position);
        float w = Screen.width;
        float h = Screen.height;
        Rect wanted = new Rect(tl.x / w, br.y / h, (br.x - tl.x) / w, (tl.y - br.y) / h);
        float size = fullHeightOrthoSize * wanted.height;
        Rect now = ownCamera.rect;
        if (now.x != wanted.x || now.y != wanted.y || now.width != wanted.width || now.height != wanted.height)
            ownCamera.rect = wanted;
        if (ownCamera.orthographicSize != size)
            ownCamera.orthographicSize = size;
    }
}
