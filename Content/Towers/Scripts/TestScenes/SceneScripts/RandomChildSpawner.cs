using Serialization;
using VireoEngine;

// Now and then a copy of the prefab as a child, which may spawn a child of its own.
public class RandomChildSpawner : MonoBehaviour
{
    public Transform prefab;

    static RandomChildSpawner()
    {
        GetSetCache.GetAccessors(typeof(RandomChildSpawner));
    }

    void Start()
    {
        if (LevelSerializer.IsRestoring)
            return;
        if ((double)Random.value < 0.4)
        {
            Transform copy = (Transform)Instantiate(prefab, transform.position + Random.onUnitSphere * 3f, Quaternion.identity);
            copy.parent = transform;
        }
    }
}
