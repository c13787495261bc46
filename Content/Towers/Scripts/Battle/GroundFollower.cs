using VireoEngine;

// Keeps its object under the follow target at the height source's height (a shadow or ground
// mark). Runs after the frame's moves; a target that is gone leaves it where it is.
public class GroundFollower : MonoBehaviour
{
    public Transform followTarget;
    public Transform heightSource;
    Transform ownTransform;

    void LateUpdate()
    {
        if (followTarget == null)
            return;
        if (ownTransform == null)
            ownTransform = transform;
        Vector3 target = followTarget.position;
        float y = heightSource != null ? heightSource.position.y : ownTransform.position.y;
        ownTransform.position = new Vector3(target.x, y, target.z);
    }
}
