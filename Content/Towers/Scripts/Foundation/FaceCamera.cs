using VireoEngine;

// Turns its object to look at the main camera every frame.
public class FaceCamera : MonoBehaviour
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
            keptTransform.LookAt(cameraTransform.position);
    }
}
