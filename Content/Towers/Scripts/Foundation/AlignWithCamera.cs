using VireoEngine;

// Faces the way opposite to the main camera's view every frame, so it shows square on.
public class AlignWithCamera : MonoBehaviour
{
    Transform keptTransform;
    Transform cameraTransform;

    void Update()
    {
        if (keptTransform == null)
            keptTransform = transform;
        if (cameraTransform == null && Camera.main != null)
            cameraTransform = Camera.main.transform;
        if (cameraTransform != null)
            keptTransform.forward = -cameraTransform.forward;
    }
}
