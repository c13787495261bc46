using VireoEngine;

// A random world orientation at start, each angle drawn between min and max, x first.
public class RandomRotation : MonoBehaviour
{
    public Vector3 min = new Vector3(0, 0, 0);
    public Vector3 max = new Vector3(0, 360, 0);

    void Start()
    {
        float x = Random.Range(min.x, max.x);
        float y = Random.Range(min.y, max.y);
        float z = Random.Range(min.z, max.z);
        transform.eulerAngles = new Vector3(x, y, z);
    }
}
