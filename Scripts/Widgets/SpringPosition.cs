using VireoEngine;

// Moves an object towards a target position with the kit's millisecond spring; its motion
// joins later, so starting one places the object at once.
public class SpringPosition : MonoBehaviour
{
    public Vector3 target;
    public float strength = 10f;
    public bool worldSpace;
    public bool ignoreTimeScale;

    public static SpringPosition Run(GameObject go, Vector3 position, float strength)
    {
        SpringPosition spring = go.GetComponent<SpringPosition>();
        if (spring == null)
            spring = go.AddComponent<SpringPosition>();
        spring.target = position;
        spring.strength = strength;
        go.transform.localPosition = position;
        return spring;
    }
}
