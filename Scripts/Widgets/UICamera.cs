using VireoEngine;

// The interface camera's event and hit-test side joins later; until then no camera claims a
// layer, and panels fall back to the first engine camera that renders it.
public class UICamera : MonoBehaviour
{
    public Camera ownCamera;

    public static UICamera CameraForLayer(int layer) { return null; }
}
